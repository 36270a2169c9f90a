// Charge/discharge curves read from data files: the window of cycles on the main window, its
// buttons, the three cuts through the menu, a cut curve saved and read again, and the 161
// statistics export.

#include "app/cycle_wiring.h"
#include "app/plot_wiring.h"
#include "core/gbk.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "process/cycles.h"
#include "program_rig.h"
#include "technique/factory_examples.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace kvn::app::test {
namespace {

// Builds charge and discharge curves with known cycles, sends them through a file into the
// program, and checks the window of cycles, the cuts, the cycling view and the statistics export.
// Expected sample counts and cycle numbers follow from the generated data, where a 161 cycle is
// 200 samples long. The window is read from the experiment's shown state and from the boxes on the
// main window, which have to agree. Cuts and reopening refill the work buffers and the globals, so
// values needed later are copied first. Answers to dialogs are queued before the command that
// asks.
struct CycleFilesRig : ProgramRig {
    CycleFilesRig() { FileChooser::setCurrent(&chooser); }
    ~CycleFilesRig() { FileChooser::setCurrent(nullptr); }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    // A record of technique `code` written by the program's writer and read back into an
    // emptied experiment.
    void writeAndOpen(std::int16_t code, const std::vector<float>& y, const std::vector<float>& y2, const char* name)
    {
        // The time axis runs in steps of 0.01 and has to agree with the piperiodP set below.
        std::vector<float> x(y.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 0.01f * static_cast<float>(i);
        writeCurveAndReopen(chooser, path(name), code, x, y, y2, [] {
            // The reader rebuilds the current of 161 from the phases and these two currents.
            gBatCurrent[1] = 0.01f;
            // The two currents match the +0.01 and -0.01 that open161 puts into y2.
            gBatCurrent[9] = -0.01f;
            gTechnicPara.piperiodP = 0.01f;
        });
    }
    // 161: `cycles` cycles of a 0.5 F capacitor at 10 mA through 0.1 Ω, 100 samples a half,
    // the phase markers on the first sample of each half, and the charge that closes the last.
    void open161(int cycles, const char* name)
    {
        std::vector<float> y, y2;
        // Cycle c starts at sample 200 * c. The voltage step of 0.0002 V is 0.01 A * 0.01 s / 0.5
        // F. The discharge starts 0.002 V below the last charge value, 1.0178 after 1.0198,
        // because the current turns by 0.02 A in 0.1 Ω.
        for (int c = 0; c < cycles; ++c) {
            for (int i = 0; i < 100; ++i) {
                // The marker is added to the voltage, so the first sample of a charge reads 201.0
                // and still carries its 1.0 V; a discharge adds 100 instead.
                y.push_back(1.0f + 0.0002f * static_cast<float>(i) + (i == 0 ? 200.0f : 0.0f));
                y2.push_back(0.01f);
            }
            for (int j = 0; j < 100; ++j) {
                y.push_back(1.0178f - 0.0002f * static_cast<float>(j) + (j == 0 ? 100.0f : 0.0f));
                y2.push_back(-0.01f);
            }
        }
        // With this sample six cycles make 1201. It is the charge marker that ends the last
        // discharge; a curve without it counts one cycle fewer.
        y.push_back(201.0f);
        y2.push_back(0.01f);
        writeAndOpen(161, y, y2, name);
    }
    QString box(const char* name) const
    {
        // The name must be that of an existing line edit, as the result of the cast is used at
        // once.
        return qobject_cast<QLineEdit*>(w.control(QString::fromUtf8(name)))->text();
    }
    void press(const char* name) { qobject_cast<QAbstractButton*>(w.control(QString::fromUtf8(name)))->click(); }
    // Cycles are numbered from 0, so the last of six is cycle 5.
    std::int32_t first() { return exp().acq.shown.mPt起始循环; }
    std::int32_t count() { return exp().acq.shown.m显示循环数; }
    float xAt(std::int32_t i) { return exp().work.gWorkX[static_cast<std::size_t>(i)]; }
    QImage picture() const { return plot.surfaces().P1.image(); }
    QStringList fileLines(const QString& file) const
    {
        QFile f(file);
        // A file that cannot be opened gives one marker line, which then shows up in the message
        // of the failed line count.
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        // Lines end in CR LF, so the split leaves an empty string after the last one: two lines
        // give three entries, and the third is dropped.
        QStringList l = fromGbk(f.readAll()).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }

    ScriptedFileChooser chooser;
};

// The window opens on the last two of six cycles, then follows the buttons and the typed values,
// with the time axis starting anew at its first cycle.
TEST(CycleFiles, AFastCyclingFileShowsItsLastCyclesAndTheButtonsMoveTheWindow)
{
    CycleFilesRig r;
    r.open161(6, "fast.kv8");
    EXPECT_EQ(gTechnicPara.plnumsegment, 6);
    EXPECT_EQ(r.first(), 4);
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(r.box("Text_起始循环"), QStringLiteral("4"));
    EXPECT_EQ(r.box("Text_循环数量"), QStringLiteral("2"));
    // Cycle 4 begins at sample 4 * 200 = 800.
    EXPECT_EQ(r.xAt(800), 0.0f); // the window's time starts at its first cycle
    EXPECT_TRUE(r.textList().contains(QStringLiteral("等效串阻(Ohm) = "))) << r.textList().toStdString();
    const QImage last = r.picture();
    // Kept for the comparison below: the first cycles come as three, the last as two, so the time
    // axis has to grow.
    const float lastWidth = r.view().mDataXMax - r.view().mDataXMin;

    r.press("Cmd_最初循环");
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.count(), 3);
    EXPECT_EQ(r.box("Text_循环数量"), QStringLiteral("3"));
    EXPECT_NE(r.picture(), last);
    EXPECT_GT(r.view().mDataXMax - r.view().mDataXMin, lastWidth);

