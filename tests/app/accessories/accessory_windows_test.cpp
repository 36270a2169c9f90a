#include "app/accessories/analog_output_window.h"
#include "accessories/hv_supply_sim.h"
#include "app/accessories/hv_supply_window.h"

#include "link/boards/sim_rig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kvn::app {
namespace {

TEST(HvSupplyWindow, EntryFieldsAreRewrittenByTheirCheck)
{
    VirtualClock clock;
    Clock::setCurrent(&clock);
    {
        accessories::SimulatedHvSupply sim;
        std::int16_t port = 1;
        accessories::HvSupply supply(sim, port);
        HvSupplyWindow window(supply);
        EXPECT_EQ(window.objectName(), QStringLiteral("Frm高压电源"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("高压电源"));
        QLineEdit* separation = window.findChild<QLineEdit*>(QStringLiteral("Text_分离电压"));
        ASSERT_TRUE(separation);
        EXPECT_EQ(separation->text(), QStringLiteral("2000"));
        separation->setText(QStringLiteral("6000"));
        EXPECT_EQ(separation->text(), QStringLiteral("5000"));
        EXPECT_EQ(supply.separationVoltage, 5000);
        separation->setText(QStringLiteral("abc"));
        EXPECT_EQ(separation->text(), QStringLiteral("2000"));

        supply.fullScale = 128;
        window.findChild<QPushButton*>(QStringLiteral("Cmd_M"))->click();
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Text_HF"))->text(), QStringLiteral("32"));
    }
    Clock::setCurrent(nullptr);
}

TEST(AnalogOutputWindow, ShowsWhatTheRotatingDiskWrote)
{
    test::SimRig rig;
    accessories::AnalogOutput output(*rig.boards);
    AnalogOutputWindow window(output);
    EXPECT_EQ(window.objectName(), QStringLiteral("frm_输出模拟电压"));
    float centre = 1000, amplitude = 100, frequency = 1;
    output.启动旋转圆盘(centre, amplitude, frequency);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Text_低电压"))->text(), QStringLiteral(" .9"));
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("Label_电压增量"))->text().endsWith(QStringLiteral(" 62")));

    // The user's typed value is what the button sends.
    window.findChild<QLineEdit*>(QStringLiteral("Text_Vctl"))->setText(QStringLiteral("-12"));
    window.findChild<QPushButton*>(QStringLiteral("Cmd_执行"))->click();
    const Bytes data = rig.device->instrument().lastData("yControlOut");
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0] * 256 + data[1], 65535);
}

} // namespace
} // namespace kvn::app
