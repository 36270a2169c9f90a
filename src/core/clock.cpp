/*
 * Keeps a non-owning pointer to the current clock; until setCurrent() installs one, current() and
 * processPendingEvents() throw std::logic_error.
 */
#include "core/clock.h"

#include <stdexcept>

namespace kvn {

namespace {
Clock* gCurrentClock = nullptr;
}

Clock& Clock::current()
{
    if (!gCurrentClock)
        throw std::logic_error("no clock installed");
    return *gCurrentClock;
}

void Clock::setCurrent(Clock* clock) { gCurrentClock = clock; }

void processPendingEvents() { Clock::current().processPendingEvents(); }

} // namespace kvn
