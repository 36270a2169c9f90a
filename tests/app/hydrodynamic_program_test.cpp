// Hydrodynamic modulation voltammetry set in its dialog and run from the menus at the
// simulator's rotating disk: the control output turns the disk, and on the limiting-current
// plateau each point's peak-to-peak current is the Levich difference between the top and the
// bottom rotation rate.

#include "program_rig.h"

#include "sim/cell.h"

#include <QAction>

#include <algorithm>
#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

sim::InstrumentConfig fullModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    return c;
}

TEST(HydrodynamicProgram, PlateauCurrentSwingsByTheLevichDifference)
{
    const sim::RotatingDiskParams disk;
    ProgramRig p(std::make_unique<sim::RotatingDiskCell>(disk), fullModel());
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.chooseTechnique(261);
    // Three points on the plateau, one slow modulation period each (20 s against a layer
    // that follows in well under a second).
    p.confirmParameters({{1, "3"}, {2, "0.45"}, {3, "0.55"}, {4, "0.05"}, {6, "0.05"}, {8, "1"}});
    ASSERT_EQ(gTechnicPara.plnumsegment, 3);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 1; }, 60000)) << p.lastMessage();
    EXPECT_TRUE(p.w.pub.run.f_Running);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    ASSERT_EQ(gTechnicPara.plptwork, 3) << p.lastMessage();

    // The disk turned between 2900 and 3100 rpm, 1 V a 1000 rpm, while the points were taken;
    // at the end the output went back to 0 V.
    const auto& trace = p.sim.instrument().controlTrace();
    ASSERT_FALSE(trace.empty());
    double top = 0, bottom = 1e9;
    for (const auto& [t, v] : trace)
        if (v > 1) {
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    EXPECT_NEAR(top, 3.1, 0.005);
    EXPECT_NEAR(bottom, 2.9, 0.005);
    EXPECT_NEAR(trace.back().second, 0.0, 0.001);

    const sim::RotatingDiskCell model(disk);
    const double swing = model.levich(top * 1000) - model.levich(bottom * 1000);
    const auto& work = p.exp().work;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(work.gWorkY[std::size_t(k)], swing, 0.03 * swing) << "point " << k;

    const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + 3);
    const float bias = gTechnicPara.EvBias, frequency = gTechnicPara.FreqInit;
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("disk.kv8")));
    FileChooser::setCurrent(nullptr);
    ASSERT_EQ(gTechnicPara.plnumtechnic, 261) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.plptwork, 3);
    EXPECT_EQ(std::vector<float>(work.gWorkY.begin(), work.gWorkY.begin() + 3), y);
    EXPECT_EQ(gTechnicPara.EvBias, bias);
    EXPECT_EQ(gTechnicPara.FreqInit, frequency);
}

// 应用 uncovers the analog output menu that this model keeps hidden, and the output window
// opens from it.
TEST(HydrodynamicProgram, ApplyUncoversTheAnalogOutputMenu)
{
    ProgramRig p(std::make_unique<sim::RotatingDiskCell>(sim::RotatingDiskParams{}), fullModel());
    p.chooseTechnique(261);
    QAction* menu = p.w.menuAction(QStringLiteral("menu_输出模拟电压"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        click(dialog, "Cmd_应用");
        click(dialog, "Cmd_Cancel");
    });
    EXPECT_TRUE(menu->isVisible());
    QString opened;
    p.withModal(QStringLiteral("menu_输出模拟电压"), [&opened](QWidget& window) {
        opened = window.objectName();
        click(window, "Cmd_退出");
    });
    EXPECT_EQ(opened, QStringLiteral("frm_输出模拟电压"));
}

} // namespace
