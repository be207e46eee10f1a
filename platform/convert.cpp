/*
 * Reads typed numbers and times by moving one cursor, the Scanner, from left to right over the
 * text. TryStrToFloat rebuilds what it read in a fixed form with a point and leaves the conversion
 * to std::from_chars. The time readers share ReadTime, which checks ranges only after the whole
 * text has been consumed. Results are written only on success; StrToFloat and StrToTime turn a
 * failure into an exception.
 */
#include "platform/convert.h"

#include "platform/errors.h"

#include <QList>
#include <QString>

#include <charconv>
#include <system_error>

namespace {

// A cursor over the text; every part may be preceded by blanks, so the scanners skip them.
class Scanner
{
public:
    // Positions count UTF-16 units of this converted text, not bytes of the original string, so a
    // value from Position() fits only Text().
    explicit Scanner(const std::string &text) : s(QString::fromStdString(text)) {}

    void SkipBlanks()
    {
        // Only the space character counts as a blank; a tab stops the scan and is then refused.
        while (pos < s.size() && s[pos] == QLatin1Char(' '))
            ++pos;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return pos == s.size();
    }

    bool ScanLiteral(const QString &literal, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        SkipBlanks();
        // An empty literal must not match, or an empty regional morning name would mark every time
        // as morning. On failure only the blanks have been passed.
        if (literal.isEmpty() || QStringView(s).mid(pos, literal.size()).compare(literal, cs) != 0)
            return false;
        pos += literal.size();
        return true;
    }

    // A run of digits; false when none. Saturates far above any valid field.
    bool ScanNumber(int &value)
    {
        SkipBlanks();
        const qsizetype start = pos;
        long long v = 0;
        while (pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9')) {
            // Growth stops once v reaches 1,000,000, so it never exceeds 9,999,999 and fits an
            // int; the remaining digits are still consumed.
            if (v < 1000000)
                v = v * 10 + (s[pos].unicode() - '0');
            ++pos;
        }
        value = static_cast<int>(v);
        return pos > start;
    }

