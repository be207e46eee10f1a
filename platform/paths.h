#pragma once

#include <string>

// Path helpers for the paths the program forms itself. "/" is the only separator.
namespace Paths {

// The running program's own file (QCoreApplication::applicationFilePath()).
std::string ProgramPath();

// The folder part of a path without its trailing "/": "/a/b.vob" -> "/a", "/b.vob" -> "/",
// "b.vob" -> "".
std::string ExtractFileDir(const std::string &path);

// The folder part with its trailing "/": "/a/b.vob" -> "/a/", "b.vob" -> "".
std::string ExtractFilePath(const std::string &path);

// The name after the last "/".
std::string ExtractFileName(const std::string &path);

// The extension of the name part with its dot, or "" when the name has none.
std::string ExtractFileExt(const std::string &path);

// The path with its extension replaced by ext (which carries its dot); a name without
// extension gets ext appended.
std::string ChangeFileExt(const std::string &path, const std::string &ext);

} // namespace Paths
