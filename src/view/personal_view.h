#pragma once

// The stored personal view of the menu "图形浏览": the shown window of the data with the
// main window's size, kept in the display state that data files also save and restore.
// Logic only: the window is sized and centred through the host.

#include "core/hook.h"
#include "datafile/display_state.h"
#include "experiment/view_window.h"

#include <functional>

namespace kvn {

// The main window's default size (twips).
constexpr float kDefaultViewWidth = 12885, kDefaultViewHeight = 9195;

struct WindowSize {
    float width = 0, height = 0; // outer size, twips
};

// Every member may be empty.
struct PersonalViewHost {
    Hook<WindowSize()> windowSize{"PersonalViewHost::windowSize"};
    // Normal state, this outer size, centred on the screen; the resize lays the graph out
    // again and repaints it.
    Hook<void(float width, float height)> placeWindowCentred{"PersonalViewHost::placeWindowCentred"};
    Hook<void()> ReDrawCurve{"PersonalViewHost::ReDrawCurve"};
    Hook<void()> menu_ZoomFull_Click{"PersonalViewHost::menu_ZoomFull_Click"};
};

class PersonalView {
public:
    PersonalView(ViewWindow& view, DisplayState& store, PersonalViewHost host = {});

    // "暂存个性化显图": the view and the window size into the store.
    void menu_存储个性化显图_Click();
    // "读取个性化显图": the stored view and window size back; auto-fit is left as it is.
    void menu_读取个性化显图_Click();
    // "恢复默认显图及窗口尺寸": the default size, centred, and the view fitted to the curves.
    void menu_恢复默认显图_Click();

    PersonalViewHost host;

private:
    ViewWindow& mView;
    DisplayState& mStore;
};

} // namespace kvn
