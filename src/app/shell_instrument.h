#pragma once

namespace kvn {
class Link;
namespace boards {
class Boards;
class Identity;
} // namespace boards
} // namespace kvn

namespace kvn::app {

class MainWindow;

// Fills the main window's instrument hooks from the link and the board builders: the
// run state frame, the waits, the A-board reset, the option and type reads.
void wireShellInstrument(MainWindow& f1, Link& link, boards::Boards& boards,
                         boards::Identity& identity);

} // namespace kvn::app
