/*
 * Writes the run log and builds the texts that go into it. Clear and Append work on the file
 * through POSIX calls and turn a failure into EInOutError; the entry functions return strings and
 * touch no file. Clear has to come first, since Append does not create the file. An entry's own
 * line breaks add to the one Append puts at its end, so spacing depends on both.
 */
#include "ui/runLog.h"

#include "engine/language.h"
#include "platform/errors.h"
#include "platform/formatsettings.h"

#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace RunLog {
namespace {

[[noreturn]] void RaiseIoError(int error)
{
    throw EInOutError(std::generic_category().message(error));
}

void CloseChecked(int fd)
{
    // A failed close may mean the data never reached the file; EINTR leaves the descriptor closed.
    if (::close(fd) != 0 && errno != EINTR)
        RaiseIoError(errno);
}

} // namespace

void Clear(const std::string &path)
{
    // O_NONBLOCK: a pipe in the log's place gives an error instead of holding the window.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        RaiseIoError(errno);
    CloseChecked(fd);
}

void Append(const std::string &path, const std::string &text)
{
    // Without O_CREAT, a log deleted during a run raises an error instead of starting anew.
    // O_APPEND puts each write at the file's current end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        RaiseIoError(errno);
    const std::string entry = text + "\r\n";
    std::size_t written = 0;
    // A write may take fewer bytes than offered; the next round goes on from the first byte not
    // yet written.
    while (written < entry.size()) {
        const ssize_t n = ::write(fd, entry.data() + written, entry.size() - written);
        if (n < 0) {
            // Interrupted before a byte was written, so the same piece is tried again.
            if (errno == EINTR)
                continue;
            // Saved first, because close may overwrite errno and the wrong reason would be
            // reported.
            const int error = errno;
            ::close(fd);
            RaiseIoError(error);
        }
        written += static_cast<std::size_t>(n);
    }
    CloseChecked(fd);
}

std::string DateTimeStamp(const QDateTime &moment)
{
    const TFormatSettings &fs = FormatSettings();
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(moment.date(), QString::fromStdString(fs.ShortDateFormat));
    const QTime time = moment.time();
    // Milliseconds do not count: 00:00:00.500 is stamped with the date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        stamp += QLatin1Char(' ') + locale.toString(time, QString::fromStdString(fs.LongTimeFormat));
    return stamp.toStdString();
}

double ToDays(const QDateTime &moment)
{
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    // 1 January 1900 at 06:00 gives 2.25: two whole days and a quarter.
    return double(moment.date().toJulianDay() - dayZero) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

qint64 ElapsedWholeSeconds(std::chrono::steady_clock::duration elapsed)
{
    // The sign is dropped before truncating, so -2.5 s gives 2.
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed < elapsed.zero() ? -elapsed : elapsed)
        .count();
}

std::string TaskBannerEntry(const std::string &message, int taskIndex)
{
    // The index follows the message directly, so any blank between them must come from the
    // message.
    return "\r\n\r\n\r\n" + std::string(90, '_') + "\r\n    " + Msg(msg_newTaskStarted) + message +
           std::to_string(taskIndex) + "\r\n";
}

std::string StepStartEntry(const std::string &stamp, const std::string &message)
{
    return "    " + stamp + " : " + message;
}

std::string StepEndEntry(const std::string &message, qint64 elapsedSeconds)
{
    std::string entry = "    " + message;
    // 0 is a measured time too: a step of under a second is logged as 0s.
    if (elapsedSeconds >= 0)
        entry += Msg(msg_after) + std::to_string(elapsedSeconds) + "s \r\n";
    return entry + "    " + std::string(22, '_');
}

std::string TaskErrorEntry(const std::string &message)
{
    // With the CR LF from Append, this leaves six empty lines after the message.
    return "ERROR !!!! ==>>> " + message + "\r\n\r\n\r\n\r\n\r\n\r\n";
}

std::string AbortEntry()
{
    return Msg(msg_abortedByUser) + "\r\n";
}

std::string EndOfRunEntry()
{
    return std::string(66, '_') + "\r\n" + Msg(msg_allTasksFinished);
}

} // namespace RunLog
