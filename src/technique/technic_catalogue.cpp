/*
 * Keeps the fixed table of techniques, each row tying a code to its caption, dialog name, family
 * and deposition flag, and answers lookups in it. The table is a compile-time constant whose row
 * order is checked during the build, so no setup call has to precede a lookup. Callers get either
 * a view of the whole table or a pointer to one row; both refer to the same static storage, so
 * they stay valid for the life of the program and are not to be freed.
 */
#include "technique/technic_catalogue.h"

#include <array>

namespace kvn {

namespace {

using F = TechnicFamily;
// Shorthand for the last column, so that rows with a deposition step stand out among the false
// ones. The chooser turns the flag into NumEnrich: 12 gives 1, 11 gives 0.
constexpr bool E = true; // deposition step

// The row count is written out and has to change with the rows. One row too many does not compile;
// one too few leaves a zeroed row with code 0 at the end, which ascending() rejects because 276 >=
// 0. Codes may share a dialog, as 21, 22, 23 and 27 do, and a nullptr dialog reaches callers of
// technicDialog as an empty string.
constexpr std::array<TechnicInfo, 80> kCatalogue{{
    {0, "电池阻抗谱(电流激励)", nullptr, F::BatteryImpedance, false},
    {11, "线性扫描伏安法", "frmSetPara011线性扫描Iv", F::Sweep, false},
    {12, "线性扫描溶出伏安法", "frmSetPara011线性扫描Iv", F::Sweep, E},
    {13, "线性扫描循环伏安法", "frmSetPara013线性扫描循环Iv", F::Sweep, false},
    {14, "循环伏安-恒电位电解", nullptr, F::Sweep, false},
    {15, "环形扫描", "frmSetPara015动电位扫描Iv", F::Sweep, false},
    {21, "阶梯伏安法", "frmSetPara021阶梯Iv", F::Staircase, false},
    {22, "阶梯溶出伏安法", "frmSetPara021阶梯Iv", F::Staircase, E},
    {23, "阶梯循环伏安法", "frmSetPara021阶梯Iv", F::Staircase, false},
    {27, "采样电流法", "frmSetPara021阶梯Iv", F::Staircase, false},
    {31, "方波伏安法", "frmSetPara031方波Iv", F::SquareWave, false},
    {32, "方波溶出伏安法", "frmSetPara031方波Iv", F::SquareWave, E},
    {33, "方波循环伏安法", "frmSetPara031方波Iv", F::SquareWave, false},
    {41, "差示脉冲伏安法", "frmSetPara041差示Iv", F::Pulse, false},
    {42, "差示脉冲溶出伏安法", "frmSetPara041差示Iv", F::Pulse, E},
    {43, "常规脉冲伏安法", "frmSetPara043常规Iv", F::Pulse, false},
    {44, "差示常规脉冲伏安法", "frmSetPara044差示常规Iv", F::Pulse, false},
    {51, "单电位阶跃计时电流法", "frmSetPara051单电位阶跃It", F::PotentialStep, false},
    {52, "单电位阶跃计时电量法", "frmSetPara051单电位阶跃It", F::PotentialStep, false},
    {53, "多电位阶跃计时电流法", "frmSetPara053多电位阶跃It", F::PotentialStep, false},
    {54, "多电位阶跃计时电量法", "frmSetPara053多电位阶跃It", F::PotentialStep, false},
    {61, "恒电位电解I-t曲线", "frmSetPara061恒电位电解It", F::Electrolysis, false},
    {62, "恒电位电解Q-t曲线", "frmSetPara061恒电位电解It", F::Electrolysis, false},
    {63, "恒电位溶出I-t曲线", "frmSetPara063恒电位溶出It", F::Electrolysis, E},
    {64, "恒电位溶出Q-t曲线", "frmSetPara063恒电位溶出It", F::Electrolysis, E},
    {66, "控制电位电解库仑法", "frmSetPara066控制电位电解库仑法", F::Electrolysis, false},
    {71, "差分脉冲电流检测", "frmSetPara071差分脉冲电流检测", F::PulsedDetection, false},
    {72, "双差分脉冲电流检测", "frmSetPara072双差分脉冲电流检测", F::PulsedDetection, false},
    {73, "三脉冲电流检测", "frmSetPara073三脉冲电流检测", F::PulsedDetection, false},
    {77, "积分脉冲电流检测", "frmSetPara077积分脉冲电流检测", F::PulsedDetection, false},
    {81, "单电流阶跃计时电位法", "frmSetPara081单电流阶跃Et", F::Galvanostatic, false},
    {82, "多电流阶跃计时电位法", "frmSetPara082多电流阶跃Et", F::Galvanostatic, false},
    {83, "控制电流E-t曲线", "frmSetPara083控制电流Et", F::Galvanostatic, E},
    {84, "脉冲电镀法", "frmSetPara084群脉冲电镀Et", F::Galvanostatic, false},
    {85, "电镀电位监测", "frmSetPara085电镀电位监测Et", F::Galvanostatic, false},
    {86, "镀锡量测定", "frmSetPara086镀锡量测定", F::Galvanostatic, false},
    {91, "开路电位E-t曲线", "frmSetPara091开路电位Et", F::PotentialTime, false},
    {92, "电位溶出E-t曲线", "frmSetPara092电位溶出Et", F::PotentialTime, E},
    {101, "塔菲尔图", "frmSetPara101塔菲尔2", F::Corrosion, false},
    {106, "点蚀电位", "frmSetPara106点蚀电位", F::Corrosion, false},
    {111, "交流伏安法", "frmSetPara111交流Iv", F::AcVoltammetry, false},
    {112, "交流溶出伏安法", "frmSetPara111交流Iv", F::AcVoltammetry, E},
    {113, "交流循环伏安法", "frmSetPara111交流Iv", F::AcVoltammetry, false},
    {114, "二次谐波交流伏安法", "frmSetPara111交流Iv", F::AcVoltammetry, false},
    {115, "傅里叶变换交流伏安法", "frmSetPara111交流Iv", F::AcVoltammetry, false},
    {131, "交流阻抗谱", "frmSetPara131交流阻抗", F::Impedance, false},
    {132, "交流阻抗-电位", "frmSetPara132阻抗电位", F::Impedance, false},
    {133, "交流阻抗-时间", "frmSetPara133阻抗时间", F::Impedance, false},
    {141, "半电池恒流阳极极化", "frmSetPara141半电池恒流阳极Et", F::Battery, false},
    {142, "半电池恒流阴极极化", "frmSetPara142半电池恒流阴极Et", F::Battery, false},
    {143, "半电池恒流循环极化", "frmSetPara143半电池恒流循环Et", F::Battery, false},
    {151, "电池恒流充电", "frmSetPara151电池恒流充电", F::Battery, false},
    {152, "电池恒流放电", "frmSetPara152电池恒流放电", F::Battery, false},
    {153, "电池恒流循环充放电", "frmSetPara153电池恒流循环充放电", F::Battery, false},
    {155, "电池全容量分段充电", "frmSetPara155电池全容量分段充电", F::Battery, false},
    {156, "电池全容量分段放电", "frmSetPara156电池全容量分段放电", F::Battery, false},
    {157, "成品电池全容量循环充放电", nullptr, F::Battery, false},
    {159, "电池正负脉冲充电", "frmSetPara159电池正负脉冲充电", F::Battery, false},
    {161, "恒流限压快速循环充放电", "frmSetPara161恒流限压快速循环充放电", F::Battery, false},
    {166, "恒电位间歇滴定(PITT)", "frmSetPara166恒电位间歇滴定", F::TitrationCapacitance, false},
    {171, "微分电容-电位", "frmSetPara171微分电容电位", F::TitrationCapacitance, false},
    {172, "微分电容-频率", "frmSetPara172微分电容频率", F::TitrationCapacitance, false},
    {176, "积分电容容量", nullptr, F::TitrationCapacitance, false},
    {181, "电流扫描计时电位法", "frmSetPara181电流扫描计时电位法", F::TitrationCapacitance, false},
    {200, "断开电极等待", nullptr, F::Disconnect, false},
    {206, "氯离子浓度监测", "frmSetPara206氯离子浓度监测", F::Monitor, false},
    {207, "宏电池电流监测", "frmSetPara207宏电池电流监测", F::Monitor, false},
    {211, "电偶腐蚀", "frmSetPara211电偶腐蚀", F::Monitor, false},
    {212, "电化学噪声", "frmSetPara212电化学噪声", F::Monitor, false},
    {220, "高阻电位计", "frmSetPara220高阻电位计", F::Monitor, false},
    {221, "零阻电流计", "frmSetPara221零阻电流计", F::Monitor, false},
    {251, "循环伏安发光检测", "frmSetPara251循环伏安发光检测", F::Luminescence, false},
    {252, "恒电位脉冲发光检测", nullptr, F::Luminescence, false},
    {261, "流体力学调制伏安法", "frmSetPara261流体力学调制伏安法", F::Hydrodynamic, false},
    {271, "器件电阻电源内阻测量", "frmSetPara271分立器件内阻测量", F::Resistance, false},
    {272, "线状材料电阻率测量", "frmSetPara272线状材料电阻率测量", F::Resistance, false},
    {273, "四探针方块电阻测量", "frmSetPara273四探针方块电阻测量", F::Resistance, false},
    {274, "刀型探头方块电阻测量", "frmSetPara274刀型探头方块电阻测量", F::Resistance, false},
    {275, "体积材料电阻率测量", nullptr, F::Resistance, false},
    {276, "高阻材料电阻测量", nullptr, F::Resistance, false},
}};

// Compares neighbouring rows strictly, so a repeated code fails as well as a misplaced one: 12
// followed by 12 returns false since 12 >= 12. Being constexpr, it can run inside the
// static_assert below.
constexpr bool ascending()
{
    // Starts at 1 because each row is compared with the one before it; index 0 has no predecessor.
    for (std::size_t i = 1; i < kCatalogue.size(); ++i)
        if (kCatalogue[i - 1].code >= kCatalogue[i].code)
            return false;
    return true;
}
// Stops the build on a misplaced or repeated row. Unique codes mean that findTechnic has at most
// one row to find, and the header promises callers the ascending order.
static_assert(ascending(), "the catalogue is looked up by ascending code");

} // namespace

// The array converts to a read-only span: pointer and length, no copying of rows.
std::span<const TechnicInfo> technicCatalogue() { return kCatalogue; }

// Scans the rows from the front. The parameter is a full int and the stored code is widened for
// the comparison, so a value such as 70000 matches nothing instead of being cut down to a valid
// code. Code 0 does have a row, so a non-null result does not by itself mean that a technique has
// been chosen.
const TechnicInfo* findTechnic(int code)
{
    // Iterates by reference because the address of the element is returned; a copy would be gone
    // after the return.
    for (const TechnicInfo& t : kCatalogue)
        if (t.code == code)
            return &t;
    // Reached for negative codes, codes past 276 and the gaps between rows, such as 24. Callers
    // have to test for it before using the row.
    return nullptr;
}

} // namespace kvn
