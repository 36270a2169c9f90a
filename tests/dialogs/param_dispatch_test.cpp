/*
 * Runs the menu command that opens a parameter dialog and checks which dialog it picks for a
 * technique code and what it leaves in the globals after OK, Cancel or no answer. No real window
 * appears: the registry's factory returns a scripted window that activates the model and hands it
 * to the test's script. The fake host records what the command asks of the main program, while
 * gParaState and gTechnicPara show whether the parameters were confirmed, restored or left alone.
 * A table test at the end compares the dispatch with the technique catalogue.
 */
#include "dialogs/param_dispatch.h"

#include "dialog_fakes.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"
#include "technique/technic_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

const QString k011 = QStringLiteral("frmSetPara011线性扫描Iv");

// Stands in for the main program. The answers are plain fields a test sets before running the
// command, and most requests are logged by name in calls. The log is not cleared between two runs
// in one test, so a later check also sees the entries of the earlier run.
struct FakeSetParaHost : SetParaHost {
    bool saveAnswer = true;
    bool engineering = false;
    QString noticeTag;
    std::vector<QString> calls;
    std::vector<QString> menuTags;
    ParamDialogModel* ocpForm = nullptr;
    // Borrowed, and dereferenced by runState() without a check, so it has to be set before the
    // command runs.
    RunState* run = nullptr;
    // Plays the user's choice in the technique menu. Left empty, it acts like a chooser that was
    // closed without picking anything.
    std::function<void()> chooser;

    bool AskSaveData() override { calls.push_back("AskSaveData"); return saveAnswer; }
    bool engineeringMode() const override { return engineering; }
    QString showNoticeModal() override { calls.push_back("notice"); return noticeTag; }
    void clearNoticeTag() override { noticeTag.clear(); }
    void clearSingleCurveMode() override { calls.push_back("clearSingleCurveMode"); }
    void setMenuTag(const QString& tag) override { menuTags.push_back(tag); }
    void menu_SetTech() override
    {
        calls.push_back("menu_SetTech");
        if (chooser)
            chooser();
    }
    void setOcpDisplayForm(ParamDialogModel* d) override { ocpForm = d; }
    void prepareImpedanceDialog() override { calls.push_back("prepare131"); }
    void setParaDialogRun() override { calls.push_back("mParaDialogRun"); }
    void resetABoard() override { calls.push_back("resetABoard"); }
    void waitTicks(std::int32_t) override { calls.push_back("waitTicks"); }
    void menu_ZoomFull_Click() override { calls.push_back("ZoomFull"); }
    void menu_ZoomScale_Click() override { calls.push_back("ZoomScale"); }
    void menu_Stop() override { calls.push_back("menu_Stop"); }
    void setSetCycles(std::int32_t) override { calls.push_back("gSetCycles"); }
    void ClearPeak() override { calls.push_back("ClearPeak"); }
    void MakeTxtPara() override { calls.push_back("MakeTxtPara"); }
    void RefreshMenu() override { calls.push_back("RefreshMenu"); }
    RunState& runState() override { return *run; }

    // Tells only whether a call happened at least once, not how often or in what order.
    bool called(const char* name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
};

// A dialog window that a script drives in place of a user.
struct ScriptedWindow : ParamDialogWindow {
    ParamDialogModel& model;
    // A reference to the fixture's script, so a test can assign a new script between two runs and
    // a window that already exists will follow it.
    std::function<void(ParamDialogModel&)>& script;
    int& shows;
    ScriptedWindow(ParamDialogModel& m, std::function<void(ParamDialogModel&)>& s, int& n)
        : model(m), script(s), shows(n) {}
    // The model is activated before the script runs, so the script sees the fields as a user would
    // on opening. A script that returns without clicking amounts to a dialog hidden with no
    // answer.
    void showModal() override
    {
        ++shows;
        model.activate();
        if (script)
            script(model);
    }
};

// A dialog of a later family, reduced to what the command needs of it.
const std::array<std::int16_t, 1> kTafelCodes{101};
// Value initialisation leaves everything not named here empty or zero. The code list sits at
// namespace scope, so it stays valid even if the description only refers to it.
DialogDesc tafelDesc()
{
    DialogDesc s{};
    s.formName = "frmSetPara101塔菲尔2";
    s.codes = kTafelCodes;
    s.frames = 0;
    return s;
}

// Wires the command to the fakes. The technique code is not set here; a test that needs a
// particular one writes it before calling run().
class SetPara : public ::testing::Test {
protected:
    void SetUp() override
    {
        addVoltammetryDialogs(registry);
        registry.addDesc(tafel);
        registry.setWindowFactory([this](ParamDialogModel& m) {
            return std::make_unique<ScriptedWindow>(m, script, shows);
        });
        // Both fakes share one RunState, so what the command changes through host can be read from
        // dialogHost.run.
        host.run = &dialogHost.run;
        // Gives the current range a known value, which the E2 range is expected to take over when
        // it is unset.
        gTechnicPara.piIaScale = 1e-4f;
    }

