#pragma once

#include "link/comm_port.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <set>

namespace kvn::accessories {

// A high-voltage supply on a serial port, in process: it takes the voltage commands
// "U1dddd" CR and the output commands "S0".."S2" CR, and answers each current query "I"
// at once with four digits and CR. Its current follows the output voltage through a
// fixed load. Ports that exist are a set, so the window's probing finds them.
class SimulatedHvSupply : public CommPort {
public:
    SimulatedHvSupply();

    // --- The device ---
    std::set<std::int16_t> existingPorts{1, 2, 3, 4};
    // A supply that is switched off or not connected: takes commands, answers nothing.
    bool answering = true;
    // Readings per volt of the output voltage (the load).
    double readingPerVolt = 0.02;

    std::int32_t volts = 0;  // last voltage command
    char output = '0';       // last output command
    // Every byte the host wrote, in order.
    QByteArray received;
    // Called with every command the supply took (without its CR), and with "I".
    std::function<void(const QByteArray& command)> onCommand;
    // Puts bytes into the host's input as if the supply had sent them.
    void push(const QByteArray& bytes);

    // --- CommPort ---
    int setCommPort(std::int16_t n) override;
    std::int16_t commPort() const override { return mNumber; }
    int openError() const override { return mOpenError; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return mOpen; }
    std::size_t bytesWaiting() override { return mOpen ? static_cast<std::size_t>(mInput.size()) : 0; }
    Bytes read(std::size_t n = 0) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void clearInput() override { mInput.clear(); }
    void clearOutput() override {}

private:
    void take(char c);

    std::int16_t mNumber = 1;
    int mOpenError = 0;
    bool mOpen = false;
    QByteArray mCommand; // a command up to its CR
    QByteArray mInput;   // bytes for the host
};

} // namespace kvn::accessories
