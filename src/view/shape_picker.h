#pragma once

// The marker and colour picker F1Shape: the seventy point markers as a palette of boxes,
// the chosen one in the chosen colour, the others grey; confirming writes the marker and
// colour of one curve slot. Logic only: the dialog binds its boxes and buttons to it.

#include "core/hook.h"
#include "plot/colors.h"
#include "plot/plot_state.h"
#include "plot/plot_surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kvn {

// The curve slot the picker edits (0 main curve, 1..8 overlays); its opener sets it.
extern std::int32_t gShapeSlot;

namespace picker {
constexpr std::int32_t kFirstShape = 10, kLastShape = 79;
constexpr int kBoxes = kLastShape - kFirstShape + 1;
} // namespace picker

// What the picker asks of its dialog. Every member may be empty.
struct ShapePickerHost {
    // The colour dialog from a starting colour; nothing when cancelled or failed.
    Hook<std::optional<Colour>(Colour initial)> chooseColour{"ShapePickerHost::chooseColour"};
    // Cmd_Enter, Cmd_Cancel and Cmd_Color together.
    Hook<void(bool on)> enableButtons{"ShapePickerHost::enableButtons"};
    Hook<void()> hide{"ShapePickerHost::hide"};
};

class ShapePicker {
public:
    // The slot tables are read at every showing and written by OK only; the defaults of
    // "默认色" are the start-up colours (gCurveColor).
    explicit ShapePicker(CurveSlots& curves, ShapePickerHost host = {});

    // Form_Load: every box white with the preview scale, at this pixel size.
    void Form_Load(int boxPixelWidth, int boxPixelHeight);
    // Form_Activate: the slot's colour and marker, its box selected.
    void Form_Activate();
    // Box k (a marker id 10..79): all grey, then k in mColor.
    void Ps_Click(std::int32_t k);
    // The click has run before; then the colour dialog.
    void Ps_DblClick(std::int32_t k);
    void Cmd_Color_Click();
    void Cmd_默认色_Click();
    void Cmd_Enter_Click();
    void Cmd_Cancel_Click();

    // Box Ps(k); nullptr outside 10..79.
    PlotSurface* Ps(std::int32_t k);

    Colour mColor = 0;
    std::int32_t mShape = picker::kFirstShape;
    ShapePickerHost host;

private:
    void drawSelected();
    void draw(std::int32_t k, Colour c);

    CurveSlots& mSlots;
    std::array<PlotSurface, picker::kBoxes> mBoxes;
};

} // namespace kvn
