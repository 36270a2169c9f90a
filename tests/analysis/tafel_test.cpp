#include "analysis/tafel.h"

#include "core/number_text.h"
#include "experiment/work_curves.h"
#include "plot/plot_results.h"
#include "process/clear_peak.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kvn::analysis {
namespace {

// A corroding electrode without the reverse reactions: each branch a pure exponential, so
// a straight Tafel line on every window. The step is a power of two, so the overpotentials
// of the samples are exact in single precision.
struct Electrode {
    double ecorr = -0.5, icorr = 1e-5, ba = 0.06, bc = 0.12;
    double step = 1.0 / 512;
    int half = 128; // samples on each side of Ecorr: 0.25 V branches
};

// Scanned upward (cathodic first) or downward. The sample at Ecorr carries the sign of the
// branch scanned first, so the first sign change lies right after it.
void fill(WorkCurves& w, TechnicPara& p, const Electrode& e, bool upward)
{
    const int n = 2 * e.half + 1;
    w.gWorkX.assign(n, 0);
    w.gWorkY.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        const double eta = (upward ? i - e.half : e.half - i) * e.step;
        double y = 0;
        if (eta < 0)
            y = -e.icorr * std::pow(10.0, -eta / e.bc);
        else if (eta > 0)
            y = e.icorr * std::pow(10.0, eta / e.ba);
        else
            y = upward ? -e.icorr : e.icorr;
        w.gWorkX[i] = static_cast<float>(e.ecorr + eta);
        w.gWorkY[i] = static_cast<float>(y);
    }
    p.plptwork = n;
    p.plnumtechnic = 101;
}

TafelCurve curveOf(const WorkCurves& w, const TechnicPara& p) { return {w.gWorkX, w.gWorkY, p.plptwork}; }

TEST(TafelBranches, PureExponentialsGiveTheirSlopesAndCurrentScannedBothWays)
{
    const Electrode e;
    for (bool upward : {true, false}) {
        SCOPED_TRACE(upward ? "upward" : "downward");
        WorkCurves w;
        TechnicPara p;
        fill(w, p, e, upward);
        PeakTable t;
        TafelState s;
        for (std::int16_t k : {kTafelCathodic, kTafelAnodic}) {
            t.gPeakWinLo[k] = 0.06f;
            t.gPeakWinHi[k] = 0.11f;
            ASSERT_TRUE(FindTafelBranches(curveOf(w, p), t, k, s)) << k;
            EXPECT_EQ(t.gPeakTop[k], e.half);
        }
        EXPECT_FLOAT_EQ(s.bounds.mTafelEo, static_cast<float>(e.ecorr));
        EXPECT_NEAR(t.gPeakArea[1], e.bc, 0.01 * e.bc);
        EXPECT_NEAR(t.gPeakArea[2], e.ba, 0.01 * e.ba);
        EXPECT_NEAR(t.gPeakHeight[1], std::log10(e.icorr), 0.01);
        EXPECT_NEAR(t.gPeakHeight[2], std::log10(e.icorr), 0.01);
        // The cathodic window below Eo, the anodic one above, whichever way the scan ran.
        for (std::int16_t k : {kTafelCathodic, kTafelAnodic}) {
            const float sideOfFar = w.gWorkX[t.gPeakStart[k]] - s.bounds.mTafelEo;
            EXPECT_EQ(sideOfFar < 0, k == kTafelCathodic) << k;
            EXPECT_GE(std::fabs(sideOfFar), 0.11f);
            EXPECT_GE(std::fabs(w.gWorkX[t.gPeakEnd[k]] - s.bounds.mTafelEo), 0.06f);
        }
        EXPECT_FLOAT_EQ(s.bounds.mTafelEcEnd, static_cast<float>(e.ecorr - e.half * e.step));
        EXPECT_FLOAT_EQ(s.bounds.mTafelEaEnd, static_cast<float>(e.ecorr + e.half * e.step));
        EXPECT_FLOAT_EQ(s.mTafelSpanC, 0.25f);
    }
}

