#pragma once

// The serial port window FCc ("串口设置"): which of COM1 to COM16 can be opened, the
// choice of the instrument's port, and the link test.

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
class Link;
namespace boards {
class Boards;
}
} // namespace kvn

namespace kvn::app {

// Probes a port number: opens COMn and closes it again; true when the opening succeeded.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual bool probe(std::int16_t n) = 0;
};

// The real probe: a serial port of its own on the number's device (the settings store's
// port map, else the n-th device the system lists).
class SerialPortEnumerator : public PortEnumerator {
public:
    bool probe(std::int16_t n) override;
};

inline constexpr int kPortCount = 16;

class SerialPortSettings {
public:
    // gCommPort is the process-wide port number the configuration stores, which the link
    // also opens on.
    SerialPortSettings(Link& link, boards::Boards& boards, PortEnumerator& ports,
                       std::int16_t& gCommPort);

    // Option_COM(1) ... Option_COM(16): enabled when the probe opened the port.
    std::array<bool, kPortCount + 1> Option_COM_Enabled{};
    std::int16_t selected = 1; // the selected option button's index

    void Form_Activate();
    void Com_Enter_Click();
    void Cmd_Test_Click();
    // The close box takes the chosen port like "确定".
    void Form_QueryUnload() { Com_Enter_Click(); }
    void selectPort(std::int16_t n);

private:
    void setControlPort(std::int16_t n);

    Link& mLink;
    boards::Boards& mBoards;
    PortEnumerator& mPorts;
    std::int16_t& mCommPort;
};

} // namespace kvn::app
