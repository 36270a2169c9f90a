#include "app/program_wiring.h"
#include "app/result_view_wiring.h"

#include "analysis/std_addition_window.h"
#include "analysis/std_curve_window.h"
#include "app/accessories/analog_output_window.h"
#include "app/ocp_link_instrument.h"
#include "app/accessories/hv_supply_window.h"
#include "app/detector_wiring.h"
#include "link/lumi/lumi_link.h"
#include "app/experiment_wiring.h"
#include "app/file_wiring.h"
#include "datafile/file_menu.h"
#include "dialogs/steps/area_calculator_window.h"
#include "dialogs/steps/cell_dialog_window.h"
#include "dialogs/steps/corrosion_dialogs.h"
#include "dialogs/steps/resistance_dialogs.h"
#include "run/phases/experiment.h"
#include "app/macro_wiring.h"
#include "app/main_window.h"
#include "app/memo_wiring.h"
#include "app/measure_wiring.h"
#include "app/mouse_wiring.h"
#include "app/overlay_wiring.h"
#include "app/plot_wiring.h"
#include "app/raw_trace_window.h"
#include "app/process_wiring.h"
#include "app/cycle_wiring.h"
#include "app/settings/settings_windows.h"
#include "app/shell_instrument.h"
#include "app/tafel_wiring.h"
#include "app/technique_wiring.h"
#include "app/test_panel_wiring.h"
#include "app/view_wiring.h"
#include "core/paths.h"
#include "experiment/file_paths.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"
#include "link/serial_transport.h"
#include "link/setup/setup.h"
#include "platform/desktop_integration.h"
#include "platform/help_viewer.h"
#include "plot/plot_state.h"
#include "service/calibration/potential_calibration_form.h"
#include "service/screens/potential_calibration_window.h"
#include "service/screens/version_window.h"
#include "service/calibration/impedance_transfer.h"
#include "service/screens/impedance_calibration_windows.h"
#include "service/screens/zero_full_window.h"
#include "service/screens/variable_dump_window.h"
#include "service/screens/receive_monitor_window.h"
#include "service/screens/debug_command_window.h"
#include "service/screens/factory_inspection_window.h"
#include "acquire/inspection_handler.h"
#include "platform/registry.h"
#include "run/run_start.h"
#include "core/user_messages.h"
#include "link/serial_transport.h"

#include <QSettings>
#include "technique/factory_examples.h"
#include "technique/parameter_panel.h"
#include "technique/technic_para.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace kvn::app {

// In the order they depend on one another; they go in the reverse order.
struct ProgramWiring::Members {
    Members(ShellGlobals& globals, DataFileLoader& loader, Transport& port, Clock& clock)
        : globals(globals), port(port), f1(globals, loader), link(port, f1.pub.run),
          boards(link), identity(boards), setup(boards, identity, gTechnicPara),
          experiment(f1, link, boards, identity, setup, clock),
          plot(f1, link, experiment.experiment()),
          // The settings read the floating ground of their own option, so they come after
          // the shell's instrument wiring.
          settings(f1, link, setup, plot.display()),
          technique(f1, experiment.experiment()),
          files(f1, experiment.experiment(), plot, settings, technique),
          overlays(f1, experiment.experiment(), plot, files, settings),
          mouse(f1, plot, experiment.experiment()),
          process(f1, experiment.experiment(), plot, files, technique, overlays, settings),
          cycles(f1, experiment.experiment(), plot, files, technique, settings),
          measure(f1, experiment.experiment(), plot, files),
          tafel(f1, experiment.experiment(), plot, mouse, measure),
          view(f1, experiment.experiment(), plot, files, link),
          resultViews(f1, experiment.experiment(), plot, files, overlays),
          macro(f1, experiment, files, technique, clock),
          analogOutput(boards),
          hvSupply(hvPort, globals.config.gHvCommPort, hvHost()),
          desktop(platform::DesktopFolders::fromEnvironment(), QCoreApplication::applicationFilePath()),
          help(resourceFolder() + QLatin1Char('/') + platform::kHelpFileName)
    {
        link.useCommPort(&globals.config.gCommPort);
        link.inputs.plnumtechnic = &gTechnicPara.plnumtechnic;
    }
    void wireLink()
    {
        link.host.DisplayLogLine = [this](const QString& text) { f1.DisplayLogLine(text); };
        link.host.RefreshMenu = [this] { f1.RefreshMenu(); };
        // The over-range marks of the run (and the battery's charge line) in panel 4.
        link.host.showStatusText = [this](const QString& text) { f1.setStatusPanel(4, text); };
        link.InitCommandTable();
    }
    accessories::HvSupplyHost hvHost()
    {
        accessories::HvSupplyHost h;
        h.WaitTicks = [this](std::int16_t n) { link.WaitTicks(n); };
        h.closeInstrumentPort = [this] { port.close(); };
        h.slotColor = [this](int i) { return plot.curveSlots().gSlotColor[static_cast<std::size_t>(i)]; };
        return h;
    }

