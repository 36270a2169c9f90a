// What a run does to the main window beyond the curve: the stopped run's copy for the
// processing, the results of the former curve cleared at the start, and the display boxes
// a start sets.

#include "app/process_wiring.h"
#include "plot/plot_state.h"
#include "process/side_panels.h"
#include "program_rig.h"
#include "view/display_options.h"

#include <QCheckBox>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct HookRig : ProgramRig {
    void chooseShortVoltammogram()
    {
        chooseTechnique(13);
        withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
            typeInto(dialog, {{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << lastMessage();
    }
    QAbstractButton* box(const QString& name) const { return qobject_cast<QAbstractButton*>(w.control(name)); }
};

// Stop packs the samples taken so far, which "恢复处理前曲线" restores; it must not hold a
// former run's.
TEST(RunHooks, StopLeavesTheRunsSamplesInThePackedCopy)
{
    HookRig p;
    auto& work = p.exp().work;
    work.gWorkYY.assign(2000, {9, 9, 9, 9, 9}); // a former run's copy
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 40; }, 60000)) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.runToEnd());
    const auto n = static_cast<std::size_t>(gTechnicPara.plptwork);
    ASSERT_GE(n, 40u);
    ASSERT_LT(n, static_cast<std::size_t>(gTechnicPara.NumSaInCurve)) << "the run was stopped early";
    ASSERT_EQ(work.gWorkYY.size(), n + 6);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(work.gWorkYY[i][3], work.gWorkY[i]) << i;
        ASSERT_EQ(work.gWorkYY[i][0], 0.0f) << i;
    }
    EXPECT_EQ(work.gWorkYY[n][3], 0.0f);
}

// A new run starts on a clean graph: the former curve's peaks, charge text, legend caption,
// memos and time axis flag go.
TEST(RunHooks, ASecondRunClearsTheFormerCurvesResults)
{
    HookRig p;
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd());

    auto& results = p.plot.inputs().results;
    // Measured peaks are entries 1-8.
    results.peaks.gPeakOn[1] = 1;
    results.peaks.gPeakOn[8] = 1;
    results.peaks.gPeakTop[1] = 20;
    p.program.process().panels().context().mIntegralText = QStringLiteral("1.25E-05");
    p.plot.inputs().memos.gf_Memo1 = true;
    p.plot.inputs().memos.gf_Memo2 = true;
    p.w.pub.mf_X坐标为时间 = true;
    auto* legend = qobject_cast<QCheckBox*>(p.w.control(QStringLiteral("CkFb"), 0));
    ASSERT_NE(legend, nullptr);
    legend->setText(QStringLiteral("cv1"));
    legend->setChecked(false);

    p.messages.answers.push_back(MsgAnswer::No); // the former curve is not saved
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    for (std::size_t k = 1; k <= 8; ++k)
        EXPECT_EQ(results.peaks.gPeakOn[k], 0) << k;
    EXPECT_EQ(results.peaks.gPeakTop[1], 0);
    EXPECT_TRUE(p.program.process().panels().context().mIntegralText.isEmpty());
    EXPECT_FALSE(p.plot.inputs().memos.gf_Memo1);
    EXPECT_FALSE(p.plot.inputs().memos.gf_Memo2);
    EXPECT_FALSE(p.w.pub.mf_X坐标为时间);
    EXPECT_TRUE(legend->isChecked());
    EXPECT_TRUE(legend->text().isEmpty());
    ASSERT_TRUE(p.runToEnd());
}

// Every start shows the connecting lines; the box and the option the graph draws with
// agree, as after the user's own click.
TEST(RunHooks, TheStartTicksTheLinesBoxTheGraphDrawsWith)
{
    HookRig p;
    p.chooseShortVoltammogram();
    QAbstractButton* lines = p.box(display::kLines);
    QAbstractButton* points = p.box(display::kPoints);
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(points, nullptr);
    if (!points->isChecked())
        points->click();
    lines->click();
    ASSERT_FALSE(lines->isChecked());
    ASSERT_EQ(p.plot.display().Check_显示连线, 0);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    EXPECT_TRUE(lines->isChecked());
    EXPECT_EQ(p.plot.display().Check_显示连线, 1);
    EXPECT_TRUE(points->isChecked()) << "the points stay as the user left them";
    ASSERT_TRUE(p.runToEnd());
}

// A macro step starts the technique it set with that technique's view.
TEST(RunHooks, TheMacroStartShowsTheTechniquesView)
{
    HookRig p;
    p.chooseShortVoltammogram();
    gTechnicPara.plnumtechnic = 212;
    p.exp().seq.执行宏方法(1);
    EXPECT_FALSE(p.w.control(QStringLiteral("Frame_电偶腐蚀"))->isHidden());
}

} // namespace
