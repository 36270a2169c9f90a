#pragma once

// The items of the processing menu that act at once on the main curve: the conversions into
// the curve of another technique or display, the blank subtraction and the signal averaging
// with the curve of another file, the return to the curve before processing, and the filters
// of the impedance spectrum and of the fast cycling curve. Each follows its row of the
// common rules; the arithmetic is in conversions.h and spectrum_filters.h.

#include "process/process_rules.h"

#include <QString>

namespace kvn {
struct WorkCurves;
struct CurveSlots;
}

namespace kvn::process {

// What the operations need of the main window beyond the common facade.
class CurveOperationsUi {
public:
    virtual ~CurveOperationsUi() = default;
    // The electrolytic cell dialog shown modally; true when it answered "OK".
    virtual bool cellDialogConfirmed() = 0;
    // The blank loader Cmd_LoadBack(15): the user picks a file for the blank slot.
    virtual void loadBlankCurve() = 0;
    virtual void setRestoreEnabled(bool on) = 0; // menu_恢复处理前曲线
    // FG's Check_抗中频频干扰: plain five-point means instead of the weighted ones.
    virtual bool plainImpedanceMeans() const = 0;
    // The technique name of the parameter panel and the graph headline.
    virtual void setTechnicName(const QString& caption) = 0;
};

// What the operations change besides the curve.
struct CurveOperationsState {
    WorkCurves& work;           // gWorkYY: the before-processing backup
    const CurveSlots& curves;   // slot 15: the blank curve
    QString& gSingleCurveMode;
};

class CurveOperations {
public:
    CurveOperations(ProcessContext ctx, CurveOperationsState state, CurveOperationsUi& ui);

    void menu_将电流时间曲线转换成电量时间曲线();
    void menu_将线性扫描曲线转换成塔菲尔图();
    void menu_将E1曲线转换成单恒曲线();
    void menu_将E2曲线转换成单恒曲线();
    void menu_恢复双恒E1曲线及E2曲线();
    void menu_空白扣除();
    void menu_信号平均();
    void menu_恢复处理前曲线();
    void menu_阻抗谱滤波();
    void menu_恒流限压快速循环充放电滤波();

    static const QString kConvertTitle, kE1Question, kE2Question;
    static const QString kBlankCountText, kBlankCountTitle, kAverageCountText, kAverageCountTitle;
    static const QString kRestoreQuestion, kRestoreTitle, kRestoreRefused;

private:
    // The blank slot against the main curve: refused with the message when the counts differ;
    // otherwise the backup is taken and `combine` runs on Y and Y2.
    bool withBlank(const QString& text, const QString& title,
                   void (*combine)(std::span<float>, std::span<const float>));
    bool askYes(const QString& question);
    bool run(ProcessOp op, const std::function<bool()>& body);

    ProcessContext mCtx;
    CurveOperationsState mState;
    CurveOperationsUi& mUi;
    UndoCopy mNoUndo; // the rows of these operations keep no undo copy
};

} // namespace kvn::process
