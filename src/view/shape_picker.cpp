#include "view/shape_picker.h"

#include "view/host_call.h"

#include "plot/markers.h"

namespace kvn {

std::int32_t gShapeSlot = 0;

namespace {

const Colour kUnselected = PaletteColor(7);
const Colour kWhite = PaletteColor(15);

// The boxes' user scale puts (0, 0) at the centre, Y growing downward; the legend
// swatches Pb carry the same one.
constexpr double kScaleX = 10000.11, kScaleY = 10000.16;

bool isSlot(std::int32_t k) { return k >= 0 && k < 9; }

} // namespace

ShapePicker::ShapePicker(CurveSlots& curves, ShapePickerHost h) : host(std::move(h)), mSlots(curves) {}

PlotSurface* ShapePicker::Ps(std::int32_t k)
{
    if (k < picker::kFirstShape || k > picker::kLastShape)
        return nullptr;
    return &mBoxes[static_cast<std::size_t>(k - picker::kFirstShape)];
}

void ShapePicker::Form_Load(int boxPixelWidth, int boxPixelHeight)
{
    for (PlotSurface& box : mBoxes) {
        box.resize(boxPixelWidth, boxPixelHeight);
        box.setBackColor(kWhite);
        box.setScale(-kScaleX, -kScaleY, kScaleX, kScaleY);
        box.cls();
        box.notifyChanged();
    }
}

void ShapePicker::draw(std::int32_t k, Colour c)
{
    PlotSurface* box = Ps(k);
    if (!box)
        return;
    PlotSurface* before = gShapeTarget;
    gShapeTarget = box;
    DrawShape(0, 0, k, c);
    gShapeTarget = before;
    box->notifyChanged();
}

void ShapePicker::drawSelected() { draw(mShape, mColor); }

void ShapePicker::Form_Activate()
{
    // The slot's marker is one of the seventy ids: its only writers are the start-up and OK.
    if (!isSlot(gShapeSlot))
        return;
    const auto i = static_cast<std::size_t>(gShapeSlot);
    mColor = mSlots.gSlotColor[i];
    mShape = mSlots.gSlotShape[i];
    Ps_Click(mShape);
}

void ShapePicker::Ps_Click(std::int32_t k)
{
    if (!Ps(k))
        return;
    for (std::int32_t id = picker::kFirstShape; id <= picker::kLastShape; ++id) {
        Ps(id)->cls();
        draw(id, kUnselected);
    }
    mShape = k;
    // Over the grey one: the same pixels, now in the colour.
    drawSelected();
}

void ShapePicker::Ps_DblClick(std::int32_t k)
{
    if (!Ps(k))
        return;
    mShape = k;
    Cmd_Color_Click();
}

void ShapePicker::Cmd_Color_Click()
{
    call(host.enableButtons, false);
    const std::optional<Colour> chosen = host.chooseColour ? host.chooseColour(mColor) : std::nullopt;
    if (chosen) {
        mColor = *chosen;
        drawSelected();
    }
    call(host.enableButtons, true);
}

void ShapePicker::Cmd_默认色_Click()
{
    if (!isSlot(gShapeSlot))
        return;
    // The start-up colour, not one a data file brought.
    mColor = gCurveColor()[static_cast<std::size_t>(gShapeSlot)];
    drawSelected();
}

void ShapePicker::Cmd_Enter_Click()
{
    if (isSlot(gShapeSlot)) {
        const auto i = static_cast<std::size_t>(gShapeSlot);
        mSlots.gSlotColor[i] = mColor;
        mSlots.gSlotShape[i] = mShape;
    }
    call(host.hide);
}

void ShapePicker::Cmd_Cancel_Click() { call(host.hide); }

} // namespace kvn
