#include "platform/textfile.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Fs {

std::string ReadFileError(const std::string &path, const std::string &why)
{
    return "Cannot open file \"" + path + "\". " + why;
}

std::string ReadFileError(const std::string &path, int error)
{
    return ReadFileError(path, std::generic_category().message(error));
}

std::string SaveFileError(const std::string &path, const std::string &why)
{
    return "Cannot create file \"" + path + "\". " + why;
}

namespace detail {

namespace {

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string TooLarge(const std::string &path, std::int64_t maxSize)
{
    return ReadFileError(path, "It is larger than " + std::to_string(maxSize) + " bytes.");
}

// Appends what is read, up to limit bytes; false with errno set when a read fails.
bool ReadAll(int fd, std::uint64_t limit, bool regular, std::int64_t size, std::string &bytes)
{
    if (regular && size > 0)
        bytes.reserve(static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(size), limit)));
    char buffer[65536];
    while (bytes.size() < limit) {
        const std::uint64_t wanted = std::min<std::uint64_t>(sizeof buffer, limit - bytes.size());
        const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(wanted));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

ReadResult ReadFile(const std::string &path, std::int64_t maxSize)
{
    ReadResult result;
    Descriptor file{-1};
    do
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        result.error = ReadFileError(path, errno);
        return result;
    }
    struct stat info = {};
    const bool known = ::fstat(file.fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        result.error = ReadFileError(path, EISDIR);
        return result;
    }
    const bool regular = known && S_ISREG(info.st_mode);
    if (regular && info.st_size > maxSize) {
        result.error = TooLarge(path, maxSize);
        return result;
    }
    // One byte past the bound is read, so that a file whose size is not known before it is read
    // (a device, a pipe) is bounded as well.
    const std::uint64_t limit = maxSize == Unbounded ? UINT64_MAX : static_cast<std::uint64_t>(maxSize) + 1;
    int error = 0;
    try {
        if (!ReadAll(file.fd, limit, regular, static_cast<std::int64_t>(info.st_size), result.bytes))
            error = errno;
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
    }
    if (error != 0 || result.bytes.size() > static_cast<std::uint64_t>(maxSize)) {
        std::string().swap(result.bytes);
        result.error = error != 0 ? ReadFileError(path, error) : TooLarge(path, maxSize);
    }
    return result;
}

std::string SaveToFile(const std::string &path, std::string_view bytes)
{
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(true);
    const auto failed = [&] { return SaveFileError(path, file.errorString().toStdString()); };
    // Unbuffered, so that a write that stops short (a full disk) is seen here: through the buffer
    // it would be lost and commit() would still put the cut file in place. A write that stops
    // short returns what it wrote; the next one returns the system's error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    const auto size = static_cast<qint64>(bytes.size());
    qint64 written = 0;
    while (written < size) {
        const qint64 n = file.write(bytes.data() + written, size - written);
        if (n <= 0)
            return failed();
        written += n;
    }
    // Unless committed, the QSaveFile's destructor throws the new file away and the old one stays.
    if (!file.commit())
        return failed();
    return {};
}

} // namespace detail

} // namespace Fs
