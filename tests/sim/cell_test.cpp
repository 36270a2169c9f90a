#include "sim/cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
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

// Every cell with a double layer behind a series resistance charges it exactly over a step
// of any length: a 50 mV step sampled at 50 us (three time constants and more) leaves
// e^(-dt / tau) of the charging current after the first sample and again after the second,
// tau = R C, beside the reactions' current (the couple 0.5 V below its formal potential, the
// corroding metal whose polarisation resistance is 10^4 times its solution's).
TEST(Cells, TheDoubleLayerChargesExactlyOverASampleOfAnyLength)
{
    constexpr double kDt = 50e-6, kStep = 0.05;
    struct Row {
        const char* name;
        std::unique_ptr<Cell> cell;
        double from, ohms, farads;
    };
    RedoxParams redox;
    CorrosionParams corrosion;
    Row rows[] = {
        {"redox", std::make_unique<RedoxCell>(redox), redox.e0 - 0.5, redox.solutionOhms, redox.doubleLayer * redox.area},
        {"corrosion", std::make_unique<CorrosionCell>(corrosion), corrosion.ecorr, corrosion.ohms,
         corrosion.doubleLayer * corrosion.area},
        {"rc", std::make_unique<RcCell>(100.0, 1e-6), 0.0, 100.0, 1e-6},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (int k = 0; k < 200; ++k)
            r.cell->stepPotentiostatic(r.from, kDt);
        // The charging current is what flows beyond the current the step settles at.
        const auto settled = r.cell->clone();
        double after = 0;
        for (int k = 0; k < 200; ++k)
            after = settled->stepPotentiostatic(r.from + kStep, kDt);
        const double decay = std::exp(-kDt / (r.ohms * r.farads));
        const double first = r.cell->stepPotentiostatic(r.from + kStep, kDt) - after;
        const double second = r.cell->stepPotentiostatic(r.from + kStep, kDt) - after;
        EXPECT_NEAR(first, kStep / r.ohms * decay, 0.01 * kStep / r.ohms * decay);
        EXPECT_NEAR(second, first * decay, 0.01 * first * decay);
    }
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

TEST(Cells, BatteryChargesAndDischargesThroughItsCapacity)
{
    BatteryParams p;
    BatteryCell b(p);
    const double ocv = b.openCircuit();
    EXPECT_NEAR(ocv, 3.6, 0.01);
    // Held at its open-circuit voltage it carries no current.
    EXPECT_NEAR(b.stepPotentiostatic(ocv, 1.0), 0.0, 1e-12);
    // 10 mA for half an hour empties half of 10 mAh; the voltage sags under load by the
    // ohmic and polarisation drops and ends near the knee.
    double e = 0;
    std::vector<double> v;
    for (int k = 0; k < 1800; ++k) {
        e = b.stepGalvanostatic(-0.01, 1.0);
        v.push_back(e);
    }
    EXPECT_NEAR(b.stateOfCharge(), 0.0, 1e-9);
    EXPECT_LT(e, 3.0);
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend())); // falls all the way
    EXPECT_NEAR(v.front(), ocv - 0.01 * p.ohms, 0.01);
    // Charging raises it again; the state of charge never leaves 0-1.
    for (int k = 0; k < 7200; ++k)
        e = b.stepGalvanostatic(0.01, 1.0);
    EXPECT_DOUBLE_EQ(b.stateOfCharge(), 1.0);
    EXPECT_GT(e, 4.2);
    b.reset();
    EXPECT_DOUBLE_EQ(b.stateOfCharge(), p.initialCharge);
}

// Leads on the wrong terminals: the instrument reads the negated voltage and a current it
// forces as charging discharges the cell. The quick battery fills within a minute at 1 mA.
TEST(Cells, ReversedAndQuickBatteries)
{
    BatteryCell reversed(reversedBattery());
    EXPECT_NEAR(reversed.restPotential(), -0.03, 1e-12);
    EXPECT_NEAR(reversed.stepGalvanostatic(0.0, 1.0), -0.03, 1e-12);
    BatteryParams rp = reversedBattery();
    rp.fullVolts = 4.0; // a slope, so that the state of charge shows in the voltage
    BatteryCell wrong(rp);
    wrong.stepGalvanostatic(0.001, 10.0);
    EXPECT_LT(wrong.stateOfCharge(), rp.initialCharge);

    BatteryCell quick(quickBattery());
    for (int k = 0; k < 120; ++k)
        quick.stepGalvanostatic(0.001, 1.0);
    EXPECT_DOUBLE_EQ(quick.stateOfCharge(), 1.0);
    EXPECT_GT(quick.stepGalvanostatic(0.001, 0.1), 4.2);
}

