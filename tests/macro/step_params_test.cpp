// The rules of the step parameter dialog, row by row.
#include "macro/macro_step_params.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn::macro {
namespace {

struct Entry {
    const char* name;
    const char* entered;
    const char* shown; // the box afterwards
};

QString adjusted(const char* name, const char* text)
{
    return QString::fromUtf8(name) + kAdjustedTo + QString::fromUtf8(text);
}

MacroParamCheck check(std::int32_t code, const std::vector<Entry>& entries, const MacroParamMemory& memory = {})
{
    std::vector<MacroParamRow> rows;
    for (const Entry& e : entries)
        rows.push_back({QString::fromUtf8(e.name), QString::fromUtf8(e.entered)});
    return CheckMacroStepParams(code, rows, memory);
}

TEST(CheckMacroStepParams, EachRuleBringsItsValueIntoRangeAndReportsTheChange)
{
    const struct {
        const char* what;
        std::int32_t code;
        std::vector<Entry> rows;
        QStringList messages;
    } cases[] = {
        {"a fast sweep cannot range automatically", 11,
         {{"扫描速率", "0.05", "0.05"}, {"自动调整量程", "1", "0"}},
         {kAutoRangeTooFast, adjusted("自动调整量程", " 0")}},
        {"a slow sweep can", 11, {{"扫描速率", "0.01", "0.01"}, {"自动调整量程", "3", "1"}}, {adjusted("自动调整量程", " 1")}},
        {"the accepted text is written anew", 13, {{"扫描速率", ".5", "0.5"}, {"自动调整量程", "0", "0"}}, {}},
        {"scan rate bounds", 11, {{"扫描速率", "30000", "20000"}, {"扫描速率", "0.000001", "1E-06"}},
         {adjusted("扫描速率", " 20000")}},
        {"current ranges snap up", 11,
         {{"电流量程", "0.003", "0.005"}, {"电流量程", "0.001", "0.001"}, {"电流量程", "0", "5E-09"},
          {"电流量程", "0.2", "0.2"}, {"电流量程", "0.3", "0.5"}, {"电流量程", "-1", "0.5"}, {"电流量程", "3E-08", "5E-08"}},
         {adjusted("电流量程", " .005"), adjusted("电流量程", " 5E-09"), adjusted("电流量程", " .5"),
          adjusted("电流量程", " .5"), adjusted("电流量程", " 5E-08")}},
        {"voltage ranges snap up", 91,
         {{"电压量程", "3", "5"}, {"电压量程", "0", "0.5"}, {"电压量程", "1", "1"}, {"电压量程", "7", "10"},
          {"电压量程", "-1", "10"}},
         {adjusted("电压量程", " 5"), adjusted("电压量程", " .5"), adjusted("电压量程", " 10"), adjusted("电压量程", " 10")}},
        {"a battery range below the charge voltage is raised", 153,
         {{"充电上限电压", "4.1", "4.1"}, {"电压量程", "2", "5"}},
         {kRangeBelowCharge, adjusted("电压量程", " 5")}},
        {"above 5 V of charge the range is 10 V", 161,
         {{"充电上限电压", "12", "10"}, {"电压量程", "5", "10"}},
         {adjusted("充电上限电压", " 10"), kRangeBelowCharge, adjusted("电压量程", " 10")}},
        {"only batteries compare with the charge voltage", 91, {{"充电上限电压", "4.1", "4.1"}, {"电压量程", "2", "2"}}, {}},
        {"a discharge voltage above the charge voltage stays and is refused", 153,
         {{"充电上限电压", "3", "3"}, {"放电下限电压", "3.5", "3.5"}},
         {kDischargeAboveCharge}},
        {"monitoring times", 101,
         {{"监测开路电位时间", "2", "3"}, {"监测开路电位时间", "0", "0"}, {"监测开路电位时间", "0.5", "0"},
          {"监测开路电位时间", "-4.2", "5"}},
         {adjusted("监测开路电位时间", " 3"), adjusted("监测开路电位时间", " 0"), adjusted("监测开路电位时间", " 5")}},
        {"times are whole seconds up to 100000", 153,
         {{"静置时间", "12.7", "12"}, {"充电限制时间", "-3.5", "4"}, {"放后等待时间", "250000", "100000"},
          {"运行时间", "30", "30"}},
         {adjusted("静置时间", " 12"), adjusted("充电限制时间", " 4"), adjusted("放后等待时间", " 100000")}},
        {"frequencies", 131,
         {{"起始频率", "2000000", "139000"}, {"终止频率", "500000", "500000"}, {"终止频率", "0", "1E-05"}},
         {adjusted("起始频率", " 139000"), adjusted("终止频率", " 1E-05")}},
        {"the discharge current is negative", 153, {{"放电电流", "0.01", "-1E-06"}}, {adjusted("放电电流", "-1E-06")}},
        {"display modes", 131,
         {{"阻抗显示模式", "7", "7"}, {"阻抗显示模式", "8", "5"}, {"阻抗显示模式", "2.5", "5"}, {"阻抗显示模式", "-1", "5"}},
         {adjusted("阻抗显示模式", " 5"), adjusted("阻抗显示模式", " 5"), adjusted("阻抗显示模式", " 5")}},
        {"open-circuit sampling in seconds", 91, {{"采样间隔", "5", "5"}, {"采样间隔", "20", "10"}},
         {adjusted("采样间隔", " 10")}},
        {"sweep sampling in volts", 11, {{"采样间隔", "5", "0.1"}, {"采样间隔", "0.00001", "0.0001"}},
         {adjusted("采样间隔", " .1"), adjusted("采样间隔", " .0001")}},
        {"cycles per method", 153, {{"循环次数", "500", "100"}, {"循环次数", "0", "1"}},
         {adjusted("循环次数", " 100"), adjusted("循环次数", " 1")}},
        {"fast cycles", 161, {{"循环次数", "500", "500"}, {"循环次数", "20000", "10000"}}, {adjusted("循环次数", " 10000")}},
        {"sample periods per method", 153, {{"采样周期", "0.01", "0.1"}}, {adjusted("采样周期", " .1")}},
        {"fast sample periods", 161, {{"采样周期", "0.01", "0.01"}, {"采样周期", "0.0001", "0.001"}},
         {adjusted("采样周期", " .001")}},
        {"charge first", 153, {{"先充后放", "2", "1"}, {"先充后放", "-1", "-1"}}, {adjusted("先充后放", " 1")}},
        {"potential bounds in single precision", 131,
         {{"偏置电位", "6.4", "6.4"}, {"偏置电位", "-6.40001", "-6.4"}, {"开路电位", "-11", "-10"},
          {"起始电位", "12.8", "12.8"}, {"终止电位", "13", "12.8"}, {"交流振幅", "2.3", "2.3"}, {"交流振幅", "0", "0.001"}},
         {adjusted("偏置电位", "-6.4"), adjusted("开路电位", "-10"), adjusted("终止电位", " 12.8"),
          adjusted("交流振幅", " .001")}},
        {"other bounds", 101,
         {{"扫描段数", "0", "1"}, {"电极面积", "5000", "1000"}, {"充电电流", "1", "0.5"}},
         {adjusted("扫描段数", " 1"), adjusted("电极面积", " 1000"), adjusted("充电电流", " .5")}},
        // The vertices of code 13 and the wait of code 200 have no rule; their text stays.
        {"names without a rule", 13,
         {{"第1折返电位", "99", "99"}, {"第2折返电位", "abc", "abc"}, {"等待时间", "-5", "-5"}, {"", "7", "7"}}, {}},
        {"text that is no number reads as 0", 11, {{"电流量程", "abc", "5E-09"}}, {adjusted("电流量程", " 5E-09")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MacroParamCheck got = check(c.code, c.rows);
        QStringList shown;
        for (const Entry& e : c.rows)
            shown << QString::fromUtf8(e.shown);
        EXPECT_EQ(got.texts, shown);
        EXPECT_EQ(got.messages, c.messages);
        EXPECT_EQ(got.accepted, c.messages.isEmpty());
    }
}

// The values of earlier rows are remembered for later ones, and across a second OK.
TEST(CheckMacroStepParams, RememberedValuesReachLaterRows)
{
    MacroParamCheck got = check(153, {{"充电上限电压", "4.1", ""}, {"放电下限电压", "2.8", ""}});
    EXPECT_TRUE(got.accepted);
    EXPECT_EQ(got.memory, (MacroParamMemory{0, 4.1f, 2.8f}));

    // A rate remembered from before the row: the auto-range is refused without a rate row.
    got = check(11, {{"自动调整量程", "1", ""}}, {0.05f, 0, 0});
    EXPECT_EQ(got.texts, QStringList{QStringLiteral("0")});
    EXPECT_FALSE(got.accepted);
    got = check(11, {{"扫描速率", "0.5", ""}, {"自动调整量程", "1", ""}, {"扫描速率", "0.001", ""}});
    EXPECT_EQ(got.memory.scanRate, 0.001f);
    EXPECT_EQ(got.texts[1], QStringLiteral("0"));

    // The discharge limit is compared with the charge voltage as it was clamped.
    got = check(161, {{"充电上限电压", "15", ""}, {"放电下限电压", "11", ""}});
    EXPECT_EQ(got.texts, (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
    EXPECT_EQ(got.messages, (QStringList{adjusted("充电上限电压", " 10"), adjusted("放电下限电压", " 10")}));
}

} // namespace
} // namespace kvn::macro
