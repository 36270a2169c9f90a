#pragma once

#include "core/clock.h"
#include "core/run_state.h"
#include "core/transport.h"
#include "link/link_host.h"
#include "link/link_state.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace kvn {

// The instrument link of the main window: the outgoing frame, the command table, the
// waits, the reply parser and the stream decoder of the receive timer. Headless: bytes go
// through a Transport, time through the Clock, the main window through LinkHost.
class Link {
public:
    // The receive timer Timer1 (50 ms) is created on the clock and runs from the start.
    Link(Transport& port, RunState& run, LinkHost host = {});
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The link the program's free code uses (the main window installs its own).
    static Link& current();
    static void setCurrent(Link* link);

    LinkState state;
    ReplyParserState parser;
    ReadingState readings;
    StreamInputs inputs;
    LinkHost host;
    RunState& run;

    Transport& port() { return *mPort; }
    // Swaps the transport (the serial port dialog choosing another port).
    void setPort(Transport& port) { mPort = &port; }

    // --- Command table ---
    void InitCommandTable();
    // Throws RangeError when the table is full.
    void AddCommand(std::int32_t number, std::string_view name);
    // Starts a table command: gCmdNumber, header bytes 3-6, data bytes cleared.
    void SetCommand(std::string_view name);

    // --- Frames ---
    void SendFrame();
    void SendBlockFrame();
    void ClearFrameData();
    void SendRunState(std::uint8_t state);
    void SendScanDirection(std::uint8_t direction);
    // A negative count whose low 16 bits do not form bytes is a range error: not sent.
    bool SendSampleRun(std::uint8_t mode, std::int32_t count);

    // The boundary of every board command builder: SetCommand, fill the data bytes,
    // SendFrame. A RangeError thrown by fill leaves the frame unsent; false then.
    bool sendCommand(std::string_view name,
                     const std::function<void(std::array<std::uint8_t, 8>& data)>& fill = {});

    // --- Waits and port ---
    void WaitTicks(std::int16_t n);
    void WaitSeconds(float seconds);
    bool WaitReply();
    // The reply to the last command sent is still awaited: not complete while a wait runs.
    // No other frame may go out meanwhile, or the reply is taken for the wrong command.
    bool replyAwaited() const { return !state.gf_ReplyDone && state.gTickCount > 0; }
    bool OpenCommPort();
    void ReadCommEmpty();
    // The port number COMn (1-16) the port opens on: the configuration's gCommPort, reached
    // here and never copied; port 1 until one is given.
    void useCommPort(const std::int16_t* gCommPort) { mCommPort = gCommPort; }
    std::int16_t commPort() const { return mCommPort ? *mCommPort : std::int16_t{1}; }

    // The time of day in seconds since midnight that WaitSeconds reads; tests set it.
    std::function<double()> timeOfDay;

    // --- Receive timer ---
    void Timer1();
    Timer& receiveTimer() { return *mTimer1; }

private:
    void writeOut(std::span<const std::uint8_t> bytes);
    // Header with its check, the data, the data check and the end byte.
    void sendFramed(std::span<const std::uint8_t> data);
    void acquireTick(std::size_t waiting);
    void showStatus();

    Transport* mPort;
    const std::int16_t* mCommPort = nullptr;
    std::unique_ptr<Timer> mTimer1;
};

} // namespace kvn