    ShellGlobals& globals;
    Transport& port; // MSComm1
    MainWindow f1;
    Link link;
    boards::Boards boards;
    boards::Identity identity;
    setup::Setup setup;
    // The open-circuit monitor of the corrosion dialogs reads the cell through the link.
    OcpLinkInstrument ocp{link, boards};
    // The link's and the shell's hooks before anything below sends a frame.
    bool linkWired = (wireLink(), wireShellInstrument(f1, link, boards, identity, setup), true);
    ExperimentWiring experiment;
    PlotWiring plot;
    SettingsWindows settings;
    // The range choice of the dialogs reads the options where the settings keep them.
    InstrumentRangeSettings ranges{boards.state, settings.cellVoltage, identity.state};
    TechniqueWiring technique;
    FileWiring files;
    OverlayWiring overlays;
    MouseWiring mouse;
    ProcessWiring process;
    CycleWiring cycles;
    MeasureWiring measure;
    TafelWiring tafel;
    ViewWiring view;
    ResultViewWiring resultViews;
    MacroWiring macro;
    accessories::AnalogOutput analogOutput;
    SerialTransport hvPort{accessories::kHvSerialSettings};
    accessories::HvSupply hvSupply;
    platform::DesktopIntegration desktop;
    platform::DesktopHelpViewer help;
    std::unique_ptr<DetectorWiring> detector;
    std::unique_ptr<TestPanelWiring> testPanel;
    // The potential calibration in force: its dialog and file, the pitting-potential run's
    // set-up and that technique's data files read and write it.
    service::PotentialCalibration potentialCalibration;
    service::PotentialCalibrationForm potentialCalibrationForm{potentialCalibration, service::potCalFilePath(),
                                                               potentialCalibrationHost()};
    service::PotentialCalibrationHost potentialCalibrationHost()
    {
        service::PotentialCalibrationHost h;
        h.readSerialNumber = [this] {
            identity.ReadSerialNumber();
            return identity.state.gSerialNumber;
        };
        h.stopSampling = [this] { link.SendSampleRun(0, 0); };
        h.waitTicks = [this](std::int16_t n) { link.WaitTicks(n); };
        h.outputCalibrationPotential = [this](float e) {
            gTechnicPara.piEvEnrich = e;
            f1.输出标定电位();
        };
        h.changePotentialOnly = [this](float e) {
            gTechnicPara.piEvEnrich = e;
            f1.只改变电位();
        };
        h.now = [] { return QDateTime::currentDateTime(); };
        return h;
    }
    void wirePotentialCalibration();
    void wireVersionDialog();
    // The impedance reference settings, its calibration dialog and the lock of its file.
    service::LoginForm loginForm;
    std::unique_ptr<service::ImpedanceCalibrationForms> impedanceForms;
    void wireImpedanceCalibration();
    // The factory console's image tools over the same reference.
    std::unique_ptr<service::EepromImageTools> imageTools;
    std::unique_ptr<service::ZeroFullRecords> zeroFullRecords;
    bool zeroFullTest850 = false; // the screen's "测试850" box, which the sweep phases read
    // gControlZero8560 and gGainRange5A: records only the console reads.
    std::map<std::uint8_t, double> serviceRecords;
    void wireFactoryConsole();
    // Kept by no reader; the dump window shows it as zeros.
    std::array<std::int32_t, elc::kBlockHeadHeld> gManageXb{};
    // D1, made at its first use; what it shows arrives while it is hidden too.
    service::ReceiveMonitorWindow* receiveMonitor = nullptr;
    service::ReceiveMonitorWindow& monitor()
    {
        f1.windows.window(service::kReceiveMonitorWindow);
        return *receiveMonitor;
    }
    void wireReceiveMonitor();
    RawTrace rawTrace;
    // D3, made at start and kept hidden: the reply handling reads its Check_显示接收.
    service::DebugCommandForm debugCommandForm{boards, identity.state.gSerialHigh};
    service::DebugCommandWindow* debugCommands = nullptr;
    void wireDebugCommands();
    // FQC: the inspection drives the run state of the main window and the receive timer.
    service::FactoryInspectionHost inspectionHost()
    {
        service::FactoryInspectionHost h;
        h.setSoftGainZero = [this](float gain, std::int32_t zero) {
            link.inputs.gSoftGain8381 = gain;
            auto& calibration = experiment.experiment().runStart.calibration;
            calibration.gSoftGain8381 = gain;
            calibration.gSoftZero8381 = zero;
        };
        h.restartMeans = [this] { restartInspectionMeans(experiment.experiment().acq); };
        h.SendRunState = [this](std::uint8_t state) { link.SendRunState(state); };
        h.WaitTicks = [this](std::int16_t n) { link.WaitTicks(n); };
        h.inform = [](const QString& text) { UserMessages::current().inform(text); };
        return h;
    }
    service::FactoryInspectionForm inspectionForm{f1.pub.run, gTechnicPara, inspectionHost()};
    void wireFactoryInspection();
    // How the version dialog starts the system information tool.
    std::unique_ptr<platform::ProgramStarter> starter = std::make_unique<platform::DetachedStarter>();
};

