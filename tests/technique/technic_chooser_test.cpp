/*
 * Drives the technique chooser, and the view change that follows it, without a real window, using
 * fakes that record what is asked of them. Chooser tests open the form, pick an option, confirm or
 * cancel, and look at gTechnicPara, gParaState, the host and the messages. View tests set the
 * technique code, call ApplyTechView and compare the exact call sequence; the last test reaches it
 * through menu_SetTech_Click. The globals outlive each test, so fixture and tests set what they
 * rely on beforehand.
 */
#include "technique/technic_chooser.h"

#include "chooser_fakes.h"
#include "core/user_messages.h"
#include "technique/factory_examples.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

using namespace kvn;
using kvn::test::FakeChooserHost;
using kvn::test::FakeTechViewHost;

namespace {

// host is declared before chooser because chooser is built on it: members are constructed in this
// order and destroyed in reverse.
struct ChooserTest : testing::Test {
    ScriptedMessages messages;
    FakeChooserHost host;
    TechnicChooser chooser{host};
    void SetUp() override
    {
        UserMessages::setCurrent(&messages);
        gTechnicPara = TechnicPara{};
        // Starting as confirmed means that a later ParaNotLoaded must come from the chooser.
        gParaState = ParaConfirmed;
    }
    void TearDown() override { UserMessages::setCurrent(nullptr); }
    void open()
    {
        chooser.Form_Load();
        chooser.Form_Activate();
    }
};

// The parameter set that a technique's factory example gives.
TechnicPara exampleOf(int code)
{
    // The factory functions write to the global set, so it is saved and put back; otherwise the
    // caller would compare the example with itself.
    const TechnicPara saved = gTechnicPara;
    gTechnicPara = TechnicPara{};
    gTechnicPara.plnumtechnic = code;
    if (code == 131 || code == 172)
        SetDefaultAc();
    else
        SetDefaultPara(static_cast<std::int16_t>(code));
    const TechnicPara example = gTechnicPara;
    gTechnicPara = saved;
    return example;
}

} // namespace

TEST_F(ChooserTest, NoTechniqueOpensOn11AndEnterLoadsItsExample)
{
    open();
    // Entry code 0 means no technique yet, so the selection falls to 11. Since 11 differs from 0,
    // Enter counts as a change: it loads the example, drops the confirmed state and clears the
    // headline.
    EXPECT_EQ(chooser.mEntryTechnic, 0);
    EXPECT_EQ(chooser.mSelectedTechnic, 11);
    EXPECT_EQ(host.identityReads, 1);
    EXPECT_EQ(host.serialReads, 1);
    chooser.Com_Enter_Click();
    EXPECT_EQ(chooser.Tag, "Enter");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_TRUE(host.headLine.isEmpty());
    const TechnicPara example = exampleOf(11);
    EXPECT_EQ(gTechnicPara.piEvInit, example.piEvInit);
    EXPECT_EQ(gTechnicPara.piEvFinal, example.piEvFinal);
    EXPECT_EQ(gTechnicPara.piRatioScan, example.piRatioScan);
    // A zero example rate would let the rate comparison above pass with nothing loaded.
    EXPECT_NE(example.piRatioScan, 0.0f);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ChooserTest, ImpedanceTechniquesLoadTheImpedanceExample)
{
    for (int code : {131, 172}) {
        gTechnicPara = TechnicPara{};
        // Starting from 11 makes both codes a real change; confirming the code already set would
        // keep the parameters and load no example.
        gTechnicPara.plnumtechnic = 11;
        open();
        chooser.OP_Click(code);
        chooser.Com_Enter_Click();
        EXPECT_EQ(gTechnicPara.plnumtechnic, code);
        const TechnicPara example = exampleOf(code);
        EXPECT_EQ(gTechnicPara.FreqInit, example.FreqInit) << code;
        EXPECT_EQ(gTechnicPara.piEvAmplitude, 0.007f) << code;
    }
}

