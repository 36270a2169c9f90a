// The main window's test panel Frame_Main in the program on the simulated instrument, and
// the relay and register test screen it opens.

#include "app/settings/settings_windows.h"
#include "link/command_specs.h"
#include "program_rig.h"
#include "service/screens/relay_test.h"

#include <QCheckBox>

#include <map>

namespace kvn::app::test {
namespace {

// The graph settings' engineering switch: the code word in front of the X title and the
// Y-axis box clicked four times.
void switchEngineeringMode(ProgramRig& p)
{
    GraphSettingsStore& fg = p.program.settings().FG;
    for (int i = 0; i < 4; ++i) {
        if (i == 3)
            fg.options.Text_XTitle = QStringLiteral("kvnPotential / V");
        fg.setY1000(!fg.options.Check_Y1000);
    }
    ASSERT_TRUE(p.program.settings().settings.gf_EngineerMode);
}

// A button of the main window that opens a modal window; `act` plays the user once it is up.
void withModalFromButton(ProgramRig& p, const char* button, std::function<void(QWidget&)> act)
{
    bool acted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &p.w, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || acted)
            return;
        watch.stop();
        acted = true;
        act(*modal);
        if (modal->isVisible())
            modal->close();
    });
    watch.start(0);
    auto* b = qobject_cast<QAbstractButton*>(p.w.control(QString::fromUtf8(button)));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    watch.stop();
    EXPECT_TRUE(acted) << button << ": no modal window came up";
}

// The register writes the boards receive, by board and register, in order.
struct RegisterLog {
    explicit RegisterLog(ProgramRig& p) : a(*commandNumber("aSetJGroup1")), b(*commandNumber("bSetJGroup1"))
    {
        p.sim.onFrame = [this, &p](const sim::CommandFrame& f) {
            if (f.number == a || f.number == b)
                writes.push_back({p.clock.nowMs(), f.number == b, f.at(0), f.at(1)});
        };
    }
    struct Write {
        std::int64_t ms;
        bool boardB;
        int reg, value;
    };
    std::int32_t a, b;
    std::vector<Write> writes;
};

TEST(ProgramRelayTest, OpensFromTheTestPanelAndItsFirstTestStepsTwelveGroups)
{
    ProgramRig p;
    switchEngineeringMode(p);
    RegisterLog log(p);
    withModalFromButton(p, "Cmd_测J", [&](QWidget& dj) {
        EXPECT_EQ(dj.objectName(), service::kRelayTestWindow);
        EXPECT_EQ(dj.windowTitle(), QStringLiteral("测试继电器"));
        // The user holds bit 5 of 90h and bit 0 of C0h (a register of the second test).
        auto* held = dj.findChild<QCheckBox*>(QStringLiteral("Check_电流激励及测量(5)"));
        auto* other = dj.findChild<QCheckBox*>(QStringLiteral("Check_扩展(0)"));
        ASSERT_TRUE(held && other);
        held->click();
        other->click();
        ASSERT_EQ(log.writes.size(), 2u);
        log.writes.clear();
        const std::int64_t t0 = p.clock.nowMs();
        click(dj, "Cmd_自动测试1");
        // 10h 4 boxes, 20h 3, 30h 3 + 2 steps of box 4, 51h to 72h 8, 90h and A0h 6, B0h 4:
        // 37 steps of half a second.
        EXPECT_NEAR(static_cast<double>(p.clock.nowMs() - t0), 37 * 500.0, 200.0);
        std::map<int, int> last;
        for (const auto& w : log.writes) {
            EXPECT_FALSE(w.boardB);
            EXPECT_NE(w.reg, 0xC0);
            last[w.reg] = w.value;
        }
        EXPECT_EQ(last.size(), 12u);
        // Every value of 90h carries the held bit until its own step clears it.
        std::vector<int> drive;
        for (const auto& w : log.writes)
            if (w.reg == 0x90)
                drive.push_back(w.value);
        ASSERT_EQ(drive.size(), 11u);
        for (std::size_t i = 0; i + 1 < drive.size(); ++i)
            EXPECT_TRUE(drive[i] & 0x20) << i;
        // Each register ends as its boxes show it.
        for (const auto& [reg, value] : last)
            EXPECT_EQ(value, 0) << reg;
        EXPECT_FALSE(held->isChecked());
        EXPECT_TRUE(other->isChecked());

        // The B-board settings read back what was set.
        typeText(dj, QStringLiteral("Text_bSetAllCMR"), "12 34 56 78");
        typeText(dj, QStringLiteral("Text_bSetTurboRatio"), "2000");
        for (const char* b : {"Cmd_bSetAllCMR", "Cmd_bGetAllCMR", "Cmd_bSetTurboRatio", "Cmd_bGetTurboRatio",
                              "Cmd_bSetZeroFull", "Cmd_bGetZeroFull"})
            click(dj, b);
        EXPECT_EQ(lineEditText(dj, QStringLiteral("Text_bGetAllCMR")), QStringLiteral("12 34 56 78 "));
        // 345600 / 2000 - 1 = 171.8, divider 172 = ACh.
        EXPECT_EQ(lineEditText(dj, QStringLiteral("Text_bGetTurboRatio")), QStringLiteral("80 AC 1997.688"));
        EXPECT_EQ(lineEditText(dj, QStringLiteral("Text_bGetZero")), QStringLiteral("00 01 02 "));
        EXPECT_EQ(lineEditText(dj, QStringLiteral("Text_bGetFull")), QStringLiteral("C0 D2 E8 "));
    });
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

} // namespace
} // namespace kvn::app::test
