#include "app/program.h"

#include "app/file_wiring.h"
#include "app/instance_slots.h"
#include "app/main_window.h"
#include "app/program_wiring.h"
#include "app/qt_user_messages.h"
#include "core/paths.h"
#include "core/qt_clock.h"
#include "link/link.h"
#include "link/serial_transport.h"
#include "platform/usb/pty_usb_detector.h"

#include <QApplication>

namespace kvn::app {

int runProgram(const QStringList& arguments)
{
    QtClock clock;
    Clock::setCurrent(&clock);
    QtUserMessages messages;
    UserMessages::setCurrent(&messages);
    QtFileChooser chooser;
    FileChooser::setCurrent(&chooser);

    ShellGlobals globals;
    setStartDefaults(globals);

    InstancePresence presence(dataFolder());
    CommandLineLoader reader;
    int code;
    {
        SerialTransport port(QStringLiteral("57600,n,8,1")); // MSComm1
        // No driver for the real detector exists: the one the simulator registered, if any.
        const auto detector = platform::registeredDetector();
        ProgramWiring program(globals, reader, port, clock, detector.get());
        Link::setCurrent(&program.link());
        reader.use(&program.files());
        // The process ends with the main window, whatever other windows are open.
        program.f1().hooks.endProcess = [] { QCoreApplication::exit(0); };
        program.start(presence.anotherRunning(), arguments);
        code = QApplication::exec();
        Link::setCurrent(nullptr);
    }
    Clock::setCurrent(nullptr);
    UserMessages::setCurrent(nullptr);
    FileChooser::setCurrent(nullptr);
    return code;
}

} // namespace kvn::app
