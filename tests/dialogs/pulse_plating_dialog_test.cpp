#include "dialogs/steps/pulse_plating_dialog.h"

#include "core/number_text.h"
#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString indexed(const char* base, int i) { return indexedName(base, i); }

// The dialog opened on the factory example of 84, as the chooser leaves it.
struct Plating {
    DialogWorld world;
    FakeDialogHost host;
    std::unique_ptr<ParamDialogModel> m;
    int hidden = 0;
    std::vector<QString> focused;

    Plating()
    {
        gTechnicPara.plnumtechnic = 84;
        SetDefaultPara(84);
        m = std::make_unique<ParamDialogModel>(pulsePlatingDialog(), host);
        m->onHide = [this] { ++hidden; };
        m->onFocus = [this](const QString& name) { focused.push_back(name); };
        m->activate();
        world.messages.shown.clear();
    }
    // Types into a box by name, or ticks ("1") / unticks ("0") a box by name.
    void set(const char* name, const char* text)
    {
        const QString n = u(name);
        if (n.startsWith(QStringLiteral("Check_"))) {
            m->setChecked(n, QByteArray(text) == "1");
            return;
        }
        for (const FieldDesc& f : m->desc().fields)
            if (fieldName(f) == n) {
                m->setFieldText(f.index, u(text));
                return;
            }
        ADD_FAILURE() << "no box " << name;
    }
    void set(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        for (const auto& [name, text] : entries)
            set(name, text);
    }
    QString text(const char* name) const { return m->text(u(name)); }
    bool ok()
    {
        const int before = hidden;
        m->click(QStringLiteral("Cmd_Enter"));
        return hidden > before;
    }
    void apply() { m->click(QStringLiteral("Cmd_Apply")); }
    QString lastMessage() const
    {
        return world.messages.shown.empty() ? QString() : world.messages.shown.back().text;
    }
    std::uint32_t color(const char* name) const { return m->control(u(name)).color; }
};

// A two-pulse group at 1 ms: 20 mA for 10 ms and -5 mA for 5 ms, each in a 20 ms period, no
// baseline, a 2 s run shown whole.
constexpr std::initializer_list<std::pair<const char*, const char*>> kTwoPulses{
    {"Check_InGroup(2)", "1"}, {"Check_InGroup(3)", "0"}, {"Check_BaseLineCurrent", "0"},
    {"Check_DispGroup", "0"}, {"Text_SamplePeriod", "0.001"}, {"Text_I(1)", "0.02"}, {"Text_PW(1)", "0.01"},
    {"Text_Term(1)", "0.02"}, {"Text_I(2)", "-0.005"}, {"Text_PW(2)", "0.005"}, {"Text_RealRunTime", "2"}};

// Activation of the factory example: the four pulses of the group ticked, one period for all
// of them, the stored counts shown as seconds and the control values as amperes.
TEST(PulsePlatingDialog, ActivationShowsTheFactoryGroup)
{
    Plating d;
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(d.m->checked(indexed("Check_InGroup", i)), i <= 4) << i;
    EXPECT_FALSE(d.m->checked(u("Check_BaseLineCurrent")));
    EXPECT_FALSE(d.m->checked(u("Check_SeparateTerm")));
    EXPECT_EQ(d.m->selectedOption("Option_RealRunTime"), 0);
    EXPECT_EQ(d.text("Text_SamplePeriod"), u("0.0001"));
    EXPECT_EQ(d.text("Text_PW(4)"), u("0.0005"));
    EXPECT_EQ(d.text("Text_Term(4)"), u("0.002"));
    EXPECT_EQ(d.text("Text_RealRunTime"), u("360."));
    EXPECT_EQ(d.text("Text_BaseLineCurrent"), u("0"));
    EXPECT_NEAR(readValueText(d.text("Text_I(4)")) * gTechnicPara.RhScale, gStepValue[7], 1e-6);
    EXPECT_EQ(d.text("Label_Titel"), u("脉冲电镀法"));
    // Pulses outside the group and the baseline are disabled; pulse 1 never is.
    EXPECT_FALSE(d.m->enabled(u("Text_I(5)")));
    EXPECT_FALSE(d.m->enabled(u("Text_Term(2)")));
    EXPECT_FALSE(d.m->enabled(u("Text_BaseLineCurrent")));
    EXPECT_TRUE(d.m->enabled(u("Text_Term(1)")));
    EXPECT_FALSE(d.m->enabled(u("Text_NetQAH")));
    EXPECT_EQ(gTechnicPara.plNumXdirection, 1);
    EXPECT_EQ(gTechnicPara.plNumydirection, -1);
}

