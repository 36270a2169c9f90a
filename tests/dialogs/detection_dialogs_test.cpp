/*
 * Opens the four pulse detection dialogs, types entries into them, confirms with ok() and compares
 * what that leaves in gTechnicPara, gStepTime and gStepValue, or the message and red box of a
 * refusal. Tests of plain activation use Opened, while Detection first loads the factory example,
 * so that a case lists just the boxes it changes. The differential and double differential dialogs
 * share runDiffCases; the triple and integral pulse tests walk tables of their own. Results are
 * process-wide, so the table loops open a new dialog for each case and read the values straight
 * after ok().
 */
#include "dialogs/steps/detection_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;
using Entries = std::vector<std::pair<const char*, const char*>>;

// The dialog as the chooser leaves it: the factory example loaded, then opened.
struct Detection : Opened {
    // The base opens the dialog's model first. The example has to be loaded before activate(),
    // which fills the boxes from the stored set, and the messages are cleared last so that a test
    // sees just those its own entries cause.
    Detection(const DialogDesc& desc, std::int32_t code) : Opened(desc, code)
    {
        SetDefaultPara(std::int16_t(code));
        model->activate();
        world.messages.shown.clear();
    }
    // Entries are typed in list order, one box at a time, as the box names and texts stand in the
    // pair.
    void type(const Entries& entries)
    {
        for (const auto& [box, text] : entries)
            set(box, text);
    }
};

TEST(DetectionDialogs, OpenAsTheirTechniqueWithoutHelpOrFactoryLoad)
{
    struct Case {
        const DialogDesc& desc;
        std::int32_t code;
        const char* title;
    };
    const Case cases[] = {
        {diffPulseDialog(), 71, "差分脉冲电流检测"},
        {doubleDiffPulseDialog(), 72, "双差分脉冲电流检测"},
        {triplePulseDialog(), 73, "三脉冲电流检测"},
        {integralPulseDialog(), 77, "积分脉冲电流检测"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Opened is used here rather than Detection, whose constructor loads the example and would
        // hide whether activation had done so.
        Opened d(c.desc, c.code);
        EXPECT_EQ(gParaState, ParaNotLoaded) << "activation loads no example";
        EXPECT_EQ(d.text("Label_Titel"), QString::fromUtf8(c.title));
        EXPECT_FALSE(d.model->visible(QStringLiteral("Cmd_Help")));
        EXPECT_FALSE(d.model->has(QStringLiteral("Frame_E2")));
        EXPECT_EQ(gTechnicPara.plNumXdirection, 1);
        EXPECT_EQ(gTechnicPara.plNumydirection, -1);
        EXPECT_FALSE(d.model->text(QStringLiteral("Combo_AScale")).isEmpty());
    }
}

// One row of a differential pulse table. An accepted row fills period to total and leaves message
// null; a refused row puts zeros there, and just message and redBox are compared. Step times are
// counted in sampling periods.
struct DiffCase {
    const char* name;
    Entries entries;
    bool accepted;
    float period;
    std::int32_t over;
    std::vector<std::int32_t> times; // gStepTime 1 ..
    float window;
    std::int32_t total;
    const char* message; // the start of the message of a refusal
    const char* redBox = nullptr;
};

// This returns void because the ASSERT below needs it; a failed one ends the remaining cases of
// the table as well.
void runDiffCases(const DialogDesc& desc, std::int32_t code, const std::vector<DiffCase>& cases)
{
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        Detection d(desc, code);
        d.type(c.entries);
        EXPECT_EQ(d.ok(), c.accepted) << d.lastMessage().toStdString();
        if (!c.accepted) {
            ASSERT_FALSE(d.messages().isEmpty());
            // The table gives the beginning of a message, so a text that goes on after "<重复次数>超限"
            // still matches.
            EXPECT_TRUE(d.lastMessage().startsWith(QString::fromUtf8(c.message))) << d.lastMessage().toStdString();
            if (c.redBox) {
                EXPECT_EQ(d.color(c.redBox), kEntryRed);
            }
            EXPECT_EQ(gParaDialogOK, 0);
            continue;
        }
        EXPECT_TRUE(d.messages().isEmpty()) << d.lastMessage().toStdString();
        EXPECT_EQ(gParaDialogOK, -1);
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, c.period);
        // In the accepted rows the period divided by this count is 1 ms: 0.01 s with 10, 1 s with
        // 1000, 0.001 s with 1.
        EXPECT_EQ(gTechnicPara.NumOverSample, c.over);
        EXPECT_EQ(gTechnicPara.piRatioConvert, 1000);
        EXPECT_EQ(gTechnicPara.NumPreSample, 16);
        // Pulse times start at index 1, so times[0] is compared with gStepTime[1]; entry 0 is
        // expected to hold 1 and is checked on its own.
        for (std::size_t k = 0; k < c.times.size(); ++k)
            EXPECT_EQ(gStepTime[k + 1], c.times[k]) << k + 1;
        EXPECT_EQ(gStepTime[0], 1);
        EXPECT_FLOAT_EQ(gTechnicPara.piperiods, c.window);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, c.total);
        // The duration follows from the sample count: 6002 samples of 0.01 s make 60.02 s.
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, c.period * float(c.total));
    }
}

