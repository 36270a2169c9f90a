/*
 * Times one refit of the view over a long main curve and eight overlay curves. The arrays, slots
 * and settings are filled once before the loop, so the measured part is FitViewToCurves alone, and
 * each iteration refits the same unchanged data.
 */
#include "technique/technic_para.h"
#include "view/view_control.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace kvn;

namespace {

// A refit of the full work arrays (1 280 000 samples of a linear sweep) with all eight
// overlays ticked, as every menu_ZoomFull_Click after a long run does.
void BM_FitViewToCurves(benchmark::State& st)
{
    constexpr int kMain = 1280000, kOverlay = 160000;
    TechnicPara para;
    para.plnumtechnic = 11;
    para.piMultiArer = 1;
    para.plptwork = kMain;
    FloatArray X(kMain), Y(kMain), Y2(kMain);
    for (int i = 0; i < kMain; ++i) {
        X[i] = -1 + 2.0f * i / kMain;
        Y[i] = 1e-4f * std::sin(i * 1e-4f);
    }
    CurveSlots slots_;
    PlotState state;
    state.menu_BackAdd = true;
    // Slots are filled from 1 to 8. The amplitude grows with k, so overlay 8 reaches 8e-4 against
    // 1e-4 for the main curve, and the overlays decide the full Y extent.
    for (int k = 1; k <= 8; ++k) {
        slots_.X[k].resize(kOverlay);
        slots_.Y[k].resize(kOverlay);
        slots_.Y2[k].resize(kOverlay);
        for (int i = 0; i < kOverlay; ++i) {
            slots_.X[k][i] = -1 + 2.0f * i / kOverlay;
            slots_.Y[k][i] = 1e-4f * k * std::cos(i * 1e-3f);
        }
        slots_.gSlotCount[k] = kOverlay;
        state.CkFb[k] = 1;
    }
    DisplayOptions display;
    ViewWindow view;
    PlotInputs inputs;
    inputs.para = &para;
    inputs.work.gWorkX = &X;
    inputs.work.gWorkY = &Y;
    inputs.work.gWorkY2 = &Y2;
    ViewInputs in;
    ViewHost host;
    ViewControl control(view, state, slots_, display, inputs, in, host);
    for (auto _ : st) {
        control.FitViewToCurves();
        benchmark::DoNotOptimize(view.mDataYMax);
    }
    // Counts 1 280 000 + 8 * 160 000 = 2 560 000 samples an iteration.
    st.SetItemsProcessed(st.iterations() * (kMain + 8LL * kOverlay));
}
BENCHMARK(BM_FitViewToCurves)->Unit(benchmark::kMillisecond);

} // namespace