// The fit in single precision against the same fit in double, from the normal equations.
TEST(TafelBranches, LineFitAgreesWithADoubleFit)
{
    std::vector<float> x, y;
    for (int j = 0; j < 26; ++j) {
        x.push_back(0.06f + 0.002f * static_cast<float>(j));
        y.push_back(-4.0f + 12.5f * x.back() + 0.01f * static_cast<float>(std::sin(3.0 * j)));
    }
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    const double n = static_cast<double>(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) {
        sx += x[j];
        sy += y[j];
        sxy += static_cast<double>(x[j]) * y[j];
        sxx += static_cast<double>(x[j]) * x[j];
        syy += static_cast<double>(y[j]) * y[j];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    const double r = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    LineFit fit;
    ASSERT_TRUE(LineFitLeastSquares(x, y, fit));
    EXPECT_NEAR(fit.slope, slope, 1e-4 * std::fabs(slope));
    EXPECT_NEAR(fit.intercept, intercept, 1e-4 * std::fabs(intercept));
    EXPECT_NEAR(fit.r, r, 1e-4 * std::fabs(r));
}

TEST(TafelBranches, AWindowOfFourSamplesKeepsTheFitAndTheSlope)
{
    Electrode e;
    e.step = 1.0 / 128; // 7.8 mV
    e.half = 32;
    WorkCurves w;
    TechnicPara p;
    fill(w, p, e, true);
    PeakTable t;
    TafelState s;
    s.mFit = {3, 4, 0.5f};
    t.gPeakArea[1] = 0.2f;
    t.gPeakHeight[1] = -6;
    t.gPeakWinLo[1] = 0.06f;  // 8 samples from Eo
    t.gPeakWinHi[1] = 0.085f; // 11 samples: four in the window
    EXPECT_FALSE(FindTafelBranches(curveOf(w, p), t, kTafelCathodic, s));
    EXPECT_EQ(std::abs(t.gPeakEnd[1] - t.gPeakStart[1]) + 1, 4);
    EXPECT_EQ(s.mFit.slope, 3);
    EXPECT_EQ(s.mFit.intercept, 4);
    EXPECT_EQ(s.mFit.r, 0.5f);
    EXPECT_EQ(t.gPeakArea[1], 0.2f);
    // The kept slope still carries the middle of the window back to Eo.
    EXPECT_NE(t.gPeakHeight[1], -6);
}

TEST(TafelBranches, ABranchThatNeverHadASlopeGetsNoCurrent)
{
    Electrode e;
    e.step = 1.0 / 128;
    e.half = 32;
    WorkCurves w;
    TechnicPara p;
    fill(w, p, e, true);
    PeakTable t;
    TafelState s;
    t.gPeakHeight[1] = -6;
    t.gPeakWinLo[1] = 0.06f;
    t.gPeakWinHi[1] = 0.085f;
    FindTafelBranches(curveOf(w, p), t, kTafelCathodic, s);
    EXPECT_EQ(t.gPeakArea[1], 0);
    EXPECT_EQ(t.gPeakHeight[1], -6);
}

TEST(TafelBranches, WindowLimits)
{
    struct Case {
        const char* what;
        float span, lo, hi;
        float wantLo, wantHi;
    };
    const Case cases[] = {
        {"a 35 mV branch with the defaults", 0.035f, 0.025f, 0.04f, 0.015f, 0.025f},
        {"lo beyond hi on a long branch", 0.25f, 0.1f, 0.05f, 0.1f, 0.11f},
        {"the floors", 0.25f, 0.0f, 0.0f, 0.01f, 0.02f},
        {"just under the floors", 0.25f, 0.009f, 0.019f, 0.01f, 0.02f},
        {"the defaults on a long branch", 0.25f, 0.025f, 0.04f, 0.025f, 0.04f},
        {"both beyond the branch", 0.1f, 0.2f, 0.3f, 0.08f, 0.09f},
    };
    for (const Case& c : cases) {
        float lo = c.lo, hi = c.hi;
        limitTafelWindow(c.span, lo, hi);
        EXPECT_NEAR(lo, c.wantLo, 1e-6f) << c.what;
        EXPECT_NEAR(hi, c.wantHi, 1e-6f) << c.what;
    }
}

TEST(TafelBranches, ACurrentWithoutSignChangeKeepsEo)
{
    Electrode e;
    WorkCurves w;
    TechnicPara p;
    fill(w, p, e, true);
    for (float& y : w.gWorkY)
        y = -std::fabs(y) - 1e-9f; // all cathodic
    PeakTable t;
    std::int32_t numResult = 2;
    process::ClearPeak(t, numResult);
    TafelState s;
    s.bounds.mTafelEo = -0.3f;
    FindTafelBranches(curveOf(w, p), t, kTafelCathodic, s);
    EXPECT_EQ(t.gPeakTop[1], 0);
    EXPECT_EQ(s.bounds.mTafelEo, -0.3f);
}

TEST(TafelBranches, AStaleWindowOffTheCurveFitsNothing)
{
    Electrode e;
    WorkCurves w;
    TechnicPara p;
    fill(w, p, e, true);
    for (float& y : w.gWorkY)
        y = -std::fabs(y) - 1e-9f; // no sign change: the top is kept
    PeakTable t;
    // A table read from a file of a longer curve.
    t.gPeakTop[1] = 400;
    t.gPeakStart[1] = 300;
    t.gPeakEnd[1] = 350;
    t.gPeakArea[1] = 0.1f;
    t.gPeakHeight[1] = -5;
    TafelState s;
    s.mFit = {3, 4, 0.5f};
    EXPECT_FALSE(FindTafelBranches(curveOf(w, p), t, kTafelCathodic, s));
    EXPECT_EQ(t.gPeakArea[1], 0.1f);
    EXPECT_EQ(t.gPeakHeight[1], -5);
    EXPECT_EQ(s.mFit.slope, 3);
    // Nor do markers that cross nothing of it.
    EXPECT_FALSE(tafelWindowFromMarkers(curveOf(w, p), t, kTafelCathodic, 5.0f, 6.0f));
}

// The main window as the analysis sees it: the frame's boxes, its options and what it got.
struct Frame {
    std::map<TafelBox, QString> boxes;
    bool cathodic = false;
    std::vector<std::int16_t> enabled;
    int shown = 0, exits = 0, redraws = 0;
    MeasureLine line;
};

struct Fixture {
    TechnicPara para;
    WorkCurves work;
    PeakTable peaks;
    std::int16_t mStatus = 0, mPj = 0, mDealling = 0;
    Frame f;
    TafelAnalysis a{{para, work, peaks, mStatus, mPj, mDealling}, host()};

    explicit Fixture(bool upward = true, Electrode e = {})
    {
        fill(work, para, e, upward);
        for (const TafelBoxRow& row : tafelBoxes())
            f.boxes[row.box] = QString::fromUtf16(row.defaultText);
    }
    TafelHost host()
    {
        TafelHost h;
        h.boxText = [this](TafelBox b) { return f.boxes[b]; };
        h.setBoxText = [this](TafelBox b, const QString& t) { f.boxes[b] = t; };
        h.cathodicSelected = [this] { return f.cathodic; };
        h.selectCathodic = [this] {
            if (!f.cathodic) {
                f.cathodic = true;
                a.Option_Tafel_Click(1);
            }
        };
        h.enableBranch = [this](std::int16_t k) { f.enabled.push_back(k); };
        h.showMeasurement = [this] { ++f.shown; };
        h.setMeasureLine = [this](const MeasureLine& l) { f.line = l; };
        h.measureLine = [this] { return f.line; };
        h.ReDrawCurve = [this] { ++f.redraws; };
        h.menu_MeasureData_Click = [this] { ++f.exits; };
        return h;
    }
    QString box(TafelBox b) { return f.boxes[b]; }
};

TEST(TafelAnalysis, AutoTafelFillsBothEntries)
{
    const Electrode e;
    Fixture x;
    x.peaks.gPeakCycle = 3;
    x.a.AutoTafel();
    const PeakTable& t = x.peaks;
    EXPECT_EQ(t.gPeakMethod, 3);
    EXPECT_EQ(t.gPeakCycle, 0);
    EXPECT_EQ(x.para.NumResult, 2);
    EXPECT_EQ(x.mStatus, 2);
    EXPECT_EQ(x.mPj, 1);
    EXPECT_EQ(x.mDealling, 1);
    EXPECT_EQ(x.f.shown, 1);
    EXPECT_TRUE(x.f.cathodic);
    EXPECT_EQ(x.f.enabled, std::vector<std::int16_t>{1}); // through the option's Click
    const float eo = static_cast<float>(e.ecorr);
    for (std::int16_t k : {kTafelCathodic, kTafelAnodic}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.gPeakOn[k], 1);
        EXPECT_EQ(t.gPeakTop[k], e.half);
        EXPECT_FLOAT_EQ(t.gPeakWinLo[k], 0.025f);
        // The cathodic branch is fitted twice, the second time from the boxes the first wrote.
        EXPECT_NEAR(t.gPeakWinHi[k], 0.04f, e.step);
        // Start at the far end of the window, end at the near end.
        const float far = std::fabs(x.work.gWorkX[t.gPeakStart[k]] - eo);
        const float near = std::fabs(x.work.gWorkX[t.gPeakEnd[k]] - eo);
        EXPECT_GE(far, 0.04f);
        EXPECT_LT(far, 0.04f + e.step);
        EXPECT_GE(near, 0.025f);
        EXPECT_LT(near, 0.025f + e.step);
        EXPECT_NEAR(t.gPeakHeight[k], std::log10(e.icorr), 0.01);
    }
    EXPECT_NEAR(t.gPeakArea[1], e.bc, 0.01 * e.bc);
    EXPECT_NEAR(t.gPeakArea[2], e.ba, 0.01 * e.ba);
    // The boxes show the windows used, the line stands on the cathodic one.
    EXPECT_EQ(x.box(TafelBox::EcMin), QStringLiteral("0.025"));
    EXPECT_EQ(x.box(TafelBox::EcMax), QStringLiteral("0.041"));
    EXPECT_EQ(x.box(TafelBox::EaMax), QStringLiteral("0.041"));
    EXPECT_FLOAT_EQ(x.f.line.mLineX1, x.work.gWorkX[t.gPeakStart[1]]);
    EXPECT_FLOAT_EQ(x.f.line.mLineX2, x.work.gWorkX[t.gPeakEnd[1]]);
    EXPECT_FLOAT_EQ(x.f.line.mLineY2, std::log10(std::fabs(x.work.gWorkY[t.gPeakEnd[1]])));
}

