/*
 * Provides the shared test bench for the settings: a Link and its boards talk through FakeCommPort
 * and a loopback pair to a SimDevice, with a virtual clock and recorded messages. Bytes that
 * arrive at the device end trigger pollInput, so the simulated instrument needs no thread of its
 * own. One rig at a time may exist, since it installs itself as the current Clock and UserMessages
 * and resets the global technique parameters.
 */
#pragma once

#include "app/settings/settings_state.h"
#include "app/shell_state.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/comm_port.h"
#include "link/link.h"
#include "sim/sim_device.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kvn::test {

// A numbered serial port in front of the simulated instrument: only the numbers in
// present open, and every open reaches the same instrument.
class FakeCommPort : public CommPort {
public:
    explicit FakeCommPort(std::shared_ptr<Transport> end) : mEnd(std::move(end)) {}

    std::set<std::int16_t> present{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<std::int16_t> opens; // the number of every good open

    int setCommPort(std::int16_t n) override
    {
        // The number is fixed while the port is open; callers must close first, then set the
        // number and open again.
        if (mOpen)
            return kErrPortAlreadyOpen;
        mNumber = n;
        return 0;
    }
    std::int16_t commPort() const override { return mNumber; }
    int openError() const override { return mError; }
    bool open() override
    {
        // Opening twice succeeds but adds nothing to opens.
        if (mOpen)
            return true;
        if (!present.count(mNumber)) {
            mError = kErrInvalidPort;
            return false;
        }
        mError = 0;
        mOpen = mEnd->open();
        if (mOpen)
            opens.push_back(mNumber);
        return mOpen;
    }
    // Only the flag changes and mEnd stays as it is, so a later open under another number reaches
    // the same instrument with its state kept.
    void close() override { mOpen = false; }
    bool isOpen() const override { return mOpen; }
    std::size_t bytesWaiting() override { return mOpen ? mEnd->bytesWaiting() : 0; }
    Bytes read(std::size_t n) override { return mOpen ? mEnd->read(n) : Bytes{}; }
    bool write(std::span<const std::uint8_t> b) override { return mOpen && mEnd->write(b); }
    void clearInput() override { mEnd->clearInput(); }
    // Nothing to clear: write hands its bytes straight to mEnd.
    void clearOutput() override {}

private:
    std::shared_ptr<Transport> mEnd;
    std::int16_t mNumber = 1;
    int mError = 0;
    bool mOpen = false;
};

// The settings' state, the host's link and builders on a numbered port, and the simulated
// instrument behind it, in virtual time.
struct SettingsRig {
    explicit SettingsRig(sim::InstrumentConfig config = {}, sim::FaultSwitches faults = {})
    {
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        std::tie(hostEnd, devEnd) = makeLoopbackPair();
        hostEnd->open();
        devEnd->open();
        device = std::make_unique<sim::SimDevice>(devEnd, clock, config);
        device->setFaults(faults);
        devEnd->onBytesArrived = [this] { device->pollInput(); };
        port = std::make_unique<FakeCommPort>(hostEnd);
        // Opens as number 1, the starting value of mNumber, whatever gCommPort says.
        port->open();
        link = std::make_unique<Link>(*port, run);
        // Link gets the address, not the value, so a test can change gCommPort after the rig is
        // built.
        link->useCommPort(&globals.config.gCommPort);
        boards = std::make_unique<boards::Boards>(*link);
        identity = std::make_unique<boards::Identity>(*boards);
        setStartDefaults(globals);
        gTechnicPara = TechnicPara{};
        gParaState = ParaNotLoaded;
    }
    ~SettingsRig()
    {
        // Users go before what they use. The link must be gone before globals, whose gCommPort it
        // points to, although globals is declared later and would otherwise be destroyed first.
        // The device goes before the clock it runs on.
        identity.reset();
        boards.reset();
        link.reset();
        device.reset();
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }
    // The device callback holds this, and the current Clock and UserMessages point at members, so
    // a rig must stay where it was built.
    SettingsRig(const SettingsRig&) = delete;
    SettingsRig& operator=(const SettingsRig&) = delete;

    bool shown(const QString& part) const { return messages.sawText(part); }

    VirtualClock clock;
    ScriptedMessages messages;
    RunState run;
    std::shared_ptr<LoopbackEnd> hostEnd, devEnd;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<FakeCommPort> port;
    std::unique_ptr<Link> link;
    std::unique_ptr<boards::Boards> boards;
    std::unique_ptr<boards::Identity> identity;
    app::ShellGlobals globals;
    app::SettingsGlobals settings;
};

} // namespace kvn::test
