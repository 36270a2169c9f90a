#include "sim/cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::sim {
namespace {

TEST(Cells, ResistorFollowsOhm)
{
    ResistorCell r(2000.0, 0.1);
    EXPECT_DOUBLE_EQ(r.stepPotentiostatic(0.5, 0.01), 0.4 / 2000.0);
    EXPECT_DOUBLE_EQ(r.stepGalvanostatic(1e-3, 0.01), 0.1 + 2.0);
    EXPECT_DOUBLE_EQ(r.restPotential(), 0.1);
}

TEST(Cells, RcChargesWithItsTimeConstantWhateverTheStep)
{
    // 1 kOhm and 10 uF: tau = 10 ms. A 1 V step, sampled coarse or fine, decays alike.
    for (double dt : {0.0001, 0.001, 0.005}) {
        RcCell c(1000.0, 10e-6);
        double i = 0;
        const int steps = static_cast<int>(std::lround(0.02 / dt));
        for (int k = 0; k < steps; ++k)
            i = c.stepPotentiostatic(1.0, dt);
        EXPECT_NEAR(i, 1e-3 * std::exp(-2.0), 1e-9) << "dt " << dt;
    }
    // Forced current charges the capacitor linearly: 1 mA for 10 ms is 1 V.
    RcCell c(1000.0, 10e-6);
    double e = 0;
    for (int k = 0; k < 10; ++k)
        e = c.stepGalvanostatic(1e-3, 0.001);
    EXPECT_NEAR(e, 1.0 + 1.0, 1e-3);
}

// A cyclic sweep of the reversible couple: peak current by Randles-Sevcik and a peak
// separation near 59 mV, as for a real one-electron couple.
TEST(Cells, RedoxSweepHasReversiblePeaks)
{
    RedoxCell cell;
    const auto& p = cell.params();
    const double rate = 0.1, step = 0.001, dt = step / rate;
    std::vector<double> e, i;
    for (int k = 0; k <= 1200; ++k) {
        const double v = k <= 600 ? -0.1 + step * k : 0.5 - step * (k - 600);
        e.push_back(v);
        i.push_back(cell.stepPotentiostatic(v, dt));
    }
    const auto up = std::max_element(i.begin(), i.begin() + 601);
    const auto down = std::min_element(i.begin() + 601, i.end());
    const double ipExpected = 2.69e5 * p.area * std::sqrt(p.diffusion) * p.concentration * std::sqrt(rate);
    // The charging current of the double layer adds about 0.14 uA.
    EXPECT_NEAR(*up, ipExpected, 0.05 * ipExpected);
    const double eAnodic = e[static_cast<std::size_t>(up - i.begin())];
    const double eCathodic = e[static_cast<std::size_t>(down - i.begin())];
    EXPECT_NEAR(eAnodic - eCathodic, 0.059, 0.006);
    EXPECT_NEAR((eAnodic + eCathodic) / 2, p.e0, 0.005);
    EXPECT_LT(*down, 0.0);
}

TEST(Cells, RedoxStepDecaysAsCottrellAndResetRefills)
{
    RedoxCell cell;
    const auto& p = cell.params();
    double i = 0;
    for (int k = 0; k < 1000; ++k)
        i = cell.stepPotentiostatic(0.6, 0.001); // far past E0: the surface is emptied
    const double cottrell = 96485.332 * p.area * p.concentration * std::sqrt(p.diffusion / (M_PI * 1.0));
    EXPECT_NEAR(i, cottrell, 0.03 * cottrell);
    EXPECT_LT(cell.surfaceR(), 1e-3 * p.concentration);
    cell.reset();
    EXPECT_DOUBLE_EQ(cell.surfaceR(), p.concentration);
    // Forcing an anodic current raises the potential as R is used up.
    const double e1 = cell.stepGalvanostatic(1e-5, 0.1);
    double e2 = e1;
    for (int k = 0; k < 20; ++k)
        e2 = cell.stepGalvanostatic(1e-5, 0.1);
    EXPECT_GT(e2, e1);
}

TEST(Cells, NamesMakeTheirCells)
{
    EXPECT_NE(dynamic_cast<ResistorCell*>(makeCell("resistor").get()), nullptr);
    EXPECT_NE(dynamic_cast<RcCell*>(makeCell("rc").get()), nullptr);
    EXPECT_NE(dynamic_cast<RedoxCell*>(makeCell("redox").get()), nullptr);
    EXPECT_EQ(makeCell("battery"), nullptr);
}

} // namespace
} // namespace kvn::sim
