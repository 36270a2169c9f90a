#pragma once

#include <QString>

#include <cstdint>
#include <type_traits>

namespace kvn {

// Every number that the program shows, stores as text or reads back from text passes through
// these functions, so that panels, dialogs, data files and exports agree digit for digit.
// Texts never depend on the machine's locale: the decimal separator is always '.'.
//
// Significant digits: a float (Single) is taken with 7 significant digits, a double with 15;
// this is what makes 0.1f print as "0.1" and 0.8f / 0.002f count exactly 400.

// --- Plain and signed number texts -------------------------------------------------------------

// Shortest decimal text: no leading blank, a zero before the point ("0.5", "-2.5", "13"),
// trailing zeros dropped, exponent form below 1E-04 and from 1E+07 (float) or 1E+15 (double)
// on, as "1.5E-05" or "1.234568E+07". Not-a-number and infinities give "NaN", "INF", "-INF".
QString plainNumberText(float v);
QString plainNumberText(double v);
QString plainNumberText(std::int64_t v);

// The signed form: a blank before a value of zero or more, "-" before a negative one, and no
// zero before the point of a magnitude below 1 (" .5", "-.2", " 3", " 1E-05").
QString signedNumberText(float v);
QString signedNumberText(double v);
QString signedNumberText(std::int64_t v);

template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, std::int64_t>, int> = 0>
QString plainNumberText(T v) { return plainNumberText(static_cast<std::int64_t>(v)); }
template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, std::int64_t>, int> = 0>
QString signedNumberText(T v) { return signedNumberText(static_cast<std::int64_t>(v)); }

// --- Value texts of the data file's key table --------------------------------------------------

// The data file writes its numbers in the signed form above (13 -> " 13", 0.5f -> " .5",
// 1e-5f -> " 1E-05").
QString valueText(float v);
QString valueText(double v);
QString valueText(std::int32_t v);

// Reads a value text the tolerant way: blanks trimmed, then the longest leading part that forms
// a decimal number with optional sign, point and exponent ("12abc" -> 12, "1E" -> 1, "-.2" ->
// -0.2). An empty, non-numeric or out-of-range text reads as 0.
double readValueText(const QString& text);

// True when the whole text, blanks trimmed, is one decimal number (optional sign, digits with
// an optional point, optional exponent with digits). On success *value receives it.
bool isNumericText(const QString& text, double* value = nullptr);

// --- Number pictures ---------------------------------------------------------------------------

// Formats v with a picture: '0' a digit always written, '#' a digit written only when needed
// (no leading zeros, no trailing zeros of the fraction), '.' the point, written whenever the
// picture has one (5 with "0.###" gives "5."), "E-"/"e-" an exponent with a sign only when
// negative and "E+"/"e+" one with a sign always, exponent zeros giving its minimum digit count.
// Rounding is at the last placeholder, halves away from zero, on the value's decimal digits
// (7 significant for float, 15 for double). A picture of only '@' right-aligns the plain number
// text in as many characters. Characters before and after the number part are copied as they
// stand; an empty picture gives the plain number text.
QString formatPicture(float v, const QString& picture);
QString formatPicture(double v, const QString& picture);
template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
QString formatPicture(T v, const QString& picture) { return formatPicture(static_cast<double>(v), picture); }

// --- Counts formed through decimal texts -------------------------------------------------------

// The double read back from the 7-significant-digit text of a float: 0.1f gives exactly the
// double 0.1, not 0.100000001490116.
double viaText(float v);
// a / b and a * b in double, each operand taken through its decimal text, so that
// 0.8f / 0.002f is exactly 400 and 0.001f * 1000.0f exactly 1. A zero b gives an infinity or
// NaN as double division does; the caller checks its bounds first.
double countViaText(float a, float b);
double productViaText(float a, float b);

// --- Rounding ----------------------------------------------------------------------------------

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as a double.
double roundHalfEven(double x);
// The same, as a 32-bit integer; values beyond the int32 range are held at its limits and NaN
// gives 0, so a wild value cannot become undefined behaviour.
std::int32_t roundToInt32(double x);

} // namespace kvn
