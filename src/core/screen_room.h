#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kvn {

// Where a window goes on a screen whose free area is `avail`. The window manager adds a
// frame around it (`frame`, once known) and a title bar above it, whose room is kept
// whether or not the frame counts it yet. Windows only; no logic needs it.

// The size of a window that asks for `want`: within the room, and with a scroll bar's
// extent added in the other direction where the content does not fit (`scrollBars`: the
// vertical bar's width, the horizontal bar's height).
QSize windowSizeOnScreen(const QRect& avail, const QSize& frame, QSize want, const QSize& scrollBars);

// The place of a window of `size` at `pos`: on the screen and below the title bar's room.
QPoint windowPlaceOnScreen(const QRect& avail, const QPoint& pos, const QSize& size);

} // namespace kvn
