/*
 * Connects the main window's instrument hooks to the link, the identity reader and the set-up
 * layer. Each hook forwards to an object held by reference, so these objects must outlive the
 * hooks' use.
 */
#include "app/shell_instrument.h"

#include "app/main_window.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"
#include "link/setup/setup.h"

namespace kvn::app {

void wireShellInstrument(MainWindow& f1, Link& link, boards::Boards& /*boards*/,
                         boards::Identity& identity, setup::Setup& setup)
{
    ShellGlobals& g = f1.globals();
    f1.useIdentity(identity.state);
    setup.host.gf_FloatGround = [&g] { return g.gf_FloatGround; };
    f1.hooks.SendRunState = [&link](std::uint8_t state) { link.SendRunState(state); };
    f1.hooks.WaitTicks = [&link](std::int16_t n) { link.WaitTicks(n); };
    f1.hooks.ResetABoard = [&setup] { setup.ResetABoard(); };
    f1.hooks.SetStirrer = [&setup](bool on) { setup.SetStirrer(on); };
    f1.hooks.ReadFloatMode = [&identity] {
        // The read comes first, so the mode returned is the one the identity state holds after it.
        identity.ReadInstrumentType();
        return identity.state.gFloatMode;
    };
    f1.hooks.ReadTypeSuffix = [&identity] { return identity.ReadTypeSuffix(); };
    // Copies the digits already held in the identity state; it starts no read of its own.
    f1.hooks.completeMenuInputs = [&identity](MenuInputs& in) {
        in.gSerialHigh = identity.state.gSerialHigh;
        in.gSerialLow = identity.state.gSerialLow;
    };
}

} // namespace kvn::app
