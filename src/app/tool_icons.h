#pragma once

// The pictures of the tool bar (imlToolbarIcons): our own simple drawings, one per
// command button, described on a 16 x 16 grid and painted at any size.

#include <QIcon>
#include <QImage>

namespace kvn::app {

inline constexpr int kToolPictureCount = 28;

// Picture n (1-28) at size x size pixels; a blank image for any other n.
QImage toolPicture(int n, int size = 16);
QIcon toolIcon(int n);

} // namespace kvn::app
