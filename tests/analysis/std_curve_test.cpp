/*
 * Tests the calibration line of StdCurve: fitting, sorting of rows, conversion of a height to a
 * concentration, and the plot. Rows go in as text, and a refit sorts them, computes StdK, StdB and
 * StdR, rewrites the boxes and draws PStd. The fit is compared with a double precision reference,
 * and the plot is checked by reading single pixels at positions given in concentration and height.
 * Several tests first load the example or plant values, so that a result left unchanged can be
 * told from one newly set.
 */
#include "analysis/std_curve.h"
#include "analysis/std_curve_file.h"

#include "core/number_text.h"
#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn::analysis {
namespace {

using test::loadExample;
using test::typeRows;

// Slope, intercept and correlation coefficient of y = k x + b.
struct DoubleFit {
    double k, b, r;
};

// The reference: the same least squares in double precision.
DoubleFit fitInDouble(const std::vector<double>& x, const std::vector<double>& y)
{
    // Needs y at least as long as x, two different x values for k and two different y values for
    // r; otherwise it divides by 0. For the points (0, 1) and (1, 3) the sums give k = (2 x 3 - 1
    // x 4) / (2 x 1 - 1) = 2, b = (4 - 2 x 1) / 2 = 1 and r = 2 / sqrt(1 x 4) = 1.
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxy += x[i] * y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
    }
    const double k = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double b = (sy - k * sx) / n;
    const double r = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    return {k, b, r};
}

double valueOf(const QString& text)
{
    double v = 0;
    // EXPECT, as a function that returns a value cannot use ASSERT. The test goes on after the
    // recorded failure.
    EXPECT_TRUE(isNumericText(text, &v)) << text.toStdString();
    return v;
}

TEST(StdCurve, TheExampleFitsConvertsAndThenAsksForTheCalculation)
{
    StdCurve f;
    loadExample(f);
    const DoubleFit ref = fitInDouble({0, 1e-3, 2e-3, 3e-3, 5e-3, 8e-3},
                                      {1e-6, 1.111111e-5, 2.222222e-5, 3.333333e-5, 5.555555e-5, 8.888888e-5});
    // The window keeps the line in singles, hence a relative tolerance and not equality with the
    // double result.
    EXPECT_NEAR(f.StdK, ref.k, std::fabs(ref.k) * 1e-4);
    EXPECT_NEAR(f.StdB, ref.b, std::fabs(ref.b) * 1e-4);
    EXPECT_NEAR(f.StdR, ref.r, std::fabs(ref.r) * 1e-4);
    // Fixed figures as well, so that an error shared by the fit and the reference would still be
    // noticed.
    EXPECT_NEAR(f.StdK, 0.0110372, 0.0110372 * 1e-4);
    EXPECT_NEAR(f.StdB, 4.008e-7, 4.008e-7 * 1e-3);
    EXPECT_NEAR(f.StdR, 0.999943, 1e-5);
    EXPECT_EQ(f.usedRows(), 6);
    EXPECT_TRUE(f.plotted());
    EXPECT_EQ(f.Text_C[5].text, QStringLiteral("8.000000E-03"));
    EXPECT_EQ(f.Text_P[1].text, QStringLiteral("1.111111E-05"));
    EXPECT_TRUE(f.Text_C[6].text.isEmpty());
    EXPECT_EQ(f.StdC[7], kUnusedConcentration);
    EXPECT_EQ(f.Text_Result, QStringLiteral("斜率：k =") + signedNumberText(f.StdK) + QStringLiteral("     截距：b =") +
                                 signedNumberText(f.StdB) + QStringLiteral("     相关系数：r =") +
                                 signedNumberText(f.StdR));
    EXPECT_EQ(f.Text_PInput, QStringLiteral(" 5.6789E-05"));
    EXPECT_EQ(f.Text_COutput, kPressCalc);

    f.Cmd_Calc_Click();
    // (5.6789e-5 - 4.008e-7) / 0.0110372 = 5.1089e-3.
    EXPECT_NEAR(valueOf(f.Text_COutput), 5.1089e-3, 1e-6);
    EXPECT_NEAR(valueOf(f.Text_COutput), (5.6789e-5 - ref.b) / ref.k, 5.1089e-3 * 1e-4);
}

