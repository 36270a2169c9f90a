// What a run does to the main window beyond the curve: the stopped run's copy for the
// processing, the results of the former curve cleared at the start, and the display boxes
// a start sets.

#include "app/detector_wiring.h"
#include "app/process_wiring.h"
#include "link/lumi/lumi_link.h"
#include "app/settings/settings_windows.h"
#include "plot/plot_state.h"
#include "process/side_panels.h"
#include "program_rig.h"
#include "sim/cell.h"
#include "view/display_options.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>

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

// The rotating disk follows the analog control output: the hydrodynamic run's start
// drives it through 启动旋转圆盘, and the end of such a run rests it at 0 V.
TEST(RunHooks, TheRotatingDiskGoesThroughTheAnalogOutput)
{
    HookRig p;
    auto wave = [&p] {
        const Bytes d = p.sim.instrument().lastData("ySetTWaveE");
        std::vector<unsigned> words;
        for (std::size_t i = 0; i + 1 < d.size() && i < 8; i += 2)
            words.push_back(d[i] * 256u + d[i + 1]);
        return words;
    };
    ASSERT_TRUE(p.exp().host.startRotatingDisk);
    p.exp().host.startRotatingDisk(1000, 100, 1);
    ASSERT_EQ(wave().size(), 4u);
    EXPECT_NE(wave()[1], 32768u) << "1.1 V at the top";
    EXPECT_EQ(wave()[3], 10u);
    // The window shows what the run wrote.
    QWidget* output = p.w.windows.window(QStringLiteral("frm_输出模拟电压"));
    ASSERT_NE(output, nullptr);
    auto* high = output->findChild<QLineEdit*>(QStringLiteral("Text_高电压"));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->text(), QStringLiteral(" 1.1"));

    // A stopped hydrodynamic run (a voltammogram standing in for it) puts it back to 0 V.
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 10; }, 60000)) << p.lastMessage();
    gTechnicPara.plnumtechnic = 261;
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.runToEnd());
    EXPECT_EQ(wave(), (std::vector<unsigned>{32768, 32768, 32768, 10}));
    EXPECT_EQ(high->text(), QStringLiteral(" 0"));
}

// A sweep run shows potential on X again after a pitting-potential curve had its axes
// exchanged, and the menu's mark says so.
TEST(RunHooks, ASweepPutsExchangedAxesBack)
{
    HookRig p;
    p.chooseShortVoltammogram();
    p.plot.display().gAxesSwapped = true;
    p.w.setMenuChecked(QStringLiteral("menu_坐标系转置"), true);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 1; }, 60000)) << p.lastMessage();
    EXPECT_FALSE(p.plot.display().gAxesSwapped);
    const QAction* mark = p.w.menuAction(QStringLiteral("menu_坐标系转置"));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isChecked());
    ASSERT_TRUE(p.runToEnd());
}

// While a macro step runs, Stop leaves the run to the macro: its window comes up with the
// focus on its own stop button, and the run goes on.
TEST(RunHooks, StopDuringAMacroStepShowsTheMacroWindow)
{
    HookRig p;
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 10; }, 60000)) << p.lastMessage();
    p.w.pub.run.gMacroBusy = -1;
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    QWidget* macro = p.w.windows.window(QStringLiteral("frm宏方法"));
    ASSERT_NE(macro, nullptr);
    EXPECT_TRUE(macro->isVisible());
    EXPECT_FALSE(macro->isModal());
    ASSERT_NE(macro->focusWidget(), nullptr);
    EXPECT_EQ(macro->focusWidget()->objectName(), QStringLiteral("Cmd_停止"));
    EXPECT_TRUE(p.w.pub.run.f_Running) << "the macro stops its own step";
    p.w.pub.run.gMacroBusy = 0;
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.runToEnd());
    macro->close();
}

