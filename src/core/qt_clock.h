#pragma once

#include "core/clock.h"

#include <QElapsedTimer>

namespace kvn {

// The real clock: timers are QTimers on the running event loop.
class QtClock : public Clock {
public:
    QtClock();
    std::unique_ptr<Timer> createTimer() override;
    std::int64_t nowMs() const override { return mElapsed.elapsed(); }
    void processPendingEvents() override;

private:
    QElapsedTimer mElapsed;
};

} // namespace kvn
