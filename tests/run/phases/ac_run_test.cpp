/*
 * Checks AC voltammetry from its wave tables up to complete simulated runs. The lower tests
 * compare tables, range rules and staircase codes with closed formulas; the middle ones call the
 * phases by hand and inspect the frames the simulated instrument received; the last ones run to
 * the end and compare the curve with electrochemical theory. A rig's plan must be set before the
 * run is started, because it fills both the run parameters and two globals that the run reads.
 * Phases 0, 1 and 2 are then called in that order on the same rig.
 */
#include "acquire/ac_handlers.h"
#include "run/phases/ac_voltammetry_phases.h"
#include "run/phases/ac_waveform.h"
#include "sweep_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kvn::run {
namespace {

using testing::SweepRig;

constexpr double kTwoPi = 6.28318530717958;

// A model whose table offers all five AC voltammetries (the 7720 lacks 114 and 115).
sim::InstrumentConfig acModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7520;
    return c;
}

// An AC voltammogram's plan as its dialog derives it: 10 Hz, 126 samples a period, two
// periods a point in the real-time mode, or one sample a reading through the barrel.
struct AcRig : SweepRig {
    // plan() overwrites these two globals, so the rig saves them here and its destructor puts them
    // back; otherwise one test's period settings would leak into the next.
    AcRig() : SweepRig(nullptr, acModel()), savedSlice(gSlice), savedWaves(gWavesPerPoint) {}
    ~AcRig()
    {
        gSlice = savedSlice;
        gWavesPerPoint = savedWaves;
    }
    // Expects a positive step and a nonzero frequency, as both are divisors. From -0.2 to 0.6 by
    // 0.004 gives 200 samples a segment and 201 in the curve; two periods at 10 Hz give 0.2 s a
    // point.
    void plan(std::int32_t technique, float init, float final, float step, float amplitude, float frequency,
              std::int32_t n, std::int32_t periods, std::int32_t preSample = 16, std::int32_t segments = 1)
    {
        auto& p = para;
        p.plnumtechnic = technique;
        p.piEvInit = p.piEvStart = p.piEvQuiet = init;
        p.piEvFinal = final;
        p.piEvIncrement = step;
        p.piEvAmplitude = amplitude;
        p.FreqInit = frequency;
        p.piIaScale = 1e-4f;
        p.plnumsegment = segments;
        // Rounded, not truncated, since the float quotient can fall just under the whole number
        // and lose a sample.
        p.NumSaPerSegment = static_cast<std::int32_t>(std::lround(std::fabs(final - init) / step));
        // Neighbouring segments share their turning point, so only one extra point is added: six
        // segments of 200 make 1201.
        p.NumSaInCurve = p.NumSaPerSegment * segments + 1;
        p.NumPreSample = preSample;
        p.piperiodP = p.piperiods = static_cast<float>(periods) / frequency;
        gSlice = n;
        gWavesPerPoint = periods;
    }
    // Starts the run, then turns the timers off so that the test can call the phases itself. The
    // recorded frames are cleared, so later checks see only what was sent after the start. Returns
    // whether the run was accepted.
    bool start()
    {
        exp.runStart.RunExe();
        exp.timers.setEnabled(false);
        names.clear();
        data.clear();
        return state.f_Running;
    }
    // Collects the payloads of the frames with this name, in the order sent; names and data are
    // parallel lists and must stay the same length.
    std::vector<Bytes> all(const QString& name) const
    {
        std::vector<Bytes> out;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                out.push_back(data[static_cast<std::size_t>(i)]);
        return out;
    }
    // The 2560 words of the pages as the instrument received them.
    std::vector<std::int32_t> pageWords() const
    {
        std::vector<std::int32_t> w;
        // k is a byte offset, not a word index, hence the step of 2; the bound keeps a word from
        // reading past the page.
        for (const auto& page : all(QStringLiteral("page")))
            for (std::size_t k = 0; k + 1 < page.size(); k += 2)
                w.push_back(word(page, k));
        return w;
    }
    std::int32_t savedSlice, savedWaves;
};

