// The small-signal response of the cells: the closed forms agree with the models they stand
// for, and the models linearised from their state answer as their physics says.
#include "sim/cell.h"
#include "sim/driven_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace kvn::sim {
namespace {

constexpr double kPi = std::numbers::pi;

double degrees(std::complex<double> z) { return std::arg(z) * 180 / kPi; }

using test::drivenImpedance;
using test::holdAt;

struct ClosedCase {
    const char* name;
    std::function<std::unique_ptr<Cell>()> make;
    double bias;
    // Where the driven run's steps resolve the cell: the RC's exact step answers with the
    // current at the step's end, which for steps long against R C is no longer the sine's.
    std::vector<double> hertz = {1e5, 3e3, 100.0, 3.0, 0.1};
};

TEST(CellSmallSignal, ClosedFormsAreTheResponseOfTheirOwnModels)
{
    const ClosedCase cases[] = {
        {"rc 100 ohm + 1 uF", [] { return std::make_unique<RcCell>(100.0, 1e-6); }, 0.0, {1e5, 1e4, 3e3}},
        {"battery", [] { return std::make_unique<BatteryCell>(); }, BatteryCell().openCircuit()},
        // The small battery's capacity is seconds: its charge shows at the low frequencies.
        {"quick battery", [] { return std::make_unique<BatteryCell>(quickBattery()); },
         BatteryCell(quickBattery()).openCircuit()},
        {"corrosion at rest", [] { return std::make_unique<CorrosionCell>(); }, CorrosionParams{}.ecorr},
        {"corrosion held anodic",
         [] {
             auto c = std::make_unique<CorrosionCell>();
             holdAt(*c, CorrosionParams{}.ecorr + 0.03, 2.0, 0.01);
             return c;
         },
         CorrosionParams{}.ecorr + 0.03},
        {"relaxing electrode", [] { return std::make_unique<RelaxingCell>(); }, -0.3},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cell = c.make();
        for (double f : c.hertz) {
            SCOPED_TRACE(f);
            const double omega = 2 * kPi * f;
            const auto closed = cell->closedFormImpedance(omega, c.bias, 0);
            ASSERT_TRUE(closed.has_value());
            const std::complex<double> model = drivenImpedance(*cell, omega, c.bias);
            EXPECT_NEAR(std::abs(*closed), std::abs(model), 0.01 * std::abs(model));
            EXPECT_NEAR(degrees(*closed), degrees(model), 1.0);
        }
    }
}

// Cells whose answer follows from their parameters: the noise drops out of the polarisation
// resistance; a couple whose current does not follow the potential, and a passive film
// between its rest and breakdown, draw no alternating current; a disk at its formal
// potential answers with the slope of its wave, a quarter of iL F / RT.
TEST(CellSmallSignal, ModelsLinearisedAnswerByTheirLaws)
{
    const double f = 96485.332 / (8.314462 * 298.15);
    RotatingDiskCell disk;
    disk.setRotation(1000);
    struct Case {
        const char* name;
        const Cell& cell;
        double bias;
        double conductance;
    };
    const NoiseCell noise;
    const GalvanicCoupleCell couple;
    const PittingCell pitting;
    const Case cases[] = {
        {"noise", noise, -0.45, 1 / 1e5},
        {"couple", couple, -0.5, 0},
        {"pitting", pitting, 0.05, 0},
        {"disk", disk, 0.2, disk.levich(1000) * f / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double hz : {1e4, 10.0, 0.1}) {
            const std::complex<double> y = c.cell.linearisedAdmittance(2 * kPi * hz, c.bias);
            EXPECT_NEAR(y.real(), c.conductance, 1e-3 * c.conductance + 1e-15) << hz;
            EXPECT_NEAR(y.imag(), 0, 1e-3 * c.conductance + 1e-15) << hz;
        }
    }
}

// The couple at its formal potential after a quiet time: the cell's own linearisation is
// the response a separate driven run of the model gives; the solution resistance at high
// frequency, the semi-infinite diffusion's 45 degrees and f^-1/2 below.
TEST(CellSmallSignal, RedoxAtItsFormalPotentialHasItsPlateauAndDiffusionLine)
{
    RedoxCell cell;
    const RedoxParams& p = cell.params();
    holdAt(cell, p.e0, 3.0, 0.001);
    std::vector<std::pair<double, std::complex<double>>> z;
    for (double hz : {1e6, 1e5, 1e4, 1e3, 100.0, 10.0, 1.0, 0.1}) {
        SCOPED_TRACE(hz);
        const double omega = 2 * kPi * hz;
        const std::complex<double> own = 1.0 / cell.linearisedAdmittance(omega, p.e0);
        const std::complex<double> driven = drivenImpedance(cell, omega, p.e0);
        EXPECT_NEAR(std::abs(own), std::abs(driven), 0.02 * std::abs(driven));
        EXPECT_NEAR(degrees(own), degrees(driven), 2.0);
        z.emplace_back(hz, own);
    }
    // 1 MHz: the plateau of the solution resistance, the phase on its way to 0.
    EXPECT_NEAR(std::abs(z[0].second), p.solutionOhms, 0.01 * p.solutionOhms);
    EXPECT_GT(degrees(z[0].second), -1.0);
    EXPECT_GT(degrees(z[0].second), degrees(z[1].second));
    EXPECT_GT(degrees(z[1].second), degrees(z[2].second));
    // 10 Hz to 0.1 Hz: the diffusion line.
    for (std::size_t k = 5; k < z.size(); ++k)
        EXPECT_NEAR(degrees(z[k].second), -45.0, 5.0) << z[k].first;
    const double slope = std::log10(std::abs(z[7].second) / std::abs(z[5].second)) / std::log10(z[7].first / z[5].first);
    EXPECT_NEAR(slope, -0.5, 0.03);
}

// Peak separation of a cyclic sweep at fine potential steps.
double peakSeparation(double solutionOhms, double rate)
{
    RedoxParams p;
    p.solutionOhms = solutionOhms;
    RedoxCell cell(p);
    const double step = 0.0002;
    const int n = 3000;
    std::vector<double> e, i;
    for (int k = 0; k <= 2 * n; ++k) {
        e.push_back(k <= n ? -0.1 + step * k : 0.5 - step * (k - n));
        i.push_back(cell.stepPotentiostatic(e.back(), step / rate));
    }
    const auto up = std::max_element(i.begin(), i.begin() + n + 1) - i.begin();
    const auto down = std::min_element(i.begin() + n + 1, i.end()) - i.begin();
    return e[static_cast<std::size_t>(up)] - e[static_cast<std::size_t>(down)];
}

// The solution resistance widens the peaks of a sweep by its ohmic drop only: the couple
// stays reversible at the sweep rates the program runs.
TEST(CellSmallSignal, RedoxSolutionResistanceKeepsTheSweepReversible)
{
    for (double rate : {0.1, 0.5, 1.0}) {
        const double without = peakSeparation(0, rate), with = peakSeparation(RedoxParams{}.solutionOhms, rate);
        EXPECT_GE(with, without) << rate;
        EXPECT_LT(with - without, 0.002) << rate;
    }
}

} // namespace
} // namespace kvn::sim
