#pragma once

// Tells a single click from a double click on the same control: the framework delivers
// the click of a double click first, and the two commands exclude each other, so a click
// waits out the double-click interval on the clock before it counts.

#include "core/clock.h"

#include <functional>
#include <memory>

namespace kvn {

class DeferredClick {
public:
    // interval: the double-click interval in ms, read at every click.
    DeferredClick(std::function<int()> interval, std::function<void(int index)> click,
                  std::function<void(int index)> doubleClick);

    // A click on entry `index`: runs `click` once the interval has passed without a double click.
    void clicked(int index);
    // A double click: the waiting click is dropped and `doubleClick` runs now.
    void doubleClicked(int index);
    bool pending() const;

private:
    std::function<int()> mInterval;
    std::function<void(int)> mClick, mDoubleClick;
    std::unique_ptr<Timer> mTimer;
    int mIndex = -1;
};

} // namespace kvn
