#include "run/phases/impedance_phases.h"
#include "core/number_text.h"
#include "sweep_rig.h"
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kvn::run {
namespace {

using testing::SweepRig;

struct ImpedanceRig : SweepRig {
    explicit ImpedanceRig(double ohms = 1000) : SweepRig(std::make_unique<sim::ResistorCell>(ohms)) {}
    ImpedanceRig(const sim::ImpedanceCircuit& circuit, const sim::InstrumentConfig& config)
        : SweepRig(std::make_unique<sim::ImpedanceCell>(circuit), config)
    {
    }

    // The factory spectrum, cut to a span that a test can walk in virtual time.
    void spectrum(float init, float final)
    {
        para.plnumtechnic = 131;
        // The example goes to the process-wide set; this rig runs its own.
        gTechnicPara = para;
        SetDefaultAc();
        para = gTechnicPara;
        para.FreqInit = init;
        para.FreqFinal = final;
        para.piIaScale = 0.0002f;
        para.NumCurrentSign = 1;
        para.pitimequiet = 0;
    }
    // 131 starts from its dialog's 运行: the run start itself, then virtual time.
    bool runSpectrum(std::int64_t limitMs)
    {
        exp.runStart.RunExe();
        return clock.advanceUntil([this] { return !state.f_Running && state.mMonit == 0; }, limitMs);
    }
};

TEST(ImpedanceAmplitude, LadderUpToTwelvePointEightVolts)
{
    struct Row {
        float peak;
        std::uint8_t code;
        float scale;
    } rows[] = {{0.0099f, 0x1A, 32}, {0.1f, 0x1A, 32}, {0.15f, 0x1B, 16}, {0.4f, 0x1C, 8}, {0.8f, 0x11, 4},
                {1.6f, 0x12, 2},     {3.2f, 0x13, 1},  {6.4f, 0x14, 0.5f}, {6.5f, 0x15, 0.25f}, {12.8f, 0x15, 0.25f}};
    for (const Row& r : rows) {
        const ImpeAmplitudeStep s = impedanceAmplitudeStep(r.peak);
        EXPECT_EQ(s.code, r.code) << r.peak;
        EXPECT_EQ(s.scale, r.scale) << r.peak;
    }
}

TEST(ImpedanceRun, ReadsTheReferencesOnceAndMeasuresEveryPointOfTheSpan)
{
    ImpedanceRig r;
    r.spectrum(100000, 5000);
    ASSERT_TRUE(r.runSpectrum(600000)) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.log.events.contains(QStringLiteral("log:首次运行，读取配置，请稍等。")))
        << r.log.events.join('|').toStdString();
    const QStringList version = r.log.only({QStringLiteral("panel3:Ver =")});
    ASSERT_FALSE(version.isEmpty());
    // This instrument has the series resistor.
    EXPECT_EQ(version.front(), QStringLiteral("panel3:Ver =3 +100R"));
    const auto& t = r.exp.impedance.run.table;
    ASSERT_GT(t.count(), 3);
    EXPECT_EQ(r.para.plptwork, t.count());
    EXPECT_NEAR(r.exp.work.gWorkX[0], 92160, 0.5);
    for (int i = 0; i < t.count(); ++i) {
        EXPECT_FLOAT_EQ(r.exp.work.gWorkX[i], AcRealFrequency(t.mFreqPtBand[i], t.mFreqPtPoint[i])) << i;
        EXPECT_TRUE(std::isfinite(r.exp.work.gWorkY[i])) << i;
    }
    // A second run reads no images.
    r.log.events.clear();
    ASSERT_TRUE(r.runSpectrum(600000));
    EXPECT_FALSE(r.log.events.contains(QStringLiteral("log:首次运行，读取配置，请稍等。")));
}

TEST(ImpedanceRun, RangeOutsideTheImpedanceRangesIsRefused)
{
    ImpedanceRig r;
    r.spectrum(100000, 5000);
    ASSERT_TRUE(r.startByHand()) << r.messageTexts().join('|').toStdString();
    r.para.piIaScale = 0.0003f;
    r.exp.impedance.RunPhaseImpedance1();
    r.exp.impedance.RunPhaseImpedance2();
    EXPECT_FALSE(r.state.f_Running);
    ASSERT_FALSE(r.messageTexts().isEmpty());
    EXPECT_TRUE(r.messageTexts().back().contains(QStringLiteral("0.0003")));
}

// Phase 1 puts the run on the fast converter before it sets the quiet time's range, so
// that range and register 9 carry the fast converter's decade coding, as the points do.
TEST(ImpedanceRun, TheQuietTimesRangeTakesTheFastConvertersDecade)
{
    ImpedanceRig r;
    r.spectrum(100000, 5000);
    ASSERT_TRUE(r.startByHand()) << r.messageTexts().join('|').toStdString();
    EXPECT_FALSE(r.exp.link.readings.mf_FastAdc); // every run start begins on the normal one
    r.exp.setup.state.mRangeDecade = 10;          // as the last point of an earlier spectrum
    r.exp.setup.reg(9) = 0;
    r.exp.impedance.RunPhaseImpedance1();
    ASSERT_TRUE(r.state.f_Running) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.exp.link.readings.mf_FastAdc);
    EXPECT_EQ(r.exp.setup.reg(9), 211);
}

