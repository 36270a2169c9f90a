#pragma once

// The processing side panels of the main window (smoothing, derivative, integral): the
// menu item that opens and closes each, its frame, its buttons "执行", "恢复" and "完成",
// and CloseProcessPanels, which keeps at most one of the left column's panels open.

#include "process/process_rules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::process {

enum class PanelId { Derivative, Integral, Smooth };

// One side panel as the main window shows it.
struct SidePanelDesc {
    PanelId id;
    ProcessOp op;
    const char16_t* frame;
    const char16_t* caption;     // the frame's title
    const char16_t* menuItem;
    int toolButton;              // tool-bar position, pressed while the panel is open
    const char16_t* options;     // the option array that chooses n or the order
    const char16_t* execute;     // "执行"
    const char16_t* undo;        // "恢复"
    const char16_t* finish;      // "完成"
    bool oneResultPerOpening;    // "执行" and "恢复" enable each other

    QString frameName() const { return QString::fromUtf16(frame); }
    QString item() const { return QString::fromUtf16(menuItem); }
};

std::span<const SidePanelDesc> sidePanelTable();
const SidePanelDesc& sidePanel(PanelId id);

// The entries of the panels' option arrays that are shown, with their captions; the index
// is what "执行" reads (the smoothing's window n, the order). Other entries stay hidden.
struct PanelOption {
    const char16_t* array;
    int index;
    const char16_t* caption;
};
std::span<const PanelOption> panelOptionTable();

// The window side of the panels: its menu marks, frames, buttons and entries.
class SidePanelUi {
public:
    virtual ~SidePanelUi() = default;
    virtual bool menuChecked(const QString& item) const = 0;
    virtual void setMenuChecked(const QString& item, bool on) = 0;
    virtual void setToolButtonValue(int position, bool pressed) = 0;
    virtual void setFrameVisible(const QString& frame, bool on) = 0;
    virtual void setButtonEnabled(const QString& name, bool on) = 0;
    // The index of the first selected entry of an option array; 0 when none is selected.
    virtual int selectedOption(const QString& name) const = 0;
    virtual QString text(const QString& name) const = 0;
    // The Click of another panel's menu item (menu_BackAdd, menu_MeasureData); an item
    // without a handler does nothing.
    virtual void runMenuCommand(const QString& item) = 0;
};

class SidePanels {
public:
    SidePanels(ProcessContext ctx, SidePanelUi& ui);

    // Click of the panel's menu item (and of its tool-bar button): opens or closes it.
    void menuClick(PanelId id);
    void execute(PanelId id); // "执行"
    void undo(PanelId id);    // "恢复"
    void finish(PanelId id);  // "完成"

    // Closes whichever panel is open, the overlay and measurement panels included.
    void CloseProcessPanels();

    bool isOpen(PanelId id) const;
    ProcessContext& context() { return mCtx; }

    // The message of "执行" when the sample time comes out zero.
    static const QString kZeroStepText;

private:
    bool executeBody(PanelId id);
    void enableExecute(const SidePanelDesc& p, bool on);

    ProcessContext mCtx;
    SidePanelUi& mUi;
    std::array<UndoCopy, 3> mUndo;
};

} // namespace kvn::process
