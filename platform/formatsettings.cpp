#include "platform/formatsettings.h"

#include <QLocale>
#include <QRegularExpression>

TFormatSettings &FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

void LoadFormatSettingsFromSystem()
{
    const QLocale locale = QLocale::system();
    TFormatSettings &fs = FormatSettings();
    fs.ThousandSeparator = locale.groupSeparator().toStdString();
    fs.DecimalSeparator = locale.decimalPoint().toStdString();
    fs.TimeAMString = locale.amText().toStdString();
    fs.TimePMString = locale.pmText().toStdString();
    fs.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    fs.LongTimeFormat = locale.timeFormat(QLocale::LongFormat).toStdString();
    // The time separator is the first character of the long time format that is not a
    // field letter or a blank.
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression separator(QStringLiteral("[^hHmsaApPtz' ]"));
    const QRegularExpressionMatch m = separator.match(timeFormat);
    fs.TimeSeparator = m.hasMatch() ? m.captured(0).toStdString() : std::string(":");
}