// The circuit of a physics check: every recorded point against Z(jω) of the cell at the
// frequency the run recorded for it.
struct PointCheck {
    int points = 0;
    double worstModulus = 0; // relative
    double worstPhase = 0;   // degrees
};
PointCheck compareWithCircuit(ImpedanceRig& r, const sim::ImpedanceCircuit& circuit)
{
    const sim::ImpedanceCell cell(circuit);
    PointCheck c;
    const auto& pt = r.exp.impedance.run.point;
    for (int i = 0; i < r.para.plptwork; ++i) {
        const double f = r.exp.work.gWorkX[i];
        const std::complex<double> z = cell.impedance(2 * std::numbers::pi * f);
        // The run keeps the admittance: modulus in S, phase in rad.
        const double modulus = 1.0 / pt.mImpeY[i];
        const double phase = -pt.mImpeY2[i] * 180 / std::numbers::pi;
        c.worstModulus = std::max(c.worstModulus, std::fabs(modulus / std::abs(z) - 1));
        c.worstPhase = std::max(c.worstPhase, std::fabs(phase - std::arg(z) * 180 / std::numbers::pi));
        ++c.points;
    }
    return c;
}

// Rs 100 Ω, Rct 1 kΩ, Cdl 1 µF, σ 200 Ω s^-½ on an instrument without the series resistor,
// 100 kHz down to 0.1 Hz with the automatic range; again down to 1 Hz with the older
// references of format 1.
TEST(ImpedancePhysics, RandlesCellOverTheWholeSpectrum)
{
    sim::ImpedanceCircuit randles;
    for (int format : {3, 1}) {
        SCOPED_TRACE(format);
        sim::InstrumentConfig config;
        config.version = 3;
        config.impedanceImageFormat = format;
        ImpedanceRig r(randles, config);
        r.exp.host.readOptions = [](PhaseOptions& o) { o.autoRange = true; };
        r.spectrum(100000, format == 3 ? 0.1f : 1.0f);
        ASSERT_TRUE(r.runSpectrum(3600000)) << r.messageTexts().join('|').toStdString();
        EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
        const QStringList version = r.log.only({QStringLiteral("panel3:Ver =")});
        ASSERT_FALSE(version.isEmpty());
        EXPECT_EQ(version.front(), QStringLiteral("panel3:Ver =%1").arg(format));
        const PointCheck c = compareWithCircuit(r, randles);
        EXPECT_EQ(c.points, format == 3 ? 72 : 60);
        EXPECT_LT(c.worstModulus, 0.01);
        EXPECT_LT(c.worstPhase, 1.0);
    }
}

