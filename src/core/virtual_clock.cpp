/*
 * Simulates an event loop on a millisecond counter. Timers join a list of raw pointers on creation
 * and leave it on destruction, while the caller owns them. Both ways of moving time pick from that
 * list through fireNext, which sets the time before running one handler. Handlers may wait on the
 * clock again, so firing can nest.
 */
#include "core/virtual_clock.h"

#include <algorithm>
#include <limits>

namespace kvn {

class VirtualClock::VTimer : public Timer {
public:
    explicit VTimer(VirtualClock* c) : clock(c), seq(c->mSeq++) {}
    ~VTimer() override
    {
        if (clock) {
            auto& v = clock->mTimers;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
    }
    void setInterval(int ms) override
    {
        // At least 1 ms, or a repeating timer would stay due at the same instant and advance()
        // would never end.
        interval_ = std::max(ms, 1);
        if (enabled_)
            due = clock->mNow + interval_;
    }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override
    {
        // Enabling a timer that already runs keeps its due time.
        if (on && !enabled_)
            due = clock->mNow + interval_;
        enabled_ = on;
    }
    bool enabled() const override { return enabled_; }
    void setSingleShot(bool single) override { singleShot = single; }

    VirtualClock* clock;
    std::uint64_t seq;
    int interval_ = 1000;
    bool enabled_ = false;
    bool singleShot = false;
    bool busy = false;
    std::int64_t due = 0;
};

VirtualClock::VirtualClock() = default;

VirtualClock::~VirtualClock()
{
    for (auto* t : mTimers)
        t->clock = nullptr;
}

std::unique_ptr<Timer> VirtualClock::createTimer()
{
    auto t = std::make_unique<VTimer>(this);
    mTimers.push_back(t.get());
    return t;
}

bool VirtualClock::fireNext(std::int64_t until)
{
    VTimer* next = nullptr;
    for (auto* t : mTimers) {
        if (!t->enabled_ || t->busy || t->due > until)
            continue;
        if (!next || t->due < next->due || (t->due == next->due && t->seq < next->seq))
            next = t;
    }
    if (!next)
        return false;
    // A timer held back while busy can be overdue, and time must not run backwards. Due at 20 with
    // the clock at 35, it fires at 35 and, at interval 10, is next due at 45.
    mNow = std::max(mNow, next->due);
    next->due = mNow + next->interval_;
    // Disabled before the handler runs, so the handler can arm it again.
    if (next->singleShot)
        next->enabled_ = false;
    if (next->onTimeout) {
        next->busy = true;
        // The handler may destroy its own timer; keep the vector lookup safe.
        auto* self = next;
        // The copy keeps the callable alive if the handler destroys the timer.
        auto cb = self->onTimeout;
        cb();
        if (std::find(mTimers.begin(), mTimers.end(), self) != mTimers.end())
            self->busy = false;
    }
    return true;
}

void VirtualClock::processPendingEvents()
{
    if (onIdle)
        onIdle();
    // Move on to the next timer that is free to fire; nothing to fire means nothing
    // would ever happen, so time still advances by one tick to let waits count down.
    if (!fireNext(std::numeric_limits<std::int64_t>::max()))
        mNow += 1;
}

void VirtualClock::advance(std::int64_t ms)
{
    const std::int64_t until = mNow + ms;
    for (;;) {
        if (onIdle)
            onIdle();
        if (!fireNext(until))
            break;
    }
    mNow = std::max(mNow, until);
}

bool VirtualClock::advanceUntil(const std::function<bool()>& pred, std::int64_t limitMs)
{
    const std::int64_t until = mNow + limitMs;
    while (!pred()) {
        // Tested after pred, so a condition met by the last step still counts. A limit of 25 gives
        // steps of 10, 10 and 5.
        if (mNow >= until)
            return false;
        advance(std::min<std::int64_t>(10, until - mNow));
    }
    return true;
}

} // namespace kvn
