#pragma once

namespace kvn {
class Link;
namespace boards {
class Boards;
class Identity;
} // namespace boards
namespace setup {
class Setup;
} // namespace setup
} // namespace kvn

namespace kvn::app {

class MainWindow;

// Fills the main window's instrument hooks from the link and the board builders: the
// run state frame, the waits, the A-board reset and the stirrer of the set-up layer, the
// option and type reads. The set-up reads the window's floating-ground switch.
// The caption shows the serial digits of the identified instrument.
void wireShellInstrument(MainWindow& f1, Link& link, boards::Boards& boards,
                         boards::Identity& identity, setup::Setup& setup);

} // namespace kvn::app
