#pragma once

// The arithmetic form: one of eleven operations on every X, Y or Z (second channel) value of
// the main curve, repeatable, undone to the curve at opening. The baseline form: a straight
// line under the curve whose ends the user moves by buttons, subtracted from Y.

#include "experiment/colour.h"
#include "process/process_rules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kvn {
struct CurveSlots;
struct MeasureResults;
struct ViewWindow;
} // namespace kvn

namespace kvn::process {

// ---- Arithmetic ----

enum MathOp : int {
    Negate, Add, Subtract, Multiply, Divide, Absolute, Square, SquareRoot, Power10, Logarithm, Reciprocal,
    kMathOpCount
};

struct MathOperands {
    float add = 0, subtract = 0, multiply = 1, divide = 1;
};

// The new value of v; a divisor or a reciprocal's value of 0 is taken as 1E-15 and the
// logarithm's magnitude is held at 1E-15 or more. Any other op leaves v.
float mathValue(int op, float v, const MathOperands& operands);

// The captions of the operations, index by index.
std::span<const char16_t* const> mathOpCaptions();
// The operand box of an operation ("Text_加" …); nullptr for one without operand.
const char16_t* mathOperandBox(int op);

enum class MathTarget { X, Y, Z };

// The window side of the arithmetic form.
class ArithmeticUi {
public:
    virtual ~ArithmeticUi() = default;
    virtual int selectedOperation() const = 0; // -1 when no operation is chosen
    virtual int selectedTarget() const = 0;    // 0 X, 1 Y, 2 Z; -1 when none is chosen
    virtual QString text(const QString& box) const = 0;
    virtual void setOptionColour(int op, Colour c) = 0;
    virtual void setBoxEnabled(const QString& box, bool on) = 0;
};

class ArithmeticForm {
public:
    ArithmeticForm(ProcessContext ctx, ArithmeticUi& ui);
    void open();            // the menu item: the undo copy, mNeedSave
    void activate();        // the chosen operation's colours and operand box
    void optionClicked(int op);
    void execute();         // "执行"
    void restore();         // "恢复"

private:
    ProcessContext mCtx;
    ArithmeticUi& mUi;
    UndoCopy mUndo;
};

// ---- Baseline ----

// The line from (x1, y1) to (x2, y2) at every X; flat at y1 when x2 = x1.
void baselineValues(std::span<const float> x, float x1, float y1, float x2, float y2, std::span<float> line);

// What a "Cmd_调" button does: the sign of the move of each end on the screen (left, right;
// 0 for an end that stays) and the step, given as the divisor of the Y extent.
struct BaselineButton {
    int index;
    int left, right;
    int divisor; // 10, 100 or 1000
    const char16_t* caption;
};
std::span<const BaselineButton> baselineButtons();
const BaselineButton* baselineButton(int index);

// The line's state and the display it drives.
struct BaselineContext {
    ProcessContext process;
    MeasureResults& results;      // gf_ShowBaseline, gBaseX1 …
    CurveSlots& curveSlots;            // the blank slot holds the curve and the line while the form is open
    std::int32_t& drawMode;       // m绘测图曲线模式
    const ViewWindow& view;       // the data extents of the last fit
    const std::int32_t& xDirection; // plNumXdirection
    const std::int32_t& yDirection; // plNumydirection
};

class BaselineForm {
public:
    explicit BaselineForm(BaselineContext ctx);
    void open(bool showRaw, bool showCorrected);
    void adjust(int index);                       // Click of "Cmd_调"(index)
    void setDisplay(bool showRaw, bool showCorrected); // the raw and corrected boxes
    void showLine(bool on);                       // "显示基线"
    void confirm();                               // "确定"
    void end();                                   // "放弃" or the close box
    bool isOpen() const { return mOpen; }

    std::array<double, 3> steps() const { return {gBaseStep10, gBaseStep100, gBaseStep1000}; }

private:
    void computeLine();

    BaselineContext mCtx;
    double gBaseStep10 = 0, gBaseStep100 = 0, gBaseStep1000 = 0;
    bool mOpen = false;
};

} // namespace kvn::process
