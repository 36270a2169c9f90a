#pragma once

// The cylinder area calculator frm计算面积 of the pitting dialog: the side of a cylinder of
// diameter d and height h, with its top and bottom faces if asked, into the electrode area.
// Only hidden between showings, so its boxes and results stay.

#include "technique/technic_para.h"

#include <QString>

#include <functional>

namespace kvn::dialogs {

class AreaCalculator {
public:
    explicit AreaCalculator(TechnicPara& para) : mPara(para) {}

    // The controls.
    QString Text_圆柱直径 = QStringLiteral(" 0.0");
    QString Text_圆柱高度 = QStringLiteral(" 0.0");
    bool Check_包含上底面 = false;
    bool Check_包含下底面 = false;
    QString Label_侧面积 = QStringLiteral("侧面积(cm^2) = 0");
    QString Label_底面积 = QStringLiteral("底面积(cm^2) = 0");
    QString Label_总有效面积 = QStringLiteral("总有效面积(cm^2) = 0");

    float mDiameter = 0, mHeight = 0, mSideArea = 0, mBaseArea = 0, mTotalArea = 0;

    std::function<void()> onChanged;
    std::function<void()> onHide;

    void Cmd_计算_Click();
    // The last computed total into the electrode area (0 before any computation).
    void Cmd_确定_Click();

private:
    TechnicPara& mPara;
};

} // namespace kvn::dialogs
