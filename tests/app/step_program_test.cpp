// The potential step and constant-potential techniques set in their dialogs and run from the
// program's menus on the simulated instrument.

#include "app/settings/settings_windows.h"
#include "link/command_descs.h"
#include "program_rig.h"

#include "platform/help_viewer.h"

#include <QComboBox>
#include <QLabel>


#include <algorithm>
#include <cmath>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

constexpr double kOhms = 10000;

struct Plateau {
    double current;
    std::int32_t samples;
};

// The current curve as runs of one value (within 1 % of the largest); charge curves first
// become their currents.
std::vector<Plateau> plateaus(const std::vector<float>& y, std::int32_t n, bool charge, float period)
{
    std::vector<double> i;
    for (std::int32_t k = charge ? 1 : 0; k < n; ++k)
        i.push_back(charge ? (double(y[std::size_t(k)]) - y[std::size_t(k - 1)]) / period : y[std::size_t(k)]);
    double top = 0;
    for (double v : i)
        top = std::max(top, std::fabs(v));
    std::vector<Plateau> runs;
    for (double v : i) {
        if (!runs.empty() && std::fabs(runs.back().current - v) <= 0.01 * top)
            ++runs.back().samples;
        else
            runs.push_back({v, 1});
    }
    return runs;
}

struct StepRow {
    int code;
    bool charge;
    std::initializer_list<std::pair<const char*, const char*>> entries;
};

