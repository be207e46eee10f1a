/*
 * Cuts paths into folder, name and extension with the Paths functions and builds new paths by
 * joining the pieces.
 */
#include "ui/derivedPaths.h"

#include "platform/paths.h"

namespace DerivedPaths {

std::string Extension(const std::string &path)
{
    return Paths::ExtractFileExt(path);
}

std::string LowerExtension(const std::string &path)
{
    std::string ext = Extension(path);
    for (char &c : ext) {
        // Bytes outside A to Z stay as they are, so UTF-8 letters are left whole and the length
        // does not change.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

std::string WithExtension(const std::string &path, const std::string &ext)
{
    return Paths::ChangeFileExt(path, ext);
}

std::string Folder(const std::string &path)
{
    return Paths::ExtractFilePath(path);
}

std::string FileName(const std::string &path)
{
    return Paths::ExtractFileName(path);
}

std::string BareFolder(const std::string &path)
{
    return Paths::ExtractFileDir(path);
}

std::string RemuxedName(const std::string &path)
{
    return WithExtension(Folder(path) + "remuxed" + FileName(path), ".VOB");
}

std::string CellTimesPath(const std::string &path)
{
    // A bare name has the folder "", which leaves the relative path "CellTimes.txt".
    return Folder(path) + "CellTimes.txt";
}

} // namespace DerivedPaths
