#pragma once

#include <cstdint>
#include <string>

// File services for paths the program is given. Paths are UTF-8 byte strings passed to the
// system unchanged.
namespace Fs {

// True only for an existing regular file (a symbolic link to one counts); a folder does not.
bool FileExists(const std::string &path);

// The full 64-bit length of a regular file, or -1 when it cannot be opened for reading
// (missing, refused, not a regular file). Never blocks on a pipe.
int64_t TryFileLength(const std::string &path);

// As TryFileLength, but a file that cannot be opened or measured raises EFOpenError.
int64_t FileLength(const std::string &path);

// Deletes a file (not a folder); true when it was deleted.
bool DeleteFile(const std::string &path);

} // namespace Fs
