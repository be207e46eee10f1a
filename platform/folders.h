#pragma once

#include <string>

namespace Fs {

// Creates the folder with every missing folder above it. True when the folder exists
// afterwards (also when it was there already); false when it cannot be made (a file in the
// way, no permission). An empty path raises EInOutError: there is nothing to create.
bool ForceDirectories(const std::string &dir);

} // namespace Fs
