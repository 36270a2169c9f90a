// Spectra of low resistances as the user runs them from the dialog: letter C on its large
// current path, letter D through its 100 ohm series resistor, letter E switching to its
// low-impedance series mode at the first point.

#include "program_rig.h"

#include "sim/cell.h"

#include <QCheckBox>

namespace kvn::app::test {
namespace {

std::unique_ptr<sim::Cell> standardResistor(double ohms)
{
    sim::ImpedanceCircuit c;
    c.kind = sim::ImpedanceCircuit::Kind::Resistor;
    c.rs = ohms;
    return std::make_unique<sim::ImpedanceCell>(c);
}

struct LowCase {
    int version;
    double ohms;
    bool seriesMode; // the board had the series mode switched in while the points were measured
};

TEST(ImpedanceLowResistanceProgram, SpectrumReadsTheResistorThroughTheSeriesResistor)
{
    const LowCase cases[] = {
        {3, 1, false},
        {3, 5, false},
        {3, 20, false},
        {4, 10, false},
        {4, 1, false},
        {5, 10, true},
        {5, 1, true},
        {5, 40, true},
        {5, 100, false},
    };
    for (const LowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "letter " << char('A' + c.version - 1) << ", " << c.ohms << " ohm");
        sim::InstrumentConfig config;
        config.version = c.version;
        ProgramRig p(standardResistor(c.ohms), config);
        // aSetC's first byte as the board receives it, while a point is measured: 0 while
        // the series mode is in.
        std::vector<int> setC;
        p.sim.onFrame = [&](const sim::CommandFrame& f) {
            if (f.number == 0x5113 && p.w.pub.run.f_Running)
                setC.push_back(f.at(0));
        };
        p.chooseTechnique(131);
        p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
            ASSERT_EQ(d.objectName(), QStringLiteral("frmSetPara131交流阻抗"));
            auto* autoRange = d.findChild<QCheckBox*>(QStringLiteral("Check_ImpeAutoScale"));
            ASSERT_NE(autoRange, nullptr);
            autoRange->setChecked(true);
            ProgramRig::typeInto(d, {{2, "10000"}, {3, "1000"}});
            p.messages.answers.push_back(MsgAnswer::Yes);
            click(d, "Cmd_Enter");
        });
        ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
        ASSERT_TRUE(p.clock.advanceUntil([&] { return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0; }, 600000))
            << p.lastMessage();
        p.sim.onFrame = nullptr;
        const auto& table = p.exp().impedance.run.table;
        ASSERT_GT(table.count(), 3);
        EXPECT_EQ(gTechnicPara.plptwork, table.count());
        ASSERT_GE(setC.size(), 2u);
        // The last frame before the run's end is that of the last point.
        EXPECT_EQ(setC[setC.size() - 2] == 0, c.seriesMode);
        const auto& work = p.exp().work;
        for (int i = 0; i < gTechnicPara.plptwork; ++i) {
            EXPECT_NEAR(1 / work.gWorkY[i], c.ohms, 0.01 * c.ohms) << i << " at " << work.gWorkX[i] << " Hz";
            EXPECT_NEAR(work.gWorkY2[i], 0, 0.01) << i;
        }
    }
}

} // namespace
} // namespace kvn::app::test
