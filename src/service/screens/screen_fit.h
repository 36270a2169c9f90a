#pragma once

class QScrollArea;
class QWidget;

namespace kvn::service {

// A service window at its showing: the size its scrolled content and the controls below it
// ask, within the screen and below a title bar, and moved onto the screen. `below` is what
// the window's layout holds under the scroll area (its buttons), or null.
void fitToScreen(QWidget& window, QScrollArea& content, QWidget* below);

} // namespace kvn::service