TEST_F(ChooserTest, ConfirmingTheSameTechniqueKeepsItsParametersButSetsNumEnrich)
{
    gTechnicPara.plnumtechnic = 12;
    // 0.123 is a marker: loading the example on Enter would replace it.
    gTechnicPara.piEvInit = 0.123f;
    gTechnicPara.NumEnrich = 0;
    open();
    EXPECT_EQ(chooser.mSelectedTechnic, 12);
    chooser.Com_Enter_Click();
    EXPECT_EQ(gTechnicPara.piEvInit, 0.123f);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(host.headLine, "old headline");
    EXPECT_EQ(gTechnicPara.NumEnrich, 1);

    // The parameter set is carried from row to row, so each opening starts on the code confirmed
    // before it and each Enter is a change. The list ends at 131, the value that the cancel check
    // below expects to find.
    for (auto [code, enrich] : {std::pair{22, 1}, {32, 1}, {42, 1}, {63, 1}, {64, 1}, {83, 1}, {92, 1},
                                {112, 1}, {11, 0}, {61, 0}, {131, 0}}) {
        open();
        chooser.OP_Click(code);
        chooser.Com_Enter_Click();
        EXPECT_EQ(gTechnicPara.NumEnrich, enrich) << code;
    }

    open();
    chooser.OP_Click(51);
    chooser.Cmd_Cancel_Click();
    EXPECT_EQ(chooser.Tag, "Cancel");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 131);
}

TEST_F(ChooserTest, OffersWhatTheModelSupports)
{
    host.model = 7720;
    host.lumi = kLumiDetectorOn;
    open();
    EXPECT_TRUE(chooser.Check_启用发光检测仪);
    EXPECT_TRUE(chooser.optionVisible(11));
    EXPECT_TRUE(chooser.optionVisible(251));
    EXPECT_FALSE(chooser.optionVisible(161)); // not on this model
    EXPECT_FALSE(chooser.optionVisible(200)); // never offered here
    EXPECT_FALSE(chooser.optionVisible(166)); // only with the high-voltage supply
    EXPECT_FALSE(host.menus.at("menu_输出模拟电压"));

    // Supply and model change together, and the direct call below recomputes the list without
    // reopening the form.
    host.menus["menu_高压电源"] = true;
    host.model = 8110;
    chooser.显示本仪器有效方法();
    EXPECT_TRUE(chooser.optionVisible(166));
    EXPECT_TRUE(host.menus.at("menu_输出模拟电压"));
}

TEST_F(ChooserTest, UntickingTheDetectorMovesTheSelectionOff251)
{
    host.lumi = kLumiDetectorOn;
    gTechnicPara.plnumtechnic = 251;
    open();
    EXPECT_EQ(chooser.mSelectedTechnic, 251);
    // 251 depends on the detector, so hiding it while selected would leave a choice that cannot be
    // seen. The selection moves to 11, and the host's flag follows the box both ways.
    chooser.Check_启用发光检测仪_Click(false);
    EXPECT_EQ(chooser.mSelectedTechnic, 11);
    EXPECT_FALSE(chooser.optionVisible(251));
    EXPECT_EQ(host.lumi, kLumiDetectorOff);
    chooser.Check_启用发光检测仪_Click(true);
    EXPECT_TRUE(chooser.optionVisible(251));
    EXPECT_EQ(host.lumi, kLumiDetectorOn);
}

TEST_F(ChooserTest, NoInstrumentWarnsOnceAndSwitchesTheDetectorOff)
{
    // Model 0 stands for no instrument: the serial number is not read, the detector flag is
    // switched off, and 251 disappears with it although the list is otherwise the widest.
    host.model = 0;
    host.lumi = kLumiDetectorOn;
    open();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "仪器未连接，型号未知，因此本界面显示的电化学方法仅供参考。");
    EXPECT_EQ(host.serialReads, 0);
    EXPECT_FALSE(chooser.Check_启用发光检测仪);
    EXPECT_EQ(host.lumi, kLumiDetectorOff);
    EXPECT_FALSE(chooser.optionVisible(251));
    // The widest table: every technique of any model.
    for (int code : {11, 161, 271, 261, 84})
        EXPECT_TRUE(chooser.optionVisible(code)) << code;
}

TEST_F(ChooserTest, UnsupportedModelLeavesTheSelectionConfirmable)
{
    host.model = 9990;
    gTechnicPara.plnumtechnic = 13;
    open();
    EXPECT_EQ(messages.shown.size(), 1u); // the table's own message
    for (int code = 0; code <= 276; ++code)
        EXPECT_FALSE(chooser.optionVisible(code)) << code;
    // Selection is kept apart from visibility: 13 has no visible option here, yet Enter still
    // confirms it.
    chooser.Com_Enter_Click();
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13);
    chooser.HelpContextID = 42;
    chooser.Cmd_Help_Click();
    EXPECT_EQ(host.helpShown, 42);
}

