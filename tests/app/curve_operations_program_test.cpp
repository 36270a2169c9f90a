// The items of the processing menu that act at once, in the running program: the blank
// subtraction and the averaging with another file's curve, the restore of the measured curve,
// the conversions into another technique's curve, and the filters of the impedance spectrum
// and of the fast cycling curve; each result saved and opened again.

#include "app/settings/settings_windows.h"
#include "dialogs/steps/cell_dialog.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "technique/factory_examples.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <cmath>
#include <complex>

namespace kvn::app::test {
namespace {

// Drives processing commands of the main window through its menu and compares the curve before and
// after them, in memory and again after a trip through a file. The rig queues answers for the file
// chooser and the message boxes, and a command takes them up while it runs, so an answer is queued
// before its command. Curves are read from shared work buffers that the next run, conversion or
// file refills, which is why the tests copy them out first. The technique and its point count live
// in the global gTechnicPara.
struct OperationsRig : ProgramRig {
    OperationsRig() { FileChooser::setCurrent(&chooser); }
    // The chooser is a member of the rig, so the global pointer to it is cleared here, while the
    // member still exists.
    ~OperationsRig() { FileChooser::setCurrent(nullptr); }

    // Copies the first plptwork entries of a work buffer. The buffer can be longer than the curve,
    // and what follows those entries does not belong to it.
    std::vector<float> curve(const std::vector<float>& a) const
    {
        return {a.begin(), a.begin() + gTechnicPara.plptwork};
    }
    std::vector<float> y() { return curve(exp().work.gWorkY); }
    std::vector<float> y2() { return curve(exp().work.gWorkY2); }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    // A failing ASSERT in here leaves this helper only, not the test that called it.
    void saveAs(const char* name)
    {
        chooser.answers.push_back(path(name));
        w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
        ASSERT_TRUE(QFile::exists(path(name))) << lastMessage();
        ASSERT_FALSE(w.pub.run.mNeedSave);
    }
    void reopen(const char* name)
    {
        // Set by hand, so the save starts from the unsaved state whatever the test did before.
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        ASSERT_GT(gTechnicPara.plptwork, 0) << lastMessage();
    }
    bool restoreEnabled() const { return w.menuAction(QStringLiteral("menu_恢复处理前曲线"))->isEnabled(); }
    // The item with the blank file as the user's choice in "打开空白曲线文件".
    void withBlank(const char* item, const char* blankFile)
    {
        chooser.answers.push_back(path(blankFile));
        w.runMenuCommand(QString::fromUtf8(item));
    }
    void restoreBeforeProcessing()
    {
        messages.answers.push_back(MsgAnswer::Yes);
        w.runMenuCommand(QStringLiteral("menu_恢复处理前曲线"));
    }
    // Test data takes the way through a file, so a test starts from what the reader makes of the
    // arrays. The adjust function sets what the arrays do not carry, such as the sampling interval
    // piperiodP.
    void writeAndOpen(std::int16_t code, const std::vector<float>& x, const std::vector<float>& y,
                      const std::vector<float>& y2, const char* name, const std::function<void()>& adjust = {})
    {
        writeCurveAndReopen(chooser, path(name), code, x, y, y2, adjust);
    }
    // The dialog that the command opens, confirmed with its own OK.
    void confirmModal(const QString& command)
    {
        withModal(command, [](QWidget& dialog) { click(dialog, "Cmd_Enter"); });
    }

