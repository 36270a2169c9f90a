/*
 * Joins the luminescence detector link to the main window, the technique view and the run. The
 * constructor installs callbacks through which the run phases, the packet reader, plug events and
 * window unloading reach the LumiLink, while the link reaches the log, the status picture and the
 * work arrays through the host built in Members. The destructor removes the callbacks, so the
 * window, experiment and technique objects must still exist then.
 */
#include "app/detector_wiring.h"

#include "app/experiment_wiring.h"
#include "app/main_window.h"
#include "app/technique_wiring.h"
#include "dialogs/voltammetry/lumi_cv_dialog.h"
#include "link/lumi/lumi_link.h"
#include "run/phases/experiment.h"
#include "run/run_host.h"
#include "technique/technic_para.h"

#include <QWidget>

namespace kvn::app {

struct DetectorWiring::Members {
    // lumi comes last because its arguments use exp and host(). The lambdas of host() merely store
    // this and are meant to run after construction.
    Members(MainWindow& f1, ExperimentWiring& experiment, TechniqueWiring& technique, platform::UsbDetectorLink& usb)
        : f1(f1), experiment(experiment), technique(technique), exp(experiment.experiment()),
          lumi(usb, exp.boards, host())
    {
    }
    lumi::LumiHost host()
    {
        lumi::LumiHost h;
        h.DisplayLogLine = [this](const QString& t) { f1.DisplayLogLine(t); };
        h.setStatusColour = [this](int colour) {
            if (QWidget* w = f1.control(QStringLiteral("Picture_CH372状态"))) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, QColor::fromRgb(run::qbColorRgb(colour)));
                // Without this a plain widget need not paint its palette's window colour, and the
                // status would not show.
                w->setAutoFillBackground(true);
                w->setPalette(p);
            }
        };
        // The span is made anew at each request, so it has the array's present address and size;
        // one kept across a resize would be stale.
        h.gWorkY2 = [this] { return std::span<float>(exp.work.gWorkY2); };
        h.gWorkY = [this] { return std::span<float>(exp.work.gWorkY); };
        return h;
    }
    // The run's averaging count, as its parameter dialog left it.
    void takeSettings() { lumi.NumOverSample = gTechnicPara.NumOverSample; }

    MainWindow& f1;
    ExperimentWiring& experiment;
    TechniqueWiring& technique;
    run::Experiment& exp;
    lumi::LumiLink lumi;
};

DetectorWiring::DetectorWiring(MainWindow& f1, ExperimentWiring& experiment, TechniqueWiring& technique,
                               platform::UsbDetectorLink& usb)
    : d(std::make_unique<Members>(f1, experiment, technique, usb))
{
    Members& p = *d;
    lumi::LumiLink& l = p.lumi;
    technique.OpenUsbDevice = [&l] { l.OpenUsbDevice(); };
    // Reads the link's flag at the moment of asking, so plugging or unplugging counts at once.
    experiment.useDetector([&l] { return l.state.mf_UsbOpen; });

    run::PhaseHost& h = p.exp.host;
    // The averaging count is copied before the link sets up the run, which would otherwise use the
    // previous one.
    h.LumiRunSetup = [&p] {
        p.takeSettings();
        return p.lumi.LumiRunSetup();
    };
    h.LumiAcquisitionStart = [&p] {
        p.takeSettings();
        return p.lumi.LumiAcquisitionStart();
    };
    p.exp.inst.board.LumiRunEnd = [&l] { l.LumiRunEnd(); };
    // The count is also refreshed for each packet, so the link follows the parameter even after
    // the start.
    p.exp.link.host.ReadLumiPacket = [&p] {
        p.lumi.NumOverSample = gTechnicPara.NumOverSample;
        p.lumi.ReadLumiPacket();
    };

    // A plug event that reaches the hidden button pnpproce as a key-up (3 arrived, 0 removed).
    f1.hooks.pnpproce_KeyUp = [&l](int keyCode) { l.pnpproce_KeyUp(keyCode); };

    // Unloading ends the plug notification and the interrupt routine and closes the device.
    f1.hooks.Form_Unload = [&l, before = f1.hooks.Form_Unload] {
        callEarlier(before);
        l.CloseUsbDevice();
    };
}

// The installed lambdas refer to Members, which is freed right after this body; none may stay
// behind.
DetectorWiring::~DetectorWiring()
{
    Members& p = *d;
    p.technique.OpenUsbDevice = nullptr;
    p.experiment.useDetector(nullptr);
    run::PhaseHost& h = p.exp.host;
    h.LumiRunSetup = nullptr;
    h.LumiAcquisitionStart = nullptr;
    p.exp.inst.board.LumiRunEnd = nullptr;
    p.exp.link.host.ReadLumiPacket = nullptr;
    p.f1.hooks.Form_Unload = nullptr;
    p.f1.hooks.pnpproce_KeyUp = nullptr;
}

lumi::LumiLink& DetectorWiring::link() { return d->lumi; }

} // namespace kvn::app
