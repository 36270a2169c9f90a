// The program as a user meets it: started against the simulated instrument, the technique
// picked in the chooser, its parameters confirmed in their dialog, then Run.

#include "app/main_window.h"
#include "app/program_wiring.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/link.h"
#include "plot/plot_state.h"
#include "app/plot_wiring.h"
#include "sim/sim_device.h"
#include "technique/parameter_panel.h"
#include "technique/technic_chooser_window.h"
#include "technique/technic_para.h"
#include "qt_application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;

namespace {

class NoFiles : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

void click(QWidget& window, const char* name)
{
    auto* b = window.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// The program's objects over the in-process simulator, started as the program starts them.
struct Program {
    explicit Program(sim::FaultSwitches faults = {})
    {
        sim.setFaults(faults);
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        program.link().timeOfDay = [this] { return 36000 + clock.nowMs() / 1000.0; };
        program.start(false, {});
    }
    ~Program()
    {
        gTechnicPara = TechnicPara{};
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }

    // Runs a menu command that opens a modal window; `act` plays the user once it is up.
    void withModal(const QString& command, std::function<void(QWidget&)> act)
    {
        bool acted = false;
        QTimer::singleShot(0, &f1, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr) << command.toStdString();
            acted = true;
            act(*modal);
            if (modal->isVisible())
                modal->close();
        });
        f1.runMenuCommand(command);
        EXPECT_TRUE(acted) << command.toStdString();
    }
    void chooseTechnique(int code)
    {
        withModal(QStringLiteral("menu_SetTech"), [code](QWidget& ft) {
            auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
            ASSERT_NE(chooser, nullptr);
            ASSERT_TRUE(chooser->option(code)->isVisible());
            chooser->option(code)->click();
            click(ft, "Com_Enter");
        });
    }
    QString panelText() const
    {
        return qobject_cast<QPlainTextEdit*>(f1.control(QStringLiteral("Text_List")))->toPlainText();
    }

    QTemporaryDir home;
    VirtualClock clock;
    ScriptedMessages messages;
    // Before the window: it reads the clock, the folder and the parameter set as it is made.
    bool installed = [this] {
        qputenv("KVN7720_HOME", home.path().toUtf8());
        // The desktop shortcut and the file association stay out of the user's folders.
        QStandardPaths::setTestModeEnabled(true);
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        gTechnicPara = TechnicPara{};
        return true;
    }();
    ShellGlobals globals = [] {
        ShellGlobals g;
        setStartDefaults(g);
        return g;
    }();
    NoFiles loader;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd>& hostEnd = ends.first;
    std::shared_ptr<LoopbackEnd>& devEnd = ends.second;
    sim::SimDevice sim{devEnd, clock, {}, std::make_unique<sim::RedoxCell>()};
    ProgramWiring program{globals, loader, *hostEnd, clock};
    MainWindow& f1 = program.f1();
};

TEST(Program, StartUpShowsTheSerialDigitsOfTheConnectedInstrument)
{
    Program p;
    // Serial 20261231 07: the last two digits of each part.
    EXPECT_TRUE(p.f1.windowTitle().startsWith(QStringLiteral("COM1 3107 "))) << p.f1.windowTitle().toStdString();
    EXPECT_TRUE(p.messages.shown.empty());
    EXPECT_EQ(p.panelText(), kNoTechnicName);
}

TEST(Program, AnInstrumentThatDoesNotAnswerLeavesTheCaptionAtZerosWithoutAMessage)
{
    sim::FaultSwitches silent;
    silent.noReply = true;
    Program p(silent);
    EXPECT_TRUE(p.f1.windowTitle().startsWith(QStringLiteral("COM1 0000 "))) << p.f1.windowTitle().toStdString();
    EXPECT_TRUE(p.messages.shown.empty());
}

TEST(Program, PickCyclicVoltammetryConfirmItsParametersAndRun)
{
    Program p;
    p.chooseTechnique(13);
    auto& para = gTechnicPara;
    ASSERT_EQ(para.plnumtechnic, 13);
    EXPECT_EQ(gParaState, ParaNotLoaded);
    // The panel names the technique and lists its parameters.
    const QStringList lines = p.panelText().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("循环伏安"))) << lines.front().toStdString();

    // A short sweep, typed into the factory example: 1 s quiet, 0.5 V/s, 4 mV steps, 2 segments.
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSetPara013线性扫描循环Iv"));
        for (const auto& [index, text] : {std::pair{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}}) {
            for (auto* box : dialog.findChildren<QLineEdit*>(QStringLiteral("T(%1)").arg(index))) {
                box->setFocus();
                box->selectAll();
                box->insert(QString::fromLatin1(text)); // as typed
            }
        }
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << (p.messages.shown.empty() ? "" : p.messages.shown.back().text.toStdString());
    EXPECT_FLOAT_EQ(para.piRatioScan, 0.5f);
    EXPECT_EQ(para.plnumsegment, 2);

    p.f1.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.f1.pub.run.f_Running) << (p.messages.shown.empty() ? "" : p.messages.shown.back().text.toStdString());
    ASSERT_TRUE(p.clock.advanceUntil([&] { return !p.f1.pub.run.f_Running && p.f1.pub.run.mMonit == 0; }, 600000));
    EXPECT_EQ(para.plptwork, para.NumSaInCurve);
    EXPECT_GT(para.plptwork, 100);
    // The graph drew every sample as it came.
    EXPECT_EQ(p.program.plot().state().mPtPlotted, para.plptwork);
    EXPECT_TRUE(p.messages.shown.empty()) << p.messages.shown.front().text.toStdString();
}

TEST(Program, CancellingTheParametersPutsTheFormerSetBack)
{
    Program p;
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
    EXPECT_FALSE(p.f1.pub.run.f_Running);
}

} // namespace
