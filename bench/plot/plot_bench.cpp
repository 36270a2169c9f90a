// A full repaint of a run's worth of cyclic voltammetry (1 280 000 samples) into a
// 1920 x 1080 plot, against drawing every segment with QPainter::drawLine.

#include "plot/plot_engine.h"
#include "technique/technic_para.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

using namespace kvn;

namespace {

constexpr int kSamples = 1280000;
constexpr int kWidth = 1920, kHeight = 1080;

void ensureApp()
{
    static int argc = 1;
    static char arg0[] = "plot_bench";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

struct Cv {
    FloatArray x, y, y2;
    Cv()
    {
        std::mt19937 rng(1);
        std::normal_distribution<float> noise(0.f, 2e-7f);
        const int cycles = 10, perSeg = kSamples / (2 * cycles);
        for (int i = 0; i < kSamples; ++i) {
            const int seg = i / perSeg, k = i % perSeg;
            const float e = (seg % 2 == 0) ? -1.f + 2.f * k / perSeg : 1.f - 2.f * k / perSeg;
            const float dir = (seg % 2 == 0) ? 1.f : -1.f;
            const float d = e - 0.1f * dir;
            x.push_back(e);
            y.push_back(dir * 2e-6f + dir * 1e-5f * std::exp(-20.f * d * d) + noise(rng));
            y2.push_back(0);
        }
    }
};

const Cv& cv()
{
    static const Cv data;
    return data;
}

struct Graph {
    TechnicPara para;
    PlotSurfaces surfaces;
    CurveSlots curveSlots;
    PlotState state;
    DisplayOptions display;
    GraphSettings graph;
    ViewWindow view;
    PlotInputs inputs;
    PlotHost host;
    std::unique_ptr<PlotEngine> engine;

    Graph()
    {
        ensureApp();
        surfaces.P1.resize(kWidth, kHeight);
        surfaces.P1V.resize(80, kHeight);
        surfaces.P1H.resize(kWidth, 70);
        surfaces.P1YName.resize(30, kHeight);
        surfaces.Pic.resize(kWidth + 120, kHeight + 160);
        para.plnumtechnic = 13;
        para.plNumXdirection = para.plNumydirection = 1;
        para.piMultiArer = 1;
        para.plptwork = kSamples;
        inputs.para = &para;
        inputs.work.gWorkX = &cv().x;
        inputs.work.gWorkY = &cv().y;
        inputs.work.gWorkY2 = &cv().y2;
        inputs.gHeadLine = QStringLiteral("循环伏安法");
        host.processPendingEvents = [] {};
        view.mDispXCenter = 0;
        view.mDispXScale = 2;
        view.mDispYCenter = 0;
        view.mDispYScale = 2.6e-5f;
        engine = std::make_unique<PlotEngine>(surfaces, curveSlots, state, display, graph,
                                              view, inputs, host);
    }
};

// Every segment with QPainter::drawLine (1-pixel pen) onto an image of the same size and
// scale, the curve alone.
double drawLineMs()
{
    static const double ms = [] {
        ensureApp();
        QImage im(kWidth, kHeight, QImage::Format_RGB32);
        const Cv& d = cv();
        const double sx = kWidth / (2 * 2 / 1.8), sy = kHeight / (2 * 2.6e-5 / 1.8);
        double best = 1e300;
        for (int rep = 0; rep < 3; ++rep) {
            im.fill(Qt::white);
            const auto t0 = std::chrono::steady_clock::now();
            QPainter p(&im);
            p.setPen(QPen(QColor(255, 0, 0), 0));
            QPointF prev((d.x[0] + 2 / 1.8) * sx, (2.6e-5 / 1.8 - d.y[0]) * sy);
            for (int i = 1; i < kSamples; ++i) {
                const QPointF cur((d.x[i] + 2 / 1.8) * sx, (2.6e-5 / 1.8 - d.y[i]) * sy);
                p.drawLine(prev, cur);
                prev = cur;
            }
            p.end();
            const auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        return best;
    }();
    return ms;
}

void BM_FullRepaintReduced(benchmark::State& state)
{
    Graph g;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g.engine->ReDrawCurve();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double repaint = total / static_cast<double>(state.iterations());
    state.counters["repaint_ms"] = repaint;
    state.counters["drawLine_ms"] = drawLineMs();
    state.counters["drawLine_over_repaint"] = drawLineMs() / repaint;
}
BENCHMARK(BM_FullRepaintReduced)->Unit(benchmark::kMillisecond);

void BM_FullRepaintEverySegment(benchmark::State& state)
{
    Graph g;
    g.engine->setReduced(false);
    for (auto _ : state)
        g.engine->ReDrawCurve();
}
BENCHMARK(BM_FullRepaintEverySegment)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawLineEverySegment(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(drawLineMs());
    state.counters["drawLine_ms"] = drawLineMs();
}
BENCHMARK(BM_QPainterDrawLineEverySegment)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {
// The repaint without the curve: clear, headline, axes, titles.
void BM_RepaintWithoutCurve(benchmark::State& state)
{
    Graph g;
    g.para.plptwork = 0;
    for (auto _ : state)
        g.engine->ReDrawCurve();
}
BENCHMARK(BM_RepaintWithoutCurve)->Unit(benchmark::kMillisecond);
} // namespace
