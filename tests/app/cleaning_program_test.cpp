// Electrode cleaning and the calibration potentials in the running program, on the
// simulated instrument: from the menu and the tool bar to the cell and back.

#include "program_rig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

QString boxText(QWidget& w, const char* name)
{
    auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    return box ? box->text() : QStringLiteral("<none>");
}

void type(QWidget& w, const char* name, const char* text)
{
    auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    box->insert(QString::fromLatin1(text));
}

bool enabled(QWidget& w, const char* name)
{
    auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
    return c && c->isEnabled();
}

struct CleanProgramRig : ProgramRig {
    QWidget* cleanWindow() { return w.windows.window(QStringLiteral("FClean")); }
    const sim::Instrument& cell() { return sim.instrument(); }
};

TEST(ProgramCleaning, MenuAndToolBarShowTheWindowWithTheStartValues)
{
    for (const bool fromToolBar : {false, true}) {
        SCOPED_TRACE(fromToolBar);
        CleanProgramRig p;
        if (fromToolBar)
            p.w.toolButton(37)->trigger();
        else
            p.w.runMenuCommand(QStringLiteral("menu_CleanElectrode"));
        QWidget* f = p.cleanWindow();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("清洗电极"));
        EXPECT_EQ(boxText(*f, "Text_CleanE"), QStringLiteral("0.8"));
        EXPECT_EQ(boxText(*f, "Text_CleanTime"), QStringLiteral(" 180"));
        EXPECT_EQ(boxText(*f, "Text_RemainTime"), QStringLiteral(" 180"));
        EXPECT_TRUE(enabled(*f, "Cmd_RunClean"));
        EXPECT_FALSE(enabled(*f, "Cmd_StopClean"));
    }
}

TEST(ProgramCleaning, CleaningHoldsTheCellCountsDownAndStops)
{
    CleanProgramRig p;
    // A run first, so the program knows the instrument's zeros.
    p.runCyclicVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_CleanElectrode"));
    QWidget& f = *p.cleanWindow();
    type(f, "Text_CleanE", "0.5");
    type(f, "Text_CleanTime", "3");
    f.findChild<QCheckBox*>(QStringLiteral("Check_StirOn"))->setChecked(true);
    p.w.setStatusPanel(3, QStringLiteral("old"));
    click(f, "Cmd_RunClean");

    EXPECT_TRUE(p.w.pub.run.f_Cleanning);
    EXPECT_EQ(p.w.statusPanel(3), QString());
    EXPECT_TRUE(p.cell().electrodeConnected());
    EXPECT_NEAR(p.cell().appliedPotential(), 0.5, 1e-4);
    EXPECT_TRUE(p.cell().stirrerOn());
    EXPECT_FALSE(enabled(f, "Cmd_RunClean"));
    EXPECT_FALSE(enabled(f, "Text_CleanE"));
    EXPECT_FALSE(enabled(f, "Text_CleanTime"));
    EXPECT_FALSE(enabled(f, "Check_StirOn"));
    EXPECT_TRUE(enabled(f, "Cmd_StopClean"));

    // Run is refused and shows the window; the window will not close; 隐藏 hides it.
    const std::size_t shown = p.messages.shown.size();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_GT(p.messages.shown.size(), shown);
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("正在运行<清洗电极>，请先将其关闭。"));
    EXPECT_EQ(p.messages.shown.back().title, QStringLiteral("操作冲突"));
    EXPECT_FALSE(p.w.pub.run.f_Running);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(p.cell().electrodeConnected());
    EXPECT_TRUE(p.cell().stirrerOn());
    // Stop is refused the same way and leaves the cell as the cleaning holds it.
    f.hide();
    p.w.runMenuCommand(QStringLiteral("menu_Stop"));
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("正在运行<清洗电极>，请先将其关闭。"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(p.w.pub.run.f_Cleanning);
    EXPECT_TRUE(p.cell().electrodeConnected());
    EXPECT_TRUE(p.cell().stirrerOn());
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    click(f, "Cmd_CleanExit");
    EXPECT_FALSE(f.isVisible());

    // What the box shows as the virtual time passes.
    QStringList remain{boxText(f, "Text_RemainTime")};
    ASSERT_TRUE(p.clock.advanceUntil(
        [&] {
            if (remain.back() != boxText(f, "Text_RemainTime"))
                remain << boxText(f, "Text_RemainTime");
            return !p.w.pub.run.f_Cleanning;
        },
        10000));
    // The start leaves the box as it was; the first second shows what is left.
    EXPECT_EQ(remain, (QStringList{" 180", " 2", " 1", " 0", "已停止"}));
    EXPECT_TRUE(f.isVisible()); // the end shows the window again
    EXPECT_FALSE(p.cell().electrodeConnected());
    EXPECT_FALSE(p.cell().stirrerOn());
    EXPECT_TRUE(enabled(f, "Cmd_RunClean"));
    EXPECT_FALSE(enabled(f, "Cmd_StopClean"));
    EXPECT_TRUE(f.close());
}

TEST(ProgramCleaning, StopButtonAndTheWindowsMethodsEndTheCleaning)
{
    CleanProgramRig p;
    p.w.runMenuCommand(QStringLiteral("menu_CleanElectrode"));
    QWidget& f = *p.cleanWindow();
    click(f, "Cmd_RunClean");
    ASSERT_TRUE(p.w.pub.run.f_Cleanning);
    click(f, "Cmd_StopClean");
    EXPECT_FALSE(p.w.pub.run.f_Cleanning);
    EXPECT_EQ(boxText(f, "Text_RemainTime"), QStringLiteral("已停止"));

    // Reopened after a start from the window's method: the controls follow the flag.
    p.w.RunClean();
    ASSERT_TRUE(p.w.pub.run.f_Cleanning);
    f.hide();
    p.w.runMenuCommand(QStringLiteral("menu_CleanElectrode"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(enabled(f, "Cmd_RunClean"));
    EXPECT_TRUE(enabled(f, "Cmd_StopClean"));
    p.w.StopClean();
    EXPECT_FALSE(p.w.pub.run.f_Cleanning);
    EXPECT_FALSE(p.cell().electrodeConnected());
}

TEST(ProgramCalibration, TheWindowsMethodsPutTheCalibrationPotentialOnTheCell)
{
    CleanProgramRig p;
    p.runCyclicVoltammogram();
    gTechnicPara.piEvEnrich = 1.2f;
    p.w.输出标定电位();
    EXPECT_EQ(gTechnicPara.NumVScanRange, 1600);
    EXPECT_EQ(p.cell().lastData("aSetA")[0], 18); // the 1600 mV range
    EXPECT_TRUE(p.cell().electrodeConnected());
    EXPECT_NEAR(p.cell().appliedPotential(), 1.2, 1.0 / 20000);

    for (const float e : {0.0f, -0.4f, 1.6f}) {
        gTechnicPara.piEvEnrich = e;
        p.w.只改变电位();
        EXPECT_NEAR(p.cell().appliedPotential(), e, 1.0 / 20000) << e;
    }
}

} // namespace