void ProgramWiring::Members::wireVersionDialog()
{
    f1.windows.add(service::kVersionWindow, [this] {
        service::VersionHost h;
        h.major = run::kHostVersion.major;
        h.minor = run::kHostVersion.minor;
        h.revision = run::kHostVersion.revision;
        h.readSerialNumber = [this] {
            identity.ReadSerialNumber();
            return identity.state.gSerialNumber;
        };
        h.readTypeSuffix = [this] { return identity.ReadTypeSuffix(); };
        h.readModelText = [this] {
            identity.ReadInstrumentType();
            return identity.state.gModelText;
        };
        h.query = [this](std::string_view command) {
            service::BoardReply r;
            if (!link.sendCommand(command))
                return r;
            r.answered = link.WaitReply();
            r.echoOk = r.answered && link.state.gReplyNumber == link.state.gCmdNumber;
            std::copy_n(link.state.ReplyBuffer.begin(), r.data.size(), r.data.begin());
            return r;
        };
        h.startSystemInfo = [this] {
            return platform::startSystemInfoTool(platform::RegistryStore(settingsFilePath()), *starter);
        };
        h.inform = [](const QString& text) { UserMessages::current().inform(text); };
        h.accessCode = QSettings(settingsFilePath(), QSettings::IniFormat)
                           .value(QStringLiteral("service/accessCode"), service::kDefaultAccessCode)
                           .toString();
        return new service::VersionWindow(std::move(h));
    });
}

void ProgramWiring::Members::wirePotentialCalibration()
{
    const QString name = service::kPotentialCalibrationWindow;
    f1.windows.add(name, [this] { return new service::PotentialCalibrationWindow(potentialCalibrationForm); });
    // The pitting-potential set-up reads the file in force now; a dialog not made yet is
    // made first, and its load reads the file as well.
    experiment.experiment().host.readPotentialCalibration = [this, name] {
        auto* w = dynamic_cast<service::PotentialCalibrationWindow*>(f1.windows.window(name));
        potentialCalibrationForm.读入标定电位电流();
        if (w)
            w->refresh();
    };
    // Such an experiment's file carries the calibration; opening one puts it in force.
    FileMenuHost& h = files.menu().host;
    h.potentialCalibration = [this] { return std::optional(potentialCalibration.interleaved()); };
    h.setPotentialCalibration = [this](const filemenu::PotentialCalibration& values) {
        potentialCalibration.setInterleaved(values);
    };
}

