// The measurement items of the program on its own wiring: the peak mode switched on and off
// for a voltammogram, the result text shown and hidden, and the table emptied when the
// technique changes or a run starts.

#include "program_rig.h"

#include "plot/plot_results.h"
#include "plot/plot_state.h"

#include <QAction>

namespace kvn::app::test {
namespace {

const QString kMeasure = QStringLiteral("menu_MeasureData");

struct MeasureRig : ProgramRig {
    bool marked(const QString& item) const
    {
        const QAction* a = w.menuAction(item);
        return a && a->isChecked();
    }
    bool button35() const { return w.toolButton(35) && w.toolButton(35)->isChecked(); }
    bool tafelFrameShown() const
    {
        const QWidget* f = w.control(QStringLiteral("Frame_TafelMeasure"));
        return f && !f->isHidden();
    }
    PeakTable& peaks() { return plot.inputs().results.peaks; }
    // A half-peak result on entry 1, as the peak window leaves one.
    void onePeak()
    {
        PeakTable& t = peaks();
        t.gPeakMethod = 0;
        t.gPeakOn[1] = 1;
        t.gPeakStart[1] = 10;
        t.gPeakEnd[1] = 40;
        t.gPeakTop[1] = 25;
        t.gPeakHeight[1] = 1e-6f;
        t.gPeakArea[1] = 2e-6f;
        gTechnicPara.NumResult = 1;
    }
};

TEST(MeasureProgram, ThePeakModeOfAVoltammogramGoesOnAndOff)
{
    MeasureRig rig;
    rig.runCyclicVoltammogram();
    MainWindow& w = rig.w;
    for (int round = 0; round < 2; ++round) {
        w.pub.run.mNeedSave = false;
        w.toolButton(35)->trigger(); // the button stands for the menu item
        EXPECT_TRUE(rig.marked(kMeasure)) << round;
        EXPECT_TRUE(rig.button35()) << round;
        EXPECT_FALSE(w.pub.run.mNeedSave) << round;

        w.pub.mStatus = 2;
        w.pub.mDealling = 1;
        w.runMenuCommand(kMeasure);
        EXPECT_FALSE(rig.marked(kMeasure)) << round;
        EXPECT_FALSE(rig.button35()) << round;
        EXPECT_FALSE(rig.tafelFrameShown()) << round;
        EXPECT_EQ(w.pub.mStatus, 0) << round;
        EXPECT_EQ(w.pub.mDealling, 0) << round;
        EXPECT_TRUE(w.pub.run.mNeedSave) << round;
    }
}

TEST(MeasureProgram, TheResultTextFollowsItsMenuMark)
{
    MeasureRig rig;
    rig.runCyclicVoltammogram();
    rig.onePeak();
    rig.plot.ReDrawCurve();
    ASSERT_TRUE(rig.textList().contains(QStringLiteral("半峰法"))) << rig.textList().toStdString();
    rig.w.menuAction(QStringLiteral("menu_PeakDisp"))->trigger();
    EXPECT_FALSE(rig.marked(QStringLiteral("menu_PeakDisp")));
    EXPECT_FALSE(rig.textList().contains(QStringLiteral("半峰法")));
    rig.w.menuAction(QStringLiteral("menu_PeakDisp"))->trigger();
    EXPECT_TRUE(rig.textList().contains(QStringLiteral("半峰法")));
}

// The tin menu belongs to the tin stripping alone.
TEST(MeasureProgram, TheTinMenuOfAnotherTechniqueDoesNothing)
{
    MeasureRig rig;
    rig.runCyclicVoltammogram();
    const std::vector<float> y = rig.exp().work.gWorkY;
    gStepResultValid = 0;
    rig.w.runMenuCommand(QStringLiteral("menu_测量镀锡量"));
    EXPECT_EQ(gStepResultValid, 0);
    EXPECT_EQ(rig.exp().work.gWorkY, y);
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.lastMessage();
}

TEST(MeasureProgram, ANewTechniqueAndANewRunEmptyThePeakTable)
{
    MeasureRig rig;
    rig.runCyclicVoltammogram();
    rig.onePeak();
    rig.w.pub.run.mNeedSave = false; // nothing to ask about
    rig.chooseTechnique(11);
    EXPECT_EQ(gTechnicPara.NumResult, 0);
    EXPECT_EQ(rig.peaks().gPeakOn[1], 0);
    EXPECT_FALSE(rig.textList().contains(QStringLiteral("半峰法")));

    rig.runCyclicVoltammogram();
    rig.onePeak();
    rig.w.pub.run.mNeedSave = false;
    rig.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(rig.runToEnd()) << rig.lastMessage();
    EXPECT_EQ(gTechnicPara.NumResult, 0);
    EXPECT_EQ(rig.peaks().gPeakOn[1], 0);
    EXPECT_FALSE(rig.textList().contains(QStringLiteral("半峰法")));
}

} // namespace
} // namespace kvn::app::test
