/*
 * Finds the free space for a path that need not exist by climbing to the nearest ancestor that
 * stat accepts and querying its file system.
 */
#include "platform/diskspace.h"

#include "platform/errors.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace DiskSpace {

namespace {

// The folder part of a path, "/" for the root; "" when nothing is left.
std::string Parent(const std::string &path)
{
    std::string p = path;
    // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return p.substr(0, slash);
}

} // namespace

int64_t FreeBytes(const std::string &destination)
{
    if (destination.empty())
        throw EInOutError("No destination drive: the destination path is empty");
    std::string probe = destination;
    struct stat st
    {
    };
    while (!probe.empty() && ::stat(probe.c_str(), &st) != 0)
        probe = Parent(probe);
    struct statvfs vfs
    {
    };
    // Climbing from a relative path such as "new/file" can end empty, which stands for the current
    // folder.
    if (::statvfs(probe.empty() ? "." : probe.c_str(), &vfs) != 0)
        return -1;
    return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

} // namespace DiskSpace