// The range test of the conversion: inside it the dotted lines are drawn, outside only the note.
TEST(StdCurve, ConversionRange)
{
    struct Case {
        const char* height;
        bool inside;
    };
    // Both ends of the range belong to it. 5E-7 lies above the intercept of about 4.0e-7 and would
    // give a positive concentration, yet it is outside because it is below the smallest standard
    // height, 1E-6.
    const Case cases[] = {
        {"8.888888E-5", true}, // the largest standard itself
        {"1E-6", true},        // the smallest
        {"8.9E-5", false},
        {"5E-7", false},
    };
    for (const Case& c : cases) {
        StdCurve f;
        loadExample(f);
        f.Text_PInput = QString::fromLatin1(c.height);
        f.RefitStdCurve();
        // A deep copy taken before the conversion, to compare with the same surface after it.
        const QImage fitted = f.PStd.image().copy();
        f.Cmd_Calc_Click();
        // Computed in single precision like StdK and StdB, because the texts are compared
        // character by character.
        const float p = static_cast<float>(readValueText(QString::fromLatin1(c.height)));
        const QString value = signedNumberText((p - f.StdB) / f.StdK);
        EXPECT_EQ(f.Text_COutput, c.inside ? value : value + kOutOfRange) << c.height;
        // The picture must change exactly when the height is inside; outside, the value appears
        // with the note but no lines are drawn.
        EXPECT_EQ(f.PStd.image() != fitted, c.inside) << c.height;
    }
}

TEST(StdCurve, RowsAreSortedStablyAndIncompleteRowsFollowTheirConcentration)
{
    StdCurve f;
    // Out of order on purpose: 2E-3 occurs twice with heights 2 and 3, the third row has no
    // concentration, and the last has a negative concentration and no height.
    typeRows(f, {{"5E-3", "5"}, {"2E-3", "2"}, {"", "7"}, {"1E-3", "1"}, {"2E-3", "3"}, {"-4E-3", ""}});
    f.Cmd_Modify_Click();
    EXPECT_TRUE(f.Frame_Enable);
    EXPECT_EQ(f.Text_P[3].color, palette::LightBlue);
    EXPECT_EQ(f.focus, QStringLiteral("Text_C(0)"));
    // Sorts, rewrites the boxes and locks the frame again, the reverse of Cmd_Modify_Click.
    f.Cmd_Make_Click();
    EXPECT_FALSE(f.Frame_Enable);
    EXPECT_FALSE(f.Cmd_Make_Enabled);
    EXPECT_TRUE(f.Cmd_StdSave_Enabled);
    EXPECT_EQ(f.Text_C[0].color, palette::Grey);
    // Five of the six typed rows, as the one without a concentration is dropped.
    ASSERT_EQ(f.usedRows(), 5);
    // Equal concentrations keep the order they were typed in; a negative one counts positive
    // and a concentration without height has height 0.
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"1.000000E-03", "1.000000E00"}, {"2.000000E-03", "2.000000E00"}, {"2.000000E-03", "3.000000E00"},
        {"4.000000E-03", "0.000000E00"}, {"5.000000E-03", "5.000000E00"}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(f.Text_C[i].text, QString::fromLatin1(shown[i].first)) << i;
        EXPECT_EQ(f.Text_P[i].text, QString::fromLatin1(shown[i].second)) << i;
    }
    // The height without a concentration is gone.
    for (int i = 5; i < kStdRows; ++i) {
        EXPECT_TRUE(f.Text_C[i].text.isEmpty()) << i;
        EXPECT_TRUE(f.Text_P[i].text.isEmpty()) << i;
    }
    // The smallest height is the 0 given to the row with the empty height box, not the 1 that was
    // typed.
    EXPECT_FLOAT_EQ(f.StdPMin, 0);
    EXPECT_FLOAT_EQ(f.StdPMax, 5);
    EXPECT_FLOAT_EQ(f.StdCMin, 1e-3f);
    EXPECT_FLOAT_EQ(f.StdCMax, 5e-3f);
}

