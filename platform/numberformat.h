#pragma once

#include "platform/formatsettings.h"

#include <string>

// Number formatting with a picture pattern, on the user's separators:
//   '#'  a digit when there is one      '0'  a digit, zero when there is none
//   '.'  the decimal separator           ','  (before '.') group the whole part by three
//   "..." or '...'  literal text; any other character stands for itself.
// Literals before the first and after the last placeholder frame the number. The value is
// rounded, halves away from zero, on its 15-digit decimal form; a '#' pattern writes no digit
// at all for a whole part of 0: "#,### \"Ko\"" gives " Ko" for 0 and "1,200 Ko" for 1200.4;
// "##.## \"%\"" gives ".5 %" for 0.5 and "60 %" for 60.
std::string FormatFloat(const std::string &pattern, double value,
                        const TFormatSettings &settings = FormatSettings());
