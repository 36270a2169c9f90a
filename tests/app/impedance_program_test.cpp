// The AC impedance spectrum as the user runs it: chosen, set in its dialog, started by the
// dialog's 运行, stopped, saved and reopened, on the simulated Randles cell.

#include "plot/plot_state.h"
#include "program_rig.h"

#include "sim/cell.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <complex>
#include <numbers>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

const QString kFirstRun = QStringLiteral("首次运行，读取配置，请稍等。");

// An instrument without the series resistor, so that the points are the cell's own.
sim::InstrumentConfig versionC()
{
    sim::InstrumentConfig c;
    c.version = 3;
    return c;
}

struct SpectrumRig : ProgramRig {
    SpectrumRig() : ProgramRig(std::make_unique<sim::ImpedanceCell>(), versionC())
    {
        FileChooser::setCurrent(&chooser);
        // The log box keeps its last lines only: each line is kept here as it comes.
        w.hooks.logChanged = [this](const QString& text) {
            const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            if (!lines.isEmpty())
                log += lines.back() + QLatin1Char('\n');
        };
    }
    ~SpectrumRig()
    {
        w.hooks.logChanged = nullptr;
        FileChooser::setCurrent(nullptr);
    }

    // menu_SetPara, the dialog set as the user sets it, 运行 answered Yes. After a run the
    // user does not save the spectrum and lets the notice clear the curve.
    void setAndRun(bool autoRange, int displayMode)
    {
        if (w.pub.run.mNeedSave)
            messages.answers.push_back(MsgAnswer::No);
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || acted)
                return;
            if (auto* go = modal->findChild<QAbstractButton*>(QStringLiteral("Cmd_继续"))) {
                go->click();
                return;
            }
            acted = true;
            watch.stop();
            actOnDialog(*modal, autoRange, displayMode);
            if (modal->isVisible())
                modal->close();
        });
        watch.start(0);
        w.runMenuCommand(QStringLiteral("menu_SetPara"));
        watch.stop();
        EXPECT_TRUE(acted) << "the spectrum dialog did not come up";
    }
    void actOnDialog(QWidget& d, bool autoRange, int displayMode)
    {
        ASSERT_EQ(d.objectName(), QStringLiteral("frmSetPara131交流阻抗"));
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("Check_ImpeAutoScale"));
        ASSERT_NE(box, nullptr);
        box->setChecked(autoRange);
        typeInto(d, {{2, "10000"}, {3, "10"}});
        auto* mode = d.findChild<QRadioButton*>(QStringLiteral("Option_DispMode(%1)").arg(displayMode));
        ASSERT_NE(mode, nullptr);
        mode->click();
        messages.answers.push_back(MsgAnswer::Yes);
        click(d, "Cmd_Enter");
    }
    bool menuEnabled(const char* name) const
    {
        const QAction* a = w.menuAction(QString::fromUtf8(name));
        return a && a->isEnabled();
    }
    // The panel-3 texts and the counts the spectrum reached while the run went on.
    void runWatching(std::int64_t limitMs, const std::function<bool()>& stopWhen = {})
    {
        clock.advanceUntil(
            [&] {
                panel3 << w.statusPanel(3);
                counts.push_back(gTechnicPara.plptwork);
                if (stopWhen && stopWhen())
                    return true;
                return !w.pub.run.f_Running && w.pub.run.mMonit == 0;
            },
            limitMs);
    }

    ScriptedFileChooser chooser;
    QString log;
    QStringList panel3;
    std::vector<std::int32_t> counts;
};

