#include "view/impedance_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kvn;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// What the caller put in its variables: a value no mode produces.
constexpr float kUnset = 12345;

struct Curve {
    std::vector<float> f, m, p; // frequency, admittance modulus, phase (rad)
    void add(double freq, double mod, double phase)
    {
        f.push_back(static_cast<float>(freq));
        m.push_back(static_cast<float>(mod));
        p.push_back(static_cast<float>(phase));
    }
};

struct Range {
    float xMin = kUnset, xMax = kUnset, yMin = kUnset, yMax = kUnset;
};

Range run(const Curve& c, int mode, bool autoFit = true, bool running = false, int count = -1)
{
    Range r;
    FindImpedanceRange(c.f, c.m, c.p, count < 0 ? static_cast<int>(c.f.size()) : count, mode,
                       autoFit, running, r.xMin, r.xMax, r.yMin, r.yMax);
    return r;
}

// Parallel R-C cell: Z = R / (1 + jwRC); stored as |Y| = 1/|Z| and the phase of Z.
// The corner frequency 1/(2 pi R C) = 100 Hz lies on a sample.
constexpr double kR = 1000, kC = 1 / (2 * M_PI * 1e5);
Curve rcSpectrum(bool downwards)
{
    Curve c;
    for (int k = 0; k <= 56; ++k) { // 8 points a decade, 1e5 .. 0.01 Hz
        const double f = std::pow(10.0, downwards ? 5 - k / 8.0 : -2 + k / 8.0);
        const double wrc = 2 * M_PI * f * kR * kC;
        const double zmod = kR / std::sqrt(1 + wrc * wrc);
        c.add(f, 1 / zmod, -std::atan(wrc));
    }
    return c;
}

} // namespace

TEST(FindImpedanceRange, AnalyticRcSpectrumInEveryDisplayForm)
{
    const Curve down = rcSpectrum(true), up = rcSpectrum(false);
    const double zLow = kR / std::sqrt(1 + std::pow(2 * M_PI * 1e5 * kR * kC, 2)); // |Z| at 100 kHz
    struct Case {
        int mode;
        bool autoFit, running;
        double xMin, xMax, yMin, yMax, tol;
    };
    const Case cases[] = {
        // Bode forms: decades of frequency, decades of |Z|.
        {0, true, false, -2, 5, std::log10(zLow), std::log10(kR), 1e-3},
        {1, true, false, -2, 5, std::log10(zLow), std::log10(kR), 1e-3},
        // Phase of a capacitive cell: from almost -90 degrees up to almost 0.
        {2, true, false, -2, 5, -89.9, -0.0, 0.1},
        // Impedance parts: Z'' down to -R/2 at the corner frequency (sampled near it), Z' up to R.
        {3, true, false, -2, 5, -kR / 2, kR, 0.1},
        // Admittance parts: Y' = 1/R, Y'' = -wC down to -2*pi*1e5*1e-6.
        {4, true, false, -2, 5, -2 * M_PI * 1e5 * kC, 1 / kR, 1e-3},
        // Nyquist semicircle; following the data at rest it is shown as it lies.
        {5, true, false, zLow * zLow / kR, kR, -kR / 2, -kR * 2 * M_PI * 0.01 * kR * kC, 0.1},
        // During a run the origin is included: Y max 0, X min 0.
        {5, true, true, 0, kR, -kR / 2, 0, 0.1},
        // Admittance plane, not following the data: Y' = 1/R from 0, Y'' up to 0.
        {6, false, false, 0, 1 / kR, -2 * M_PI * 1e5 * kC, 0, 1e-3},
        {7, true, false, -2, 5, -10, 110, 0},
    };
    for (const Case& c : cases) {
        for (const Curve* curve : {&down, &up}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + (curve == &down ? " down" : " up"));
            const Range r = run(*curve, c.mode, c.autoFit, c.running);
            EXPECT_NEAR(r.xMin, c.xMin, c.tol + 1e-4);
            EXPECT_NEAR(r.xMax, c.xMax, c.tol + 1e-4);
            EXPECT_NEAR(r.yMin, c.yMin, c.tol + 1e-4);
            EXPECT_NEAR(r.yMax, c.yMax, c.tol + 1e-4);
        }
    }
    // Bode and modulus forms agree exactly.
    const Range a = run(down, 0), b = run(down, 1);
    EXPECT_EQ(a.yMin, b.yMin);
    EXPECT_EQ(a.yMax, b.yMax);
}