TEST(DetectionDialogs, DifferentialPulseSamplingFromTheShortestPulse)
{
    // The total is the sum of the steps times the repeats, plus 2: (100 + 50 + 50) * 30 + 2 =
    // 6002. The window is a fifth of the shortest pulse that is not zero, so 50 periods give 10
    // and 5 give 1. The accepted 65000 repeats reach 13000002 samples. The refused 2000 repeats of
    // 10.01 s come to about 20 million at 0.001 s. The 100 s pulse would need about 3 million, so
    // it is refused for its own length and not for the total.
    const std::vector<DiffCase> cases = {
        {"factory", {}, true, 0.01f, 10, {100, 50, 50}, 10, 6002, nullptr},
        {"no cleaning pulse", {{"Text_T1", "0"}, {"Text_T2", "0.2"}, {"Text_T3", "0.3"}}, true, 0.01f, 10, {0, 20, 30}, 4,
         50 * 30 + 2, nullptr},
        {"10, 20, 30 s", {{"Text_T1", "10"}, {"Text_T2", "20"}, {"Text_T3", "30"}}, true, 1, 1000, {10, 20, 30}, 2,
         60 * 30 + 2, nullptr},
        {"0.15 s", {{"Text_T1", "0.15"}, {"Text_T2", "0.15"}, {"Text_T3", "0.15"}}, true, 0.001f, 1, {150, 150, 150},
         30, 450 * 30 + 2, nullptr},
        {"a 2 ms pre pulse counts as 5 ms", {{"Text_T2", "0.002"}}, true, 0.001f, 1, {1000, 5, 500}, 1,
         1505 * 30 + 2, nullptr},
        {"a negative cleaning time is none", {{"Text_T1", "-1"}}, true, 0.01f, 10, {0, 50, 50}, 10, 100 * 30 + 2,
         nullptr},
        {"65000 repeats pass", {{"Text_重复次数", "65000"}}, true, 0.01f, 10, {100, 50, 50}, 10, 200 * 65000 + 2,
         nullptr},
        {"no repeat", {{"Text_重复次数", "0"}}, false, 0, 0, {}, 0, 0, "<重复次数>超限", "Text_重复次数"},
        {"65001 repeats", {{"Text_重复次数", "65001"}}, false, 0, 0, {}, 0, 0, "<重复次数>超限", "Text_重复次数"},
        {"more samples than the gather counts", {{"Text_T1", "0.005"}, {"Text_T2", "0.005"}, {"Text_T3", "10"},
         {"Text_重复次数", "2000"}}, false, 0, 0, {}, 0, 0, "样点过多，请减少重复次数，或减小脉冲宽度差别。"},
        {"a step beyond the timer word", {{"Text_T1", "100"}, {"Text_T2", "0.005"}}, false, 0, 0, {}, 0, 0,
         "脉冲时间过长"},
        {"a potential beyond the scan range", {{"Text_E2", "13"}}, false, 0, 0, {}, 0, 0, "<阶跃电位>超限", "Text_E2"},
        {"a negative quiet time", {{"Text_静置时间", "-1"}}, false, 0, 0, {}, 0, 0, "<静置时间>超限", "Text_静置时间"},
    };
    runDiffCases(diffPulseDialog(), 71, cases);
}

