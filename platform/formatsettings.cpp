#include "platform/formatsettings.h"

#include <QLocale>
#include <QRegularExpression>

TFormatSettings &FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

namespace {

// Qt's long time formats carry the time zone ("HH:mm:ss t"); the user's long time format, as
// the program writes times, has none. Drops every zone field outside quotes with the blanks
// before it.
QString WithoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

} // namespace

void LoadFormatSettingsFromSystem()
{
    const QLocale locale = QLocale::system();
    TFormatSettings &fs = FormatSettings();
    fs.ThousandSeparator = locale.groupSeparator().toStdString();
    fs.DecimalSeparator = locale.decimalPoint().toStdString();
    fs.TimeAMString = locale.amText().toStdString();
    fs.TimePMString = locale.pmText().toStdString();
    fs.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    fs.LongTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)).toStdString();
    // The time separator is the first character of the short time format that is not a
    // field letter or a blank.
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression separator(QStringLiteral("[^hHmsaApPtz' ]"));
    const QRegularExpressionMatch m = separator.match(timeFormat);
    fs.TimeSeparator = m.hasMatch() ? m.captured(0).toStdString() : std::string(":");
}
