#pragma once

// The program's objects over the in-process simulated instrument, on a virtual clock, made
// and started as the program makes and starts them, plus what the tests do as the user.

#include "app/empty_hooks.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/program_wiring.h"
#include "app/shell_state.h"
#include "app/experiment_wiring.h"
#include "core/hook.h"
#include "core/unknown_names.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "experiment/work_curves.h"
#include "link/link.h"
#include "run/phases/experiment.h"
#include "platform/usb/simulated_usb_detector.h"
#include "sim/detector_light.h"
#include "sim/sim_device.h"
#include "technique/technic_chooser_window.h"
#include "technique/factory_examples.h"
#include "technique/technic_para.h"
#include "qt_application.h"

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace kvn::app::test {

class NoFiles : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

// A button of a window by its object name, clicked.
inline void click(QWidget& window, const char* name)
{
    auto* b = window.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// A control of a window by its type and object name; one that is not there fails the test
// (and is null), so that a step the test names cannot be skipped unseen.
template <typename T>
T* childOf(QWidget& window, const char* name)
{
    auto* c = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name << " is not in " << window.objectName().toStdString();
    return c;
}

// A line edit of a window by its object name, typed into as a user does: focus, select all,
// type.
inline void typeText(QWidget& window, const QString& name, const char* text)
{
    auto* box = window.findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    box->selectAll();
    box->insert(QString::fromUtf8(text));
}

// The text of a line edit by its object name, or "<none>" when the window has no such box.
inline QString lineEditText(QWidget& window, const QString& name)
{
    auto* box = window.findChild<QLineEdit*>(name);
    return box ? box->text() : QStringLiteral("<none>");
}

// Runs a menu command of the window that opens a modal window; `act` plays the user once
// it is up.
inline void withModalOf(MainWindow& w, const QString& command, std::function<void(QWidget&)> act)
{
    bool acted = false;
    // Looked for at every turn of the event loop: a command may let events run while it
    // asks the instrument before its window comes up.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || acted)
            return;
        watch.stop();
        acted = true;
        act(*modal);
        if (modal->isVisible())
            modal->close();
    });
    watch.start(0);
    w.runMenuCommand(command);
    watch.stop();
    EXPECT_TRUE(acted) << command.toStdString() << ": no modal window came up";
}

// The process-wide services a window needs, installed first and removed last.
struct Services {
    Services() : Services(QString()) {}
    // homeFolder: where an earlier start left its files (a new start of the program);
    // empty: a fresh temporary folder.
    explicit Services(const QString& homeFolder)
    {
        qputenv("KVN7720_HOME", (homeFolder.isEmpty() ? home.path() : homeFolder).toUtf8());
        // The desktop shortcut and the file association stay out of the user's folders.
        QStandardPaths::setTestModeEnabled(true);
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        gTechnicPara = TechnicPara{};
        setStartDefaults(globals);
        // The wiring sets every callback the program calls, bar those empty on purpose.
        UnsetHooks::setReporter([this](const char* name) {
            if (!isEmptyOnPurpose(name) && unsetHooksCalled.insert(name).second)
                ADD_FAILURE() << "the program called the unset hook " << name;
        });
        // A command or button the test names that nothing answers to is a misspelt step.
        UnknownNames::setReporter([](const std::string& what) { ADD_FAILURE() << "nothing answers to the " << what; });
    }
    ~Services()
    {
        UnknownNames::setReporter({});
        UnsetHooks::setReporter({});
        gTechnicPara = TechnicPara{};
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    QTemporaryDir home;
    VirtualClock clock;
    ScriptedMessages messages;
    ShellGlobals globals;
    NoFiles loader;
    std::set<std::string> unsetHooksCalled; // each reported once
};

struct ProgramRig : Services {
    explicit ProgramRig(sim::FaultSwitches faults = {}) : ProgramRig(sim::InstrumentConfig{}, faults) {}
    // The simulator as another model, version or fitting; with the luminescence detector
    // beside it, lit by the cell, when `detector` is set.
    explicit ProgramRig(const sim::InstrumentConfig& config, sim::FaultSwitches faults = {},
                        bool detector = false)
        : simConfig(config), usb(detector ? std::make_unique<platform::SimulatedUsbDetector>() : nullptr)
    {
        begin(faults);
    }
    // Another cell model at the electrodes than the redox couple.
    explicit ProgramRig(std::unique_ptr<sim::Cell> cell, const sim::InstrumentConfig& config = {})
        : simConfig(config), cellModel(std::move(cell))
    {
        begin({});
    }
    // A start in a folder that an earlier rig used and left; with `eepromFile`, the simulator
    // keeps its EEPROM areas in that file, as kvn7720-sim --eeprom does.
    struct InHome {
        QString folder;
        QString eepromFile = {};
    };
    explicit ProgramRig(const InHome& home, const sim::InstrumentConfig& config = {})
        : Services(home.folder), simConfig(config)
    {
        if (!home.eepromFile.isEmpty())
            eepromRefusal = sim.useEepromFile(home.eepromFile);
        begin({});
    }
    QString eepromRefusal; // why the simulator refused its EEPROM file, empty when it did not