// The ticked pulses stay a run from pulse 1; the count of steps follows at the next check.
TEST(PulsePlatingDialog, GroupTicksStayContiguous)
{
    Plating d;
    d.set("Check_InGroup(5)", "1");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(d.m->checked(indexed("Check_InGroup", i)), i <= 5) << i;
    EXPECT_TRUE(d.m->enabled(u("Text_I(5)")));
    d.apply();
    EXPECT_EQ(gTechnicPara.NumSpringLevel, 10);
    d.set("Check_InGroup(3)", "0");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(d.m->checked(indexed("Check_InGroup", i)), i <= 2) << i;
    d.set("Check_InGroup(1)", "0");
    EXPECT_TRUE(d.m->checked(u("Check_InGroup(1)")));
    d.apply();
    EXPECT_EQ(gTechnicPara.NumSpringLevel, 4);
    EXPECT_EQ(d.hidden, 0);
}

// Without separate periods every pulse, in the group or not, takes pulse 1's period at each
// refresh; a stored group whose periods differ ticks the box at the next activation.
TEST(PulsePlatingDialog, PeriodsFollowPulseOneUnlessSeparate)
{
    Plating d;
    d.set(kTwoPulses);
    d.set("Text_Term(1)", "0.03");
    d.set("Check_BaseLineCurrent", "1"); // any refresh
    for (int i = 2; i <= 8; ++i)
        EXPECT_EQ(d.m->text(indexed("Text_Term", i)), u("0.03")) << i;
    d.set("Check_SeparateTerm", "1");
    EXPECT_TRUE(d.m->enabled(u("Text_Term(2)")));
    EXPECT_FALSE(d.m->enabled(u("Text_Term(5)")));
    d.set({{"Text_Term(2)", "0.04"}, {"Text_BaseLineCurrent", "0.001"}});
    d.apply();
    EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
    EXPECT_EQ(gStepTime[3] + gStepTime[4], 40);
    EXPECT_EQ(gStepTime[1] + gStepTime[2], 30);
    gParaState = ParaConfirmed;
    d.set("Check_SeparateTerm", "0");
    d.m->activate();
    EXPECT_TRUE(d.m->checked(u("Check_SeparateTerm")));
    EXPECT_EQ(d.text("Text_Term(2)"), u("0.04"));
    EXPECT_TRUE(d.m->checked(u("Check_BaseLineCurrent")));
}

// The step tables: entry 0 the lead-in, each pulse its current and width, then the baseline
// for the rest of its period; the range from the largest current; the display of a short run.
TEST(PulsePlatingDialog, StoresTheGroupLayout)
{
    Plating d;
    d.set(kTwoPulses);
    ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(p.NumSpringLevel, 4);
    EXPECT_FLOAT_EQ(p.piperiodP, 0.001f);
    EXPECT_EQ(std::vector<std::int32_t>(gStepTime.begin(), gStepTime.begin() + 5),
              (std::vector<std::int32_t>{1, 10, 10, 5, 15}));
    EXPECT_FLOAT_EQ(p.piIaScale, 0.032f);
    EXPECT_FLOAT_EQ(gStepValue[0], 0);
    EXPECT_FLOAT_EQ(gStepValue[1], 0.02f * p.RhScale);
    EXPECT_FLOAT_EQ(gStepValue[3], -0.005f * p.RhScale);
    EXPECT_FLOAT_EQ(gStepValue[2], 0);
    EXPECT_FLOAT_EQ(p.TimeAll, 2);
    EXPECT_FLOAT_EQ(p.RatioDisp, 1);
    EXPECT_EQ(p.NumSaInCurve, 2000);
    EXPECT_EQ(p.NumDispOnGroup, 1);
    EXPECT_EQ(p.NumDispOffGroup, 0);
    EXPECT_EQ(p.NumSaPerSegment, 40);
    // (0.02 × 10 − 0.005 × 5) / 40 A for 2 s.
    EXPECT_NEAR(p.QAmpereHour, 0.004375 * 2 / 3600, 1e-9);
    EXPECT_EQ(d.text("Label_NumDisplayDot"), u("显示样点数 =2000"));
    EXPECT_EQ(gParaDialogOK, -1);
    // Shown again as it was typed.
    gParaState = ParaConfirmed;
    d.m->activate();
    EXPECT_EQ(d.text("Text_I(2)"), u("-0.005"));
    EXPECT_EQ(d.text("Text_PW(2)"), u("0.005"));
    EXPECT_EQ(d.text("Text_Term(2)"), u("0.02"));
    EXPECT_EQ(readValueText(d.text("Text_RealRunTime")), 2);
}

