#include "core/screen_room.h"

#include <algorithm>

namespace kvn {

namespace {

constexpr int kTitleBar = 40;

} // namespace

QSize windowSizeOnScreen(const QRect& avail, const QSize& frame, QSize want, const QSize& scrollBars)
{
    const QSize room(avail.width() - frame.width(), avail.height() - frame.height() - kTitleBar);
    if (want.height() > room.height())
        want.rwidth() += scrollBars.width();
    if (want.width() > room.width())
        want.rheight() += scrollBars.height();
    return want.boundedTo(room);
}

QPoint windowPlaceOnScreen(const QRect& avail, const QPoint& pos, const QSize& size)
{
    // A window larger than the room keeps its top left corner on the screen.
    return {std::max(avail.left(), std::min(pos.x(), avail.right() + 1 - size.width())),
            std::max(avail.top() + kTitleBar, std::min(pos.y(), avail.bottom() + 1 - size.height()))};
}

} // namespace kvn
