/*
 * Checks the conversion of numbers to text and back, and the arithmetic and rounding built on it.
 * Tables of cases run through loops, and the text streamed into an assertion tells which row
 * failed. Rows that mix number types hold a variant, so a value reaches the conversion as float,
 * double or int32 and gets the digits of that type: seven for float, fifteen for double.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <variant>

namespace kvn {
namespace {

using Number = std::variant<float, double, std::int32_t>;

QString writeValue(const Number& n)
{
    return std::visit([](auto v) { return valueText(v); }, n);
}

struct WriteCase {
    Number value;
    const char* text;
};

// Text starts with a sign column, blank unless the number is negative; negative zero counts as
// zero. With seven digits 12345678.0f becomes 1.234568E+07, while 1280000.0f still fits and needs
// no exponent.
TEST(ValueText, WritesSignedShortestText)
{
    const WriteCase cases[] = {
        {std::int32_t{13}, " 13"},
        {std::int32_t{-13}, "-13"},
        {std::int32_t{0}, " 0"},
        {0.5f, " .5"},
        {-0.2f, "-.2"},
        {1e-5f, " 1E-05"},
        {-1.5e-6f, "-1.5E-06"},
        {0.0001f, " .0001"},
        {1280000.0f, " 1280000"},
        {12345678.0f, " 1.234568E+07"},
        {1e7f, " 1E+07"},
        {0.1f, " .1"},
        {3.14159274f, " 3.141593"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {0.1, " .1"},
        {1.0 / 3.0, " .333333333333333"},
        {123456789012345.0, " 123456789012345"},
        {1e15, " 1E+15"},
        {-2.5e-300, "-2.5E-300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeValue(c.value), QString::fromUtf8(c.text)) << c.text;
}

// The double sum 0.1 + 0.2 is 0.30000000000000004, and rounding it to fifteen digits leaves 0.3.
TEST(ValueText, PlainTextHasZeroBeforePointAndNoBlank)
{
    EXPECT_EQ(plainNumberText(0.5f), "0.5");
    EXPECT_EQ(plainNumberText(-0.5f), "-0.5");
    EXPECT_EQ(plainNumberText(1.5e-5f), "1.5E-05");
    EXPECT_EQ(plainNumberText(2.0f), "2");
    EXPECT_EQ(plainNumberText(0.1f + 0.2f), "0.3");
    EXPECT_EQ(plainNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(plainNumberText(13), "13");
    EXPECT_EQ(signedNumberText(-2.5), "-2.5");
    EXPECT_EQ(signedNumberText(3), " 3");
    EXPECT_EQ(plainNumberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(signedNumberText(-std::numeric_limits<float>::infinity()), "-INF");
}

// The longest leading part that forms a number counts and the rest is ignored: 1.5e+3x gives 1500,
// and 1E gives 1 because an exponent without digits is dropped. Text with no number in front gives
// 0, as does 1E999, which a double cannot hold.
TEST(ValueText, ReadsLeadingNumberTolerantly)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 1E-05", 1e-5},  {"12abc", 12},  {"", 0},        {"abc", 0},      {"-.2", -0.2},
        {"1E", 1},         {" 13 ", 13},   {"1.5e+3x", 1500}, {"+7", 7},     {".", 0},
        {"-", 0},          {"5.", 5},      {"1E-", 1},     {"1E999", 0},    {" 1280000", 1280000},
        {"\t-13\r\n", -13}, {"1,5", 1},    {"正在", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(readValueText(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Holds for values of up to seven significant digits. 3.14159274f is written as 3.141593 and would
// read back as the next float.
TEST(ValueText, WrittenFloatsReadBackToTheSameFloat)
{
    const float values[] = {0.5f, -0.2f, 1e-5f, 1280000.0f, -12.8f, 0.002f, 0.1f, 65535.0f};
    for (float v : values)
        EXPECT_EQ(static_cast<float>(readValueText(valueText(v))), v) << v;
}

TEST(ValueText, TextsIgnoreTheMachineLocale)
{
    // A locale with a decimal comma must not leak into texts written or read.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the returned buffer, so the name is copied first.
    const std::string saved = old ? old : "C";
    // A failed call leaves the locale unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale here";
    // EXPECT carries on after a failure; an ASSERT would return before the process-wide locale is
    // put back.
    EXPECT_EQ(valueText(0.5f), " .5");
    EXPECT_EQ(formatPicture(2.25, "0.00"), "2.25");
    EXPECT_DOUBLE_EQ(readValueText(" 2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}

// Blanks around the number pass, but leftovers such as the abc in 12abc refuse the text, where
// readValueText would give 12.
TEST(NumericText, WholeTextMustBeANumber)
{
    const struct {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {" -.5 ", true, -0.5}, {"1e5", true, 1e5}, {"5.", true, 5}, {"+3", true, 3},
        {"12abc", false, 0},   {"1E", false, 0},   {"", false, 0},  {".", false, 0},
        {"1 2", false, 0},     {"1E400", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -99, so finding it afterwards shows that the output was not written.
        double v = -99;
        EXPECT_EQ(isNumericText(QString::fromUtf8(c.text), &v), c.numeric) << c.text;
        if (c.numeric)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << "value written on refusal: " << c.text;
    }
}

struct PictureCase {
    Number value;
    const char* picture;
    const char* text;
};

// The value keeps its own type: 0.1f taken as a double would show 0.100000001 under nine optional
// places.
QString formatNumber(const Number& n, const char* picture)
{
    return std::visit([picture](auto v) { return formatPicture(v, QString::fromUtf8(picture)); }, n);
}

// Rounding at the picture's last place can carry: 9.96 under 0.0 gives 10.0, and 0.999996 under
// 0.0000E-0 becomes 1.0000E0 with its exponent raised by one. In exponent pictures E+ also writes
// a plus, E- just a minus, and the zeros after it set the least number of exponent digits.
TEST(FormatPicture, EveryPictureInUse)
{
    // A value that rounds to zero keeps its minus. Too few integer places do not cut a number, as
    // 1e20 under a single 0 shows.
    const PictureCase cases[] = {
        // optional and required fraction digits; the point is always written
        {0.5, "0.000###", "0.500"},
        {12.34567, "0.000###", "12.34567"},
        {0.15, "##0.000", "0.150"},
        {1.0, "0.#####", "1."},
        {3.0, "0.####", "3."},
        {0.0, "0.####", "0."},
        {-0.5, "0.####", "-0.5"},
        {5.0, "0.###", "5."},
        {0.25, "0.###", "0.25"},
        {100.0, "0.######", "100."},
        {-12.8f, "0.######", "-12.8"},
        {2.0, "0.0", "2.0"},
        {3.0, "#0.0", "3.0"},
        {1.5, "0.000000###", "1.500000"},
        {0.5, "#####.000", ".500"},
        {12345.678, "#####.000", "12345.678"},
        {5.0, "00.", "05."},
        // the value is taken with the digits of its type: 0.1f is 0.1, not 0.100000001
        {0.1f, "0.#########", "0.1"},
        {0.1, "0.#########", "0.1"},
        // halves away from zero, on the decimal digits (2.675 is 2.67499.. in binary)
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.25, "0.0", "0.3"},
        {2.675, "0.00", "2.68"},
        {9.96, "0.0", "10.0"},
        {-0.00001, "0.####", "-0."},
        // zero padding of integer pictures
        {7, "00", "07"},
        {123, "00000000", "00000123"},
        {std::int32_t{42}, "0", "42"},
        {1e20, "0", "100000000000000000000"},
        {12.0f, "##0", "12"},
        // scientific
        {0.0000123456789, "0.000000E-0", "1.234568E-5"},
        {123.4, "0.000000E+0", "1.234000E+2"},
        {0.0, "0.000000E+0", "0.000000E+0"},
        {2.5e-5, "0.0E-00", "2.5E-05"},
        {1234.0, "0.0E-00", "1.2E03"},
        {0.0001, "#e-00", "1e-04"},
        {0.00025, "0e-0", "3e-4"},
        {1e-6f, "0e-00", "1e-06"},
        {-0.000123, "0.000e+0", "-1.230e-4"},
        {0.00123, "#.000E-00", "1.230E-03"},
        {0.999996, "0.0000E-0", "1.0000E0"},
        {1.5e-4, "0.000###E-0", "1.500E-4"},
        {1.5e-4, "0.000###E-00", "1.500E-04"},
        {6.02214076e23, "0.000###E-0", "6.022141E23"},
        // text right-aligned
        {7, "@@@", "  7"},
        {1234, "@@@", "1234"},
        {0.5f, "@@@@@", "  0.5"},
        // no picture: the plain text
        {0.5f, "", "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.picture), QString::fromUtf8(c.text)) << c.picture << " -> " << c.text;
}

TEST(FormatPicture, LiteralsAroundTheNumberStay)
{
    EXPECT_EQ(formatPicture(1.25, "(0.0)"), "(1.3)");
    EXPECT_EQ(formatPicture(std::numeric_limits<double>::infinity(), "0.00"), "INF");
}

TEST(ViaText, CountsFromSevenDigitTexts)
{
    // The premise: the same counts in plain binary arithmetic miss the whole number.
    EXPECT_NE(static_cast<double>(0.8f) / static_cast<double>(0.002f), 400.0);

    const struct {
        double got;
        double want;
    } cases[] = {
        {countViaText(0.6f - (-0.2f), 0.001f), 800.0},
        {countViaText(0.8f, 0.002f), 400.0},
        {countViaText(1.0f, 0.1f), 10.0},
        {countViaText(0.1f, 0.005f), 20.0},
        {productViaText(0.001f, 1000.0f), 1.0},
        {productViaText(0.05f, 20000.0f), 1000.0},
        {viaText(0.1f), 0.1},
        {viaText(-12.8f), -12.8},
    };
    // Compared exactly, because a result one bit below the whole number would lose a count when
    // truncated.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(std::trunc(countViaText(0.8f, 0.002f)), 400.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double x;
        double r;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {7.0, 7}, {4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.x), c.r) << c.x;
}

// Out-of-range values clamp to the nearer limit and NaN gives 0. The tie -65536.5 goes to the even
// -65536.
TEST(RoundHalfEven, Int32HoldsAtItsLimits)
{
    EXPECT_EQ(roundToInt32(2.5), 2);
    EXPECT_EQ(roundToInt32(-65536.5), -65536);
    EXPECT_EQ(roundToInt32(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundToInt32(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
}

} // namespace
} // namespace kvn
