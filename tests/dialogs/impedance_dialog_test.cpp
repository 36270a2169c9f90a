/*
 * Exercises the impedance spectrum dialog: its frequency grid of eleven bands, the run time
 * estimated from that grid, the limits applied while typing, and the run button. Typing changes
 * the boxes and the estimate at once, while the run button stores the band tables and parameters
 * in the globals and asks a question if the open circuit potential was not measured. Only after a
 * yes, or with the monitor on, is the technique handed to the host as pending. The fixture
 * restores the default grid first, because the band tables are globals shared by the tests.
 */
#include "dialogs/steps/impedance_dialog.h"

#include "opened_dialog.h"
#include "core/number_text.h"
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

// The spectrum dialog as the parameter menu shows it after 131 was chosen: the chooser has
// loaded the impedance example.
struct Spectrum : kvn::test::OpenedDialog {
    // The version is the instrument's from here on (the opening saw version 4).
    explicit Spectrum(std::int32_t version = 7) : OpenedDialog(impedanceSpectrumDialog(), 131)
    {
        // The defaults are loaded before the second activate() so that the boxes show them.
        // Messages of the opening are then dropped, which lets a test take whatever it finds as
        // its own, and the version is changed last so that the opening is not affected.
        SetDefaultAc();
        model->activate();
        world.messages.shown.clear();
        host.version = version;
    }
    void setVersion(std::int32_t v) { host.version = v; }
    // Reads a band's box by base name and number; band 11 of Combo_FdotNum is the control
    // "Combo_FdotNum(11)".
    QString band(const char* base, int b) const { return model->text(indexedName(base, b)); }
    void setBand(const char* base, int b, const char* text) { model->setText(indexedName(base, b), QString::fromUtf8(text)); }
};

TEST(ImpedanceSpectrumDialog, ShowsTheFactoryGridAndItsRunTime)
{
    Spectrum d;
    // Slot 0 is a filler, so that the index equals the band number, 1 to 11.
    const int points[] = {0, 1, 1, 3, 6, 12, 12, 12, 12, 12, 12, 6};
    const int periods[] = {0, 1, 1, 1, 1, 2, 10, 16, 30, 50, 200, 200};
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(d.band("Combo_FdotNum", b), QString::number(points[b])) << b;
        EXPECT_EQ(d.band("Text_ZhouBoNum", b), QString::number(periods[b])) << b;
    }
    EXPECT_EQ(d.text("Label_TotalRunTime"), QStringLiteral("总运行时间(S) =337"));
    EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 337);
    EXPECT_EQ(d.text("T(2)"), QStringLiteral("100000."));
    EXPECT_EQ(d.text("Cmd_Enter"), QStringLiteral("运行"));
    EXPECT_EQ(d.text("Cmd_Cancel"), QStringLiteral("退出"));
    EXPECT_EQ(d.text("Label_F(11)"), QStringLiteral("100kHz    ~ 1MHz"));
    EXPECT_EQ(d.model->control(QStringLiteral("Combo_FdotNum(11)")).items,
              (QStringList{"12", "6", "3", "2", "1"}));
    EXPECT_EQ(d.model->caption(), QStringLiteral("设定参数--交流阻抗谱"));
    EXPECT_GE(d.model->selectedOption("Option_DispMode"), 0);
}

// The band times sum the unrounded point times; a span of one band counts only its points.
TEST(ImpedanceSpectrumDialog, RunTimeIsAPureFunctionOfTheGrid)
{
    SetDefaultAc();
    // Twelve slots for eleven bands; slot 0 stays zero and unused.
    std::array<std::int32_t, 12> points{};
    std::array<float, 12> periods{};
    for (int b = 1; b <= 11; ++b) {
        points[b] = gAcBandPoints[b];
        periods[b] = float(gAcBandCycles[b]);
    }
    const ImpedanceRunTime all = impedanceRunTime(gAcPointsPerPeriod, points, periods, 0.1f, 100000);
    EXPECT_EQ(all.timeAll, 337);
    // Band 5 (0.1 .. 1 Hz, 12 points of 2 periods): sum of 2 / f + 0.5 over the even points.
    double band5 = 0;
    // The band has 24 grid positions, and 12 points means taking every second one. Each point
    // costs its 2 periods plus half a second.
    for (int p = 0; p < 24; p += 2)
        band5 += 2.0 / AcNominalFrequency(5, p) + 0.5;
    // Rounding comes after the sum; rounding each point first would give a different total.
    EXPECT_EQ(all.band[5], roundToInt32(band5));
    // 0.99 lies below the 1 Hz where band 6 begins, so band 5 alone is counted.
    const ImpedanceRunTime one = impedanceRunTime(gAcPointsPerPeriod, points, periods, 0.1f, 0.99f);
    EXPECT_EQ(one.band[6], 0);
    // The total is more than the sum of the bands: 3 seconds are added to the rounded time of band
    // 5.
    EXPECT_EQ(one.timeAll, roundToInt32(band5) + 3);
}

