#pragma once

#include <QStringList>

namespace kvn::app {

// The start procedure Main once the application object exists: defaults, the instance
// check, the main window, its start-up; then the event loop. Returns the exit code.
int runProgram(const QStringList& arguments);

} // namespace kvn::app
