#pragma once

#include <string>

class Ttask;

// The chapter list cut into lines of about 45 characters after its commas, CR LF between the
// lines. Quotes (single or double) suspend cutting until they close. A cut made on the last or
// next-to-last character adds no line break.
std::string WrapChapterList(const std::string &chapters);

// The task's whole chain of files, as the task list shows it when the pointer rests on a row.
// Empty for a task with no step enabled.
std::string TaskTipText(const Ttask &task);
