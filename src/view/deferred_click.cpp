/*
 * Holds a click back on a one-shot timer that a double click cancels, so a pair of clicks does not
 * run both callbacks.
 */
#include "view/deferred_click.h"

namespace kvn {

DeferredClick::DeferredClick(std::function<int()> interval, std::function<void(int)> click,
                             std::function<void(int)> doubleClick)
    : mInterval(std::move(interval)), mClick(std::move(click)), mDoubleClick(std::move(doubleClick))
{
}

void DeferredClick::clicked(int index)
{
    if (!mTimer) {
        mTimer = Clock::current().createTimer();
        mTimer->setSingleShot(true);
        // The callback captures this, so the object must stay at its address once clicked() has
        // run.
        mTimer->onTimeout = [this] {
            // The state is cleared before mClick runs, so mClick may call clicked() again without
            // losing the new index.
            const int k = mIndex;
            mIndex = -1;
            mTimer->setEnabled(false);
            if (mClick)
                mClick(k);
        };
    }
    mIndex = index;
    // Restarting drops the earlier wait: two quick clicks report only the later index.
    mTimer->setEnabled(false);
    mTimer->setInterval(mInterval ? mInterval() : 0);
    mTimer->setEnabled(true);
}

void DeferredClick::doubleClicked(int index)
{
    if (mTimer)
        mTimer->setEnabled(false);
    mIndex = -1;
    if (mDoubleClick)
        mDoubleClick(index);
}

bool DeferredClick::pending() const { return mTimer && mTimer->enabled(); }

} // namespace kvn
