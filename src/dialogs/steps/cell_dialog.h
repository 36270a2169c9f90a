#pragma once

// The electrolytic cell dialog frmSetPara000电解池: the working electrode's area and the
// material values of the corrosion techniques. Not a technique dialog: it answers through
// its tag, "OK" after an OK of the present showing and empty otherwise.

#include "technique/technic_para.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn::dialogs {

inline const QString kCellDialog = QStringLiteral("frmSetPara000电解池");
inline const QString kCellAreaRefused = QStringLiteral("<电极面积> 超限: [0.0001,10000]");
inline const QString kCellRescaleQuestion = QStringLiteral(
    "“电极面积”已被更改，“电流密度数据”需要重新计算，按 <确定> 执行计算；按<取消>恢复原有“电极面积”。");
inline const QString kCellRescaleTitle = QStringLiteral("数据已存在，更改“电极面积”将影响“电流密度数据”。");
inline constexpr int kMaterialNameLength = 30;

// Colours of the area field (0xRRGGBB).
inline constexpr std::uint32_t kAreaBlack = 0x000000;
inline constexpr std::uint32_t kAreaRed = 0xFF0000;     // refused
inline constexpr std::uint32_t kAreaMagenta = 0xFF00FF; // the curve follows the new area?

class CellDialog {
public:
    // The curve in gWorkY and the peak table's on flags (entries 1 and 2 are the Tafel
    // fit lines) are those the repaint and the data file use.
    CellDialog(TechnicPara& para, std::vector<float>& gWorkY, std::span<std::int32_t> gPeakOn);

    // The controls.
    QString Text_电极面积, Text_克原子量, Text_原子价, Text_材料密度;
    QString Text_溶液名称; // the box of the frame "溶液名称(限30字)": MaterialName
    std::uint32_t areaColor = kAreaBlack;
    QString Tag;
    float mNewArea = 0; // cm²

    // The window: the controls changed, the area field asks for the focus, the dialog hides.
    std::function<void()> onChanged;
    std::function<void()> onFocusArea;
    std::function<void()> onHide;

    void Form_Activate();
    void Cmd_Enter_Click();
    void Cmd_Cancel_Click();
    void Cmd_re_Click();
    void ApplyCellArea();

private:
    void showValues();
    void changed();
    void hide();

    TechnicPara& mPara;
    std::vector<float>& mWorkY;
    std::span<std::int32_t> mPeakOn;
};

} // namespace kvn::dialogs
