/*
 * Times two operations on synthetic cycling curves: building the per-cycle curves and applying a
 * view that shows all cycles. FastCycling owns the samples, the parameters and the cycle table,
 * and hands them to the CycleControls under test, with stubs in place of the window and text
 * boxes. Both benchmarks build their curve once, outside the measured loop, then pass the work to
 * timed(), which also measures a plain summing pass so that the reported ratio depends less on the
 * machine.
 */
#include "analysis/cycling_view.h"
#include "process/cycles.h"
#include "technique/technic_para.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

using namespace kvn;
using namespace kvn::process;

namespace {

struct NoWindow : MainWindowFacade {
    void ReDrawCurve() override {}
    void menu_ZoomFull_Click() override {}
    void menu_ZoomScale_Click() override {}
    void RefreshMenu() override {}
    void MakeTxtPara() override {}
    QString SaveAsDialog() override { return {}; }
    void ClearPeak() override {}
};

struct NoBoxes : CycleControlsUi {
    QString text(const QString&) const override { return {}; }
    void setText(const QString&, const QString&) override {}
};

// A 161 curve of `cycles` cycles of `perCycle` samples (a linear charge and discharge) with
// the charge that closes the last one, its table built.
struct FastCycling {
    // With perCycle 12, half is 6: samples 0 to 5 charge from 1.00 to 1.05, samples 6 to 11
    // discharge from 1.06 down to 1.01, and the sign of Y2 flips at each half.
    FastCycling(int cycles, int perCycle)
    {
        para.plnumtechnic = 161;
        para.piperiodP = 0.001f;
        const int half = perCycle / 2;
        for (int c = 0; c < cycles; ++c)
            for (int i = 0; i < perCycle; ++i) {
                const bool charging = i < half;
                Y.push_back(charging ? 1.0f + 0.01f * static_cast<float>(i)
                                     : 1.0f + 0.01f * static_cast<float>(perCycle - i));
                Y2.push_back(charging ? 0.01f : -0.01f);
            }
        Y.push_back(1);
        Y2.push_back(0.01f);
        X.assign(Y.size(), 0.0f);
        // The count and the arrays must be complete before FindChargeStarts builds the table from
        // them; 100 000 cycles of 12 give 1 200 001 samples, the closing one included.
        para.plptwork = static_cast<std::int32_t>(Y.size());
        controls.FindChargeStarts();
    }
    // The yardstick: one pass that sums the samples.
    double summingSeconds() const
    {
        const auto t0 = std::chrono::steady_clock::now();
        float sum = 0;
        for (float v : Y)
            sum += v;
        // Without a use of the sum the compiler could drop the loop and the yardstick would shrink
        // to nothing.
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    std::vector<float> X, Y, Y2;
    TechnicPara para;
    CycleTable table;
    std::int32_t first = 0, count = 0, current = 0, skip = 0, skipCounter = 0;
    float offset = 0;
    bool running = false;
    NoWindow f1;
    NoBoxes boxes;
    // Declared last because members are initialised in declaration order and this initialiser
    // names nearly all those above.
    CycleControls controls{{{X, Y, Y2, para.plptwork}, para, first, count, offset, running, current, skip, skipCounter},
                           table, f1, boxes};
};

template <typename Work>
void timed(benchmark::State& st, FastCycling& curve, Work work)
{
    double spent = 0, yardstick = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The summing pass runs after each round of work, so both see similar conditions, while
        // the pause keeps it out of the benchmark's own time.
        st.PauseTiming();
        yardstick += curve.summingSeconds();
        st.ResumeTiming();
    }
    st.counters["ratio_to_summing_pass"] = yardstick > 0 ? spent / yardstick : 0;
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * curve.para.plptwork);
}

// Goal: under 200 ms for 100 000 cycles of 12 samples.
void BM_PerCycleCurves(benchmark::State& st)
{
    FastCycling curve(100000, 12);
    timed(st, curve, [&curve] {
        curve.controls.制作电容量等效串阻周期曲线(false);
        benchmark::DoNotOptimize(curve.table.gUndoY.data());
    });
}
BENCHMARK(BM_PerCycleCurves)->Unit(benchmark::kMillisecond);

struct ViewBoxes : analysis::CyclingViewUi {
    std::map<QString, QString> texts;
    QString text(const QString& box) const override
    {
        auto it = texts.find(box);
        // A box that was never written reads as an empty string, and the lookup adds no entry.
        return it == texts.end() ? QString() : it->second;
    }
    void setText(const QString& box, const QString& t) override { texts[box] = t; }
    void setEnabled(const QString&, bool) override {}
    void setVisible(const QString&, bool) override {}
    void selectMode(int) override {}
    bool checked(const QString&) const override { return false; }
    void processEvents() override {}
};

// Goal: under 1 s for "应用" with every cycle of a curve of one million samples shown.
void BM_ViewApplyAllCycles(benchmark::State& st)
{
    FastCycling curve(1000, 1000);
    ViewBoxes boxes;
    std::int32_t mode = 0, exponent = 0;
    bool byCycle = false, folded = false;
    analysis::CyclingView view({curve.controls, mode, byCycle, folded, exponent}, boxes, {});
    timed(st, curve, [&] {
        // Texts the view writes land in this same map, so start and count are entered again before
        // each apply.
        boxes.texts[analysis::CyclingView::kStart] = QStringLiteral("0");
        boxes.texts[analysis::CyclingView::kCount] = QStringLiteral("1000");
        view.apply();
        benchmark::DoNotOptimize(curve.X.data());
    });
}
BENCHMARK(BM_ViewApplyAllCycles)->Unit(benchmark::kMillisecond);

} // namespace
