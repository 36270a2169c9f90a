#pragma once

#include "core/safe_files.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kvn::platform {

// The detector's calls carried over a byte link (a pseudo-terminal), for a detector that
// lives in another process. Every frame is kDetectorFrameMark, its kind, the payload's
// length (two bytes, low first) and the payload. The host sends a call and waits for the
// answer of the same kind with kDetectorAnswer set, whose payload starts with 1 (done) or
// 0 (refused); the device's plug events and interrupts come unasked between answers.
constexpr std::uint8_t kDetectorFrameMark = 0xC5;
constexpr std::size_t kDetectorFrameHead = 4;
constexpr std::size_t kDetectorPayloadMax = 1024;
constexpr std::uint8_t kDetectorAnswer = 0x80;

enum class DetectorCall : std::uint8_t {
    Open = 1,       // no payload
    Close = 2,      // no payload
    BufUpload = 3,  // on (1) or off (0)
    Timeout = 4,    // write and read time-outs in ms, four bytes each, low first
    Write = 5,      // the bytes
    Read = 6,       // the largest length wanted, two bytes
    PlugEvent = 0x40, // unasked: the plug notification's event code
    Interrupt = 0x41, // unasked: the interrupt routine's data
};

struct DetectorFrame {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> encodeDetectorFrame(std::uint8_t kind, std::span<const std::uint8_t> payload = {});

// Collects frames from bytes as they come, in any cuts. Bytes before a mark and a head
// whose length is over kDetectorPayloadMax are dropped, so a damaged stream finds the
// next frame again.
class DetectorFrameReader {
public:
    void feed(std::span<const std::uint8_t> bytes);
    std::optional<DetectorFrame> next();
    std::size_t dropped() const { return mDropped; }

private:
    void resync();
    std::deque<std::uint8_t> mBuffer;
    std::size_t mDropped = 0;
};

// Where a simulated detector's terminal is registered for the program: an entry in
// settings.ini of the data folder, as the port map is, held by its lock file beside it
// ("detector.lock") for as long as the simulator lives. Empty when none is; an entry whose
// lock nobody holds is left from a simulator that is gone (its terminal's name may belong
// to someone else's shell by now) and is removed.
QString detectorEntry();
// Takes the lock and then writes the entry; null (and nothing written) when another
// process holds the lock.
std::unique_ptr<HeldLock> claimDetectorEntry(const QString& devicePath);
void removeDetectorEntry();

} // namespace kvn::platform
