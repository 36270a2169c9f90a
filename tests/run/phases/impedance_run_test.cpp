#include "run/phases/impedance_phases.h"
#include "sweep_rig.h"
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

struct ImpedanceRig : SweepRig {
    explicit ImpedanceRig(double ohms = 1000) : SweepRig(std::make_unique<sim::ResistorCell>(ohms)) {}

    // The factory spectrum, cut to a span that a test can walk in virtual time.
    void spectrum(float init, float final)
    {
        para.plnumtechnic = 131;
        SetDefaultAc();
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

} // namespace
} // namespace kvn::run