TEST(ApplyTechView, FramesMarkersAndCaptionsByTechnique)
{
    struct Row {
        int code;
        const char* frame; // nullptr: none
        bool markers;
    } rows[] = {
        {131, "Frame_Impedance", true}, {132, "Frame_阻抗电位", true}, {133, "Frame_阻抗时间", true},
        {172, "Frame_电容频率", true},   {143, "Frame_恒流循环充放电", false}, {153, "Frame_恒流循环充放电", false},
        {161, "Frame_恒流循环充放电", false}, {211, "Frame_电偶腐蚀", false}, {212, "Frame_电偶腐蚀", false},
        {271, nullptr, true}, {276, nullptr, true}, {13, nullptr, false}, {251, nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        gTechnicPara.plnumtechnic = r.code;
        FakeTechViewHost host;
        ApplyTechView(host);
        int shown = 0;
        for (const auto& [name, on] : host.visible)
            if (on) {
                ++shown;
                // With no frame expected, r.frame is null and converts to an empty name, so a
                // visible frame fails here as well as in the count below.
                EXPECT_EQ(name, QString::fromUtf8(r.frame));
            }
        EXPECT_EQ(shown, r.frame ? 1 : 0);
        // All six frames must be set on each call, the hidden ones to false, because a frame left
        // from the previous technique would otherwise stay visible.
        EXPECT_EQ(host.visible.size(), 6u);
        EXPECT_EQ(host.checked.at("Check_显示样点"), r.markers);
        const bool lumi = r.code == 251;
        EXPECT_EQ(host.checked.at("Check_X_时间轴"), lumi);
        // List equality checks order too: 251 opens the USB device right after the time axis is
        // set and before the axis is selected. The rest of the sequence is common to all rows.
        const QStringList expected = lumi ? QStringList{"setTimeAxis(true,true)", "OpenUsbDevice"}
                                          : QStringList{"setTimeAxis(false,false)"};
        EXPECT_EQ(host.calls, expected + QStringList({"SelectTimeAxis", "Form_Resize", "ClearPeak",
                                                      "menu_ZoomFull_Click", "RefreshMenu"}));
    }

    // 211 and 212 share one frame and differ by its captions, so each gets its own host; a reused
    // one could still hold the other's entries.
    gTechnicPara.plnumtechnic = 212;
    FakeTechViewHost noise;
    ApplyTechView(noise);
    EXPECT_EQ(noise.captions.at({"Frame_电偶腐蚀", 0}), "电化学噪声");
    EXPECT_EQ(noise.captions.at({"Option_电偶腐蚀", 1}), "电流-时间(I-t)");
    gTechnicPara.plnumtechnic = 211;
    FakeTechViewHost galvanic;
    ApplyTechView(galvanic);
    EXPECT_EQ(galvanic.captions.at({"Frame_电偶腐蚀", 0}), "显示");
    EXPECT_EQ(galvanic.captions.at({"Option_电偶腐蚀", 0}), "电偶电流 电偶电位");
}

TEST(MenuSetTech, CancelledSaveOrChooserAppliesNothing)
{
    gTechnicPara.plnumtechnic = 13;
    FakeTechViewHost host;
    // A declined save ends the command before the chooser is opened.
    host.saveAnswer = false;
    menu_SetTech_Click(host);
    EXPECT_EQ(host.calls, (QStringList{"clearInputFilter", "hideNotice", "AskSaveData"}));

    FakeTechViewHost cancelled;
    cancelled.chooser = [] { return QStringLiteral("Cancel"); };
    menu_SetTech_Click(cancelled);
    EXPECT_EQ(cancelled.calls.last(), "showChooserModal");

    FakeTechViewHost confirmed;
    menu_SetTech_Click(confirmed);
    // Indexes 0 to 3 hold the three opening steps and the chooser, so index 4 is the first call
    // made by ApplyTechView.
    EXPECT_EQ(confirmed.calls.mid(4, 1), QStringList{"setTimeAxis(false,false)"});
    EXPECT_EQ(confirmed.calls.last(), "RefreshMenu");
}