// An automatic range change during a slow sweep rescales the view to the new range at
// once, not only at the end of the run.
TEST(RunHooks, AnAutomaticRangeChangeRescalesTheView)
{
    HookRig p;
    // 500 Ω: 0.4 mA at the start (-0.2 V) picks the 1 mA range, which 0.6 V overflows.
    p.sim.instrument().setCell(std::make_unique<sim::ResistorCell>(500.0));
    p.chooseTechnique(13);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        HookRig::typeInto(dialog, {{1, "0"}, {5, "0.01"}, {6, "0.002"}, {7, "2"}});
        auto* autoRange = dialog.findChild<QAbstractButton*>(QStringLiteral("Check_自动量程"));
        ASSERT_NE(autoRange, nullptr);
        if (!autoRange->isChecked())
            autoRange->click();
        ASSERT_TRUE(autoRange->isChecked());
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 2; }, 60000)) << p.lastMessage();
    const float first = gTechnicPara.piIaScale;
    ASSERT_TRUE(p.clock.advanceUntil([&] { return gTechnicPara.piIaScale != first || !p.w.pub.run.f_Running; },
                                     600000));
    ASSERT_TRUE(p.w.pub.run.f_Running) << "the range never changed from " << first;
    EXPECT_GT(gTechnicPara.piIaScale, first);
    EXPECT_FLOAT_EQ(p.view().mDispYScale, 2 * gTechnicPara.piIaScale);
    EXPECT_FLOAT_EQ(p.view().mDispYCenter, 0);
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.runToEnd());
}

// Panel 4 of the status bar shows the run's over-range marks as the samples come.
TEST(RunHooks, OverRangeShowsInTheStatusBar)
{
    HookRig p;
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 10; }, 60000)) << p.lastMessage();
    const auto before = gTechnicPara.plptwork;
    p.link.readings.mf_Overflow = true;
    ASSERT_TRUE(p.clock.advanceUntil([&] { return gTechnicPara.plptwork > before; }, 60000));
    EXPECT_EQ(p.w.statusPanel(4), QStringLiteral("溢出! "));
    ASSERT_TRUE(p.clock.advanceUntil([&] { return gTechnicPara.plptwork > before + 5; }, 60000));
    EXPECT_EQ(p.w.statusPanel(4), QString()) << "the mark is cleared once shown";
    ASSERT_TRUE(p.runToEnd());
}

// With no technique chosen, confirming the iR compensation empties the graph.
TEST(RunHooks, IrCompensationWithoutATechniqueClearsTheGraph)
{
    HookRig p;
    p.chooseShortVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd());
    auto uniform = [&p] {
        const QImage& im = p.plot.surfaces().P1.image();
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (im.pixel(x, y) != im.pixel(0, 0))
                    return false;
        return true;
    };
    ASSERT_FALSE(uniform()) << "the run's curve is drawn";
    gTechnicPara.plnumtechnic = 0;
    p.program.settings().FIR.Cmd_确定_Click();
    EXPECT_TRUE(uniform());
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
    p.chooseLuminescence();
    p.confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
    ASSERT_TRUE(p.w.pub.run.mf_LumiOn);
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

    // The run shows its light against time, as the ticked box "X-时间" says.
    auto* timeBox = qobject_cast<QAbstractButton*>(p.w.control(QStringLiteral("Check_X_时间轴")));
    ASSERT_NE(timeBox, nullptr);
    EXPECT_TRUE(timeBox->isChecked());
    ASSERT_GE(work.gWorkTime.size(), n);
    ASSERT_GE(work.gWorkX.size(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(work.gWorkX[i], work.gWorkTime[i]) << i;
    EXPECT_NEAR(work.gWorkX[100], 100 * 0.01 / 1.0, 1e-5) << "0.01 V steps at 1 V/s";
    EXPECT_NE(work.gWorkX[100], work.gWorkPotential[100]);
}

// Without a detector the program behaves as before: the run is refused.
TEST(RunHooks, LuminescenceWithoutTheDetectorIsRefused)
{
    ProgramRig p;
    p.chooseLuminescence();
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

    // The same events as key-ups of the hidden button pnpproce, where the device's
    // notification is posted.
    QWidget* pnp = p.w.control(QStringLiteral("pnpproce"));
    ASSERT_NE(pnp, nullptr);
    auto keyUp = [pnp](int code) {
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier);
        QCoreApplication::sendEvent(pnp, &up);
    };
    keyUp(platform::UsbDetectorLink::kDeviceRemoved);
    EXPECT_FALSE(link.state.mf_UsbOpen);
    EXPECT_FALSE(p.usb->isOpen());
    keyUp(platform::UsbDetectorLink::kDeviceArrived);
    EXPECT_TRUE(link.state.mf_UsbOpen);
    EXPECT_TRUE(p.usb->isOpen());

    p.w.hooks.Form_Unload();
    EXPECT_FALSE(p.usb->isOpen());
    p.usb->unplug();
    p.usb->plugIn();
    EXPECT_FALSE(p.usb->isOpen()) << "no notification after the unload";
}

} // namespace