TEST(AcWaveformTest, TablesAreTheCosineAndItsQuarterShiftedReferences)
{
    AcWaveTables t;
    fillAcWaveTables(t);
    for (int i : {0, 1, 2, 17, 31}) {
        const int n = AcWaveTables::periodOf(i);
        // The references lead by a quarter period in whole samples, rounded down: column 31 has
        // 126 samples and shifts by 31, not 31.5. Column 0 has 4 samples and shifts by 1, as
        // column 1 does.
        const int shift = i == 0 ? 1 : i;
        ASSERT_EQ(n / 4, shift);
        for (int j = 0; j < 128; ++j) {
            const auto k = AcWaveTables::at(i, j);
            // A column always has 128 places but only n are used; the wave is zero behind them, so
            // column 31 ends in two zeros.
            if (j >= n) {
                EXPECT_EQ(t.mAcWaveTable[k], 0.0f) << i << " " << j;
                continue;
            }
            const double w = kTwoPi / n;
            EXPECT_NEAR(t.mAcWaveTable[k], std::cos(j * w), 1e-7) << i << " " << j;
            EXPECT_NEAR(t.mRefCosTable[k], std::cos((j + shift) * w), 1e-7) << i << " " << j;
            EXPECT_NEAR(t.mRefSinTable[k], -std::sin((j + shift) * w), 1e-7) << i << " " << j;
        }
    }
    // The 1000-sample wave has its own tables, and its quarter period is exactly 250 samples.
    for (int j : {0, 1, 249, 250, 500, 999}) {
        const double w = kTwoPi / 1000;
        EXPECT_NEAR(t.mAcWave1000[static_cast<std::size_t>(j)], std::cos(j * w), 1e-7);
        EXPECT_NEAR(t.mRefCos1000[static_cast<std::size_t>(j)], std::cos((j + 250) * w), 1e-7);
        EXPECT_NEAR(t.mRefSin1000[static_cast<std::size_t>(j)], -std::sin((j + 250) * w), 1e-7);
    }
}

// The download as the instrument records it: the pointer words first, then ten pages of
// the scaled half periods, each acknowledged.
TEST(AcWaveformTest, PagesCarryTheScaledHalfPeriods)
{
    for (float a : {0.0f, 1.6f, 3.2f}) {
        SCOPED_TRACE(a);
        AcRig r;
        r.plan(111, -0.2f, 0.6f, 0.004f, 0.01f, 10, 126, 2);
        ASSERT_TRUE(r.start()) << r.messageTexts().join('|').toStdString();
        // 255 reports a complete download; a stopped one returns 0, as the next test shows.
        EXPECT_EQ(r.exp.acWave.LoadAcWaveform(a), 255);
        EXPECT_FALSE(r.state.mDownloadBusy);
        ASSERT_GE(r.names.size(), 11);
        EXPECT_EQ(r.names.front(), QStringLiteral("wSet3PtUD"));
        const Bytes& pt = r.data.front();
        EXPECT_EQ((std::vector<std::int32_t>{SweepRig::word(pt, 0), SweepRig::word(pt, 2), SweepRig::word(pt, 4), pt[7]}),
                  (std::vector<std::int32_t>{0, 65535, 0, 1}));
        const auto w = r.pageWords();
        // Ten pages of 256 words: 32 columns of 64 make 2048, and the remaining 512 hold the
        // 1000-sample wave.
        ASSERT_EQ(w.size(), 2560u);
        // Column 0 (n = 4) fills words 0-2 of its 64, column 31 (n = 126) all 64.
        auto sent = [](std::size_t i) {
            if (i < 2048) {
                const std::size_t column = i / 64, k = i % 64;
                // Half a period is sent with both ends included, so column 0 stops at word 2 and
                // column 31 at word 63. The long wave likewise stops at 2048 + 500 = 2548.
                return k <= static_cast<std::size_t>(AcWaveTables::periodOf(static_cast<int>(column)) / 2);
            }
            return i <= 2548;
        };
        for (std::size_t i = 0; i < w.size(); ++i) {
            double v = 0;
            if (sent(i)) {
                const int column = static_cast<int>(i / 64);
                const double x = i < 2048 ? kTwoPi / AcWaveTables::periodOf(column) * static_cast<double>(i % 64)
                                          : kTwoPi / 1000 * static_cast<double>(i - 2048);
                // One unit of amplitude is 10000 counts around the midpoint 32768, so 3.2 peaks at
                // 32000 + 32768 = 64768, still within 16 bits. With amplitude 0 the sent words are
                // 32768 while the unsent ones stay 0, so the two remain distinguishable.
                v = std::lround(a * 10000 * std::cos(x) + 32768);
            }
            ASSERT_NEAR(w[i], v, 1) << i;
        }
        EXPECT_TRUE(sent(2) && !sent(3) && sent(31 * 64 + 63));
        if (a == 3.2f) {
            EXPECT_EQ(w[2048], 64768);
        }
        // The page numbers in order; the instrument keeps what they carry.
        for (std::size_t i : {std::size_t{0}, std::size_t{2048}, std::size_t{2300}, std::size_t{2548}})
            EXPECT_EQ(r.sim.instrument().ram(i), w[i]) << i;
    }
}

