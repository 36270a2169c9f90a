/*
 * Gives plot tests a complete engine without a window. The constructor sizes the surfaces, points
 * the inputs at the fixture's own arrays and installs host callbacks that record readouts, panel
 * texts and option changes; the engine is built last on all of these. A test then adds samples,
 * sets the count, changes settings if it wants and calls the engine, and checks the picture by
 * counting colours or comparing two fixtures pixel by pixel.
 */
#pragma once

#include "plot/plot_engine.h"
#include "technique/technic_para.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <vector>

namespace kvn::test {

// One main window's worth of plot state with a sized set of surfaces, its own parameter set
// and work arrays, and a host that records what the plot shows.
struct PlotFixture {
    // The inputs hold addresses of these members and the host callbacks capture this, so a fixture
    // has to stay where it was constructed.
    TechnicPara para;
    PlotSurfaces surfaces;
    CurveSlots slots_;
    PlotState state;
    DisplayOptions display;
    GraphSettings graph;
    ViewWindow view;
    PlotInputs inputs;
    PlotHost host;
    RunState run;
    RingState ring;
    FloatArray X, Y, Y2;
    std::vector<std::int32_t> cycleStart;
    ShownCycles shown{0, 0, 0};
    // Declared after the state it is built on, so it is destroyed before that state.
    std::unique_ptr<PlotEngine> engine;

    QStringList readouts;
    QStringList panel3;
    int optionsChanged = 0;
    std::function<void()> onEvents; // runs inside the plotter's event pump

    explicit PlotFixture(int width = 400, int height = 300)
    {
        surfaces.Pic.resize(width + 100, height + 120);
        surfaces.Pic.setScale(0, 0, (width + 100) * 15.0, (height + 120) * 15.0);
        surfaces.P1.resize(width, height);
        surfaces.P1V.resize(70, height);
        surfaces.P1H.resize(width, 70);
        surfaces.P1YName.resize(30, height);
        surfaces.P2.resize(width, 100);
        surfaces.P2V.resize(70, 100);
        surfaces.P2YName.resize(30, 100);
        inputs.para = &para;
        inputs.shown = &shown;
        inputs.work.gWorkX = &X;
        inputs.work.gWorkY = &Y;
        inputs.work.gWorkY2 = &Y2;
        inputs.work.gCycleStart = &cycleStart;
        inputs.run = &run;
        inputs.ring = &ring;
        // Technique 0 would leave the graph undrawn, and a zero piMultiArer makes current density
        // skip every point.
        para.plnumtechnic = 11;
        para.plNumXdirection = 1;
        para.plNumydirection = 1;
        para.piMultiArer = 1;
        graph.gridType = 0;
        graph.Check_Graduation = 0;
        // onEvents is looked up at each pump, so a test can set it after construction; while
        // empty, the pump does nothing.
        host.processPendingEvents = [this] {
            if (onEvents)
                onEvents();
        };
        host.setReadout = [this](const QString& x, const QString& y) { readouts << x + " " + y; };
        host.setStatusPanel3 = [this](const QString& t) { panel3 << t; };
        host.displayOptionsChanged = [this] { ++optionsChanged; };
        engine = std::make_unique<PlotEngine>(surfaces, slots_, state, display, graph, view,
                                              inputs, host);
        setView(0, 10, 0, 10);
    }

    // A view whose shown window is exactly [x0, x1] x [y0, y1].
    void setView(double x0, double x1, double y0, double y1)
    {
        // The scale is half the span times 1.8: 2 to 6 gives centre 4 and scale 3.6.
        view.mDispXCenter = static_cast<float>((x0 + x1) / 2);
        view.mDispXScale = static_cast<float>((x1 - x0) / 2 * 1.8);
        view.mDispYCenter = static_cast<float>((y0 + y1) / 2);
        view.mDispYScale = static_cast<float>((y1 - y0) / 2 * 1.8);
    }

    // Leaves the sample count alone, so setCount must follow; a lower count imitates a run still
    // in progress.
    void addSample(float x, float y, float y2 = 0)
    {
        X.push_back(x);
        Y.push_back(y);
        Y2.push_back(y2);
    }

    void setCount(int n) { para.plptwork = n; }

    const QImage& p1() const { return surfaces.P1.image(); }

    int countColour(Colour c) const
    {
        int n = 0;
        const QImage& im = p1();
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += fromQRgb(im.pixel(x, y)) == c;
        return n;
    }
};

// Returns -1 for images of different size, so a check for 0 fails on those too.
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace kvn::test
