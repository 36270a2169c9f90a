#pragma once

// The main window described as data: its menu tree, its tool bar and its named
// controls. The window is built from these tables and nothing else.

#include <QString>

#include <cstdint>
#include <span>

namespace kvn::app {

enum MenuFlag : unsigned {
    MenuTop = 1u << 0,       // a top-level menu; the rows after it are its items
    MenuSeparator = 1u << 1,
    MenuHidden = 1u << 2,
    MenuDisabled = 1u << 3,
    MenuChecked = 1u << 4,   // carries its check mark by design
    MenuMark = 1u << 5,      // its command sets and clears a check mark
    MenuNoCommand = 1u << 6, // no Click handler
};

struct MenuItemDesc {
    const char16_t* name;    // objectName; nullptr for a separator
    const char16_t* caption;
    unsigned flags = 0;

    QString objectName() const { return name ? QString::fromUtf16(name) : QString(); }
    QString text() const { return caption ? QString::fromUtf16(caption) : QString(); }
    bool is(MenuFlag f) const { return (flags & f) != 0; }
};

std::span<const MenuItemDesc> menuTable();

enum class ToolStyle { Plain, Check, Group, Separator };

struct ToolButtonDesc {
    int position;            // 1-based, separators counted
    const char16_t* key;
    const char16_t* toolTip;
    ToolStyle style;
    const char16_t* menuItem; // the menu item whose Click it performs; nullptr for a quadrant
    std::int32_t xDirection = 0, yDirection = 0; // quadrant buttons
    int picture = 0;          // 1-28 in imlToolbarIcons; 0 for a separator
    // The menu item whose check mark, or the panel whose visibility, the pressed state
    // of the button shows; nullptr when it has none.
    const char16_t* pressedBy = nullptr;

    QString keyText() const { return key ? QString::fromUtf16(key) : QString(); }
};

std::span<const ToolButtonDesc> toolBarTable();

enum class ControlKind { Frame, Picture, TextBox, TextArea, CheckBox, Option, Button, Label };

// Where a control sits: the left column, a panel or picture named in the table, or
// the window's own row above the plot.
struct ControlDesc {
    const char16_t* name;
    ControlKind kind;
    const char16_t* parent;  // nullptr: the left column
    const char16_t* caption = nullptr; // of entry 0 in a control array
    int count = 0;           // a control array of count entries (index 0 to count - 1)
    bool visible = true;
};

std::span<const ControlDesc> controlTable();

// The tool-bar position of a key, 0 when none.
int toolPosition(const QString& key);
// ButtonClick's lookup: the first row whose key is exactly this text; nullptr for an
// unknown key, which does nothing.
const ToolButtonDesc* toolButtonForKey(const QString& key);
// ShowAxisDirection: the quadrant position for the signs of the directions; 0 when a
// direction is 0 (the buttons stay as they are).
int quadrantPosition(std::int32_t xDirection, std::int32_t yDirection);

} // namespace kvn::app
