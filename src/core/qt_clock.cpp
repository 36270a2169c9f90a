#include "core/qt_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kvn {

namespace {

class QtTimer : public Timer {
public:
    QtTimer()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (mBusy || !onTimeout)
                return;
            mBusy = true;
            auto cb = onTimeout;
            cb();
            mBusy = false;
        });
    }
    void setInterval(int ms) override { mTimer.setInterval(ms); }
    int interval() const override { return mTimer.interval(); }
    void setEnabled(bool on) override
    {
        if (on && !mTimer.isActive())
            mTimer.start();
        else if (!on)
            mTimer.stop();
    }
    bool enabled() const override { return mTimer.isActive(); }
    void setSingleShot(bool single) override { mTimer.setSingleShot(single); }

private:
    QTimer mTimer;
    bool mBusy = false;
};

} // namespace

QtClock::QtClock() { mElapsed.start(); }

std::unique_ptr<Timer> QtClock::createTimer() { return std::make_unique<QtTimer>(); }

void QtClock::processPendingEvents()
{
    // Blocks until something happens (a 50 ms timer at the latest), so wait loops
    // do not spin the processor.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace kvn
