// A full repaint of a run's worth of cyclic voltammetry (1 280 000 samples) into a
// 1920 x 1080 plot, against drawing every segment with QPainter::drawLine and against the
// plotting library Qt users reach for, QCustomPlot, drawing the same samples into an image
// of the same size: as a parametric curve (QCPCurve) and as a current-time trace (QCPGraph
// with its adaptive sampling). Our own current-time trace and the live batches of one tick
// are measured alongside. BM_SideBySide measures them all in alternating rounds and
// reports the medians and the ratios.

#include "bench_plot.h"

#include <QtWidgets/QApplication>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace kvn;

namespace {

constexpr int kSamples = 1280000;
using bench::kHeight;
using bench::kWidth;

void ensureApp() { bench::ensureApp<QApplication>("plot_bench"); }

struct Cv {
    FloatArray x, y, y2;
    FloatArray t; // the sample times of a 10 kHz acquisition
    Cv()
    {
        bench::appendVoltammogram(kSamples, kSamples / 20, x, y, y2);
        for (int i = 0; i < kSamples; ++i)
            t.push_back(static_cast<float>(i) * 1e-4f);
    }
};

const Cv& cv()
{
    static const Cv data;
    return data;
}

struct Graph : bench::PlotBench {
    // The cyclic voltammogram (current against potential), or the same samples as a
    // current-time trace of a potential step (technique 51).
    enum Kind { Voltammogram, CurrentTime };
    explicit Graph(Kind kind = Voltammogram) : PlotBench(ensureApp)
    {
        para.plnumtechnic = kind == Voltammogram ? 13 : 51;
        para.plptwork = kSamples;
        inputs.work.gWorkX = kind == Voltammogram ? &cv().x : &cv().t;
        inputs.work.gWorkY = &cv().y;
        inputs.work.gWorkY2 = &cv().y2;
        headLine =
            kind == Voltammogram ? QStringLiteral("循环伏安法") : QStringLiteral("单电位阶跃计时电流法");
        view.mDispXCenter = kind == Voltammogram ? 0 : cv().t.back() / 2;
        view.mDispXScale = kind == Voltammogram ? 2 : cv().t.back();
        view.mDispYCenter = 0;
        view.mDispYScale = 2.6e-5f;
        makeEngine();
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

namespace {

// The thread's own processor time: on a machine shared with other work a wall clock also
// counts the time the thread waited for a core.
struct CpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CpuClock>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

double msSince(CpuClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(CpuClock::now() - t0).count();
}

// QCustomPlot with its default settings (antialiased plottables, axes with tick labels and
// a grid), or without antialiasing, drawing into an image of the graph's size through
// QCustomPlot::toPainter.
struct Custom {
    enum Kind { Graph, Curve };
    QCustomPlot plot;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};

    explicit Custom(Kind kind, bool antialiased = true)
    {
        plot.resize(kWidth, kHeight);
        const Cv& d = cv();
        QVector<double> t(kSamples), key(kSamples), value(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            t[i] = d.t[static_cast<std::size_t>(i)];
            key[i] = d.x[static_cast<std::size_t>(i)];
            value[i] = d.y[static_cast<std::size_t>(i)];
        }
        const QPen pen(QColor(255, 0, 0), 0);
        if (kind == Graph) {
            QCPGraph* g = plot.addGraph();
            g->setAdaptiveSampling(true);
            g->setPen(pen);
            g->setData(t, value, true);
            plot.xAxis->setRange(0, d.t.back());
        } else {
            auto* c = new QCPCurve(plot.xAxis, plot.yAxis);
            c->setPen(pen);
            QVector<double> index(kSamples);
            for (int i = 0; i < kSamples; ++i)
                index[i] = i;
            c->setData(index, key, value, true);
            plot.xAxis->setRange(-1.1, 1.1);
        }
        plot.yAxis->setRange(-1.3e-5, 1.3e-5);
        if (!antialiased)
            plot.setNotAntialiasedElements(QCP::aeAll); // plain pixels, as our graph draws
    }
    double replotMs()
    {
        const auto t0 = CpuClock::now();
        QCPPainter painter(&image);
        plot.toPainter(&painter, kWidth, kHeight);
        painter.end();
        return msSince(t0);
    }
};

// A live tick: the graph holds the run up to the last n samples, then PlotCurve draws them.
struct LiveGraph : Graph {
    LiveGraph() { inputs.f_Running = true; }
    double batchMs(int n)
    {
        para.plptwork = kSamples - n;
        engine->ReDrawCurve();
        para.plptwork = kSamples;
        const auto t0 = CpuClock::now();
        engine->PlotCurve();
        return msSince(t0);
    }
};

double repaintMs(Graph& g)
{
    const auto t0 = CpuClock::now();
    g.engine->ReDrawCurve();
    return msSince(t0);
}

void BM_QCPGraphAdaptive(benchmark::State& state)
{
    ensureApp();
    Custom c(Custom::Graph);
    for (auto _ : state)
        state.SetIterationTime(c.replotMs() / 1000);
}
BENCHMARK(BM_QCPGraphAdaptive)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_QCPCurve(benchmark::State& state)
{
    ensureApp();
    Custom c(Custom::Curve);
    for (auto _ : state)
        state.SetIterationTime(c.replotMs() / 1000);
}
BENCHMARK(BM_QCPCurve)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FullRepaintCurrentTime(benchmark::State& state)
{
    Graph g(Graph::CurrentTime);
    for (auto _ : state)
        state.SetIterationTime(repaintMs(g) / 1000);
}
BENCHMARK(BM_FullRepaintCurrentTime)->Unit(benchmark::kMillisecond)->UseManualTime();

// 72 samples: one 50 ms tick at link rate; 8000: the most a tick can bring.
void BM_LiveBatch(benchmark::State& state)
{
    LiveGraph g;
    for (auto _ : state)
        state.SetIterationTime(g.batchMs(static_cast<int>(state.range(0))) / 1000);
}
BENCHMARK(BM_LiveBatch)->Arg(72)->Arg(8000)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(30);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Everything in alternating rounds, so that a change of the machine's load meets each
// measurement alike, in processor time; the medians and the goals' ratios as counters.
void BM_SideBySide(benchmark::State& state)
{
    ensureApp();
    Graph cvGraph, ctGraph(Graph::CurrentTime);
    LiveGraph live;
    Custom graph(Custom::Graph), aliased(Custom::Graph, false), curve(Custom::Curve);
    std::vector<double> cvMs, ctMs, graphMs, aliasedMs, curveMs, tick72Ms, tick8000Ms;
    for (auto _ : state) {
        for (int round = 0; round < 31; ++round) {
            cvMs.push_back(repaintMs(cvGraph));
            ctMs.push_back(repaintMs(ctGraph));
            graphMs.push_back(graph.replotMs());
            aliasedMs.push_back(aliased.replotMs());
            tick72Ms.push_back(live.batchMs(72));
            tick8000Ms.push_back(live.batchMs(8000));
            if (round % 6 == 0)
                curveMs.push_back(curve.replotMs());
        }
    }
    const double cvm = median(cvMs), ctm = median(ctMs), gm = median(graphMs);
    state.counters["cv_ms"] = cvm;
    state.counters["ct_ms"] = ctm;
    state.counters["qcpgraph_ms"] = gm;
    state.counters["qcpgraph_aliased_ms"] = median(aliasedMs);
    state.counters["qcpcurve_ms"] = median(curveMs);
    state.counters["tick72_us"] = median(tick72Ms) * 1000;
    state.counters["tick8000_us"] = median(tick8000Ms) * 1000;
    state.counters["cv_over_qcpgraph"] = cvm / gm;                 // goal <= 0.75
    state.counters["ct_over_qcpgraph"] = ctm / gm;                 // goal <= 0.5
    state.counters["cv_over_qcpgraph_aliased"] = cvm / median(aliasedMs);
    state.counters["ct_over_qcpgraph_aliased"] = ctm / median(aliasedMs);
    state.counters["qcpcurve_over_cv"] = median(curveMs) / cvm;
    state.counters["tick8000_over_cv"] = median(tick8000Ms) / cvm; // goal <= 0.02
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