TEST(Cells, NoiseHasItsRmsAroundTheRestPotentialAndRepeatsFromTheSeed)
{
    NoiseCell a(-0.45, 1e5, 2e-9, 1.0, 7), b(-0.45, 1e5, 2e-9, 1.0, 7);
    double sum = 0, sum2 = 0;
    const int n = 200000;
    for (int k = 0; k < n; ++k) {
        const double i = a.stepPotentiostatic(-0.45, 0.01);
        ASSERT_EQ(i, b.stepPotentiostatic(-0.45, 0.01));
        sum += i;
        sum2 += i * i;
    }
    const double mean = sum / n, rms = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(rms, 2e-9, 0.3e-9);
    EXPECT_NEAR(mean, 0.0, 0.3e-9);
    // Open circuit: the same fluctuation seen as potential through the resistance.
    NoiseCell c;
    double lo = 1, hi = -1;
    for (int k = 0; k < 10000; ++k) {
        const double e = c.stepGalvanostatic(0.0, 0.01);
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    EXPECT_LT(lo, -0.45);
    EXPECT_GT(hi, -0.45);
    EXPECT_LT(hi - lo, 0.01);
}

// A galvanic couple: whatever is applied, the coupling current follows its drifting mean with
// its own noise and the couple reports its potential with another; the level and the corner
// frequency set each noise; a reset replays the same run.
TEST(Cells, AGalvanicCoupleDriftsAndCarriesNoiseOnBothChannels)
{
    const struct {
        double amps, volts, corner;
    } cases[] = {{2e-9, 1e-4, 1.0}, {5e-8, 2e-3, 10.0}};
    for (const auto& c : cases) {
        GalvanicCoupleParams p;
        p.meanAmps = 1e-6;
        p.driftAmpsPerSecond = 1e-7;
        p.currentNoiseAmps = c.amps;
        p.potentialNoiseVolts = c.volts;
        p.cornerHz = c.corner;
        GalvanicCoupleCell cell(p);
        const int n = 100000;
        const double dt = 0.01;
        double sumI = 0, sumI2 = 0, sumE = 0, sumE2 = 0, lag = 0, previous = 0;
        std::vector<double> first;
        for (int k = 0; k < n; ++k) {
            const double i = cell.stepPotentiostatic(k % 2 ? 1.0 : -1.0, dt) - cell.meanCurrent();
            const double e = *cell.ownPotential() - p.potential;
            if (k < 50)
                first.push_back(i);
            sumI += i;
            sumI2 += i * i;
            sumE += e;
            sumE2 += e * e;
            lag += i * previous;
            previous = i;
        }
        SCOPED_TRACE(c.corner);
        EXPECT_NEAR(cell.meanCurrent(), 1e-6 + 1e-7 * n * dt, 1e-12);
        EXPECT_NEAR(std::sqrt(sumI2 / n), c.amps, 0.15 * c.amps);
        EXPECT_NEAR(sumI / n, 0.0, 0.15 * c.amps);
        EXPECT_NEAR(std::sqrt(sumE2 / n), c.volts, 0.15 * c.volts);
        EXPECT_NEAR(sumE / n, 0.0, 0.15 * c.volts);
        // One step's correlation is the low pass's pole, exp(-2 pi fc dt).
        EXPECT_NEAR(lag / sumI2, std::exp(-2 * M_PI * c.corner * dt), 0.02);
        cell.reset();
        for (int k = 0; k < 50; ++k)
            ASSERT_EQ(cell.stepPotentiostatic(0.0, dt) - cell.meanCurrent(), first[static_cast<std::size_t>(k)]);
        // A forced current moves the couple's potential over its coupling resistance.
        EXPECT_NEAR(cell.stepGalvanostatic(cell.meanCurrent() + 1e-5, dt), p.potential + 1e-5 * p.ohms, 5 * c.volts + 5 * c.amps * p.ohms);
    }
}

TEST(Cells, TheBackgroundDriftGrowsWithTheCellsAgeAndIsOffUnlessSet)
{
    // 1 kOhm at 0.1 V: 100 uA; a drift of 1 uA/s adds 1 uA a second, held or forced.
    const struct {
        double drift;
        double heldAfter2s, forcedAfter2s;
    } cases[] = {{0.0, 1e-4, 0.1}, {1e-6, 1e-4 + 2e-6, 0.1 - 2e-3}};
    for (const auto& c : cases) {
        ResistorCell held(1000.0), forced(1000.0);
        held.setBackgroundDrift(c.drift);
        forced.setBackgroundDrift(c.drift);
        double i = 0, e = 0;
        for (int k = 0; k < 200; ++k) {
            i = held.measurePotentiostatic(0.1, 0.01);
            e = forced.measureGalvanostatic(1e-4, 0.01);
        }
        EXPECT_NEAR(i, c.heldAfter2s, 1e-12) << c.drift;
        EXPECT_NEAR(e, c.forcedAfter2s, 1e-9) << c.drift;
        EXPECT_NEAR(held.backgroundCurrent(), 2 * c.drift, 1e-12);
        // The cell's own response knows nothing of the background.
        EXPECT_DOUBLE_EQ(held.stepPotentiostatic(0.1, 0.01), 1e-4);
    }
}

// Passive within 10 % below the breakdown, then a decade per 2.5 mV up to four decades.
TEST(Cells, PittingCurrentRisesByDecadesAboveTheBreakdown)
{
    PittingCell a, b;
    const PittingParams& p = a.params();
    struct Case {
        double e, lo, hi;
    };
    const Case cases[] = {
        {p.breakdown - 0.1, 0.9 * p.passiveAmps, 1.1 * p.passiveAmps},
        {p.breakdown, 0.9 * p.passiveAmps, 1.1 * p.passiveAmps},
        {p.breakdown + 0.005, 90 * p.passiveAmps, 110 * p.passiveAmps},
        {p.breakdown + 0.05, 0.9e4 * p.passiveAmps, 1.1e4 * p.passiveAmps},
    };
    for (const Case& c : cases) {
        const double i = a.stepPotentiostatic(c.e, 0.1);
        EXPECT_GE(i, c.lo) << c.e;
        EXPECT_LE(i, c.hi) << c.e;
        EXPECT_EQ(i, b.stepPotentiostatic(c.e, 0.1)) << c.e; // the same from the seed
    }
    // Held at the pit current, the electrode sits above the breakdown.
    EXPECT_GT(a.stepGalvanostatic(1e3 * p.passiveAmps, 0.1), p.breakdown);
    EXPECT_LT(a.stepGalvanostatic(0.5 * p.passiveAmps, 0.1), p.breakdown);
}

// Held long enough for the double layer to settle, the current is the mixed-potential
// formula at the interface, which the solution resistance puts i R below the lead.
TEST(Cells, CorrodingElectrodeFollowsBothTafelLines)
{
    CorrosionParams p;
    p.area = 2.0;
    for (double ohms : {0.0, 1.0}) {
        p.ohms = ohms;
        CorrosionCell c(p);
        for (double eta : {-0.15, -0.05, 0.0, 0.03, 0.12}) {
            double i = 0;
            for (int k = 0; k < 50; ++k)
                i = c.stepPotentiostatic(p.ecorr + eta, 1.0);
            const double x = p.ecorr + eta - i * ohms;
            const double want = p.icorr * p.area * (std::pow(10.0, (x - p.ecorr) / p.ba) - std::pow(10.0, -(x - p.ecorr) / p.bc));
            EXPECT_NEAR(i, want, 1e-6 * std::fabs(want) + 1e-15) << ohms << " " << eta;
            if (eta == 0)
                EXPECT_NEAR(i, 0, 1e-12);
            else
                EXPECT_EQ(i > 0, eta > 0) << eta;
        }
        // Forcing the formula's current puts the lead on its potential.
        const double ia = c.faradaic(p.ecorr + 0.1);
        double e = 0;
        for (int k = 0; k < 50; ++k)
            e = c.stepGalvanostatic(ia, 1.0);
        EXPECT_NEAR(e, p.ecorr + 0.1 + ia * ohms, 1e-6);
    }
}

// A slow sweep crosses zero current at the corrosion potential; the double layer's
// charging current moves the crossing by a fraction of a millivolt only.
TEST(Cells, ASweepThroughTheCorrodingElectrodeCrossesZeroAtEcorr)
{
    CorrosionCell c;
    const CorrosionParams& p = c.params();
    const double step = 0.0005, rate = 0.0005;
    for (double direction : {1.0, -1.0}) {
        c.reset();
        double previous = 0, crossing = 1e9;
        for (int k = 0; k <= 800; ++k) {
            const double e = p.ecorr - direction * 0.2 + direction * step * k;
            const double i = c.stepPotentiostatic(e, step / rate);
            if (k > 0 && (previous < 0) != (i < 0) && crossing > 1e8)
                crossing = e;
            previous = i;
        }
        EXPECT_NEAR(crossing, p.ecorr, 2 * step) << direction;
    }
}

TEST(Cells, NamesMakeTheirCells)
{
    EXPECT_NE(dynamic_cast<CorrosionCell*>(makeCell("corrosion").get()), nullptr);
    EXPECT_NE(dynamic_cast<ResistorCell*>(makeCell("resistor").get()), nullptr);
    EXPECT_NE(dynamic_cast<RcCell*>(makeCell("rc").get()), nullptr);
    EXPECT_NE(dynamic_cast<RedoxCell*>(makeCell("redox").get()), nullptr);
    EXPECT_NE(dynamic_cast<BatteryCell*>(makeCell("battery").get()), nullptr);
    EXPECT_LT(makeCell("battery-reversed")->restPotential(), 0.0);
    EXPECT_NE(dynamic_cast<NoiseCell*>(makeCell("noise").get()), nullptr);
    EXPECT_NE(dynamic_cast<PittingCell*>(makeCell("pitting").get()), nullptr);
    EXPECT_NE(dynamic_cast<GalvanicCoupleCell*>(makeCell("couple").get()), nullptr);
    EXPECT_EQ(makeCell("impedance"), nullptr);
}

} // namespace
} // namespace kvn::sim