// A series R with a parallel RC at 0.2 V bias, a leak drawing direct current: the de-bias
// takes the direct current off and the points hold.
TEST(ImpedancePhysics, BiasedCellWithALeakTracksTheDeBias)
{
    sim::ImpedanceCircuit rc;
    rc.kind = sim::ImpedanceCircuit::Kind::SeriesRParallelRC;
    rc.rs = 50;
    rc.r = 2000;
    rc.c = 2e-6;
    rc.leakOhms = 5000;
    sim::InstrumentConfig config;
    config.version = 3;
    ImpedanceRig r(rc, config);
    r.exp.host.readOptions = [](PhaseOptions& o) { o.autoRange = true; };
    r.spectrum(10000, 1);
    r.para.EvBias = 0.2f;
    ASSERT_TRUE(r.runSpectrum(3600000)) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    const PointCheck c = compareWithCircuit(r, rc);
    EXPECT_GT(c.points, 20);
    EXPECT_LT(c.worstModulus, 0.01);
    EXPECT_LT(c.worstPhase, 1.0);
    // The de-bias carries the direct current of 0.2 V through the leak and the circuit.
    const double dc = 0.2 * (1 / 5000.0 + 1 / (50.0 + 2000.0));
    const double taken = (r.exp.acq.mDeBiasCode - r.exp.setup.DeBiasDacZero()) * 0.005 / 32768;
    EXPECT_NEAR(taken, dc, 0.05 * dc);
}

// A wrong check byte in the A image stops the first run with the check's message.
TEST(ImpedancePhysics, ReferenceImageCheckFaultStopsTheRun)
{
    sim::InstrumentConfig config;
    config.impedanceCheckFault = true;
    ImpedanceRig r(sim::ImpedanceCircuit{}, config);
    r.spectrum(100000, 5000);
    ASSERT_TRUE(r.runSpectrum(600000));
    EXPECT_EQ(r.messageTexts().join('|'), QStringLiteral("AImage，校验错误！"));
    EXPECT_EQ(r.para.plptwork, 0);
}


TEST(FixedFrequency, NodeOfTheFrequencyAndTheAmplitudeLadder)
{
    BuildAcFrequencyGrid();
    struct Case {
        float f;
        int band, point;
    } cases[] = {{10, 7, 0}, {500, 8, 17}, {20000, 10, 8}, {11000, 10, 2}, {0.5f, 6, 0}};
    for (const Case& c : cases) {
        const auto n = FixedFrequencyNode(c.f);
        ASSERT_TRUE(n) << c.f;
        EXPECT_EQ(n->band, c.band) << c.f;
        EXPECT_EQ(n->point, c.point) << c.f;
        EXPECT_GE(AcNominalFrequency(n->band, n->point), c.f);
    }
    EXPECT_FALSE(FixedFrequencyNode(2e6f));
    EXPECT_EQ(fixedAmplitudeStep(3.2f)->code, 0x13);
    EXPECT_FALSE(fixedAmplitudeStep(2.3f * std::sqrt(2.0f)));
}

// A single-frequency run of technique `code` on an impedance circuit, its example set as
// the test says, on an instrument without the series resistor.
struct FixedRig : ImpedanceRig {
    FixedRig(std::int16_t code, const sim::ImpedanceCircuit& circuit) : ImpedanceRig(circuit, versionC())
    {
        para.plnumtechnic = code;
        gTechnicPara = para;
        // The program's start loads the impedance example first: the grid and band tables.
        SetDefaultAc();
        if (code != 172)
            SetDefaultPara(code);
        para = gTechnicPara;
        para.NumCurrentSign = 1;
        exp.host.readOptions = [](PhaseOptions& o) { o.autoRange = true; };
    }
    // A model that offers every impedance technique, without the series resistor.
    static sim::InstrumentConfig versionC()
    {
        sim::InstrumentConfig c;
        c.modelCode = 7800;
        c.version = 3;
        return c;
    }
    // The potential steps of 132 and 171.
    void potentials(float init, float final, float step)
    {
        para.piEvInit = para.piEvQuiet = init;
        para.piEvFinal = final;
        para.piEvIncrement = step;
        para.plnumsegment = 1;
        para.NumSaPerSegment = roundToInt32(std::fabs(final - init) / step);
        para.NumSaInCurve = para.NumSaPerSegment + 1;
    }
    std::complex<double> measured(int i) const
    {
        const auto& pt = exp.impedance.run.point;
        return std::polar(static_cast<double>(pt.mImpeY[i]), static_cast<double>(pt.mImpeY2[i]));
    }
    double omega() const
    {
        const auto& pt = exp.impedance.run.point;
        return 2 * std::numbers::pi * AcRealFrequency(pt.mFixedBand, pt.mFixedBandPoint);
    }
};