void ProgramWiring::Members::wireImpedanceCalibration()
{
    run::Experiment& e = experiment.experiment();
    loginForm.accessCode = QSettings(settingsFilePath(), QSettings::IniFormat)
                               .value(QStringLiteral("service/impeRefAccessCode"), service::kDefaultImpeRefAccessCode)
                               .toString();
    service::ImpedanceCalibrationHost h;
    h.ReadInstrumentType = [this] { identity.ReadInstrumentType(); };
    h.instrumentVersion = [this] { return identity.state.gInstrumentVersion; };
    h.EepromToImage = [this, &e] {
        return service::EepromToImage(boards, identity.state.gInstrumentVersion, e.impedanceRef);
    };
    h.MakeImpeRefFileName = [this]() -> std::optional<QString> {
        if (!identity.MakeImpeRefFileName())
            return std::nullopt;
        return identity.state.gImpeRefFileName;
    };
    h.SaveConfigFile = [this] { f1.SaveConfigFile(); };
    h.markReferenceUnread = [this] { identity.state.gImpeRefLoaded = false; };
    h.login = [this] {
        f1.windows.show(service::kLoginWindow, ShowMode::Modal);
        return f1.windows.tag(service::kLoginWindow) == QStringLiteral("OK");
    };
    h.showCalibrationDialog = [this] {
        f1.windows.show(service::kCalibrate131Window, ShowMode::Modal);
        return f1.windows.tag(service::kCalibrate131Window);
    };
    impedanceForms = std::make_unique<service::ImpedanceCalibrationForms>(
        service::CalibrationTargets{e.impedanceRef, gTechnicPara, setup.globals, gParaState},
        globals.config.gImpeRefChoice, std::move(h));
    f1.windows.add(service::kHighSetWindow, [this] { return new service::HighSetWindow(*impedanceForms); });
    f1.windows.add(service::kCalibrate131Window, [this] { return new service::Calibrate131Window(*impedanceForms); });
    f1.windows.add(service::kLoginWindow, [this] { return new service::LoginWindow(loginForm); });
    // A calibration run's range set-up reads the series box.
    setup.host.series100RTicked = [this] { return impedanceForms->Check_串入100R; };
    // The calibration run packs its images in the format the menu asks for.
    f1.hooks.setImpeCalVersion = [&e](std::int32_t version) { e.impedanceRef.gImpeCalVersion = version; };
}

namespace {

// The run start's variable of a Y record, when it keeps one.
struct CalibrationMember {
    std::uint8_t address;
    std::int32_t run::EepromCalibration::*zero;
    float run::EepromCalibration::*gain;
};
const CalibrationMember kCalibrationMembers[] = {
    {boards::yrec::kScanSelfZero, &run::EepromCalibration::gZeroScanSelf, nullptr},
    {boards::yrec::kScanSysZero, &run::EepromCalibration::gZeroScanSys, nullptr},
    {boards::yrec::kBiasZero, &run::EepromCalibration::gZeroBias, nullptr},
    {boards::yrec::kDeBiasZero, &run::EepromCalibration::gZeroDeBias, nullptr},
    {boards::yrec::kE2ScanZero, &run::EepromCalibration::gE2ScanZero, nullptr},
    {boards::yrec::kE2ConstZero, &run::EepromCalibration::gZeroE2Const, nullptr},
    {boards::yrec::kSoftZero8381, &run::EepromCalibration::gSoftZero8381, nullptr},
    {boards::yrec::kSoftZero850, &run::EepromCalibration::gZero850, nullptr},
    {boards::yrec::kSoftGain8381, nullptr, &run::EepromCalibration::gSoftGain8381},
    {boards::yrec::kSoftGain850, nullptr, &run::EepromCalibration::gSoftGain850},
    {boards::yrec::kGainE2, nullptr, &run::EepromCalibration::gGainE2},
    {boards::yrec::kRange05A, nullptr, &run::EepromCalibration::gGainRange05A},
    {boards::yrec::kRange1A, nullptr, &run::EepromCalibration::gGainRange1A},
    {boards::yrec::kRange2A, nullptr, &run::EepromCalibration::gGainRange2A},
};

std::optional<double> recordValue(const run::EepromCalibration& c, std::uint8_t address)
{
    for (const CalibrationMember& m : kCalibrationMembers)
        if (m.address == address)
            return m.zero ? static_cast<double>(c.*m.zero) : static_cast<double>(c.*m.gain);
    return std::nullopt;
}

bool storeRecordValue(run::EepromCalibration& c, std::uint8_t address, double value)
{
    for (const CalibrationMember& m : kCalibrationMembers)
        if (m.address == address) {
            if (m.zero)
                c.*m.zero = static_cast<std::int32_t>(value);
            else
                c.*m.gain = static_cast<float>(value);
            return true;
        }
    return false;
}

} // namespace

