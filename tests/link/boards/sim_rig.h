#pragma once

#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"
#include "sim/sim_device.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvn::test {

// The host's link and builders against the simulated instrument, in process and in
// virtual time: a wait for a reply runs the clock until the instrument has answered.
struct SimRig {
    explicit SimRig(sim::InstrumentConfig config = {}, sim::FaultSwitches faults = {})
    {
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        std::tie(hostEnd, devEnd) = makeLoopbackPair();
        hostEnd->open();
        devEnd->open();
        device = std::make_unique<sim::SimDevice>(devEnd, clock, config);
        device->setFaults(faults);
        devEnd->onBytesArrived = [this] { device->pollInput(); };
        link = std::make_unique<Link>(*hostEnd, run);
        boards = std::make_unique<boards::Boards>(*link);
        identity = std::make_unique<boards::Identity>(*boards);
    }
    ~SimRig()
    {
        identity.reset();
        boards.reset();
        link.reset();
        device.reset();
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }
    SimRig(const SimRig&) = delete;
    SimRig& operator=(const SimRig&) = delete;

    // The reply to the frame just sent answered it: the caller's check of every query.
    bool answered() { return link->WaitReply() && link->state.gReplyNumber == link->state.gCmdNumber; }

    VirtualClock clock;
    ScriptedMessages messages;
    RunState run;
    std::shared_ptr<LoopbackEnd> hostEnd, devEnd;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<Link> link;
    std::unique_ptr<boards::Boards> boards;
    std::unique_ptr<boards::Identity> identity;
};

} // namespace kvn::test
