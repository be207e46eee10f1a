#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Whole-file reading and atomic whole-file saving. Paths are UTF-8 byte strings. Every failure
// is told in one text for each direction, naming the file, and raised as the error class that
// the caller names:
//   reading: Cannot open file "<path>". <why>
//   saving:  Cannot create file "<path>". <why>
namespace Fs {

// No bound on the size of a file that is read.
inline constexpr std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();

// The text of a failure to read path: why, or the system's text for an errno value.
std::string ReadFileError(const std::string &path, const std::string &why);
std::string ReadFileError(const std::string &path, int error);

// The text of a failure to save path.
std::string SaveFileError(const std::string &path, const std::string &why);

namespace detail {

struct ReadResult
{
    std::string bytes;
    std::string error; // the failure's text; empty when the file was read
};

ReadResult ReadFile(const std::string &path, std::int64_t maxSize);

// The failure's text; empty when the file was saved.
std::string SaveToFile(const std::string &path, std::string_view bytes);

} // namespace detail

// The file's bytes. The file is opened as it is, without O_NONBLOCK (a pipe is read to its end).
// A folder is refused. A regular file larger than maxSize is refused before anything is read of
// it; of any other file at most maxSize + 1 bytes are read, and more than maxSize are refused.
// maxSize is not negative. Memory running out while the file is read is a failure to read it
// (ENOMEM), not std::bad_alloc.
template <class Error> std::string ReadFile(const std::string &path, std::int64_t maxSize = Unbounded)
{
    detail::ReadResult result = detail::ReadFile(path, maxSize);
    if (!result.error.empty())
        throw Error(result.error);
    return std::move(result.bytes);
}

// Writes bytes as the whole file at path. They are written beside the old file, every write
// checked, and moved into place only when complete, so a save that fails (a full disk) leaves
// the earlier file as it was and names the system's error. Where the folder forbids new files
// but the file itself is writable, the file is written in place.
template <class Error> void SaveToFile(const std::string &path, std::string_view bytes)
{
    const std::string error = detail::SaveToFile(path, bytes);
    if (!error.empty())
        throw Error(error);
}

} // namespace Fs
