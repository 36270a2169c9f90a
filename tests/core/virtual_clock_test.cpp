/*
 * Drives timers on a clock that moves when the test advances it, so due times and firing order are
 * exact and no real time is spent waiting.
 */
#include "core/virtual_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace kvn {
namespace {

TEST(VirtualClock, TimersFireInDueOrderWithTiesByCreation)
{
    VirtualClock clock;
    std::string log;
    auto a = clock.createTimer(); // 50 ms
    auto b = clock.createTimer(); // 100 ms
    a->setInterval(50);
    b->setInterval(100);
    a->onTimeout = [&] { log += 'a'; };
    b->onTimeout = [&] { log += 'b'; };
    a->setEnabled(true);
    b->setEnabled(true);
    // Both timers are due at 100 and at 200, and a was created first: a at 50, a and b at 100, a
    // at 150, a and b at 200.
    clock.advance(200);
    EXPECT_EQ(log, "aabaab");
    EXPECT_EQ(clock.nowMs(), 200);
}

TEST(VirtualClock, SingleShotFiresOnce)
{
    VirtualClock clock;
    int n = 0;
    auto t = clock.createTimer();
    t->setInterval(100);
    t->setSingleShot(true);
    t->onTimeout = [&] { ++n; };
    t->setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(t->enabled());
}

// A wait inside one timer's handler lets the other timers run, and the waiting timer
// is not re-entered meanwhile.
TEST(VirtualClock, WaitInsideHandlerLetsOthersRun)
{
    VirtualClock clock;
    // processPendingEvents in the handler below works on the current clock, so this one has to be
    // installed.
    Clock::setCurrent(&clock);
    int ticks = 0;
    int slowEntries = 0;
    auto fast = clock.createTimer();
    auto slow = clock.createTimer();
    fast->setInterval(50);
    slow->setInterval(100);
    fast->onTimeout = [&] { ++ticks; };
    slow->onTimeout = [&] {
        ++slowEntries;
        EXPECT_EQ(slowEntries, 1);
        const int target = ticks + 20;
        while (ticks < target)
            processPendingEvents();
        // Stops the slow timer before its handler returns, so it does not fire a second time.
        slow->setEnabled(false);
    };
    fast->setEnabled(true);
    slow->setEnabled(true);
    // The fast timer has ticked twice when the slow one fires at 100. Twenty more ticks of 50 ms
    // take the clock to 1100, well past the 100 asked for.
    clock.advance(100);
    EXPECT_EQ(slowEntries, 1);
    EXPECT_GE(ticks, 22);
    EXPECT_GE(clock.nowMs(), 1100);
    // The clock is a local object, so the global pointer must not outlive it.
    Clock::setCurrent(nullptr);
}

TEST(VirtualClock, DisabledTimerDoesNotFireAndRestartsItsInterval)
{
    VirtualClock clock;
    int n = 0;
    auto t = clock.createTimer();
    t->setInterval(100);
    t->onTimeout = [&] { ++n; };
    t->setEnabled(true);
    clock.advance(90);
    t->setEnabled(false);
    clock.advance(100);
    EXPECT_EQ(n, 0);
    // The 90 ms that passed before disabling do not count: a full 100 ms is needed from here.
    t->setEnabled(true);
    clock.advance(99);
    EXPECT_EQ(n, 0);
    clock.advance(1);
    EXPECT_EQ(n, 1);
}

} // namespace
} // namespace kvn
