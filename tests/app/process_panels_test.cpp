// The curve processing panels of the running program: smoothing, derivative and integral on a
// simulated cyclic voltammogram, opened from their tool-bar buttons and menu items, saved and
// read back.

#include "app/cut_form_window.h"
#include "app/process_wiring.h"
#include "app/plot_wiring.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "process/calculus.h"
#include "process/curve_operations.h"
#include "process/side_panels.h"
#include "process/smooth.h"
#include "program_rig.h"

#include <QAction>
#include <QFile>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// Puts the scripted file chooser in the process-wide slot for the life of the rig. The constructor
// body runs when the chooser member already exists, and the destructor body runs before it is
// destroyed, so the slot does not point at a dead object. Two rigs must not overlap in time: the
// end of one empties the slot for the other.
struct ProcessRig : ProgramRig {
    ProcessRig() { FileChooser::setCurrent(&chooser); }
    ~ProcessRig() { FileChooser::setCurrent(nullptr); }

    // Copies the first plptwork samples, since the work arrays may be longer than the curve:
    // TheChargeLineOfEachOrder uses 5 of 15 entries. The count must not exceed the array. Being a
    // copy, the result keeps its values while the program goes on changing the curve.
    std::vector<float> curve(const std::vector<float>& a) const
    {
        return {a.begin(), a.begin() + gTechnicPara.plptwork};
    }
    std::vector<float> y() { return curve(exp().work.gWorkY); }
    std::vector<float> y2() { return curve(exp().work.gWorkY2); }
    // Clicks a control of the main window as a user could. QAbstractButton::click() does nothing
    // on a disabled button, so the state is asserted first; otherwise the failure would surface
    // later as a wrong curve. The index picks one member of a control array. A failed ASSERT
    // leaves this helper, not the calling test.
    void press(const char* name, int index = 0)
    {
        auto* b = qobject_cast<QAbstractButton*>(w.control(QString::fromUtf8(name), index));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    bool enabled(const char* name) const { return w.control(QString::fromUtf8(name))->isEnabled(); }
    // isHidden() reports the frame's own hidden state, whereas isVisible() would also depend on
    // each parent being on screen.
    bool shown(const char* frame) const { return !w.control(QString::fromUtf8(frame))->isHidden(); }
    bool marked(const char* item) const { return w.menuAction(QString::fromUtf8(item))->isChecked(); }
    // Positions count along the tool bar; the tests here use 32 for the derivative, 33 for the
    // integral and 34 for smoothing.
    bool pressed(int position) const { return w.toolButton(position)->isChecked(); }
    QImage picture() const { return plot.surfaces().P1.image(); }
    // Sends the curve through a file and back. Each answer is queued before its command, because
    // the chooser is asked while the command runs. New comes in between and must bring the count
    // to 0, so the samples found after Open can have come from nowhere but the file.
    void saveAndReopen(const char* name)
    {
        const QString path = home.filePath(QString::fromUtf8(name));
        chooser.answers.push_back(path);
        w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
        ASSERT_TRUE(QFile::exists(path)) << lastMessage();
        w.runMenuCommand(QStringLiteral("menu_FileNew"));
        ASSERT_EQ(gTechnicPara.plptwork, 0);
        chooser.answers.push_back(path);
        w.runMenuCommand(QStringLiteral("menu_FileOpen"));
        ASSERT_GT(gTechnicPara.plptwork, 0) << lastMessage();
    }
    // The cyclic voltammogram with the second electrode following the first (E2 = E1).
    void runDualCyclicVoltammogram()
    {
        chooseTechnique(13);
        withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
            // Box 7 holds the number of segments: 2 here, 6 in runSixSegments, where the cut form
            // then reports six.
            typeInto(dialog, {{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
            click(dialog, "Option_E2模式(2)");
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << lastMessage();
        ASSERT_EQ(gTechnicPara.NumE2Mode, 2);
        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(runToEnd()) << lastMessage();
    }

    ScriptedFileChooser chooser;
};

// Menu items that are disabled while a processing panel is open and enabled again when it is left.
constexpr const char* kDeallingMenus[] = {"menu_File", "menu_FileNew", "menu_FileOpen",
                                          "menu_Set",  "menu_Run",     "menu_Config"};

// The expected curve comes from calling process::SmoothCurve on a copy of the measured one. The
// test therefore proves that the panel passes on the right samples and point count and stores the
// result, not that the filter's arithmetic is right.
TEST(ProcessPanels, SmoothingFromItsToolButtonThroughSaveAndOpen)
{
    ProcessRig p;
    p.runCyclicVoltammogram();
    // Taken before the panel opens; both the expected result and the check of the undo start from
    // this copy.
    const std::vector<float> measured = p.y();
    p.w.tbToolBar_ButtonClick(QStringLiteral("平滑"));
    EXPECT_TRUE(p.marked("menu_Smooth"));
    EXPECT_TRUE(p.pressed(34));
    EXPECT_TRUE(p.shown("Frame_Smooth"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(p.w.control(QStringLiteral("Frame_Smooth")))->title(),
              QStringLiteral("曲线平滑滤波"));
    EXPECT_EQ(p.w.pub.mDealling, 1);
    for (const char* menu : kDeallingMenus)
        EXPECT_FALSE(p.w.menuAction(QString::fromUtf8(menu))->isEnabled()) << menu;
    EXPECT_EQ(p.w.priv.mHelpContextId, 2060600);

    auto* nine = qobject_cast<QRadioButton*>(p.w.control(QStringLiteral("Option_Smooth"), 9));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->text(), QStringLiteral("9点"));
    // The index of an option is its point count, and a count that is not offered stays in the
    // array as a hidden button.
    EXPECT_TRUE(p.w.control(QStringLiteral("Option_Smooth"), 8)->isHidden());
    p.press("Option_Smooth", 9);
    std::vector<float> smoothed = measured;
    process::SmoothCurve(smoothed, 9);
    // Taken after the option is chosen, so a difference from it can be put down to the execution
    // and its repaint.
    const QImage before = p.picture();
    p.press("Cmd_SmoothExe");
    EXPECT_EQ(p.y(), smoothed);
    EXPECT_EQ(gTechnicPara.NumWorked, 1);
    EXPECT_NE(p.picture(), before);

    // Undo has to give back the measured values bit for bit. Executing again must then equal a
    // single pass; a second pass over smoothed data would differ.
    p.press("cmd_SmoothUndo");
    EXPECT_EQ(p.y(), measured);
    p.press("Cmd_SmoothExe");
    EXPECT_EQ(p.y(), smoothed);

    // Cleared by hand so that the check below shows the exit button raising it again.
    p.w.pub.run.mNeedSave = false;
    p.press("Cmd_SmoothExit");
    EXPECT_FALSE(p.marked("menu_Smooth"));
    EXPECT_FALSE(p.pressed(34));
    EXPECT_FALSE(p.shown("Frame_Smooth"));
    EXPECT_EQ(p.w.pub.mDealling, 0);
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    for (const char* menu : kDeallingMenus)
        EXPECT_TRUE(p.w.menuAction(QString::fromUtf8(menu))->isEnabled()) << menu;

    p.saveAndReopen("smoothed.kv8");
    EXPECT_EQ(p.y(), smoothed);
    EXPECT_EQ(gTechnicPara.NumWorked, 1);
}

TEST(ProcessPanels, DerivativeOfADualCurveKeepsTheSecondElectrodeThroughSaveAndOpen)
{
    ProcessRig p;
    p.runDualCyclicVoltammogram();
    const std::vector<float> measured = p.y(), e2 = p.y2();
    // Guards the later comparisons: if the second electrode were all zero or empty, finding it
    // unchanged would prove nothing.
    ASSERT_NE(e2, std::vector<float>(e2.size(), 0.0f)) << "the run measured no E2 current";

    p.w.runMenuCommand(QStringLiteral("menu_derivative"));
    EXPECT_TRUE(p.pressed(32));
    EXPECT_EQ(p.w.priv.mHelpContextId, 2060400);
    EXPECT_EQ(p.y2(), e2);
    // Execute and Undo take turns: Execute is enabled on a fresh panel, Undo after an execution. A
    // second derivative on top of the first thus needs an undo before it.
    EXPECT_TRUE(p.enabled("Cmd_DerivativeExe"));
    EXPECT_FALSE(p.enabled("Cmd_DerivativeUndo"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(p.w.control(QStringLiteral("Text_DerivativeDelSampleNum")))->text(),
              QStringLiteral("10"));
    p.press("Option_Derivative", 1);
    p.press("Cmd_DerivativeExe");
    std::vector<float> derivative = measured;
    // The 1 matches the option pressed and the 10 is the text found in the sample-number box. The
    // step is worked out from the technique parameters, as for the panel, and dereferenced because
    // the helper need not yield one.
    process::DifferentiateCurve(derivative, *process::derivativeStep(gTechnicPara), 1, 10);
    EXPECT_EQ(p.y(), derivative);
    EXPECT_EQ(p.y2(), e2);
    EXPECT_FALSE(p.enabled("Cmd_DerivativeExe"));
    EXPECT_TRUE(p.enabled("Cmd_DerivativeUndo"));

    p.press("Cmd_DerivativeUndo");
    EXPECT_EQ(p.y(), measured);
    EXPECT_EQ(p.y2(), e2);
    // Executed once more after the undo, so that the panel is left, and the file written, with the
    // derivative in place.
    p.press("Cmd_DerivativeExe");
    p.press("Cmd_DerivativeExit");
    EXPECT_FALSE(p.pressed(32));
    EXPECT_EQ(p.y2(), e2);

    p.saveAndReopen("derivative.kv8");
    EXPECT_EQ(p.y(), derivative);
    EXPECT_EQ(p.y2(), e2);
    EXPECT_EQ(gTechnicPara.NumWorked, 1);
}

TEST(ProcessPanels, FirstOrderIntegralShowsTheChargeLineUntilAFileIsOpened)
{
    ProcessRig p;
    p.runCyclicVoltammogram();
    // Saving first gives the test a file to open at the end. The measured curve is read after this
    // round trip, so the final exact comparison is between two readings of the same file and does
    // not depend on what saving may round.
    p.saveAndReopen("measured.kv8");
    const std::vector<float> measured = p.y();

    p.w.runMenuCommand(QStringLiteral("menu_integration"));
    EXPECT_TRUE(p.pressed(33));
    EXPECT_EQ(p.w.priv.mHelpContextId, 2060500);
    p.press("Option_Integral", 1);
    p.press("Cmd_IntegralExe");
    std::vector<float> charge = measured;
    process::IntegrateCurve(charge, *process::integralStep(gTechnicPara), 1);
    EXPECT_EQ(p.y(), charge);
    EXPECT_TRUE(p.textList().contains(QStringLiteral("积分电量(C) = "))) << p.textList().toStdString();
    // "恢复" leaves the line.
    p.press("Cmd_IntegralUnDo");
    EXPECT_TRUE(p.textList().contains(QStringLiteral("积分电量(C) = ")));
    p.press("Cmd_IntegralExit");

    const QString path = p.home.filePath(QStringLiteral("measured.kv8"));
    // Drops the unsaved state left by the panel, as no message answer is queued for this Open,
    // just the path.
    p.w.pub.run.mNeedSave = false;
    p.chooser.answers.push_back(path);
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_EQ(p.y(), measured);
    EXPECT_FALSE(p.textList().contains(QStringLiteral("积分电量"))) << p.textList().toStdString();
}

// Choosing a technique leaves the charge line of the last integral: only a new experiment,
// a file opened and a run start empty it.
TEST(ProcessPanels, AnotherTechniqueChosenKeepsTheChargeLineUntilNew)
{
    ProcessRig p;
    p.runCyclicVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_integration"));
    p.press("Option_Integral", 1);
    p.press("Cmd_IntegralExe");
    // Undone before the technique changes, so the text compared later is the line that outlives
    // its own integral.
    p.press("Cmd_IntegralUnDo");
    const QString before = p.textList();
    const auto at = before.indexOf(QStringLiteral("积分电量(C) = "));
    ASSERT_GE(at, 0) << before.toStdString();
    // Cuts out the whole line, number included: from the label to the next line break, without
    // surrounding blanks. Text such as "a\n积分电量(C) = 5.000E-01\nb" gives "积分电量(C) = 5.000E-01".
    // Searching for it later proves that the same charge is still shown, not merely the label.
    const QString line = before.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed();
    p.press("Cmd_IntegralExit");
    p.w.pub.run.mNeedSave = false;
    p.chooseTechnique(41);
    ASSERT_EQ(gTechnicPara.plnumtechnic, 41);
    // The name of the new technique at the top shows that the text was rebuilt, so the charge line
    // below it is not just an old display.
    EXPECT_TRUE(p.textList().startsWith(QStringLiteral("差示脉冲伏安法"))) << p.textList().toStdString();
    EXPECT_TRUE(p.textList().contains(line)) << line.toStdString() << "\n" << p.textList().toStdString();

    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_FALSE(p.textList().contains(QStringLiteral("积分电量"))) << p.textList().toStdString();
}

// Five samples of 1.0 every 0.1 s integrate to 0.5 C; only the first order shows it.
TEST(ProcessPanels, TheChargeLineOfEachOrder)
{
    // A null text means that the charge line must be absent for that order.
    const std::pair<int, const char*> cases[] = {{1, "积分电量(C) = 5.000E-01"}, {2, nullptr}, {3, nullptr}};
    for (const auto& [order, line] : cases) {
        ProcessRig p;
        p.chooseTechnique(13);
        gTechnicPara.plnumtechnic = 51;
        gTechnicPara.piperiodP = 0.1f;
        // Five samples in use: 5 x 1.0 x 0.1 = 0.5, so each sample counts in full. A trapezoid
        // over the four intervals would give 0.4 and fail.
        gTechnicPara.plptwork = 5;
        // X is zero throughout, so the step of 0.1 cannot be taken from the X values. The ten
        // entries beyond the count are zero as well.
        p.exp().work.gWorkX.assign(15, 0.0f);
        p.exp().work.gWorkY.assign(15, 0.0f);
        p.exp().work.gWorkY2.assign(15, 0.0f);
        std::fill(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + 5, 1.0f);
        p.w.runMenuCommand(QStringLiteral("menu_integration"));
        p.press("Option_Integral", order);
        p.press("Cmd_IntegralExe");
        if (line)
            EXPECT_TRUE(p.textList().contains(QString::fromUtf8(line))) << p.textList().toStdString();
        else
            EXPECT_FALSE(p.textList().contains(QStringLiteral("积分电量"))) << order;
    }
}

TEST(ProcessPanels, ImpedanceAndCyclingLeaveTheItemsAndButtonsInert)
{
    for (std::int32_t technic : {131, 161}) {
        ProcessRig p;
        // The number is set directly, without a dialog or a run, so it is the technique alone that
        // the items and buttons have to go by.
        gTechnicPara.plnumtechnic = technic;
        for (const char* item : {"menu_Smooth", "menu_derivative", "menu_integration"})
            p.w.runMenuCommand(QString::fromUtf8(item));
        for (const char* key : {"微分", "积分", "平滑"})
            p.w.tbToolBar_ButtonClick(QString::fromUtf8(key));
        for (const char* frame : {"Frame_Smooth", "Frame_Derivative", "Frame_Integral"})
            EXPECT_FALSE(p.shown(frame)) << technic << frame;
        for (int position : {32, 33, 34})
            EXPECT_FALSE(p.pressed(position)) << technic << position;
        // Hidden frames alone would not show a panel that had opened and been closed again by the
        // next command. Such a switch raises mNeedSave, as
        // OpeningOnePanelClosesTheOtherAndTheOverlayPanel shows, so both values have to be at
        // rest.
        EXPECT_EQ(p.w.pub.mDealling, 0);
        EXPECT_FALSE(p.w.pub.run.mNeedSave);
    }
}

// One side panel at a time in the left column, the overlay panel included.
TEST(ProcessPanels, OpeningOnePanelClosesTheOtherAndTheOverlayPanel)
{
    ProcessRig p;
    p.runCyclicVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Smooth"));
    // Cleared so that the check below shows the switch raising it, though nothing was smoothed.
    p.w.pub.run.mNeedSave = false;
    p.w.runMenuCommand(QStringLiteral("menu_derivative"));
    EXPECT_FALSE(p.marked("menu_Smooth"));
    EXPECT_FALSE(p.pressed(34));
    EXPECT_FALSE(p.shown("Frame_Smooth"));
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    EXPECT_TRUE(p.shown("Frame_Derivative"));

    // The overlay panel closes the derivative panel, and the integral closes the overlay panel.
    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    EXPECT_FALSE(p.shown("Frame_Derivative"));
    // The overlay panel is open at this point and the value is still 0: unlike the processing
    // panels, it does not count as processing in progress.
    EXPECT_EQ(p.w.pub.mDealling, 0);
    EXPECT_TRUE(p.marked("menu_BackAdd"));
    p.w.runMenuCommand(QStringLiteral("menu_integration"));
    EXPECT_FALSE(p.marked("menu_BackAdd"));
    EXPECT_TRUE(p.shown("Frame_Integral"));
    p.press("Option_Integral", 1);
    p.press("Cmd_IntegralExe");
    // The line has to be there before the run, or its absence afterwards would say nothing about
    // the run.
    ASSERT_TRUE(p.textList().contains(QStringLiteral("积分电量(C) = ")));

    // A run closes it too (the processed curve is not saved), and its curve has no charge of
    // its own yet.
    p.messages.answers.push_back(MsgAnswer::No);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    EXPECT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    EXPECT_FALSE(p.shown("Frame_Integral"));
    EXPECT_EQ(p.w.pub.mDealling, 0);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_FALSE(p.textList().contains(QStringLiteral("积分电量"))) << p.textList().toStdString();
    // The count of processing steps belongs to the curve, so the integral executed above must not
    // carry over to the new one.
    EXPECT_EQ(gTechnicPara.NumWorked, 0);
}

} // namespace

namespace {

// The cyclic voltammogram of six segments, with or without the second electrode.
struct CutRig : ProcessRig {
    // Runs the curve that the cutting, point and maths tests share. The final assert fixes the
    // layout they rely on: neighbouring segments share their turning sample, so segment k covers
    // samples (k - 1) * n to k * n. With n = 100 that is 601 samples, not 606.
    void runSixSegments(bool dual)
    {
        chooseTechnique(13);
        withModal(QStringLiteral("menu_SetPara"), [dual](QWidget& dialog) {
            typeInto(dialog, {{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "6"}});
            if (dual)
                click(dialog, "Option_E2模式(2)");
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << lastMessage();
        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(runToEnd()) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, 6 * gTechnicPara.NumSaPerSegment + 1);
    }
    std::vector<float> x() { return curve(exp().work.gWorkX); }
    // Looked up by object name on each call, so the result follows the form's life and is null
    // once it is gone. After closing the form, tests process pending events before they expect
    // null. The helpers below need the form to be open.
    QWidget* form() const { return w.findChild<QWidget*>(QStringLiteral("frm_裁选循环伏安曲线")); }
    QString label(const char* name) const
    {
        return form()->findChild<QLabel*>(QString::fromUtf8(name))->text();
    }
    // Hides ProcessRig::press: names are searched in the cut form, not in the main window. To
    // press a main-window button on a CutRig, a test has to write ProcessRig::press.
    void press(const char* name)
    {
        auto* b = form()->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // setText() emits textChanged but not textEdited, so the form has to react to the former for
    // its labels to follow.
    void type(const char* box, const char* text)
    {
        form()->findChild<QLineEdit*>(QString::fromUtf8(box))->setText(QString::fromUtf8(text));
    }
    // The half-open range from, from + count; it has to lie inside the array.
    static std::vector<float> slice(const std::vector<float>& a, std::size_t from, std::size_t count)
    {
        return {a.begin() + from, a.begin() + from + count};
    }
};

} // namespace

TEST(CutSegments, SegmentsAreCutRestoredAndSavedWithTheSecondElectrodeInLine)
{
    for (bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual" : "single");
        CutRig p;
        p.runSixSegments(dual);
        const std::size_t n = static_cast<std::size_t>(gTechnicPara.NumSaPerSegment);
        const std::vector<float> x = p.x(), y = p.y(), y2 = p.y2();

        p.w.runMenuCommand(QStringLiteral("menu_CutSeg"));
        ASSERT_NE(p.form(), nullptr);
        EXPECT_TRUE(p.form()->isVisible());
        EXPECT_TRUE(p.form()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(p.w.pub.mDealling, 1);
        EXPECT_EQ(p.label("Label_段数"), QStringLiteral("段数(Seg) = 6"));
        EXPECT_EQ(p.label("Label_圈数"), QStringLiteral("圈数(Cyc) = 3"));

        const QImage before = p.picture();
        p.press("Cmd_删除最前段");
        // The cut starts at the turning sample, which stays as the first sample of the old segment
        // 2. With n = 100, samples 100 to 600 remain, 501 in all, and keep their potentials.
        EXPECT_EQ(p.x(), CutRig::slice(x, n, 5 * n + 1));
        EXPECT_EQ(p.y2(), CutRig::slice(y2, n, 5 * n + 1));
        EXPECT_NE(p.picture(), before);
        EXPECT_EQ(p.label("Label_段数"), QStringLiteral("段数(Seg) = 5"));

        // Segments 2 and 3 of the five left: the old segments 3 and 4.
        p.type("Text_起始段", "2");
        p.type("Text_终止段", "3");
        EXPECT_EQ(p.label("Label_保留段数"), QStringLiteral("保留段数 = 2"));
        p.press("Cmd_删除未选段");
        // Numbers typed into the form count from 1 in the curve as it stands. The first cut
        // already moved the start by n, so the new segment 2 begins at old sample 2n. With n =
        // 100, old samples 200 to 400 are kept, 201 in all.
        EXPECT_EQ(p.y(), CutRig::slice(y, 2 * n, 2 * n + 1));

        // One press takes back both cuts, not just the latest: the original is the curve as it was
        // when the form opened.
        p.press("Cmd_恢复原始曲线");
        EXPECT_EQ(p.x(), x);
        EXPECT_EQ(p.y(), y);
        EXPECT_EQ(p.y2(), y2);

        p.press("Cmd_删除最后段");
        p.press("Cmd_返回");
        QCoreApplication::processEvents();
        EXPECT_EQ(p.form(), nullptr);
        EXPECT_EQ(p.w.pub.mDealling, 0);

        p.saveAndReopen("cut.kv8");
        EXPECT_EQ(p.x(), CutRig::slice(x, 0, 5 * n + 1));
        EXPECT_EQ(p.y(), CutRig::slice(y, 0, 5 * n + 1));
        // The second electrode has to lose the same range as X and Y, or each of its currents
        // would stand at another sample's potential.
        EXPECT_EQ(p.y2(), CutRig::slice(y2, 0, 5 * n + 1));
    }
}

TEST(CutSegments, ARestoredCurveSavesItsOwnPotentials)
{
    CutRig p;
    p.runSixSegments(false);
    const std::vector<float> x = p.x(), y = p.y();
    p.w.runMenuCommand(QStringLiteral("menu_CutSeg"));
    ASSERT_NE(p.form(), nullptr);
    p.press("Cmd_删除最前段");
    p.press("Cmd_恢复原始曲线");
    p.press("Cmd_返回");
    QCoreApplication::processEvents();
    // The file takes a sweep's X from the potential column, which the restore has to bring back too.
    p.saveAndReopen("restored.kv8");
    EXPECT_EQ(p.x(), x);
    EXPECT_EQ(p.y(), y);
}

TEST(CutSegments, ATimeAxisClosesTheForm)
{
    CutRig p;
    p.runSixSegments(false);
    // Set before the menu command, since the form checks the axis as it opens and closes itself
    // with a message.
    p.w.pub.mf_X坐标为时间 = true;
    p.w.runMenuCommand(QStringLiteral("menu_CutSeg"));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.form(), nullptr);
    EXPECT_EQ(p.lastMessage(), process::CutForm::kTimeAxisText.toStdString());
    EXPECT_EQ(p.w.pub.mDealling, 0);
}

// Works on all three arrays of a voltammogram with a second electrode, through the panel that the
// main window shows in place of a separate form.
TEST(PointDeletionPanel, DeletesHeadAndTailUndoesAndSavesTheShortenedCurve)
{
    CutRig p;
    p.runSixSegments(true);
    const std::vector<float> x = p.x(), y2 = p.y2();
    const std::size_t total = x.size();

    // Queued before the command, because a question would be answered while the command is still
    // running.
    p.messages.answers.push_back(MsgAnswer::Yes);
    p.w.runMenuCommand(QStringLiteral("menu_阻抗谱删除首尾样点"));
    ASSERT_TRUE(p.shown("Frame_阻抗谱删除样点"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(p.w.control(QStringLiteral("Frame_阻抗谱删除样点")))->title(),
              QStringLiteral("删除样点"));
    auto* count = qobject_cast<QLineEdit*>(p.w.control(QStringLiteral("Text_每次删除点数")));
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    count->setText(QStringLiteral("5"));
    p.ProcessRig::press("Cmd_阻抗谱删点_首点");
    p.ProcessRig::press("Cmd_阻抗谱删点_尾点");
    // One press at each end with a count of 5: of 601 samples, numbers 5 to 595 stay, 591 in all.
    EXPECT_EQ(p.x(), CutRig::slice(x, 5, total - 10));
    EXPECT_EQ(p.y2(), CutRig::slice(y2, 5, total - 10));

    // A single restore brings back head and tail together. Afterwards the head alone is deleted,
    // which is why the saved curve is 5 samples shorter and not 10.
    p.ProcessRig::press("Cmd_阻抗谱删点_恢复");
    EXPECT_EQ(p.x(), x);
    p.ProcessRig::press("Cmd_阻抗谱删点_首点");
    p.ProcessRig::press("Cmd_阻抗谱删点_完成");
    EXPECT_FALSE(p.shown("Frame_阻抗谱删除样点"));

    p.saveAndReopen("shortened.kv8");
    EXPECT_EQ(p.x(), CutRig::slice(x, 5, total - 5));
    EXPECT_EQ(p.y2(), CutRig::slice(y2, 5, total - 5));
}

TEST(MathForms, MultiplyOnYRefitsRestoresAndSaves)
{
    CutRig p;
    p.runSixSegments(false);
    const std::vector<float> x = p.x(), y = p.y();
    // Cleared so that the check below shows that opening the form is enough to raise it, before
    // any operation.
    p.w.pub.run.mNeedSave = false;
    p.w.runMenuCommand(QStringLiteral("menu_数学运算"));
    QWidget* form = p.w.findChild<QWidget*>(QStringLiteral("frm_显示数学运算"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    auto widget = [form](const char* name) { return form->findChild<QWidget*>(QString::fromUtf8(name)); };
    qobject_cast<QRadioButton*>(widget("Option1(3)"))->click();
    EXPECT_TRUE(widget("Text_乘")->isEnabled());
    EXPECT_FALSE(widget("Text_加")->isEnabled());
    qobject_cast<QLineEdit*>(widget("Text_乘"))->setText(QStringLiteral("1000"));
    // Picks Y as the operand, which is why X must come out unchanged.
    qobject_cast<QRadioButton*>(widget("Option_样点XYZ值(1)"))->click();
    // Read just before executing, to show that the view is fitted anew. The tolerance below equals
    // this value, a thousandth of the expected maximum: 2e-5 should become 0.02, give or take
    // 2e-5.
    const float yMaxBefore = p.exp().view.mDataYMax;
    qobject_cast<QAbstractButton*>(widget("Cmd_执行"))->click();
    std::vector<float> times1000 = y;
    for (float& v : times1000)
        v *= 1000;
    EXPECT_EQ(p.y(), times1000);
    EXPECT_EQ(p.x(), x);
    EXPECT_NEAR(p.exp().view.mDataYMax, 1000 * yMaxBefore, std::fabs(yMaxBefore));

    qobject_cast<QAbstractButton*>(widget("Cmd_恢复"))->click();
    EXPECT_EQ(p.y(), y);
    // Executed again after the restore, so that the form is left, and the file written, with the
    // multiplied curve.
    qobject_cast<QAbstractButton*>(widget("Cmd_执行"))->click();
    qobject_cast<QAbstractButton*>(widget("cmd_退出"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.w.findChild<QWidget*>(QStringLiteral("frm_显示数学运算")), nullptr);

    p.saveAndReopen("times1000.kv8");
    // The loop indexes both arrays by the old length, so the sizes must agree first. The tolerance
    // is relative, 2e-7 for a value of 0.02, and a sample of exactly 0 has to come back as 0.
    ASSERT_EQ(p.y().size(), y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR(p.y()[i], times1000[i], std::fabs(times1000[i]) * 1e-5f) << i;
}

TEST(MathForms, BaselineMovesByItsButtonsShowsByTheBoxesAndIsSubtracted)
{
    CutRig p;
    p.runSixSegments(false);
    const std::vector<float> x = p.x(), y = p.y();
    p.w.runMenuCommand(QStringLiteral("menu_基线校正"));
    QWidget* form = p.w.findChild<QWidget*>(QStringLiteral("frm_显示调整基线"));
    ASSERT_NE(form, nullptr);
    // Finds buttons and check boxes of this form by name. The assert leaves the lambda alone, so a
    // failed lookup is recorded while the test goes on.
    auto click = [form](const char* name) {
        auto* b = form->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    // A reference, so later reads see the line as the form moves it, and its final position after
    // the form has closed.
    MeasureResults& r = p.plot.inputs().results;
    EXPECT_TRUE(r.gf_ShowBaseline);
    EXPECT_EQ(p.plot.state().m绘测图曲线模式, 7);
    const QImage flat = p.picture();
    // A coarse step is a tenth of the data's Y range: from -1e-5 to 2e-5 it is 3e-6. Both ends
    // move by it, so the line stays level.
    const float step = (p.exp().view.mDataYMax - p.exp().view.mDataYMin) / 10;
    click("Cmd_调(26)"); // the whole line down by one coarse step, as the Y direction says
    EXPECT_NEAR(r.gBaseY1, gTechnicPara.plNumydirection * step, 1e-6f);
    EXPECT_NEAR(r.gBaseY2, gTechnicPara.plNumydirection * step, 1e-6f);
    EXPECT_NE(p.picture(), flat);
    // The mode is a sum: 1 for the original curve, 2 for the corrected one, and 4 that stays while
    // the form is open. From 7, clearing the original gives 6, clearing the corrected one gives 4,
    // and ticking the original again gives 5. Closing the form brings 0.
    click("Check_原始曲线");
    EXPECT_EQ(p.plot.state().m绘测图曲线模式, 6);
    click("Check_校正后曲线");
    EXPECT_EQ(p.plot.state().m绘测图曲线模式, 4);
    click("Check_原始曲线");
    EXPECT_EQ(p.plot.state().m绘测图曲线模式, 5);

    click("Cmd_确定");
    QCoreApplication::processEvents();
    EXPECT_EQ(p.w.findChild<QWidget*>(QStringLiteral("frm_显示调整基线")), nullptr);
    EXPECT_FALSE(r.gf_ShowBaseline);
    EXPECT_EQ(p.plot.state().m绘测图曲线模式, 0);
    // The form borrows the blank slot for its drawing. A count of 0 keeps a later blank
    // subtraction from taking those contents for a blank.
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[kSlotBlank], 0);
    std::vector<float> corrected = y;
    // One value for all samples is enough because both ends were moved equally; a sloping line
    // would need a value for each sample.
    for (float& v : corrected)
        v -= r.gBaseY1;
    ASSERT_EQ(p.y().size(), y.size());
    // The absolute part of the tolerance covers samples that the subtraction brings close to zero,
    // where a purely relative bound would shrink to almost nothing.
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR(p.y()[i], corrected[i], 1e-6f + std::fabs(corrected[i]) * 1e-6f) << i;

    p.saveAndReopen("baseline.kv8");
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR(p.y()[i], corrected[i], 1e-6f + std::fabs(corrected[i]) * 1e-5f) << i;
}

TEST(MathForms, AfterABaselineABlankSubtractionWithoutAFileFindsNoBlank)
{
    CutRig p;
    p.runSixSegments(true);
    // A blank of the same count went through the slot before.
    const QString blank = p.home.filePath(QStringLiteral("blank.kv8"));
    // The same path is queued twice, first to save the run and then to load it as its own blank,
    // which guarantees equal sample counts.
    p.chooser.answers.push_back(blank);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    p.chooser.answers.push_back(blank);
    p.w.runMenuCommand(QStringLiteral("menu_空白扣除"));
    ASSERT_EQ(p.plot.curveSlots().gSlotCount[kSlotBlank], gTechnicPara.plptwork) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_基线校正"));
    QWidget* form = p.w.findChild<QWidget*>(QStringLiteral("frm_显示调整基线"));
    ASSERT_NE(form, nullptr);
    form->findChild<QAbstractButton*>(QStringLiteral("Cmd_调(26)"))->click();
    form->findChild<QAbstractButton*>(QStringLiteral("Cmd_确定"))->click();
    QCoreApplication::processEvents();
    // Taken after the baseline is subtracted, so the checks below concern the second blank
    // subtraction alone.
    const std::vector<float> y = p.y(), y2 = p.y2();

    // The file dialog cancelled: the slot holds the line and the curve, not a blank.
    p.messages.shown.clear();
    // No path is queued this time. Had the slot kept the count of the first blank, it would match
    // the curve and the leftovers would be subtracted; with 0 the count message appears and both
    // currents stay as they were.
    p.w.runMenuCommand(QStringLiteral("menu_空白扣除"));
    EXPECT_EQ(p.y(), y);
    EXPECT_EQ(p.y2(), y2);
    EXPECT_TRUE(p.messages.sawText(process::CurveOperations::kBlankCountText)) << p.lastMessage();
}
