#pragma once

// The pointer readout beside the main plot (Text_鼠标值X, Text_鼠标值Y) and the tracking
// readout: with menu_ReadCurveData ticked the boxes show the main-curve sample under the
// pointer, marked by a crosshair on P1, and with the edit permission a Shift press writes
// the pointer into that sample. Logic only.

#include "core/hook.h"
#include "plot/plot_state.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {

// The main curve as the readout edits it (the acquisition's work arrays).
struct TrackedCurve {
    FloatArray* gWorkX = nullptr;
    FloatArray* gWorkY = nullptr;
    FloatArray* gWorkY2 = nullptr;
};

// The main window's side of the readout. Unset queries answer "no".
struct ReadoutHost {
    Hook<bool()> readoutOn{"ReadoutHost::readoutOn"};   // menu_ReadCurveData ticked
    Hook<bool()> editAllowed{"ReadoutHost::editAllowed"}; // menu_允许跟踪读数时修改样点数值 ticked
    Hook<void(const QString& x, const QString& y)> showTexts{"ReadoutHost::showTexts"}; // Text_鼠标值X, Text_鼠标值Y
    // The readout switched off as its menu command leaves it (mark removed, tool-bar button
    // released, Frame_Impedance enabled); the readout repaints afterwards itself.
    Hook<void()> switchOff{"ReadoutHost::switchOff"};
    Hook<void()> ReDrawCurve{"ReadoutHost::ReDrawCurve"};
};

// The two texts of the pointer readout for the shown pair (sx, sy): "X=" text, a blank and
// the X unit; "Y=" likewise. With technique 0 the number parts are empty.
struct ReadoutTexts {
    QString x, y;
};
ReadoutTexts readoutTexts(const TechnicPara& para, bool menu_ScaleLog, float sx, float sy,
                          const QString& xUnit, const QString& yUnit);

class TrackingReadout {
public:
    // The plot's inputs give the parameter set, the switches (decade axis, current density);
    // the display options the exchanged axes; the plot state the crosshair flag, the shown
    // bounds and the unit texts.
    TrackingReadout(PlotSurface& p1, PlotState& state, const PlotInputs& inputs, const DisplayOptions& display,
                    TrackedCurve curve, ReadoutHost& host);

    // Every move: the pointer (x, y) in data units (exchanged on an exchanged plot). Fills
    // the boxes; false when the readout is on and no sample lies under the pointer.
    bool pointerReadout(int shift, float x, float y);
    // A press while the readout is on: the pointer as delivered.
    void pressActions(int button, int shift, float x, float y);

    std::int32_t mTrackIndex = 0;
    bool mf_TrackLocked = false;
    float mCrossX = 0, mCrossY = 0;

private:
    std::int64_t count() const;
    bool impedancePoint(std::int64_t i, float& re, float& im) const;
    void drawCross(float cx, float cy);
    bool on() const { return mHost.readoutOn && mHost.readoutOn(); }
    void redraw();

    PlotSurface& mP1;
    PlotState& mState;
    const PlotInputs& mIn;
    const DisplayOptions& mDisplay;
    TrackedCurve mCurve;
    ReadoutHost& mHost;
};

} // namespace kvn