    ScriptedFileChooser chooser;
};

// The length comes from a, so b must be at least as long. The tests compare the result with the
// program's curve by exact equality, without a tolerance.
std::vector<float> minus(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> d(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

TEST(CurveOperationsProgram, BlankSubtractionAndAveragingWithAnotherRunRestoreAndReopen)
{
    OperationsRig p;
    p.runCyclicVoltammogram();
    // Taken before the second run, which overwrites both buffers.
    const std::vector<float> blankY = p.y(), blankY2 = p.y2();
    p.saveAs("blank.kv8");
    // A second voltammogram of the same plan: equal counts, its own noise.
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    // The expected curves are computed index by index over both runs, so the lengths must match.
    ASSERT_EQ(gTechnicPara.plptwork, static_cast<std::int32_t>(blankY.size()));
    const std::vector<float> measured = p.y(), measured2 = p.y2();
    // With equal noise the difference would be zero throughout and the mean would equal the
    // measured curve, and the checks below would prove little.
    ASSERT_NE(measured, blankY);
    // Written before the subtraction, this file later supplies the unprocessed curve for the
    // averaging.
    p.saveAs("second.kv8");

    const QImage before = p.plot.surfaces().P1.image();
    p.withBlank("menu_空白扣除", "blank.kv8");
    EXPECT_EQ(p.chooser.requests.back().title, QStringLiteral("打开空白曲线文件"));
    const std::vector<float> difference = minus(measured, blankY);
    EXPECT_EQ(p.y(), difference);
    EXPECT_EQ(p.y2(), minus(measured2, blankY2));
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    EXPECT_TRUE(p.restoreEnabled());
    EXPECT_NE(p.plot.surfaces().P1.image(), before); // the difference is drawn
    p.reopen("difference.kv8");
    EXPECT_EQ(p.y(), difference);

    // The program now holds the difference, so the measured curve is loaded afresh; otherwise the
    // mean would be that of the blank and the difference.
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    p.chooser.answers.push_back(p.path("second.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(p.y(), measured) << p.lastMessage();
    p.withBlank("menu_信号平均", "blank.kv8");
    std::vector<float> mean(measured.size());
    // Both files weigh the same: 2e-6 in the blank and 4e-6 measured give 3e-6.
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = (blankY[i] + measured[i]) / 2;
    EXPECT_EQ(p.y(), mean);
    p.restoreBeforeProcessing();
    EXPECT_EQ(p.y(), measured);
    EXPECT_EQ(p.y2(), measured2);
    EXPECT_FALSE(p.restoreEnabled());
    // The file written after the restore must hold the measured curve, not the mean.
    p.reopen("restored.kv8");
    EXPECT_EQ(p.y(), measured);
}

// The conversion divides the current by the electrode area typed into the cell dialog and turns
// technique 11 into 101.
TEST(CurveOperationsProgram, LinearSweepBecomesATafelPlotAfterTheCellDialog)
{
    OperationsRig p;
    p.chooseTechnique(11);
    p.confirmParameters({{1, "1"}, {2, "0"}, {3, "0.45"}, {4, "0.5"}, {5, "0.002"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.saveAs("sweep.kv8");
    const std::vector<float> current = p.y();

    p.withModal(QStringLiteral("menu_将线性扫描曲线转换成塔菲尔图"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), dialogs::kCellDialog);
        auto* area = dialog.findChild<QLineEdit*>(QStringLiteral("Text_电极面积"));
        ASSERT_NE(area, nullptr);
        area->setText(QStringLiteral("0.5"));
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gTechnicPara.plnumtechnic, 101) << p.lastMessage();
    EXPECT_EQ(gTechnicPara.plNumydirection, 1);
    EXPECT_FLOAT_EQ(gTechnicPara.piMultiArer, 0.5f);
    const std::vector<float> density = p.y();
    // A sample of the points, one in fifty. The area of 0.5 doubles the value, so 1e-5 becomes
    // 2e-5.
    for (std::size_t i = 0; i < density.size(); i += 50)
        EXPECT_FLOAT_EQ(density[i], current[i] / 0.5f) << i;
    // The view spans the decades of the current density, not amperes.
    float lo = 1e30f, hi = -1e30f;
    // The start values lie far outside the data, so the first point sets both ends. Densities from
    // 1e-8 to 1e-4 would give lo = -8 and hi = -4; the centre of the view must then lie between
    // them and its scale reach 0.99 * 4 = 3.96.
    for (float v : density) {
        lo = std::min(lo, std::log10(std::fabs(v)));
        hi = std::max(hi, std::log10(std::fabs(v)));
    }
    EXPECT_GT(p.view().mDispYCenter, lo);
    EXPECT_LT(p.view().mDispYCenter, hi);
    EXPECT_GT(hi - lo, 1.0f); // the foot of the wave lies decades below its plateau
    EXPECT_GE(p.view().mDispYScale, 0.99 * (hi - lo));

    p.reopen("tafel.kv8");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 101);
    EXPECT_EQ(p.y(), density);
}

// Takes the second electrode's curve out as a curve of its own and joins the pair again after a
// save. The E1 curve is not on show in between, so its return proves that it was kept.
TEST(CurveOperationsProgram, SecondElectrodeCurveSplitAndJoinedAgainAcrossAFile)
{
    OperationsRig p;
    p.chooseTechnique(13);
    // The E2 mode is an option to click, besides the fields to type, so the dialog is driven step
    // by step here.
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
        click(dialog, "Option_E2模式(2)");
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gTechnicPara.NumE2Mode, 2);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    const std::vector<float> e1 = p.y(), e2 = p.y2();
    // A second channel of zeros would make the later comparisons with e2 meaningless.
    ASSERT_NE(e2, std::vector<float>(e2.size(), 0.0f));
    // Both ranges are noted first, because the conversion puts the E2 range into piIaScale and the
    // way back must return the E1 value.
    const float range = gTechnicPara.piIaScale, rangeE2 = gTechnicPara.IaScaleE2;

    // Unsaved: the conversion asks for the file first and converts nothing.
    p.messages.answers.push_back(MsgAnswer::Ok);
    p.chooser.answers.push_back(p.path("dual.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_将E2曲线转换成单恒曲线"));
    EXPECT_TRUE(p.messages.sawText(QStringLiteral("请先保存好原始曲线，再进行转换。")));
    EXPECT_EQ(gTechnicPara.NumE2Mode, 2);
    ASSERT_TRUE(QFile::exists(p.path("dual.kv8")));

    // The pair is on disk now, so the same command goes on to convert once it has its Yes.
    p.messages.answers.push_back(MsgAnswer::Yes);
    p.w.runMenuCommand(QStringLiteral("menu_将E2曲线转换成单恒曲线"));
    EXPECT_EQ(gTechnicPara.NumE2Mode, 0);
    EXPECT_EQ(p.y(), e2);
    EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, rangeE2);
    // This text marks the curve as one taken from a pair. It must come back with the file, and it
    // is empty again once the pair is joined.
    EXPECT_EQ(p.w.globals().gSingleCurveMode, QStringLiteral("E2 2"));
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_恢复双恒E1曲线及E2曲线"))->isEnabled());
    EXPECT_FALSE(p.w.menuAction(QStringLiteral("menu_将E1曲线转换成单恒曲线"))->isEnabled());

    p.reopen("single.kv8");
    EXPECT_EQ(p.y(), e2);
    EXPECT_EQ(p.w.globals().gSingleCurveMode, QStringLiteral("E2 2"));
    // Run on the reopened experiment, so the values of E1 have to outlive both the conversion and
    // the save.
    p.w.runMenuCommand(QStringLiteral("menu_恢复双恒E1曲线及E2曲线"));
    EXPECT_EQ(gTechnicPara.NumE2Mode, 2);
    EXPECT_EQ(p.y(), e1);
    EXPECT_EQ(p.y2(), e2);
    EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, range);
    EXPECT_TRUE(p.w.globals().gSingleCurveMode.isEmpty());
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_将E2曲线转换成单恒曲线"))->isEnabled());
}

// A current falling as 1 / sqrt(t) is opened as technique 51 and integrated into 52; the total
// charge is checked before and after a save.
TEST(CurveOperationsProgram, CurrentTimeFileBecomesChargeTime)
{
    OperationsRig p;
    std::vector<float> t, i;
    for (int k = 0; k < 200; ++k) {
        t.push_back(0.01f * static_cast<float>(k + 1));
        i.push_back(1e-4f / std::sqrt(t.back()));
    }
    // The interval must agree with the 0.01 steps of t, since the expected charge weighs each
    // current with 0.01.
    p.writeAndOpen(51, t, i, std::vector<float>(i.size()), "step.kv8", [] { gTechnicPara.piperiodP = 0.01f; });
    p.w.runMenuCommand(QStringLiteral("menu_将电流时间曲线转换成电量时间曲线"));
    ASSERT_EQ(gTechnicPara.plnumtechnic, 52);
    EXPECT_EQ(p.w.globals().gHeadLine, QStringLiteral("单电位阶跃计时电量法"));
    float q = 0;
    // Sums rectangles from the first point on: 0.01 * 1e-3 = 1e-5, then about 1.71e-5 after the
    // second current of 7.07e-4. Leaving out the first point would lose the largest term.
    for (float v : i)
        q = 0.01f * v + q;
    EXPECT_FLOAT_EQ(p.y().back(), q);
    p.reopen("charge.kv8");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 52);
    EXPECT_FLOAT_EQ(p.y().back(), q);
}

TEST(CurveOperationsProgram, ImpedanceSpectrumFilteredAndRestored)
{
    OperationsRig p;
    std::vector<float> f, modulus, phase;
    for (int k = 0; k <= 60; ++k) {
        // Ten points a decade, from 100 kHz at k = 0 down to 0.1 Hz at k = 60.
        f.push_back(static_cast<float>(100000 * std::pow(10.0, -k / 10.0)));
        // 10 Ω in series with a parallel pair of 1000 Ω and a capacitor, time constant 0.01 s:
        // about 10 Ω at the high end and 1010 Ω at the low end.
        const std::complex<double> z = 10.0 + 1000.0 / (1.0 + std::complex<double>(0, 2 * 3.14159265358979 * f.back() * 0.01));
        // The array holds 1 / |z|, not |z|. At k = 25, near 316 Hz, |z| is about 52 Ω, so the
        // smooth value is 0.019 and the outlier 0.029.
        modulus.push_back(static_cast<float>(1 / std::abs(z)) * (k == 25 ? 1.5f : 1.0f));
        phase.push_back(static_cast<float>(std::arg(z)));
    }
    p.writeAndOpen(131, f, modulus, phase, "spectrum.kv8");
    EXPECT_FALSE(p.restoreEnabled());
    p.w.runMenuCommand(QStringLiteral("menu_阻抗谱滤波"));
    EXPECT_EQ(gTechnicPara.NumWorked, 1);
    EXPECT_TRUE(p.restoreEnabled());
    const std::vector<float> filtered = p.y();
    // The limit is 0.8 * 1.5 = 1.2 times the smooth value, so more than 60 % of the excess has to
    // go.
    EXPECT_LT(filtered[25], 0.8f * modulus[25]); // the outlier pulled in
    EXPECT_EQ(filtered.front(), modulus.front());
    p.restoreBeforeProcessing();
    EXPECT_EQ(p.y(), modulus);
    EXPECT_EQ(p.y2(), phase);
    EXPECT_EQ(gTechnicPara.NumWorked, 0);
    EXPECT_FALSE(p.restoreEnabled());

    // A spectrum stopped while it runs is filtered when the graph settings ask for it.
    for (bool ticked : {false, true}) {
        // The unticked pass comes first and leaves the spectrum as it was, so the ticked pass
        // starts from the same data.
        SCOPED_TRACE(ticked);
        p.program.settings().FG.options.Check_抗高频干扰 = ticked;
        // No run is started; the flag alone makes Stop act on the loaded spectrum as on a run in
        // progress.
        p.w.pub.run.f_Running = true;
        p.w.runMenuCommand(QStringLiteral("menu_Stop"));
        EXPECT_FALSE(p.w.pub.run.f_Running);
        EXPECT_EQ(gTechnicPara.NumWorked, ticked ? 1 : 0);
        EXPECT_EQ(p.y() == modulus, !ticked);
    }
}

TEST(CurveOperationsProgram, FastCyclingFileFilteredOnceAcrossSaving)
{
    OperationsRig p;
    std::vector<float> t, v, i;
    for (int k = 0; k < 400; ++k) {
        // One sample a millisecond makes a 50 Hz period exactly 20 samples, and the sine sums to
        // zero over 20 in a row.
        t.push_back(0.001f * static_cast<float>(k));
        // 3.7 V with 50 Hz on it; the charge starts at sample 100.
        v.push_back(3.7f + 0.05f * static_cast<float>(std::sin(2 * 3.14159265358979 * 50 * t.back())) +
                    (k == 100 ? 200.0f : 0.0f));
        i.push_back(k < 100 ? -0.01f : 0.01f);
    }
    p.writeAndOpen(161, t, v, i, "cycling.kv8", [] { gTechnicPara.piperiodP = 0.001f; });
    // Taken as the reader gives it, not from i, so the later comparison shows only what the filter
    // does to the current.
    const std::vector<float> current = p.y2();
    p.w.runMenuCommand(QStringLiteral("menu_恒流限压快速循环充放电滤波"));
    ASSERT_EQ(gTechnicPara.NumWorked, 1) << p.lastMessage();
    const std::vector<float> filtered = p.y();
    // Starts one period into the curve. The 200 at sample 100 has to stay whole and in its place:
    // averaged in with the voltages, it would add 200 / 20 = 10 V to a mean.
    for (std::size_t k = 20; k < filtered.size(); ++k)
        EXPECT_NEAR(filtered[k], k == 100 ? 203.7f : 3.7f, 1e-3f) << k; // one whole mains period a mean
    EXPECT_EQ(p.y2(), current);

    // NumWorked comes back with the file, so the curve still counts as filtered, and a second pass
    // must leave its values exactly as they are.
    p.reopen("filtered.kv8");
    EXPECT_EQ(gTechnicPara.NumWorked, 1);
    EXPECT_EQ(p.y(), filtered);
    p.w.runMenuCommand(QStringLiteral("menu_恒流限压快速循环充放电滤波"));
    EXPECT_EQ(p.y(), filtered);
    // Nor does the restore bring the mains back.
    p.restoreBeforeProcessing();
    EXPECT_EQ(p.y(), filtered);
}

// A run ended by Stop must still leave its curve in column 3 of gWorkYY.
TEST(CurveOperationsProgram, StoppedRunKeepsItsCurveBeforeProcessing)
{
    OperationsRig p;
    p.chooseTechnique(13);
    p.confirmParameters({{1, "1"}, {5, "0.1"}, {6, "0.004"}, {7, "2"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    // Waits for more than 50 points, so that Stop finds a curve to keep; the limit ends the wait
    // if they do not come.
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork > 50; }, 120000)) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    const std::vector<float> measured = p.y();
    ASSERT_GT(measured.size(), 50u);
    const auto& backup = p.exp().work.gWorkYY;
    // The backup can be longer than the curve but not shorter, or the loop would read past its
    // end.
    ASSERT_GE(backup.size(), measured.size());
    for (std::size_t k = 0; k < measured.size(); ++k)
        ASSERT_EQ(backup[k][3], measured[k]) << k;
}

} // namespace
} // namespace kvn::app::test
