#pragma once

// The mouse interface of the main plot P1: its press, move and release handlers with the
// zoom box (the default tool), the rubber line of the peak tools, memo placement and the
// end of a playing scan demonstration. Logic only: the window delivers the pointer in the
// plot's user units (graph units) and draws nothing itself.

#include "core/hook.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "experiment/view_window.h"

#include <cstdint>
#include <functional>

namespace kvn {

// Mouse tool modes (mStatus).
constexpr std::int16_t kToolZoomBox = 0;
constexpr std::int16_t kToolBaseLine = 1; // draw the base line of peak entry mPj
constexpr std::int16_t kToolEditPeak = 2; // drag the ends of the measured entry mPj

// Buttons and shift states as the pointer events deliver them.
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

enum class PointerShape { Arrow, Cross, SizeWE, SizeAll };

// The Tafel curve's corrosion potential and the X at its cathodic and anodic ends (V), as
// the Tafel evaluation leaves them.
struct TafelBounds {
    float mTafelEo = 0, mTafelEcEnd = 0, mTafelEaEnd = 0;
};

// Keeps the fit window of branch mPj (1 cathodic, 2 anodic) inside its half of the curve,
// end 2 at least 0.01 V nearer the corrosion potential than end 1; other branches are left.
void applyTafelRules(std::int16_t mPj, const TafelBounds& b, float& x1, float& x2);

// The main window's side of the mouse tools. Unset callbacks do nothing (and the queries
// answer "no").
struct MouseHost {
    Hook<void()> ReDrawCurve{"MouseHost::ReDrawCurve"};
    Hook<void(PointerShape)> setPointer{"MouseHost::setPointer"};
    // The tracking readout: on (menu_ReadCurveData ticked); its press actions; its pointer
    // readout, which answers false when the readout is on and no sample lies under the
    // pointer; the end of its lock after an accepted zoom box.
    Hook<bool()> readoutOn{"MouseHost::readoutOn"};
    Hook<void(int button, int shift, float x, float y)> readoutPress{"MouseHost::readoutPress"};
    Hook<bool(int shift, float x, float y)> pointerReadout{"MouseHost::pointerReadout"};
    Hook<void()> clearTrackLock{"MouseHost::clearTrackLock"};
    // Memo placement: the drag rectangle Shape_Remark, which memo it places (1 or 2).
    Hook<bool()> memoShapeVisible{"MouseHost::memoShapeVisible"};
    Hook<int()> memoMoving{"MouseHost::memoMoving"};
    Hook<void(float x, float y)> moveMemoShape{"MouseHost::moveMemoShape"}; // top-left corner, picture units
    Hook<void()> hideMemoShape{"MouseHost::hideMemoShape"};
    // The peak table's measuring method (0 half-peak), read for the pointer over an end.
    Hook<int()> peakMethod{"MouseHost::peakMethod"};
    // The peak tools' work when the button goes up in modes 1 and 2 (line measurement,
    // direction check, Tafel window); the ends are those of the MouseTools.
    Hook<void(std::int16_t mode)> lineReleased{"MouseHost::lineReleased"};
    // Mode 2 of technique 101 drags the Tafel window's markers instead of a line: the
    // branch mPj and the bounds of the curve (unset: the ends move unbounded).
    Hook<bool()> tafelWindow{"MouseHost::tafelWindow"};
    Hook<std::int16_t()> tafelBranch{"MouseHost::tafelBranch"};
    Hook<TafelBounds()> tafelBounds{"MouseHost::tafelBounds"};
};

class MouseTools {
public:
    // P1 is drawn on; the view window, plot state (demonstration flags), display options
    // (exchanged axes) and memo positions are held by reference, as are the mode mStatus and
    // the measurement line, whose ends are the tool's ends.
    MouseTools(PlotSurface& p1, ViewWindow& view, PlotState& state, const DisplayOptions& display,
               MemoState& memos, std::int16_t& mStatus, MeasureLine& ends, MouseHost& host);
    MouseTools(const MouseTools&) = delete;
    MouseTools& operator=(const MouseTools&) = delete;

    // Pointer events of P1: button (press) or buttons held (move), shift state, position in
    // the plot's user units as delivered.
    void press(int button, int shift, float x, float y);
    void move(int buttons, int shift, float x, float y);
    void release(float x, float y);

    // Turns the two ends into the view window; false (nothing changed) when the box is
    // degenerate or a side is under a hundredth of the shown span.
    bool ApplyZoomBox();

    void SetPenNormal();
    void SetPenXorDotted();

    // Tool ends in graph units, kept between events and between tools: the measurement
    // line's ends, which the zoom box borrows.
    float &mMouseX1, &mMouseY1, &mMouseX2, &mMouseY2;
    // The end that the pointer holds in mode 2: -1 none, 0 end 1, 1 end 2.
    std::int16_t mDragEnd = 0;

private:
    // The rubber band of the zoom box or base line is on P1 (drawn by a move since the press).
    bool mBandShown = false;
    void drawBox(float x1, float y1, float x2, float y2);
    void drawLine();
    void drawMarker(float x, float y);
    bool asked(const std::function<bool()>& f) const { return f && f(); }

    PlotSurface& mP1;
    ViewWindow& mView;
    PlotState& mState;
    const DisplayOptions& mDisplay;
    MemoState& mMemos;
    std::int16_t& mStatus;
    MouseHost& mHost;
};

} // namespace kvn
