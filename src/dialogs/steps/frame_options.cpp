/*
 * Holds one constant row per dialog form and copies that row into a dialog description, so codes,
 * captions, help, axis directions and optional frames need not be repeated in each dialog. A
 * dialog fills in its own fields and its form name first, then passes the description through
 * withFrameOptions, which looks the row up by name and overwrites the settings the table decides.
 * Anything a dialog wants different from its row has to be set after that call, as the
 * hydrodynamic dialog does with its y direction. The table is constant and static, so spans and
 * pointers into it stay valid.
 */
#include "dialogs/steps/frame_options.h"

#include <cstring>

namespace kvn::dialogs {

namespace {

using F = FactoryOnActivation;
using Ti = TitleKind;
using O = OpenEBox;

// clang-format off
constexpr std::array<FrameOptions, 47> kTable{{
    {"frmSetPara051单电位阶跃It", {51, 52}, F::LoadAndMark, Ti::WindowCaption, true, O::HandedOver, nullptr, nullptr, RangeA|RangeE2, 2020501, 1, -1, "设定电化学参数"},
    {"frmSetPara053多电位阶跃It", {53, 54}, F::LoadAndMark, Ti::WindowCaption, true, O::HandedOver, "Cmd_Apply", nullptr, RangeA|RangeE2, 2020503, 1, -1, "设定电化学参数"},
    {"frmSetPara061恒电位电解It", {61, 62}, F::LoadAndMark, Ti::WindowCaption, true, O::HandedOver, nullptr, "Check_QuietEeee", RangeA|RangeE2, 2020601, 1, -1, "设定电化学参数"},
    {"frmSetPara063恒电位溶出It", {63, 64}, F::NoLoad, Ti::WindowCaption, true, O::HandedOver, nullptr, nullptr, RangeA|RangeE2, 2020603, 1, -1, "设定电化学参数"},
    {"frmSetPara066控制电位电解库仑法", {66, 0}, F::NoLoad, Ti::WindowCaption, false, O::Box, nullptr, "Check_Quiet", RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara071差分脉冲电流检测", {71, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara072双差分脉冲电流检测", {72, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara073三脉冲电流检测", {73, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara077积分脉冲电流检测", {77, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara081单电流阶跃Et", {81, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 2020801, 1, -1, "设定电化学参数"},
    {"frmSetPara082多电流阶跃Et", {82, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, "Cmd_Apply", nullptr, RangeV, 2020503, 1, -1, "设定电化学参数"},
    {"frmSetPara083控制电流Et", {83, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara084群脉冲电镀Et", {84, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, "Cmd_Apply", nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara085电镀电位监测Et", {85, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara086镀锡量测定", {86, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数", false},
    {"frmSetPara091开路电位Et", {91, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara092电位溶出Et", {92, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara101塔菲尔2", {101, 0}, F::LoadAndMark, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA|RangeV, 2020901, 1, -1, "设定电化学参数"},
    {"frmSetPara106点蚀电位", {106, 0}, F::LoadAndMark, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA|RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara131交流阻抗", {131, 0}, F::NoLoad, Ti::WindowCaption, false, O::HandedOver, nullptr, nullptr, RangeA, 2021101, 1, 1, "设定电化学参数"},
    {"frmSetPara132阻抗电位", {132, 0}, F::LoadOnly, Ti::WindowCaption, false, O::HandedOver, nullptr, nullptr, RangeA, 0, 1, 1, "设定电化学参数"},
    {"frmSetPara133阻抗时间", {133, 0}, F::LoadOnly, Ti::WindowCaption, false, O::HandedOver, nullptr, nullptr, RangeA, 0, 1, 1, "设定电化学参数"},
    {"frmSetPara141半电池恒流阳极Et", {141, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021301, 1, 1, "半电池恒流阳极极化"},
    {"frmSetPara142半电池恒流阴极Et", {142, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021302, 1, 1, "半电池恒流阴极极化"},
    {"frmSetPara143半电池恒流循环Et", {143, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021303, 1, 1, "半电池恒流循环极化"},
    {"frmSetPara151电池恒流充电", {151, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021201, 1, 1, "电池恒流充电"},
    {"frmSetPara152电池恒流放电", {152, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021201, 1, 1, "电池恒流放电"},
    {"frmSetPara153电池恒流循环充放电", {153, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021203, 1, 1, "电池恒流循环充放电"},
    {"frmSetPara155电池全容量分段充电", {155, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021205, 1, 1, "电池全容量分段充电"},
    {"frmSetPara156电池全容量分段放电", {156, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 2021205, 1, 1, "电池全容量分段放电"},
    {"frmSetPara159电池正负脉冲充电", {159, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 2021201, 1, -1, "电池正负脉冲充电"},
    {"frmSetPara161恒流限压快速循环充放电", {161, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 0, 1, 1, "恒流限压快速循环充放电"},
    {"frmSetPara166恒电位间歇滴定", {166, 0}, F::LoadOnly, Ti::WindowCaption, false, O::HandedOver, nullptr, "Check_QuietE", RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara171微分电容电位", {171, 0}, F::LoadOnly, Ti::WindowCaption, false, O::HandedOver, nullptr, nullptr, RangeA, 0, 1, 1, "设定电化学参数"},
    {"frmSetPara172微分电容频率", {172, 0}, F::LoadOnly, Ti::WindowCaption, false, O::HandedOver, nullptr, nullptr, RangeA, 0, 1, 1, "设定电化学参数"},
    {"frmSetPara181电流扫描计时电位法", {181, 0}, F::LoadOnly, Ti::None, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数", false},
    {"frmSetPara206氯离子浓度监测", {206, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara207宏电池电流监测", {207, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeA, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara211电偶腐蚀", {211, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeVolts|RangeCurrent, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara212电化学噪声", {212, 0}, F::NoLoad, Ti::TitleLabel, false, O::None, "Cmd_应用", nullptr, RangeVolts|RangeCurrent, 0, 1, -1, "设定电化学参数", false},
    {"frmSetPara220高阻电位计", {220, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, RangeV, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara221零阻电流计", {221, 0}, F::LoadAndMark, Ti::TitleLabel, true, O::None, nullptr, nullptr, RangeA|RangeE2, 0, 1, -1, "设定电化学参数"},
    {"frmSetPara261流体力学调制伏安法", {261, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, "Cmd_应用", "Check_QuietE", RangeA, 0, 1, -1, "设定电化学参数", false},
    {"frmSetPara271分立器件内阻测量", {271, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, 0, 0, 1, -1, "设定参数", false},
    {"frmSetPara272线状材料电阻率测量", {272, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, 0, 0, 1, -1, "设定参数", false},
    {"frmSetPara273四探针方块电阻测量", {273, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, 0, 0, 1, -1, "设定参数", false},
    {"frmSetPara274刀型探头方块电阻测量", {274, 0}, F::LoadOnly, Ti::TitleLabel, false, O::None, nullptr, nullptr, 0, 0, 1, -1, "设定参数", false},
}};
// clang-format on

} // namespace

// The span refers to the static table itself, so a caller may keep it, and the address of a row,
// for as long as it likes.
std::span<const FrameOptions> frameOptionsTable() { return kTable; }

// Linear search with an exact byte comparison, so the name must match the table's spelling
// completely, Chinese characters included. If two rows carried the same name, the first would win.
const FrameOptions* frameOptions(const char* form)
{
    // The loop variable has to stay a reference, because its address is returned; the address of a
    // copy would dangle as soon as the loop ended.
    for (const FrameOptions& row : kTable)
        if (form && std::strcmp(row.form, form) == 0)
            return &row;
    // A null name ends here too: the test in front of strcmp keeps it from being dereferenced.
    return nullptr;
}

// The description is taken by value, changed and handed back, so the caller must use the result.
// The form name has to be set beforehand, since it is the search key.
DialogDesc withFrameOptions(DialogDesc s)
{
    const FrameOptions* row = frameOptions(s.formName);
    if (!row)
        return s;
    // A zero second code marks a form with a single technique, and the span is cut to one entry:
    // {51, 52} gives both codes, {66, 0} gives only 66. The span points into the table row, so
    // nothing is copied that could go out of scope.
    s.codes = std::span<const std::int16_t>(row->codes.data(), row->codes[1] != 0 ? 2 : 1);
    s.factory = row->factory;
    s.title = row->title;
    s.formCaption = row->caption;
    s.helpId = row->helpId;
    s.xDirection = row->xDirection;
    s.yDirection = row->yDirection;
    // Clears just the four bits the row decides before they are set again, so a bit left by the
    // dialog cannot contradict the table, while others such as FrameQuietE survive.
    s.frames &= ~std::uint32_t(FrameE2 | FrameOpenE | FrameApply | FrameVScale);
    if (row->e2Frame)
        s.frames |= FrameE2;
    // Box and HandedOver set the same frame bit; which of the two applies can only be read from
    // the row.
    if (row->openE != OpenEBox::None)
        s.frames |= FrameOpenE;
    // For a row without an apply button the frame bit stays cleared, and applyButton keeps
    // whatever the dialog had put there.
    if (row->apply) {
        s.frames |= FrameApply;
        s.applyButton = row->apply;
    }
    // Of the range bits only RangeV and RangeA are translated here. Form 101 has both and gets the
    // voltage scale and the current range; form 211 has RangeVolts and RangeCurrent and gets
    // neither.
    if (row->ranges & RangeV)
        s.frames |= FrameVScale;
    s.currentRange = (row->ranges & RangeA) != 0;
    s.helpButton = row->help;
    return s;
}

} // namespace kvn::dialogs
