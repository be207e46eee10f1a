#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Chapter positions. The stored form is the accepted lines joined with "," (what a task keeps
// and the author step passes on); the display form puts one position per line.
namespace Chapters {

// The stored form of the given lines: frame numbers become times at the rate of the video
// standard (exactly "PAL" is 25 frames per second, anything else 29.97), a frames suffix
// "hh:mm:ss:ff" becomes "hh:mm:ss.ff", and lines that do not then read as a time of day
// with the user's regional formats, or with ":" as the time separator, are dropped. Accepted
// lines are kept as typed, but for their time separators, stored as ":", and a "," before a
// fraction, stored as ".".
std::string FromLines(const std::vector<std::string> &lines, const std::string &videoStandard);

// The line one entry becomes after the frame-number and frames-suffix rewrites.
std::string RewriteLine(const std::string &line, const std::string &videoStandard);

// The stored form with each "," turned into CR LF.
std::string DisplayForm(const std::string &stored);

// The lines of a text that may end its lines with LF or CR LF. A line break at the very end
// starts no further line.
std::vector<std::string> SplitLines(const std::string &text);

// The largest chapter file that is read, in bytes. A chapter file holds a line per position, a
// few KB at most; the import's chooser also offers the video stream, which is no chapter file.
// Even at this size a file of the shortest lines takes a noticeable moment to import.
inline constexpr std::int64_t MaxFileSize = 64 * 1024;

// The whole file as text, each of its lines followed by CR LF. Raises EInOutError naming the
// file when it cannot be opened or read, when it is larger than MaxFileSize (then it is not
// read at all), or when memory runs out while it is read.
std::string ReadTextFile(const std::string &path);

} // namespace Chapters