// The receive timer leaves the spectrum's points to the phase, which draws each point only
// after the next one has come, once its smoothing or blending is done: while the spectrum
// runs, the curve drawn stays at least one point behind the points measured.
TEST(ImpedanceSpectrumProgram, TheLiveCurveStaysOnePointBehindTheMeasuredPoints)
{
    SpectrumRig p;
    p.chooseTechnique(131);
    p.setAndRun(true, 5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    int watched = 0;
    std::vector<std::int32_t> aheadAt; // counts at which the drawn curve had caught up
    p.runWatching(600000, [&] {
        const std::int32_t n = gTechnicPara.plptwork;
        if (p.w.pub.run.f_Running && n >= 2) {
            ++watched;
            if (p.plot.state().mPtPlotted >= n)
                aheadAt.push_back(n);
        }
        return false;
    });
    ASSERT_FALSE(p.w.pub.run.f_Running) << p.lastMessage();
    EXPECT_GT(watched, 100);
    EXPECT_TRUE(aheadAt.empty()) << aheadAt.size() << " times, first at point " << aheadAt.front();
}

TEST(ImpedanceSpectrumProgram, RunsFromItsDialogStopsSavesAndReopens)
{
    SpectrumRig p;
    p.chooseTechnique(131);
    p.setAndRun(true, 5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_FALSE(p.w.pub.run.f_Running); // not before the next second
    EXPECT_EQ(gTechnicPara.NumDispMode, 5);
    auto* plane = qobject_cast<QAbstractButton*>(p.w.control(QStringLiteral("Option_ImpeDispMode"), 5));
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->isChecked());

    // The one-second service starts the run.
    const std::int64_t asked = p.clock.nowMs();
    std::int64_t started = -1;
    const auto runExe = p.w.hooks.RunExe;
    p.w.hooks.RunExe = [&] {
        started = p.clock.nowMs();
        runExe();
    };
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    EXPECT_GE(started, asked);
    EXPECT_LE(started - asked, 1000);
    p.runWatching(600000);
    ASSERT_FALSE(p.w.pub.run.f_Running) << p.lastMessage();
    EXPECT_TRUE(p.log.contains(kFirstRun));
    EXPECT_TRUE(p.panel3.contains(QStringLiteral("Ver =3"))) << p.panel3.join('|').toStdString();
    // Point by point: the count went through the values between.
    const std::int32_t points = gTechnicPara.plptwork;
    EXPECT_EQ(points, 36);
    EXPECT_GT(std::count_if(p.counts.begin(), p.counts.end(), [&](std::int32_t n) { return n > 2 && n < points; }), 0);
    // Idle: the parameters may be set again (131 starts from its dialog, not from 运行).
    EXPECT_TRUE(p.menuEnabled("menu_SetPara"));
    EXPECT_TRUE(p.menuEnabled("menu_File"));
    // The points are the cell's.
    const sim::ImpedanceCell cell;
    const auto& work = p.exp().work;
    for (int i = 0; i < points; ++i) {
        const std::complex<double> z = cell.impedance(2 * std::numbers::pi * work.gWorkX[i]);
        EXPECT_NEAR(1 / work.gWorkY[i], std::abs(z), 0.01 * std::abs(z)) << i;
    }

    // A second run reads no images.
    p.log.clear();
    p.setAndRun(true, 5);
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    p.runWatching(600000);
    EXPECT_FALSE(p.log.contains(kFirstRun));
    EXPECT_EQ(gTechnicPara.plptwork, points);

    // A third run stopped part way keeps what it measured.
    p.setAndRun(true, 1);
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    p.runWatching(600000, [&] { return gTechnicPara.plptwork >= 10; });
    ASSERT_TRUE(p.w.pub.run.f_Running);
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    p.runWatching(10000);
    const std::int32_t kept = gTechnicPara.plptwork;
    EXPECT_GE(kept, 10);
    EXPECT_LT(kept, points);
    for (int i = 0; i < kept; ++i) {
        const std::complex<double> z = cell.impedance(2 * std::numbers::pi * work.gWorkX[i]);
        EXPECT_NEAR(1 / work.gWorkY[i], std::abs(z), 0.01 * std::abs(z)) << i;
    }

    // Saved from the File menu, the file reopens with the same spectrum.
    const std::vector<float> x(work.gWorkX.begin(), work.gWorkX.begin() + kept);
    const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + kept);
    const std::vector<float> y2(work.gWorkY2.begin(), work.gWorkY2.begin() + kept);
    p.saveNewAndReopen(p.chooser, p.home.filePath(QStringLiteral("spectrum.kv8")));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gTechnicPara.plnumtechnic, 131);
    ASSERT_EQ(gTechnicPara.plptwork, kept);
    EXPECT_EQ(std::vector<float>(work.gWorkX.begin(), work.gWorkX.begin() + kept), x);
    EXPECT_EQ(std::vector<float>(work.gWorkY.begin(), work.gWorkY.begin() + kept), y);
    EXPECT_EQ(std::vector<float>(work.gWorkY2.begin(), work.gWorkY2.begin() + kept), y2);
}

} // namespace
