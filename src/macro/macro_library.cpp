/*
 * Keeps the macro methods as a compact constant table and expands it into lookup tables indexed by
 * technique code and parameter number. The first call for the library fills those tables; later
 * calls return the same object. The list of method names is taken from the finished library, so
 * asking for it builds the library first. Turning a name back into its code scans the compact
 * table directly and needs no library.
 */
#include "macro/macro_library.h"

#include <initializer_list>

namespace kvn::macro {

namespace {

// The texts are pointers to string literals, which live as long as the program, so a row owns
// nothing.
struct ParamRow {
    const char16_t* name;
    float value;
    const char16_t* remark;
};

// A new method needs a row here, a place in kListOrder and a higher kMacroMethods, since both
// arrays are sized by that constant.
struct MethodRow {
    std::int32_t code;
    const char16_t* name;
    // A row's position is its parameter number, which the runner uses to fetch values, so
    // inserting or reordering rows shifts what each number means. The list only refers to its
    // elements: they last because kMethods is static, and copying a MethodRow does not copy them.
    std::initializer_list<ParamRow> params; // parameters 1, 2 ... in order
};

// Shared by rest, run, wait and limit times alike. The text is for display; nothing here holds a
// value to it.
constexpr const char16_t* kRestTime = u"[0 ~ 100000S]";
constexpr const char16_t* kCurrentRange = u"[0.000000005A ~ 0.5A]";
constexpr const char16_t* kScanRate = u"[0.000001 ~ 20000V/S]";
constexpr const char16_t* kAutoRangeEq = u"[0=人工设定；1=运行中自动调整电流量程]";
constexpr const char16_t* kAutoRangeDash = u"[0-人工设定；1-运行中自动调整电流量程]";
constexpr const char16_t* kPotentialV = u"[-12.8 ~ +12.8V]";

// In the order the library is filled; the values are in the units of the technique
// parameter set (V, A, s, Hz, V/s, cm², g, g/cm³).
const MethodRow kMethods[kMacroMethods] = {
    {11, u"线性扫描伏安法",
     {{u"静置时间", 5, kRestTime},
      {u"起始电位", -0.2f, u"[-12.8 ~ +12.8]"},
      {u"终止电位", 0.6f, u"[-12.8 ~ +12.8]"},
      {u"扫描速率", 0.01f, kScanRate},
      {u"采样间隔", 0.001f, u"[0.0001 ~ 0.1V]"},
      {u"自动调整量程", 1, kAutoRangeEq},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {13, u"线性扫描循环伏安法",
     {{u"静置时间", 5, kRestTime},
      {u"起始电位", -0.2f, kPotentialV},
      {u"第1折返电位", 0.6f, kPotentialV},
      {u"第2折返电位", -0.2f, kPotentialV},
      {u"扫描速率", 0.01f, kScanRate},
      {u"采样间隔", 0.001f, u"[0.0001 ~ 0.1V]"},
      {u"扫描段数", 6, u"[2 ~ 200]"},
      {u"自动调整量程", 1, kAutoRangeEq},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {21, u"阶梯伏安法",
     {{u"静置时间", 5, kRestTime},
      {u"起始电位", -0.2f, kPotentialV},
      {u"终止电位", 0.6f, kPotentialV},
      {u"电位增量", 0.001f, u"[0.001V ~ 0.5V]"},
      {u"阶梯周期", 0.02f, u"[0.008 ~ 80S]"},
      {u"采样宽度", 0.004f, u"[0.0001 ~ 20S]"},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {31, u"方波伏安法",
     {{u"静置时间", 5, kRestTime},
      {u"起始电位", -0.2f, kPotentialV},
      {u"终止电位", 0.6f, kPotentialV},
      {u"电位增量", 0.001f, u"[0.0001 ~ 0.5V]"},
      {u"方波振幅", 0.025f, u"[0.0001 ～ 0.5V]"},
      {u"方波频率", 5, u"[0.01 ～ 1000Hz]"},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {41, u"差示脉冲伏安法",
     {{u"静置时间", 5, kRestTime},
      {u"起始电位", -0.2f, kPotentialV},
      {u"终止电位", 0.6f, kPotentialV},
      {u"电位增量", 0.004f, u"[0.0001 ~ 0.5V]"},
      {u"脉冲幅度", 0.05f, u"[0.0001 ~ 0.5V]"},
      {u"脉冲周期", 0.1f, u"[0.008 ~ 80S]"},
      {u"脉冲宽度", 0.04f, u"[0.001 ~ 20S]"},
      {u"采样宽度", 0.01f, u"[0.0001 ~ 20S]"},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {91, u"开路电位",
     {{u"静置时间", 5, kRestTime},
      {u"运行时间", 15, kRestTime},
      {u"采样间隔", 0.1f, u"[0.0001S ~ 10S]"},
      {u"电压量程", 5, u"[0.5V，1V，2V，5V，10V]"}}},
    {101, u"塔菲尔图",
     {{u"监测开路电位时间", 3, u"0=人工设定；自动监测请填3秒以上。"},
      {u"开路电位", 0, u"[-10 ~ +10V]，如人工设定，此项必填。"},
      {u"静置时间", 5, kRestTime},
      {u"起始电位", -0.1f, u"[-12.8V ~ +12.8V]，相对于开路电位。"},
      {u"终止电位", 0.1f, u"[-12.8V ~ +12.8V]，相对于开路电位。"},
      {u"扫描速率", 0.001f, u"[0.000001V/S ~ 20000V/S]"},
      {u"采样间隔", 0.0001f, u"[0.0001V ~ 0.1V]"},
      {u"自动调整量程", 1, kAutoRangeDash},
      {u"电流量程", 0.001f, kCurrentRange},
      {u"电极面积", 1, u"[0.001 ~ 1000cm^2]"},
      {u"克原子量", 56, u"[1 ~ 200g]"},
      {u"原子价", 2, u"[1 ~ 7]"},
      {u"材料密度", 7.8f, u"[0.2 ~ 20g/cm^3]"}}},
    {131, u"电化学阻抗谱",
     {{u"监测开路电位时间", 30, u"人工设定-填0；自动监测-填3秒以上。"},
      {u"偏置电位", 0, u"[-6.4 ~ +6.4V]，如人工设定，此项必填。"},
      {u"静置时间", 30, kRestTime},
      {u"起始频率", 100000, u"[0.00001 ~ 139000Hz，1MHz(F型)]"},
      {u"终止频率", 1, u"[0.00001 ~ 139000Hz，1MHz(F型)]"},
      {u"交流振幅", 0.01f, u"[0.001V ~ 2.3V]"},
      {u"阻抗显示模式", 5, u"[0,1,2,3,4,5,6]"},
      {u"自动调整量程", 1, kAutoRangeDash},
      {u"电流量程", 0.001f, kCurrentRange}}},
    {153, u"电池恒流循环充放电",
     {{u"充电电流", 0.001f, u"[0.000001 ~ 0.5A]"},
      {u"充电上限电压", 4.1f, u"[0 ~ +10V]"},
      {u"充电限制时间", 72000, kRestTime},
      {u"充后等待时间", 30, kRestTime},
      {u"放电电流", -0.001f, u"[-0.000001 ~ -0.5A]"},
      {u"放电下限电压", 2.8f, u"[0 ~ +10V]"},
      {u"放电限制时间", 72000, kRestTime},
      {u"放后等待时间", 30, kRestTime},
      {u"循环次数", 2, u"[1 ~ 100]"},
      {u"采样周期", 1, u"[0.1 ~ 100S]"},
      {u"电压量程", 5, u"[1、2、5、10V]"},
      {u"先充后放", 0, u"0=先充后放，1=先放后充"}}},
    {161, u"恒流限压快速循环充放电",
     {{u"充电电流", 0.01f, u"[0.000001 ~ 0.5A]"},
      {u"充电上限电压", 2.7f, u"[0 ~ +10V]"},
      {u"放电电流", -0.01f, u"[-0.000001 ~ -0.5A]"},
      {u"放电下限电压", 0, u"[0 ~ +10V]"},
      {u"循环次数", 100, u"[1 ~ 10000]"},
      {u"采样周期", 0.1f, u"[0.001 ~ 100S]"},
      {u"电压量程", 5, u"[1、2、5、10V]"}}},
    {200, u"断开电极等待", {{u"等待时间", 2, u"0 ~ 100000S"}}},
};

// The order of the macro window's method list, by code.
constexpr std::int32_t kListOrder[kMacroMethods] = {200, 91, 131, 101, 11, 13, 21, 31, 41, 153, 161};

} // namespace

void buildMacroLibrary(MacroMethodLibrary& lib)
{
    // Clearing first makes a repeated fill give the same result, and leaves the slots after a
    // method's last parameter empty.
    for (auto& column : lib.gMacroLibName)
        column.fill(QString());
    for (auto& column : lib.gMacroLibRemark)
        column.fill(QString());
    for (auto& column : lib.gMacroLibDefault)
        column.fill(0.0f);
    for (const MethodRow& m : kMethods) {
        // The code is the index itself, unchecked, so it must lie in 0 to 200; 200 falls in the
        // last column.
        const auto c = static_cast<std::size_t>(m.code);
        lib.gMacroLibName[c][0] = QString::fromUtf16(m.name);
        // Codes this small are exact as float, so rounding the value gives the same code back.
        lib.gMacroLibDefault[c][0] = static_cast<float>(m.code);
        // Slot 0 is taken by the method, so parameters start at 1. For code 91 the four rows fill
        // slots 1 to 4, and the voltage range 5 lands in [91][4]. A method can have at most 20
        // rows, as k is not checked against kMacroParams.
        std::size_t k = 1;
        for (const ParamRow& p : m.params) {
            lib.gMacroLibName[c][k] = QString::fromUtf16(p.name);
            lib.gMacroLibDefault[c][k] = p.value;
            lib.gMacroLibRemark[c][k] = QString::fromUtf16(p.remark);
            ++k;
        }
    }
}

const MacroMethodLibrary& macroLibrary()
{
    // Static rather than built on the stack: the tables are some 200 kB.
    static MacroMethodLibrary lib;
    // The comma expression runs the fill as part of initialising a static, so it happens once,
    // even if several threads make the first call together. It must stay below lib, which has to
    // be constructed before it is filled.
    static const bool built = (buildMacroLibrary(lib), true);
    (void)built;
    return lib;
}

std::span<const QString> macroMethodListNames()
{
    // Static because the returned span only points at these strings; a local array would be gone
    // on return.
    static const std::array<QString, kMacroMethods> names = [] {
        std::array<QString, kMacroMethods> out;
        // Position 0 takes code 200 and position 1 code 91. A code in kListOrder without a row in
        // kMethods would give an empty name.
        for (int i = 0; i < kMacroMethods; ++i)
            out[static_cast<std::size_t>(i)] = macroLibrary().gMacroLibName[static_cast<std::size_t>(kListOrder[i])][0];
        return out;
    }();
    return names;
}

// "开路电位" gives 91, but the same text with a trailing space gives 0.
std::int32_t MacroMethodCode(const QString& name)
{
    for (const MethodRow& m : kMethods)
        if (name == QString::fromUtf16(m.name))
            return m.code;
    // No row uses code 0, so it cannot be mistaken for a method.
    return 0;
}

} // namespace kvn::macro