// A stop while page 4 is on its way ends the download once page 4 is answered.
TEST(AcWaveformTest, StopDuringAPageEndsTheDownloadAfterIt)
{
    AcRig r;
    r.plan(111, -0.2f, 0.6f, 0.004f, 0.01f, 10, 126, 2);
    ASSERT_TRUE(r.start());
    int pages = 0;
    // Keeps the rig's own recorder, which the replacement calls first so that frames are still
    // logged.
    auto record = r.sim.onFrame;
    r.sim.onFrame = [&](const sim::CommandFrame& f) {
        record(f);
        if (f.type == 8 && f.page() == 4)
            r.exp.seq.menu_Stop();
        if (f.type == 8)
            ++pages;
    };
    EXPECT_EQ(r.exp.acWave.LoadAcWaveform(1.0f), 0);
    // Pages count from 0, so page 4 is the fifth; it is still counted because the counter runs
    // after the stop request.
    EXPECT_EQ(pages, 5);
    EXPECT_FALSE(r.state.mDownloadBusy);
    EXPECT_FALSE(r.state.f_Running);
}

TEST(AcPhaseRulesTest, PhaseWordsRangesFiltersAndStaircase)
{
    // The first and third words are the start of the wave's column, the second lies half a period
    // further: 50 samples sit in column 12, so 12 * 64 = 768 and 768 + 25 = 793.
    EXPECT_EQ((std::vector<std::int32_t>{acPhaseWords(1000).p1, acPhaseWords(1000).p2, acPhaseWords(1000).p3}),
              (std::vector<std::int32_t>{2048, 2548, 2048}));
    EXPECT_EQ((std::vector<std::int32_t>{acPhaseWords(50).p1, acPhaseWords(50).p2, acPhaseWords(50).p3}),
              (std::vector<std::int32_t>{768, 793, 768}));
    EXPECT_EQ(acPhaseWords(126).p1, 31 * 64);
    EXPECT_EQ(acPhaseWords(6).p2, 64 + 3);

    struct Range {
        float peak;
        std::int32_t mv;
        float scale;
    };
    // The smallest range that holds the peak is chosen, its limit included, and the wave is
    // enlarged by 3200 / range. A peak of 0.1 times 32 just fills 3.2, while 0.1001 has to move to
    // 200 mV and a factor of 16.
    for (const Range& c : {Range{0.01f, 100, 32}, Range{0.1f, 100, 32}, Range{0.1001f, 200, 16}, Range{0.4f, 400, 8},
                           Range{0.8f, 800, 4}, Range{1.6f, 1600, 2}, Range{3.2f, 3200, 1}}) {
        const auto r = acScanRange(c.peak);
        ASSERT_TRUE(r) << c.peak;
        EXPECT_EQ(r->millivolts, c.mv) << c.peak;
        EXPECT_EQ(r->waveScale, c.scale) << c.peak;
        EXPECT_LE(c.peak * r->waveScale, 3.2f);
    }
    EXPECT_FALSE(acScanRange(3.21f));

    // The limits belong to the faster side: 160 Hz still takes code 1 and 16 Hz still takes code
    // 2.
    for (auto [f, code] : {std::pair{1000.0f, 1}, {160.0f, 1}, {159.9f, 2}, {16.0f, 2}, {15.9f, 3}, {1.0f, 3}})
        EXPECT_EQ(acFilterCode(f), code) << f;

    // Rising: bit 15 on the step; falling: without it; the start code from the bias zero.
    struct Stair {
        float init, final;
        std::int32_t mv, zero, s, d;
    };
    // The code falls as the potential rises, with 32000 counts for the full range. At 3200 mV,
    // -0.2 V lies 2000 counts above the zero and a 4 mV step is 40 counts; at 800 mV they are 8000
    // and 160. A start of -12 V would overflow and is held at 0xFFFF.
    for (const Stair& c : {Stair{-0.2f, 0.6f, 3200, 32759, 32759 + 2000, 40 + 0x8000},
                           Stair{0.6f, -0.2f, 3200, 32759, 32759 - 6000, 40},
                           Stair{-0.2f, 0.6f, 800, 32768, 32768 + 8000, 160 + 0x8000},
                           Stair{-12.0f, 0.6f, 3200, 32768, 0xFFFF, 40 + 0x8000}}) {
        const auto st = acStaircase(c.init, c.final, 0.004f, c.mv, c.zero);
        EXPECT_EQ(st.start, c.s) << c.init << " " << c.mv;
        EXPECT_EQ(st.step, c.d) << c.init << " " << c.mv;
    }
    // One point more than the curve and two more periods are read: 406 periods of 126 samples,
    // 51156 readings.
    EXPECT_EQ(acReadings(201, 2, 126), (202 * 2 + 2) * 126);
}

