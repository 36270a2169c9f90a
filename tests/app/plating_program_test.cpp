// Group pulse plating set in its dialog and run from the menus on a resistor: the
// simulator plays the group the dialog built, and every sample is the current of its step
// times the resistance.

#include "program_rig.h"

#include "sim/cell.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

constexpr double kOhms = 100;

sim::InstrumentConfig platingModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930; // offers 84
    return c;
}

// Two pulses at 1 ms: 20 mA for 10 ms and -5 mA for 5 ms, each in a 20 ms period, no
// baseline current, 2 s shown whole.
constexpr std::initializer_list<std::pair<const char*, const char*>> kTwoPulses{
    {"Check_InGroup(2)", "1"}, {"Check_InGroup(3)", "0"}, {"Check_BaseLineCurrent", "0"},
    {"Check_DispGroup", "0"}, {"Text_SamplePeriod", "0.001"}, {"Text_I(1)", "0.02"}, {"Text_PW(1)", "0.01"},
    {"Text_Term(1)", "0.02"}, {"Text_I(2)", "-0.005"}, {"Text_PW(2)", "0.005"}, {"Text_RealRunTime", "2"}};

// The pulse of each sample: the lead-in at 0, then the group of 40 samples (10 at 20 mA,
// 10 without current, 5 at -5 mA, 15 without current) again and again.
double groupCurrent(int k)
{
    if (k == 0)
        return 0;
    const int at = (k - 1) % 40;
    return at < 10 ? 0.02 : at >= 20 && at < 25 ? -0.005 : 0.0;
}

// Set in its dialog, applied and cancelled once, confirmed and run on a resistor: the
// simulator plays the two pulses the dialog built, every sample is the current of its step
// through the resistor, and the curve and its parameters survive Save As and Open.
TEST(PlatingProgram, TheGroupOnAResistor)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(kOhms), platingModel());
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.chooseTechnique(84);
    p.confirmParameters({}, kTwoPulses);
    if (HasFatalFailure())
        return;
    // 应用 stores a wider first pulse; 取消 gives the confirmed tables back, step times too.
    const auto times = gStepTime;
    const auto values = gStepValue;
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{"Text_PW(1)", "0.015"}});
        click(dialog, "Cmd_Apply");
        EXPECT_EQ(gStepTime[1], 15);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, "Cmd_Cancel");
    });
    EXPECT_EQ(gStepTime, times);
    EXPECT_EQ(gStepValue, values);
    p.confirmParameters({}, {{"Text_PW(1)", "0.01"}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(gStepTime, times);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();

    // Two pulses, every pass recorded.
    const Bytes plate = p.sim.instrument().lastData("wPulsePlate");
    ASSERT_GE(plate.size(), 8u);
    EXPECT_EQ(plate[2] * 256 + plate[3], 4);
    EXPECT_EQ(plate[4] * 256 + plate[5], 1);
    EXPECT_EQ(plate[6] * 256 + plate[7], 0);

    const TechnicPara& para = gTechnicPara;
    ASSERT_EQ(para.plptwork, 2000);
    const auto& work = p.exp().work;
    // With cathodic currents positive (the default convention) a positive current drives the
    // electrode negative.
    const double sign = para.NumCurrentSign;
    int wrong = 0;
    for (int k = 0; k < para.plptwork; ++k) {
        const double expected = sign * groupCurrent(k) * kOhms;
        if (std::fabs(work.gWorkY[std::size_t(k)] - expected) > 0.01 * 2.0 && ++wrong <= 5)
            ADD_FAILURE() << "sample " << k << ": " << work.gWorkY[std::size_t(k)] << " V, not " << expected;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(work.gWorkX[1999], 1.999, 1e-4);

    const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + 2000);
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("plating.kv8")));
    FileChooser::setCurrent(nullptr);
    ASSERT_EQ(para.plnumtechnic, 84) << p.lastMessage();
    ASSERT_EQ(para.plptwork, 2000);
    EXPECT_EQ(std::vector<float>(work.gWorkY.begin(), work.gWorkY.begin() + 2000), y);
    EXPECT_EQ(para.NumSpringLevel, 4);
    EXPECT_EQ(std::vector<std::int32_t>(gStepTime.begin(), gStepTime.begin() + 5),
              std::vector<std::int32_t>(times.begin(), times.begin() + 5));
    EXPECT_EQ(std::vector<float>(gStepValue.begin(), gStepValue.begin() + 5),
              std::vector<float>(values.begin(), values.begin() + 5));
    EXPECT_FLOAT_EQ(para.TimeAll, 2);
    EXPECT_FLOAT_EQ(para.RatioDisp, 1);
    EXPECT_EQ(para.NumDispOnGroup, 1);
    EXPECT_EQ(para.NumDispOffGroup, 0);
}

} // namespace
