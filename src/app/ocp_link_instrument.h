#pragma once

// The open-circuit monitor's instrument: the A board's register sets and the converter read
// of the program's link.

#include "core/hook.h"
#include "dialogs/steps/ocp_monitor.h"

#include <functional>

namespace kvn {
class Link;
namespace boards {
class Boards;
}
} // namespace kvn

namespace kvn::app {

class OcpLinkInstrument : public dialogs::OcpInstrument {
public:
    OcpLinkInstrument(Link& link, boards::Boards& boards) : mLink(link), mBoards(boards) {}

    void SendASetA(const std::array<std::uint8_t, 8>& d) override;
    void SendASetB(const std::array<std::uint8_t, 8>& d) override;
    void WaitTicks(int n) override;
    Read readFourWords(std::array<std::uint16_t, 4>& words) override;
    std::int32_t& gVadZero() override;
    void showVadZero(const QString& text) override;

    // Text_gVadZero of the debug window, when there is one.
    Hook<void(const QString&)> vadZeroShown{"OcpLinkInstrument::vadZeroShown"};

private:
    Link& mLink;
    boards::Boards& mBoards;
};

} // namespace kvn::app
