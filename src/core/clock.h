#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kvn {

class Clock;

// An event-loop timer. A handler that lets pending events run (a wait) does not
// re-enter itself: while its own handler runs, the timer's ticks are skipped.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setSingleShot(bool single) = 0;

    std::function<void()> onTimeout;
};

// The one source of time and events of the program. The real clock runs on the Qt
// event loop; the virtual clock runs whole experiments in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Milliseconds since the clock started.
    virtual std::int64_t nowMs() const = 0;
    // Lets pending events run once. Waits loop on it.
    virtual void processPendingEvents() = 0;

    // The clock the program's free functions use.
    static Clock& current();
    static void setCurrent(Clock* clock);
};

// Lets pending events run on the current clock.
void processPendingEvents();

} // namespace kvn
