/*
 * Computes the curves shown for pulse measurements, either from recorded rows of five columns or
 * from the curves of the two working electrodes. Constant tables say which columns or curves make
 * up each result and which overlay slot takes it, and the view methods walk those tables. A
 * main-curve choice overwrites gWorkY in place, and gWorkY2 as well for 72, while an overlay is
 * built in a separate vector and moved into its slot. The loops are bounded through
 * ResultViewBase::points.
 */
#include "process/pulse_views.h"

namespace kvn::process {

namespace {

// A second number of 0 subtracts nothing, so column 0 cannot serve as the subtrahend. For a row 0,
// 3, 5, 1, 4, kPre gives 3, kDiff gives 5 - 3 = 2 and kDiffB gives 4 - 1 = 3.
constexpr PulseTerm kPre{1, 0}, kPost{2, 0}, kDiff{2, 1}, kPreB{3, 0}, kPostB{4, 0}, kDiffB{4, 3};

const PulseChoice k71Choices[] = {
    {u"前置曲线", kPre, kPre},
    {u"后置曲线", kPost, kPost},
    {u"差分曲线", kDiff, kDiff},
};
const PulseChoice k72Choices[] = {
    {u"A组脉冲前置曲线", kPre, kPre},    {u"A组脉冲后置曲线", kPost, kPost},  {u"A组脉冲差分曲线", kDiff, kDiff},
    {u"B组脉冲前置曲线", kPreB, kPreB},  {u"B组脉冲后置曲线", kPostB, kPostB}, {u"B组脉冲差分曲线", kDiffB, kDiffB},
    {u"A B 双差分曲线", kDiff, kDiffB},
};

const PulseOverlayRow k71Overlays[] = {
    {2, kPre, u"前置曲线", true},
    {3, kPost, u"后置曲线", true},
    {4, kDiff, u"差分曲线", false},
};
// Together with slots 2 to 4 of the rows above, these cover 1 to 8, so no overlay of an earlier
// display remains.
const int k71Emptied[] = {1, 5, 6, 7, 8};

const PulseOverlayRow k72Overlays[] = {
    {2, kPre, u"A组前置曲线", true},   {3, kPost, u"A组后置曲线", true},   {4, kDiff, u"A组差分曲线", false},
    {6, kPreB, u"B组前置曲线", true},  {7, kPostB, u"B组后置曲线", true},  {8, kDiffB, u"B组差分曲线", false},
};
const int k72Emptied[] = {1, 5};

float value(const std::array<float, 5>& row, PulseTerm t)
{
    const float v = row[static_cast<std::size_t>(t.plus)];
    return t.minus ? v - row[static_cast<std::size_t>(t.minus)] : v;
}

using WC = WorkCurves;
const SquareWaveButton kSquareButtons[] = {
    {u"Cmd_叠加E1前置曲线", u"前置曲线", 1, false, &WC::gWorkY3, nullptr, u"E1前置曲线"},
    {u"Cmd_叠加E1后置曲线", u"后置曲线", 2, false, &WC::gWorkY3, &WC::gWorkY, u"E1后置曲线"},
    {u"Cmd_叠加E1差分曲线", u"差分曲线", 3, false, &WC::gWorkY, nullptr, u"E1差分曲线"},
    {u"Cmd_叠加E2前置曲线", u"前置曲线", 4, true, &WC::gWorkY4, nullptr, u"E2前置曲线"},
    {u"Cmd_叠加E2后置曲线", u"后置曲线", 5, true, &WC::gWorkY4, &WC::gWorkY2, u"E2后置曲线"},
    {u"Cmd_叠加E2差分曲线", u"差分曲线", 6, true, &WC::gWorkY2, nullptr, u"E2差分曲线"},
};

} // namespace

std::span<const PulseChoice> pulseChoices(std::int32_t technic)
{
    if (technic == 72)
        return k72Choices;
    return k71Choices;
}

std::vector<float> PulseDetectionView::column(PulseTerm term) const
{
    // Sized from the main curve's array; its first points take the curve.
    std::vector<float> y = mBase.work.gWorkY;
    const std::vector<std::array<float, 5>>& pulse = mBase.work.gPulseYY;
    const std::size_t n = mBase.points(std::min(y.size(), pulse.size()));
    for (std::size_t i = 0; i < n; ++i)
        y[i] = value(pulse[i], term);
    return y;
}

void PulseDetectionView::制作差分脉冲主曲线并显示(int choice)
{
    const std::span<const PulseChoice> choices = pulseChoices(mTechnic);
    if (choice < 0 || static_cast<std::size_t>(choice) >= choices.size())
        return;
    const PulseChoice& c = choices[static_cast<std::size_t>(choice)];
    WorkCurves& w = mBase.work;
    const bool both = mTechnic == 72;
    // The shortest array bounds the loop; gWorkY2 counts only for 72, where it is written too.
    std::size_t held = std::min(w.gWorkY.size(), w.gPulseYY.size());
    if (both)
        held = std::min(held, w.gWorkY2.size());
    const std::size_t n = mBase.points(held);
    for (std::size_t i = 0; i < n; ++i) {
        w.gWorkY[i] = value(w.gPulseYY[i], c.y);
        if (both)
            w.gWorkY2[i] = value(w.gPulseYY[i], c.y2);
    }
    mBase.zoomFull();
}

void PulseDetectionView::Option_选择主曲线_Click(int choice)
{
    // The curve is written before the tick, because a changed tick refits the graph.
    制作差分脉冲主曲线并显示(choice);
    mBase.tickMain();
}

void PulseDetectionView::Cmd_显示叠加曲线_Click()
{
    const bool is72 = mTechnic == 72;
    const std::span<const int> emptied = is72 ? std::span<const int>(k72Emptied) : std::span<const int>(k71Emptied);
    const std::span<const PulseOverlayRow> rows =
        is72 ? std::span<const PulseOverlayRow>(k72Overlays) : std::span<const PulseOverlayRow>(k71Overlays);
    for (int k : emptied)
        mBase.emptyOverlay(k, true);
    for (const PulseOverlayRow& row : rows)
        mBase.writeOverlay(row.slot, column(row.term), QString::fromUtf16(row.caption), row.tick);
    // Asked for explicitly: writeOverlay touches a tick only when it changes, so ticks that
    // already match bring no refit.
    mBase.zoomFull();
}

std::span<const SquareWaveButton> squareWaveButtons() { return kSquareButtons; }

void SquareWaveView::click(const SquareWaveButton& button)
{
    const WorkCurves& w = mBase.work;
    // Copied for its length; points past n keep the electrode's own values.
    std::vector<float> y = button.e2 ? w.gWorkY2 : w.gWorkY;
    const std::vector<float>& a = w.*button.a;
    std::size_t held = std::min(y.size(), a.size());
    if (button.b)
        held = std::min(held, (w.*button.b).size());
    const std::size_t n = mBase.points(held);
    // With both terms, 2.0 in gWorkY3 and 0.5 in gWorkY give 2.5 for the E1 post-pulse curve.
    for (std::size_t i = 0; i < n; ++i)
        y[i] = a[i] + (button.b ? (w.*button.b)[i] : 0.0f);
    mBase.writeOverlay(button.slot, std::move(y), QString::fromUtf16(button.curve), true);
}

} // namespace kvn::process