    void run() { menu_SetPara_Click(host, registry); }

    DialogWorld world;
    FakeDialogHost dialogHost;
    ParamDialogRegistry registry{dialogHost};
    FakeSetParaHost host;
    std::function<void(ParamDialogModel&)> script;
    int shows = 0;
    const DialogDesc tafel = tafelDesc();
};

TEST_F(SetPara, StateZeroLoadsTheFactoryExampleAndOkConfirms)
{
    // A value that differs from the example's 0.6, so reading 0.6 in the script proves that the
    // set was loaded before the dialog appeared.
    gTechnicPara.piEvFinal = 5;
    float seen = 0;
    script = [&](ParamDialogModel& m) {
        seen = gTechnicPara.piEvFinal;
        m.click(QStringLiteral("Cmd_Enter"));
    };
    run();
    EXPECT_EQ(shows, 1);
    EXPECT_FLOAT_EQ(seen, 0.6f);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0.6f);
    // The model handed to the host must be the very one the registry holds, not a second instance
    // for the same form.
    EXPECT_EQ(host.ocpForm, registry.existingModel(k011));
    EXPECT_EQ(dialogHost.run.gOpenEWaitCount, 4);
    EXPECT_FALSE(dialogHost.run.gMonitorOpenE);
    EXPECT_TRUE(host.called("ClearPeak"));
    EXPECT_TRUE(host.called("MakeTxtPara"));
    EXPECT_TRUE(host.called("RefreshMenu"));
    EXPECT_FALSE(host.called("ZoomScale"));
}

TEST_F(SetPara, TheOpenCircuitBoxPresetsTheMonitorWhileTheDialogIsOpen)
{
    // Ticked on the model before the command runs. The monitor flag starts false, so seeing true
    // inside the script shows that opening the dialog took the box over.
    registry.model(k011)->setChecked(QStringLiteral("Check_OpenE"), true);
    dialogHost.run.gMonitorOpenE = false;
    bool during = false;
    script = [&](ParamDialogModel& m) {
        during = dialogHost.run.gMonitorOpenE;
        m.click(QStringLiteral("Cmd_Cancel"));
    };
    run();
    EXPECT_TRUE(during);
    EXPECT_FALSE(dialogHost.run.gMonitorOpenE);
}

TEST_F(SetPara, CancelRestoresTheSetAndEveryTableTheDialogWrote)
{
    // With a confirmed set the dialog opens on the values below instead of replacing them with the
    // factory example.
    gParaState = ParaConfirmed;
    gTechnicPara.piEvFinal = 0.4f;
    gTechnicPara.piEvInit = -0.1f;
    gTechnicPara.piEvQuiet = -0.1f;
    gTechnicPara.piRatioScan = 0.02f;
    gTechnicPara.piEvIncrement = 0.002f;
    gTechnicPara.IaScaleE2 = 1e-5f;
    gTechnicPara.plnumsegment = 1;
    gEvE2 = 0.05f;
    gStepTime[3] = 7;
    gStepValue[2] = 0.3f;
    gStepValue[20] = 1.5f;
    gBatCurrent[1] = 0.2f;
    gBatLimit[8] = 4.2f;
    gAcBandPoints[4] = 3;
    // A full copy taken before the dialog opens, against which the restored set is compared.
    const TechnicPara before = gTechnicPara;
    script = [&](ParamDialogModel& m) {
        // A half-finished confirmation: fields taken over, then a refusal.
        m.setFieldText(3, QStringLiteral("0.9"));
        m.lostFocus(3);
        m.setText(QStringLiteral("Combo_E2量程"), QStringLiteral("1e-03"));
        m.setFieldText(5, QStringLiteral("9"));
        m.click(QStringLiteral("Cmd_Enter"));
        // These direct writes stand for a dialog that fills the step, battery and band tables.
        // Each is a sample entry with a known earlier value, so a table left out of the restore
        // keeps its 99 or 9 and fails below.
        gStepTime[3] = 99;
        gStepValue[2] = 9;
        gStepValue[20] = 9;
        gBatCurrent[1] = 9;
        gBatLimit[8] = 9;
        gAcBandPoints[4] = 9;
        gEvE2 = 9;
        m.click(QStringLiteral("Cmd_Cancel"));
    };
    run();
    // Cancel brings the numbers back but not the confirmed state, so the set must be confirmed
    // again before it counts.
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, before.piEvFinal);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvIncrement, before.piEvIncrement);
    EXPECT_FLOAT_EQ(gTechnicPara.IaScaleE2, 1e-5f);
    EXPECT_FLOAT_EQ(gEvE2, 0.05f);
    EXPECT_EQ(gStepTime[3], 7);
    EXPECT_FLOAT_EQ(gStepValue[2], 0.3f);
    EXPECT_FLOAT_EQ(gStepValue[20], 1.5f);
    EXPECT_FLOAT_EQ(gBatCurrent[1], 0.2f);
    EXPECT_FLOAT_EQ(gBatLimit[8], 4.2f);
    EXPECT_EQ(gAcBandPoints[4], 3);
}

