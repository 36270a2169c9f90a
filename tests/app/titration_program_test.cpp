// The titration and the current scan set in their dialogs and run from the menus on the
// simulator: each step of the staircase decays with the cell's time constant, the potential
// of the current ramp follows the resistor; both files reopen as they were saved.

#include "program_rig.h"

#include "sim/cell.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// The experiment as it was saved: samples and the parameters the file keeps (as their
// seven-digit texts).
struct Saved {
    std::vector<float> x, y, y2;
    TechnicPara para;
    static Saved of(ProgramRig& p)
    {
        const auto& w = p.exp().work;
        const auto n = static_cast<std::ptrdiff_t>(gTechnicPara.plptwork);
        return {{w.gWorkX.begin(), w.gWorkX.begin() + n},
                {w.gWorkY.begin(), w.gWorkY.begin() + n},
                {w.gWorkY2.begin(), w.gWorkY2.begin() + n},
                gTechnicPara};
    }
};

void expectReopenedAsSaved(ProgramRig& p, const Saved& s)
{
    const Saved now = Saved::of(p);
    EXPECT_EQ(now.para.plnumtechnic, s.para.plnumtechnic);
    EXPECT_EQ(now.para.plptwork, s.para.plptwork);
    EXPECT_EQ(now.x, s.x);
    EXPECT_EQ(now.y, s.y);
    EXPECT_EQ(now.y2, s.y2);
    EXPECT_FLOAT_EQ(now.para.piEvInit, s.para.piEvInit);
    EXPECT_FLOAT_EQ(now.para.piEvFinal, s.para.piEvFinal);
    EXPECT_FLOAT_EQ(now.para.piEvIncrement, s.para.piEvIncrement);
    EXPECT_FLOAT_EQ(now.para.piperiodP, s.para.piperiodP);
    EXPECT_FLOAT_EQ(now.para.piRatioScan, s.para.piRatioScan);
    EXPECT_FLOAT_EQ(now.para.piIaScale, s.para.piIaScale);
    EXPECT_EQ(now.para.NumSaInCurve, s.para.NumSaInCurve);
    EXPECT_EQ(now.para.NumCondition1En, s.para.NumCondition1En);
    EXPECT_FLOAT_EQ(now.para.Condition1Value, s.para.Condition1Value);
}

TEST(TitrationProgram, EachStepDecaysWithTheCellsTimeConstant)
{
    constexpr double kOhms = 1000, kFarads = 1e-4; // 0.1 s
    ProgramRig p(std::make_unique<sim::RcCell>(kOhms, kFarads));
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    // The chooser offers the titration with the high-voltage supply, as the fast
    // demonstration shows it.
    p.w.menuAction(QStringLiteral("menu_高压电源"))->setVisible(true);
    p.chooseTechnique(166);
    // Five steps of 10 mV, a second each, sampled every 10 ms in the 0.1 mA range.
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& d) {
        ProgramRig::typeInto(d, {{"Text_静置时间", "0"}, {"Text_起始电位", "0"}, {"Text_终止电位", "0.05"},
                                 {"Text_阶跃幅度", "0.01"}, {"Text_阶跃时间", "1"}, {"Text_采样周期", "0.01"}});
        auto* range = d.findChild<QComboBox*>(QStringLiteral("Combo_AScale"));
        ASSERT_NE(range, nullptr);
        range->setEditText(QStringLiteral("1e-04"));
        auto* steps = d.findChild<QLabel*>(QStringLiteral("Label_阶跃次数"));
        click(d, "Cmd_Enter");
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->text(), QStringLiteral("阶跃次数 = 5."));
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.NumSaInCurve, 500);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    // The curve grows while the run goes on.
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 150; }, 60000)) << p.lastMessage();
    EXPECT_TRUE(p.w.pub.run.f_Running);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.plptwork, 500);

    const auto& y = p.exp().work.gWorkY;
    for (int step = 0; step < 5; ++step) {
        const std::size_t from = static_cast<std::size_t>(step * 100 + 2);
        const double a = y[from], b = y[from + 20];
        ASSERT_GT(b, 0.0) << step;
        EXPECT_NEAR(20 * 0.01 / std::log(a / b), kOhms * kFarads, 0.02 * kOhms * kFarads) << step;
    }

    const Saved saved = Saved::of(p);
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("titration.kv8")));
    FileChooser::setCurrent(nullptr);
    expectReopenedAsSaved(p, saved);
}