// The closed forms at the limits a user reads off a spectrum: Rs at high frequency, the
// direct path (or none) at low frequency, the semicircle's top at ω = 1 / (R C).
TEST(Cells, ImpedanceCircuitsHaveTheirClosedForms)
{
    using K = kvn::sim::ImpedanceCircuit::Kind;
    struct Case {
        kvn::sim::ImpedanceCircuit circuit;
        double omega;
        std::complex<double> z;
        double dcConductance;
    };
    const Case cases[] = {
        {{K::Resistor, 470, 0, 0, 0, 0, 0}, 1000, {470, 0}, 1 / 470.0},
        {{K::SeriesRParallelRC, 50, 2000, 1e-6, 0, 0, 0}, 1e9, {50, -0.001}, 1 / 2050.0},
        {{K::SeriesRParallelRC, 50, 2000, 1e-6, 0, 0, 0}, 500, {1050, -1000}, 1 / 2050.0},
        {{K::SeriesRParallelRC, 50, 2000, 1e-6, 0, 2000, 0}, 1e-9, {2050.0 * 2000 / 4050, 0}, 1 / 2050.0 + 1 / 2000.0},
        // Without a capacitance the Randles circuit is Rs + Rct + σ (1 - j) / √ω.
        {{K::Randles, 100, 1000, 0, 200, 0, 0}, 4, {1200, -100}, 0},
    };
    for (const Case& c : cases) {
        kvn::sim::ImpedanceCell cell(c.circuit);
        const std::complex<double> z = cell.impedance(c.omega);
        EXPECT_NEAR(z.real(), c.z.real(), 1e-6 * std::abs(c.z) + 1e-9) << c.omega;
        EXPECT_NEAR(z.imag(), c.z.imag(), 1e-6 * std::abs(c.z) + 1e-9) << c.omega;
        EXPECT_DOUBLE_EQ(cell.dcConductance(), c.dcConductance);
        EXPECT_DOUBLE_EQ(cell.stepPotentiostatic(0.2, 1), 0.2 * c.dcConductance);
    }
}
