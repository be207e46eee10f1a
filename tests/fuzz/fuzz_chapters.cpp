// Chapter conversion over any lines, for each video standard, both decimal separators and both
// time separators: the stored form splits at its commas into accepted times with ":" between
// their fields, at most one per line, and frame numbers become times of one day.
#include "platform/convert.h"
#include "platform/formatsettings.h"
#include "ui/chapters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const Standards[] = {"PAL", "NTSC", "pal", ""};

bool isClockTime(const std::string &s)
{
    // hh:mm:ss with hh 00-23, mm and ss 00-59
    return s.size() == 8 && s[2] == ':' && s[5] == ':' && std::isdigit((unsigned char)s[0]) &&
           std::isdigit((unsigned char)s[1]) && std::isdigit((unsigned char)s[3]) &&
           std::isdigit((unsigned char)s[4]) && std::isdigit((unsigned char)s[6]) &&
           std::isdigit((unsigned char)s[7]) && (s[0] - '0') * 10 + (s[1] - '0') < 24 && s[3] < '6' &&
           s[6] < '6';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string standard = Standards[data[0] & 3];
    TFormatSettings formats;
    formats.DecimalSeparator = (data[0] & 4) ? "," : ".";
    formats.TimeSeparator = (data[0] & 8) ? "." : ":";
    FormatSettings() = formats;
    // What a stored time reads with: ":" between its fields, whatever the user's separator.
    TFormatSettings storedFormats = formats;
    storedFormats.TimeSeparator = ":";
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::vector<std::string> lines = Chapters::SplitLines(text);

    for (const std::string &line : lines) {
        if (line.find('\n') != std::string::npos)
            std::abort();
        double frames = 0;
        const std::string rewritten = Chapters::RewriteLine(line, standard);
        // A frame number within range always becomes a clock time within one day.
        if (line.find(':') == std::string::npos && TryStrToFloat(line, frames) && std::abs(frames) < 1e15 &&
            !isClockTime(rewritten))
            std::abort();
    }

    const std::string stored = Chapters::FromLines(lines, standard);
    if (stored.find('\n') != std::string::npos)
        std::abort();
    // "," only separates positions: the stored form splits back into the accepted times, at
    // most one per line (a "," fraction is stored with ".", read back with the user's ","),
    // each with ":" as its time separator.
    if (!stored.empty()) {
        std::size_t pieces = 0;
        std::size_t pos = 0;
        for (;;) {
            const std::size_t comma = stored.find(',', pos);
            std::string piece =
                stored.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            if (formats.DecimalSeparator == ",")
                std::replace(piece.begin(), piece.end(), '.', ',');
            double time = -1;
            if (!TryStrToTime(piece, time, storedFormats) || time < 0 || time >= 1)
                std::abort();
            ++pieces;
            if (comma == std::string::npos)
                break;
            pos = comma + 1;
        }
        if (pieces > lines.size())
            std::abort();
    }
    const std::string display = Chapters::DisplayForm(stored);
    if (display.size() < stored.size())
        std::abort();
    FormatSettings() = TFormatSettings();
    return 0;
}