// What cannot be fitted keeps the line of before; no concentration comes from a zero slope.
TEST(StdCurve, DegenerateStandardsKeepTheLine)
{
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> rows;
        float k, b, r;
    };
    // Equal heights are a special case: the slope is (3 x 30 - 6 x 15) / (3 x 14 - 6 x 6) = 0 and
    // the intercept 15 / 3 = 5, but r would be 0 / 0 and so keeps its old value.
    const Case cases[] = {
        {"one standard", {{"1E-3", "2E-5"}}, 3, 4, 0.5f},
        {"one concentration twice", {{"1E-3", "2E-5"}, {"1E-3", "3E-5"}}, 3, 4, 0.5f},
        {"no standard", {}, 3, 4, 0.5f},
        {"equal heights", {{"1", "5"}, {"2", "5"}, {"3", "5"}}, 0, 5, 0.5f},
    };
    for (const Case& c : cases) {
        StdCurve f;
        // Planted values that none of these rows would produce, so a kept line can be recognised.
        f.StdK = 3;
        f.StdB = 4;
        f.StdR = 0.5f;
        typeRows(f, c.rows);
        f.Text_PInput = QStringLiteral("5");
        // No refit is called before this, so the click itself must fit the typed rows.
        f.Cmd_Calc_Click();
        EXPECT_FLOAT_EQ(f.StdK, c.k) << c.what;
        EXPECT_FLOAT_EQ(f.StdB, c.b) << c.what;
        EXPECT_FLOAT_EQ(f.StdR, c.r) << c.what;
        EXPECT_FALSE(f.plotted()) << c.what;
        EXPECT_TRUE(test::allBackground(f.PStd)) << c.what;
        if (c.k == 0) {
            // With slope 0 and intercept 5 the height 5 would lead to 0 / 0, so the output stays
            // empty.
            EXPECT_TRUE(f.Text_COutput.isEmpty()) << c.what;
        }
    }
}

TEST(StdCurve, ClearAndExampleAskFirstAndNoKeepsTheBoxes)
{
    using Click = void (StdCurve::*)(UserMessages&);
    for (Click click : {&StdCurve::Cmd_Clear_Click, &StdCurve::Cmd_Example_Click}) {
        StdCurve f;
        typeRows(f, {{"1", "2"}, {"3", "4"}});
        // Brings the boxes into the rewritten form and fills Text_Result, so there is something a
        // wrong clear would remove.
        f.RefitStdCurve();
        const QString result = f.Text_Result;
        ScriptedMessages messages; // the default answer
        (f.*click)(messages);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(f.Text_C[1].text, QStringLiteral("3.000000E00"));
        EXPECT_EQ(f.Text_Result, result);
    }
}

TEST(StdCurve, ClearEmptiesEverythingOnYes)
{
    StdCurve f;
    loadExample(f);
    ScriptedMessages messages;
    messages.answers = {MsgAnswer::Yes};
    f.Cmd_Clear_Click(messages);
    // at() throws if no question was asked, where [] on an empty list would be undefined.
    EXPECT_EQ(messages.shown.at(0).text, kClearQuestion);
    EXPECT_EQ(messages.shown.at(0).title, kClearTitle);
    for (int i = 0; i < kStdRows; ++i)
        EXPECT_TRUE(f.Text_C[i].text.isEmpty() && f.Text_P[i].text.isEmpty()) << i;
    EXPECT_TRUE(f.Text_Result.isEmpty());
    EXPECT_TRUE(f.Text_PInput.isEmpty());
    // The output goes back to "0", while the input and the result line become empty.
    EXPECT_EQ(f.Text_COutput, QStringLiteral("0"));
    EXPECT_EQ(f.StdK, 0);
    EXPECT_EQ(f.StdR, 0);
    EXPECT_TRUE(test::allBackground(f.PStd));
}

