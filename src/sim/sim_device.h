#pragma once

#include "core/clock.h"
#include "core/transport.h"
#include "sim/eeprom_file.h"
#include "sim/faults.h"
#include "sim/instrument.h"

#include <deque>
#include <memory>
#include <random>

namespace kvn::sim {

// The simulated instrument on one end of a byte link: reads the host's frames from the
// transport, lets the boards act on them and sends replies and records back at the
// line's pace (57600 baud, 10 bits a byte), with the fault switches applied. Time comes
// from the clock's timers only, so a virtual clock runs it in virtual time.
class SimDevice {
public:
    SimDevice(std::shared_ptr<Transport> port, Clock& clock, InstrumentConfig config = {},
              std::unique_ptr<Cell> cell = nullptr);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    Instrument& instrument() { return mInstrument; }
    FaultSwitches& faults() { return mFaults; }
    void setFaults(const FaultSwitches& f);
    // Keeps the boards' EEPROM areas in the file at `path` between runs (EepromFile): read
    // now, written back within a second of a write and when the device ends. The message of
    // a refused file, else empty.
    QString useEepromFile(const QString& path);
    EepromFile* eepromFile() { return mEepromFile.get(); }

    // Reads and acts on whatever the host has sent. The link timer calls it; hook it to
    // the loopback end's onBytesArrived to react at once.
    void pollInput();

    // The cable: pulled, nothing goes out and what comes in is lost.
    void pullCable();
    void plugCable();
    bool cablePulled() const { return mCablePulled; }

    std::size_t bytesSent() const { return mBytesSent; }
    std::size_t framesReceived() const { return mFrames; }
    // Called with every frame as it arrives (the program's log).
    std::function<void(const CommandFrame&)> onFrame;

    static constexpr int kTickMs = 5;
    static constexpr int kTurnaroundMs = 2; // the boards' time to start answering
    static constexpr double kBytesPerMs = 5.76;

private:
    struct Pending {
        std::int64_t readyAt;
        Bytes bytes;
    };
    void tick();
    void send(Bytes& bytes);

    std::shared_ptr<Transport> mPort;
    Clock& mClock;
    Instrument mInstrument;
    FaultSwitches mFaults;
    std::mt19937 mRng;
    std::unique_ptr<Timer> mTimer;
    FrameReader mReader;
    std::deque<Pending> mOut;
    std::int64_t mLastTick;
    double mBudget = 0.0;
    bool mCablePulled = false;
    std::size_t mBytesSent = 0;
    std::size_t mFrames = 0;
    // Last: it writes the areas back as the device ends, before the instrument goes.
    std::unique_ptr<EepromFile> mEepromFile;
};

} // namespace kvn::sim
