#include "run/phases/impedance_phases.h"
#include "core/number_text.h"
#include "sweep_rig.h"
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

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
    const auto& pt = r.exp.impedance.run.point;
    const double taken = (pt.mDeBiasCode - r.exp.setup.DeBiasDacZero()) * 0.005 / 32768;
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
