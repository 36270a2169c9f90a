#pragma once

#include "core/clock.h"

#include <vector>

namespace kvn {

// Time that passes only when asked. Timers fire in order of their due time, ties in
// order of creation. processPendingEvents() moves time on to the next due timer, so a
// wait inside one handler lets the others run, as on the real event loop.
class VirtualClock : public Clock {
public:
    VirtualClock();
    ~VirtualClock() override;

    std::unique_ptr<Timer> createTimer() override;
    std::int64_t nowMs() const override { return mNow; }
    void processPendingEvents() override;

    // Runs every timer due up to now + ms, then leaves the clock at now + ms.
    void advance(std::int64_t ms);
    // Advances in steps until pred() holds or limitMs have passed; true when it held.
    bool advanceUntil(const std::function<bool()>& pred, std::int64_t limitMs);

    // Called once on every processPendingEvents() before timers, for event sources that
    // are not timers (an in-process instrument answering bytes).
    std::function<void()> onIdle;

private:
    class VTimer;
    friend class VTimer;
    bool fireNext(std::int64_t until);

    std::int64_t mNow = 0;
    std::uint64_t mSeq = 0;
    std::vector<VTimer*> mTimers;
};

} // namespace kvn