// Every refusal of the chain: its message, the boxes it marks and where the focus goes.
TEST(PulsePlatingDialog, RefusalsAndPasses)
{
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> entries;
        const char* message; // null: accepted
        std::initializer_list<const char*> red;
        const char* focus;
    };
    const Case cases[] = {
        {"not a number", {{"Text_PW(2)", "abc"}}, "请输入数字！", {"Text_PW(2)"}, "Text_PW(2)"},
        {"0.5 A passes", {{"Text_I(1)", "0.5"}}, nullptr, {}, nullptr},
        {"-0.5 A passes", {{"Text_I(2)", "-0.5"}}, nullptr, {}, nullptr},
        {"0.51 A", {{"Text_I(2)", "0.51"}}, "电流超限：[-0.5, 0.5]", {"Text_I(2)"}, "Text_I(2)"},
        {"baseline beyond", {{"Check_BaseLineCurrent", "1"}, {"Text_BaseLineCurrent", "-0.6"}},
         "电流超限：[-0.5, 0.5]", {"Text_BaseLineCurrent"}, "Text_BaseLineCurrent"},
        {"period too short", {{"Text_SamplePeriod", "0.00001"}}, "采样周期超限：[0.00005,100]，请重新设置！",
         {"Text_SamplePeriod"}, "Text_SamplePeriod"},
        {"width below the period", {{"Text_PW(2)", "0.0005"}},
         "<脉冲宽度>应大于<采样周期>！请增大<脉冲宽度>，或减小<采样周期>。", {"Text_SamplePeriod", "Text_PW(2)"},
         "Text_PW(2)"},
        {"width equal to the period passes", {{"Text_PW(2)", "0.001"}}, nullptr, {}, nullptr},
        {"period below the sample period", {{"Text_PW(1)", "0.001"}, {"Text_Term(1)", "0.0005"}},
         "<脉冲周期>应大于<采样周期>！请增大<脉冲周期>，或减小<采样周期>。", {"Text_SamplePeriod", "Text_Term(1)"},
         "Text_Term(1)"},
        {"width not a multiple",
         {{"Text_SamplePeriod", "0.0001"}, {"Text_PW(1)", "0.00033"}, {"Text_RealRunTime", "0.2"}},
         "<脉冲宽度>应是<采样周期>的整数倍！如：0.0003，或减小<采样周期>。", {"Text_SamplePeriod", "Text_PW(1)"},
         "Text_PW(1)"},
        {"0.0003 / 0.0001 is whole", {{"Text_SamplePeriod", "0.0001"}, {"Text_PW(1)", "0.0003"},
                                      {"Text_RealRunTime", "0.2"}}, nullptr, {}, nullptr},
        {"period not a multiple", {{"Text_Term(1)", "0.0205"}},
         "<脉冲周期>应是<采样周期>的整数倍！如：0.02，或减小<采样周期>。", {"Text_SamplePeriod", "Text_Term(1)"},
         "Text_Term(1)"},
        {"width equal to its period", {{"Text_PW(1)", "0.02"}},
         "<脉冲宽度>应小于<脉冲周期>！请减小<脉冲宽度>，或增大<脉冲周期>。", {"Text_PW(1)", "Text_Term(1)"},
         "Text_PW(1)"},
        {"charge of the group 0", {{"Text_I(2)", "-0.02"}, {"Text_PW(2)", "0.01"}},
         "您所设计的群脉冲电量代数和为0，请重新设计！", {"Text_I(1)", "Text_PW(8)", "Text_Term(8)"}, "Text_I(1)"},
        {"a baseline makes it pass",
         {{"Text_I(2)", "-0.02"}, {"Text_PW(2)", "0.01"}, {"Check_BaseLineCurrent", "1"},
          {"Text_BaseLineCurrent", "0.001"}}, nullptr, {}, nullptr},
        {"run time beyond", {{"Text_SamplePeriod", "0.005"}, {"Text_RealRunTime", "1280001"}},
         "运行时间应小于1280000秒。请重新设置！", {"Text_RealRunTime"}, "Text_RealRunTime"},
        {"no run time", {{"Text_RealRunTime", "0"}}, "<运行时间>应大于0秒。请重新设置！", {"Text_RealRunTime"},
         "Text_RealRunTime"},
        {"long run, short period", {{"Text_SamplePeriod", "0.0005"}, {"Text_RealRunTime", "200000"}},
         "运行时间超过100000秒时，采样周期不得小于0.001秒。请重新设置<运行时间>、<采样周期>！",
         {"Text_SamplePeriod", "Text_RealRunTime"}, "Text_SamplePeriod"},
        {"long run at 1 ms passes", {{"Text_RealRunTime", "200000"}}, nullptr, {}, nullptr},
        {"charge too large", {{"Option", "1"}, {"Text_NetQAH", "10"}},
         "电量过大，运行时间超过1280000秒。请重新设置：<净镀电量>、<脉冲电流>、<脉冲宽度>、<脉冲周期>！",
         {"Text_NetQAH"}, "Text_NetQAH"},
        {"charge against the mean current", {{"Option", "1"}, {"Text_NetQAH", "-0.001"}},
         "<净镀电量>应不为0，且与群脉冲的平均电流同号。请重新设置！", {"Text_NetQAH"}, "Text_NetQAH"},
        {"too many shown", {{"Check_DispGroup", "1"}, {"Text_RatioDisp", "1"}, {"Text_RealRunTime", "200"}},
         "样点过多，超过100000点。请增大<采样周期>，或缩短<运行时间>！", {"Text_SamplePeriod", "Text_RealRunTime"},
         "Text_SamplePeriod"},
        {"ratio 0", {{"Check_DispGroup", "1"}, {"Text_RatioDisp", "0"}}, "<抽样显示率>应大于0，且不大于1。请重新设置！",
         {"Text_RatioDisp"}, "Text_RatioDisp"},
        {"ratio above 1", {{"Check_DispGroup", "1"}, {"Text_RatioDisp", "1.5"}},
         "<抽样显示率>应大于0，且不大于1。请重新设置！", {"Text_RatioDisp"}, "Text_RatioDisp"},
        {"no pass in a row", {{"Check_DispGroup", "1"}, {"Text_RatioDisp", "0.5"}, {"Text_DispOnGroup", "0"}},
         "<连续显示群数>应不小于1。请重新设置！", {"Text_DispOnGroup"}, "Text_DispOnGroup"},
        // Counts beyond 32 bits: a pulse outside the group with any numbers, and a group of
        // 2^31 samples.
        {"outside the group", {{"Check_SeparateTerm", "1"}, {"Text_Term(2)", "0.02"}, {"Text_PW(5)", "-99999999"}, {"Text_Term(5)", "999999999"}},
         nullptr, {}, nullptr},
        {"a group of 2^31 samples", {{"Text_SamplePeriod", "0.0078125"}, {"Text_PW(1)", "4194304"},
                                     {"Text_Term(1)", "8388608"}, {"Text_PW(2)", "4194304"}}, nullptr, {}, nullptr},
        // A box the user cannot reach hands the focus on.
        {"disabled box not a number", {{"Text_NetQAH", "abc"}}, "请输入数字！", {"Text_NetQAH"}, "Text_I(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plating d;
        d.set(kTwoPulses);
        for (const auto& [name, text] : c.entries) {
            if (std::string(name) == "Option")
                d.m->selectOption("Option_RealRunTime", 1);
            else
                d.set(name, text);
        }
        d.focused.clear();
        const bool accepted = d.ok();
        if (!c.message) {
            EXPECT_TRUE(accepted) << d.lastMessage().toStdString();
            EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
            continue;
        }
        EXPECT_FALSE(accepted);
        ASSERT_EQ(d.world.messages.shown.size(), 1u);
        EXPECT_EQ(d.lastMessage(), u(c.message));
        for (const char* red : c.red)
            EXPECT_EQ(d.color(red), kEntryRed) << red;
        ASSERT_FALSE(d.focused.empty());
        EXPECT_EQ(d.focused.back(), u(c.focus));
        EXPECT_EQ(gParaDialogOK, 0);
        // Any refresh takes the marks away.
        d.set("Check_SeparateTerm", "1");
        for (const char* red : c.red)
            EXPECT_EQ(d.color(red), kEntryBlack) << red;
    }
}

