#include "analysis/measure_dispatch.h"
#include "analysis/measure_line.h"

#include "core/user_messages.h"
#include "experiment/work_curves.h"
#include "plot/plot_results.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvn::analysis {
namespace {

// The main window as the dispatcher sees it: the marks it keeps and the calls it got.
struct Window {
    bool measuring = false, peakDisp = true, button35 = false, frame = true;
    std::vector<std::string> calls;
    MeasureHost host()
    {
        MeasureHost h;
        // The returned callback keeps only the pointer to the name, which is enough because the
        // names are string literals. It also captures this, so the Window must stay where it is
        // once host() has been called.
        auto log = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        h.measuring = [this] { return measuring; };
        h.setMeasuring = [this](bool on) { measuring = on; };
        h.setButton35 = [this](bool on) { button35 = on; };
        h.setTafelFrameVisible = [this](bool on) { frame = on; };
        h.peakDisp = [this] { return peakDisp; };
        h.setPeakDisp = [this](bool on) { peakDisp = on; };
        h.CloseProcessPanels = log("CloseProcessPanels");
        h.RefreshMenu = log("RefreshMenu");
        h.ReDrawCurve = log("ReDrawCurve");
        h.MakeTxtPara = log("MakeTxtPara");
        h.menu_ZoomFull_Click = log("ZoomFull");
        h.ClearPeak = log("ClearPeak");
        h.AutoTafel = log("AutoTafel");
        h.OpenImpedanceFit = log("OpenImpedanceFit");
        h.showCyclingView = log("CyclingView");
        h.showPeakWindow = log("PeakWindow");
        h.showTinView = log("TinView");
        return h;
    }
};

struct Fixture {
    TechnicPara para;
    WorkCurves work;
    std::int16_t mStatus = 2, mDealling = 1;
    bool mNeedSave = false;
    Window w;
    ScriptedMessages messages;
    // Declared last because members are built in declaration order: the curve, the marks and w
    // must exist before d is bound to them. Clicks change mStatus, mDealling and mNeedSave in the
    // fixture itself, which is how the tests see them.
    MeasureDispatcher d{{para, work, mStatus, mDealling, mNeedSave}, w.host()};
    explicit Fixture(std::int32_t code)
    {
        para.plnumtechnic = code;
        // This global survives from test to test, and a leftover 1 would make the tin menu skip
        // its measurement.
        gStepResultValid = 0;
        UserMessages::setCurrent(&messages);
    }
    // The message sink is a member of this fixture, so the global pointer to it is dropped before
    // it dies.
    ~Fixture() { UserMessages::setCurrent(nullptr); }
    // The sample count comes from y, so x must not be longer than the arrays made for that count.
    // The arrays are sized before the copies, which write through plain iterators and do not grow
    // them.
    void curve(const std::vector<float>& x, const std::vector<float>& y)
    {
        para.plptwork = static_cast<std::int32_t>(y.size());
        ReDimCurveArrays(work, para.plptwork);
        std::copy(x.begin(), x.end(), work.gWorkX.begin());
        std::copy(y.begin(), y.end(), work.gWorkY.begin());
    }
};

TEST(MeasureDispatch, EachTechniqueGetsItsMeasurement)
{
    using K = MeasureKind;
    // Neighbouring codes can part ways: 270 and 277 are peak or Tafel measurements, while 271 and
    // 276, which lie between them, measure a device resistance.
    const std::pair<std::int32_t, MeasureKind> cases[] = {
        {0, K::Nothing},           {161, K::CyclingView},       {271, K::DeviceResistance}, {276, K::DeviceResistance},
        {86, K::TinCoating},       {106, K::PittingPotential},  {131, K::ImpedanceFit},     {81, K::StepPolarisation},
        {13, K::PeakOrTafel},      {101, K::PeakOrTafel},       {277, K::PeakOrTafel},      {270, K::PeakOrTafel},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(measureKindFor(code), kind) << code;
}

// The view-opening and immediate branches: what is called and whether button 35 is let go.
TEST(MeasureDispatch, ImmediateMeasurementsReleaseTheButton)
{
    struct Case {
        std::int32_t code;
        std::vector<std::string> calls;
        bool released;
    };
    const Case cases[] = {
        {0, {}, false},
        {161, {"CyclingView"}, false},
        {131, {"OpenImpedanceFit"}, true},
        {271, {"MakeTxtPara"}, true},
        {106, {}, true},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each code, so calls and marks of one case cannot leak into the next.
        Fixture f(c.code);
        // Three samples give code 271 something to average; without samples it would keep the
        // button, as the next test shows.
        f.curve({0, 0.001f, 0.002f}, {1, 2, 3});
        // Pressed beforehand, so a release shows as a change: 131, 271 and 106 let it go, 0 and
        // 161 leave it down.
        f.w.button35 = true;
        f.d.menu_MeasureData_Click();
        EXPECT_EQ(f.w.calls, c.calls) << c.code;
        EXPECT_EQ(f.w.button35, !c.released) << c.code;
        EXPECT_FALSE(f.w.measuring) << c.code;
    }
}

TEST(MeasureDispatch, DeviceResistanceWithoutSamplesKeepsTheButton)
{
    Fixture f(273);
    f.w.button35 = true;
    // A stale 5 shows that the click writes 0 rather than leaving the old value. No curve is
    // loaded, so there is nothing to average.
    gDeviceResistance = 5;
    f.d.menu_MeasureData_Click();
    EXPECT_EQ(gDeviceResistance, 0);
    EXPECT_EQ(gStepResultValid, 0);
    EXPECT_TRUE(f.w.button35);
}

// Twice on and off for a voltammogram; 101 starts the Tafel analysis instead of the window.
TEST(MeasureDispatch, ThePeakModeTogglesWithTheMenuAndTheButton)
{
    for (std::int32_t code : {13, 101}) {
        Fixture f(code);
        // The second round shows that switching off leaves nothing behind that would stop the mode
        // from being switched on again.
        for (int round = 0; round < 2; ++round) {
            f.w.calls.clear();
            // Set away from the values that switching off must write (0, 0 and true), so the
            // checks after the second click cannot pass by accident.
            f.mStatus = 2;
            f.mDealling = 1;
            f.mNeedSave = false;
            f.d.menu_MeasureData_Click();
            EXPECT_TRUE(f.w.measuring);
            EXPECT_TRUE(f.w.button35);
            EXPECT_EQ(f.w.calls, (std::vector<std::string>{"CloseProcessPanels", code == 101 ? "AutoTafel" : "PeakWindow"}));
            EXPECT_FALSE(f.mNeedSave);

            f.w.calls.clear();
            // The same menu entry, now with measuring true from the first click, takes the
            // switch-off path. Only this path marks the data as needing to be saved.
            f.d.menu_MeasureData_Click();
            EXPECT_FALSE(f.w.measuring);
            EXPECT_FALSE(f.w.button35);
            EXPECT_FALSE(f.w.frame);
            EXPECT_EQ(f.mStatus, 0);
            EXPECT_EQ(f.mDealling, 0);
            EXPECT_TRUE(f.mNeedSave);
            EXPECT_EQ(f.w.calls, (std::vector<std::string>{"RefreshMenu", "ReDrawCurve"}));
            // Shown again by hand, so that the next round sees the frame being hidden and not
            // merely still hidden.
            f.w.frame = true;
        }
    }
}

TEST(MeasureDispatch, ThePeakDisplayToggles)
{
    Fixture f(13);
    f.d.menu_PeakDisp_Click();
    EXPECT_FALSE(f.w.peakDisp);
    f.d.menu_PeakDisp_Click();
    EXPECT_TRUE(f.w.peakDisp);
    // The curve is redrawn before the menu is refreshed, the reverse of the order used when the
    // peak mode is switched off.
    EXPECT_EQ(f.w.calls, (std::vector<std::string>{"ReDrawCurve", "RefreshMenu", "ReDrawCurve", "RefreshMenu"}));
}

// 81 on a relaxation puts its results on the panel; the zoom follows.
TEST(MeasureDispatch, TheStepMeasurementFillsItsResults)
{
    Fixture f(81);
    // Fifty samples at 0.1 V, then a jump of 0.01 V (1 mA through 10 Ω) and a rise towards a
    // further 0.1 V (1 mA through 100 Ω). The time constant is 50 samples, so 500 samples cover
    // ten of them and the end is practically flat.
    std::vector<float> x, y(50, 0.1f);
    for (int i = 0; i < 500; ++i)
        y.push_back(0.1f + 0.01f + 0.1f * (1 - std::exp(-static_cast<float>(i) / 50)));
    for (std::size_t i = 0; i < y.size(); ++i)
        x.push_back(static_cast<float>(i));
    f.curve(x, y);
    f.para.RhScale = 1000;
    f.para.piperiodP = 0.001f;
    // 50 is the x of the first sample after the jump.
    gStepTime[0] = 50;
    gStepValue[0] = 0;
    gStepValue[1] = 1; // 1 mA
    f.w.button35 = true;
    f.d.menu_MeasureData_Click();
    EXPECT_EQ(gStepResultValid, 1.0f);
    // The result carries a factor of 1.041 on top of the 0.01 V / 1 mA = 10 Ω built into the
    // curve.
    EXPECT_NEAR(gSolutionResistance, 10 * 1.041f, 1e-3f);
    EXPECT_NEAR(gPolarizationResistance, 100, 0.1f);
    EXPECT_GT(gDoubleLayerCapacitance, 0);
    EXPECT_EQ(f.w.calls, (std::vector<std::string>{"MakeTxtPara", "ZoomFull"}));
    EXPECT_FALSE(f.w.button35);
    // Globals are not reset by the fixture, so the step is taken back for the tests that follow.
    gStepTime[0] = 0;
    gStepValue[1] = 0;
}

// The tin menu measures only without valid results, then shows the view; other techniques
// get nothing. Y and Y2 are the same to the bit afterwards.
TEST(MeasureDispatch, TheTinMenuMeasuresOnceAndShowsTheView)
{
    {
        Fixture f(13);
        f.d.menu_测量镀锡量_Click();
        EXPECT_TRUE(f.w.calls.empty());
    }
    {
        // No sample for the transition points to stand on: told, nothing measured or shown.
        Fixture f(86);
        f.d.menu_测量镀锡量_Click();
        EXPECT_TRUE(f.w.calls.empty());
        EXPECT_TRUE(f.messages.sawText(MeasureDispatcher::kNoTinSamplesText));
    }
    Fixture f(86);
    std::vector<float> x, y;
    for (int i = 0; i < 600; ++i) {
        x.push_back(static_cast<float>(i));
        // The two tanh terms plus 2 run from 0 to 4, so the potential climbs from -0.5 V to -0.3 V
        // around sample 200 and to -0.1 V around sample 400. Those two steep rises are the
        // transitions to be found.
        y.push_back(-0.5f + 0.1f * (std::tanh((i - 200) / 2.0f) + std::tanh((i - 400) / 2.0f) + 2));
    }
    f.curve(x, y);
    // A ramp makes Y2 differ from sample to sample, so a change left behind in it would show in
    // the comparison below.
    for (std::size_t i = 0; i < f.work.gWorkY2.size(); ++i)
        f.work.gWorkY2[i] = static_cast<float>(i) * 0.25f;
    const std::vector<float> y1 = f.work.gWorkY, y2 = f.work.gWorkY2;
    f.para.piperiodP = 1000;
    f.para.RhScale = 1;
    f.para.piMultiArer = 1;
    // Current and area are both nonzero, which the tin amount needs to come out above 0.
    gStepValue[1] = 0.01f;
    f.w.button35 = true;
    f.d.menu_MeasureData_Click();
    EXPECT_EQ(f.w.calls, (std::vector<std::string>{"RefreshMenu", "ClearPeak", "MakeTxtPara", "ZoomFull", "TinView"}));
    EXPECT_FALSE(f.w.button35);
    EXPECT_EQ(gStepResultValid, 1.0f);
    // x equals the sample number here, so the tolerance is six samples around each rise.
    EXPECT_NEAR(gTinT1, 200, 6);
    EXPECT_NEAR(gTinT2, 400, 6);
    EXPECT_GT(gTinAmount, 0);
    EXPECT_EQ(std::memcmp(f.work.gWorkY.data(), y1.data(), y1.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(f.work.gWorkY2.data(), y2.data(), y2.size() * sizeof(float)), 0);

    f.w.calls.clear();
    // gStepResultValid is still 1 from the measurement above, so this click goes straight to the
    // view.
    f.d.menu_测量镀锡量_Click();
    EXPECT_EQ(f.w.calls, (std::vector<std::string>{"TinView"}));
    gStepValue[1] = 0;
    gStepResultValid = 0;
}

// ---- The measurement line ----

TEST(MeasureLine, EndsOfTheSelectedEntry)
{
    const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<float> y = {5, 6, 7, 9, 12, 9, 8, 8, 8, 8};
    struct Case {
        const char* what;
        std::int32_t method, start, end, top;
        float height;
        MeasureLine expected;
    };
    // Negative values that the curve does not contain: a field still holding one was left
    // untouched.
    const MeasureLine before{-1, -2, -3, -4};
    // Method 0 is the half-peak and draws a baseline from the start through the point one peak
    // height below the top. With start and top both at x 4 that line would have a run of 0, so its
    // slope cannot be formed and Y2 stays as it was.
    const Case cases[] = {
        {"other methods join the curve's ends", 1, 1, 7, 4, 0, {1, 6, 7, 8}},
        // The point below the top is 12 - 4 = 8 at x 4; from (1, 6) on to x 7: 6 + 2 * 6 / 3.
        {"half-peak: baseline extended through the point below the top", 0, 1, 7, 4, 4, {1, 6, 7, 10}},
        {"half-peak with the top at the start's X keeps Y2", 0, 4, 7, 4, 4, {4, 12, 7, -4}},
        {"an end outside the curve keeps X2 and Y2", 1, 1, 12, 4, 0, {1, 6, -3, -4}},
        {"a start below the curve keeps X1 and Y1", 1, -1, 7, 4, 0, {-1, -2, 7, 8}},
        // Only count samples are the curve: sample 8 lies beyond it.
        {"the curve ends at count", 2, 1, 8, 4, 0, {1, 6, -3, -4}},
    };
    for (const Case& c : cases) {
        PeakTable t;
        t.gPeakMethod = c.method;
        t.gPeakOn[3] = 1;
        t.gPeakStart[3] = c.start;
        t.gPeakEnd[3] = c.end;
        t.gPeakTop[3] = c.top;
        t.gPeakHeight[3] = c.height;
        MeasureLine line = before;
        // The arrays hold ten samples but the count is 8, so samples 8 and 9 must not be used as
        // ends.
        Let_mXm(t, 3, x, y, 8, line);
        EXPECT_FLOAT_EQ(line.mLineX1, c.expected.mLineX1) << c.what;
        EXPECT_FLOAT_EQ(line.mLineY1, c.expected.mLineY1) << c.what;
        EXPECT_FLOAT_EQ(line.mLineX2, c.expected.mLineX2) << c.what;
        EXPECT_FLOAT_EQ(line.mLineY2, c.expected.mLineY2) << c.what;
    }
    // An entry outside the table changes nothing.
    MeasureLine line = before;
    Let_mXm(PeakTable{}, 40, x, y, 8, line);
    EXPECT_EQ(line.mLineX1, -1);
    EXPECT_EQ(line.mLineY2, -4);
}

} // namespace
} // namespace kvn::analysis