// 171 on a semiconductor's space charge: each admittance is the cell's at the point's
// potential, and the Mott-Schottky line gives back the flat band and the doping.
TEST(FixedFrequency, CapacitancePotentialFollowsMottSchottky)
{
    sim::ImpedanceCircuit sc;
    sc.kind = sim::ImpedanceCircuit::Kind::SpaceCharge;
    sc.rs = 10;
    sc.r = 1e7;
    FixedRig r(171, sc);
    r.potentials(0, 0.5f, 0.05f);
    r.para.FreqInit = 1000;
    ASSERT_TRUE(r.runSpectrum(600000)) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    ASSERT_EQ(r.para.plptwork, 11);
    EXPECT_TRUE(r.names.contains(QStringLiteral("fGather")));
    const sim::ImpedanceCell cell(sc);
    const double w = r.omega();
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int n = r.para.plptwork;
    for (int i = 0; i < n; ++i) {
        const double e = r.exp.work.gWorkX[i];
        const std::complex<double> want = 1.0 / cell.impedance(w, e);
        const std::complex<double> got = r.measured(i);
        EXPECT_NEAR(std::abs(got) / std::abs(want), 1, 0.01) << i;
        EXPECT_NEAR((std::arg(got) - std::arg(want)) * 180 / std::numbers::pi, 0, 1) << i;
        const double c = got.imag() / w;
        const double y = 1 / (c * c);
        sx += e;
        sy += y;
        sxx += e * e;
        sxy += e * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    constexpr double q = 1.602176634e-19, eps0 = 8.8541878128e-12, kT = 0.025693;
    const double want = 2 / (q * sc.permittivity * eps0 * sc.donors * 1e6 * 1e-8);
    EXPECT_NEAR(slope / want, 1, 0.01);
    EXPECT_NEAR(-intercept / slope - kT, sc.flatBand, 0.01);
}

// 133 on a film that grows: each point is the film of its moment.
TEST(FixedFrequency, ImpedanceTimeFollowsAGrowingFilm)
{
    sim::ImpedanceCircuit film;
    film.kind = sim::ImpedanceCircuit::Kind::GrowingFilm;
    film.rs = 20;
    film.r = 1000;
    film.c = 1e-7;
    // Slow enough that the second between a block and its evaluation stays within 0.2 %.
    film.growth = 2;
    FixedRig r(133, film);
    r.para.piperiodP = 2;
    r.para.pitimequiet = 0;
    gStepTime[0] = 1;
    gStepTime[1] = 5;
    r.para.NumSaPerSegment = 6;
    r.para.NumSaInCurve = 7;
    r.para.piEvQuiet = r.para.EvBias = 0;
    r.exp.runStart.RunExe();
    // The time in the instrument as each point is taken.
    std::vector<double> ages;
    const bool ended = r.clock.advanceUntil(
        [&] {
            while (static_cast<int>(ages.size()) < r.para.plptwork && r.state.mRTScanStatus == ScanAcquiring)
                ages.push_back(r.sim.instrument().seconds());
            return !r.state.f_Running && r.state.mMonit == 0;
        },
        600000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    ASSERT_EQ(r.para.plptwork, 7);
    const sim::ImpedanceCell cell(film);
    for (std::size_t i = 0; i + 1 < ages.size(); ++i) {
        const double z = 1 / std::abs(r.measured(static_cast<int>(i)));
        EXPECT_NEAR(z / std::abs(cell.impedance(r.omega(), 0, ages[i])), 1, 0.01) << i;
        EXPECT_FLOAT_EQ(r.exp.work.gWorkX[i], 2.0f * float(i));
    }
    // The film grew: the later points hold more impedance.
    EXPECT_GT(1 / std::abs(r.measured(6)), 1 / std::abs(r.measured(0)));
}

// 172 through the spectrum phases on a series R-C: Im Y / ω at every recorded frequency.
TEST(FixedFrequency, CapacitanceSpectrumOfASeriesRC)
{
    sim::ImpedanceCircuit rc;
    rc.kind = sim::ImpedanceCircuit::Kind::SeriesRParallelRC;
    rc.rs = 200;
    rc.r = 1e12;
    rc.c = 4.7e-6;
    FixedRig r(172, rc);
    r.para.FreqInit = 10000;
    r.para.FreqFinal = 1;
    ASSERT_TRUE(r.runSpectrum(600000)) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    ASSERT_GT(r.para.plptwork, 15);
    const sim::ImpedanceCell cell(rc);
    for (int i = 0; i < r.para.plptwork; ++i) {
        const double w = 2 * std::numbers::pi * r.exp.work.gWorkX[i];
        const double want = (1.0 / cell.impedance(w)).imag() / w;
        EXPECT_NEAR(r.measured(i).imag() / w / want, 1, 0.01) << i;
    }
}

} // namespace
} // namespace kvn::run