    qobject_cast<QLineEdit*>(r.w.control(QStringLiteral("Text_起始循环")))->setText(QStringLiteral("5"));
    qobject_cast<QLineEdit*>(r.w.control(QStringLiteral("Text_循环数量")))->setText(QStringLiteral("4"));
    // Four cycles from cycle 5 would run past the end, so the count stays and the start moves back
    // to 6 - 4 = 2. The box shows the corrected start, and time zero moves to sample 2 * 200 =
    // 400.
    r.press("Cmd_153应用");
    EXPECT_EQ(r.first(), 2);
    EXPECT_EQ(r.count(), 4);
    EXPECT_EQ(r.box("Text_起始循环"), QStringLiteral("2"));
    EXPECT_EQ(r.xAt(400), 0.0f);

    r.press("Cmd_最后循环");
    EXPECT_EQ(r.first(), 4);
    EXPECT_EQ(r.count(), 2);
}

// Cuts one curve twice and follows gCycleOffset, which counts the cycles taken off the front,
// through both cuts and a save.
TEST(CycleFiles, EachCutAsksCutsAndTheCutCurveKeepsItsOffsetInTheFile)
{
    CycleFilesRig r;
    r.open161(6, "fast.kv8");
    ASSERT_EQ(gCycleOffset, 0.0f);

    // No: nothing changes.
    r.w.runMenuCommand(QStringLiteral("menu_Cut最初"));
    EXPECT_EQ(r.messages.shown.back().title, process::CycleControls::kCutTitle);
    EXPECT_EQ(gTechnicPara.plptwork, 1201);

    r.messages.answers.push_back(MsgAnswer::Yes);
    const QImage before = r.picture();
    r.w.runMenuCommand(QStringLiteral("menu_Cut最初"));
    EXPECT_EQ(r.messages.shown.back().text, process::CycleControls::kCutFirstText);
    // The 200 samples of the first cycle go and so does the single closing one: 1201 - 200 - 1 =
    // 1000.
    EXPECT_EQ(gTechnicPara.plptwork, 1000);
    EXPECT_EQ(gCycleOffset, 1.0f);
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.count(), 3);
    EXPECT_NE(r.picture(), before);

    // The window at cycles 1 .. 2 of the four counted ones: everything else goes.
    qobject_cast<QLineEdit*>(r.w.control(QStringLiteral("Text_起始循环")))->setText(QStringLiteral("1"));
    qobject_cast<QLineEdit*>(r.w.control(QStringLiteral("Text_循环数量")))->setText(QStringLiteral("2"));
    r.press("Cmd_153应用");
    r.messages.answers.push_back(MsgAnswer::Yes);
    r.w.runMenuCommand(QStringLiteral("menu_Cut未显示"));
    EXPECT_EQ(r.messages.shown.back().text, process::CycleControls::kCutUnshownText);
    // Two cycles of 200 samples stay. One more cycle has gone from the front, so the offset grows
    // from 1 to 2; the cycles cut behind the window do not count in it.
    EXPECT_EQ(gTechnicPara.plptwork, 400);
    EXPECT_EQ(gCycleOffset, 2.0f);
    // Copied before the save, because reopening refills the buffer.
    const std::vector<float> y(r.exp().work.gWorkY.begin(), r.exp().work.gWorkY.begin() + 400);