TEST(DetectionDialogs, DoubleDifferentialPulseGroupsAAndB)
{
    // Group A fills steps 1 to 3 and group B steps 4 to 6, so the factory total is 400 * 30 + 2 =
    // 12002. A 5 ms cleaning pulse in B leaves the period at 0.01 s and becomes 0 steps, whereas a
    // 2 ms pre pulse in the single dialog is raised to 5 ms and pulls the period down to 0.001 s.
    const std::vector<DiffCase> cases = {
        {"factory", {}, true, 0.01f, 10, {100, 50, 50, 100, 50, 50}, 10, 12002, nullptr},
        {"B's 5 ms cleaning pulse rounds away at 10 ms",
         {{"Text_AT1", "0.5"}, {"Text_AT2", "0.5"}, {"Text_AT3", "0.5"}, {"Text_BT1", "0.005"}, {"Text_BT2", "0.5"},
          {"Text_BT3", "0.5"}},
         true, 0.01f, 10, {50, 50, 50, 0, 50, 50}, 10, 250 * 30 + 2, nullptr},
        {"B's cleaning pulse takes no part in the period", {{"Text_BT1", "0.003"}}, true, 0.01f, 10,
         {100, 50, 50, 0, 50, 50}, 10, 300 * 30 + 2, nullptr},
        {"no repeat", {{"Text_重复次数", "0"}}, false, 0, 0, {}, 0, 0, "<重复次数>超限", "Text_重复次数"},
    };
    runDiffCases(doubleDiffPulseDialog(), 72, cases);
}

TEST(DetectionDialogs, DifferentialPulseShowsWhatItStored)
{
    Detection d(diffPulseDialog(), 71);
    EXPECT_EQ(d.text("Text_T1"), QStringLiteral("1."));
    d.type({{"Text_T2", "0.002"}, {"Text_E1", "0.7"}});
    ASSERT_TRUE(d.ok());
    // ok() writes the stored time back to the box, so the typed 0.002 shows as the 5 ms it was
    // raised to. T1, which was not typed, keeps its text "1." with the trailing point.
    EXPECT_EQ(d.text("Text_T2"), QStringLiteral("0.005"));
    EXPECT_EQ(d.text("Text_T1"), QStringLiteral("1."));
    EXPECT_FLOAT_EQ(gStepValue[1], 0.7f);
    EXPECT_EQ(gTechnicPara.NumSpringLevel, 3);
}