namespace kvn::run {
namespace {

// What a single-frequency run had put on the instrument when each block was gathered.
struct GatheredPoint {
    std::int32_t point = 0;    // plptwork
    std::int32_t biasCode = 0; // the last yBiasOut
    double bias = 0;           // V the simulator puts on the cell with it
    std::int32_t mode = 0;     // the collector
    std::int32_t periods = 0;
    std::int64_t ms = 0;
};

struct FixedFramesRig : FixedRig {
    FixedFramesRig(std::int16_t code, const sim::ImpedanceCircuit& circuit) : FixedRig(code, circuit)
    {
        // The fixed range: every block is a point of its own.
        exp.host.readOptions = [](PhaseOptions& o) { o.autoRange = false; };
        sim.onFrame = [this](const sim::CommandFrame& f) {
            names << frameName(f);
            data.emplace_back(f.data.begin(), f.data.end());
            if (names.back() == QStringLiteral("yBiasOut"))
                biasCode = word(data.back(), 0);
            if (names.back() == QStringLiteral("fGather"))
                gathered.push_back({para.plptwork, biasCode, sim.instrument().appliedPotential(), state.mMonit,
                                    exp.impedance.run.point.mPeriods, clock.nowMs()});
        };
    }
    // The run from its start to its end; the largest wait between points seen before each
    // block is gathered.
    bool run(std::int64_t limitMs = 600000)
    {
        exp.runStart.RunExe();
        return clock.advanceUntil(
            [this] {
                if (waits.size() <= gathered.size())
                    waits.resize(gathered.size() + 1, 0);
                waits[gathered.size()] = std::max(waits[gathered.size()], state.mPointWaitLeft);
                if (acquiringSince < 0 && state.mRTScanStatus == ScanAcquiring)
                    acquiringSince = clock.nowMs();
                return !state.f_Running && state.mMonit == 0;
            },
            limitMs);
    }
    // The code of the bias DAC for e volts in the range the run chose.
    std::int32_t biasCodeOf(float e)
    {
        return exp.setup.BiasDacZero() -
               roundToInt32(static_cast<double>(e) * 10000 * 3200 / exp.setup.state.mBiasRangeMv);
    }