    r.w.pub.run.mNeedSave = true;
    r.saveNewAndReopen(r.chooser, r.path("cut.kv8"));
    EXPECT_EQ(gTechnicPara.plptwork, 400);
    EXPECT_EQ(gCycleOffset, 2.0f);
    EXPECT_EQ(std::vector<float>(r.exp().work.gWorkY.begin(), r.exp().work.gWorkY.begin() + 400), y);
    // There are samples for two cycles, but the second has no charge marker after it, so one is
    // counted.
    EXPECT_EQ(gTechnicPara.plnumsegment, 1);
}

// Three cycles of a 153 file, whose cycle table must come out right on reading and again after the
// last cycle is cut.
TEST(CycleFiles, ABatteryFileRebuildsItsTableAndLosesItsLastCycle)
{
    CycleFilesRig r;
    std::vector<float> y, y2;
    for (int c = 0; c < 3; ++c) {
        // Here a marker is a row of its own with zero current, 1001 before the charge and 1002
        // before the discharge, and not an amount added to a sample. A cycle therefore takes 2 *
        // (1 + 50) = 102 rows.
        y.push_back(1001);
        y2.push_back(0);
        for (int i = 0; i < 50; ++i) {
            y.push_back(3.5f + 0.01f * static_cast<float>(i));
            y2.push_back(0.1f);
        }
        y.push_back(1002);
        y2.push_back(0);
        for (int i = 0; i < 50; ++i) {
            y.push_back(4.0f - 0.01f * static_cast<float>(i));
            y2.push_back(-0.1f);
        }
    }
    r.writeAndOpen(153, y, y2, "battery.kv8");
    // The third cycle counts although no marker follows it, unlike in the 161 curves above.
    EXPECT_EQ(gTechnicPara.plnumsegment, 3);
    // The six marker rows are left out: 306 - 6 = 300.
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 300);
    EXPECT_EQ(r.first(), 1);
    EXPECT_EQ(r.count(), 2);

    r.messages.answers.push_back(MsgAnswer::Yes);
    r.w.runMenuCommand(QStringLiteral("menu_Cut最后"));
    EXPECT_EQ(r.messages.shown.back().text, process::CycleControls::kCutLastText);
    // Two cycles of 102 rows remain, markers included.
    EXPECT_EQ(gTechnicPara.plptwork, 204);
    EXPECT_EQ(gTechnicPara.plnumsegment, 2);
    // The window had shown cycles 1 and 2; cycle 2 is gone, so it moves back to 0 and still shows
    // two.
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.count(), 2);
}

// Exports three equal cycles and compares the first row as text, digits and column widths
// included.
TEST(CycleFiles, TheStatisticsExportWritesOneRowPerCycle)
{
    CycleFilesRig r;
    r.open161(3, "three.kv8");
    const QString target = r.path("stats.txt");
    r.chooser.answers.push_back(target);
    r.withModal(QStringLiteral("menu_SaveText"), [](QWidget& dialog) {
        // Without the header the file has data rows only, so line k belongs to cycle k.
        dialog.findChild<QCheckBox*>(QStringLiteral("Check_文件头及序号"))->setChecked(false);
        // The export options share one object name, so the button is found by its index property.
        for (auto* o : dialog.findChildren<QRadioButton*>(QStringLiteral("Option_导出模式")))
            if (o->property("index").toInt() == 2)
                o->click();
        click(dialog, "Command_Enter");
    });
    // The capacitor's 0.5 F, its 0.1 Ω with the first step of the discharge (0.11 Ω), 1 s a
    // half, mean voltages 1.0099 and 1.0079 V, and the charge balanced.
    const QStringList golden = {
        QStringLiteral("0             0.000         4.999995E-1   5.000010E-1   1.100004E-1   1.000000E0    1.000000E0    "
                       "2.777778E-6   -2.777778E-6  100.000000    1.009900      1.007900      2.805278E-6   -2.799722E-6  "
                       "99.801950"),
    };
    // The charge is in ampere-hours: 0.01 A * 1 s / 3600 = 2.777778E-6. Times the mean voltage of
    // 1.0099 V it gives the energy 2.805278E-6, and the last column is the energy ratio 1.0079 /
    // 1.0099 = 99.80195 %.
    const QStringList lines = r.fileLines(target);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], golden[0]) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2             0.020         "))) << lines[2].toStdString();
    // The cycles are alike: only the number and its time differ.
    EXPECT_EQ(lines[1].mid(28), lines[0].mid(28));
}

