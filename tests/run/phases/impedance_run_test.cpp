#include "run/phases/impedance_phases.h"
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

} // namespace
} // namespace kvn::run
