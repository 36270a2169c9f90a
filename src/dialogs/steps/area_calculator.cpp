/*
 * Computes the side, base and total area of a cylinder from two text boxes and, on 确定, stores the
 * last total as the electrode area.
 */
#include "dialogs/steps/area_calculator.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace kvn::dialogs {

void AreaCalculator::Cmd_计算_Click()
{
    constexpr float kPi = 3.14159265358979f;
    // The sign is dropped and the value capped, then written back: -150 becomes a diameter of 100.
    mDiameter = std::min(std::fabs(float(readValueText(Text_圆柱直径))), 100.0f);
    Text_圆柱直径 = signedNumberText(mDiameter);
    mHeight = std::min(std::fabs(float(readValueText(Text_圆柱高度))), 1000.0f);
    Text_圆柱高度 = signedNumberText(mHeight);
    mSideArea = mDiameter * kPi * mHeight;
    const float radius = mDiameter / 2;
    mBaseArea = radius * radius * kPi;
    Label_侧面积 = QStringLiteral("侧面积(cm^2) =") + signedNumberText(mSideArea);
    Label_底面积 = QStringLiteral("底面积(cm^2) =") + signedNumberText(mBaseArea);
    // Diameter 1 and height 2 give a side of 6.283; with both faces of 0.785 the total is 7.854.
    mTotalArea = mSideArea;
    if (Check_包含上底面)
        mTotalArea += mBaseArea;
    if (Check_包含下底面)
        mTotalArea += mBaseArea;
    Label_总有效面积 = QStringLiteral("总有效面积(cm^2) =") + signedNumberText(mTotalArea);
    if (onChanged)
        onChanged();
}

void AreaCalculator::Cmd_确定_Click()
{
    mPara.piMultiArer = mTotalArea;
    if (onHide)
        onHide();
}

} // namespace kvn::dialogs
