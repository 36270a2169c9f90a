#pragma once

// The Tafel evaluation of technique 101 (potential in X, current density in Y, plotted as
// log10|i| against E): the corrosion potential Eo, a line fitted to log10|i| against the
// overpotential on each branch, the Tafel slopes and the corrosion currents carried back to
// Eo, stored in entries 1 (cathodic) and 2 (anodic) of the result table; and the frame
// "塔菲尔数据测量" that changes the windows and refits.

#include "core/hook.h"
#include "analysis/line_fit.h"
#include "analysis/measure_line.h"
#include "view/mouse_tools.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn {
struct PeakTable;
struct TechnicPara;
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis {

constexpr std::int16_t kTafelCathodic = 1, kTafelAnodic = 2;
// The window that a branch gets before its first analysis, V of overpotential.
constexpr float kTafelDefaultLo = 0.025f, kTafelDefaultHi = 0.04f;

// The main window's Tafel variables, kept between calls. `bounds` holds the corrosion
// potential and the far end of each branch, which the mouse tools read to keep a dragged
// window on its branch.
struct TafelState {
    TafelBounds bounds;                    // mTafelEo, mTafelEcEnd, mTafelEaEnd
    float mTafelSpanC = 0, mTafelSpanA = 0; // |end - Eo| of each branch
    std::vector<float> mFitX, mFitY;        // points of the last fit: overpotential, log10|i|
    LineFit mFit;                           // mFitSlope, mFitIntercept, mFitR
};

// The curve as the evaluation reads it: count samples of x and y (the shorter length holds).
struct TafelCurve {
    std::span<const float> x, y;
    std::int32_t count = 0;
    std::int32_t size() const;
};

// The window limits of a branch span (V) on the window lo..hi (V of overpotential), in
// single precision: at least 0.01 and 0.02, inside the branch, and hi at least 0.01 beyond lo.
void limitTafelWindow(float span, float& lo, float& hi);

// The evaluation of branch k (1 cathodic, 2 anodic) of entry k: Eo at the first sign change
// of the current (kept without one), the branch end and span, the window limits, the window's
// samples, the fit over its points and, from the slope, the entry's Tafel slope and log10 of
// the corrosion current. A window of fewer than five samples, or whose samples lie outside
// the curve, fits nothing and leaves the entry's slope as it was; a branch that never had a
// slope gets no corrosion current. Returns whether a new line was fitted.
bool FindTafelBranches(const TafelCurve& c, PeakTable& t, std::int16_t k, TafelState& s);

// The fit window of branch k from the two markers dragged on the plot (x1 at the far end,
// x2 next to Eo): the last sample before each marker's crossing becomes the entry's start
// and end (an index without a crossing keeps its value). False when the entry's samples do
// not all lie on the curve.
bool tafelWindowFromMarkers(const TafelCurve& c, PeakTable& t, std::int16_t k, float x1, float x2);

// The four window boxes of the frame, in the order EcMin, EcMax, EaMin, EaMax.
enum class TafelBox { EcMin, EcMax, EaMin, EaMax };
struct TafelBoxRow {
    TafelBox box;
    const char16_t* text;  // Text_ control
    const char16_t* label; // Label_ control
    const char16_t* caption;
    const char16_t* defaultText;
    std::int16_t branch;
};
std::span<const TafelBoxRow> tafelBoxes();

// What the analysis reads and writes of the experiment and the main window.
struct TafelModel {
    TechnicPara& para;
    WorkCurves& work;
    PeakTable& peaks;
    std::int16_t& mStatus;
    std::int16_t& mPj;
    std::int16_t& mDealling;
};

// The main window's side: the frame's controls, the menus and the mouse tool ends. An unset
// entry does nothing (a text reads as empty).
struct TafelHost {
    Hook<QString(TafelBox)> boxText{"TafelHost::boxText"};
    Hook<void(TafelBox, const QString&)> setBoxText{"TafelHost::setBoxText"};
    Hook<bool()> cathodicSelected{"TafelHost::cathodicSelected"}; // Option_Tafel(1)
    // Selects Option_Tafel(1) as code does: its Click runs when the selection changes.
    Hook<void()> selectCathodic{"TafelHost::selectCathodic"};
    // The boxes and labels of the branch enabled, those of the other branch disabled.
    Hook<void(std::int16_t branch)> enableBranch{"TafelHost::enableBranch"};
    // "显示测量结果" checked and "显示测量线" ticked.
    Hook<void()> showMeasurement{"TafelHost::showMeasurement"};
    // The measurement line, which is also where the mouse tool's window markers stand.
    Hook<void(const MeasureLine&)> setMeasureLine{"TafelHost::setMeasureLine"};
    Hook<MeasureLine()> measureLine{"TafelHost::measureLine"};
    Hook<void()> RefreshMenu{"TafelHost::RefreshMenu"};
    Hook<void()> ReDrawCurve{"TafelHost::ReDrawCurve"};
    Hook<void()> menu_MeasureData_Click{"TafelHost::menu_MeasureData_Click"}; // the measuring mode switched off
};

class TafelAnalysis {
public:
    TafelAnalysis(TafelModel model, TafelHost host);

    // The evaluation with the stored windows (the defaults before the first one).
    void AutoTafel();
    void Cmd_自动塔菲尔_Click();
    void Option_Tafel_Click(int index);
    void Cmd_TafelExe_Click();
    void Cmd_TafelExit_Click();
    void FitTafelCathodic();
    void FitTafelAnodic();
    void FindTafelBranches();

    // The button let go in mode 2 on the Tafel plot, with the tool's two ends: ends that run
    // against the stored window are put back from it, then the window under the markers is
    // written into the branch's boxes and refitted.
    void tafelWindowReleased();

    const TafelBounds& bounds() const { return state.bounds; }

    TafelState state;
    TafelHost host;

private:
    TafelCurve curve() const;
    void fitBranch(std::int16_t k, TafelBox minBox, TafelBox maxBox);
    QString text(TafelBox b) const;
    void setText(TafelBox b, const QString& t);

    TafelModel m;
};

} // namespace kvn::analysis
