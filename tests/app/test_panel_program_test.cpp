// The main window's test panel Frame_Main in the program on the simulated instrument, and
// the relay and register test screen it opens.

#include "app/settings/settings_windows.h"
#include "link/boards/boards.h"
#include "link/command_descs.h"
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


// The frames the L board receives for its limits: data bytes of each lSetLimitHighLow.
struct LimitLog {
    explicit LimitLog(ProgramRig& p) : number(*commandNumber("lSetLimitHighLow"))
    {
        p.sim.onFrame = [this](const sim::CommandFrame& f) {
            if (f.number == number)
                frames.push_back(f.data);
        };
    }
    std::int32_t number;
    std::vector<Bytes> frames;
};

QWidget* control(ProgramRig& p, const char* name) { return p.w.control(QString::fromUtf8(name)); }

TEST(ProgramTestPanel, TheEngineeringSwitchShowsTheFrameWithItsButtons)
{
    ProgramRig p;
    QWidget* frame = control(p, "Frame_Main");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    switchEngineeringMode(p);
    EXPECT_TRUE(frame->isVisible());
    for (const char* name : {"Cmd_测J", "Cmd_正扫", "Cmd_反扫", "Cmd_L设置限值", "Cmd_L取消限值", "Cmd_L反扫回传",
                             "Text_TestADC", "Cmd_图形操作"})
        EXPECT_TRUE(control(p, name)->isVisible()) << name;
    EXPECT_EQ(qobject_cast<QAbstractButton*>(control(p, "Cmd_图形操作"))->text(), QStringLiteral("图形"));
    EXPECT_FALSE(control(p, "Cmd_更改阳极限流")->isVisible());
    // 图形 shows the graph settings and overlay panel, and hides it again.
    click(p.w, "Cmd_图形操作");
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    click(p.w, "Cmd_图形操作");
    EXPECT_FALSE(p.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
}

TEST(ProgramTestPanel, TheLimitButtonsSendTheLimitsOfTheTechnique)
{
    ProgramRig p;
    switchEngineeringMode(p);
    const auto bytes = [](std::initializer_list<int> b) {
        Bytes out;
        for (int v : b)
            out.push_back(static_cast<std::uint8_t>(v));
        return out;
    };
    struct Case {
        int technique;
        float scale;
        std::vector<Bytes> expected;
    };
    // 16 pre-samples, converter zero 0 and gain 1: a level of L amperes at s amperes a
    // count is (L / s + 32768) x 16.
    const Case cases[] = {
        // 15: the first limit off at 16 x 65535 = FFFF0h, the second on at 2 mA/cm² x 1.5 cm²:
        // (30000 + 32768) x 16 = F5300h.
        {15, 1e-7f, {bytes({0, 0x0F, 0xFF, 0xF0, 1, 0x0F, 0x53, 0x00})}},
        // 161: the charge end 5 counts above zero, the discharge end 3 below.
        {161, 1e-3f, {bytes({1, 0x08, 0x00, 0x50, 1, 0x07, 0xFF, 0xD0})}},
        {11, 1e-9f, {}},
        // No range programmed yet: nothing.
        {15, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        LimitLog log(p);
        gTechnicPara.plnumtechnic = c.technique;
        gTechnicPara.NumPreSample = 16;
        gTechnicPara.Condition1Value = 0.002f;
        gTechnicPara.piMultiArer = 1.5f;
        gBatLimit[32] = 0.005f; // 5 counts of a milliampere
        gBatLimit[16] = -0.003f;
        p.link.inputs.gSoftGain8381 = 1.0f;
        p.link.state.gVadZero = 0;
        p.w.pub.run.mScale1 = c.scale;
        click(p.w, "Cmd_L设置限值");
        EXPECT_EQ(log.frames, c.expected);
    }
    LimitLog log(p);
    click(p.w, "Cmd_L取消限值");
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0], bytes({0, 0, 0x30, 0x39, 0, 0, 0x30, 0x39}));
}

// A gain read on the zero/full screen is the one the program converts with until the next
// run start: the decoder's (which L实时处理 streams through), the limit codes' and the
// set-up's range coefficients.
TEST(ProgramTestPanel, AGainReadOnTheZeroFullScreenIsTheOneTheLimitsAndTheDecoderUse)
{
    ProgramRig p;
    switchEngineeringMode(p);
    const auto& sim = p.sim.instrument().config();
    ASSERT_NE(sim.softGain8381, 1.0);
    p.withModal(QStringLiteral("menu_ZeroFull"), [](QWidget& zf) {
        for (const char* read : {"Cmd_ReadSoftK8381", "Cmd_ReadSoftK850", "Cmd_读软件增益1211",
                                 "Command_ReadRScaleCalibrate0500", "Command_ReadRScaleCalibrate1000",
                                 "Command_ReadRScaleCalibrate2000"})
            click(zf, read);
        click(zf, "Cmd_Exit");
    });
    ASSERT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    const float gain = p.exp().runStart.calibration.gSoftGain8381;
    EXPECT_NEAR(gain, sim.softGain8381, 1e-6);
    const struct {
        const char* name;
        float live;
        double factory;
    } values[] = {
        {"gSoftGain8381", p.link.inputs.gSoftGain8381, sim.softGain8381},
        {"gSoftGain850", p.link.inputs.gSoftGain850, sim.softGain850},
        {"gGainE2", p.link.inputs.gGainE2, sim.gainE2},
        {"gGainRange05A", p.exp().setup.globals.gGainRange05A, sim.gainRange05A},
        {"gGainRange1A", p.exp().setup.globals.gGainRange1A, sim.gainRange1A},
        {"gGainRange2A", p.exp().setup.globals.gGainRange2A, sim.gainRange2A},
    };
    for (const auto& v : values)
        EXPECT_NEAR(v.live, v.factory, 1e-6) << v.name;

    // 161's charge end of 1 A at a milliampere a count: (1000 / gain + 32768) x 16.
    LimitLog log(p);
    gTechnicPara.plnumtechnic = 161;
    gTechnicPara.NumPreSample = 16;
    gBatLimit[32] = 1.0f;
    gBatLimit[16] = -0.003f;
    p.link.state.gVadZero = 0;
    p.w.pub.run.mScale1 = 1e-3f;
    click(p.w, "Cmd_L设置限值");
    ASSERT_EQ(log.frames.size(), 1u);
    const Bytes& f = log.frames[0];
    ASSERT_EQ(f.size(), 8u);
    const std::int64_t high = f[1] << 16 | f[2] << 8 | f[3];
    EXPECT_EQ(high, boards::limitCodeOf(1.0, 1e-3, gain, 0, 16));
    EXPECT_NE(high, boards::limitCodeOf(1.0, 1e-3, 1.0f, 0, 16));
}

