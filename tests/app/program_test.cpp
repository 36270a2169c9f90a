// The program as a user meets it: started against the simulated instrument, the technique
// picked in the chooser, its parameters confirmed in their dialog, then Run.

#include "app/progress_box.h"
#include "app/view_wiring.h"
#include "link/command_descs.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "technique/parameter_panel.h"
#include "technique/technic_chooser_window.h"
#include "view/scan_demo.h"
#include "whole_controls.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// Start-up opens the port and asks the instrument nothing: the caption keeps "0000" until
// the chooser reads the identity, and then shows the serial digits.
TEST(Program, StartUpOpensThePortAndTheChooserIdentifiesTheInstrument)
{
    ProgramRig p;
    EXPECT_EQ(p.sim.framesReceived(), 0u);
    EXPECT_TRUE(p.w.windowTitle().startsWith(QStringLiteral("COM1 0000 "))) << p.w.windowTitle().toStdString();
    EXPECT_TRUE(p.messages.shown.empty());
    EXPECT_EQ(p.textList(), kNoTechnicName);

    p.chooseTechnique(13);
    // Serial 20261231 07: the last two digits of each part.
    EXPECT_TRUE(p.w.windowTitle().startsWith(QStringLiteral("COM1 3107 "))) << p.w.windowTitle().toStdString();
}

// The window's timers run in the objects whose handlers they are: Timer1 is the link's
// receive timer, Timer2 and Timer3 the experiment's run timers, all running from the
// start; Timer4 is the scan demonstration's, off until one plays; Timer5, the start-up
// open, is the window's own and waits for its one tick.
TEST(Program, EachTimerRunsInTheObjectItServes)
{
    ProgramRig p;
    struct Case {
        const char* name;
        const Timer& timer;
        int ms;
        bool running;
    };
    const Case cases[] = {
        {"Timer1", p.link.receiveTimer(), 50, true},
        {"Timer2", p.exp().timers.timer2(), 100, true},
        {"Timer3", p.exp().timers.timer3(), 100, true},
        {"Timer4", p.program.view().demo().Timer4(), 10, false},
        {"Timer5", *p.w.Timer5, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.timer.interval(), c.ms);
        EXPECT_EQ(c.timer.enabled(), c.running);
    }
}

// One set of work curves: the arrays the window's start-up allocates are those the runs,
// the graph and the files use.
TEST(Program, TheWindowsStartUpArraysAreTheExperimentsWorkCurves)
{
    ProgramRig p;
    EXPECT_EQ(p.exp().work.gWorkX.size(), 10001u);
    EXPECT_EQ(p.exp().work.gWorkY2.size(), 10001u);
    p.runCyclicVoltammogram();
    const auto n = static_cast<std::size_t>(gTechnicPara.plptwork);
    ASSERT_GE(p.w.globals().work.gWorkY.size(), n);
    EXPECT_EQ(p.w.globals().work.gWorkY, p.exp().work.gWorkY);
    EXPECT_NE(p.w.globals().work.gWorkY[n / 2], 0.0f);
}

// No instrument: the start does not wait for a reply, so it logs no time-out and shows no
// message; the caption keeps its zeros.
TEST(Program, AnInstrumentThatDoesNotAnswerLeavesTheCaptionAtZerosWithoutAMessage)
{
    sim::FaultSwitches silent;
    silent.noReply = true;
    ProgramRig p(silent);
    EXPECT_LT(p.clock.nowMs(), 1000); // a reply time-out lasts 20 ticks of 50 ms
    EXPECT_TRUE(p.w.windowTitle().startsWith(QStringLiteral("COM1 0000 "))) << p.w.windowTitle().toStdString();
    EXPECT_TRUE(p.messages.shown.empty());
    EXPECT_FALSE(p.w.debugLog.text().contains(QStringLiteral("通信超时2S"))) << p.w.debugLog.text().toStdString();
}

