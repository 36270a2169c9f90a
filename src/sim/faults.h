#pragma once

#include <cstdint>

namespace kvn::sim {

// Switches that make the simulated link misbehave the way a real one does. Rates are
// per byte the instrument sends; all of them start off.
struct FaultSwitches {
    double dropRate = 0.0;     // a byte is lost
    double corruptRate = 0.0;  // a byte arrives with some bits flipped
    int replyDelayMs = 0;      // extra time before each reply leaves
    bool noReply = false;      // queries go unanswered
    bool wrongEcho = false;    // replies echo another command number
    std::uint16_t wrongEchoCommand = 0; // only this command's replies do (0: none)
    // Frames still answered before the instrument falls silent (-1: always answered): a
    // read of many requests that stops part way.
    std::int64_t answerFrames = -1;
    // The next this many EEPROM writes are acknowledged as usual but not stored.
    int dropEepromWrites = 0;
    // The cable is pulled after this many streamed records of an acquisition (-1: never).
    // From then on nothing goes out and nothing comes in until the cable is put back.
    std::int64_t pullCableAfterRecords = -1;
    std::uint32_t seed = 1;
};

} // namespace kvn::sim