// The three phases on the instrument: the tables, the pointer words, the bias staircase
// and the start of the real-time or the barrel acquisition.
TEST(AcPhaseFramesTest, PhasesProgramTheStaircaseAndTheAcquisition)
{
    struct Case {
        std::int32_t technique;
        float init, final, frequency;
        std::int32_t n, periods, preSample, segments;
        const char* start;
        int harmonic;
    };
    // Together the cases cover a rising and a falling sweep, several segments, the second harmonic
    // (technique 114) and both ways of acquiring; a preSample of 1 selects the barrel.
    const Case cases[] = {
        {111, -0.2f, 0.6f, 10, 126, 2, 16, 1, "wImpeMode1", 1},
        {114, 0.6f, -0.2f, 100, 14, 20, 16, 1, "wImpeMode1", 2},
        {113, -0.2f, 0.6f, 10, 126, 2, 16, 6, "wImpeMode1", 1},
        {111, -0.2f, 0.6f, 1000, 126, 2, 1, 1, "wTwoPhase", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.technique << " at " << c.frequency << " Hz");
        AcRig r;
        r.plan(c.technique, c.init, c.final, 0.004f, 0.01f, c.frequency, c.n, c.periods, c.preSample, c.segments);
        ASSERT_TRUE(r.start()) << r.messageTexts().join('|').toStdString();
        r.exp.acVoltammetry.RunPhaseAcVoltammetry0();
        r.exp.acVoltammetry.RunPhaseAcVoltammetry1();
        // Phase 1 can end the run, as it does for an excessive amplitude, so this is checked
        // before phase 2 programs the acquisition.
        ASSERT_TRUE(r.state.f_Running) << r.messageTexts().join('|').toStdString();
        r.exp.acVoltammetry.RunPhaseAcVoltammetry2();
        const auto& p = r.para;

        EXPECT_EQ(p.NumOverSample, 1);
        // This is the sampling rate, periods a second times samples a period: 10 Hz with 126
        // samples gives 1260.
        EXPECT_FLOAT_EQ(p.piRatioConvert, c.frequency * static_cast<float>(c.n));
        ASSERT_EQ(r.exp.acq.mDftA.size(), static_cast<std::size_t>(c.n));
        // Entry 1 is compared because entry 0 has the same angle for both harmonics. For technique
        // 114 the angle is doubled: 2 * 2π / 14.
        EXPECT_NEAR(r.exp.acq.mDftA[1], -std::cos(kTwoPi * c.harmonic / c.n), 1e-6);
        EXPECT_NEAR(r.exp.acq.mDftB[1], -std::sin(kTwoPi * c.harmonic / c.n), 1e-6);

        // The pointer words: the download's, then the period's.
        const auto pts = r.all(QStringLiteral("wSet3PtUD"));
        ASSERT_EQ(pts.size(), 2u);
        const AcPhaseWords words = acPhaseWords(c.n);
        EXPECT_EQ(SweepRig::word(pts[1], 0), words.p1);
        EXPECT_EQ(SweepRig::word(pts[1], 2), words.p2);
        EXPECT_EQ(SweepRig::word(pts[1], 4), words.p3);
        EXPECT_EQ(r.all(QStringLiteral("page")).size(), 10u);

        // The quiet potential and the staircase on the bias DAC.
        const std::int32_t mv = r.exp.setup.state.mBiasRangeMv;
        const std::int32_t zero = r.exp.setup.BiasDacZero();
        EXPECT_EQ(SweepRig::word(r.last(QStringLiteral("yBiasOut")), 0), acBiasCode(p.piEvQuiet, mv, zero));
        EXPECT_EQ(SweepRig::word(r.last(QStringLiteral("wLoadDac1")), 0), r.exp.setup.ScanDacZero());
        const Bytes y = r.last(QStringLiteral("yStep"));
        const auto stair = acStaircase(c.init, c.final, 0.004f, mv, zero);
        EXPECT_EQ(SweepRig::word(y, 0), stair.start);
        EXPECT_EQ(SweepRig::word(y, 2), stair.step);
        EXPECT_EQ((SweepRig::word(y, 2) & 0x8000) != 0, c.final > c.init);
        // The staircase has one step more than the segment has samples, 201 for 200.
        EXPECT_EQ(SweepRig::word(y, 4), p.NumSaPerSegment + 1);
        EXPECT_EQ(SweepRig::word(y, 6), c.periods);
        EXPECT_EQ(SweepRig::word(r.last(QStringLiteral("ySetNumSegP32P33")), 0), c.segments);

        // C readings in all, started one way or the other.
        const std::int64_t total = acReadings(p.NumSaInCurve, c.periods, c.n);
        EXPECT_EQ(SweepRig::triple(r.last(QStringLiteral("lRtGather")), 2), total);
        const Bytes barrel = r.last(QStringLiteral("lSetBarrelEn"));
        EXPECT_EQ(barrel.at(0), c.preSample == 1 ? 1 : 0);
        if (c.preSample == 1) {
            EXPECT_TRUE(r.all(QStringLiteral("wImpeMode1")).empty());
            // The barrel start counts periods, not readings: (201 + 1) * 2 + 2 = 406, which times
            // 126 is the total of 51156 checked above.
            EXPECT_EQ(SweepRig::triple(r.last(QStringLiteral("wTwoPhase")), 2), (p.NumSaInCurve + 1) * c.periods + 2);
        } else {
            EXPECT_TRUE(r.all(QStringLiteral("wTwoPhase")).empty());
            EXPECT_EQ(SweepRig::triple(r.last(QStringLiteral("wImpeMode1")), 2), total);
        }
        EXPECT_EQ(r.state.mMonit, 177);
        EXPECT_EQ(r.state.mTMode, 14);
        EXPECT_EQ(r.exp.work.gSliceData.size(), static_cast<std::size_t>(c.n * p.NumSaInCurve + 16));
        r.exp.seq.menu_Stop();
    }
}

