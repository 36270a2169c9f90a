#pragma once

// What every technique result view shares: the placing offsets of each view, writing and
// emptying an overlay slot with its legend box, and writing the main curve. The views turn
// what a technique records beyond the main curve into the main curve (slot 0) or into the
// overlay slots 1-8 of the main window's graph.

#include "core/hook.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kvn::process {

// The main window's side of a view: the overlay panel's menu mark and click, the legend
// boxes CkFb(0..8) (a change of a tick runs their click, which refits), the load buttons
// Cmd_LoadBack(k), and the refit of the graph.
struct ResultViewHost {
    Hook<bool()> overlayPanelShown{"ResultViewHost::overlayPanelShown"}; // menu_BackAdd marked
    Hook<void()> menu_BackAdd_Click{"ResultViewHost::menu_BackAdd_Click"};
    Hook<void(int, const QString&)> setLegendCaption{"ResultViewHost::setLegendCaption"};
    Hook<void(int, const QString&)> setLegendToolTip{"ResultViewHost::setLegendToolTip"};
    Hook<bool(int)> legendTicked{"ResultViewHost::legendTicked"};
    Hook<void(int, bool)> setLegendTicked{"ResultViewHost::setLegendTicked"};
    Hook<void(int, bool)> enableLoadButton{"ResultViewHost::enableLoadButton"};
    Hook<void()> menu_ZoomFull_Click{"ResultViewHost::menu_ZoomFull_Click"};
};

// The offsets, in twips, of a view's top and left from the main window's.
struct ViewOffset {
    int top = 0;
    int left = 0;
};
ViewOffset resultViewOffset(const QString& form);

constexpr int kFirstOverlay = 1;
constexpr int kLastOverlay = 8;

class ResultViewBase {
public:
    ResultViewBase(WorkCurves& work, CurveSlots& curves, const std::int32_t& plptwork, ResultViewHost& host)
        : work(work), curves(curves), plptwork(plptwork), host(host)
    {
    }

    // The points that count: plptwork, never more than the arrays hold.
    std::size_t points(std::size_t held) const;

    // Slot k takes a copy of gWorkX and y (whole: its length is the array it was made
    // from), count plptwork, the caption with an empty tool tip, and the tick. The overlay
    // panel is shown first when its menu item is unmarked. Y2, colour and marker stay.
    void writeOverlay(int k, std::vector<float> y, const QString& caption, bool tick);
    // Before a view fills the slots: the overlay panel shown when its menu item is unmarked,
    // and X of slots 1-8 a copy of gWorkX.
    void prepareOverlays();
    // Count 0, caption "" and unticked; the arrays stay. The tool tip too is emptied when
    // asked.
    void emptyOverlay(int k, bool clearToolTip = false);
    void emptyOverlays(int first, int last, bool clearToolTip = false);
    void zoomFull() const;
    void tickMain() const;

    WorkCurves& work;
    CurveSlots& curves;
    const std::int32_t& plptwork;
    ResultViewHost& host;
};

} // namespace kvn::process