const StepRow kStepRows[] = {
    {51, false, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {52, true, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {53, false,
     {{"Check_Step(4)", "0"}, {"Text_QuietTime", "0"}, {"Text_SamplePeriod", "0.02"}, {"Text_StepTime(1)", "0.2"},
      {"Text_StepTime(2)", "0.4"}, {"Text_StepTime(3)", "0.2"}, {"Text_NumSegment", "2"}}},
    {54, true,
     {{"Check_Step(4)", "0"}, {"Text_QuietTime", "0"}, {"Text_SamplePeriod", "0.02"}, {"Text_StepTime(1)", "0.2"},
      {"Text_StepTime(2)", "0.4"}, {"Text_StepTime(3)", "0.2"}, {"Text_NumSegment", "2"}}},
    {61, false, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {62, true, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {63, false, {{"Text_EnrichTime", "1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {64, true, {{"Text_EnrichTime", "1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
};

// The step levels the set asks for, in the order the run holds them.
std::vector<Plateau> expectedSteps()
{
    const TechnicPara& p = gTechnicPara;
    std::vector<Plateau> want;
    auto add = [&want](double e, std::int32_t n) {
        if (n <= 0)
            return;
        if (!want.empty() && std::fabs(want.back().current - e / kOhms) < 1e-12)
            want.back().samples += n;
        else
            want.push_back({e / kOhms, n});
    };
    // The sample before the steps is taken at entry 0 too.
    add(gStepValue[0], gStepTime[0] + 1);
    for (int s = 0; s < std::max(1, p.plnumsegment); ++s)
        for (int i = 1; i <= std::max(1, p.NumSpringLevel); ++i)
            add(gStepValue[std::size_t(i)], gStepTime[std::size_t(i)]);
    return want;
}

TEST(StepPrograms, EachStepHeldForItsSamples)
{
    for (const StepRow& row : kStepRows) {
        SCOPED_TRACE("technique " + std::to_string(row.code));
        ProgramRig p(std::make_unique<sim::ResistorCell>(kOhms));
        p.chooseTechnique(row.code);
        p.confirmParameters({}, row.entries);
        if (HasFatalFailure())
            return;
        const std::size_t shown = p.messages.shown.size();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
        const TechnicPara ran = gTechnicPara;
        EXPECT_EQ(ran.plptwork, ran.NumSaInCurve);
        const auto& work = p.exp().work;
        const std::vector<Plateau> got = plateaus(work.gWorkY, ran.plptwork, row.charge, ran.piperiodP);
        std::vector<Plateau> want = expectedSteps();
        // A charge curve's currents start at its second sample.
        if (row.charge && --want.front().samples == 0)
            want.erase(want.begin());
        ASSERT_GE(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(std::fabs(got[k].current), std::fabs(want[k].current), 0.02 * std::fabs(want[k].current) + 1e-9)
                << "step " << k;
            EXPECT_NEAR(got[k].samples, want[k].samples, 1) << "step " << k;
        }
        const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + ran.plptwork);
        ScriptedFileChooser chooser;
        FileChooser::setCurrent(&chooser);
        p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("step%1.kv8").arg(row.code)));
        FileChooser::setCurrent(nullptr);
        EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork);
        EXPECT_EQ(std::vector<float>(work.gWorkY.begin(), work.gWorkY.begin() + ran.plptwork), y);
    }
}

} // namespace

namespace {

// The iR compensation window's test on cells whose time constant (100 ohm and 10 uF: 1 ms)
// is well above the 50 µs samples: right after the step the current is set by the series
// resistance alone. The resistor-capacitor cell, and the redox couple with that solution
// resistance and double layer, whose charge is stepped exactly over each sample; the
// method's own extrapolation (two samples back to the step, times 1.04) is good to a few per
// cent on a decay of 20 samples. The window stays open through the run and shows the result
// as it arrives; "确定" with compensation on then hands 95 % of it to the run parameters.
TEST(IrTestProgram, OpenWindowShowsTheSeriesResistance)
{
    constexpr double kSeries = 100;
    sim::RedoxParams redox;
    redox.solutionOhms = kSeries;
    redox.doubleLayer = 10e-6 / redox.area;
    for (const bool couple : {false, true}) {
        SCOPED_TRACE(couple ? "redox couple" : "resistor-capacitor");
        ProgramRig p(couple ? std::unique_ptr<sim::Cell>(std::make_unique<sim::RedoxCell>(redox))
                            : std::make_unique<sim::RcCell>(kSeries, 10e-6));
        const std::size_t shown = p.messages.shown.size();
        const QString prefix = QStringLiteral("测试结果：溶液电阻 =");
        double measured = 0;
        p.withModal(QStringLiteral("menu_iR降补偿设置"), [&](QWidget& fir) {
            [&] {
                // The start button works only while "自动测试" is selected.
                const auto automatic = fir.findChildren<QRadioButton*>(QStringLiteral("Option_手动输入(0)"));
                ASSERT_EQ(automatic.size(), 1);
                automatic.front()->click();
                click(fir, "Cmd_启动测试");
                ASSERT_EQ(gTechnicPara.plnumtechnic, 51) << p.lastMessage();
                ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
                EXPECT_EQ(gTechnicPara.plptwork, 111);
                EXPECT_EQ(gTechnicPara.plnumtechnic, 0);
                ASSERT_TRUE(fir.isVisible());
                auto* label = fir.findChild<QLabel*>(QStringLiteral("Label_测试结果"));
                ASSERT_NE(label, nullptr);
                const QString text = label->text();
                ASSERT_TRUE(text.startsWith(prefix) && text.endsWith(QStringLiteral("Ω"))) << text.toStdString();
                bool ok = false;
                measured = text.mid(prefix.size()).chopped(1).toDouble(&ok);
                ASSERT_TRUE(ok) << text.toStdString();
            }();
            // The window closes only through "确定", also after a failure above.
            if (auto* on = childOf<QCheckBox>(fir, "Check_开启补偿"))
                on->setChecked(true);
            click(fir, "Cmd_确定");
        });
        EXPECT_NEAR(measured, kSeries, 0.05 * kSeries);
        EXPECT_NEAR(gTechnicPara.RCompIR, 0.95 * measured, 0.01);
        EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
    }
}

// "只补偿一次": the first voltammogram after "确定" runs compensated, and its start unticks
// the window's box, so the second one runs without: the compensation DAC back at 0 and
// the resistance gone from the panel.
TEST(IrTestProgram, CompensatedOnceCompensatesTheFirstOfTwoRuns)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_iR降补偿设置"), [](QWidget& fir) {
        const auto manual = fir.findChildren<QRadioButton*>(QStringLiteral("Option_手动输入(1)"));
        ASSERT_EQ(manual.size(), 1);
        manual.front()->click();
        typeText(fir, QStringLiteral("Text_手动输入溶液电阻"), "50");
        typeText(fir, QStringLiteral("Text_补偿比率"), "100");
        auto* on = fir.findChild<QCheckBox*>(QStringLiteral("Check_开启补偿"));
        ASSERT_NE(on, nullptr);
        if (!on->isChecked())
            on->click();
        click(fir, "Option_只补偿一次");
        click(fir, "Cmd_确定");
    });
    ASSERT_FLOAT_EQ(gTechnicPara.RCompIR, 50.0f);

    const std::int32_t dac = *commandNumber("aOutDac8811");
    std::vector<Bytes> codes;
    p.sim.onFrame = [&](const sim::CommandFrame& f) {
        if (f.number == dac)
            codes.push_back(f.data);
    };
    const auto zero = [](const Bytes& b) {
        return std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; });
    };
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_FALSE(zero(codes[0]));
    EXPECT_EQ(p.exp().setup.reg(16), 161);
    const QString line = QStringLiteral("IR降补偿电阻(Ω) = 50");
    EXPECT_TRUE(p.textList().contains(line)) << p.textList().toStdString();
    EXPECT_FALSE(p.program.settings().FIR.options.Check_开启补偿);

    p.w.pub.run.mNeedSave = false;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_TRUE(zero(codes[1]));
    EXPECT_EQ(p.exp().setup.reg(16), 160);
    EXPECT_EQ(gTechnicPara.RCompIR, 0.0f);
    EXPECT_FALSE(p.textList().contains(QStringLiteral("IR降补偿电阻"))) << p.textList().toStdString();
    p.withModal(QStringLiteral("menu_iR降补偿设置"), [](QWidget& fir) {
        auto* on = fir.findChild<QCheckBox*>(QStringLiteral("Check_开启补偿"));
        ASSERT_NE(on, nullptr);
        EXPECT_FALSE(on->isChecked());
        click(fir, "Cmd_确定");
    });
    EXPECT_EQ(gTechnicPara.RCompIR, 0.0f);
}

