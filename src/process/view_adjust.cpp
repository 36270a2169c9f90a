/*
 * Shifts or stretches a view window by one button step. A button index is first mapped for
 * exchanged axes, then looked up in a table that gives the quantity, the step size and the sign;
 * the change is a fraction of the present span. The text functions format the window's centre and
 * spans for display.
 */
#include "process/view_adjust.h"

#include "core/number_text.h"

namespace kvn::process {

namespace {

enum class Target { YCentre, XCentre, YSpan, XSpan, BothSpans };

// One button's effect. A span target leaves the centre alone, so the window grows or shrinks about
// its middle.
struct Step {
    Target target;
    bool large;
    int sign; // the change is added (+1) or taken off (-1)
    const char16_t* caption;
};

// Each arrow moves the curve on the screen its way (the centre the other way); "高" makes
// it taller, "长" longer, "大" larger both ways; their partners undo them.
constexpr Step kSteps[kViewSteps] = {
    {Target::YCentre, true, -1, u"↑"},    {Target::YCentre, false, -1, u"↑"},
    {Target::YCentre, false, 1, u"↓"},    {Target::YCentre, true, 1, u"↓"},
    {Target::XCentre, true, 1, u"←"},     {Target::XCentre, false, 1, u"←"},
    {Target::XCentre, false, -1, u"→"},   {Target::XCentre, true, -1, u"→"},
    {Target::YSpan, true, -1, u"高"},     {Target::YSpan, false, -1, u"高"},
    {Target::YSpan, false, 1, u"低"},     {Target::YSpan, true, 1, u"低"},
    {Target::BothSpans, true, -1, u"大"}, {Target::BothSpans, false, -1, u"大"},
    {Target::BothSpans, false, 1, u"小"}, {Target::BothSpans, true, 1, u"小"},
    {Target::XSpan, true, -1, u"长"},     {Target::XSpan, false, -1, u"长"},
    {Target::XSpan, false, 1, u"短"},     {Target::XSpan, true, 1, u"短"},
};

// The buttons that trade places on exchanged axes, both ways.
constexpr int kSwapped[kViewSteps] = {7, 6, 5, 4, 3, 2, 1, 0, 16, 17, 18, 19, 12, 13, 14, 15, 8, 9, 10, 11};

QString pair(float a, float b)
{
    const QString picture = QStringLiteral("0.000E-00");
    return formatPicture(a, picture) + QStringLiteral(", ") + formatPicture(b, picture);
}

} // namespace

int viewStepButton(int index, bool axesSwapped)
{
    if (index < 0 || index >= kViewSteps)
        return -1;
    // The exchange is its own inverse: button 0 acts as 7 and 7 as 0, both large steps with sign
    // -1, and 8 trades with 16.
    return axesSwapped ? kSwapped[index] : index;
}

void adjustViewStep(ViewWindow& v, int index, std::int32_t dx, std::int32_t dy, bool axesSwapped)
{
    const int button = viewStepButton(index, axesSwapped);
    if (button < 0)
        return;
    const Step& s = kSteps[button];
    // Taken from the present span, so a step covers the same share of the window at any zoom. With
    // a span of 2 and dy = 1, button 0 lowers the centre by 0.02; dy = -1 raises it instead.
    const float moveY = s.large ? v.mDispYScale * static_cast<float>(dy) * 0.01f
                                : v.mDispYScale * static_cast<float>(dy) * 0.001f;
    const float moveX = s.large ? v.mDispXScale * static_cast<float>(dx) * 0.01f
                                : v.mDispXScale * static_cast<float>(dx) * 0.001f;
    // The axis direction is left out here, as it would turn enlarging into shrinking on a reversed
    // axis. A span of 10 goes to 9.8 with a large step, and the opposite step gives 9.996, so a
    // pair of steps does not restore it exactly.
    const float stretchY = v.mDispYScale * (s.large ? 0.02f : 0.002f);
    const float stretchX = v.mDispXScale * (s.large ? 0.02f : 0.002f);
    const auto sign = static_cast<float>(s.sign);
    switch (s.target) {
    case Target::YCentre:
        v.mDispYCenter += sign * moveY;
        break;
    case Target::XCentre:
        v.mDispXCenter += sign * moveX;
        break;
    case Target::YSpan:
        v.mDispYScale += sign * stretchY;
        break;
    case Target::XSpan:
        v.mDispXScale += sign * stretchX;
        break;
    case Target::BothSpans:
        v.mDispYScale += sign * stretchY;
        v.mDispXScale += sign * stretchX;
        break;
    }
}

QString viewPositionText(const ViewWindow& v) { return pair(v.mDispXCenter, v.mDispYCenter); }
QString viewRangeText(const ViewWindow& v) { return pair(v.mDispXScale, v.mDispYScale); }

QString viewStepCaption(int index)
{
    // Uses the index as given, without the exchange of axes, so a button's caption stays the same
    // while its action may change; an index out of range gives an empty text.
    return index >= 0 && index < kViewSteps ? QString::fromUtf16(kSteps[index].caption) : QString();
}

} // namespace kvn::process