TEST(TafelAnalysis, TheBoxesShowTheWindowsUsedAndAutoRestoresTheDefaults)
{
    Fixture x;
    x.a.AutoTafel();
    x.f.boxes[TafelBox::EcMin] = QStringLiteral("0.1");
    x.f.boxes[TafelBox::EcMax] = QStringLiteral("0.05");
    x.a.Cmd_TafelExe_Click();
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[1], 0.1f);
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinHi[1], 0.11f);
    EXPECT_EQ(x.box(TafelBox::EcMin), QStringLiteral("0.102")); // the first sample past 0.1
    EXPECT_EQ(x.box(TafelBox::EcMax), QStringLiteral("0.111"));
    // Kept for the next analysis, replaced by the defaults with "自动".
    x.a.AutoTafel();
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[1], 0.1f);
    x.a.Cmd_自动塔菲尔_Click();
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[1], 0.025f);
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinHi[1], 0.04f);
    EXPECT_EQ(x.box(TafelBox::EcMin), QStringLiteral("0.025"));
}

TEST(TafelAnalysis, EachOptionRefitsItsBranchAndEnablesItsBoxes)
{
    Fixture x;
    x.a.AutoTafel();
    x.f.enabled.clear();
    x.f.boxes[TafelBox::EaMin] = QStringLiteral("0.06");
    x.f.boxes[TafelBox::EaMax] = QStringLiteral("0.11");
    x.a.Option_Tafel_Click(2);
    EXPECT_EQ(x.mPj, 2);
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[2], 0.06f);
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[1], 0.025f);
    x.f.boxes[TafelBox::EcMin] = QStringLiteral("0.07");
    x.a.Option_Tafel_Click(1);
    EXPECT_EQ(x.mPj, 1);
    EXPECT_FLOAT_EQ(x.peaks.gPeakWinLo[1], 0.07f);
    EXPECT_EQ(x.f.enabled, (std::vector<std::int16_t>{2, 1}));
    // An option already selected is not clicked again by the analysis.
    x.f.enabled.clear();
    x.a.AutoTafel();
    EXPECT_TRUE(x.f.enabled.empty());
    x.a.Cmd_TafelExit_Click();
    EXPECT_EQ(x.f.exits, 1);
}