// Calls the two hooks directly, without a run, and looks at the controls and the cycle table after
// each.
TEST(CycleFiles, ARunLocksTheWindowControlsAndClearsTheTableUntilItEnds)
{
    CycleFilesRig r;
    r.open161(3, "fast.kv8");
    // Cycle 1 starts at sample 200, which shows that the table is filled; after the preparation
    // the same entry must be 0.
    ASSERT_EQ(r.w.pub.cycles.gCycleStart[1], 200);
    call(r.w.hooks.prepareCycleDisplay);
    // isHidden tells the state of the widget itself, whether or not its parents are on screen. The
    // buttons and the label are hidden, while the box stays in place and is only disabled.
    EXPECT_TRUE(r.w.control(QStringLiteral("Cmd_最初循环"))->isHidden());
    EXPECT_TRUE(r.w.control(QStringLiteral("Cmd_最后循环"))->isHidden());
    EXPECT_TRUE(r.w.control(QStringLiteral("Label_起始循环"))->isHidden());
    EXPECT_FALSE(r.w.control(QStringLiteral("Text_起始循环"))->isEnabled());
    EXPECT_EQ(r.w.pub.cycles.gCycleStart[1], 0);
    call(r.w.hooks.restoreCycleControls);
    EXPECT_FALSE(r.w.control(QStringLiteral("Cmd_最初循环"))->isHidden());
    EXPECT_FALSE(r.w.control(QStringLiteral("Label_起始循环"))->isHidden());
    EXPECT_TRUE(r.w.control(QStringLiteral("Text_起始循环"))->isEnabled());
}

// The view and the frame on the main window take turns: opening one hides the other, and closing
// the view has to undo its plot modes.
TEST(CycleFiles, TheCyclingViewOpensFromBothMenusSwitchesThePlotAndRestoresTheWindow)
{
    CycleFilesRig r;
    r.open161(6, "fast.kv8");
    QWidget* frame = r.w.control(QStringLiteral("Frame_恒流循环充放电"));
    ASSERT_TRUE(frame && frame->isVisible());

    r.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    QWidget* view = r.w.windows.window(QStringLiteral("frm_显示161恒流循环"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("显示 测量 统计"));
    EXPECT_FALSE(frame->isVisible());
    // Fetches the text at the moment of the call, so it can be used after a change of the window.
    auto result = [view] { return view->findChild<QPlainTextEdit*>(QStringLiteral("Text_显示结果"))->toPlainText(); };
    // The window of the view's boxes: cycles 1 and 2, the first evaluated.
    EXPECT_EQ(r.first(), 1);
    EXPECT_EQ(r.count(), 2);
    EXPECT_TRUE(result().startsWith(QStringLiteral("充电时间(S) = 1.\n放电时间(S) = 1.\n电量效率(%) = 100.\n"
                                                   "2圈循环保持率(%) = 100.\n充电电容(F) = 0.5")))
        << result().toStdString();

    const QImage window = r.picture();
    // A click, not setChecked, so the button acts as it does for the user.
    auto mode = [view](int k) {
        view->findChild<QRadioButton*>(QStringLiteral("Option_显示模式(%1)").arg(k))->click();
    };
    mode(1);
    EXPECT_TRUE(r.plot.inputs().sw.mf_叠显161);
    const QImage folded = r.picture();
    EXPECT_NE(folded, window);
    mode(2);
    // This mode has the table of all six cycles at the plot, not just the two in the window.
    EXPECT_EQ(r.plot.inputs().cycles.count(), 6);
    EXPECT_EQ(r.plot.inputs().sw.gCycleDispMode, 2);
    EXPECT_NE(r.picture(), folded);
    mode(7);
    EXPECT_EQ(r.plot.inputs().sw.gCycleDispMode, 7);

    // Closing must clear both the folded display and the display mode, or the plot would stay in
    // the state of mode 7.
    view->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(r.plot.inputs().sw.mf_叠显161);
    EXPECT_EQ(r.plot.inputs().sw.gCycleDispMode, 0);
    EXPECT_FALSE(r.w.toolButton(35)->isChecked());

    // "测量图形数据" opens it as well, and reading a file closes it the same way.
    r.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    // The pointer from before close() is used again: closing hides the view, and the second menu
    // item shows the same one.
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(frame->isVisible());
    r.chooser.answers.push_back(r.path("fast.kv8"));
    r.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(frame->isVisible());
    // Left open when the program ends.
    r.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    // The rig is then torn down with the view still open, so the end of the test covers that case.
    EXPECT_TRUE(view->isVisible());
}

} // namespace
} // namespace kvn::app::test
