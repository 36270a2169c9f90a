// The method library and the step table.
#include "macro/macro_library.h"
#include "macro/macro_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kvn::macro {
namespace {

// What one library column must look like. Names, defaults and one remark are given for the first
// and last parameter, so a parameter lost or added in between shifts the last one and shows up.
struct Method {
    std::int32_t code;
    const char* name;
    int params; // parameters 1 .. params are named
    const char* first;
    float firstDefault;
    const char* last;
    float lastDefault;
    const char* lastRemark;
};

// One row for each method in the library. The waiting method has a single parameter, so its first
// and last are the same row.
const Method kMethods[] = {
    {11, "线性扫描伏安法", 7, "静置时间", 5, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {13, "线性扫描循环伏安法", 9, "静置时间", 5, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {21, "阶梯伏安法", 7, "静置时间", 5, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {31, "方波伏安法", 7, "静置时间", 5, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {41, "差示脉冲伏安法", 9, "静置时间", 5, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {91, "开路电位", 4, "静置时间", 5, "电压量程", 5, "[0.5V，1V，2V，5V，10V]"},
    {101, "塔菲尔图", 13, "监测开路电位时间", 3, "材料密度", 7.8f, "[0.2 ~ 20g/cm^3]"},
    {131, "电化学阻抗谱", 9, "监测开路电位时间", 30, "电流量程", 0.001f, "[0.000000005A ~ 0.5A]"},
    {153, "电池恒流循环充放电", 12, "充电电流", 0.001f, "先充后放", 0, "0=先充后放，1=先放后充"},
    {161, "恒流限压快速循环充放电", 7, "充电电流", 0.01f, "电压量程", 5, "[1、2、5、10V]"},
    {200, "断开电极等待", 1, "等待时间", 2, "等待时间", 2, "0 ~ 100000S"},
};

// Checks the library from both sides: the named rows of the listed codes are filled, and the
// remaining rows and codes are blank. A method written to a wrong code therefore fails even if its
// own texts are right.
TEST(MacroLibrary, EachMethodHasItsParametersInOrderAndNothingElseIsFilled)
{
    auto lib = std::make_unique<MacroMethodLibrary>();
    buildMacroLibrary(*lib);
    std::set<std::int32_t> codes;
    for (const Method& m : kMethods) {
        SCOPED_TRACE(m.code);
        codes.insert(m.code);
        // The library is indexed by code first and parameter second, the reverse of MacroSteps,
        // where the parameter comes first.
        const auto& names = lib->gMacroLibName[static_cast<std::size_t>(m.code)];
        const auto& values = lib->gMacroLibDefault[static_cast<std::size_t>(m.code)];
        const auto& remarks = lib->gMacroLibRemark[static_cast<std::size_t>(m.code)];
        EXPECT_EQ(names[0], QString::fromUtf8(m.name));
        // Row 0 keeps the code itself as its default. A step copied from the column thus carries
        // its code along.
        EXPECT_EQ(values[0], static_cast<float>(m.code));
        EXPECT_TRUE(remarks[0].isEmpty());
        for (int k = 1; k <= m.params; ++k)
            EXPECT_FALSE(names[static_cast<std::size_t>(k)].isEmpty()) << k;
        // Rows past the last parameter stay blank up to the full column height. For code 11, rows
        // 1 to 7 are named and row 8 is the first blank one.
        for (int k = m.params + 1; k < kMacroParams; ++k) {
            EXPECT_TRUE(names[static_cast<std::size_t>(k)].isEmpty()) << k;
            EXPECT_EQ(values[static_cast<std::size_t>(k)], 0.0f) << k;
        }
        EXPECT_EQ(names[1], QString::fromUtf8(m.first));
        EXPECT_EQ(values[1], m.firstDefault);
        // Row 0 is the method's heading, so the number of parameters is also the index of the last
        // one.
        const auto last = static_cast<std::size_t>(m.params);
        EXPECT_EQ(names[last], QString::fromUtf8(m.last));
        EXPECT_EQ(values[last], m.lastDefault);
        EXPECT_EQ(remarks[last], QString::fromUtf8(m.lastRemark));
    }
    // Goes through the codes the library has room for, skipping those met above; a name under any
    // other code is a mistake.
    for (std::int32_t c = 0; c < kMacroCodes; ++c) {
        if (codes.count(c))
            continue;
        for (int k = 0; k < kMacroParams; ++k)
            EXPECT_TRUE(lib->gMacroLibName[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)].isEmpty()) << c;
    }
    // Code 12 lies between two real methods, 11 and 13. The step table test relies on it being
    // blank.
    EXPECT_TRUE(lib->gMacroLibName[12][0].isEmpty());
}

// The rows the runner and the step dialog rely on by number and name.
TEST(MacroLibrary, RowsThatOtherCodeTakesByNumber)
{
    const MacroMethodLibrary& lib = macroLibrary();
    struct Row {
        std::int32_t code;
        int k;
        const char* name;
        float value;
        const char* remark;
    };
    // Texts are compared character for character, and similar rows differ: the remarks of code 31
    // have a wide tilde where the others have a plain one, and the automatic range remark has "0="
    // under code 11 but "0-" under 101. Making them uniform in the library breaks this test.
    const Row rows[] = {
        {13, 3, "第1折返电位", 0.6f, "[-12.8 ~ +12.8V]"},
        {13, 7, "扫描段数", 6, "[2 ~ 200]"},
        {31, 5, "方波振幅", 0.025f, "[0.0001 ～ 0.5V]"},
        {31, 6, "方波频率", 5, "[0.01 ～ 1000Hz]"},
        {11, 2, "起始电位", -0.2f, "[-12.8 ~ +12.8]"},
        {11, 6, "自动调整量程", 1, "[0=人工设定；1=运行中自动调整电流量程]"},
        {101, 8, "自动调整量程", 1, "[0-人工设定；1-运行中自动调整电流量程]"},
        {101, 12, "原子价", 2, "[1 ~ 7]"},
        {131, 4, "起始频率", 100000, "[0.00001 ~ 139000Hz，1MHz(F型)]"},
        {153, 3, "充电限制时间", 72000, "[0 ~ 100000S]"},
        {153, 5, "放电电流", -0.001f, "[-0.000001 ~ -0.5A]"},
        {161, 6, "采样周期", 0.1f, "[0.001 ~ 100S]"},
        {41, 7, "脉冲宽度", 0.04f, "[0.001 ~ 20S]"},
        {21, 5, "阶梯周期", 0.02f, "[0.008 ~ 80S]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.code << "/" << r.k);
        const auto c = static_cast<std::size_t>(r.code), k = static_cast<std::size_t>(r.k);
        EXPECT_EQ(lib.gMacroLibName[c][k], QString::fromUtf8(r.name));
        // Exact comparison is right here: both sides are float values that were stored and never
        // calculated.
        EXPECT_EQ(lib.gMacroLibDefault[c][k], r.value);
        EXPECT_EQ(lib.gMacroLibRemark[c][k], QString::fromUtf8(r.remark));
    }
}

// The lookup takes the whole name exactly. One blank before or after it, or a name that is just
// part of a method's name, gives 0, the answer for an unknown method.
TEST(MacroLibrary, MethodCodesAndTheListOrder)
{
    const struct {
        const char* name;
        std::int32_t code;
    } cases[] = {
        {"断开电极等待", 200}, {"线性扫描伏安法", 11}, {"线性扫描循环伏安法", 13}, {"阶梯伏安法", 21},
        {"方波伏安法", 31}, {"差示脉冲伏安法", 41}, {"开路电位", 91}, {"塔菲尔图", 101},
        {"电化学阻抗谱", 131}, {"电池恒流循环充放电", 153}, {"恒流限压快速循环充放电", 161},
        {"", 0}, {" 开路电位", 0}, {"开路电位 ", 0}, {"循环伏安法", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacroMethodCode(QString::fromUtf8(c.name)), c.code) << c.name;

    // The order in the window is its own and does not follow the codes: it begins 200, 91, 131,
    // 101, 11. Code that needs a method from a list position must go through the name.
    const QStringList expected = {"断开电极等待", "开路电位", "电化学阻抗谱", "塔菲尔图", "线性扫描伏安法",
                                  "线性扫描循环伏安法", "阶梯伏安法", "方波伏安法", "差示脉冲伏安法",
                                  "电池恒流循环充放电", "恒流限压快速循环充放电"};
    QStringList names;
    for (const QString& n : macroMethodListNames())
        names << n;
    EXPECT_EQ(names, expected);
}

TEST(MacroSteps, AStepIsACopyOfTheLibraryColumnAndTheTableHoldsAtMost101)
{
    auto steps = std::make_unique<MacroSteps>();
    EXPECT_EQ(steps->count(), 0);
    // The result is the index of the new column, so the first step gives 0 and the second 1.
    EXPECT_EQ(steps->appendFromLibrary(macroLibrary(), 200), 0);
    EXPECT_EQ(steps->appendFromLibrary(macroLibrary(), 101), 1);
    EXPECT_EQ(steps->name(0, 1), QStringLiteral("塔菲尔图"));
    EXPECT_EQ(steps->value(0, 1), 101.0f);
    // Row 13 is the last parameter of code 101, and row 14 must be blank; the copy takes the
    // column as it stands.
    EXPECT_EQ(steps->name(13, 1), QStringLiteral("材料密度"));
    EXPECT_EQ(steps->value(13, 1), 7.8f);
    EXPECT_TRUE(steps->name(14, 1).isEmpty());
    EXPECT_EQ(steps->value(14, 1), 0.0f);
    EXPECT_EQ(steps->methodNames(), (QStringList{"断开电极等待", "塔菲尔图"}));

    // A code without a library method adds nothing.
    EXPECT_EQ(steps->appendFromLibrary(macroLibrary(), 12), -1);
    // One past the highest method code, 200. It is refused like the unused code before it, and the
    // count stays at 2.
    EXPECT_EQ(steps->appendFromLibrary(macroLibrary(), 201), -1);
    EXPECT_EQ(steps->count(), 2);

    // Fills the table from 2 steps up to its capacity. The assertion also ends the loop: if an
    // append were refused too early, the count would stop growing and the loop would never finish.
    while (steps->count() < kMacroSteps)
        ASSERT_GE(steps->appendFromLibrary(macroLibrary(), 11), 0);
    EXPECT_EQ(steps->name(0, 100), QStringLiteral("线性扫描伏安法"));
    // Copied before the refused append, to show that a full table is left untouched and its last
    // column is not overwritten.
    const auto full = std::make_unique<MacroSteps>(*steps);
    EXPECT_EQ(steps->appendFromLibrary(macroLibrary(), 13), -1);
    EXPECT_TRUE(*steps == *full);

    steps->clear();
    EXPECT_EQ(steps->count(), 0);
    // Looks at the cells directly, because a count of 0 alone would not show names or values left
    // behind in the columns.
    for (int k = 0; k < kMacroParams; ++k)
        for (int n = 0; n < kMacroSteps; ++n)
            ASSERT_TRUE(steps->name(k, n).isEmpty() && steps->value(k, n) == 0.0f);
}

} // namespace
} // namespace kvn::macro
