#pragma once

#include "technique/technic_para.h"
#include "view/view_control.h"

#include <memory>
#include <vector>

namespace kvn::test {

// One main window's worth of view state: its own parameter set, work arrays, overlay slots
// and a host that counts the repaints.
struct ViewFixture {
    TechnicPara para;
    CurveSlots slots_;
    PlotState state;
    DisplayOptions display;
    ViewWindow view;
    PlotInputs inputs;
    ViewInputs in;
    ViewHost host;
    FloatArray X, Y, Y2;
    std::vector<std::int32_t> cycleStart;
    ShownCycles shown{0, 0, 0};
    int redraws = 0, texts = 0;
    std::unique_ptr<ViewControl> control;

    ViewFixture()
    {
        inputs.para = &para;
        inputs.shown = &shown;
        inputs.work.gWorkX = &X;
        inputs.work.gWorkY = &Y;
        inputs.work.gWorkY2 = &Y2;
        inputs.work.gCycleStart = &cycleStart;
        para.plnumtechnic = 11;
        para.piMultiArer = 1;
        host.ReDrawCurve = [this] { ++redraws; };
        host.MakeTxtPara = [this] { ++texts; };
        control = std::make_unique<ViewControl>(view, state, slots_, display, inputs, in, host);
        gShowResistWave = false;
    }
    // The resistance dialogs' switch is the program's own; a case that sets it leaves none.
    ~ViewFixture() { gShowResistWave = false; }

    void add(float x, float y, float y2 = 0)
    {
        X.push_back(x);
        Y.push_back(y);
        Y2.push_back(y2);
        para.plptwork = static_cast<std::int32_t>(X.size());
    }

    // Overlay slot k holds the points (x, y) and is ticked with the overlay panel shown.
    void overlay(int k, const std::vector<std::pair<float, float>>& pts)
    {
        auto& sx = slots_.X[static_cast<std::size_t>(k)];
        auto& sy = slots_.Y[static_cast<std::size_t>(k)];
        auto& s2 = slots_.Y2[static_cast<std::size_t>(k)];
        sx.clear();
        sy.clear();
        s2.clear();
        for (auto [x, y] : pts) {
            sx.push_back(x);
            sy.push_back(y);
            s2.push_back(1e6f); // never measured: overlays count X and Y only
        }
        slots_.gSlotCount[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(pts.size());
        state.CkFb[static_cast<std::size_t>(k)] = 1;
        state.menu_BackAdd = true;
    }

    void setExtents(float xMin, float xMax, float yMin, float yMax)
    {
        view.mDataXMin = xMin;
        view.mDataXMax = xMax;
        view.mDataXMid = (xMin + xMax) / 2;
        view.mDataXRange = xMax - xMin;
        view.mDataYMin = yMin;
        view.mDataYMax = yMax;
        view.mDataYMid = (yMin + yMax) / 2;
        view.mDataYRange = yMax - yMin;
    }
};

} // namespace kvn::test