TEST(ImpedanceSpectrumDialog, TypingClampsByVersion)
{
    struct Case {
        std::int32_t version;
        int box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {5, 2, "500000", "139000"},  {7, 2, "1500000", "1000000"}, {7, 3, "1200000", "1200000"},
        {5, 3, "-200000", "139000"}, {7, 1, "13", "12.8"},         {7, 1, "-20", "-12.8"},
        {7, 0, "2000000", "1000000"}, {7, 4, "-13", "12.8"},      {7, 4, "0.01", "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Spectrum d;
        d.setVersion(c.version);
        d.set(c.box, c.typed);
        EXPECT_EQ(d.model->fieldText(c.box), QString::fromUtf8(c.shown));
    }
}

TEST(ImpedanceSpectrumDialog, PeriodsAndPointsAreLimitedAsTheyAreTyped)
{
    Spectrum d;
    d.setBand("Text_ZhouBoNum", 9, "2000");
    // 126 periods of 126 samples make 15876, and one more period would make 16002 and pass 16000.
    EXPECT_EQ(d.band("Text_ZhouBoNum", 9), QStringLiteral("126")); // 16000 / 126 samples
    d.setBand("Text_ZhouBoNum", 7, "20");
    EXPECT_EQ(d.band("Text_ZhouBoNum", 7), QStringLiteral("16"));
    d.setBand("Text_ZhouBoNum", 3, "-5");
    EXPECT_EQ(d.band("Text_ZhouBoNum", 3), QStringLiteral("5"));
    d.setBand("Text_ZhouBoNum", 8, "100");
    EXPECT_EQ(d.band("Text_ZhouBoNum", 8), QStringLiteral("63"));
    struct Case {
        int band;
        const char* typed;
        // A typed count becomes the nearest one offered: 5 lies closer to 6 than to 3, and 4
        // closer to 3. Zero and text that is no number become 1. Band 11 stops at 12, whereas band
        // 9 accepts 24.
        const char* shown;
    } cases[] = {{1, "5", "6"}, {1, "0", "1"}, {2, "abc", "1"}, {11, "24", "12"}, {10, "5", "6"}, {11, "4", "3"},
                 {9, "24", "24"}};
    for (const Case& c : cases) {
        d.setBand("Combo_FdotNum", c.band, c.typed);
        EXPECT_EQ(d.band("Combo_FdotNum", c.band), QString::fromUtf8(c.shown)) << c.band << " " << c.typed;
    }
    // The estimate follows: every point of band 9 takes more time than half of them.
    const float before = gTechnicPara.TimeAll;
    d.setBand("Combo_FdotNum", 9, "12");
    EXPECT_LT(gTechnicPara.TimeAll, before);
}

TEST(ImpedanceSpectrumDialog, RunAsksWithoutTheOpenCircuitAndRequestsTheStart)
{
    Spectrum d;
    d.set(2, "300000");
    d.setBand("Combo_FdotNum", 11, "12");
    d.setBand("Text_ZhouBoNum", 6, "3");
    d.model->selectOption("Option_DispMode", 5);
    // Answers are queued before the click, because the question is asked and answered within ok().
    d.world.messages.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.lastMessage(), QStringLiteral("未开启<开路电位>测量，<偏置电位>与<开路电位>不相等，是否运行？"));
    // The pending technique is what requests the start, so it must still be 0 after a no.
    EXPECT_EQ(d.host.run.gPendingTechnic, 0);
    // Refused, the tables and the display mode are already stored.
    EXPECT_EQ(gAcBandPoints[11], 6);
    EXPECT_EQ(gAcBandCycles[6], 3);
    EXPECT_EQ(gTechnicPara.NumDispMode, 5);
    // The same dialog is confirmed again without retyping; a refusal keeps the entries and the
    // dialog usable.
    d.world.messages.answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.host.run.gPendingTechnic, 131);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_FLOAT_EQ(gTechnicPara.FreqInit, 300000);
    EXPECT_EQ(d.host.mainDisplayModes.back(), 5);
}

