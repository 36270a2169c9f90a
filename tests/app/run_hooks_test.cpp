// What a run does to the main window beyond the curve: the stopped run's copy for the
// processing, the results of the former curve cleared at the start, and the display boxes
// a start sets.

#include "app/detector_wiring.h"
#include "app/process_wiring.h"
#include "link/lumi/lumi_link.h"
#include "plot/plot_state.h"
#include "process/side_panels.h"
#include "program_rig.h"
#include "view/display_options.h"

#include <QCheckBox>

#include <algorithm>
#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct HookRig : ProgramRig {
    void chooseShortVoltammogram()
    {
        chooseTechnique(13);
        confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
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

namespace {

// Pearson correlation of two equally long series.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// With the detector plugged in, the luminescence voltammogram runs from the menus and its
// second trace is the light, which follows the size of the cell's current.
TEST(RunHooks, LuminescenceVoltammetryRecordsTheLightOfTheCell)
{
    ProgramRig p(sim::InstrumentConfig{}, {}, true);
    p.withModal(QStringLiteral("menu_SetTech"), [](QWidget& ft) {
        auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
        ASSERT_NE(chooser, nullptr);
        click(ft, "Check_启用发光检测仪");
        ASSERT_TRUE(chooser->option(251)->isVisible());
        chooser->option(251)->click();
        click(ft, "Com_Enter");
    });
    p.confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
    ASSERT_TRUE(p.w.pub.run.mLumiMode);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd());
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    EXPECT_FALSE(p.usb->streaming()) << "the detector was stopped at the end";

    const auto n = static_cast<std::size_t>(gTechnicPara.plptwork);
    ASSERT_GT(n, 100u);
    const auto& work = p.exp().work;
    std::vector<double> size, light;
    // The first points fill the detector's running mean.
    for (std::size_t i = 10; i < n; ++i) {
        size.push_back(std::fabs(work.gWorkY[i]));
        light.push_back(work.gWorkY2[i]);
    }
    const auto [lo, hi] = std::minmax_element(light.begin(), light.end());
    EXPECT_GT(*hi - *lo, 100.0) << "the light varies with the sweep";
    // The detector is read at the receive timer's pace, so its trace may trail the current
    // by a few points.
    double best = 0;
    for (std::size_t lag = 0; lag <= 20; ++lag) {
        const std::vector<double> a(size.begin(), size.end() - static_cast<std::ptrdiff_t>(lag));
        const std::vector<double> b(light.begin() + static_cast<std::ptrdiff_t>(lag), light.end());
        best = std::max(best, correlation(a, b));
    }
    EXPECT_GT(best, 0.8);
}

// Without a detector the program behaves as before: the run is refused.
TEST(RunHooks, LuminescenceWithoutTheDetectorIsRefused)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_SetTech"), [](QWidget& ft) {
        auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
        ASSERT_NE(chooser, nullptr);
        click(ft, "Check_启用发光检测仪");
        chooser->option(251)->click();
        click(ft, "Com_Enter");
    });
    gParaState = ParaConfirmed;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    EXPECT_FALSE(p.w.pub.run.f_Running);
    EXPECT_EQ(p.lastMessage(), "发光检测仪未联机，不可运行。");
}

// Unplugging takes the detector off line; plugging it in again brings it back. Closing
// the window ends the notification and closes the device.
TEST(RunHooks, TheDetectorFollowsItsPlugAndIsClosedWithTheWindow)
{
    ProgramRig p(sim::InstrumentConfig{}, {}, true);
    gTechnicPara.plnumtechnic = 251;
    p.w.hooks.ApplyTechView();
    ASSERT_TRUE(p.usb->isOpen());
    lumi::LumiLink& link = p.program.detector()->link();
    EXPECT_TRUE(link.state.mf_UsbOpen);
    p.usb->unplug();
    EXPECT_FALSE(link.state.mf_UsbOpen);
    EXPECT_FALSE(p.usb->isOpen());
    p.usb->plugIn();
    EXPECT_TRUE(link.state.mf_UsbOpen);
    p.w.hooks.Form_Unload();
    EXPECT_FALSE(p.usb->isOpen());
    p.usb->unplug();
    p.usb->plugIn();
    EXPECT_FALSE(p.usb->isOpen()) << "no notification after the unload";
}

} // namespace
