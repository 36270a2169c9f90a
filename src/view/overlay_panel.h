#pragma once

// The overlay panel PicBackAdd of the main window: one row per curve slot 0..8 (row 0 the
// main curve, rows 1..8 the overlays), each with a load button Cmd_LoadBack(k), a swatch
// Pb(k) and a legend box CkFb(k) that decides whether the curve is shown. Loading an
// overlay reads the curve of another data file into a slot and leaves the experiment alone;
// the same loader fills the blank-curve slot 15. Logic only: the windows are reached
// through the host.

#include "core/hook.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kvn {

namespace overlay {
constexpr int kRows = 9; // CkFb, Pb and Cmd_LoadBack 0..8
inline const QString kOverlayTitle = QStringLiteral("打开叠加曲线（背景曲线）文件");
inline const QString kBlankTitle = QStringLiteral("打开空白曲线文件");
inline const QString kFilter = QStringLiteral("(*.kv8)");
inline const QString kDeleteTitle = QStringLiteral("删除叠加曲线");
} // namespace overlay

// What the panel does to the main window. Every member may be empty (an empty query
// answers "no").
struct OverlayPanelHost {
    // The legend box CkFb(k). A tick changed through setLegendTicked runs the box's Click
    // (CkFb_Click) as the user's click does, and only when it really changes.
    Hook<void(int k, const QString&)> setLegendCaption{"OverlayPanelHost::setLegendCaption"};
    Hook<void(int k, const QString&)> setLegendToolTip{"OverlayPanelHost::setLegendToolTip"};
    Hook<bool(int k)> legendTicked{"OverlayPanelHost::legendTicked"};
    Hook<void(int k, bool)> setLegendTicked{"OverlayPanelHost::setLegendTicked"};
    Hook<void(int k, bool)> enableLoadButton{"OverlayPanelHost::enableLoadButton"};

    // The panel with the mark of menu_BackAdd and the tool-bar button "叠加曲线".
    Hook<bool()> panelShown{"OverlayPanelHost::panelShown"};
    Hook<void(bool)> showPanel{"OverlayPanelHost::showPanel"};
    Hook<void(const QString& frame, bool)> setFrameVisible{"OverlayPanelHost::setFrameVisible"};
    Hook<void(const QString& item, bool)> setMenuChecked{"OverlayPanelHost::setMenuChecked"};
    // Closes each open derivative, integral, smoothing and measurement panel by its toggle.
    Hook<void()> CloseProcessPanels{"OverlayPanelHost::CloseProcessPanels"};
    Hook<void()> RefreshMenu{"OverlayPanelHost::RefreshMenu"};
    Hook<void()> menu_ZoomFull_Click{"OverlayPanelHost::menu_ZoomFull_Click"};

    // Row 0: the File menu's Open flow, and the data file's path it leaves.
    Hook<void()> menu_FileOpen{"OverlayPanelHost::menu_FileOpen"};
    Hook<QString()> gDataPath{"OverlayPanelHost::gDataPath"};

    // The colour dialog from a starting colour; nothing when cancelled.
    Hook<std::optional<Colour>(Colour initial)> chooseColour{"OverlayPanelHost::chooseColour"};
    // Text colour of CkFb(k) and back colour of swatch Pb(k).
    Hook<void(int k, Colour)> paintSwatch{"OverlayPanelHost::paintSwatch"};
    // The picker F1Shape, shown modally for the slot gShapeSlot.
    Hook<void()> showPicker{"OverlayPanelHost::showPicker"};
    // Swatch Pb(k) cleared with the marker at its centre; the text colour of CkFb(k).
    Hook<void(int k, std::int32_t shape, Colour)> drawSwatch{"OverlayPanelHost::drawSwatch"};
    Hook<void(int k, Colour)> setLegendColour{"OverlayPanelHost::setLegendColour"};
    Hook<void()> ReDrawCurve{"OverlayPanelHost::ReDrawCurve"};
};

class OverlayPanel {
public:
    OverlayPanel(CurveSlots& curves, MemoState& memos, OverlayPanelHost host = {});

    // menu_BackAdd_Click: opens or closes the panel for the technique in hand.
    void menu_BackAdd_Click(std::int32_t technic);
    // Loads slot k: 0 the main curve (File > Open), 1..8 an overlay, 15 the blank curve.
    // Any other k does nothing.
    void Cmd_LoadBack_Click(int k);
    // button 1 left, 2 right, 4 middle: the right button deletes an overlay that has points.
    void Cmd_LoadBack_MouseUp(int k, int button);
    // Empties overlay k (1..8) once the user agrees.
    void DeleteOverlay(int k);
    // Click of any legend box: the view is fitted to the ticked curves and repainted.
    void CkFb_Click();
    // Click on swatch Pb(k) (0..8): marker and colour of slot k through the picker; the
    // swatch and the graph are drawn again however the picker closed.
    void Pb_Click(int k);
    // Double-click on swatch Pb(k) (0..8): the colour of slot k through the colour dialog.
    void Pb_DblClick(int k);

    // The folder of the last overlay or blank file chosen, with its trailing separator;
    // where the next overlay dialog starts.
    QString mLastOverlayDir;
    OverlayPanelHost host;

private:
    CurveSlots& mSlots;
    MemoState& mMemos;
};

// The caption a legend box shows for a file: the name after the last folder separator
// ("\" or "/") without its last four characters.
QString legendTitle(const QString& path);

// The display frame of a technique shown while the overlay panel is closed; empty for a
// technique that has none.
QString techniqueDisplayFrame(std::int32_t technic);

} // namespace kvn
