#pragma once

#include <string>

class QIODevice;
class TAllTask;

// Project files: a task list as plain text. Line 1 holds the number of tasks in decimal; then
// each task has a block of 21 lines: a separator of 36 underscores, the six texts as stored,
// the six switches as "True" or "False", eight empty lines. Every line ends with CR LF; texts
// are neither quoted nor escaped. Lines ending with LF alone read the same.
namespace ProjectFile {

// The most tasks a file may announce. The count on line 1 is not bounded by the format, and
// every block missing from the file reads as an empty task, so a damaged count would otherwise
// fill memory with empty tasks. This is far beyond any batch a person builds.
inline constexpr int MaxTasks = 100000;

// The whole file for the list, CR LF line ends.
std::string Text(const TAllTask &tasks);

// Writes the file at path. The new file is written beside the old one and takes its place only
// when complete, so a save that fails leaves the earlier file as it was; where the folder
// forbids new files but the file itself is writable, the file is written in place. Raises
// EInOutError naming the file, also without touching it when a text holds a line break.
void Save(const TAllTask &tasks, const std::string &path);

// Reads a file from an open device and appends its tasks to the list. Fields are found by
// counting lines; a line past the end of the file is empty; a switch is on only when its line
// is exactly "True"; what follows the last announced block is not read.
// Raises EConvertError quoting line 1 when it is not a whole number or announces more than
// MaxTasks tasks; nothing is appended then. Raises EInOutError when the device cannot be read
// or memory runs out while it is read; the tasks read before stay appended, a task whose block
// was not read to its end does not.
// name is the file's name for the error text.
void Read(TAllTask &tasks, QIODevice &device, const std::string &name);

// Opens the file at path and reads it as Read does. Raises EInOutError naming the file when it
// cannot be opened.
void Load(TAllTask &tasks, const std::string &path);

} // namespace ProjectFile
