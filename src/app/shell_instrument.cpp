#include "app/shell_instrument.h"

#include "app/main_window.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"

namespace kvn::app {

void wireShellInstrument(MainWindow& f1, Link& link, boards::Boards& boards,
                         boards::Identity& identity)
{
    f1.hooks.SendRunState = [&link](std::uint8_t state) { link.SendRunState(state); };
    f1.hooks.WaitTicks = [&link](std::int16_t n) { link.WaitTicks(n); };
    // The relays to their initial state, the series resistor out, group B cleared but
    // for the floating flag; the register image is left as it is.
    ShellGlobals& g = f1.globals();
    f1.hooks.ResetABoard = [&boards, &g] {
        boards.SendASetJInitB();
        boards.SendASetC(0, 0, 0, 0, 0, 0, 0, 0);
        boards.SendASetB(g.gf_FloatGround ? 244 : 240, 0, 0, 0, 0, 0, 0, 0);
    };
    f1.hooks.ReadFloatMode = [&identity] {
        identity.ReadInstrumentType();
        return identity.state.gFloatMode;
    };
    f1.hooks.ReadTypeSuffix = [&identity] { return identity.ReadTypeSuffix(); };
}

} // namespace kvn::app
