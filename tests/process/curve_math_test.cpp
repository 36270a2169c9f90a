/*
 * Checks the arithmetic applied to a curve's channels and the straight baseline drawn and
 * subtracted by hand. The arithmetic form reads the chosen operation, target and operand from its
 * UI, runs mathValue over one channel, and can return to the curve it was opened on. The baseline
 * form keeps the end heights in gBaseY1 and gBaseY2, writes the line into the blank slot for
 * display, and subtracts it from Y only on confirm. Both forms are opened before use and work on
 * the data of the rig that owns them.
 */
#include "process_fixture.h"

#include "experiment/curve_slots.h"
#include "plot/plot_results.h"
#include "process/curve_math.h"
#include "experiment/view_window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::process::test {
namespace {

TEST(Arithmetic, EachOperationOnItsValue)
{
    struct Case {
        int op;
        float v;
        MathOperands operands;
        float expected;
        float tolerance;
    };
    // The operands stand in the order add, subtract, multiply, divide. Square root and logarithm
    // work on the magnitude, so -4 gives 2 and -100 gives 2. Magnitudes below 1e-15 are raised to
    // it before the logarithm, hence -15 for 0 and for 1e-20. Near 3e15 neighbouring floats are
    // about 2.7e8 apart, which is why the tolerance there is 3e8.
    const Case cases[] = {
        {Negate, 2.5f, {}, -2.5f, 0},
        {Add, 2, {1.5f, 0, 1, 1}, 3.5f, 0},
        {Subtract, 2, {0, 0.5f, 1, 1}, 1.5f, 0},
        {Multiply, 2, {0, 0, 1000, 1}, 2000, 0},
        {Divide, 3, {0, 0, 1, 4}, 0.75f, 0},
        {Divide, 3, {0, 0, 1, 0}, 3e15f, 3e8f}, // a zero divisor is 1E-15
        {Absolute, -7, {}, 7, 0},
        {Square, -3, {}, 9, 0},
        {SquareRoot, -4, {}, 2, 0},
        {Power10, 2, {}, 100, 1e-4f},
        {Logarithm, 0, {}, -15, 1e-5f},
        {Logarithm, 1e-20f, {}, -15, 1e-5f},
        {Logarithm, -100, {}, 2, 1e-6f},
        {Reciprocal, 0, {}, 1e15f, 1e8f},
        {Reciprocal, -4, {}, -0.25f, 0},
        {-1, 5, {}, 5, 0}, // no operation chosen
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mathValue(c.op, c.v, c.operands), c.expected, c.tolerance) << c.op << " of " << c.v;
}

struct MathUi : ArithmeticUi {
    int selectedOperation() const override { return op; }
    int selectedTarget() const override { return target; }
    QString text(const QString& box) const override
    {
        auto it = texts.find(box);
        return it == texts.end() ? QString() : it->second;
    }
    void setOptionColour(int i, Colour c) override { colours[i] = c; }
    void setBoxEnabled(const QString& box, bool on) override { enabled[box] = on; }
    int op = -1, target = -1;
    // The boxes start with values that change nothing: 0 to add or subtract, 1 to multiply or
    // divide by.
    std::map<QString, QString> texts{{QStringLiteral("Text_加"), QStringLiteral(" 0")},
                                     {QStringLiteral("Text_减"), QStringLiteral(" 0")},
                                     {QStringLiteral("Text_乘"), QStringLiteral(" 1")},
                                     {QStringLiteral("Text_除"), QStringLiteral(" 1")}};
    std::map<int, Colour> colours;
    std::map<QString, bool> enabled;
};

struct MathRig : PanelRig {
    MathRig() : PanelRig({1, 2, 3, 4}) {}
    MathUi ui;
    ArithmeticForm form{context(), ui};
};

TEST(Arithmetic, FormChainsOperationsOnItsTargetAndRestoresTheOpeningCurve)
{
    MathRig r;
    // Copies taken before opening, to compare with after several operations and the restore.
    const std::vector<float> x = r.X, y = r.Y, y2 = r.Y2;
    r.form.open();
    EXPECT_TRUE(r.mNeedSave);

    r.ui.op = Add;
    r.ui.target = 1;
    r.ui.texts[QStringLiteral("Text_加")] = QStringLiteral("1");
    r.form.execute();
    r.form.execute();
    // The second run works on the result of the first, so adding 1 twice turns 1 into 3.
    EXPECT_EQ(r.Y, (std::vector<float>{3, 4, 5, 6}));
    EXPECT_EQ(r.X, x);
    EXPECT_EQ(r.f1.count("ZoomFull"), 2);

    // With no target chosen X takes the operation.
    r.ui.op = Negate;
    r.ui.target = -1;
    r.form.execute();
    EXPECT_EQ(r.X[1], -x[1]);
    r.ui.op = Multiply;
    r.ui.target = 2;
    r.ui.texts[QStringLiteral("Text_乘")] = QStringLiteral("1000");
    r.form.execute();
    EXPECT_EQ(r.Y2[1], 1000 * y2[1]);

    // One restore takes back the four operations across X, Y and Y2.
    r.form.restore();
    EXPECT_EQ(r.X, x);
    EXPECT_EQ(r.Y, y);
    EXPECT_EQ(r.Y2, y2);
    EXPECT_EQ(r.f1.calls.back(), "ZoomFull");
}

TEST(Arithmetic, ChosenOptionIsBlueAndOnlyItsOperandBoxIsOpen)
{
    MathRig r;
    r.form.optionClicked(Divide);
    for (int i = 0; i < kMathOpCount; ++i)
        EXPECT_EQ(r.ui.colours[i], i == Divide ? rgbColour(0, 0, 255) : rgbColour(128, 128, 128)) << i;
    for (const char* box : {"Text_加", "Text_减", "Text_乘"})
        EXPECT_FALSE(r.ui.enabled[QString::fromUtf8(box)]) << box;
    EXPECT_TRUE(r.ui.enabled[QStringLiteral("Text_除")]);
    // Squaring takes no operand, so choosing it must close the divisor box that the earlier choice
    // opened.
    r.form.optionClicked(Square);
    EXPECT_FALSE(r.ui.enabled[QStringLiteral("Text_除")]);
}

struct BaselineRig : PanelRig {
    BaselineRig() : PanelRig({5, 5, 5, 5, 5})
    {
        // X from 0.2 to 1.0: the line runs from the X minimum, not from 0.
        for (std::size_t i = 0; i < X.size(); ++i)
            X[i] = 0.2f * static_cast<float>(i + 1);
        view.mDataXMin = 0.2f;
        view.mDataXMax = 1.0f;
        view.mDataYMin = -1;
        view.mDataYMax = 3;
        // A count left from an earlier blank lets the tests see that ending the baseline, by
        // confirm or by cancel, sets it to 0.
        curveSlots.gSlotCount[kSlotBlank] = 40; // a blank loaded before
    }
    BaselineContext baseline()
    {
        return {context(), results, curveSlots, drawMode, view, xDirection, yDirection};
    }
    MeasureResults results;
    CurveSlots curveSlots;
    std::int32_t drawMode = 0;
    ViewWindow view;
    // The tests change the directions after form has been built and the form follows, so its
    // context must refer to these members and not copy them.
    std::int32_t xDirection = 1, yDirection = 1;
    BaselineForm form{baseline()};
};

TEST(Baseline, ButtonsMoveTheEndsOnTheScreen)
{
    struct Case {
        std::int32_t xDirection, yDirection;
        int index;
        float y1, y2;
    };
    // The tens digit picks the end: 1 left, 2 both, 3 right; 80 and 92 move the ends in opposite
    // directions. The units digit goes from 1, coarse down, to 6, coarse up. The steps are 0.1,
    // 0.01 and 0.001 of the Y extent 3 - (-1) = 4, so 0.4, 0.04 and 0.004. A reversed X axis
    // exchanges the ends, a reversed Y axis the sign; 17 and 0 move nothing.
    const Case cases[] = {
        {1, 1, 11, -0.4f, 0},      {1, 1, 13, -0.004f, 0},   {1, 1, 16, 0.4f, 0},
        {1, 1, 22, -0.04f, -0.04f}, {1, 1, 36, 0, 0.4f},      {1, 1, 80, -0.004f, 0.004f},
        {1, 1, 92, 0.4f, -0.4f},   {1, -1, 11, 0.4f, 0},      {-1, 1, 11, 0, -0.4f},
        {-1, 1, 31, -0.4f, 0},     {1, 1, 17, 0, 0},          {1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BaselineRig r;
        r.xDirection = c.xDirection;
        r.yDirection = c.yDirection;
        r.form.open(true, true);
        r.form.adjust(c.index);
        EXPECT_NEAR(r.results.gBaseY1, c.y1, 1e-6f) << c.index << " x " << c.xDirection << " y " << c.yDirection;
        EXPECT_NEAR(r.results.gBaseY2, c.y2, 1e-6f) << c.index << " x " << c.xDirection << " y " << c.yDirection;
    }
}

TEST(Baseline, ConfirmSubtractsTheDrawnLineAndEmptiesTheBlankSlot)
{
    BaselineRig r;
    r.form.open(true, true);
    EXPECT_TRUE(r.mNeedSave);
    EXPECT_TRUE(r.results.gf_ShowBaseline);
    EXPECT_EQ(r.drawMode, 7);
    EXPECT_EQ(r.f1.count("ClearPeak"), 1);
    // Ten fine steps up on the right end: (X max, 0.04) … with the Y extent of 4.
    for (int i = 0; i < 10; ++i)
        r.form.adjust(34);
    r.form.setDisplay(false, true);
    // The mode is 4 plus 1 for the first display flag and 2 for the second: both give 7, the
    // second alone 6, the first alone 5.
    EXPECT_EQ(r.drawMode, 6);
    const std::vector<float> line(r.curveSlots.Y[kSlotBlank].begin(), r.curveSlots.Y[kSlotBlank].begin() + 5);
    EXPECT_NEAR(line[0], 0, 1e-6f);
    EXPECT_NEAR(line[4], r.results.gBaseY2, 1e-6f);
    // X = 0.6 lies halfway between 0.2 and 1.0, so the line is at half of 0.04 there. Running it
    // from X = 0 would give another value.
    EXPECT_NEAR(line[2], r.results.gBaseY2 / 2, 1e-6f);

    r.form.confirm();
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(r.Y[i], 5 - line[i], 1e-6f) << i;
    EXPECT_FALSE(r.results.gf_ShowBaseline);
    EXPECT_EQ(r.drawMode, 0);
    EXPECT_EQ(r.curveSlots.gSlotCount[kSlotBlank], 0);
    EXPECT_EQ(r.f1.calls.back(), "ZoomFull");
}

TEST(Baseline, LineOfAGivenSlopeAndOfAZeroExtent)
{
    const std::vector<float> x = {2, 3, 4};
    std::vector<float> line(3);
    baselineValues(x, 2, 0, 4, 1, line);
    EXPECT_EQ(line, (std::vector<float>{0, 0.5f, 1}));
    // Both ends at X = 3 leave no slope to compute. The line stays flat at the first height, 0.25,
    // and the 9 is ignored, which avoids a division by zero.
    baselineValues(x, 3, 0.25f, 3, 9, line);
    EXPECT_EQ(line, (std::vector<float>{0.25f, 0.25f, 0.25f}));
}

TEST(Baseline, CancelLeavesTheCurveAndEndsTheDisplay)
{
    BaselineRig r;
    const std::vector<float> y = r.Y;
    r.form.open(true, false);
    EXPECT_EQ(r.drawMode, 5);
    r.form.adjust(21);
    r.form.showLine(false);
    EXPECT_FALSE(r.results.gf_ShowBaseline);
    // Ending without confirm subtracts nothing, but the save flag set by opening stays true.
    r.form.end();
    EXPECT_EQ(r.Y, y);
    EXPECT_EQ(r.drawMode, 0);
    EXPECT_FALSE(r.results.gf_ShowBaseline);
    EXPECT_TRUE(r.mNeedSave);
    EXPECT_EQ(r.curveSlots.gSlotCount[kSlotBlank], 0);
}

} // namespace
} // namespace kvn::process::test
