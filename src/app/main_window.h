#pragma once

#include "app/helpers.h"
#include "app/main_window_hooks.h"
#include "app/menu_state.h"
#include "app/shell_state.h"
#include "app/window_registry.h"
#include "core/clock.h"

#include <QMainWindow>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace kvn::platform {
class DesktopIntegration;
class HelpViewer;
} // namespace kvn::platform

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;

namespace kvn::app {

// The main window F1: menus, tool bar, status bar and the named controls, all built
// from the window tables; the shell's start-up, caption, menu state and configuration
// write. Everything else reaches it through its hooks.
class MainWindow : public QMainWindow {
public:
    MainWindow(ShellGlobals& globals, DataFileLoader& loader, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Form_Initialize: the instance slot. anotherRunning is the platform's answer.
    void formInitialize(bool anotherRunning);
    // Form_Load: the window's start-up; arguments are the command line after the
    // program name.
    void formLoad(const QStringList& arguments);

    void MakeCaption();
    void RefreshMenu();
    // The configuration write while the window stays open (its slot is kept).
    void SaveConfigFile();
    // The write at close, which then frees the window's instance slot.
    void SaveConfigFileAndReleaseSlot();
    void DisplayLogLine(const QString& text);
    // The save prompt: "Yes", "No", "Cancel" or "" when there is nothing to save.
    QString AskSaveData();
    void ShowHelpTopic(std::int32_t contextId);
    // The run sequencer's public methods of the window: electrode cleaning, and the fixed
    // potentials that the potential calibration asks for.
    void RunClean();
    void StopClean();
    void 输出标定电位();
    void 只改变电位();
    // The desktop: the shortcut, the data-file association and the help viewer. None
    // installed: nothing is made and no help opens.
    void setDesktop(platform::DesktopIntegration* desktop) { mDesktop = desktop; }
    void setHelpViewer(platform::HelpViewer* viewer) { mHelpViewer = viewer; }
    // True when the desktop shortcut exists; menu_MakeLnk is enabled exactly when not.
    bool HasDesktopShortcut();
    void MakeShortcuts();
    void menu_RegistFile_Click();
    // ButtonClick of tbToolBar: the button of that key does what its menu item does, or
    // sets the axis directions; an unknown key does nothing.
    void tbToolBar_ButtonClick(const QString& key);
    // Presses the quadrant button of the current axis directions.
    void ShowAxisDirection();
    // The pressed state of the tool-bar buttons that show a check mark or a panel.
    void syncToolButtons();
    // The windows that menu commands open; each window registers itself here.
    WindowRegistry windows;
    // The layout pass: places the controls for the window's size, then redraws.
    void Form_Resize();
    // Normal state, this outer size in twips, centred on the screen (the resize runs the
    // layout pass).
    void placeCentred(float widthTwips, float heightTwips);
    // The outer size in twips.
    QSizeF outerSizeTwips() const;
    // Key preview: the window's KeyPress (hooks.Form_KeyPress) sees every key pressed in the
    // window before its controls, which still receive it.
    void setKeyPreview(bool on);
    // Gives the keyboard focus to the plot picture P1.
    void FocusPlot();
    // Runs a menu item's Click handler, as the item and the tool bar do.
    void runMenuCommand(const QString& name);

    MenuInputs menuInputs() const;
    void applyMenuState(const MenuState& state);

    QAction* menuAction(const QString& name) const;
    QAction* toolButton(int position) const;
    // A named control; index is the entry of a control array.
    QWidget* control(const QString& name, int index = 0) const;
    QString statusPanel(int panel) const; // panels 1 to 4
    void setStatusPanel(int panel, const QString& text);
    // A check mark set from code runs no command.
    void setMenuChecked(const QString& name, bool on);

    ShellGlobals& globals() { return g; }
    // The instrument identity whose option texts the configuration file carries (items 13,
    // 14, 17); set by the wiring before the start. A window without an instrument reads
    // and writes them empty.
    void useIdentity(boards::IdentityState& identity) { mIdentity = &identity; }
    F1Public pub;
    F1Private priv;
    MainWindowHooks hooks;
    DebugLog debugLog; // the debug window's Text_log

    // The start-up open. The other timers of the window belong to the objects whose
    // handlers they run: Timer1 to the link (its receive timer), Timer2 and Timer3 to the
    // experiment's run timers.
    std::unique_ptr<Timer> Timer5;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildMenuWindows();
    void buildControls();
    void buildTimers();
    void timer5Tick();
    void prepareLegend();
    void saveConfig(bool releaseSlot);

    ShellGlobals& g;
    boards::IdentityState* mIdentity = nullptr;
    DataFileLoader& mLoader;
    std::map<QString, QAction*> mActions;
    std::map<int, QAction*> mTools;
    std::map<QString, std::vector<QWidget*>> mControls;
    QToolBar* mToolBar = nullptr;
    QStatusBar* mStatusBar = nullptr;
    std::array<QLabel*, 4> mPanels{};
    bool mUnloaded = false;
    bool mKeyPreview = false;
    // The key last previewed and where: a key a control leaves goes on to its parents.
    const QEvent* mPreviewedKey = nullptr;
    QPointer<QWidget> mPreviewedBy;
    platform::DesktopIntegration* mDesktop = nullptr;
    platform::HelpViewer* mHelpViewer = nullptr;
    // What a window too small for them keeps (twips); the design's sizes at first.
    struct {
        int framePicWidth = 11980, framePicHeight = 9250, textListHeight = 6350;
    } mLastSizes;
};

} // namespace kvn::app