// The first run types 0.9 and cancels, which leaves the state not loaded. The second opening must
// therefore show the example's 0.6 and not the abandoned 0.9.
TEST_F(SetPara, TheNextOpeningAfterACancelShowsTheFactoryExampleAgain)
{
    script = [](ParamDialogModel& m) {
        m.setFieldText(3, QStringLiteral("0.9"));
        m.lostFocus(3);
        m.click(QStringLiteral("Cmd_Cancel"));
    };
    run();
    ASSERT_EQ(gParaState, ParaNotLoaded);
    QString shown;
    script = [&](ParamDialogModel& m) {
        shown = m.fieldText(3);
        m.click(QStringLiteral("Cmd_Enter"));
    };
    run();
    EXPECT_EQ(shown, QStringLiteral("0.6"));
    EXPECT_EQ(gParaState, ParaConfirmed);
}

TEST_F(SetPara, AStaleConfirmationDoesNotCount)
{
    // A confirmation left over from an earlier dialog. Since the script gives no answer, the
    // command would take this -1 for an OK if it did not reset it before showing the window.
    gParaDialogOK = -1;
    script = [](ParamDialogModel&) {}; // hidden without an answer
    run();
    EXPECT_EQ(gParaState, ParaNotLoaded);

    // A code without a dialog ends quietly: nothing is shown and no message appears, but the state
    // still must not become confirmed.
    gTechnicPara.plnumtechnic = 14; // no dialog
    gParaDialogOK = -1;
    shows = 0;
    run();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_TRUE(world.messages.shown.empty());
}

TEST_F(SetPara, ACodeWhoseDialogComesLaterIsReportedPlainly)
{
    // Code 166 maps to a form that this registry does not contain. The command names the form in
    // one message, drops the confirmed state, keeps the parameters as they were and still
    // refreshes the menu.
    gTechnicPara.plnumtechnic = 166;
    gParaState = ParaConfirmed;
    gTechnicPara.piEvFinal = 0.7f;
    run();
    EXPECT_EQ(shows, 0);
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_TRUE(world.messages.shown[0].text.contains(QStringLiteral("frmSetPara166恒电位间歇滴定")));
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0.7f);
    EXPECT_TRUE(host.called("RefreshMenu"));
}

TEST_F(SetPara, DecliningTheSaveOrTheNoticeChangesNothing)
{
    gParaState = ParaConfirmed;
    // First way out: the save question is refused, so the command stops before it touches the
    // state or rebuilds the parameter text.
    host.saveAnswer = false;
    run();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_FALSE(host.called("MakeTxtPara"));

    host.saveAnswer = true;
    // Second way out: with 100 in plptwork and engineering mode off the notice is shown, and its
    // Cancel tag stops the command just as early.
    gTechnicPara.plptwork = 100;
    host.noticeTag = QStringLiteral("Cancel");
    run();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(gParaState, ParaConfirmed);

    // "继续" goes on, and an unset E2 range takes the current range.
    host.noticeTag = QStringLiteral("继续");
    gTechnicPara.IaScaleE2 = 0;
    float e2Range = -1;
    script = [&](ParamDialogModel& m) {
        // Read while the dialog is open, because the Cancel that follows restores the old set. The
        // 0 has become 1e-4, the piIaScale set by the fixture.
        e2Range = gTechnicPara.IaScaleE2;
        m.click(QStringLiteral("Cmd_Cancel"));
    };
    run();
    EXPECT_EQ(shows, 1);
    EXPECT_FLOAT_EQ(e2Range, 1e-4f);
    EXPECT_TRUE(host.called("clearSingleCurveMode"));
}

TEST_F(SetPara, EngineeringModeSkipsTheNotice)
{
    // The same count that brings up the notice in the test above; only the engineering flag
    // differs.
    gTechnicPara.plptwork = 100;
    host.engineering = true;
    script = [](ParamDialogModel& m) { m.click(QStringLiteral("Cmd_Cancel")); };
    run();
    EXPECT_FALSE(host.called("notice"));
    EXPECT_EQ(shows, 1);
}

