/*
 * Gives the result views their common handling of overlay slots, the main curve's tick and window
 * placement. Curve data goes into the slot arrays first and the legend boxes are updated after it,
 * so a refit started by a tick finds the new slot. Every slot count written here is either 0 or
 * limited by points.
 */
#include "core/hook.h"
#include "process/result_view.h"

#include <algorithm>

namespace kvn::process {

namespace {

struct OffsetRow {
    const char16_t* form;
    ViewOffset offset;
};
// Every other view sits at the main window's top-left corner.
const OffsetRow kOffsets[] = {
    {u"frm_显示031前置曲线后置曲线", {0, -2300}},
    {u"frm_显示114选相", {300, 0}},
    {u"frm_显示115谐波", {300, 0}},
};

} // namespace

ViewOffset resultViewOffset(const QString& form)
{
    for (const OffsetRow& row : kOffsets)
        if (form == QString::fromUtf16(row.form))
            return row.offset;
    return {};
}

std::size_t ResultViewBase::points(std::size_t held) const
{
    // Negative counts become 0 before the cast, which would otherwise make them huge. A plptwork
    // of 500 with 200 held gives 200, and -3 gives 0.
    return std::min(static_cast<std::size_t>(std::max<std::int32_t>(plptwork, 0)), held);
}

void ResultViewBase::writeOverlay(int k, std::vector<float> y, const QString& caption, bool tick)
{
    if (k < kFirstOverlay || k > kLastOverlay)
        return;
    // Without a hook to ask, the panel counts as hidden and the menu click is run.
    if (!(host.overlayPanelShown && host.overlayPanelShown()))
        call(host.menu_BackAdd_Click);
    const auto s = static_cast<std::size_t>(k);
    curves.X[s] = work.gWorkX;
    curves.Y[s] = std::move(y);
    // A count beyond what the arrays hold would let the graph read past them.
    curves.gSlotCount[s] = static_cast<std::int32_t>(points(std::min(curves.X[s].size(), curves.Y[s].size())));
    call(host.setLegendToolTip, k, QString());
    call(host.setLegendCaption, k, caption);
    const bool ticked = host.legendTicked && host.legendTicked(k);
    // Set only on a difference, since a change runs the box's click and its refit.
    if (ticked != tick)
        call(host.setLegendTicked, k, tick);
}

void ResultViewBase::prepareOverlays()
{
    if (!(host.overlayPanelShown && host.overlayPanelShown()))
        call(host.menu_BackAdd_Click);
    for (int k = kFirstOverlay; k <= kLastOverlay; ++k)
        curves.X[static_cast<std::size_t>(k)] = work.gWorkX;
}

void ResultViewBase::emptyOverlay(int k, bool clearToolTip)
{
    if (k < kFirstOverlay || k > kLastOverlay)
        return;
    // A count of 0 is what empties the slot; it precedes the untick, whose click may refit.
    curves.gSlotCount[static_cast<std::size_t>(k)] = 0;
    call(host.setLegendCaption, k, QString());
    if (clearToolTip)
        call(host.setLegendToolTip, k, QString());
    if (host.legendTicked && host.legendTicked(k))
        call(host.setLegendTicked, k, false);
}

void ResultViewBase::emptyOverlays(int first, int last, bool clearToolTip)
{
    for (int k = first; k <= last; ++k)
        emptyOverlay(k, clearToolTip);
}

void ResultViewBase::zoomFull() const { call(host.menu_ZoomFull_Click); }

void ResultViewBase::tickMain() const
{
    if (!(host.legendTicked && host.legendTicked(0)))
        call(host.setLegendTicked, 0, true);
}

} // namespace kvn::process