void ProgramWiring::Members::wireFactoryConsole()
{
    service::ImageToolsHost h;
    h.instrumentVersion = [this] { return identity.state.gInstrumentVersion; };
    h.MakeImpeRefFileName = [this]() -> std::optional<QString> {
        if (!identity.MakeImpeRefFileName())
            return std::nullopt;
        return identity.state.gImpeRefFileName;
    };
    h.serialNumber = [this] { return identity.state.gSerialNumber; };
    imageTools = std::make_unique<service::EepromImageTools>(boards, experiment.experiment().impedanceRef, std::move(h));
    // The rows read into and show the variables the run start fills; a value read is also
    // the one the decoder, the limit codes and the set-up use until the next run start reads
    // the records again.
    service::ZeroFullHost zh;
    zh.value = [this](std::uint8_t address) {
        return recordValue(experiment.experiment().runStart.calibration, address).value_or(serviceRecords[address]);
    };
    zh.store = [this](std::uint8_t address, double value) {
        run::Experiment& e = experiment.experiment();
        if (!storeRecordValue(e.runStart.calibration, address, value)) {
            serviceRecords[address] = value;
            return;
        }
        const run::EepromCalibration& c = e.runStart.calibration;
        e.inst.setStreamGains(c.gSoftGain8381, c.gSoftGain850, c.gGainE2);
        run::syncSetup(e.setup, c, e.runStart.start);
    };
    zh.identity = &identity;
    zh.gf_OnError = &globals.gf_OnError;
    zh.test850 = &zeroFullTest850;
    zh.gWorkY = &experiment.experiment().work.gWorkY;
    auto& options = experiment.experiment().host.readOptions;
    options = [this, before = std::move(options)](run::PhaseOptions& o) {
        callEarlier(before, o);
        o.test850 = zeroFullTest850;
    };
    zeroFullRecords = std::make_unique<service::ZeroFullRecords>(boards, std::move(zh));
    f1.windows.add(service::kZeroFullWindow,
                   [this] { return new service::ZeroFullWindow(*imageTools, *zeroFullRecords); });
}

void ProgramWiring::Members::wireReceiveMonitor()
{
    f1.windows.add(service::kReceiveMonitorWindow, [this] {
        receiveMonitor = new service::ReceiveMonitorWindow([this] {
            f1.debugLog.append(QString());
            f1.setStatusPanel(2, QString());
        });
        receiveMonitor->showLog(f1.debugLog.text());
        return receiveMonitor;
    });
    f1.hooks.logChanged = [this](const QString& text) {
        if (receiveMonitor)
            receiveMonitor->showLog(text);
    };
    link.host.appendRxHex = [this](const QString& hex) { monitor().appendReceived(hex); };
    setup.host.showVadZero = [this](const QString& text) { monitor().showVadZero(text); };
    ocp.vadZeroShown = [this](const QString& text) { monitor().showVadZero(text); };
    experiment.experiment().acquireHost.showPulseCurrents = [this](const QString& front, const QString& back) {
        monitor().showPulseCurrents(front, back);
    };
    rawTrace.wire(experiment.experiment().acquireHost, f1);
}

void ProgramWiring::Members::wireDebugCommands()
{
    f1.windows.add(service::kDebugCommandWindow, [this] {
        debugCommands = new service::DebugCommandWindow(debugCommandForm);
        return debugCommands;
    });
    f1.windows.window(service::kDebugCommandWindow);
    link.host.replyEchoOn = [this] { return debugCommands && debugCommands->replyEchoOn(); };
    link.host.appendReplyEcho = [this](const QString& text) {
        if (debugCommands)
            debugCommands->appendReplyEcho(text);
    };
}

void ProgramWiring::Members::wireFactoryInspection()
{
    f1.windows.add(service::kFactoryInspectionWindow,
                   [this] { return new service::FactoryInspectionWindow(inspectionForm); });
    experiment.experiment().acquireHost.showInspectionMean = [this](double mean) { inspectionForm.showMean(mean); };
}

