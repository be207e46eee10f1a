/*
 * Cuts and joins path strings by searching for the last "/" and the last "."; the file system is
 * not consulted. Both extension functions rely on ExtensionStart() for the cut point, so they
 * agree on what counts as an extension.
 */
#include "platform/paths.h"

#include <QCoreApplication>

namespace Paths {

std::string ProgramPath()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string ExtractFileDir(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/b.vob" the general cut below would give "", which already means that the path has no
    // folder.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string ExtractFilePath(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {
// A dot before the last "/" belongs to a folder: in "/a.b/c" the dot is at 2 and the slash at 4,
// so there is no extension.
std::string::size_type ExtensionStart(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}
} // namespace

std::string ExtractFileExt(const std::string &path)
{
    const std::string::size_type dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string &path, const std::string &ext)
{
    const std::string::size_type dot = ExtensionStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

} // namespace Paths
