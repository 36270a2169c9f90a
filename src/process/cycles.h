#pragma once

// The cycles of a charge/discharge curve (143, 153, 161): the table of the sample each cycle
// starts at, the window of consecutive cycles the main window shows on a time axis of its
// own, the folded display, the statistics of one cycle, the per-cycle curves and the cuts of
// whole cycles. Logic over the work arrays; the main window's wiring shows the controls.

#include "process/process_rules.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kvn::process {

// Starts 0 .. 1001110 and the end entry.
inline constexpr std::size_t kCycleTableSize = 1001112;

// The statistics of the evaluated cycle (V·A·s, A·s, s, V, F, Ω; counts in samples).
struct CycleStats {
    float m充电样点数 = 0, m放电样点数 = 0, m周期样点数 = 0, m充放电周期 = 0, m多圈循环保持率 = 0;
    float m充电时间 = 0, m放电时间 = 0, m充电电量 = 0, m放电电量 = 0;
    float m充电均压 = 0, m放电均压 = 0, m充电能量 = 0, m放电能量 = 0;
    float m充电电容 = 0, m放电电容 = 0, m平均电容 = 0, m等效串阻 = 0;
};

// The table and what is derived from it: one per main window, read by the plot, the view fit
// and the parameter panel.
struct CycleTable {
    std::vector<std::int32_t> gCycleStart = std::vector<std::int32_t>(kCycleTableSize, 0);
    // Per-cycle curves: cycle position, series resistance, mean capacitance, period.
    std::vector<float> gUndoX, gUndoY, gUndoY2, gCyclePeriod;
    std::int32_t gCycleCurveCount = 0;
    CycleStats stats;
};

// The shown window of cycles: first (0-based) and count.
struct CycleWindow {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// Everything the cycle operations read and change besides the table.
struct CycleContext {
    MainCurve curve;
    TechnicPara& para;              // plnumtechnic, plnumsegment, NumSaInCurve, piperiodP
    std::int32_t& mPt起始循环;
    std::int32_t& m显示循环数;
    float& mShownTimeOffset;        // the time of the window's first sample in the whole curve
    const bool& f_Running;
    const std::int32_t& mPt当前循环; // the cycle being acquired
    std::int32_t& m跳过圈数;
    std::int32_t& mCt跳过;
};

// ---- Segmentation ----

// 143, 153: a cycle begins at every sample equal to the first one (the first stage's
// marker). Writes the end entry and one copy of the last sample past the curve (the arrays
// grow to hold it); sets plnumsegment and NumSaInCurve (the samples that are no marker).
void findCycleStartsOf(MainCurve& curve, TechnicPara& para, std::vector<std::int32_t>& starts);
// 161: a cycle begins where the current turns from discharge to charge; the samples after
// the last such turn form an incomplete cycle that is not counted.
void findChargeStartsOf(const MainCurve& curve, TechnicPara& para, std::vector<std::int32_t>& starts);

// The window rules. segments = plnumsegment.
CycleWindow lastCyclesWindow(std::int32_t segments);    // the two last, after a rebuild
CycleWindow firstCyclesWindow(std::int32_t segments);   // "最初3循环"
// "最后2循环": during a run the two up to the cycle being acquired.
CycleWindow latestCyclesWindow(std::int32_t segments, bool running, std::int32_t current);
// "应用" of the main window: the typed start and count bounded (at least one cycle, at most
// five during a run, the window ending at the last cycle at the latest).
CycleWindow appliedWindow(double start, double count, std::int32_t segments, bool running, std::int32_t current);

// The window's time axis: X of its samples from 0 at its first one; offset gets that
// sample's time in the whole curve. Nothing outside the arrays is written.
void windowTimeAxis(MainCurve& curve, const std::vector<std::int32_t>& starts, CycleWindow w, float period,
                    float& shownTimeOffset);

// The folded display: every shown cycle on the time from its own start, the skipped ones at
// X = -1. ratio is bounded to 0.001 .. 1 and written back; skip = 1 / ratio - 1.
void foldedTimeAxis(MainCurve& curve, const std::vector<std::int32_t>& starts, std::int32_t segments, float period,
                    float& ratio, std::int32_t& skip, std::int32_t& skipCounter);

// ---- Statistics ----

// The statistics of cycle k into stats; windowCount is the shown window's count (for the
// retention). With fewer than three samples in a half only the counts, times, charges and the
// period change, and the capacitances are 0. False, with stats untouched, when there is no
// cycle k.
bool evaluateCycle(const MainCurve& curve, const std::vector<std::int32_t>& starts, std::int32_t segments,
                   float period, std::int32_t k, std::int32_t windowCount, CycleStats& stats);

// The per-cycle curves of every cycle; X the start time of each cycle (xIsTime) or its number.
void buildCycleCurves(const MainCurve& curve, CycleTable& table, std::int32_t segments, float period,
                      std::int32_t windowCount, bool xIsTime);

// ---- Cuts ----

// Samples a .. z moved to the front, time restarting at 0; plptwork = z - a. The scratch
// copies are the curve before the move. False when the range is not in the curve.
bool moveCyclesToFront(MainCurve& curve, std::int32_t a, std::int32_t z, std::vector<float>& scratchX,
                       std::vector<float>& scratchY, std::vector<float>& scratchY2);

// The window side of the main window's cycle controls.
class CycleControlsUi {
public:
    virtual ~CycleControlsUi() = default;
    virtual QString text(const QString& box) const = 0;
    virtual void setText(const QString& box, const QString& text) = 0;
};

// The main window's cycle operations: the rebuild, the window buttons and the three cuts.
class CycleControls {
public:
    CycleControls(CycleContext ctx, CycleTable& table, MainWindowFacade& f1, CycleControlsUi& ui);

    void FindCycleStarts();  // 143, 153
    void FindChargeStarts(); // 161
    void rebuild();          // the one of the two the technique uses
    void 制作区显X值();
    void showFirstCycles();  // "最初3循环"
    void showLastCycles();   // "最后2循环"
    void apply();            // "应用"
    void 制作叠显X值(float& ratio);
    bool 精密计算电容串阻周期点数(std::int32_t k);
    void 制作电容量等效串阻周期曲线(bool xIsTime);
    void cutFirst();         // menu_Cut最初
    void cutLast();          // menu_Cut最后
    void cutUnshown();       // menu_Cut未显示

    // A cycle curve that lost its table: every start entry of a run's display cleared.
    void clearStarts(std::size_t upTo);

    CycleTable& table() { return mTable; }
    const CycleContext& context() const { return mCtx; }

    static const QString kCutFirstText, kCutLastText, kCutUnshownText, kCutTitle;

private:
    void setWindow(CycleWindow w);
    void showWindowTexts();
    bool confirmCut(const QString& question);
    void afterCut();

    CycleContext mCtx;
    CycleTable& mTable;
    MainWindowFacade& mF1;
    CycleControlsUi& mUi;
    std::vector<float> gScratchX, gScratchY, gScratchY2;
};

} // namespace kvn::process
