#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarm {

// A single-precision number as text: a leading blank unless negative, at most 7
// significant digits, no trailing zeros, no zero before the point (0.5 -> " .5").
std::string numberText(float x);

// numberText without its leading blank.
std::string numberTextBare(float x);

// Reads a number from text: blanks, tabs and line feeds are skipped wherever they
// stand; optional sign, digits, one point, an exponent; stops at anything else; 0
// when nothing is readable.
double readNumber(std::string_view text);

// A typed or stored quantity as a single: readNumber, held to the largest single
// either way when it is beyond one (so "1e39" is a very large number, not undefined).
float readQuantity(std::string_view text);

// Storing a real into an integer: nearest whole number, halves to even; out of range
// is an overflow error.
int16_t roundToInt16(double x);
int32_t roundToInt32(double x);
// Storing a real into a single: the nearest single; beyond its range an overflow error.
float toSingle(double x);

// Whole part (rounds down, as floor).
float wholePart(float x);

// A count of hours as whole days and the hour within the last day.
float wholeDays(float hours);
float hourOfDay(float hours);

// Money text: "$ " with two decimals (extra decimals are dropped) and thousands commas.
std::string formatMoney(std::string_view numberTextIn);

// Money text of a value: formatMoney(numberText(x)).
std::string moneyOf(float x);

// mm-dd-yy from the system date mm-dd-yyyy.
std::string shortDate(std::string_view systemDate);

// yyyy-mm-dd from the system date mm-dd-yyyy: the one date form of the door's own new
// files (the play log), in the order that sorts. The game's DOS files keep shortDate.
std::string sortableDate(std::string_view systemDate);

// Upper case of the letters a to z only.
std::string upperCase(std::string_view s);
std::string lowerCase(std::string_view s);

// n blanks.
std::string blanks(std::size_t n);

// Text padded with blanks or cut to exactly n characters.
std::string fitWidth(std::string_view s, std::size_t n);

}  // namespace tarm
