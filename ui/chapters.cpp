#include "ui/chapters.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QString>

#include <cerrno>
#include <cmath>
#include <new>

namespace Chapters {

namespace {

constexpr double msecsPerDay = 86400000.0;
// Beyond this many days a position is no time at all and the line is left as it is.
constexpr double dayLimit = 4294967296.0;

// "hh:nn:ss" of a number of seconds, or false when it reaches the day limit. Only the time
// within one day counts; the colons are fixed whatever the user's time separator.
bool FormatSeconds(double seconds, QString &out)
{
    const double msecs = std::nearbyint(std::fabs(seconds) * 1000.0);
    if (msecs / msecsPerDay >= dayLimit)
        return false;
    const auto inDay = static_cast<long long>(std::fmod(msecs, msecsPerDay));
    const long long secs = inDay / 1000;
    out = QStringLiteral("%1:%2:%3")
              .arg(secs / 3600, 2, 10, QLatin1Char('0'))
              .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
              .arg(secs % 60, 2, 10, QLatin1Char('0'));
    return true;
}

} // namespace

std::string RewriteLine(const std::string &line, const std::string &videoStandard)
{
    QString l = QString::fromStdString(line);
    double frames = 0;
    if (!l.contains(QLatin1Char(':')) && TryStrToFloat(line, frames)) {
        const double rate = videoStandard == "PAL" ? 25.0 : 29.97;
        QString time;
        if (FormatSeconds(frames / rate, time))
            l = time;
    }
    // hh:mm:ss:ff -> hh:mm:ss.ff; the frames are not converted.
    if (l.lastIndexOf(QLatin1Char(':')) == 8)
        l[8] = QLatin1Char('.');
    return l.toStdString();
}

std::string FromLines(const std::vector<std::string> &lines, const std::string &videoStandard)
{
    std::string result;
    for (const std::string &line : lines) {
        double time = 0;
        std::string stored;
        // The times written for frame numbers use ":", whatever the user's time separator,
        // so ":" is read beside it; a stored time always has ":" between its fields.
        if (TryStrToTimeWithColons(RewriteLine(line, videoStandard), time, stored)) {
            // "," separates the positions, so a position must not hold one: where the
            // user's decimal separator is ",", a typed fraction is stored with ".", the
            // separator the authoring tool reads.
            for (const char c : stored)
                result += c == ',' ? '.' : c;
            result += ',';
        }
    }
    // Everything before the last ",": a result without one becomes empty.
    const std::string::size_type last = result.rfind(',');
    return last == std::string::npos ? std::string() : result.substr(0, last);
}

std::string DisplayForm(const std::string &stored)
{
    std::string display;
    display.reserve(stored.size());
    for (const char c : stored) {
        if (c == ',')
            display += "\r\n";
        else
            display += c;
    }
    return display;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string ReadTextFile(const std::string &path)
{
    const std::string data = Fs::ReadFile<EInOutError>(path, MaxFileSize);
    try {
        std::string text;
        for (const std::string &line : SplitLines(data))
            text += line + "\r\n";
        return text;
    } catch (const std::bad_alloc &) {
        throw EInOutError(Fs::ReadFileError(path, ENOMEM));
    }
}

} // namespace Chapters