// A run that has ended leaves its watchdog-off frame to the watchdog tick. With a slow
// instrument the tick falls due while another command waits for its reply: the frame
// waits until that reply has come, so the reply answers the command that awaits it.
TEST(Program, TheEndedRunsWatchdogFrameNeverGoesBetweenACommandAndItsReply)
{
    sim::FaultSwitches slow;
    slow.replyDelayMs = 300;
    ProgramRig p(slow);
    const std::int32_t read = *commandNumber("lRead80mS4Byte");
    const std::int32_t watchdog = *commandNumber("aFeedWatchDog");
    bool waiting = false;
    std::vector<std::pair<std::int32_t, bool>> frames; // number, sent while the read waited
    p.sim.onFrame = [&](const sim::CommandFrame& f) { frames.emplace_back(f.number, waiting); };

    p.w.pub.run.f_Running = false;
    p.w.pub.run.mMonit = 17; // as a run leaves it that ended outside the orderly end
    ASSERT_TRUE(p.link.sendCommand("lRead80mS4Byte"));
    waiting = true;
    const bool answered = p.link.WaitReply();
    waiting = false;
    EXPECT_TRUE(answered);
    EXPECT_EQ(p.link.state.gReplyNumber, read);
    EXPECT_EQ(p.link.state.gCmdNumber, read) << "another frame went out meanwhile";
    p.clock.advance(1000);

    std::vector<std::pair<std::int32_t, bool>> watchdogFrames;
    for (const auto& f : frames)
        if (f.first == watchdog)
            watchdogFrames.push_back(f);
    ASSERT_EQ(watchdogFrames.size(), 1u);
    EXPECT_FALSE(watchdogFrames[0].second) << "sent while the read awaited its reply";
    EXPECT_EQ(frames.front().first, read);
    EXPECT_EQ(p.w.pub.run.mMonit, 0);
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

TEST(Program, PickCyclicVoltammetryConfirmItsParametersAndRun)
{
    ProgramRig p;
    p.chooseTechnique(13);
    auto& para = gTechnicPara;
    ASSERT_EQ(para.plnumtechnic, 13);
    EXPECT_EQ(gParaState, ParaNotLoaded);
    // The panel names the technique and lists its parameters.
    const QStringList lines = p.textList().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("循环伏安"))) << lines.front().toStdString();

    // A short sweep, typed into the factory example: 1 s quiet, 0.5 V/s, 4 mV steps, 2 segments.
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSetPara013线性扫描循环Iv"));
        ProgramRig::typeInto(dialog, {{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_FLOAT_EQ(para.piRatioScan, 0.5f);
    EXPECT_EQ(para.plnumsegment, 2);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    // Half way through, the progress bar is red over about half the box.
    ASSERT_TRUE(p.clock.advanceUntil([&] { return para.plptwork >= para.NumSaInCurve / 2; }, 600000));
    const QImage& bar = p.program.experiment().progress().surface().image();
    const int y = bar.height() / 2;
    int red = 0;
    for (int x = 0; x < bar.width(); ++x)
        red += bar.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_NEAR(static_cast<double>(red) / bar.width(), 0.5, 0.1) << red << " of " << bar.width();
    ASSERT_TRUE(p.runToEnd());
    EXPECT_EQ(para.plptwork, para.NumSaInCurve);
    EXPECT_GT(para.plptwork, 100);
    // The graph drew every sample as it came.
    EXPECT_EQ(p.plot.state().mPtPlotted, para.plptwork);
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    // The first window backs the run up: the head, then every sample of the curve.
    QFile bak(p.w.priv.mAutoBackupFileName);
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.size(), 32768 + 4 * static_cast<qint64>(para.NumSaInCurve));
}

TEST(Program, TheTechniqueViewShowsTheFrameAndTheOptionCaptionsOfTheTechnique)
{
    ProgramRig p;
    const struct {
        std::int32_t code;
        const char* frame;
        const char* title;
    } views[] = {{131, "Frame_Impedance", "阻抗谱显示"}, {132, "Frame_阻抗电位", "显示"},
                 {133, "Frame_阻抗时间", "显示"},        {172, "Frame_电容频率", "显示"},
                 {211, "Frame_电偶腐蚀", "显示"},        {212, "Frame_电偶腐蚀", "电化学噪声"}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.code);
        gTechnicPara.plnumtechnic = v.code;
        p.w.hooks.ApplyTechView();
        auto* frame = qobject_cast<QGroupBox*>(p.w.control(QString::fromUtf8(v.frame)));
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isHidden());
        EXPECT_EQ(frame->title(), QString::fromUtf8(v.title));
    }
    EXPECT_TRUE(p.w.control(QStringLiteral("Frame_Impedance"))->isHidden());
    QStringList captions;
    for (int i = 0; i < 3; ++i)
        captions << qobject_cast<QAbstractButton*>(p.w.control(QStringLiteral("Option_电偶腐蚀"), i))->text();
    EXPECT_EQ(captions, (QStringList{"电流-时间、电压-时间", "电流-时间(I-t)", "电压-时间(U-t)"}));
}