TEST(AcPhaseFramesTest, AmplitudeAboveTheLargestRangeStopsTheRun)
{
    AcRig r;
    // The amplitude is an rms value while the range limit applies to the peak: 2.3 * √2 is about
    // 3.25, over the largest range of 3.2. The run must stop before any page is sent.
    r.plan(111, -0.2f, 0.6f, 0.004f, 2.3f, 10, 126, 2); // 3.25 V peak
    ASSERT_TRUE(r.start());
    r.exp.acVoltammetry.RunPhaseAcVoltammetry0();
    r.exp.acVoltammetry.RunPhaseAcVoltammetry1();
    EXPECT_FALSE(r.state.f_Running);
    EXPECT_EQ(r.messageTexts().join('|'), QStringLiteral("幅度超限。"));
    EXPECT_TRUE(r.all(QStringLiteral("page")).empty());
}

} // namespace
} // namespace kvn::run

namespace kvn::run {
namespace {

constexpr double kFaraday = 96485.33212;
constexpr double kGas = 8.314462618;

// The index of the largest value of y[from .. to).
std::size_t peakOf(const std::vector<float>& y, std::size_t from, std::size_t to)
{
    // The strict comparison keeps the first of equal maxima. An empty range returns from without
    // reading y, so a caller that indexes with the result needs from to be valid.
    std::size_t k = from;
    for (std::size_t i = from; i < to; ++i)
        if (y[i] > y[k])
            k = i;
    return k;
}

// The AC voltammogram of the simulated couple, run from the menu to its end: the peak
// sits at the formal potential, its height is the small-signal admittance of a reversible
// couple under semi-infinite diffusion in parallel with the double layer, behind the
// solution resistance.
TEST(AcRunTest, PeakOfTheSimulatedCoupleAtItsFormalPotential)
{
    struct Case {
        std::int32_t technique;
        float frequency;
        std::int32_t n, periods, preSample, segments;
        float range;
    };
    const Case cases[] = {
        {111, 10, 126, 2, 16, 1, 1e-4f},
        {113, 10, 126, 2, 16, 2, 1e-4f},
        {111, 1000, 126, 2, 1, 1, 1e-3f}, // through the buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.technique << " at " << c.frequency << " Hz");
        AcRig r;
        const float amplitude = 0.005f, step = 0.004f;
        // The sweep from 0.1 to 0.3 has 50 samples a segment; the second segment of technique 113
        // runs back over the same potentials.
        r.plan(c.technique, 0.1f, 0.3f, step, amplitude, c.frequency, c.n, c.periods, c.preSample, c.segments);
        r.para.piIaScale = c.range;
        r.para.pitimequiet = 1;
        ASSERT_TRUE(r.runToEnd(600000)) << r.messageTexts().join('|').toStdString();
        const auto& p = r.para;
        ASSERT_EQ(p.plptwork, p.NumSaInCurve) << r.messageTexts().join('|').toStdString();
        const auto& x = r.exp.work.gWorkX;
        const auto& y = r.exp.work.gWorkY;
        const auto cell = sim::RedoxParams{};
        const double e0 = cell.e0;
        const double w = 2 * 3.14159265358979 * c.frequency;
        // The rms amplitude becomes a peak of about 7 mV, small against the thermal voltage of
        // some 25 mV at room temperature, so the linear formula below applies.
        const double dE = std::sqrt(2.0) * amplitude;
        const double iF = kFaraday * kFaraday * cell.area * cell.concentration * std::sqrt(w * cell.diffusion) * dE /
                          (4 * kGas * cell.temperature);
        const double iC = w * cell.doubleLayer * cell.area * dE;
        // Both currents pass the solution resistance, which takes its share of the sine.
        const std::complex<double> admittance = (std::polar(iF, 3.14159265358979 / 4) + std::polar(iC, 3.14159265358979 / 2)) / dE;
        // The solution resistance is in series with the cell, so impedances are added before
        // taking the magnitude. Dividing by √2 turns the peak current back into rms.
        const double expected = 1.0005 / std::sqrt(2.0) * dE / std::abs(cell.solutionOhms + 1.0 / admittance);
        const auto perSegment = static_cast<std::size_t>(p.NumSaPerSegment);
        for (std::int32_t seg = 0; seg < c.segments; ++seg) {
            SCOPED_TRACE(seg);
            const std::size_t from = static_cast<std::size_t>(seg) * perSegment;
            // The end is exclusive, so the extra 1 takes in the turning point: points 0 to 50,
            // then 50 to 100.
            const std::size_t k = peakOf(y, from, from + perSegment + 1);
            // The peak can only fall on a sampled potential, hence a tolerance of one step,
            // widened slightly for float rounding.
            EXPECT_NEAR(x[k], e0, step * 1.0001) << k;
            EXPECT_NEAR(y[k], expected, 0.05 * expected);
            // Away from the couple the double layer answers, more at the higher frequency.
            EXPECT_GT(y[from], 0.9 * 1.0005 / std::sqrt(2.0) * iC);
            EXPECT_LT(y[from], 0.6 * expected);
        }
        EXPECT_EQ(r.exp.work.gSliceData.size(), static_cast<std::size_t>(c.n * p.NumSaInCurve + 16));
    }
}

// The second harmonic of a reversible couple vanishes at its formal potential, between two
// lobes.
TEST(AcRunTest, SecondHarmonicHasItsMinimumBetweenTwoLobesAtTheFormalPotential)
{
    AcRig r;
    const float step = 0.004f;
    r.plan(114, 0.05f, 0.35f, step, 0.02f, 100, 14, 20);
    r.para.pitimequiet = 1;
    ASSERT_TRUE(r.runToEnd(600000)) << r.messageTexts().join('|').toStdString();
    const auto& x = r.exp.work.gWorkX;
    const auto& y = r.exp.work.gWorkY;
    const auto n = static_cast<std::size_t>(r.para.NumSaInCurve);
    const double e0 = sim::RedoxParams{}.e0;
    // Finds the first point at or above the formal potential, which relies on a rising sweep; one
    // lobe is then sought on each side.
    std::size_t centre = 0;
    while (centre < n && x[centre] < e0)
        ++centre;
    const std::size_t low = peakOf(y, 0, centre), high = peakOf(y, centre, n);
    ASSERT_LT(low, high);
    std::size_t k = low;
    // The minimum is sought only between the lobes, because the signal also dies away outside them
    // and a search over the whole curve could end in a tail.
    for (std::size_t i = low; i <= high; ++i)
        if (y[i] < y[k])
            k = i;
    EXPECT_NEAR(x[k], e0, step * 1.0001);
    EXPECT_LT(y[k], 0.2 * std::min(y[low], y[high]));
    // The lobes must lie more than 40 mV apart, ten steps of the sweep, so noise around a single
    // peak cannot pass as two.
    EXPECT_GT(x[high] - x[low], 0.04);
}

} // namespace
} // namespace kvn::run
