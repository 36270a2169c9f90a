#pragma once

class QBoxLayout;
class QScrollArea;
class QWidget;

namespace kvn::service {

// A service window at its showing: the size its scrolled content and the controls below it
// ask, within the screen and below a title bar, and moved onto the screen. `below` is what
// the window's layout holds under the scroll area (its buttons), or null.
void fitToScreen(QWidget& window, QScrollArea& content, QWidget* below);

// A frameless scroll area added to the window's layout, with its (empty) content widget:
// the screen that scrolls inside a window too small for it.
QScrollArea* addScrolledContent(QBoxLayout& windowLayout, int stretch = 0);

} // namespace kvn::service
