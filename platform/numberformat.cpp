/*
 * Formats a number by a pattern such as "#,##0.00". Parse reduces the pattern to the literal text
 * around the number, digit counts and a grouping flag. FormatFloat then works on decimal digits
 * held as text: it splits them at the point, rounds, pads, groups and joins the parts with the
 * user's separators.
 */
#include "platform/numberformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Picture
{
    std::string prefix, suffix;
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

Picture Parse(const std::string &pattern)
{
    Picture p;
    // The first literal after the number ends it; later "#", "0", "," and "." are plain suffix
    // text.
    bool inNumber = false, afterNumber = false, afterPoint = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        std::string literal;
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, i + 1);
            // An unclosed quote runs to the end of the pattern.
            literal = pattern.substr(i + 1, (end == std::string::npos ? pattern.size() : end) - i - 1);
            i = end == std::string::npos ? pattern.size() : end;
        } else if (!afterNumber && (c == '#' || c == '0' || ((c == ',' || c == '.') && inNumber))) {
            inNumber = true;
            if (c == '.')
                afterPoint = true;
            else if (c == ',')
                p.grouped = p.grouped || !afterPoint;
            else if (afterPoint) {
                ++p.maxDecimals;
                // The last "0" sets the minimum: "0.0#" gives one or two decimals, "0.#0" exactly
                // two.
                if (c == '0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == '0') {
                ++p.minWhole;
            }
            continue;
        } else {
            literal = std::string(1, c);
        }
        if (inNumber)
            afterNumber = true;
        (afterNumber ? p.suffix : p.prefix) += literal;
    }
    return p;
}

// Adds one in the last place of a digit string; returns true on a carry out of the first.
bool Increment(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    // Every digit was 9, or there were none; either way the caller puts a 1 in front.
    return true;
}

} // namespace

std::string FormatFloat(const std::string &pattern, double value, const TFormatSettings &settings)
{
    const Picture p = Parse(pattern);
    if (!std::isfinite(value))
        return p.prefix + (std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF") + p.suffix;

    const bool negative = std::signbit(value);
    char buf[64];
    // Fifteen significant digits hide binary noise: 1.005, stored slightly below that, becomes
    // 1.00500000000000 and gives 1.01 with two decimals.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value)); // d.dddddddddddddde+XX
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);

    const int point = exponent + 1; // count of whole digits in `digits`
    std::string whole, fraction;
    if (point <= 0) {
        // 0.05 has exponent -2 and so point -1: one zero goes before the digits.
        fraction = std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        whole = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<size_t>(point));
        fraction = digits.substr(static_cast<size_t>(point));
    }

    if (static_cast<int>(fraction.size()) > p.maxDecimals) {
        const bool up = fraction[static_cast<size_t>(p.maxDecimals)] >= '5';
        fraction.resize(static_cast<size_t>(p.maxDecimals));
        if (up) {
            // Whole and fraction are rounded as one string so that a carry crosses the point:
            // 9.995 with two decimals is "999", then "1000", split as 10 and 00.
            std::string all = whole + fraction;
            if (Increment(all))
                all.insert(all.begin(), '1');
            whole = all.substr(0, all.size() - fraction.size());
            fraction = all.substr(all.size() - fraction.size());
        }
    }

    while (!whole.empty() && whole.front() == '0')
        whole.erase(whole.begin());
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    // Taken after rounding, so -0.001 with "0.00" gives "0.00" without a minus.
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (static_cast<int>(whole.size()) < p.minWhole)
        whole.insert(0, static_cast<size_t>(p.minWhole) - whole.size(), '0');

    if (p.grouped) {
        std::string grouped;
        for (size_t i = 0; i < whole.size(); ++i) {
            // Counts from the right: 1234567 gets a separator where six and where three digits are
            // left, giving 1,234,567. Padding zeros are grouped too.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped += settings.ThousandSeparator;
            grouped += whole[i];
        }
        whole = grouped;
    }

    std::string out = p.prefix;
    if (negative && !zero)
        out += '-';
    out += whole;
    if (!fraction.empty())
        out += settings.DecimalSeparator + fraction;
    return out + p.suffix;
}