TEST(DetectionDialogs, TriplePulseCountsItsScanPoints)
{
    {
        SCOPED_TRACE("factory: 61 points of 4 s");
        Detection d(triplePulseDialog(), 73);
        EXPECT_EQ(d.text("Text_重复次数"), QStringLiteral("61"));
        EXPECT_EQ(gTechnicPara.plnumsegment, 61);
        // While the increment is ticked the count is computed from the scan, so the box that shows
        // it is locked.
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_重复次数")));
        ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piperiods, 20);
        // 61 points of 4 s make 244 s.
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 244);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 61);
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, 0.001f);
        EXPECT_EQ(gTechnicPara.NumOverSample, 1);
        // The count follows the typing.
        d.set("Text_E3F", "0.2");
        // The new count of 21 has to show without another ok().
        EXPECT_EQ(d.text("Text_重复次数"), QStringLiteral("21"));
    }
    // A row with repeats 0 leaves the stored count unchecked, and a null message leaves the
    // messages unchecked.
    struct Case {
        const char* name;
        bool ticked;
        Entries entries;
        bool accepted;
        const char* message;
        std::int32_t repeats;
    };
    // With E3 fixed a typed count of 0 becomes 1, while the differential dialog refuses it. An
    // emptied increment is refused and still leaves 1 as the stored count. At the factory period
    // of 0.001 s a 70 s pulse is 70000 counts and is too long, while two 60 s pulses of 60000
    // counts get as far as the sample limit: 120000 * 200 is 24 million.
    const Case cases[] = {
        {"span too small", true, {{"Text_E3F", "0.15"}}, false, "<终止电位E3F>与<起始电位E3I>应远离0.1V以上", 0},
        {"fixed E3 takes the typed count", false, {{"Text_E3F", "0.15"}, {"Text_重复次数", "0"}}, true, nullptr, 1},
        {"fixed E3, 12 cycles", false, {{"Text_重复次数", "12"}}, true, nullptr, 12},
        {"emptied increment", true, {{"Text_电位增量", ""}}, false, "<电位增量>应大于等于0.0001V", 1},
        {"short times are raised", true, {{"Text_T1", "0.001"}}, true, nullptr, 61},
        {"a potential beyond the scan range", true, {{"Text_E1", "-13"}}, false, "<阶跃电位>超限", 0},
        {"a pulse beyond the timer word", false, {{"Text_T2", "70"}}, false, "脉冲时间过长", 0},
        {"more samples than the gather counts", false, {{"Text_T2", "60"}, {"Text_T3", "60"}, {"Text_重复次数", "200"}},
         false, "样点过多，请减少重复次数，或减小脉冲宽度差别。", 0},
        {"a quiet time out of range", true, {{"Text_静置时间", "2000000"}}, false, "<静置时间>超限", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detection d(triplePulseDialog(), 73);
        if (!c.ticked)
            d.model->setChecked(QStringLiteral("Check_电位增量"), false);
        EXPECT_EQ(d.model->enabled(QStringLiteral("Text_重复次数")), !c.ticked);
        d.type(c.entries);
        // This reads the box before ok(). The case is picked out by its name, so a renamed row
        // would drop the check without a failure.
        if (std::string(c.name) == "emptied increment") {
            EXPECT_EQ(d.text("Text_重复次数"), QString());
        }
        EXPECT_EQ(d.ok(), c.accepted) << d.lastMessage().toStdString();
        if (c.message) {
            EXPECT_TRUE(d.lastMessage().startsWith(QString::fromUtf8(c.message))) << d.lastMessage().toStdString();
        }
        if (c.repeats) {
            EXPECT_EQ(gTechnicPara.plnumsegment, c.repeats);
        }
        // Without the tick E3 does not scan: the end potential in step 4 equals the start in step
        // 3, and the stored increment is 0.
        if (!c.ticked && c.accepted) {
            EXPECT_EQ(gStepValue[4], gStepValue[3]);
            EXPECT_EQ(gTechnicPara.piEvIncrement, 0);
        }
        if (std::string(c.name) == "short times are raised") {
            EXPECT_EQ(gStepTime[1], 5);
            EXPECT_EQ(d.text("Text_T1"), QStringLiteral("0.005"));
            EXPECT_FLOAT_EQ(gTechnicPara.piperiods, 1);
        }
    }
}

// The dialog is Opened and not Detection, because Detection clears the message that activation
// gives. The increment is zeroed after SetDefaultPara, which would otherwise write the example's
// value over it.
TEST(DetectionDialogs, TriplePulseOpenedOnASetWithoutIncrementSaysSo)
{
    Opened d(triplePulseDialog(), 73);
    SetDefaultPara(73);
    gTechnicPara.piEvIncrement = 0;
    d.world.messages.shown.clear();
    d.model->activate();
    EXPECT_EQ(d.lastMessage(), QStringLiteral("<电位增量>应大于等于0.0001V"));
    EXPECT_EQ(d.text("Text_重复次数"), QString());
}

