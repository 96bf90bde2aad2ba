/*
 * Converts between numbers and the text the game shows or reads, and narrows doubles with an
 * overflow error where a plain cast would be undefined. numberTextBare does the formatting,
 * numberText adds the leading blank, and moneyOf hands that text to formatMoney, which edits it as
 * characters. readNumber is the parser behind both readQuantity and the exponent case of
 * formatMoney. The date, case and width helpers work purely on character positions and ASCII
 * codes.
 */
#include "common/numbers.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/errors.h"

namespace tarm {

namespace {

// No zero before the point of a value between -1 and 1.
std::string trimZeroBeforePoint(std::string s) {
    // "0.5" -> ".5", "-0.5" -> "-.5"
    if (s.size() > 1 && s[0] == '0' && s[1] == '.') return s.substr(1);
    if (s.size() > 2 && s[0] == '-' && s[1] == '0' && s[2] == '.') return "-" + s.substr(2);
    return s;
}

}  // namespace

std::string numberTextBare(float x) {
    // Negative zero compares equal to zero as well, so it gives "0" and not "-0".
    if (x == 0.0f) return "0";
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    char buf[48];
    // %.7G turns to exponent form from ten million up: 1234567 stays "1234567", 12345678 becomes
    // "1.234568E+07".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(x));
    std::string s = buf;
    return trimZeroBeforePoint(s);
}

std::string numberText(float x) {
    std::string s = numberTextBare(x);
    if (s[0] == '-') return s;
    return " " + s;
}

double readNumber(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') clean += c;
    std::size_t i = 0;
    std::string num;
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) num += clean[i++];
    bool digits = false, point = false;
    while (i < clean.size()) {
        char c = clean[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // A lone sign or point has no digits and reads as 0.
    if (!digits) return 0.0;
    if (i < clean.size() && (clean[i] == 'E' || clean[i] == 'e' || clean[i] == 'D' || clean[i] == 'd')) {
        // D also marks an exponent in the input, but strtod expects e, so the letter is replaced.
        std::string ex = "e";
        std::size_t j = i + 1;
        if (j < clean.size() && (clean[j] == '+' || clean[j] == '-')) ex += clean[j++];
        bool expDigits = false;
        // The size limit keeps at most seven exponent digits, or six after a sign.
        while (j < clean.size() && clean[j] >= '0' && clean[j] <= '9' && ex.size() < 8) {
            ex += clean[j++];
            expDigits = true;
        }
        // An exponent letter without digits is dropped: "5E" reads as 5.
        if (expDigits) num += ex;
    }
    double v = std::strtod(num.c_str(), nullptr);
    // strtod answers infinity for something like "1E999"; that becomes 0.
    if (!std::isfinite(v)) return 0.0;
    return v;
}

namespace {
double roundHalfEven(double x) {
    // nearbyint follows the current rounding mode, so the mode is set for the call and then put
    // back. 2.5 gives 2 and 3.5 gives 4.
    int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(x);
    std::fesetround(old);
    return r;
}
}  // namespace

float readQuantity(std::string_view text) {
    const double v = readNumber(text);
    // Clamped before the cast, since casting a double beyond the range of a float is undefined.
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

int16_t roundToInt16(double x) {
    double r = roundHalfEven(x);
    // Tested after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768 and throws. The
    // negated form also catches NaN, which fails both comparisons.
    if (!(r >= -32768.0 && r <= 32767.0)) throw GameError{err::overflow, "16-bit overflow"};
    return static_cast<int16_t>(r);
}

int32_t roundToInt32(double x) {
    double r = roundHalfEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw GameError{err::overflow, "32-bit overflow"};
    return static_cast<int32_t>(r);
}

float toSingle(double x) {
    // Written as a negation so that NaN throws too.
    if (!(std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw GameError{err::overflow, "single-precision overflow"};
    return static_cast<float>(x);
}

float wholePart(float x) { return std::floor(x); }

float wholeDays(float hours) { return wholePart(hours / 24); }

// 50 hours are 2 whole days and hour 2. Rounding down keeps negative counts in the day as well: -1
// gives hour 23.
float hourOfDay(float hours) { return hours - 24 * wholeDays(hours); }

std::string formatMoney(std::string_view in) {
    std::string t(in);
    while (!t.empty() && t[0] == ' ') t.erase(0, 1);
    if (t.find_first_of("EeDd") != std::string::npos) {
        // Exponent form of a very large or small amount: write it out in full.
        char buf[64];
        // "1.5E+07" becomes "15000000.00", so the steps below find plain digits.
        std::snprintf(buf, sizeof buf, "%.2f", readNumber(t));
        t = buf;
    }
    std::size_t p = t.find('.');
    if (p != std::string::npos) {
        std::size_t decimals = t.size() - p - 1;
        // Cut, not rounded: "12.999" becomes "12.99".
        if (decimals > 2) t.resize(p + 3);
        else if (decimals < 2) t.append(2 - decimals, '0');
    } else {
        t += ".00";
        p = t.size() - 3;
    }
    // Thousands commas in the whole part.
    std::size_t start = (!t.empty() && t[0] == '-') ? 1 : 0;
    std::size_t wholeDigits = p - start;
    // Works from the point leftwards, so an insertion does not move the digits still to be
    // grouped. "1234567.00" becomes "1234,567.00" and then "1,234,567.00".
    for (std::size_t pos = p; wholeDigits > 3; wholeDigits -= 3) {
        pos -= 3;
        t.insert(pos, ",");
    }
    return "$ " + t;
}

std::string moneyOf(float x) { return formatMoney(numberText(x)); }

std::string shortDate(std::string_view d) {
    if (d.size() < 8) return std::string(d);
    // "03-09-2024" gives "03-09-" and "24"; a date already in the short form comes out unchanged.
    return std::string(d.substr(0, 6)) + std::string(d.substr(d.size() - 2));
}

std::string sortableDate(std::string_view d) {
    // Text of another length is returned as it came.
    if (d.size() != 10) return std::string(d);
    return std::string(d.substr(6, 4)) + "-" + std::string(d.substr(0, 2)) + "-" + std::string(d.substr(3, 2));
}

std::string upperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string lowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string fitWidth(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}

}  // namespace tarm
