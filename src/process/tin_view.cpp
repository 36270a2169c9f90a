/*
 * Moves two points along a time axis and recomputes the coating amounts from their times. A click
 * changes one point, limits it against the other and the curve's ends, then calls recompute, which
 * writes the shared results through references before it calls the hooks that show them.
 */
#include "process/tin_view.h"

#include "core/number_text.h"

#include <algorithm>

namespace kvn::process {

namespace {

constexpr double kTinFactor = 6.1503; // g/m² per A·s/cm² of pure tin

// The upper limit is tested last and wins: with plptwork 0 the result is -1, which timeAt copes
// with.
float bounded(float v, std::int32_t plptwork)
{
    if (v < 0)
        v = 0;
    if (v > static_cast<float>(plptwork - 1))
        v = static_cast<float>(plptwork - 1);
    return v;
}

float timeAt(std::span<const float> x, float index)
{
    // Needed before the clamp, whose upper limit would be -1 on an empty axis.
    if (x.empty())
        return 0;
    const std::int64_t i = std::clamp<std::int64_t>(roundToInt32(index), 0, static_cast<std::int64_t>(x.size()) - 1);
    return x[static_cast<std::size_t>(i)];
}

} // namespace

float limitTinT1(float t1, float t2, std::int32_t plptwork)
{
    // With T2 at 50, a T1 moved to 55 goes back to 48. The curve's ends take precedence over the
    // gap: T2 at 1 gives -1, then 0.
    if (t1 > t2 - 2.0f)
        t1 = t2 - 2.0f;
    return bounded(t1, plptwork);
}

float limitTinT2(float t1, float t2, std::int32_t plptwork)
{
    if (t1 + 2.0f > t2)
        t2 = t1 + 2.0f;
    return bounded(t2, plptwork);
}

TinAmounts tinAmounts(std::span<const float> gWorkX, float t1, float t2, float stepValue1, float RhScale, float area)
{
    TinAmounts a;
    const float current = stepValue1 / RhScale;
    a.t1 = timeAt(gWorkX, t1);
    a.t2 = timeAt(gWorkX, t2);
    // For 10 s at 0.1 A on 1 cm² this gives about 6.15 g/m²; the alloy uses the time between the
    // points and two thirds of the factor.
    a.gTinAmount = static_cast<float>(a.t1 * (current * kTinFactor) / area);
    a.gAlloyAmount = static_cast<float>((a.t2 - a.t1) * (current * (2.0 / 3.0 * kTinFactor)) / area);
    return a;
}

QString tinCaption(const QString& mark, float seconds)
{
    return mark + QStringLiteral("(S) = ") + formatPicture(seconds, QStringLiteral("0.0"));
}

void TinCoatingView::Cmd_T1_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    mR.gTinT1 = limitTinT1(mR.gTinT1 + kTinSteps[index], mR.gTinT2, mPara.plptwork);
    recompute();
}

void TinCoatingView::Cmd_T2_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    mR.gTinT2 = limitTinT2(mR.gTinT1, mR.gTinT2 + kTinSteps[index], mPara.plptwork);
    recompute();
}

void TinCoatingView::recompute()
{
    // Cuts the axis to the samples in use. A negative plptwork is raised to 0 first, as the cast
    // to size_t would make it huge.
    const std::span<const float> x(mX.data(), std::min(mX.size(), static_cast<std::size_t>(std::max(mPara.plptwork, 0))));
    const TinAmounts a = tinAmounts(x, mR.gTinT1, mR.gTinT2, mStep, mPara.RhScale, mPara.piMultiArer);
    mR.gTinAmount = a.gTinAmount;
    mR.gStepResultValid = 1.0f;
    mR.gAlloyAmount = a.gAlloyAmount;
    if (mHost.ReDrawCurve)
        mHost.ReDrawCurve();
    if (mHost.MakeTxtPara)
        mHost.MakeTxtPara();
    if (mHost.setCaptions)
        mHost.setCaptions(tinCaption(QStringLiteral("T1"), a.t1), tinCaption(QStringLiteral("T2"), a.t2));
}

} // namespace kvn::process
