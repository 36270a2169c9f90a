// The open-circuit monitor in a stand-in host dialog, over the program's link and clock on
// the simulated instrument.

#include "program_rig.h"

#include "core/number_text.h"

#include "app/program_wiring.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/ocp_monitor.h"

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;
using namespace kvn::dialogs;

namespace {

// The least a ParamDialogModel needs as its host. Only the filter value and the run state carry
// data; the run state is a reference to the program's own, so the tests can read there what the
// dialog requested. The other members give fixed answers or do nothing.
struct StandInHost : ParamDialogHost {
    explicit StandInHost(RunState& r) : run(r) {}
    float filter = 0;
    RunState& run;
    float& gFilterFreq() override { return filter; }
    QString gE2ModuleText() const override { return {}; }
    bool engineeringMode() const override { return false; }
    RunState& runState() override { return run; }
    void ShowHelpTopic(std::int32_t) override {}
    void showChildDialog(const QString&) override {}
    std::int32_t instrumentVersion() const override { return 4; }
    void ReadInstrumentType() override {}
    void selectMainDisplayMode(int) override {}
    void tickImpedanceAutoRange() override {}
};

// Counts the readings the monitor takes.
struct CountingInstrument : OcpInstrument {
    // Forwards every call to the wrapped instrument, which must outlive this object.
    explicit CountingInstrument(OcpInstrument& i) : inner(i) {}
    OcpInstrument& inner;
    int reads = 0;
    void SendASetA(const std::array<std::uint8_t, 8>& d) override { inner.SendASetA(d); }
    void SendASetB(const std::array<std::uint8_t, 8>& d) override { inner.SendASetB(d); }
    void WaitTicks(int n) override { inner.WaitTicks(n); }
    Read readFourWords(std::array<std::uint16_t, 4>& w) override
    {
        // Counted before the call, so a reading that fails counts too.
        ++reads;
        return inner.readFourWords(w);
    }
    std::int32_t& gVadZero() override { return inner.gVadZero(); }
    void showVadZero(const QString& t) override { inner.showVadZero(t); }
};

// Has static storage, so form.codes stays valid even if it only refers to this array.
constexpr std::array<std::int16_t, 1> kCodes{101};

sim::RelaxingParams relaxingCell()
{
    sim::RelaxingParams cell;
    cell.rest = -0.3;
    cell.offset = 0.02;
    cell.tau = 5;
    return cell;
}

// The monitor of a stand-in dialog of technique 101 on the program's instrument.
struct MonitorRig {
    // The body runs after all members are built, so dialog and monitor are constructed with an
    // empty form; it is filled before a test calls activate(). The technique is set here so that
    // building the ProgramRig cannot overwrite it.
    MonitorRig()
    {
        gTechnicPara.plnumtechnic = 101;
        form.formName = "frmStandInMonitor";
        form.codes = kCodes;
        form.trigger = CheckTrigger::ApplyAndOk;
        form.e2OnOk = E2OnOk::None;
        form.factory = FactoryOnActivation::NoLoad;
        monitor.startingOk = [] { return true; };
    }
    // The order of these members matters: each one uses those above it, and destruction runs in
    // reverse, so the program goes last.
    ProgramRig p{std::make_unique<sim::RelaxingCell>(relaxingCell())};
    DialogDesc form{};
    StandInHost host{p.w.pub.run};
    ParamDialogModel dialog{form, host};
    CountingInstrument inst{p.program.ocpInstrument()};
    OcpMonitor monitor{dialog, inst, p.clock, p.w.pub.run, {true, "30", &gTechnicPara.EvScale}};
};

TEST(OcpMonitorProgram, CountdownRequestsTheStartAtThe31stReading)
{
    MonitorRig r;
    ProgramRig& p = r.p;
    ParamDialogModel& dialog = r.dialog;
    CountingInstrument& inst = r.inst;
    OcpMonitor& monitor = r.monitor;
    // Taken inside onHide, because the values that count are those at the moment the dialog
    // closes. A readings value of -1 means it has not closed yet.
    struct AtHide {
        int readings = -1;
        std::int32_t pending = 0;
        ParaState state = ParaNotLoaded;
        bool timerOn = true;
    } seen;
    dialog.onHide = [&] {
        seen.readings = inst.reads - 1; // the zeroing read is not a reading
        seen.pending = p.w.pub.run.gPendingTechnic;
        seen.state = static_cast<ParaState>(gParaState);
        seen.timerOn = monitor.timer().enabled();
    };
    dialog.activate();
    monitor.activate();
    dialog.setChecked(QStringLiteral("Check_Timer"), true);
    ASSERT_TRUE(dialog.checked(QStringLiteral("Check_MeasureOpenE"))) << p.lastMessage();
    // The limit turns a monitor that never closes its dialog into a failure instead of an endless
    // wait.
    EXPECT_TRUE(p.clock.advanceUntil([&] { return seen.readings >= 0; }, 40000)) << p.lastMessage();
    EXPECT_EQ(seen.readings, 31);
    EXPECT_EQ(seen.pending, 101);
    EXPECT_EQ(seen.state, ParaConfirmed);
    EXPECT_FALSE(seen.timerOn);
    // The cell's potential as the monitor read it, relaxing towards its rest value.
    EXPECT_NEAR(dialog.number(QStringLiteral("Text_OpenE")), -0.3 + 0.02 * std::exp(-31.0 / 5), 0.003);
}

// The monitor's zeroing read shows the converter's zero in the debug window D1, which shows
// what arrives while it is hidden too.
TEST(OcpMonitorProgram, TheZeroingReadShowsTheConverterZeroInTheDebugWindow)
{
    MonitorRig r;
    // Starts from a known value. The expected text is built from the same field after the read, so
    // the test does not depend on the figure measured.
    r.p.link.state.gVadZero = 0;
    r.dialog.activate();
    r.monitor.activate();
    r.dialog.setChecked(QStringLiteral("Check_Timer"), true);
    ASSERT_GE(r.inst.reads, 1) << r.p.lastMessage();
    QWidget* d1 = r.p.w.windows.window(QStringLiteral("D1"));
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(lineEditText(*d1, QStringLiteral("Text_gVadZero")),
              QStringLiteral("ADS8381零点 =") + signedNumberText(r.p.link.state.gVadZero));
}

} // namespace