TEST(FindImpedanceRange, EdgeCasesOfTheFormsAndTheOriginRule)
{
    struct Case {
        const char* name;
        Curve curve;
        int mode;
        bool autoFit, running;
        int count; // -1: every sample
        Range want;
    };
    Curve middleOutside;
    middleOutside.add(10, 1, 0);
    middleOutside.add(1e6, 1, 0); // not an end sample: not read
    middleOutside.add(1000, 1, 0);
    Curve one;
    one.add(100, 0.01, 0.5); // Z' = cos(0.5)/0.01, Z'' = sin(0.5)/0.01
    Curve signs; // every sin/|Y| negative, every cos/|Y| positive
    signs.add(1, 0.01, -0.3);
    signs.add(2, 0.02, -1.2);
    Curve real10to500; // real parts 10 .. 500 on the real axis
    real10to500.add(1, 1 / 10.0, 0);
    real10to500.add(2, 1 / 500.0, 0);
    Curve lowerHalf; // Z'' from -300 to -20
    lowerHalf.add(1, 1 / 300.0, -M_PI / 2);
    lowerHalf.add(2, 1 / 20.0, -M_PI / 2);
    Curve zeroHz;
    zeroHz.add(0, 1, 0);
    zeroHz.add(100, 1, 0);
    // Samples without a finite value: an admittance of zero, a lost phase, a lost frequency.
    Curve holes;
    holes.add(kNaN, 0.5, 0);
    holes.add(10, 0, 0);      // |Z| infinite
    holes.add(100, 0.1, kNaN);
    holes.add(1000, 0.01, 0);
    holes.add(kInf, 0.5, 0);
    Curve allBad;
    allBad.add(kNaN, 0, kNaN);
    allBad.add(kNaN, kNaN, kNaN);

    const float s05 = std::sin(0.5f) / 0.01f, c05 = std::cos(0.5f) / 0.01f;
    const Case cases[] = {
        {"middle sample outside the ends", middleOutside, 0, true, false, -1, {1, 3, 0, 0}},
        {"one sample, Bode", one, 1, true, false, -1, {2, 2, 2, 2}},
        {"one sample, Nyquist at rest", one, 5, true, false, -1, {c05, c05, s05, s05}},
        {"one sample, Nyquist running", one, 5, true, true, -1, {0, c05, 0, s05}},
        {"mode 3 spans both parts", signs, 3, true, false, -1,
         {0, std::log10(2.f), std::sin(-1.2f) / 0.02f, std::cos(-0.3f) / 0.01f}},
        {"mode 5 following the data at rest", real10to500, 5, true, false, -1, {10, 500, 0, 0}},
        {"mode 5 not following the data", real10to500, 5, false, false, -1, {0, 500, 0, 0}},
        {"mode 5 during a run", real10to500, 5, true, true, -1, {0, 500, 0, 0}},
        {"lower half plane reaches up to 0", lowerHalf, 5, false, false, -1, {0, 0, -300, 0}},
        {"0 Hz end is -15", zeroHz, 7, true, false, -1, {-15, 2, -10, 110}},
        {"non-finite samples skipped, Bode", holes, 1, true, false, -1, {1, 3, std::log10(2.f), 2}},
        {"non-finite samples skipped, Nyquist", holes, 5, true, false, -1, {2, 100, 0, 0}},
        {"no usable sample writes nothing", allBad, 5, false, true, -1, {}},
        {"no usable sample, Bode", allBad, 1, true, false, -1, {}},
        {"count 0 writes nothing", one, 7, true, false, 0, {}},
        {"unknown form writes nothing", one, 8, true, false, -1, {}},
        {"count beyond the arrays", one, 1, true, false, 50, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Range r = run(c.curve, c.mode, c.autoFit, c.running, c.count);
        EXPECT_NEAR(r.xMin, c.want.xMin, 1e-4);
        EXPECT_NEAR(r.xMax, c.want.xMax, 1e-4);
        EXPECT_NEAR(r.yMin, c.want.yMin, 1e-3);
        EXPECT_NEAR(r.yMax, c.want.yMax, 1e-3);
    }
}

TEST(FindImpedanceRange, PhaseInDegreesWithThePlottersPi)
{
    Curve c;
    c.add(1, 1, -1.5707963);
    c.add(2, 1, 0);
    const Range r = run(c, 2);
    EXPECT_FLOAT_EQ(r.yMin, static_cast<float>(-1.5707963f * 180.0 / 3.14159265358979));
    EXPECT_NEAR(r.yMin, -90, 1e-4);
    EXPECT_EQ(r.yMax, 0);
}
