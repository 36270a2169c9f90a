/*
 * Works the high-voltage supply window and the analog output window through their own widgets,
 * found by object name, with simulated devices behind them. Text set in a field or a click on a
 * button goes through the window to the supply or output object, and the tests then compare the
 * widgets, that object and what reached the device. The supply tests run on a virtual clock
 * installed as the current one, so a run advances only when the test moves the time. That clock
 * must be installed before the supply is built and removed after the inner scope has destroyed
 * window and supply.
 */
#include "app/accessories/analog_output_window.h"
#include "accessories/hv_supply_sim.h"
#include "app/accessories/hv_supply_window.h"

#include "link/boards/sim_rig.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kvn::app {
namespace {

// Setting the text is enough to run the check; no Enter or change of focus is needed. A number
// above the limit is cut to it, 6000 to 5000, and text that isn't a number brings back the default
// 2000.
TEST(HvSupplyWindow, EntryFieldsAreRewrittenByTheirCheck)
{
    VirtualClock clock;
    Clock::setCurrent(&clock);
    {
        // Declared in order of dependence: the window refers to the supply and the supply to the
        // simulator, so they are destroyed in the opposite order.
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

        // Set directly on the supply, so the click starts from a known scale. The label then reads
        // 32, the value it also shows for a full scale of 64 in the quit test.
        supply.fullScale = 128;
        window.findChild<QPushButton*>(QStringLiteral("Cmd_M"))->click();
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Text_HF"))->text(), QStringLiteral("32"));
    }
    Clock::setCurrent(nullptr);
}

// 退出 closes the supply's port and unloads the window: opened again it shows the
// defaults, no readings and an empty trace.
TEST(HvSupplyWindow, QuitClosesThePortAndReopensAsLoaded)
{
    VirtualClock clock;
    Clock::setCurrent(&clock);
    {
        accessories::SimulatedHvSupply sim;
        std::int16_t port = 1;
        sim.setCommPort(port);
        // Opened before the window exists, so a closed port at the end can be put down to the quit
        // button.
        sim.open();
        accessories::HvSupply supply(sim, port, {[](std::int16_t) {}, nullptr, nullptr});
        // The empty trace, kept before the run draws on it, to compare the picture after the exit.
        const QImage loadedTrace = supply.Pic.image();
        HvSupplyWindow window(supply);
        // Each value differs from its field's default, so a field that wasn't reset would show.
        const std::pair<const char*, const char*> entries[] = {
            {"Text_加样电压", "800"}, {"Text_加样时间", "3"}, {"Text_分离电压", "3000"}, {"Text_分离时间", "40"}};
        for (const auto& [name, text] : entries)
            window.findChild<QLineEdit*>(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
        window.findChild<QPushButton*>(QStringLiteral("Cmd_开始"))->click();
        // Waits in virtual time, at most 20 s of it, until there are three readings to clear.
        clock.advanceUntil([&supply] { return supply.count >= 3; }, 20000);
        ASSERT_GE(supply.count, 3);
        window.findChild<QPushButton*>(QStringLiteral("Cmd_P"))->click();
        // Taken after the last click before the exit, so bytes sent by the run or by that click
        // don't count against it.
        const QByteArray sentBefore = sim.received;

        // A window that was never shown is invisible anyway; showing it first gives the check
        // after the click its meaning.
        window.show();
        window.findChild<QPushButton*>(QStringLiteral("Cmd_退出"))->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(sim.isOpen());
        EXPECT_EQ(sim.received, sentBefore) << "the exit sends no command";
        EXPECT_FALSE(supply.timer().enabled());
        const std::pair<const char*, const char*> defaults[] = {
            {"Text_加样电压", "500"}, {"Text_加样时间", "5"}, {"Text_分离电压", "2000"}, {"Text_分离时间", "2000"}};
        for (const auto& [name, text] : defaults)
            EXPECT_EQ(window.findChild<QLineEdit*>(QString::fromUtf8(name))->text(), QString::fromUtf8(text)) << name;
        EXPECT_EQ(supply.injectionVoltage, 500);
        EXPECT_EQ(supply.injectionTime, 5);
        EXPECT_EQ(supply.separationVoltage, 2000);
        EXPECT_EQ(supply.separationTime, 2000);
        EXPECT_EQ(supply.count, 0);
        EXPECT_EQ(supply.phase, 0);
        EXPECT_EQ(supply.fullScale, 64);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Text_图框最大值"))->text(), QStringLiteral("64"));
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Text_HF"))->text(), QStringLiteral("32"));
        EXPECT_TRUE(window.findChild<QLineEdit*>(QStringLiteral("Text_XY"))->text().isEmpty());
        EXPECT_EQ(supply.Pic.image(), loadedTrace);
        // A timer still running would add readings in these 5 s, so the count staying at 0 shows
        // that nothing goes on in the background.
        clock.advance(5000);
        EXPECT_EQ(supply.count, 0) << "the run ended with the window";
    }
    Clock::setCurrent(nullptr);
}

// Checks both directions: values written by the output object appear in the window, and a value
// typed there reaches the instrument. The low voltage is centre less amplitude, 1000 - 100 = 900,
// shown as .9 with a leading space and no zero before the point.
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
    // The bytes of the last yControlOut command, read high byte first. For -12 both are 255, and
    // 255 * 256 + 255 = 65535, the top of the 16-bit range.
    const Bytes data = rig.device->instrument().lastData("yControlOut");
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0] * 256 + data[1], 65535);
}

} // namespace
} // namespace kvn::app