ProgramWiring::ProgramWiring(ShellGlobals& globals, DataFileLoader& loader, Transport& port, Clock& clock,
                             platform::UsbDetectorLink* detector)
    : d(std::make_unique<Members>(globals, loader, port, clock))
{
    Members& p = *d;
    RangeSettings::setCurrent(&p.ranges);
    if (detector) {
        p.detector = std::make_unique<DetectorWiring>(p.f1, p.experiment, p.technique, *detector);
        p.plot.inputs().work.mLumiCount = &p.detector->link().state.mLumiIndex;
    }
    registerSettingsWindows(p.f1, p.settings, p.experiment.experiment().options.gFilterFreq);
    p.settings.FG.host.microAmpAttachable = [&p] { return p.identity.state.gMicroAmpOption == boards::kHasMicroAmp; };
    p.settings.showResistWaveChecks = [&p] { dialogs::showResistWaveChecks(p.technique.dialogs()); };
    registerMemoEditors(p.f1, p.experiment.experiment(), p.plot, p.files, p.settings);
    p.overlays.wireGraphSettings();
    p.experiment.useSettings(p.settings);
    p.experiment.useMemos(p.plot.inputs().memos);
    p.plot.useSettings(p.settings);
    // The graph's repaint shows the panel's texts; 251 switches its second plot.
    // The graph shows the parameter panel's own texts (the technique name and the lines of
    // Text_List).
    p.plot.state().mTechnicName = &p.technique.panel().mTechnicName;
    p.plot.state().mParaText = &p.technique.panel().mParaText;
    p.technique.setXIsTime = [&p](bool on) { p.plot.inputs().sw.gf_XIsTime = on; };
    p.experiment.experiment().acq.mEstimatedCycles = &p.technique.panel().mEstimatedCycles;
    p.technique.completePanelInputs = [&p](PanelInputs& in) {
        in.gCycleStart = p.f1.pub.cycles.gCycleStart;
        // The stage results the battery phases and the file reader write.
        in.gResultTable = p.files.menu().gResultTable;
    };
    // The files show their progress in PicCourse; the backup restore ends as a file read does.
    p.files.useProgress(p.experiment.progress());
    p.experiment.useFileMenu([&p] { p.files.menu().AfterFileOpen(); }, [&p] { p.files.showPointsOnly(); });
    p.technique.SelectTimeAxis = [&p] { p.overlays.SelectTimeAxis(); };
    // Confirming the iR compensation with no technique chosen leaves an empty graph.
    p.settings.FIR.host.clearPlot = [&p] { p.plot.surfaces().P1.cls(); };
    p.technique.clearAxisPictures = [&p] {
        p.plot.surfaces().P1H.cls();
        p.plot.surfaces().P1V.cls();
    };
    p.technique.clearGraph = [&p] {
        p.plot.surfaces().P1.cls();
        p.plot.surfaces().Pic.cls();
    };

    p.f1.windows.add(QStringLiteral("frm_输出模拟电压"), [&p] { return new AnalogOutputWindow(p.analogOutput); });
    p.experiment.useAnalogOutput([&p](float centre, float amplitude, float frequency) {
        p.analogOutput.启动旋转圆盘(centre, amplitude, frequency);
    });
    // What the sweep phases set of the view: the exchanged axes of the pitting potential
    // (every other sweep puts them back) and the luminescence run's time axis.
    run::PhaseHost& phases = p.experiment.experiment().host;
    phases.setAxesSwapped = [&p](bool on) {
        p.plot.display().gAxesSwapped = on;
        p.f1.setMenuChecked(QStringLiteral("menu_坐标系转置"), on);
    };
    phases.timeXAxis = [&p] {
        // Ticking the box runs its click, which takes the time column; ticked already, the
        // column is taken all the same.
        auto* box = qobject_cast<QAbstractButton*>(p.f1.control(QStringLiteral("Check_X_时间轴")));
        if (box && !box->isChecked())
            box->click();
        else
            p.overlays.SelectTimeAxis();
    };
    p.f1.windows.add(QStringLiteral("Frm高压电源"), [&p] { return new HvSupplyWindow(p.hvSupply); });
    // The cell values, and the current densities of the curve that follow the area.
    p.f1.windows.add(dialogs::kCellDialog, [&p] {
        return new dialogs::CellDialogWindow(gTechnicPara, p.experiment.experiment().work.gWorkY,
                                             p.plot.inputs().results.peaks.gPeakOn);
    });
    p.f1.windows.add(dialogs::kAreaCalculator, [] { return new dialogs::AreaCalculatorWindow(gTechnicPara); });
    p.technique.ocpInstrument = &p.ocp;
    p.technique.startRotatingDisk = [&p](float rate, float amplitude, float frequency) {
        p.analogOutput.启动旋转圆盘(rate, amplitude, frequency);
    };
    // The two calculators: the help viewer, and the data file's folder as the curve file's.
    auto help = [&p](std::int32_t id) { p.f1.ShowHelpTopic(id); };
    p.f1.windows.add(QStringLiteral("FAdd"), [help] { return new analysis::StdAdditionWindow(help); });
    p.f1.windows.add(QStringLiteral("FStd1"), [&p, help] {
        return new analysis::StdCurveWindow(help, GetFileDir(p.globals.config.gDataPath));
    });
    p.wirePotentialCalibration();
    p.wireVersionDialog();
    p.wireImpedanceCalibration();
    p.wireFactoryConsole();
    p.wireReceiveMonitor();
    p.wireDebugCommands();
    p.wireFactoryInspection();
    p.f1.windows.add(service::kVariableDumpWindow, [&p] {
        ShellGlobals& g = p.f1.globals();
        return new service::VariableDumpWindow({gTechnicPara, p.experiment.experiment().work, p.files.oldFileBlocks(),
                                                g.gProgUnit, g.gDiskUnit, p.gManageXb, g.gf_OnError});
    });
    SetDefaultAc();
    // The main window's test panel and the relay test screen it opens.
    p.testPanel = std::make_unique<TestPanelWiring>(p.f1, p.link, p.boards, p.experiment.experiment(), p.settings);
    // Start-up opens the port only: the chooser, the run start and the windows that show the
    // instrument's identity ask for it when they need it.
    p.f1.hooks.OpenCommPort = [&p] { p.link.OpenCommPort(); };
    p.f1.setDesktop(&p.desktop);
    p.f1.setHelpViewer(&p.help);
}

