#pragma once

#include <cstdint>
#include <string>

namespace DiskSpace {

// Bytes available to the program on the file system that holds destination (a file or folder
// that may not exist yet): statvfs of its nearest existing ancestor, f_bavail x f_frsize; a
// relative path is taken from the current folder. -1 when the query fails. An empty
// destination names no file system and raises EInOutError.
int64_t FreeBytes(const std::string &destination);

} // namespace DiskSpace