// "帮助" of each dialog opens the help at the dialog's own topic.
TEST(StepPrograms, HelpOpensTheDialogsTopic)
{
    const std::pair<int, std::int32_t> topics[] = {{51, 2020501}, {53, 2020503}, {61, 2020601}, {63, 2020603}};
    for (const auto& [code, topic] : topics) {
        SCOPED_TRACE("technique " + std::to_string(code));
        ProgramRig p;
        platform::RecordingHelpViewer help;
        p.w.setHelpViewer(&help);
        p.chooseTechnique(code);
        p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
            click(dialog, "Cmd_Help");
            click(dialog, "Cmd_Cancel");
        });
        EXPECT_EQ(help.ids, std::vector<std::int32_t>{topic});
        p.w.setHelpViewer(nullptr);
    }
}

} // namespace

namespace {

// The largest deviation of i x sqrt(t) of the stored chronoamperogram from Cottrell's between
// 0.1 s and 10 s after the step, each sample the mean of its conversions (spread over its
// period, as the converter takes them). `first` is the index of the first sample after the
// step, which ends a period after it.
double worstCottrellDeviation(ProgramRig& p, std::int32_t first)
{
    const sim::RedoxParams c;
    const double k = 96485.332 * c.area * c.concentration * std::sqrt(c.diffusion / M_PI);
    const TechnicPara& r = gTechnicPara;
    const double period = r.piperiodP;
    const int pre = std::max(1, int(r.NumPreSample));
    double worst = 0;
    for (std::int32_t j = first; j < r.plptwork; ++j) {
        const double end = (j - first + 1) * period;
        if (end < 0.1 || end > 10.0)
            continue;
        double expected = 0;
        for (int m = 0; m < pre; ++m)
            expected += k / std::sqrt(end - period * m / pre) / pre;
        const double got = r.NumCurrentSign * p.exp().work.gWorkY[std::size_t(j)];
        worst = std::max(worst, std::fabs(got / expected - 1));
    }
    return worst;
}

// A cell that recovers: after two cyclic voltammograms, a potential step from the reduced
// form's potential to well past the couple's decays as Cottrell's law says, within 3 % from
// 0.1 s to 10 s, once the cell has stood for a minute (natural convection renews the solution
// the sweeps oxidised), or once the stirrer has run for 5 s (the deposition of 063, stirred).
TEST(RecoveringCellProgram, ACottrellDecayAfterTwoSweepsOnceTheCellHasStoodOrBeenStirred)
{
    for (const bool stirred : {false, true}) {
        SCOPED_TRACE(stirred ? "stirred for 5 s" : "quiet for 60 s");
        ProgramRig p;
        p.runCyclicVoltammogram();
        p.w.pub.run.mNeedSave = false;
        p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
        p.runCyclicVoltammogram();
        p.w.pub.run.mNeedSave = false;
        p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
        p.chooseTechnique(stirred ? 63 : 51);
        p.withModal(QStringLiteral("menu_SetPara"), [stirred](QWidget& d) {
            if (stirred)
                ProgramRig::typeInto(d, {{"Text_PeriodP", "0.01"}, {"Text_EnrichEeee", "0"}, {"Text_EnrichTime", "5"},
                                         {"Check_Stir", "1"}, {"Text_QuietEeee", "0"}, {"Text_QuietTime", "0"},
                                         {"Text_Step1Eeee", "0.6"}, {"Text_Step1Time", "10"}});
            else
                ProgramRig::typeInto(d, {{"Text_PeriodP", "0.01"}, {"Text_QuietEEEE", "0"}, {"Text_QuietTime", "60"},
                                         {"Check_BeforeJump", "0"}, {"Text_Step1Eeee", "0.6"},
                                         {"Text_Step1Time", "10"}});
            if (auto* range = d.findChild<QComboBox*>(QStringLiteral("Combo_AScale")))
                range->setEditText(QStringLiteral("1e-04"));
            click(d, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        ASSERT_GE(gTechnicPara.plptwork, 1000);
        // The step's first sample carries the largest current.
        const auto& y = p.exp().work.gWorkY;
        std::int32_t first = 0;
        for (std::int32_t j = 0; j < gTechnicPara.plptwork; ++j)
            if (std::fabs(y[std::size_t(j)]) > std::fabs(y[std::size_t(first)]))
                first = j;
        EXPECT_LT(worstCottrellDeviation(p, first), 0.03);
    }
}

} // namespace
