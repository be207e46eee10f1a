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

// One version of a file, as stat gives it (following links): its identity, size, and
// modification and change times to the nanosecond. A write changes at least one of them,
// unless it falls within the same tick of the file system's clock as the write before it
// and keeps the size. When the path cannot be stat'ed, exists is false and no other field is
// set, so two such states compare equal.
struct FileState
{
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const FileState &) const = default;
};

FileState StateOf(const std::string &path);

// Deletes a file (not a folder); true when it was deleted.
bool DeleteFile(const std::string &path);

} // namespace Fs
