#pragma once

#include <string>

// Default paths that the task editor derives from a picked file. "/" separates the parts.
namespace DerivedPaths {

// From the last dot of the name part to the end, or "" when the name has none.
std::string Extension(const std::string &path);
// Extension() in lower case (ASCII), for comparing with ".vob" and the like.
std::string LowerExtension(const std::string &path);
// The path with its extension replaced by ext (which carries its dot), or ext appended.
std::string WithExtension(const std::string &path, const std::string &ext);
// The folder with its trailing "/"; "" for a bare name.
std::string Folder(const std::string &path);
// The part after the folder.
std::string FileName(const std::string &path);
// The folder without its trailing "/", except the root: "/a/b.vob" -> "/a", "/b.vob" -> "/".
std::string BareFolder(const std::string &path);
// "/a/VTS_01_1.VOB" -> "/a/remuxedVTS_01_1.VOB", "/a/movie.m2v" -> "/a/remuxedmovie.VOB".
std::string RemuxedName(const std::string &path);
// The chapter file that is imported from the folder of a picked input.
std::string CellTimesPath(const std::string &path);

} // namespace DerivedPaths