// A net charge gives the run time; the automatic display steps down its ladder; 确定 then
// meets the sampling plan's limit above 1000 samples a second, 应用 does not.
TEST(PulsePlatingDialog, NetChargeAndAutomaticDisplay)
{
    Plating d;
    d.set({{"Check_InGroup(2)", "0"}, {"Text_SamplePeriod", "0.0001"}, {"Text_I(1)", "0.02"},
           {"Text_PW(1)", "0.001"}, {"Text_Term(1)", "0.002"}, {"Text_NetQAH", "0.001"}});
    d.m->selectOption("Option_RealRunTime", 1);
    EXPECT_TRUE(d.m->enabled(u("Text_NetQAH")));
    EXPECT_FALSE(d.m->enabled(u("Text_RealRunTime")));
    d.apply();
    EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
    const TechnicPara& p = gTechnicPara;
    EXPECT_NEAR(p.TimeAll, 360, 0.001);
    EXPECT_NEAR(readValueText(d.text("Text_RealRunTime")), 360, 1e-9);
    EXPECT_FLOAT_EQ(p.RatioDisp, 0.02f);
    EXPECT_EQ(d.text("Text_RatioDisp"), u("0.02"));
    EXPECT_EQ(p.NumSaInCurve, 72000);
    EXPECT_EQ(d.text("Label_NumDisplayDot"), u("显示样点数 =72000"));
    EXPECT_EQ(p.NumDispOffGroup, 49);
    EXPECT_EQ(p.NumSaPerSegment, 50 * 20);
    EXPECT_EQ(d.hidden, 0);
    EXPECT_FALSE(d.ok());
    ASSERT_EQ(d.world.messages.shown.size(), 1u);
    EXPECT_TRUE(d.lastMessage().startsWith(u("当采样周期<0.001S时"))) << d.lastMessage().toStdString();
}

