// kvn7720-sim: the simulated workstation behind a pseudo-terminal.
#include "core/qt_clock.h"
#include "link/serial_transport.h"
#include "platform/usb/detector_wire.h"
#include "platform/usb/simulated_usb_detector.h"
#include "sim/detector_light.h"
#include "sim/detector_service.h"
#include "sim/options.h"
#include "sim/pty_transport.h"
#include "sim/sim_device.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
// Set by SIGINT, SIGTERM, SIGHUP (its terminal window closed) or SIGQUIT; the event loop
// looks at it, since a handler may do nothing more than that.
volatile std::sig_atomic_t gQuit = 0;
void quitOnSignal(int) { gQuit = 1; }
// The detector's cable: -1 pulled, 1 plugged in, 0 nothing asked.
volatile std::sig_atomic_t gPlug = 0;
void unplugOnSignal(int) { gPlug = -1; }
void plugOnSignal(int) { gPlug = 1; }
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvn7720");
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << kvn::sim::usageText();
        return 0;
    }
    kvn::sim::SimOptions options;
    QString error;
    if (!kvn::sim::parseOptions(args, options, error)) {
        err << "kvn7720-sim: " << error << "\n" << kvn::sim::usageText();
        return 2;
    }

    auto pty = std::make_shared<kvn::sim::PtyTransport>();
    if (!pty->open()) {
        err << "kvn7720-sim: cannot open a pseudo-terminal: " << QString::fromStdString(pty->errorText()) << "\n";
        return 1;
    }
    kvn::QtClock clock;
    kvn::Clock::setCurrent(&clock);
    const kvn::sim::InstrumentConfig config = kvn::sim::instrumentConfig(options);
    std::unique_ptr<kvn::sim::Cell> cell = kvn::sim::makeCell(options);
    cell->setBackgroundDrift(options.drift);
    kvn::sim::SimDevice device(pty, clock, config, std::move(cell));
    device.setFaults(options.faults);
    if (!options.eepromFile.isEmpty()) {
        const QString refused = device.useEepromFile(options.eepromFile);
        if (!refused.isEmpty())
            err << "kvn7720-sim: " << refused << "\n";
        device.eepromFile()->onMessage = [&err](const QString& m) {
            err << "kvn7720-sim: " << m << "\n";
            err.flush();
        };
        err.flush();
    }
    if (options.verbose) {
        device.onFrame = [&err](const kvn::sim::CommandFrame& f) {
            err << QString("frame type %1 number %2 %3\n")
                       .arg(f.type)
                       .arg(f.number, 4, 16, QChar('0'))
                       .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(f.data.data()),
                                                           static_cast<int>(std::min<std::size_t>(8, f.data.size())))
                                                    .toHex(' ')));
            err.flush();
        };
    }
    // The entry's lock lives as long as this process: however it ends, the program then
    // knows the entry for stale.
    std::unique_ptr<kvn::HeldLock> portClaim;
    if (options.asCom > 0) {
        portClaim = kvn::claimPortMapEntry(options.asCom, QString::fromStdString(pty->path()));
        if (!portClaim) {
            err << "kvn7720-sim: COM" << options.asCom << " is registered by another running simulator\n";
            return 1;
        }
    }

    // The detector on its own terminal, seeing the light of the instrument's cell.
    kvn::sim::PtyTransport detectorPty;
    kvn::platform::SimulatedUsbDetector detector;
    std::unique_ptr<kvn::sim::DetectorService> detectorService;
    QTimer detectorPoll;
    QString detectorPath;
    std::unique_ptr<kvn::HeldLock> detectorClaim;
    if (options.detector) {
        if (!detectorPty.open()) {
            err << "kvn7720-sim: cannot open a pseudo-terminal for the detector: "
                << QString::fromStdString(detectorPty.errorText()) << "\n";
            return 1;
        }
        detectorPath = QString::fromStdString(detectorPty.path());
        kvn::sim::lightDetectorByCell(detector, device.instrument());
        detectorService = std::make_unique<kvn::sim::DetectorService>(detectorPty, detector);
        QObject::connect(&detectorPoll, &QTimer::timeout, [&] { detectorService->pollInput(); });
        detectorPoll.start(1);
        detectorClaim = kvn::platform::claimDetectorEntry(detectorPath);
        if (!detectorClaim) {
            err << "kvn7720-sim: the detector is registered by another running simulator\n";
            return 1;
        }
        std::signal(SIGUSR1, unplugOnSignal);
        std::signal(SIGUSR2, plugOnSignal);
        err << "detector " << detectorPath << "\n";
        err.flush();
    }

    for (const int quitting : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(quitting, quitOnSignal);
    QTimer quitCheck;
    QObject::connect(&quitCheck, &QTimer::timeout, [&detector] {
        if (gQuit)
            QCoreApplication::quit();
        if (gPlug < 0)
            detector.unplug();
        else if (gPlug > 0)
            detector.plugIn();
        gPlug = 0;
    });
    quitCheck.start(50);
    std::printf("%s\n", pty->path().c_str());
    std::fflush(stdout);
    const int code = app.exec();
    // What the boards took in the last second reaches the file before the end.
    if (auto* file = device.eepromFile())
        file->flush();
    // A map entry left behind would send the host to a terminal that is gone, or to
    // whoever gets the same number next; another simulator's entry is left alone.
    if (options.asCom > 0 && kvn::portMapEntry(options.asCom) == QString::fromStdString(pty->path()))
        kvn::removePortMapEntry(options.asCom);
    if (options.detector && kvn::platform::detectorEntry() == detectorPath)
        kvn::platform::removeDetectorEntry();
    detectorClaim.reset();
    portClaim.reset();
    return code;
}
