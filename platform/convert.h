#pragma once

#include "platform/formatsettings.h"

#include <string>

// Readers for numbers and times typed by the user, following the regional formats of
// FormatSettings(). The Try forms report failure by their result; the others raise
// EConvertError with the text in the message.

// A floating-point number: optional blanks, an optional sign, digits with an optional decimal
// separator and fraction (a lone separator reads as 0), an optional exponent (E or e, an
// optional sign, digits), optional blanks, nothing else. No thousands separators. A value
// beyond the range of a double is no number.
bool TryStrToFloat(const std::string &text, double &value, const TFormatSettings &formats = FormatSettings());
double StrToFloat(const std::string &text, const TFormatSettings &formats = FormatSettings());

// A time of day as a fraction of a day: an optional half-day marker (the user's morning or
// afternoon name, or AM/PM, any case), hours, the time separator, minutes, optionally the
// separator and seconds, then optionally the decimal separator and milliseconds (the digits
// read as a whole number), and a half-day marker after when none came before. Blanks may
// stand before every part and at the end. Hours 0-23 (1-12 with a marker), minutes and
// seconds 0-59, milliseconds 0-999.
bool TryStrToTime(const std::string &text, double &time, const TFormatSettings &formats = FormatSettings());
double StrToTime(const std::string &text, const TFormatSettings &formats = FormatSettings());

// As TryStrToTime, and ":" reads as the time separator too where the user's is another; a time
// uses one of the two throughout. withColons gets the text with its time separators written as
// ":" and nothing else changed (blanks, markers and a fraction stay as they are).
bool TryStrToTimeWithColons(const std::string &text, double &time, std::string &withColons,
                            const TFormatSettings &formats = FormatSettings());