TEST(Program, CancellingTheParametersPutsTheFormerSetBack)
{
    ProgramRig p;
    p.chooseTechnique(13);
    const float rate = gTechnicPara.piRatioScan;
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) { click(dialog, "Cmd_Cancel"); });
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_EQ(gTechnicPara.piRatioScan, rate);
    // Without confirmed parameters Run opens the dialog first.
    p.withModal(QStringLiteral("menu_Run"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSetPara013线性扫描循环Iv"));
        click(dialog, "Cmd_Cancel");
    });
    EXPECT_FALSE(p.w.pub.run.f_Running);
}

} // namespace

namespace {

// The overlay panel holds its nine slot rows and its boxes in the height the layout gives
// it: no control lies outside the panel or over another one.
TEST(Program, OverlayPanelShowsEveryControlWithoutOverlap)
{
    ProgramRig p;
    MainWindow& w = p.w;
    w.resize(1024, 720);
    w.show();
    QWidget* panel = w.control(QStringLiteral("PicBackAdd"));
    ASSERT_NE(panel, nullptr);
    panel->show();
    QCoreApplication::processEvents();
    std::vector<QWidget*> shown;
    for (QWidget* c : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isHidden())
            shown.push_back(c);
    ASSERT_GE(shown.size(), 27u + 6u);
    for (QWidget* c : shown) {
        EXPECT_TRUE(panel->rect().contains(c->geometry())) << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->minimumSizeHint().height() - 2) << c->objectName().toStdString();
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
}

// The chooser on the simulator: an opening while the instrument does not answer offers every
// technique for reference; answering again, the instrument's model offers fewer, and the
// chooser is as small as at the first opening, every control whole.
TEST(Program, TheChooserFitsWhatTheInstrumentOffersEachTime)
{
    ProgramRig p;
    p.w.show();
    auto sizeWhenOpen = [&p](bool answering) {
        sim::FaultSwitches faults;
        faults.noReply = !answering;
        p.sim.setFaults(faults);
        QSize shown;
        int offered = 0;
        p.withModal(QStringLiteral("menu_SetTech"), [&](QWidget& ft) {
            QCoreApplication::processEvents();
            shown = ft.size();
            for (QRadioButton* b : ft.findChildren<QRadioButton*>(QStringLiteral("OP")))
                offered += b->isVisible();
            EXPECT_EQ(kvn::test::wholeControlFaults(&ft).join(QLatin1Char('\n')).toStdString(), "") << answering;
            click(ft, "Cmd_Cancel");
        });
        return std::pair(shown, offered);
    };
    const auto [online, onlineOffers] = sizeWhenOpen(true);
    const auto [offline, offlineOffers] = sizeWhenOpen(false);
    EXPECT_GT(offlineOffers, onlineOffers);
    EXPECT_GT(offline.height(), online.height());
    EXPECT_EQ(sizeWhenOpen(true).first, online);
}

} // namespace
