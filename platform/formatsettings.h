#pragma once

#include <string>

// The user's regional formats, read once from the system locale at start-up (tests set them
// explicitly). Texts are UTF-8; a separator may be more than one byte (a narrow no-break
// space, say). Written on the main thread before any worker starts; read-only afterwards.
struct TFormatSettings
{
    std::string ThousandSeparator = ",";
    std::string DecimalSeparator = ".";
    std::string TimeSeparator = ":";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string ShortDateFormat = "dd/MM/yyyy"; // QDateTime pattern
    std::string LongTimeFormat = "HH:mm:ss";    // QDateTime pattern
};

TFormatSettings &FormatSettings();

// Fills FormatSettings() from QLocale::system().
void LoadFormatSettingsFromSystem();
