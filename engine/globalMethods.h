#pragma once

#include "platform/fs.h"

#include <string>
#include <vector>

// Sizes in kilobytes: bytes / 1024 as a double, not rounded. The measures keep no state, so
// several threads may measure the same growing file at once.

// The size of a file; 0 when it cannot be opened (missing, refused, a folder).
double GetFileSizeKB(const std::string &path);

// The summed size of VTS_01_1.VOB, VTS_01_2.VOB, ... in folder (which ends with "/"), up to
// the first missing number; 0 when there is none.
double GetVobSetSizeKB(const std::string &folder);

// An output as it was just before the tool run that is to write it. After the run, a file
// whose state is unchanged was left from an earlier run and counts as absent.
struct TOutputSnapshot
{
    // A file output.
    Fs::FileState file;
    // A folder output: VTS_01_1.VOB, VTS_01_2.VOB, ... up to the first missing number, and
    // VIDEO_TS.IFO.
    std::vector<Fs::FileState> vobSet;
    Fs::FileState videoTsIfo;
};

// Notes the state of the file path, or (isFolder) of the VOB set and VIDEO_TS.IFO in the
// folder path, which ends with "/".
TOutputSnapshot TakeOutputSnapshot(const std::string &path, bool isFolder);

// True when path is not in the state noted before the run: the run wrote, replaced or
// removed it.
bool ChangedSince(const std::string &path, const Fs::FileState &before);

// GetFileSizeKB, but 0 for a file still in the state noted before the run.
double GetWrittenFileSizeKB(const std::string &path, const Fs::FileState &before);

// GetVobSetSizeKB, but a file of the set still in the state noted before the run counts 0
// (the files after it still count). A file that was not there before counts whole.
double GetWrittenVobSetSizeKB(const std::string &folder, const std::vector<Fs::FileState> &before);
