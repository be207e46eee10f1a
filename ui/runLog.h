#pragma once

#include <QDateTime>

#include <chrono>
#include <string>

// The run log: a plain-text file beside the program that holds the latest run. It is never held
// open: Start empties it and every entry is appended with open, write, close, so a viewer opened
// during a run sees every entry written so far. Main thread only.
namespace RunLog {

// Creates the file empty, or cuts it to length 0. Raises EInOutError with the system's text.
void Clear(const std::string &path);

// Appends text and one CR LF. The file must exist (Clear made it). Raises EInOutError with the
// system's text when the file cannot be opened, written or closed.
void Append(const std::string &path, const std::string &text);

// The stamp of a step-start entry: the moment in the user's short date format, a blank and the
// long time format; the time is left out when hours, minutes and seconds are all 0.
std::string DateTimeStamp(const QDateTime &moment);

// A moment as a count of days since 30 December 1899, the fraction being the time of day.
double ToDays(const QDateTime &moment);

// The whole seconds of an elapsed time, either sign, truncated (59.9 s gives 59).
qint64 ElapsedWholeSeconds(std::chrono::steady_clock::duration elapsed);

// The entries' texts, without the CR LF that Append adds.
std::string TaskBannerEntry(const std::string &message, int taskIndex);
std::string StepStartEntry(const std::string &stamp, const std::string &message);
// elapsedSeconds < 0: no tool run has started since the program began, so no "after" part.
std::string StepEndEntry(const std::string &message, qint64 elapsedSeconds);
std::string TaskErrorEntry(const std::string &message);
std::string AbortEntry();
std::string EndOfRunEntry();

} // namespace RunLog