TEST_F(SetPara, NoTechniqueRunsTheChooserFirst)
{
    gTechnicPara.plnumtechnic = 0;
    host.chooser = [] { gTechnicPara.plnumtechnic = 11; };
    script = [](ParamDialogModel& m) { m.click(QStringLiteral("Cmd_Enter")); };
    run();
    // The whole sequence is compared, so a missing, extra or reordered tag change fails. The first
    // run ends with the tag empty again.
    EXPECT_EQ(host.menuTags, (std::vector<QString>{"", "Working", ""}));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(gParaState, ParaConfirmed);

    // The chooser cancelled: no dialog.
    host.chooser = nullptr;
    // Puts the code back to 0, which the earlier run had changed to 11. With no chooser it stays
    // 0, and the state confirmed by that run must be lost.
    gTechnicPara.plnumtechnic = 0;
    shows = 0;
    run();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(gParaState, ParaNotLoaded);
}

TEST_F(SetPara, CorrosionDialogsAskBeforeDeletingTheCurve)
{
    gTechnicPara.plnumtechnic = 101;
    gTechnicPara.plptwork = 50;
    host.engineering = true;
    gParaState = ParaConfirmed;
    world.messages.answers = {MsgAnswer::No};
    run();
    // The board is reset even though the question is answered with No, while the 50 samples and
    // the confirmed state stay.
    EXPECT_TRUE(host.called("resetABoard"));
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(gTechnicPara.plptwork, 50);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_FALSE(host.called("MakeTxtPara"));

    // Yes deletes the samples; a cancelled 101 stops its monitoring and keeps the edits.
    world.messages.answers = {MsgAnswer::Yes};
    script = [](ParamDialogModel& m) {
        gTechnicPara.piEvFinal = 0.3f;
        m.cancel();
    };
    run();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(gTechnicPara.plptwork, 0);
    EXPECT_TRUE(host.called("ZoomFull"));
    EXPECT_TRUE(host.called("menu_Stop"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0.3f);
    EXPECT_EQ(gParaState, ParaNotLoaded);
}

TEST(DispatchTable, EachCodeReachesItsDialog)
{
    struct Row {
        int code;
        const char* dialog;
        DialogWay way;
    };
    // The rows cover every kind of dispatch used in this file except None, which is checked below,
    // and include codes that share a form, such as 11 and 12.
    const Row rows[] = {
        {11, "frmSetPara011线性扫描Iv", DialogWay::Late},
        {12, "frmSetPara011线性扫描Iv", DialogWay::Late},
        {13, "frmSetPara013线性扫描循环Iv", DialogWay::Late},
        {24, "frmSetPara021阶梯Iv", DialogWay::Late},
        {27, "frmSetPara021阶梯Iv", DialogWay::Late},
        {33, "frmSetPara031方波Iv", DialogWay::Late},
        {54, "frmSetPara053多电位阶跃It", DialogWay::Late},
        {71, "frmSetPara071差分脉冲电流检测", DialogWay::Direct},
        {84, "frmSetPara084群脉冲电镀Et", DialogWay::Direct},
        {101, "frmSetPara101塔菲尔2", DialogWay::Corrosion},
        {113, "frmSetPara111交流Iv", DialogWay::Direct},
        {131, "frmSetPara131交流阻抗", DialogWay::Late131},
        {161, "frmSetPara161恒流限压快速循环充放电", DialogWay::Direct161},
        {172, "frmSetPara172微分电容频率", DialogWay::Late172},
        {251, "frmSetPara251循环伏安发光检测", DialogWay::Direct},
        {274, "frmSetPara274刀型探头方块电阻测量", DialogWay::Direct},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(parameterDialogName(r.code), QString::fromUtf8(r.dialog)) << r.code;
        EXPECT_EQ(dispatchFor(r.code).way, r.way) << r.code;
    }
    // Codes without a form must give an empty name. They include 0, gaps between families and a
    // number past the last row.
    for (int code : {0, 14, 157, 176, 200, 252, 275, 276, 999})
        EXPECT_TRUE(parameterDialogName(code).isEmpty()) << code;
    // Every technique with a dialog in the catalogue is reached, and reaches that dialog.
    for (const TechnicInfo& t : technicCatalogue()) {
        // Checked in both directions: a catalogue dialog that the dispatch does not reach fails,
        // and so does a dispatched code whose catalogue entry has no dialog.
        if (t.dialog)
            EXPECT_EQ(parameterDialogName(t.code), technicDialog(t)) << t.code;
        else
            EXPECT_EQ(dispatchFor(t.code).way, DialogWay::None) << t.code;
    }
}

} // namespace
