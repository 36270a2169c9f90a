// What the plot benchmarks share: the application object the painters need, a main window's
// worth of plot state sized to a full-HD plot, and cyclic voltammetry samples with a peak
// pair and seeded noise.
#pragma once

#include "plot/plot_engine.h"
#include "technique/technic_para.h"

#include <cmath>
#include <memory>
#include <random>

namespace kvn::bench {

constexpr int kWidth = 1920, kHeight = 1080;

// App is QGuiApplication, or QApplication where a widget-based library is measured alongside.
template <class App>
void ensureApp(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static App* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new App(argc, argv);
    }();
    (void)app;
}

struct PlotBench {
    TechnicPara para;
    PlotSurfaces surfaces;
    CurveSlots curveSlots;
    PlotState state;
    DisplayOptions display;
    GraphSettings graph;
    ViewWindow view;
    QString headLine; // the shell's headline, which the plot reads through `inputs`
    PlotInputs inputs;
    PlotHost host;
    std::unique_ptr<PlotEngine> engine;

    // The application comes first: the surfaces are painted on.
    explicit PlotBench(void (*ensureApplication)())
    {
        ensureApplication();
        surfaces.P1.resize(kWidth, kHeight);
        surfaces.P1V.resize(80, kHeight);
        surfaces.P1H.resize(kWidth, 70);
        surfaces.P1YName.resize(30, kHeight);
        surfaces.Pic.resize(kWidth + 120, kHeight + 160);
        para.plNumXdirection = para.plNumydirection = 1;
        para.piMultiArer = 1;
        inputs.para = &para;
        inputs.gHeadLine = &headLine;
        host.processPendingEvents = [] {};
    }

    void makeEngine()
    {
        engine = std::make_unique<PlotEngine>(surfaces, curveSlots, state, display, graph, view,
                                              inputs, host);
    }
};

// Sweeps between -1 V and 1 V, `perSegment` samples each, currents of a reversible couple
// near 0.1 V over a capacitive step, with noise from a fixed seed.
inline void appendVoltammogram(int samples, int perSegment, FloatArray& x, FloatArray& y,
                               FloatArray& y2)
{
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.f, 2e-7f);
    for (int i = 0; i < samples; ++i) {
        const int seg = i / perSegment, k = i % perSegment;
        const float dir = seg % 2 == 0 ? 1.f : -1.f;
        const float e = dir > 0 ? -1.f + 2.f * k / perSegment : 1.f - 2.f * k / perSegment;
        const float d = e - 0.1f * dir;
        x.push_back(e);
        y.push_back(dir * 2e-6f + dir * 1e-5f * std::exp(-20.f * d * d) + noise(rng));
        y2.push_back(0);
    }
}

} // namespace kvn::bench