// The manual display: ratio 0.1 with two passes in a row skips 18; the run-time mode writes
// the net charge back.
TEST(PulsePlatingDialog, ManualDisplayAndChargeWrittenBack)
{
    Plating d;
    d.set(kTwoPulses);
    d.set({{"Check_DispGroup", "1"}, {"Text_RatioDisp", "0.1"}, {"Text_DispOnGroup", "2"}});
    EXPECT_TRUE(d.m->enabled(u("Text_RatioDisp")));
    ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(p.NumDispOnGroup, 2);
    EXPECT_EQ(p.NumDispOffGroup, 18);
    EXPECT_EQ(p.NumSaPerSegment, 20 * 40);
    EXPECT_EQ(p.NumSaInCurve, 200);
    EXPECT_FLOAT_EQ(p.TimeDisplay, 0.2f);
    EXPECT_EQ(d.text("Text_NetQAH"), plainNumberText(p.QAmpereHour));
    // Unticked, the passes in a row go back to 1.
    d.set("Check_DispGroup", "0");
    EXPECT_EQ(d.text("Text_DispOnGroup"), u("1"));
}

// A set without a display ratio shows its run time, not a division by 0.
TEST(PulsePlatingDialog, ActivationWithoutARatio)
{
    Plating d;
    gTechnicPara.RatioDisp = 0;
    gTechnicPara.TimeAll = 12;
    gParaState = ParaConfirmed;
    d.m->activate();
    EXPECT_EQ(readValueText(d.text("Text_RealRunTime")), 12);
}

// 出厂例子 brings the factory example back; 帮助 opens the help.
TEST(PulsePlatingDialog, FactoryAndHelp)
{
    Plating d;
    d.set(kTwoPulses);
    d.m->click(u("Cmd_re"));
    EXPECT_EQ(d.text("Text_SamplePeriod"), u("0.0001"));
    EXPECT_TRUE(d.m->checked(u("Check_InGroup(4)")));
    d.m->click(u("Cmd_Help"));
    EXPECT_EQ(d.host.help.size(), 1u);
}

} // namespace