    // Digits appended to out, without blanks before them.
    qsizetype TakeDigits(std::string &out)
    {
        const qsizetype start = pos;
        while (pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9'))
            out += static_cast<char>(s[pos++].unicode());
        return pos - start;
    }

    bool TakeChar(char c)
    {
        // Unlike the Scan methods, the Take methods skip no blanks, which is why "- 5" and "1 .5"
        // are not numbers.
        if (pos < s.size() && s[pos] == QLatin1Char(c)) {
            ++pos;
            return true;
        }
        return false;
    }

    bool TakeLiteral(const QString &literal)
    {
        if (literal.isEmpty() || QStringView(s).mid(pos, literal.size()) != literal)
            return false;
        pos += literal.size();
        return true;
    }

    qsizetype Position() const { return pos; }
    const QString &Text() const { return s; }

private:
    QString s;
    qsizetype pos = 0;
};

enum class HalfDay { None, Morning, Afternoon };

HalfDay ScanHalfDay(Scanner &sc, const TFormatSettings &formats)
{
    // The user's own names go first, so one that merely begins with AM or PM is taken whole
    // instead of leaving its tail unread.
    if (sc.ScanLiteral(QString::fromStdString(formats.TimeAMString), Qt::CaseInsensitive))
        return HalfDay::Morning;
    if (sc.ScanLiteral(QString::fromStdString(formats.TimePMString), Qt::CaseInsensitive))
        return HalfDay::Afternoon;
    if (sc.ScanLiteral(QStringLiteral("AM"), Qt::CaseInsensitive))
        return HalfDay::Morning;
    if (sc.ScanLiteral(QStringLiteral("PM"), Qt::CaseInsensitive))
        return HalfDay::Afternoon;
    return HalfDay::None;
}

} // namespace

bool TryStrToFloat(const std::string &text, double &value, const TFormatSettings &formats)
{
    Scanner sc(text);
    sc.SkipBlanks();
    std::string number;
    // A plus is consumed but not copied, because from_chars accepts no leading plus.
    if (sc.TakeChar('-'))
        number += '-';
    else
        sc.TakeChar('+');
    std::string digits;
    const qsizetype intDigits = sc.TakeDigits(digits);
    const bool separator = sc.TakeLiteral(QString::fromStdString(formats.DecimalSeparator));
    std::string fraction;
    if (separator)
        sc.TakeDigits(fraction);
    if (intDigits == 0 && !separator)
        return false;
    // Missing parts become 0: with a comma as separator "-,5" turns into "-0.5" and "7," into
    // "7.0".
    number += digits.empty() ? "0" : digits;
    number += '.';
    number += fraction.empty() ? "0" : fraction;
    bool negativeExponent = false;
    if (sc.TakeChar('e') || sc.TakeChar('E')) {
        number += 'e';
        if (sc.TakeChar('-')) {
            number += '-';
            negativeExponent = true;
        } else {
            sc.TakeChar('+');
        }
        // An exponent mark needs digits after it, so "1e" is refused.
        if (sc.TakeDigits(number) == 0)
            return false;
    }
    if (!sc.AtEnd())
        return false;

    double v = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // "1e-400" therefore reads as 0, while "1e400" fails.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is no number.
        if (!negativeExponent)
            return false;
        v = 0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(const std::string &text, const TFormatSettings &formats)
{
    double value = 0;
    if (!TryStrToFloat(text, value, formats))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

namespace {

// A time of day read with the given time separator. The positions in the scanner's text where
// the separators that were read begin go to separators (one or two), when given.
bool ReadTime(Scanner &sc, const QString &timeSeparator, const TFormatSettings &formats, double &time,
              QList<qsizetype> *separators)
{
    HalfDay halfDay = ScanHalfDay(sc, formats);

    const auto scanSeparator = [&] {
        sc.SkipBlanks();
        // Taken after the blanks, so it points at the separator itself, the exact place where
        // TryStrToTimeWithColons replaces it.
        const qsizetype at = sc.Position();
        if (!sc.ScanLiteral(timeSeparator))
            return false;
        if (separators)
            separators->append(at);
        return true;
    };
    int hours = 0, minutes = 0, seconds = 0, msecs = 0;
    if (!sc.ScanNumber(hours) || !scanSeparator() || !sc.ScanNumber(minutes))
        return false;
    if (scanSeparator()) {
        if (!sc.ScanNumber(seconds))
            return false;
        // "1:02:03.5" means 5 milliseconds, not 500. A separator with no digits after it fails.
        if (sc.ScanLiteral(QString::fromStdString(formats.DecimalSeparator)) && !sc.ScanNumber(msecs))
            return false;
    }
    // With a marker already read, a second one stays unread and fails the end test below: "AM 5:00
    // PM" is no time.
    if (halfDay == HalfDay::None)
        halfDay = ScanHalfDay(sc, formats);
    if (!sc.AtEnd())
        return false;

    if (halfDay != HalfDay::None) {
        if (hours < 1 || hours > 12)
            return false;
        // Twelve becomes 0 before the afternoon adds 12: 12 AM gives 0, 12 PM gives 12 and 1 PM
        // gives 13.
        if (hours == 12)
            hours = 0;
        if (halfDay == HalfDay::Afternoon)
            hours += 12;
    }
    if (hours > 23 || minutes > 59 || seconds > 59 || msecs > 999)
        return false;
    // 18:00 is 64,800 seconds, and 64,800 / 86,400 = 0.75.
    time = ((hours * 60.0 + minutes) * 60.0 + seconds + msecs / 1000.0) / 86400.0;
    return true;
}

} // namespace

bool TryStrToTime(const std::string &text, double &time, const TFormatSettings &formats)
{
    Scanner sc(text);
    return ReadTime(sc, QString::fromStdString(formats.TimeSeparator), formats, time, nullptr);
}

bool TryStrToTimeWithColons(const std::string &text, double &time, std::string &withColons,
                            const TFormatSettings &formats)
{
    const QString colon = QStringLiteral(":");
    const QString own = QString::fromStdString(formats.TimeSeparator);
    // The user's separator is tried over the whole text first; if that fails, a new scanner starts
    // again from the beginning with colons.
    if (own != colon) {
        Scanner sc(text);
        QList<qsizetype> separators;
        if (ReadTime(sc, own, formats, time, &separators)) {
            QString s = sc.Text();
            // Last to first, because a replacement can change the length: in "1--20--30" the
            // separators are at 1 and 5, and replacing the first would move the second to 4.
            for (qsizetype i = separators.size() - 1; i >= 0; --i)
                s.replace(separators[i], own.size(), colon);
            withColons = s.toStdString();
            return true;
        }
    }
    Scanner sc(text);
    if (!ReadTime(sc, colon, formats, time, nullptr))
        return false;
    // The separators are colons already, so no positions were collected and the text is returned
    // as typed.
    withColons = text;
    return true;
}

double StrToTime(const std::string &text, const TFormatSettings &formats)
{
    double time = 0;
    if (!TryStrToTime(text, time, formats))
        throw EConvertError("'" + text + "' is not a valid time");
    return time;
}
