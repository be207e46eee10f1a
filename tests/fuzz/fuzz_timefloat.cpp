// The float and time-of-day readers over any text, with either decimal separator. The float
// reader accepts exactly the number syntax (checked against a reference scanner) and gives
// strtod's value; an accepted time lies within one day and keeps its value with blanks added
// at either end.
#include "platform/convert.h"
#include "platform/formatsettings.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Blanks, a sign, digits with an optional separator and fraction (at least a digit or the
// separator), an exponent, blanks. Returns the number in C syntax, or false.
bool referenceNumber(const std::string &s, char sep, std::string &c)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        c += s[i++];
    bool mantissa = false;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) {
        c += s[i++];
        mantissa = true;
    }
    if (i < s.size() && s[i] == sep) {
        ++i;
        c += '.';
        mantissa = true;
        while (i < s.size() && std::isdigit((unsigned char)s[i]))
            c += s[i++];
    }
    if (!mantissa)
        return false;
    if (c == "." || c == "+." || c == "-.")
        c.insert(c.size() - 1, "0");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            c += s[i++];
        std::size_t digits = 0;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) {
            c += s[i++];
            ++digits;
        }
        if (!digits)
            return false;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    return i == s.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    TFormatSettings formats;
    if (data[0] & 1)
        formats.DecimalSeparator = ",";
    if (data[0] & 2)
        formats.TimeSeparator = ".";
    if (data[0] & 4) {
        formats.TimeAMString = "vorm.";
        formats.TimePMString = "nachm.";
    }
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    double value = 0;
    const bool isNumber = TryStrToFloat(text, value, formats);
    std::string c;
    const bool syntax = referenceNumber(text, formats.DecimalSeparator[0], c);
    if (isNumber && !syntax)
        std::abort();
    if (syntax) {
        errno = 0;
        const double expected = std::strtod(c.c_str(), nullptr);
        const bool inRange = std::isfinite(expected) && !(errno == ERANGE && std::fabs(expected) > 1);
        if (inRange != isNumber)
            std::abort();
        if (isNumber && value != expected)
            std::abort();
    }

    double time = -1;
    if (TryStrToTime(text, time, formats)) {
        if (!(time >= 0 && time < 1))
            std::abort();
        double padded = -1;
        if (!TryStrToTime("  " + text + "  ", padded, formats) || padded != time)
            std::abort();
    }

    // With ":" beside the user's separator: whatever the user's own reader takes is taken with
    // the same value, and the text given back reads with ":" alone to that value.
    double either = -1;
    std::string withColons;
    const bool read = TryStrToTimeWithColons(text, either, withColons, formats);
    if (time >= 0 && (!read || either != time))
        std::abort();
    if (read) {
        TFormatSettings colons = formats;
        colons.TimeSeparator = ":";
        double again = -1;
        if (!TryStrToTime(withColons, again, colons) || again != either)
            std::abort();
        if (formats.TimeSeparator == ":" && withColons != text)
            std::abort();
    }
    return 0;
}
