/*
 * Drives the side panels through PanelRig: each test opens a panel with menuClick, presses execute
 * or undo, and then compares the curve in r.Y with the marks, frames and enabled states the rig
 * recorded. The opening takes a copy of the curve, and undo goes back to that copy however many
 * times execute ran in between. The expected curve therefore has to be saved before the opening.
 */
#include "process_fixture.h"

#include "process/calculus.h"

#include <gtest/gtest.h>

namespace kvn::process::test {
namespace {

const QString kSmooth = QStringLiteral("menu_Smooth");
const QString kDerivative = QStringLiteral("menu_derivative");

TEST(SidePanels, OpeningTheDerivativeClosesTheSmoothingFirst)
{
    PanelRig r;
    r.panels.menuClick(PanelId::Smooth);
    // An assertion, because the checks after the second click would also hold if the smoothing
    // panel had never opened.
    ASSERT_TRUE(r.ui.marks[kSmooth]);
    r.panels.menuClick(PanelId::Derivative);
    EXPECT_FALSE(r.ui.marks[kSmooth]);
    EXPECT_FALSE(r.ui.tools[34]);
    EXPECT_FALSE(r.ui.frames[QStringLiteral("Frame_Smooth")]);
    EXPECT_TRUE(r.mNeedSave);
    EXPECT_TRUE(r.ui.marks[kDerivative]);
    EXPECT_TRUE(r.ui.tools[32]);
    EXPECT_EQ(r.mDealling, 1);
}

TEST(SidePanels, CloseProcessPanelsClosesTheOthersThroughTheirClick)
{
    PanelRig r;
    r.panels.menuClick(PanelId::Integral);
    // Setting the marks alone makes these two count as open. The integral panel was really opened,
    // so the test covers both ways of closing.
    r.ui.marks[QStringLiteral("menu_BackAdd")] = true;
    r.ui.marks[QStringLiteral("menu_MeasureData")] = true;
    r.panels.CloseProcessPanels();
    EXPECT_FALSE(r.ui.marks[QStringLiteral("menu_integration")]);
    // The integral is missing from the commands because SidePanels closes it itself; the other two
    // are closed by sending their menu command, in this order.
    EXPECT_EQ(r.ui.commands, (std::vector<QString>{QStringLiteral("menu_BackAdd"), QStringLiteral("menu_MeasureData")}));
    EXPECT_EQ(r.mDealling, 0);
}

TEST(SidePanels, UndoAfterThreeExecutesGivesTheCurveOfTheOpening)
{
    PanelRig r;
    r.ui.options[QStringLiteral("Option_Smooth")] = 5;
    const std::vector<float> opened = r.Y;
    r.panels.menuClick(PanelId::Smooth);
    r.panels.execute(PanelId::Smooth);
    const std::vector<float> once = r.Y;
    r.panels.execute(PanelId::Smooth);
    EXPECT_NE(r.Y, once); // each press smooths the smoothed curve again
    r.panels.execute(PanelId::Smooth);
    r.panels.undo(PanelId::Smooth);
    EXPECT_EQ(r.Y, opened);
    // Smoothing after the undo gives the first result again, so it starts from the restored curve
    // and not from the thrice smoothed one.
    r.panels.execute(PanelId::Smooth);
    EXPECT_EQ(r.Y, once);
}

TEST(SidePanels, NoOptionSelectedSmoothsNothingButCountsAsProcessed)
{
    PanelRig r;
    const std::vector<float> opened = r.Y;
    r.panels.menuClick(PanelId::Smooth);
    r.panels.execute(PanelId::Smooth);
    EXPECT_EQ(r.Y, opened);
    // The press is counted although no sample changed, unlike the refused zero step, which leaves
    // NumWorked at 0.
    EXPECT_EQ(r.para.NumWorked, 1);
}

TEST(SidePanels, DerivativeAndIntegralComputeOneResultPerOpening)
{
    for (PanelId id : {PanelId::Derivative, PanelId::Integral}) {
        PanelRig r;
        // The widget names come from the panel's descriptor, so one body serves both panels.
        const SidePanelDesc& p = sidePanel(id);
        const QString exe = QString::fromUtf16(p.execute), undo = QString::fromUtf16(p.undo);
        r.ui.options[QString::fromUtf16(p.options)] = 1;
        r.panels.menuClick(id);
        EXPECT_TRUE(r.ui.enabled[exe]);
        EXPECT_FALSE(r.ui.enabled[undo]);
        r.panels.execute(id);
        EXPECT_FALSE(r.ui.enabled[exe]);
        EXPECT_TRUE(r.ui.enabled[undo]);
        r.panels.undo(id);
        EXPECT_TRUE(r.ui.enabled[exe]);
        EXPECT_FALSE(r.ui.enabled[undo]);
        // Closed and opened on a computed curve: its copy is that curve.
        r.panels.execute(id);
        const std::vector<float> computed = r.Y;
        // The first click closes the open panel and the second opens it again. The new copy is the
        // computed curve, so the undo below returns to that and not to the original samples.
        r.panels.menuClick(id);
        r.panels.menuClick(id);
        r.panels.execute(id);
        r.panels.undo(id);
        EXPECT_EQ(r.Y, computed);
    }
}

TEST(SidePanels, AZeroStepIsRefusedAndChangesNothing)
{
    for (PanelId id : {PanelId::Derivative, PanelId::Integral}) {
        PanelRig r;
        r.para.piRatioScan = 0;
        r.ui.options[QString::fromUtf16(sidePanel(id).options)] = 1;
        r.mIntegralText = QStringLiteral(" 2");
        r.panels.menuClick(id);
        // Drops what the opening called, so the empty check below speaks of execute alone.
        r.f1.calls.clear();
        const std::vector<float> before = r.Y;
        r.panels.execute(id);
        EXPECT_EQ(r.Y, before);
        EXPECT_EQ(r.para.NumWorked, 0);
        EXPECT_TRUE(r.f1.calls.empty());
        EXPECT_EQ(r.mIntegralText, QStringLiteral(" 2"));
        // An assertion, since the next line reads element 0.
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, SidePanels::kZeroStepText);
        EXPECT_TRUE(r.ui.enabled[QString::fromUtf16(sidePanel(id).execute)]);
    }
}

TEST(SidePanels, OnlyAFirstOrderIntegralLeavesTheChargeText)
{
    // Five samples of 1 at a step of 0.1 give 5 × 1 × 0.1 = 0.5, shown with a leading blank and no
    // zero before the point. Trapezoids over the four intervals would give 0.4.
    const std::pair<int, const char*> cases[] = {{1, " .5"}, {2, ""}, {3, ""}, {0, ""}};
    for (const auto& [order, text] : cases) {
        PanelRig r(std::vector<float>(5, 1.0f));
        r.para.plnumtechnic = 51;
        r.para.piperiodP = 0.1f;
        // A text left from before shows that the other orders clear it and do not merely leave it
        // empty.
        r.mIntegralText = QStringLiteral(" 9");
        r.ui.options[QStringLiteral("Option_Integral")] = order;
        r.panels.menuClick(PanelId::Integral);
        r.panels.execute(PanelId::Integral);
        EXPECT_EQ(r.mIntegralText, QString::fromUtf8(text)) << order;
        // "恢复" leaves the text as it is.
        r.panels.undo(PanelId::Integral);
        EXPECT_EQ(r.mIntegralText, QString::fromUtf8(text)) << order;
    }
}

TEST(SidePanels, TheDerivativeUsesTheTrimOfItsTextAsTyped)
{
    PanelRig r(std::vector<float>(40));
    for (std::size_t i = 0; i < r.Y.size(); ++i)
        r.Y[i] = static_cast<float>(i * i % 7);
    std::vector<float> expected = r.Y;
    // The typed 11.5 has to arrive as a trim of 12; cutting off the fraction would give 11 and a
    // different curve at the ends.
    DifferentiateCurve(expected, 0.01f, 1, 12);
    r.ui.options[QStringLiteral("Option_Derivative")] = 1;
    r.ui.texts[QStringLiteral("Text_DerivativeDelSampleNum")] = QStringLiteral("11.5");
    r.panels.menuClick(PanelId::Derivative);
    r.panels.execute(PanelId::Derivative);
    EXPECT_EQ(r.Y, expected);
}

// The cycling view's per-cycle curves are arrays of their own: building them between a
// panel's copy and its "恢复" cannot put them into the curve.
TEST(SidePanels, APerCycleBuildBetweenCopyAndUndoDoesNotReachTheCurve)
{
    struct PerCycleCurves {
        std::vector<float> gUndoX, gUndoY, gUndoY2;
        void build() { gUndoX = gUndoY = gUndoY2 = {1, 2, 3}; }
    } cycles;
    PanelRig r;
    r.ui.options[QStringLiteral("Option_Smooth")] = 7;
    const std::vector<float> y = r.Y, y2 = r.Y2;
    r.panels.menuClick(PanelId::Smooth);
    r.panels.execute(PanelId::Smooth);
    cycles.build();
    r.panels.undo(PanelId::Smooth);
    EXPECT_EQ(r.Y, y);
    EXPECT_EQ(r.Y2, y2);
    // The per-cycle arrays hold three samples, so a mix-up would show in the size as well.
    EXPECT_EQ(r.Y.size(), 20u);
}

} // namespace
} // namespace kvn::process::test