TEST(DetectionDialogs, IntegralPulseBuildsItsStaircases)
{
    {
        SCOPED_TRACE("factory");
        Detection d(integralPulseDialog(), 77);
        EXPECT_EQ(d.text("Text_T2"), QStringLiteral("0.3"));
        EXPECT_EQ(d.text("Text_E2"), QStringLiteral("0.4"));
        ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
        // Steps 2 to 7 climb to E2 = 0.4 V by 0.05 V and steps 8 to 13 come down to 0.1 V by the
        // same amount.
        const std::array<float, 12> stairs{0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f};
        for (std::size_t k = 0; k < stairs.size(); ++k)
            EXPECT_NEAR(gStepValue[k + 2], stairs[k], 1e-6f) << k + 2;
        EXPECT_EQ(gTechnicPara.NumSaPerSegment, 2000);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 22000);
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 20);
        EXPECT_EQ(gTechnicPara.NumSpringLevel, 16);
        EXPECT_EQ(gTechnicPara.NumOverSample, 1);
    }
    struct Case {
        const char* name;
        Entries entries;
        bool accepted;
        std::array<std::int32_t, 6> forward; // gStepTime 2 .. 7
        const char* message;
        const char* redBox;
    };
    // A staircase shares its time among six steps and the last takes the remainder: 301 ms gives
    // five of 50 and one of 51. For 4 ms the share would be 0, so each step gets the least count
    // of 1. In the E4 row the bad E5 and E6 add no message, as reading stops at the first refused
    // box.
    const Case cases[] = {
        {"0.301 s forward", {{"Text_T2", "0.301"}}, true, {50, 50, 50, 50, 50, 51}, nullptr, nullptr},
        {"4 ms forward", {{"Text_T2", "0.004"}}, true, {1, 1, 1, 1, 1, 1}, nullptr, nullptr},
        {"E4 beyond the range, E5 and E6 unread", {{"Text_E4", "13"}, {"Text_E5", "x"}, {"Text_E6", "99"}}, false, {},
         "<阶跃电位>超限", "Text_E4"},
        {"T5 not a number", {{"Text_T5", "x"}}, false, {}, nullptr, nullptr},
        {"no repeat", {{"Text_重复次数", "0"}}, false, {}, "<重复次数>超限", "Text_重复次数"},
        {"quiet time out of range", {{"Text_静置时间", "-2"}}, false, {}, "<静置时间>超限", "Text_静置时间"},
        {"more samples than the gather counts", {{"Text_T6", "60"}, {"Text_重复次数", "300"}}, false, {},
         "样点过多，请减少重复次数，或减小脉冲宽度差别。", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detection d(integralPulseDialog(), 77);
        d.type(c.entries);
        EXPECT_EQ(d.ok(), c.accepted) << d.lastMessage().toStdString();
        if (c.accepted) {
            for (std::size_t k = 0; k < 6; ++k)
                EXPECT_EQ(gStepTime[k + 2], c.forward[k]) << k + 2;
        }
        if (c.message) {
            EXPECT_EQ(d.messages().size(), 1);
            // A refusal without a message in the table has to be silent, which is what text that
            // is no number gives.
            EXPECT_TRUE(d.lastMessage().startsWith(QString::fromUtf8(c.message))) << d.lastMessage().toStdString();
        } else if (!c.accepted) {
            EXPECT_TRUE(d.messages().isEmpty()) << "refused silently";
        }
        if (c.redBox) {
            EXPECT_EQ(d.color(c.redBox), kEntryRed);
        }
    }
    // Six steps of 1 ms show as 6 ms at the next opening.
    Detection d(integralPulseDialog(), 77);
    d.set("Text_T2", "0.004");
    ASSERT_TRUE(d.ok());
    // This activation finds the set that ok() stored, so the box is filled from the step counts
    // and not from the typed 0.004.
    d.model->activate();
    EXPECT_EQ(d.text("Text_T2"), QStringLiteral("0.006"));
}

} // namespace
