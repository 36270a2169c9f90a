#include "analysis/measurements.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kvn::analysis {
namespace {

// ---- Pitting potential ----

struct Sweep {
    std::vector<float> x, y;
};

// A sweep from x0 in steps of inc; the current is passive (1e-7 A) except on the samples for
// which high says so (1e-3 A).
template <typename High>
Sweep sweep(int n, float x0, float inc, High high)
{
    Sweep s;
    for (int i = 0; i < n; ++i) {
        s.x.push_back(x0 + inc * static_cast<float>(i));
        s.y.push_back(high(i) ? 1e-3f : 1e-7f);
    }
    return s;
}

TEST(PittingPotential, FindsTheBreakdownSample)
{
    struct Case {
        const char* what;
        Sweep s;
        float inc;
        std::int32_t expected;
    };
    const Case cases[] = {
        // The sums before (10 mV) and after (10 mV past a 5 mV gap) differ most once the gap
        // reaches the jump: five samples before it, the earliest of equal rises.
        {"breakdown at 0.3 V, 1 mV steps", sweep(600, 0, 0.001f, [](int i) { return i >= 300; }), 0.001f, 295},
        {"coarse steps: one-sample windows", sweep(20, 0, 0.05f, [](int i) { return i >= 10; }), 0.05f, 9},
        {"no step given: one-sample windows", sweep(20, 0, 0.05f, [](int i) { return i >= 10; }), 0, 9},
        {"falling current: the first sample", sweep(600, 0, 0.001f, [](int i) { return i < 300; }), 0.001f, 0},
        {"two equal breakdowns: the earlier", sweep(600, 0, 0.001f, [](int i) { return (i >= 200 && i < 300) || i >= 400; }),
         0.001f, 195},
        // Only 49 mV of sweep: the search starts at the first full window, not below sample 0.
        {"no sample 0.1 V above the first", sweep(50, 0, 0.001f, [](int i) { return i >= 5; }), 0.001f, 10},
    };
    for (const Case& c : cases) {
        const auto index = pittingIndex(c.s.x, c.s.y, static_cast<std::int32_t>(c.s.x.size()), c.inc);
        ASSERT_TRUE(index.has_value()) << c.what;
        EXPECT_EQ(*index, c.expected) << c.what;
    }
}

TEST(PittingPotential, ShowsThePotentialOrNothingForAnEmptyCurve)
{
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    const Sweep s = sweep(600, -0.2f, 0.001f, [](int i) { return i >= 500; });
    showPittingPotential(s.x, s.y, 600, 0.001f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("点蚀电位(V) = 0.2950"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("显示测量结果"));

    showPittingPotential(s.x, s.y, 0, 0.001f);
    // A count beyond the arrays reads only what they hold.
    EXPECT_FALSE(pittingIndex({}, {}, 10, 0.001f).has_value());
    EXPECT_EQ(messages.shown.size(), 1u);
    UserMessages::setCurrent(nullptr);
}

// ---- Step polarisation ----

struct Relaxation {
    float rs, rp, tau; // Ω, Ω, s
    int before, after; // samples
};

constexpr float kPeriod = 0.001f; // s
constexpr float kRh = 1000;       // the step values are A × RhScale
constexpr float kStep = 1.0f;     // 1 mA

std::vector<float> relaxation(const Relaxation& r)
{
    const float dI = kStep / kRh;
    std::vector<float> y(static_cast<std::size_t>(r.before), 0.1f);
    for (int i = 0; i < r.after; ++i) {
        const float t = kPeriod * static_cast<float>(i);
        y.push_back(0.1f + dI * r.rs + dI * r.rp * (1 - std::exp(-t / r.tau)));
    }
    return y;
}

struct StepFixture {
    ScriptedMessages messages;
    float valid = 0, rs = -1, rp = -1, cdl = -1;
    StepFixture() { UserMessages::setCurrent(&messages); }
    ~StepFixture() { UserMessages::setCurrent(nullptr); }
    StepResults out() { return {valid, rs, rp, cdl}; }
    StepFindings measure(const std::vector<float>& y, std::int32_t first, float before = 0, float after = kStep)
    {
        return measureStepPolarisation(y, static_cast<std::int32_t>(y.size()), first, before, after, kRh, kPeriod,
                                       out());
    }
};

TEST(StepPolarisation, GivesTheCellOfAnExponentialRelaxation)
{
    StepFixture f;
    const Relaxation cell{10, 100, 0.05f, 100, 1000};
    const StepFindings r = f.measure(relaxation(cell), cell.before);
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(f.valid, 1.0f);
    EXPECT_NEAR(f.rs, 10 * 1.041f, 1e-3f);
    EXPECT_NEAR(f.rp, 100, 0.05f);
    EXPECT_NEAR(r.tau, cell.tau, kPeriod);
    EXPECT_FLOAT_EQ(f.cdl, r.tau * 1e6f / f.rp);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(StepPolarisation, WarnsOfAShortStepAndOfASmallPolarisation)
{
    const QString shortStep = QStringLiteral("阶跃时间不够长，极化电阻及双层电容拟合误差较大。");
    const QString smallRp = QStringLiteral("极化电阻过小，极化电阻及双层电容拟合误差较大。");
    struct Case {
        const char* what;
        Relaxation cell;
        std::vector<QString> warnings;
    };
    const Case cases[] = {
        {"step of four time constants", {10, 100, 0.05f, 100, 200}, {shortStep}},
        {"polarisation below half the solution resistance", {10, 4, 0.05f, 100, 1000}, {smallRp}},
        {"both", {10, 4, 0.05f, 100, 200}, {shortStep, smallRp}},
    };
    for (const Case& c : cases) {
        StepFixture f;
        const StepFindings r = f.measure(relaxation(c.cell), c.cell.before);
        EXPECT_TRUE(r.computed) << c.what;
        ASSERT_EQ(f.messages.shown.size(), c.warnings.size()) << c.what;
        for (std::size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_EQ(f.messages.shown[i].text, c.warnings[i]) << c.what;
    }
}

// What a curve cannot give is 0 and not valid, whatever the curve before gave, and is not
// warned of.
TEST(StepPolarisation, ACurveWithoutAStepComputesNothing)
{
    const Relaxation cell{10, 100, 0.05f, 100, 1000};
    const std::vector<float> y = relaxation(cell);
    const auto n = static_cast<std::int32_t>(y.size());
    struct Case {
        const char* what;
        std::int32_t first;
        float before, after;
    };
    const Case cases[] = {
        {"equal currents", 100, kStep, kStep},
        {"step at sample 0", 0, 0, kStep},
        {"step at the end", n, 0, kStep},
        {"step beyond the end", n + 5, 0, kStep},
    };
    for (const Case& c : cases) {
        StepFixture f;
        ASSERT_TRUE(f.measure(y, 100).computed); // a good measurement first
        f.messages.shown.clear();
        const StepFindings r = f.measure(y, c.first, c.before, c.after);
        EXPECT_FALSE(r.computed) << c.what;
        EXPECT_EQ(f.valid, 0.0f) << c.what;
        EXPECT_EQ(f.rs + f.rp + f.cdl + r.tau, 0.0f) << c.what;
        EXPECT_TRUE(f.messages.shown.empty()) << c.what;
    }
}

// A potential that does not move after the jump gives the solution resistance only.
TEST(StepPolarisation, AFlatStepGivesNoCapacitance)
{
    StepFixture f;
    ASSERT_TRUE(f.measure(relaxation({10, 100, 0.05f, 100, 1000}), 100).computed);
    f.messages.shown.clear();
    std::vector<float> y(100, 0.1f);
    y.resize(600, 0.11f);
    const StepFindings r = f.measure(y, 100);
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(f.valid, 1.0f);
    EXPECT_NEAR(f.rs, 10 * 1.041f, 1e-3f);
    EXPECT_EQ(f.rp, 0);
    EXPECT_EQ(f.cdl, 0);
    EXPECT_EQ(r.tau, 0);
    EXPECT_EQ(f.messages.shown.size(), 1u); // the polarisation resistance is below Rs / 2
}

// ---- Device resistance ----

TEST(DeviceResistance, TheMeanOfTheCurveOrNothing)
{
    float r = -1, valid = 0;
    const std::vector<float> y = {99.5f, 100.5f, 100, 100, 250};
    measureDeviceResistance(y, 4, r, valid);
    EXPECT_FLOAT_EQ(r, 100);
    EXPECT_EQ(valid, 1.0f);
    for (std::int32_t count : {0, -3}) {
        r = -1;
        measureDeviceResistance(y, count, r, valid);
        EXPECT_EQ(r, 0) << count;
        EXPECT_EQ(valid, 0) << count;
    }
}

// ---- Tin coating ----

TEST(TinCoating, TheDerivativeTrimIsHeldToItsRange)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"10", 10}, {"-3", 0}, {"250", 100}, {"7.5", 8}, {"6.5", 6}, {"", 0}, {"abc", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(derivativeTrim(QString::fromUtf8(text)), expected) << text;
}

// The first search begins at the half-width w = count / 20, held to 10 .. 40; what lies
// before it is still found as the second minimum.
TEST(TinCoating, TheFirstSearchSkipsTheHalfWidth)
{
    struct Case {
        std::int32_t count, negative, deepest;
    };
    const Case cases[] = {
        {100, 9, 0}, {100, 10, 10}, {2000, 39, 0}, {2000, 40, 40}, {400, 20, 20}, {400, 19, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> d(static_cast<std::size_t>(c.count), 0.0f);
        d[static_cast<std::size_t>(c.negative)] = -1;
        const TinTransitions t = findTinTransitions(d, c.count);
        EXPECT_EQ(t.deepest, c.deepest) << c.count << " " << c.negative;
        EXPECT_EQ(t.t1, 0) << c.count << " " << c.negative;
        EXPECT_EQ(t.t2, c.negative) << c.count << " " << c.negative;
    }
    // Without a negative value both transitions are sample 0.
    const std::vector<float> flat(300, 1.0f);
    const TinTransitions t = findTinTransitions(flat, 300);
    EXPECT_EQ(t.t1 + t.t2 + t.deepest, 0);
}

// The second minimum lies outside four lobe widths around the first and the two come
// ordered.
TEST(TinCoating, TheSecondMinimumLiesOutsideTheFirstLobe)
{
    std::vector<float> d(1000, 0.0f);
    for (int i = 600; i < 605; ++i) // lobe of 5 samples, deepest at 604
        d[static_cast<std::size_t>(i)] = -2.0f - static_cast<float>(i - 600);
    d[585] = -5.5f; // inside 4 × 5 samples of it: excluded
    d[300] = -1.0f;
    const TinTransitions t = findTinTransitions(d, 1000);
    EXPECT_EQ(t.t1, 300);
    EXPECT_EQ(t.t2, 604);
}

struct TinCurve {
    TechnicPara para;
    std::vector<float> x, y;
    float t1 = 0, t2 = 0, tin = -1, alloy = -1, valid = 0;
    TinResults out() { return {t1, t2, tin, alloy, valid}; }
};

// Potential of a stripping curve: two plateaus, each ended by a steep rise of 0.2 V.
TinCurve tinCurve(int n, int end1, int end2)
{
    TinCurve c;
    c.para.plnumtechnic = 86;
    c.para.plptwork = n;
    c.para.piperiodP = 1000; // a sample a second
    c.para.RhScale = 100;
    c.para.piMultiArer = 2;
    for (int i = 0; i < n; ++i) {
        c.x.push_back(static_cast<float>(i));
        const float v = -0.5f + 0.1f * (std::tanh((i - end1) / 2.0f) + std::tanh((i - end2) / 2.0f) + 2);
        c.y.push_back(v);
    }
    c.y.resize(static_cast<std::size_t>(n + 10), 0.0f);
    c.x.resize(static_cast<std::size_t>(n + 10), 0.0f);
    return c;
}

TEST(TinCoating, FindsBothTransitionsAndTheAmounts)
{
    TinCurve c = tinCurve(1000, 300, 700);
    const std::vector<float> measured = c.y;
    const float current = 0.5f; // A × RhScale
    measureTinCoating(c.para, current, QStringLiteral("10"), c.x, c.y, c.out());
    EXPECT_NEAR(c.t1, 300, 6);
    EXPECT_NEAR(c.t2, 700, 6);
    const float i = current / c.para.RhScale;
    const float x1 = c.x[static_cast<std::size_t>(c.t1)], x2 = c.x[static_cast<std::size_t>(c.t2)];
    EXPECT_FLOAT_EQ(c.tin, i * 6.1503f * x1 / 2);
    EXPECT_FLOAT_EQ(c.alloy, (2.0f / 3.0f) * 6.1503f * i * (x2 - x1) / 2);
    EXPECT_EQ(c.valid, 1.0f);
    EXPECT_EQ(std::memcmp(c.y.data(), measured.data(), measured.size() * sizeof(float)), 0);
}

// Without an electrode area the amounts stay and are not marked valid; the curve is back.
TEST(TinCoating, NoAreaGivesNoAmounts)
{
    for (const QString& trim : {QStringLiteral("-3"), QStringLiteral("250")}) {
        TinCurve c = tinCurve(400, 120, 280);
        c.para.piMultiArer = 0;
        const std::vector<float> measured = c.y;
        measureTinCoating(c.para, 0.5f, trim, c.x, c.y, c.out());
        EXPECT_EQ(c.tin, -1) << trim.toStdString();
        EXPECT_EQ(c.alloy, -1) << trim.toStdString();
        EXPECT_EQ(c.valid, 0) << trim.toStdString();
        EXPECT_EQ(std::memcmp(c.y.data(), measured.data(), measured.size() * sizeof(float)), 0) << trim.toStdString();
    }
}

} // namespace
} // namespace kvn::analysis
