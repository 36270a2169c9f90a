// The factory inspection's run and stop on the main window's run state.

#include "service/screens/factory_inspection.h"

#include "core/run_state.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn::service {
namespace {

// Holds the run state and parameters the form changes in place, and logs each host call as a
// string, so one comparison checks which calls were made, with what values and in what order. form
// comes last because it is built from the members above it.
struct Inspection {
    RunState run;
    TechnicPara para;
    std::vector<QString> calls;
    FactoryInspectionForm form{run, para, host()};
    FactoryInspectionHost host()
    {
        FactoryInspectionHost h;
        h.setSoftGainZero = [this](float g, std::int32_t z) {
            calls.push_back(QStringLiteral("gain %1 zero %2").arg(g).arg(z));
        };
        h.restartMeans = [this] { calls.push_back(QStringLiteral("restart")); };
        h.SendRunState = [this](std::uint8_t s) { calls.push_back(QStringLiteral("state %1").arg(s)); };
        h.WaitTicks = [this](std::int16_t n) { calls.push_back(QStringLiteral("wait %1").arg(n)); };
        h.inform = [this](const QString& t) { calls.push_back(t); };
        return h;
    }
};

TEST(FactoryInspection, RunTurnsTheRunStateIntoTheInspectionAndSendsNothing)
{
    Inspection i;
    EXPECT_TRUE(i.form.frameEEnabled());
    EXPECT_FALSE(i.form.frameIEnabled());
    i.form.Cmd_ERun_Click();
    // The run is started by writing these shared fields. The call list below has no "state" entry,
    // so no run state was sent.
    EXPECT_EQ(i.para.plnumtechnic, 11);
    EXPECT_EQ(i.run.mRTScanStatus, ScanAcquiring);
    EXPECT_EQ(i.run.mTMode, 4);
    EXPECT_EQ(i.run.mMonit, 153);
    EXPECT_TRUE(i.run.f_Running);
    EXPECT_EQ(i.run.mTimer10S, 100);
    EXPECT_EQ(i.calls, (std::vector<QString>{"restart", "gain 1 zero 0"}));
    i.form.showMean(12.3456);
    // Shown with three decimals, rounded: 12.3456 becomes 12.346.
    EXPECT_EQ(i.form.Text_Ad, QStringLiteral("12.346"));
}

// Run during a run would take over its stream: refused, nothing changed.
TEST(FactoryInspection, RunIsRefusedWhileAnExperimentRuns)
{
    Inspection i;
    i.run.f_Running = true;
    // 17 and 13 differ from the 153 and 11 that a started inspection writes, so an overwrite would
    // show.
    i.run.mMonit = 17;
    i.para.plnumtechnic = 13;
    i.form.Cmd_ERun_Click();
    // The refusal message is the sole call: neither the means nor the gain were touched.
    EXPECT_EQ(i.calls, (std::vector<QString>{kInspectionRefused}));
    EXPECT_EQ(i.run.mMonit, 17);
    EXPECT_EQ(i.para.plnumtechnic, 13);
}

// Stop ends the run state, the acquisition too, also when nothing was started.
TEST(FactoryInspection, StopEndsTheAcquisition)
{
    for (bool started : {true, false}) {
        SCOPED_TRACE(started);
        Inspection i;
        if (started)
            i.form.Cmd_ERun_Click();
        // Set by hand so that Stop has something to clear, whether or not a run was started.
        i.form.Check_JOn = true;
        // Drops the calls made by Run, leaving those of Stop to be compared.
        i.calls.clear();
        i.form.Cmd_EStop_Click();
        // State 0 goes out first, then two ticks are waited; both happen without a running
        // inspection too.
        EXPECT_EQ(i.calls, (std::vector<QString>{"state 0", "wait 2"}));
        EXPECT_FALSE(i.form.Check_JOn);
        EXPECT_FALSE(i.run.f_Running);
        EXPECT_EQ(i.run.mRTScanStatus, ScanIdle);
    }
}

} // namespace
} // namespace kvn::service