// ---- The plot ----

Colour at(const PlotSurface& s, double x, double y)
{
    // Takes plot units, concentration and height, and reads the pixel they fall on. The point must
    // lie inside the surface.
    return s.pixel(static_cast<int>(s.pixelX(x)), static_cast<int>(s.pixelY(y)));
}

// Whether a pixel of the given kind lies in the pixel rectangle.
template <typename Pred>
bool anyPixel(const PlotSurface& s, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Pred pred)
{
    // Both corners are included. If x1 < x0 or y1 < y0 nothing is looked at and the answer is
    // false, which would let an EXPECT_FALSE pass without a check.
    for (auto y = y0; y <= y1; ++y)
        for (auto x = x0; x <= x1; ++x)
            if (pred(s.pixel(static_cast<int>(x), static_cast<int>(y))))
                return true;
    return false;
}

bool bluish(Colour c)
{
    const QRgb q = toQRgb(c);
    // Compares channels instead of demanding the exact blue, so a blend with a light background
    // still counts: (150, 150, 255) passes, while white and grey have equal channels and fail.
    return qBlue(q) > qRed(q) + 40 && qBlue(q) > qGreen(q) + 40;
}
bool dark(Colour c)
{
    const QRgb q = toQRgb(c);
    // All three channels must be low, so pure blue or red is not dark.
    return qRed(q) < 100 && qGreen(q) < 100 && qBlue(q) < 100;
}

TEST(StdCurvePlot, BoxLinePointsAndConcentrationTicks)
{
    StdCurve f;
    loadExample(f);
    const PlotSurface& s = f.PStd;
    // The box must hold both the highest point and the end of the line. Here the point wins: the
    // line reaches only about 8.87e-5 at 8E-3, the largest height is 8.888888E-5.
    const float top = std::max(f.StdPMax, f.StdK * f.StdCMax + f.StdB);
    // A tenth of the largest concentration is left free beside the box. The literal is a single so
    // that the product matches the window's exactly.
    EXPECT_DOUBLE_EQ(s.scaleLeft(), -0.1 * 8e-3f);
    EXPECT_DOUBLE_EQ(s.scaleTop(), 1.1 * top);
    const Colour blue = PaletteColor(palette::Blue), red = PaletteColor(palette::Red);
    EXPECT_EQ(at(s, 4e-3, top), blue);       // top edge of the box
    EXPECT_EQ(at(s, 0, top / 2), blue);      // left edge
    EXPECT_EQ(at(s, 8e-3, top / 2), blue);   // right edge
    // No standard has the concentration 4E-3, so no point covers the line there.
    EXPECT_EQ(at(s, 4e-3, 4e-3 * f.StdK + f.StdB), red) << "the fitted line";
    // The same column well below the line, which would be red if the area under it were filled.
    EXPECT_NE(at(s, 4e-3, top / 4), red) << "the line only";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(s, f.StdC[i], f.StdP[i]), PaletteColor(palette::Grey)) << i;
        // Its letter sits just above it.
        const auto px = s.pixelX(f.StdC[i]), py = s.pixelY(f.StdP[i]);
        // Pixel rows count downwards, so py - 22 to py - 3 is the strip above the point.
        EXPECT_TRUE(anyPixel(s, px - 5, py - 22, px + 5, py - 3, dark)) << "letter " << i;
    }

    // 8E-3: ticks 0 to 8 in steps of 1 under the box, none between them.
    const auto baseline = s.pixelY(0);
    for (int i = 0; i <= 8; ++i) {
        const auto px = s.pixelX(i * 1e-3);
        // The first 14 pixel rows under the box belong to the tick labels, the rows from 15 on to
        // the title.
        EXPECT_TRUE(anyPixel(s, px - 3, baseline + 1, px + 3, baseline + 14, bluish)) << "tick " << i;
    }
    for (double between : {0.5e-3, 4.5e-3, 7.5e-3}) {
        const auto px = s.pixelX(between);
        EXPECT_FALSE(anyPixel(s, px - 1, baseline + 1, px + 1, baseline + 14, bluish)) << between;
    }
    // The title on the line below, centred on the middle of the axis.
    const auto middle = s.pixelX(4e-3);
    EXPECT_TRUE(anyPixel(s, middle - 3, baseline + 15, middle + 3, s.pixelHeight() - 1, bluish));
    // Near the left end the title row must be empty, which tells a centred title from one that
    // starts at the axis.
    EXPECT_FALSE(anyPixel(s, s.pixelX(0.5e-3) - 2, baseline + 15, s.pixelX(0.5e-3) + 2, s.pixelHeight() - 1, bluish));
}