    // Runs a menu command that opens a modal window; `act` plays the user once it is up.
    void withModal(const QString& command, std::function<void(QWidget&)> act)
    {
        withModalOf(w, command, std::move(act));
    }
    QString textList() const
    {
        auto* list = qobject_cast<QPlainTextEdit*>(w.control(QStringLiteral("Text_List")));
        return list ? list->toPlainText() : QStringLiteral("<none>");
    }
    // The last message shown, for failure output.
    std::string lastMessage() const
    {
        return messages.shown.empty() ? std::string() : messages.shown.back().text.toStdString();
    }
    // The user picks a technique in the chooser FT.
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
    // The user enables the detector in the chooser FT and picks 251.
    void chooseLuminescence()
    {
        withModal(QStringLiteral("menu_SetTech"), [](QWidget& ft) {
            auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
            ASSERT_NE(chooser, nullptr);
            auto* enable = ft.findChild<QAbstractButton*>(QStringLiteral("Check_启用发光检测仪"));
            ASSERT_NE(enable, nullptr);
            if (!enable->isChecked())
                enable->click();
            ASSERT_TRUE(chooser->option(251)->isVisible());
            chooser->option(251)->click();
            click(ft, "Com_Enter");
        });
    }
    // Boxes of a dialog by text-box index, typed into as a user types.
    static void typeInto(QWidget& dialog, std::initializer_list<std::pair<int, const char*>> entries)
    {
        for (const auto& [index, text] : entries)
            for (auto* box : dialog.findChildren<QLineEdit*>(QStringLiteral("T(%1)").arg(index))) {
                box->setFocus();
                box->selectAll();
                box->insert(QString::fromLatin1(text));
            }
    }
    // Boxes of a dialog by name ("Text_Step1Time", "Text_StepE(3)"), typed into as a user types.
    static void typeInto(QWidget& dialog, std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        for (const auto& [name, text] : entries) {
            // A check box by name: "1" ticks it, anything else unticks it.
            if (auto* check = dialog.findChild<QCheckBox*>(QString::fromUtf8(name))) {
                check->setChecked(QByteArray(text) == "1");
                continue;
            }
            auto* box = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
            EXPECT_NE(box, nullptr) << name;
            if (!box)
                continue;
            box->setFocus();
            box->selectAll();
            box->insert(QString::fromLatin1(text));
        }
    }
    // The open parameter dialog typed into (by box index, then by box name) and confirmed.
    void confirmParameters(std::initializer_list<std::pair<int, const char*>> entries,
                           std::initializer_list<std::pair<const char*, const char*>> named = {})
    {
        withModal(QStringLiteral("menu_SetPara"), [entries, named](QWidget& dialog) {
            typeInto(dialog, entries);
            typeInto(dialog, named);
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << lastMessage();
    }
    // The curve saved with Save As under `path` (the file chooser answers it), the
    // experiment emptied with New and the file opened again.
    void saveNewAndReopen(ScriptedFileChooser& chooser, const QString& path)
    {
        chooser.answers.push_back(path);
        w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
        ASSERT_TRUE(QFile::exists(path)) << lastMessage();
        w.runMenuCommand(QStringLiteral("menu_FileNew"));
        ASSERT_EQ(gTechnicPara.plptwork, 0);
        chooser.answers.push_back(path);
        w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    }
    // A curve of technique `code` with the factory example's parameters (then `adjust`),
    // written by the program's writer and read back through Save As, New and Open.
    void writeCurveAndReopen(ScriptedFileChooser& chooser, const QString& path, std::int16_t code,
                             const std::vector<float>& x, const std::vector<float>& y,
                             const std::vector<float>& y2 = {}, const std::function<void()>& adjust = {})
    {
        gTechnicPara.plnumtechnic = code;
        SetDefaultPara(code);
        if (adjust)
            adjust();
        gTechnicPara.plptwork = static_cast<std::int32_t>(y.size());
        ReDimCurveArrays(exp().work, gTechnicPara.plptwork);
        std::copy(x.begin(), x.end(), exp().work.gWorkX.begin());
        std::copy(y.begin(), y.end(), exp().work.gWorkY.begin());
        std::copy(y2.begin(), y2.end(), exp().work.gWorkY2.begin());
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path);
        ASSERT_EQ(gTechnicPara.plnumtechnic, code) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, static_cast<std::int32_t>(y.size()));
    }
    // A short cyclic voltammogram of the simulated couple, chosen, set and run from the
    // menus: 1 s quiet, 0.5 V/s, 4 mV steps, 2 segments.
    void runCyclicVoltammogram()
    {
        chooseTechnique(13);
        confirmParameters({{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
        if (::testing::Test::HasFatalFailure())
            return;
        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(runToEnd()) << lastMessage();
        ASSERT_GT(gTechnicPara.plptwork, 100);
    }
    bool runToEnd(std::int64_t limitMs = 600000)
    {
        return clock.advanceUntil([this] { return !w.pub.run.f_Running && w.pub.run.mMonit == 0; }, limitMs);
    }

    void begin(sim::FaultSwitches faults)
    {
        sim.setFaults(faults);
        ends.first->open();
        ends.second->open();
        ends.second->onBytesArrived = [this] { sim.pollInput(); };
        link.timeOfDay = [this] { return 36000 + clock.nowMs() / 1000.0; };
        program.start(false, {});
    }

    sim::InstrumentConfig simConfig;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::unique_ptr<sim::Cell> cellModel = std::make_unique<sim::RedoxCell>(); // handed to the simulator
    sim::SimDevice sim{ends.second, clock, simConfig, std::move(cellModel)};
    std::unique_ptr<platform::SimulatedUsbDetector> usb;
    bool detectorLit = usb ? (sim::lightDetectorByCell(*usb, sim.instrument()), true) : false;
    ProgramWiring program{globals, loader, *ends.first, clock, usb.get()};
    MainWindow& w = program.f1();
    Link& link = program.link();
    PlotWiring& plot = program.plot();
    run::Experiment& exp() { return program.experiment().experiment(); }
    ViewWindow& view() { return exp().view; }
};

// The program's own options window ticked, as the user ticks it (a check box by name, then
// "确定" where the window has one).
inline void tickOption(ProgramRig& p, const char* command, const char* box)
{
    p.withModal(QString::fromUtf8(command), [box](QWidget& window) {
        auto* check = window.findChild<QCheckBox*>(QString::fromUtf8(box));
        ASSERT_NE(check, nullptr) << box;
        check->setChecked(true);
        if (auto* ok = window.findChild<QAbstractButton*>(QStringLiteral("Cmd_确定")))
            ok->click();
    });
}

} // namespace kvn::app::test
