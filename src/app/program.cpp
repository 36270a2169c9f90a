#include "app/program.h"

#include "app/instance_slots.h"
#include "app/main_window.h"
#include "app/qt_user_messages.h"
#include "core/paths.h"
#include "core/qt_clock.h"

#include <QApplication>

namespace kvn::app {

namespace {

// Until the data-file reader is wired in, a file named on the command line cannot be
// read: the loader says so by returning false, and nothing is opened.
class NoDataFileReader : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

} // namespace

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
    // The command table and the impedance defaults come with their subsystems' wiring.

    InstancePresence presence(dataFolder());
    NoDataFileReader reader;
    int code;
    {
        MainWindow f1(globals, reader);
        f1.formInitialize(presence.anotherRunning());
        f1.show();
        f1.formLoad(arguments);
        code = QApplication::exec();
    }
    Clock::setCurrent(nullptr);
    UserMessages::setCurrent(nullptr);
    FileChooser::setCurrent(nullptr);
    return code;
}

} // namespace kvn::app
