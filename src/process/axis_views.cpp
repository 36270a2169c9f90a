/*
 * Copies the chosen X array into gWorkX and asks the host for a refit, judging each choice by the
 * present count and technique, which the views hold by reference.
 */
#include "process/axis_views.h"

#include <algorithm>

namespace kvn::process {

bool copyAxis(std::vector<float>& gWorkX, const std::vector<float>& source, std::int32_t count, bool kept)
{
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    if (!kept || source.empty() || source.size() < static_cast<std::size_t>(std::max(count, 0)))
        return false;
    gWorkX = source;
    return true;
}

void SweepAxisView::Option_显示时间_Click(int index, bool viewShown)
{
    mTimeAxis = index == 1;
    copyAxis(mWork.gWorkX, mTimeAxis ? mWork.gWorkTime : mWork.gWorkPotential, mCount,
             mTimeAxis ? keepsTimeAxis(mTechnic) : keepsPotentialAxis(mTechnic));
    if (viewShown && mHost.menu_ZoomFull_Click)
        mHost.menu_ZoomFull_Click();
}

void CurrentAxisView::Option_显示电流_Click(int index)
{
    // The switch titles X, so it changes only once the array has been copied.
    if (copyAxis(mWork.gWorkX, index == 1 ? mWork.gWorkXCurrent : mWork.gWorkTime, mCount,
                 index == 1 ? keepsCurrentAxis(mTechnic) : keepsTimeAxis(mTechnic)))
        mCurrentOnX = index == 1;
    if (mHost.menu_ZoomFull_Click)
        mHost.menu_ZoomFull_Click();
}

} // namespace kvn::process
