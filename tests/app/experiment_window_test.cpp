// The first whole experiment from the main window: the technique set, Run chosen, the
// simulated instrument streams and the curve grows on the plot picture P1.

#include "app/experiment_wiring.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/shell_instrument.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"
#include "link/setup/setup.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "sim/sim_device.h"
#include "technique/sample_plan.h"
#include "technique/technic_para.h"
#include "qt_application.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFile>

using namespace kvn;
using namespace kvn::app;

namespace {

// Refuses every path, so no data file can supply a parameter set and the experiment below rests on
// the values the test assigns.
class NoFiles : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

// Pixels of the curve colour on the plot.
int curvePixels(const PlotSurface& s)
{
    // Counts by exact equality with opaque pure red, each match adding 1 to n. A pixel blended
    // with its background is not counted, so the result can be lower than the curve's visible
    // area.
    const QImage& img = s.image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

TEST(ExperimentWindow, RunFromTheMenuDrawsTheCyclicVoltammogramWhileItGrows)
{
    QTemporaryDir home;
    qputenv("KVN7720_HOME", home.path().toUtf8());
    VirtualClock clock;
    // The clock and the message sink are installed before any object that may use them. The inner
    // block destroys the window, link and wirings while both are still installed; only then are
    // the pointers cleared.
    Clock::setCurrent(&clock);
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    {
        ShellGlobals globals;
        setStartDefaults(globals);
        NoFiles loader;
        auto [hostEnd, devEnd] = makeLoopbackPair();
        sim::SimDevice sim(devEnd, clock, {}, std::make_unique<sim::RedoxCell>());
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [&sim] { sim.pollInput(); };
        MainWindow w{globals, loader};
        Link link{*hostEnd, w.pub.run};
        // Seconds derived from the virtual clock, so they move only when the test advances it: at
        // nowMs() 1500 the result is 36001.5.
        link.timeOfDay = [&clock] { return 36000 + clock.nowMs() / 1000.0; };
        boards::Boards boards{link};
        boards::Identity identity{boards};
        setup::Setup setup(boards, identity, gTechnicPara);
        wireShellInstrument(w, link, boards, identity, setup);
        ExperimentWiring experiment(w, link, boards, identity, setup, clock);
        PlotWiring plot(w, link, experiment.experiment());
        w.formInitialize(false);
        w.formLoad({});
        experiment.afterFormLoad();
        w.show();

        auto& p = gTechnicPara;
        // gTechnicPara is a global shared with other tests in the process, so it is cleared here
        // and again at the end of the block.
        p = TechnicPara{};
        p.plnumtechnic = 13;
        p.plNumXdirection = 1; // the axis directions every technique's examples give
        p.plNumydirection = 1;
        p.plnumsegment = 2;
        p.piMultiArer = 1;
        p.piIaScale = 1e-4f;
        p.pitimequiet = 1;
        p.piEvInit = p.piEvStart = p.piEvQuiet = -0.1f;
        p.piEvFinal = 0.5f;
        p.piRatioScan = 0.2f;
        // From -0.1 to 0.5 in steps of 0.002 is 300 increments for each of the two segments.
        p.piEvIncrement = 0.002f;
        ASSERT_TRUE(calcSampleSweep(p, 0.2f, 0.002f, messages));
        gParaState = ParaConfirmed;
        gStepValue.fill(0);

        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(w.pub.run.f_Running) << (messages.shown.empty() ? "" : messages.shown.front().text.toStdString());
        // Half way through the curve is partly drawn.
        ASSERT_TRUE(clock.advanceUntil([&] { return p.plptwork > p.NumSaInCurve / 2; }, 60000));
        // Kept for comparison with the finished curve. A plot painted once at the end would fail
        // here, and one that stopped following the run would fail the later check.
        const int halfWay = curvePixels(plot.surfaces().P1);
        EXPECT_GT(halfWay, 50);
        ASSERT_TRUE(clock.advanceUntil([&] { return !w.pub.run.f_Running && w.pub.run.mMonit == 0; }, 60000));
        EXPECT_EQ(p.plptwork, p.NumSaInCurve);
        EXPECT_GT(curvePixels(plot.surfaces().P1), halfWay);
        EXPECT_TRUE(messages.shown.empty());
        // The first window backs the run up: the head, then every sample of the curve.
        QFile bak(w.priv.mAutoBackupFileName);
        ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
        // Four bytes a sample after a 32768-byte head: 600 samples would give 32768 + 2400 =
        // 35168. The cast makes the product 64-bit.
        EXPECT_EQ(bak.size(), 32768 + 4 * static_cast<qint64>(p.NumSaInCurve));
        p = TechnicPara{};
    }
    UserMessages::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
    qunsetenv("KVN7720_HOME");
}

} // namespace