TEST(StdCurvePlot, TheConversionDrawsRedDottedLinesToTheAxes)
{
    StdCurve f;
    loadExample(f);
    f.Text_PInput = QStringLiteral("4E-5");
    f.Cmd_Calc_Click();
    const PlotSurface& s = f.PStd;
    // About 3.59e-3, between the standards at 3E-3 and 5E-3, so their points stay out of the way.
    const float c = static_cast<float>(valueOf(f.Text_COutput));
    const float p = 4e-5f;
    const Colour red = PaletteColor(palette::Red);
    // This point also lies on the red fitted line, so it proves little alone; the counts along the
    // row and the column show the dotted lines.
    EXPECT_EQ(at(s, c, p), red);
    int redOnRow = 0, otherOnRow = 0;
    const auto row = s.pixelY(p);
    // Starts and stops a few pixels short to leave out the box edge and the fitted line. Left of c
    // that line runs below this row, so the red pixels counted here come from the dotted line.
    for (auto x = s.pixelX(0) + 2; x < s.pixelX(c) - 3; ++x)
        (s.pixel(static_cast<int>(x), static_cast<int>(row)) == red ? redOnRow : otherOnRow)++;
    EXPECT_GT(redOnRow, 3);
    EXPECT_GT(otherOnRow, 3) << "dotted, not solid";
    int redInColumn = 0;
    for (auto y = s.pixelY(p) + 3; y < s.pixelY(0) - 2; ++y)
        redInColumn += s.pixel(static_cast<int>(s.pixelX(c)), static_cast<int>(y)) == red;
    EXPECT_GT(redInColumn, 3);
    // The dotted style must not stay set, as later drawing uses the same surface.
    EXPECT_EQ(s.drawStyle(), PenStyle::Solid);
    EXPECT_EQ(s.drawWidth(), 1);
}

TEST(StdCurvePlot, NothingIsDrawnWithoutASpread)
{
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> rows;
    };
    // Each case takes away one thing the scale needs: different concentrations, different heights,
    // or a largest concentration above 0, without which the axis has no width.
    const Case cases[] = {
        {"one concentration", {{"2E-3", "1E-5"}, {"2E-3", "3E-5"}}},
        {"one height", {{"1E-3", "1E-5"}, {"2E-3", "1E-5"}}},
        {"largest concentration 0", {{"0", "1E-5"}, {"-0", "3E-5"}}},
    };
    for (const Case& c : cases) {
        StdCurve f;
        // Draws a full plot first, so the empty surface expected below shows that the refit wiped
        // it.
        loadExample(f);
        typeRows(f, c.rows);
        f.RefitStdCurve();
        EXPECT_FALSE(f.plotted()) << c.what;
        EXPECT_TRUE(test::allBackground(f.PStd)) << c.what;
    }
}

} // namespace
} // namespace kvn::analysis