TEST(ImpedanceSpectrumDialog, RunRewritesValuesTooSmallAndStoresAbsoluteValues)
{
    Spectrum d;
    d.set(0, "-7");
    d.set(2, "0");
    d.set(3, "-0.5");
    d.set(4, "0");
    d.set(1, "-0.25");
    d.setBand("Text_ZhouBoNum", 4, "0");
    // The bias of -0.25 differs from the open circuit potential, so the question appears here as
    // well.
    d.world.messages.answers.push_back(MsgAnswer::Yes);
    ASSERT_TRUE(d.ok());
    EXPECT_FLOAT_EQ(gTechnicPara.pitimequiet, 7);
    // A frequency of 0 is raised to a small positive value, as is the amplitude below, and a band
    // with 0 periods gets 1. The bias alone keeps its minus sign.
    EXPECT_FLOAT_EQ(gTechnicPara.FreqInit, 0.00001f);
    EXPECT_FLOAT_EQ(gTechnicPara.FreqFinal, 0.5f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvAmplitude, 0.0001f);
    EXPECT_FLOAT_EQ(gTechnicPara.EvBias, -0.25f);
    EXPECT_EQ(gAcBandCycles[4], 1);
}

// The one-second service's reports as the dialog receives them.
TEST(ImpedanceSpectrumDialog, OpenCircuitCountdownHoldsRunBack)
{
    Spectrum d;
    d.model->setChecked(QStringLiteral("Check_OpenE"), true);
    EXPECT_TRUE(d.host.run.gMonitorOpenE);
    // The count starts one above the seconds shown: 4 here, 3 on the button.
    EXPECT_EQ(d.host.run.gOpenEWaitCount, 4);
    EXPECT_EQ(d.text("Cmd_Enter"), QStringLiteral("请等待 3秒"));
    EXPECT_FALSE(d.model->enabled(QStringLiteral("Cmd_Enter")));
    QStringList captions;
    // Plays the service's part for four seconds. The count is lowered first, then the measured
    // potential goes into the bias box, and last the count goes into the timer box. The counts 3,
    // 2 and 1 keep the button waiting, and 0 turns it back into the run button.
    for (int tick = 0; tick < 4; ++tick) {
        d.host.run.gOpenEWaitCount -= 1;
        d.model->setFieldText(1, QStringLiteral("0.10%1").arg(tick));
        d.model->setText(QStringLiteral("Text_TimerOpenE"), QString::number(d.host.run.gOpenEWaitCount));
        captions << d.text("Cmd_Enter");
    }
    EXPECT_EQ(captions, (QStringList{"请等待3秒", "请等待2秒", "请等待1秒", "运行"}));
    EXPECT_TRUE(d.model->enabled(QStringLiteral("Cmd_Enter")));
    // With the monitor on, 运行 asks nothing and takes the bias the monitor wrote.
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.messages().isEmpty());
    // Ticks 0 to 3 wrote 0.100 to 0.103, so the last reading is the one stored.
    EXPECT_FLOAT_EQ(gTechnicPara.EvBias, 0.103f);
    // Running also switches the monitor off.
    EXPECT_FALSE(d.host.run.gMonitorOpenE);
    // Unticked, 运行 is back at once.
    Spectrum e;
    e.model->setChecked(QStringLiteral("Check_OpenE"), true);
    e.model->setChecked(QStringLiteral("Check_OpenE"), false);
    EXPECT_EQ(e.text("Cmd_Enter"), QStringLiteral("运行"));
    EXPECT_TRUE(e.model->enabled(QStringLiteral("Cmd_Enter")));
}

TEST(ImpedanceSpectrumDialog, FactoryButtonRefillsAndOldInstrumentsAreAsked)
{
    Spectrum d;
    d.set(2, "1000");
    d.setBand("Combo_FdotNum", 5, "3");
    // The stored table is changed along with the box. A button that merely showed the stored table
    // again would leave 3 and fail the check for 12.
    gAcBandPoints[5] = 3;
    d.model->click(QStringLiteral("Cmd_Default"));
    EXPECT_EQ(d.text("T(2)"), QStringLiteral("100000."));
    EXPECT_EQ(d.band("Combo_FdotNum", 5), QStringLiteral("12"));
    // This dialog refills through Cmd_Default, so the common refill button stays hidden.
    EXPECT_FALSE(d.model->visible(QStringLiteral("Cmd_re")));
    // Opening with version 4 and activating again did not read the instrument type; only version
    // 0, set next, makes an activation do so.
    EXPECT_EQ(d.host.typeReads, 0);
    d.setVersion(0);
    d.model->activate();
    EXPECT_EQ(d.host.typeReads, 1);
}

} // namespace