TEST(TafelAnalysis, OtherTechniquesAreNotEvaluated)
{
    Fixture x;
    x.para.plnumtechnic = 11;
    x.a.AutoTafel();
    EXPECT_EQ(x.peaks.gPeakArea[1], 0);
    EXPECT_EQ(x.f.redraws, 1); // the analysis's own repaint only
}

// The markers dragged on the plot become the branch's window.
TEST(TafelAnalysis, TheReleasedMarkersBecomeTheWindow)
{
    const Electrode e;
    for (bool upward : {true, false}) {
        SCOPED_TRACE(upward ? "upward" : "downward");
        Fixture x(upward);
        x.a.AutoTafel();
        const float eo = x.a.bounds().mTafelEo;
        const double within = e.step + 0.0005; // a sample and the boxes' three decimals
        x.f.line.mLineX1 = eo - 0.11f;
        x.f.line.mLineX2 = eo - 0.06f;
        x.a.tafelWindowReleased();
        EXPECT_NEAR(readValueText(x.box(TafelBox::EcMax)), 0.11, within);
        EXPECT_NEAR(readValueText(x.box(TafelBox::EcMin)), 0.06, within);
        EXPECT_EQ(x.box(TafelBox::EcMax).size(), 5); // refitted: "0.000"
        EXPECT_NEAR(x.peaks.gPeakWinHi[1], 0.11, e.step);
        EXPECT_NEAR(x.peaks.gPeakArea[1], e.bc, 0.01 * e.bc);
        EXPECT_FLOAT_EQ(x.f.line.mLineX1, x.work.gWorkX[x.peaks.gPeakStart[1]]);
        // Ends dragged past each other go back to the stored window first.
        const std::int32_t start = x.peaks.gPeakStart[1], end = x.peaks.gPeakEnd[1];
        std::swap(x.f.line.mLineX1, x.f.line.mLineX2);
        x.a.tafelWindowReleased();
        EXPECT_EQ(x.peaks.gPeakStart[1], start);
        EXPECT_EQ(x.peaks.gPeakEnd[1], end);
        // The anodic branch.
        x.a.Option_Tafel_Click(2);
        x.f.line.mLineX1 = eo + 0.1f;
        x.f.line.mLineX2 = eo + 0.07f;
        x.a.tafelWindowReleased();
        EXPECT_NEAR(readValueText(x.box(TafelBox::EaMax)), 0.1, within);
        EXPECT_NEAR(readValueText(x.box(TafelBox::EaMin)), 0.07, within);
    }
}

} // namespace
} // namespace kvn::analysis
