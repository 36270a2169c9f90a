/*
 * Changes the values of the main curve, either one operation applied sample by sample or a
 * straight line subtracted from Y. The arithmetic form works directly on the curve and relies on
 * the undo copy that runProcessEvent keeps in mUndo. The baseline form leaves the curve alone
 * until confirm(): its line ends live in MeasureResults and the computed line in Y of the blank
 * slot. Its open() must run first, since it sizes that slot and sets the button steps; end()
 * releases the slot again.
 */
#include "process/curve_math.h"

#include "core/number_text.h"
#include "experiment/curve_slots.h"
#include "plot/plot_results.h"
#include "technique/entry_check.h"
#include "technique/technic_para.h"
#include "experiment/view_window.h"

#include <cmath>

namespace kvn::process {

namespace {

// Takes the place of a zero divisor; 1 / 1E-15 is 1E15, which still fits a float, so a single zero
// sample does not become infinite.
constexpr float kTiny = 1e-15f;

// Index by index in the order of MathOp; a new operation needs its caption at the same position.
const char16_t* const kCaptions[kMathOpCount] = {u"负数", u"加",   u"减",   u"乘",   u"除",  u"绝对值",
                                                 u"平方", u"平方根", u"指数", u"对数", u"倒数"};
// In the order Add to Divide, because mathOperandBox() indexes with op - Add: Divide is 4 - 1 = 3,
// the last entry.
const char16_t* const kOperandBoxes[] = {u"Text_加", u"Text_减", u"Text_乘", u"Text_除"};

const Colour kChosen = rgbColour(0, 0, 255);
const Colour kOther = rgbColour(128, 128, 128);

// Left, right: which way each end on the screen moves (before the Y direction's sign).
const BaselineButton kButtons[] = {
    {11, -1, 0, 10, u"↑3"},    {12, -1, 0, 100, u"↑2"},   {13, -1, 0, 1000, u"↑1"},
    {14, 1, 0, 1000, u"↓1"},   {15, 1, 0, 100, u"↓2"},    {16, 1, 0, 10, u"↓3"},
    {21, -1, -1, 10, u"↑3"},   {22, -1, -1, 100, u"↑2"},  {23, -1, -1, 1000, u"↑1"},
    {24, 1, 1, 1000, u"↓1"},   {25, 1, 1, 100, u"↓2"},    {26, 1, 1, 10, u"↓3"},
    {31, 0, -1, 10, u"↑3"},    {32, 0, -1, 100, u"↑2"},   {33, 0, -1, 1000, u"↑1"},
    {34, 0, 1, 1000, u"↓1"},   {35, 0, 1, 100, u"↓2"},    {36, 0, 1, 10, u"↓3"},
    {80, -1, 1, 1000, u"顺1"}, {81, -1, 1, 100, u"顺2"},  {82, -1, 1, 10, u"顺3"},
    {90, 1, -1, 1000, u"逆1"}, {91, 1, -1, 100, u"逆2"},  {92, 1, -1, 10, u"逆3"},
};

} // namespace

float mathValue(int op, float v, const MathOperands& o)
{
    switch (op) {
    case Negate: return -v;
    case Add: return v + o.add;
    case Subtract: return v - o.subtract;
    case Multiply: return v * o.multiply;
    case Divide: return v / (o.divide == 0 ? kTiny : o.divide);
    case Absolute: return std::fabs(v);
    case Square: return v * v;
    // The root is taken of the magnitude, so -4 gives 2 rather than NaN; the sign is lost.
    case SquareRoot: return std::sqrt(std::fabs(v));
    case Power10: return static_cast<float>(std::pow(10.0, static_cast<double>(v)));
    case Logarithm: return Log10Floor(v);
    case Reciprocal: return 1.0f / (v == 0 ? kTiny : v);
    default: return v;
    }
}

std::span<const char16_t* const> mathOpCaptions() { return kCaptions; }

const char16_t* mathOperandBox(int op) { return op >= Add && op <= Divide ? kOperandBoxes[op - Add] : nullptr; }

ArithmeticForm::ArithmeticForm(ProcessContext ctx, ArithmeticUi& ui) : mCtx(ctx), mUi(ui) {}

void ArithmeticForm::open() { runProcessEvent(ProcessOp::Arithmetic, ProcessEvent::Open, mCtx, mUndo); }

void ArithmeticForm::activate()
{
    // With nothing selected this is -1, and colours and boxes stay as they are.
    const int op = mUi.selectedOperation();
    if (op >= 0)
        optionClicked(op);
}

void ArithmeticForm::optionClicked(int op)
{
    for (int i = 0; i < kMathOpCount; ++i)
        mUi.setOptionColour(i, i == op ? kChosen : kOther);
    // Comparing pointers is enough here, as mathOperandBox() returns entries of this very array.
    // For an operation without operand it returns nullptr, which matches none, so all four boxes
    // are disabled.
    for (const char16_t* box : kOperandBoxes)
        mUi.setBoxEnabled(QString::fromUtf16(box), box == mathOperandBox(op));
}

void ArithmeticForm::execute()
{
    runProcessEvent(ProcessOp::Arithmetic, ProcessEvent::Execute, mCtx, mUndo, [this] {
        // Only for Add to Divide: any other operation has no box, and its null pointer would not
        // name one.
        auto number = [this](int op) {
            return static_cast<float>(readValueText(mUi.text(QString::fromUtf16(mathOperandBox(op)))));
        };
        const MathOperands operands{number(Add), number(Subtract), number(Multiply), number(Divide)};
        const int op = mUi.selectedOperation();
        const int target = mUi.selectedTarget();
        // Any target but 1 or 2 means X, the -1 of no choice included. Each run starts from the
        // current values, so squaring twice turns 3 into 81.
        const std::span<float> values = target == 1 ? mCtx.curve.y() : target == 2 ? mCtx.curve.y2() : mCtx.curve.x();
        for (float& v : values)
            v = mathValue(op, v, operands);
        return true;
    });
}

void ArithmeticForm::restore() { runProcessEvent(ProcessOp::Arithmetic, ProcessEvent::Undo, mCtx, mUndo); }

// ---- Baseline ----

void baselineValues(std::span<const float> x, float x1, float y1, float x2, float y2, std::span<float> line)
{
    // Two ends at the same X would divide by zero, hence the flat case below. From (0, 0) to (10,
    // 5), x = 4 gives 5 * 4 / 10 = 2; samples outside the two ends lie on the extended line.
    const float span = x2 - x1;
    for (std::size_t i = 0; i < x.size() && i < line.size(); ++i)
        line[i] = span == 0 ? y1 : y1 + (y2 - y1) * (x[i] - x1) / span;
}

std::span<const BaselineButton> baselineButtons() { return kButtons; }

const BaselineButton* baselineButton(int index)
{
    for (const BaselineButton& b : kButtons)
        if (b.index == index)
            return &b;
    return nullptr;
}

BaselineForm::BaselineForm(BaselineContext ctx) : mCtx(ctx) {}

void BaselineForm::open(bool showRaw, bool showCorrected)
{
    // No undo copy needs to outlive this call: until confirm() the form changes only the line and
    // the display.
    UndoCopy none;
    runProcessEvent(ProcessOp::Baseline, ProcessEvent::Open, mCtx.process, none);
    mOpen = true;
    MeasureResults& r = mCtx.results;
    r.gf_ShowBaseline = true;
    const double extent = static_cast<double>(mCtx.view.mDataYMax) - mCtx.view.mDataYMin;
    // Steps are fixed at opening, so a button moves by the same amount however the view is fitted
    // later. An extent of 2 gives 0.2, 0.02 and 0.002.
    gBaseStep10 = extent / 10;
    gBaseStep100 = extent / 100;
    gBaseStep1000 = extent / 1000;
    r.gBaseX1 = mCtx.view.mDataXMin;
    r.gBaseY1 = 0;
    r.gBaseX2 = mCtx.view.mDataXMax;
    r.gBaseY2 = 0;
    const MainCurve& c = mCtx.process.curve;
    // Gives the slot the curve's length and X values. Its Y is overwritten by the line at once in
    // adjust(), but must have this size first, because baselineValues() writes no further than the
    // array reaches.
    mCtx.curveSlots.X[kSlotBlank] = c.gWorkX;
    mCtx.curveSlots.Y[kSlotBlank] = c.gWorkY;
    mCtx.curveSlots.Y2[kSlotBlank] = c.gWorkY2;
    // No button has index 0, so neither end moves; this just computes the line and redraws.
    adjust(0);
    setDisplay(showRaw, showCorrected);
}

void BaselineForm::computeLine()
{
    const MeasureResults& r = mCtx.results;
    baselineValues(mCtx.process.curve.x(), r.gBaseX1, r.gBaseY1, r.gBaseX2, r.gBaseY2, mCtx.curveSlots.Y[kSlotBlank]);
}

void BaselineForm::adjust(int index)
{
    if (const BaselineButton* b = baselineButton(index)) {
        MeasureResults& r = mCtx.results;
        // Left and right are the ends as the screen shows them.
        float* left = &r.gBaseY1;
        float* right = &r.gBaseY2;
        // The first end belongs to the smallest X, which is on the right of the screen when the
        // axis runs the other way.
        if (mCtx.xDirection != 1)
            std::swap(left, right);
        const double step = b->divisor == 10 ? gBaseStep10 : b->divisor == 100 ? gBaseStep100 : gBaseStep1000;
        // The Y direction's sign makes a button move the same way on the screen on a reversed
        // axis. With an extent of 2 and direction 1, button 12 changes the left end by -0.02 and
        // leaves the right one.
        const double move = mCtx.yDirection * step;
        *left = static_cast<float>(*left + b->left * move);
        *right = static_cast<float>(*right + b->right * move);
    }
    computeLine();
    mCtx.process.f1.ReDrawCurve();
}

void BaselineForm::setDisplay(bool showRaw, bool showCorrected)
{
    // Gives 4 for neither curve, 5 for raw, 6 for corrected and 7 for both, which stays distinct
    // from the 0 that end() sets.
    mCtx.drawMode = 4 + (showRaw ? 1 : 0) + (showCorrected ? 2 : 0);
    mCtx.process.f1.menu_ZoomFull_Click();
}

void BaselineForm::showLine(bool on)
{
    mCtx.results.gf_ShowBaseline = on;
    mCtx.process.f1.menu_ZoomFull_Click();
}

void BaselineForm::confirm()
{
    UndoCopy none;
    runProcessEvent(ProcessOp::Baseline, ProcessEvent::Execute, mCtx.process, none, [this] {
        const std::span<float> y = mCtx.process.curve.y();
        const FloatArray& line = mCtx.curveSlots.Y[kSlotBlank];
        for (std::size_t i = 0; i < y.size() && i < line.size(); ++i)
            y[i] -= line[i];
        return true;
    });
    // Comes after the subtraction, because end() gives up the slot that holds the line. It runs
    // whatever the outcome of the event, so confirming always closes the form's state.
    end();
}

void BaselineForm::end()
{
    // A second call, such as closing after confirm(), must do nothing: it would otherwise zero the
    // count of a blank loaded in the meantime.
    if (!mOpen)
        return;
    mOpen = false;
    mCtx.results.gf_ShowBaseline = false;
    mCtx.drawMode = 0;
    // The blank slot now holds the curve and the line, not a blank: a later blank subtraction
    // must find it empty rather than take the line for a blank.
    mCtx.curveSlots.gSlotCount[kSlotBlank] = 0;
    mCtx.process.f1.menu_ZoomFull_Click();
}

} // namespace kvn::process
