#pragma once

// What every curve operation does around its own work: which techniques admit it, whether
// the curve on the screen must be saved first, which undo copy it keeps, how it leaves
// NumWorked, mNeedSave and the measurement results, and how the window is refreshed at the
// end. One table row per operation and one routine that applies a row, so an operation's
// own code holds only its arithmetic.

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn {
struct TechnicPara;
}

namespace kvn::process {

// The main curve (curve slot 0) as the operations change it: samples 0 .. plptwork - 1.
struct MainCurve {
    std::vector<float>& gWorkX;
    std::vector<float>& gWorkY;
    std::vector<float>& gWorkY2;
    std::int32_t& plptwork;

    // The samples in use, never beyond the array.
    std::size_t count() const;
    std::span<float> x() const { return {gWorkX.data(), std::min(count(), gWorkX.size())}; }
    std::span<float> y() const { return {gWorkY.data(), std::min(count(), gWorkY.size())}; }
    std::span<float> y2() const { return {gWorkY2.data(), std::min(count(), gWorkY2.size())}; }
};

// The main window's public methods that the operations end with, and its save dialog.
class MainWindowFacade {
public:
    virtual ~MainWindowFacade() = default;
    virtual void ReDrawCurve() = 0;
    virtual void menu_ZoomFull_Click() = 0; // fit, parameter text, redraw
    virtual void menu_ZoomScale_Click() = 0; // the instrument's full range
    virtual void RefreshMenu() = 0;
    virtual void MakeTxtPara() = 0;
    virtual QString SaveAsDialog() = 0;
    virtual void ClearPeak() = 0;
};

// What the operations read and change besides the curve.
struct ProcessContext {
    MainCurve curve;
    TechnicPara& para;         // plnumtechnic, NumWorked, the steps' periods and rates
    bool& mNeedSave;
    std::int16_t& mDealling;
    QString& mIntegralText;    // the parameter panel's charge line
    MainWindowFacade& f1;
};

enum class ProcessOp {
    SmoothPanel,
    DerivativePanel,
    IntegralPanel,
    PointDeletion,
    CutSegments,
    Arithmetic,
    Baseline,
    ChargeConversion,
    TafelConversion,
    E1Single,
    E2Single,
    RestoreDual,
    BlankSubtraction,
    SignalAveraging,
    RestoreBefore,
    ImpedanceFilter,
    MainsFilter,
};

// The moments of an operation. A one-shot operation has only Execute; a side panel has all
// of them (Finish follows the Close of its button "完成" with the row's finishing steps).
enum class ProcessEvent { Open, Execute, Undo, Close, Finish };

// When an effect of a row takes place.
enum class At : std::uint8_t { Never, Open, Execute, Close };

// Which arrays the operation's own undo copy holds.
enum class UndoKind : std::uint8_t { None, Y, YAndY2, XYAndY2 };

enum class Ending : std::uint8_t { None, Redraw, ZoomFull, ZoomScale, RefreshMenu, MakeTxtPara };
using Endings = std::array<Ending, 3>;

struct ProcessRule {
    ProcessOp op;
    bool (*admits)(const TechnicPara&);
    // Saved first: the text of the message box titled "请先保存原始曲线"; nullptr for none.
    const char16_t* savedFirstText;
    UndoKind undo;
    At undoAt;            // Open for a panel, Execute (before the body) for a one-shot operation
    At numWorkedAt;
    std::int32_t numWorked; // the value NumWorked takes then
    At needSaveAt;        // mNeedSave = 1 then
    At clearPeakAt;
    Endings executeEnds;  // after a body that changed the curve
    Endings undoEnds;     // after the undo copy went back
    Endings finishEnds;   // after "完成" closed the panel
};

std::span<const ProcessRule> processRules();
const ProcessRule& processRule(ProcessOp op);

// An operation's own undo copy. Each operation keeps its own, so no other operation's use of
// a shared buffer can reach the curve through a later "恢复".
class UndoCopy {
public:
    void take(const MainCurve& curve, UndoKind kind);
    // Puts back what take() copied; false when nothing was taken.
    bool restore(MainCurve& curve) const;
    bool taken() const { return mKind != UndoKind::None; }
    void clear() { *this = UndoCopy{}; }

private:
    UndoKind mKind = UndoKind::None;
    std::vector<float> mX, mY, mY2;
};

// Applies the row of op at event. For Execute, body does the operation's own work and
// answers whether it changed the curve (false: it refused and told the user); nothing of
// the row follows a refusal. Answers false when the operation was not admitted, must be
// saved first, or the body refused.
bool runProcessEvent(ProcessOp op, ProcessEvent event, ProcessContext& ctx, UndoCopy& undo,
                     const std::function<bool()>& body = {});

// The title of the saved-first message box, and its texts before a conversion and a filter.
inline const QString kSaveFirstTitle = QStringLiteral("请先保存原始曲线");
inline constexpr const char16_t* kSaveFirstConvert = u"屏幕上的曲线尚未存盘，请先保存好原始曲线，再进行转换。";
inline constexpr const char16_t* kSaveFirstFilter = u"屏幕上的曲线尚未存盘，请先保存好原始曲线，再进行滤波。";

} // namespace kvn::process
