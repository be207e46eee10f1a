#pragma once

#include <string>

// Sizes in kilobytes: bytes / 1024 as a double, not rounded. The measures keep no state, so
// several threads may measure the same growing file at once.

// The size of a file; 0 when it cannot be opened (missing, refused, a folder).
double GetFileSizeKB(const std::string &path);

// The summed size of VTS_01_1.VOB, VTS_01_2.VOB, ... in folder (which ends with "/"), up to
// the first missing number; 0 when there is none.
double GetVobSetSizeKB(const std::string &folder);