ProgramWiring::~ProgramWiring()
{
    if (&RangeSettings::current() == &d->ranges)
        RangeSettings::setCurrent(nullptr);
    d->detector.reset();
    d->f1.hooks.logChanged = nullptr;
    d->link.host.appendRxHex = nullptr;
    d->setup.host.showVadZero = nullptr;
    d->ocp.vadZeroShown = nullptr;
    d->setup.host.series100RTicked = nullptr;
    d->f1.hooks.setImpeCalVersion = nullptr;
    d->link.host.replyEchoOn = nullptr;
    d->link.host.appendReplyEcho = nullptr;
    d->experiment.experiment().acquireHost.showInspectionMean = nullptr;
    d->experiment.experiment().acquireHost.showPulseCurrents = nullptr;
    RawTrace::unwire(d->experiment.experiment().acquireHost);
    // The windows go before the objects they show.
    d->f1.windows.clear();
    d->receiveMonitor = nullptr;
    d->debugCommands = nullptr;
}

void ProgramWiring::start(bool anotherRunning, const QStringList& arguments)
{
    d->f1.formInitialize(anotherRunning);
    d->f1.show();
    d->f1.formLoad(arguments);
    d->experiment.afterFormLoad();
}

MainWindow& ProgramWiring::f1() { return d->f1; }
Link& ProgramWiring::link() { return d->link; }
boards::Identity& ProgramWiring::identity() { return d->identity; }
boards::Boards& ProgramWiring::boards() { return d->boards; }
dialogs::OcpInstrument& ProgramWiring::ocpInstrument() { return d->ocp; }
ExperimentWiring& ProgramWiring::experiment() { return d->experiment; }
PlotWiring& ProgramWiring::plot() { return d->plot; }
TechniqueWiring& ProgramWiring::technique() { return d->technique; }
SettingsWindows& ProgramWiring::settings() { return d->settings; }
FileWiring& ProgramWiring::files() { return d->files; }
OverlayWiring& ProgramWiring::overlays() { return d->overlays; }
ProcessWiring& ProgramWiring::process() { return d->process; }
CycleWiring& ProgramWiring::cycles() { return d->cycles; }
MeasureWiring& ProgramWiring::measure() { return d->measure; }
TafelWiring& ProgramWiring::tafel() { return d->tafel; }
DetectorWiring* ProgramWiring::detector() { return d->detector.get(); }
ViewWiring& ProgramWiring::view() { return d->view; }

} // namespace kvn::app