    std::int32_t biasCode = -1;
    std::vector<GatheredPoint> gathered;
    std::vector<std::int32_t> waits; // [k]: before block k
    std::int64_t acquiringSince = -1;
};

sim::ImpedanceCircuit plainRc()
{
    sim::ImpedanceCircuit c;
    c.kind = sim::ImpedanceCircuit::Kind::SeriesRParallelRC;
    c.rs = 100;
    c.r = 1000;
    c.c = 1e-6;
    return c;
}

// Each point's block: the bias of its potential (132, 171) or the quiet potential (133),
// the family's collector, at most 10 periods of the 30 its band has; on a fixed range,
// so that no block is measured again.
TEST(FixedFrequencyFrames, BiasCollectorAndPeriodsOfEveryPoint)
{
    struct Case {
        std::int16_t code;
        std::int32_t mode;
    } cases[] = {{132, 178}, {171, 193}, {133, 179}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FixedFramesRig r(c.code, plainRc());
        r.para.FreqInit = 500;
        r.para.pitimequiet = 0;
        if (c.code == 133) {
            r.para.piEvInit = r.para.piEvQuiet = 0.15f;
            r.para.piperiodP = 1;
            r.para.NumSaPerSegment = 4;
            r.para.NumSaInCurve = 5;
        } else {
            r.potentials(-0.1f, 0.1f, 0.05f);
        }
        ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
        EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
        ASSERT_EQ(r.para.plptwork, 5);
        EXPECT_EQ(gAcBandCycles[8], 30);
        ASSERT_EQ(r.exp.impedance.run.point.mFixedBand, 8);
        ASSERT_EQ(r.gathered.size(), 5u);
        for (std::size_t k = 0; k < r.gathered.size(); ++k) {
            const GatheredPoint& g = r.gathered[k];
            EXPECT_EQ(g.point, static_cast<std::int32_t>(k));
            const float e = c.code == 133 ? 0.15f : r.exp.work.gWorkX[k];
            EXPECT_EQ(g.biasCode, r.biasCodeOf(e)) << k;
            EXPECT_NEAR(g.bias, e, 1e-3) << k;
            EXPECT_EQ(g.mode, c.mode) << k;
            EXPECT_EQ(g.periods, 10) << k;
            // The first block as well as the others reads through the fast converter's
            // decade: each point is the cell's.
            const std::complex<double> y = 1.0 / sim::ImpedanceCell(plainRc()).impedance(r.omega());
            EXPECT_NEAR(std::abs(r.measured(static_cast<int>(k))) / std::abs(y), 1, 0.01) << k;
        }
        if (c.code != 133) {
            EXPECT_FLOAT_EQ(r.exp.work.gWorkX[4], 0.1f);
        }
    }
}

// 133 waits the sample period less a second between points (to the even second), from
// the second interval on; the first block follows the start at once.
TEST(FixedFrequencyFrames, ImpedanceTimeWaitsItsIntervalBetweenPoints)
{
    struct Case {
        float period;
        std::int32_t wait;
    } cases[] = {{5, 4}, {1.5f, 0}, {2.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        FixedFramesRig r(133, plainRc());
        r.para.FreqInit = 500;
        r.para.pitimequiet = 0;
        r.para.piperiodP = c.period;
        r.para.NumSaPerSegment = 3;
        r.para.NumSaInCurve = 4;
        ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
        ASSERT_EQ(r.gathered.size(), 4u);
        EXPECT_LT(r.gathered[0].ms - r.acquiringSince, 200);
        EXPECT_EQ(r.waits[0], 0);
        const std::int64_t measuring = r.gathered[1].ms - r.gathered[0].ms;
        EXPECT_LT(measuring, 1500);
        for (std::size_t k = 2; k < r.gathered.size(); ++k) {
            EXPECT_EQ(r.waits[k], c.wait) << k;
            const std::int64_t waited = r.gathered[k].ms - r.gathered[k - 1].ms - measuring;
            EXPECT_GE(waited, (c.wait - 1) * 1000 - 100) << k;
            EXPECT_LE(waited, c.wait * 1000 + 100) << k;
        }
    }
}

// What no single-frequency run can make is refused before the excitation or the bias
// is put on the cell: a frequency above the grid and an amplitude above 3.2 V peak.
TEST(FixedFrequencyFrames, RefusedBeforeTheCellIsDriven)
{
    struct Case {
        float frequency, amplitude;
        const char* message;
    } cases[] = {{2e6f, 0.01f, "交流频率 2000000 Hz 高于阻抗测量的最高频率，停止运行。"},
                 {500, 2.3f, "幅度超限。"}};
    for (const Case& c : cases) {
        for (const std::int16_t code : {132, 171, 133}) {
            SCOPED_TRACE(::testing::Message() << code << " " << c.message);
            FixedFramesRig r(code, plainRc());
            r.para.FreqInit = c.frequency;
            r.para.piEvAmplitude = c.amplitude;
            r.para.pitimequiet = 0;
            if (code != 133)
                r.potentials(0, 0.02f, 0.01f);
            ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
            EXPECT_EQ(r.messageTexts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_FALSE(r.state.f_Running);
            for (const char* name : {"yBiasOut", "fGather", "wImpeMode2", "page"})
                EXPECT_FALSE(r.names.contains(QString::fromLatin1(name))) << name;
        }
    }
}

// 133 confirmed while the open-circuit monitor runs: the start takes the instrument over
// from the monitor, whose ending does not stop the run.
TEST(FixedFrequencyFrames, AStartAfterTheOpenCircuitCountdownRunsToItsEnd)
{
    FixedFramesRig r(133, plainRc());
    r.para.FreqInit = 500;
    r.para.pitimequiet = 0;
    r.para.piperiodP = 1;
    r.para.NumSaPerSegment = 2;
    r.para.NumSaInCurve = 3;
    r.state.gMonitorOpenE = true;
    r.state.gOpenEWaitCount = 4;
    ASSERT_TRUE(r.clock.advanceUntil([&] { return r.state.gOpenEWaitCount == 0; }, 10000));
    ASSERT_TRUE(r.state.gOpenEMonitorReady);
    ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
    EXPECT_TRUE(r.messageTexts().isEmpty()) << r.messageTexts().join('|').toStdString();
    EXPECT_EQ(r.para.plptwork, 3);
    EXPECT_TRUE(r.log.only({QStringLiteral("log:手动停止")}).isEmpty()) << r.log.events.join('|').toStdString();
    EXPECT_FALSE(r.state.gMonitorOpenE);
    EXPECT_FALSE(r.state.gOpenEMonitorReady);
    EXPECT_EQ(r.ui.openECaption, QStringLiteral("开路电位(V)   "));
}

// A direct current that the de-bias cannot take: the run stops at the overflow and
// gathers nothing more.
TEST(FixedFrequencyFrames, OverflowWithTheDeBiasAtItsEndStopsTheRun)
{
    sim::ImpedanceCircuit low;
    low.kind = sim::ImpedanceCircuit::Kind::Resistor;
    low.rs = 2;
    for (const std::int16_t code : {132, 171}) {
        SCOPED_TRACE(code);
        FixedFramesRig r(code, low);
        r.para.FreqInit = 500;
        r.para.pitimequiet = 0;
        r.para.piIaScale = 0.002f;
        r.potentials(0.2f, 0.4f, 0.01f);
        ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
        ASSERT_EQ(r.messageTexts().size(), 1);
        EXPECT_EQ(r.messageTexts().back(), QStringLiteral("测量溢出，请检查电位扫描范围是否合理，交流振幅是否过大。"));
        EXPECT_FALSE(r.state.f_Running);
        ASSERT_FALSE(r.gathered.empty());
        EXPECT_LT(r.gathered.back().point, 20);
        EXPECT_EQ(r.gathered.size(), static_cast<std::size_t>(r.gathered.back().point) + 1);
        const std::int32_t code0 = r.exp.acq.mDeBiasCode;
        EXPECT_TRUE(code0 == 0 || code0 == 0xFFFF) << code0;
    }
}

// An open cell: 171 keeps the modulus it measured, 132 and 133 raise it to 1e-12 S.
TEST(FixedFrequencyFrames, ModulusFloorOfImpedancePotentialAndTime)
{
    sim::ImpedanceCircuit open;
    open.kind = sim::ImpedanceCircuit::Kind::Resistor;
    open.rs = 1e15;
    std::vector<float> measured;
    for (const std::int16_t code : {171, 132, 133}) {
        SCOPED_TRACE(code);
        FixedFramesRig r(code, open);
        r.para.FreqInit = 500;
        r.para.pitimequiet = 0;
        if (code == 133) {
            r.para.piperiodP = 1;
            r.para.NumSaPerSegment = 2;
            r.para.NumSaInCurve = 3;
        } else {
            r.potentials(0, 0.02f, 0.01f);
        }
        ASSERT_TRUE(r.run()) << r.messageTexts().join('|').toStdString();
        ASSERT_EQ(r.para.plptwork, 3);
        const std::vector<float> y(r.exp.work.gWorkY.begin(), r.exp.work.gWorkY.begin() + 3);
        if (code == 171) {
            measured = y;
            EXPECT_LT(*std::min_element(y.begin(), y.end()), 1e-12f);
            continue;
        }
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_EQ(y[i], std::max(measured[i], 1e-12f)) << i;
    }
}

} // namespace
} // namespace kvn::run