// A falling titration, as a battery is discharged in steps: 4.2 V down to 2.5 V by -0.01 V.
// Through the cell's ohmic resistance each step's current gives back its potential, from
// 4.19 V, the start plus one (negative) height, to 2.5 V.
TEST(TitrationProgram, AFallingStaircaseStepsDownABattery)
{
    sim::BatteryParams b;
    b.ohms = 1000; // milliamperes at the ends, the state of charge barely moved
    b.polarisationOhms = 0.01;
    b.polarisationFarads = 1;
    auto owned = std::make_unique<sim::BatteryCell>(b);
    const sim::BatteryCell& cell = *owned;
    ProgramRig p(std::move(owned));
    p.w.menuAction(QStringLiteral("menu_高压电源"))->setVisible(true); // the chooser then offers 166
    p.chooseTechnique(166);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& d) {
        ProgramRig::typeInto(d, {{"Text_静置时间", "0"}, {"Text_起始电位", "4.2"}, {"Text_终止电位", "2.5"},
                                 {"Text_阶跃幅度", "-0.01"}, {"Text_阶跃时间", "0.2"}, {"Text_采样周期", "0.02"}});
        auto* steps = d.findChild<QLabel*>(QStringLiteral("Label_阶跃次数"));
        click(d, "Cmd_Enter");
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->text(), QStringLiteral("阶跃次数 = 170."));
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.NumSaInCurve, 1700);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.plptwork, 1700);

    const auto& y = p.exp().work.gWorkY;
    const double rest = cell.openCircuit();
    for (int step = 0; step < 170; ++step) {
        const double e = rest + b.ohms * y[static_cast<std::size_t>(step * 10 + 5)];
        ASSERT_NEAR(e, 4.19 - 0.01 * step, 0.003) << step;
    }
}

TEST(CurrentScanProgram, PotentialFollowsTheRampThroughAResistor)
{
    constexpr double kOhms = 500;
    ProgramRig p(std::make_unique<sim::ResistorCell>(kOhms));
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.chooseTechnique(181);
    // From -1 mA to 1 mA at 1 mA/s, a sample every millisecond; the high limit far away.
    const auto setRamp = [&p] {
        p.confirmParameters({}, {{"Text_起始电流", "-0.001"}, {"Text_终止电流", "0.001"}, {"Text_扫描速率", "0.001"},
                                 {"Text_采样周期", "0.001"}, {"Check_限制高电位", "1"}, {"Text_限制高电位", "1.5"}});
    };
    setRamp();
    ASSERT_EQ(gTechnicPara.NumSaInCurve, 2001);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();

    // The display-mode view of the curve is closed by the next run.
    p.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    QWidget* view = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("Frm_显示181电流扫描"))
            view = top;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    p.messages.answers.push_back(MsgAnswer::No); // the first ramp is not kept
    const std::size_t asked = p.messages.shown.size() + 1;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.clock.advanceUntil([&p] { return p.w.pub.run.mMonit == 170; }, 10000));
    EXPECT_FALSE(view->isVisible());
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    EXPECT_EQ(p.messages.shown.size(), asked) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.plptwork, 2001);

    const auto& w = p.exp().work;
    // Under the cathodic convention a positive current on X is a cathodic one.
    const double sign = gTechnicPara.NumCurrentSign;
    int checked = 0;
    for (std::int32_t i = 0; i < gTechnicPara.plptwork; ++i) {
        const double amps = w.gWorkX[static_cast<std::size_t>(i)];
        if (std::fabs(amps) < 0.0002)
            continue;
        EXPECT_NEAR(w.gWorkY[static_cast<std::size_t>(i)], sign * amps * kOhms, 0.01 * std::fabs(amps) * kOhms) << i;
        ++checked;
    }
    EXPECT_GT(checked, 1500);
    // The time of every sample beside it.
    EXPECT_NEAR(w.gWorkY2[1000], 1.0, 1e-4);

    const Saved saved = Saved::of(p);
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("ramp.kv8")));
    FileChooser::setCurrent(nullptr);
    expectReopenedAsSaved(p, saved);
}

// A potential limit inside the ramp ends the run there, whichever way the convention
// turns the potential.
TEST(CurrentScanProgram, PotentialLimitEndsTheRamp)
{
    constexpr double kOhms = 500;
    ProgramRig p(std::make_unique<sim::ResistorCell>(kOhms));
    p.chooseTechnique(181);
    p.confirmParameters({}, {{"Text_起始电流", "0"}, {"Text_终止电流", "0.001"}, {"Text_扫描速率", "0.001"},
                             {"Text_采样周期", "0.001"}, {"Check_限制低电位", "1"}, {"Text_限制低电位", "-0.25"},
                             {"Check_限制高电位", "1"}, {"Text_限制高电位", "0.25"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    const std::int32_t n = gTechnicPara.plptwork;
    // 0.25 V is 0.5 mA through the resistor: half the ramp.
    EXPECT_NEAR(n, 500, 5);
    EXPECT_GT(std::fabs(p.exp().work.gWorkY[static_cast<std::size_t>(n - 1)]), 0.25f);
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 1001);
}

} // namespace
