/*
 * Answers questions about files and deletes them through direct system calls, following symbolic
 * links except when deleting. The two length functions share one helper that opens the file, so a
 * file that cannot be read has no length even where stat would give one. That helper leaves its
 * reason in errno, which FileLength turns into an error text.
 */
#include "platform/fs.h"

#include "platform/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fs {

namespace {

// -1 with errno set on failure.
int64_t OpenAndMeasure(const std::string &path)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    int64_t length = -1;
    if (::fstat(fd, &st) == 0) {
        // Only a regular file has a length here; for the others fstat succeeded, so errno must be
        // set by hand.
        if (S_ISREG(st.st_mode))
            length = static_cast<int64_t>(st.st_size);
        else
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    // close may change errno, which FileLength still needs for its message.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return length;
}

} // namespace

bool FileExists(const std::string &path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t TryFileLength(const std::string &path)
{
    return OpenAndMeasure(path);
}

int64_t FileLength(const std::string &path)
{
    const int64_t length = OpenAndMeasure(path);
    if (length < 0)
        throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    return length;
}

FileState StateOf(const std::string &path)
{
    struct stat st
    {
    };
    FileState state;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return state;
    state.exists = true;
    state.device = static_cast<uint64_t>(st.st_dev);
    state.inode = static_cast<uint64_t>(st.st_ino);
    state.size = static_cast<int64_t>(st.st_size);
    state.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    state.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    state.changedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
    state.changedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
    return state;
}

bool DeleteFile(const std::string &path)
{
    struct stat st
    {
    };
    // lstat looks at a link itself, so a link to a folder, or to nothing, can be deleted.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

} // namespace Fs