TEST(ProgramTestPanel, ChangingTheAnodicLimitTakesAValueOfAtMostTwoAmperes)
{
    ProgramRig p;
    gTechnicPara.piMultiArer = 1.0f;
    gTechnicPara.Condition1Value = 0.5f;
    auto* box = qobject_cast<QLineEdit*>(control(p, "Text_阳极限流"));
    ASSERT_NE(box, nullptr);
    for (const auto& [text, taken] : {std::pair{"2", true}, {"2.5", false}, {"abc", false}, {"-1.5", true}}) {
        SCOPED_TRACE(text);
        const float before = gTechnicPara.Condition1Value;
        typeText(p.w, QStringLiteral("Text_阳极限流"), text);
        click(p.w, "Cmd_更改阳极限流");
        EXPECT_EQ(gTechnicPara.Condition1Value, taken ? static_cast<float>(std::atof(text)) : before);
        EXPECT_EQ(box->palette().color(QPalette::Text), taken ? QColor(Qt::black) : QColor(255, 0, 0));
    }
}


TEST(ProgramTestPanel, ATechnique15RunShowsItsAnodicLimitAndTheNextStartHidesIt)
{
    // A model that offers the potentiodynamic sweep.
    sim::InstrumentConfig full;
    full.modelCode = 7930;
    ProgramRig p(full);
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    std::vector<float> x(50), y(50);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.01f * static_cast<float>(i);
        y[i] = 1e-6f * static_cast<float>(i);
    }
    p.writeCurveAndReopen(chooser, p.home.filePath(QStringLiteral("limit15.kv8")), 15, x, y, {},
                          [] { gTechnicPara.Condition1Value = 0.004f; });
    ASSERT_FLOAT_EQ(gTechnicPara.Condition1Value, 0.004f);
    QWidget* frame = control(p, "Frame_Main");
    EXPECT_FALSE(frame->isVisible());
    // The automatic range of the technique's dialog, where the run shows the limit.
    // The dialog comes after a notice that is gone on with.
    QTimer watch;
    bool confirmed = false;
    QObject::connect(&watch, &QTimer::timeout, &p.w, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal->objectName() == QStringLiteral("frm提示通知")) {
            click(*modal, "Cmd_继续");
            return;
        }
        watch.stop();
        ProgramRig::typeInto(*modal, {{"Check_自动量程", "1"}});
        click(*modal, "Cmd_Enter");
        confirmed = true;
    });
    watch.start(0);
    p.w.runMenuCommand(QStringLiteral("menu_SetPara"));
    watch.stop();
    ASSERT_TRUE(confirmed);
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.clock.advanceUntil([&] { return control(p, "Text_阳极限流")->isVisible(); }, 60000))
        << p.lastMessage();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(control(p, "Label_阳极限流")->isVisible());
    EXPECT_TRUE(control(p, "Cmd_更改阳极限流")->isVisible());
    EXPECT_EQ(lineEditText(p.w, QStringLiteral("Text_阳极限流")), QStringLiteral("0.004"));
    // Changing it takes the new limit and rescales the view.
    p.view().mDispYScale = 1.0f;
    typeText(p.w, QStringLiteral("Text_阳极限流"), "0.003");
    click(p.w, "Cmd_更改阳极限流");
    EXPECT_FLOAT_EQ(gTechnicPara.Condition1Value, 0.003f);
    EXPECT_NE(p.view().mDispYScale, 1.0f);
    // Stopped, the run leaves them shown; the next run start hides them, and the frame with them.
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    ASSERT_TRUE(p.clock.advanceUntil([&] { return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0; }, 20000))
        << p.lastMessage();
    EXPECT_TRUE(control(p, "Text_阳极限流")->isVisible());
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    EXPECT_FALSE(control(p, "Text_阳极限流")->isVisible());
    EXPECT_FALSE(frame->isVisible());
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    p.clock.advanceUntil([&] { return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0; }, 20000);
    FileChooser::setCurrent(nullptr);
}

} // namespace
} // namespace kvn::app::test
