// The electrolytic cell dialog without its window: what activation shows, what OK stores,
// the area's bounds, the current-density curve that follows the area, and the tag.

#include "core/user_messages.h"
#include "dialogs/steps/cell_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kvn::dialogs {
namespace {

// Holds the dialog together with the data it works on. The dialog changes para, workY and peakOn
// in place, so the tests read results from the rig's own members. Its callbacks count hides and
// focus requests and record the colour of the area box.
struct CellRig {
    CellRig()
    {
        // The message channel is global. It must point at this rig's script before the dialog can
        // ask anything, and the destructor clears it so that no later code reaches a destroyed
        // object.
        UserMessages::setCurrent(&messages);
        dialog.onHide = [this] { ++hidden; };
        dialog.onFocusArea = [this] { ++focused; };
        // A colour is recorded when it differs from the last one, so repeated notifications
        // collapse and a flash reads as black, red, black.
        dialog.onChanged = [this] {
            if (colors.empty() || colors.back() != dialog.areaColor)
                colors.push_back(dialog.areaColor);
        };
    }
    ~CellRig() { UserMessages::setCurrent(nullptr); }

    // A curve of n samples of technique t, measured on an electrode of `area` cm².
    void curve(std::int32_t t, float area, std::size_t n = 100)
    {
        para.plnumtechnic = t;
        para.plptwork = static_cast<std::int32_t>(n);
        para.piMultiArer = area;
        // Ten samples more than the curve's length, so that writing past its end can be detected.
        workY.assign(n + 10, 0.0f);
        // No sample is zero, since a zero would look the same after any scaling.
        for (std::size_t i = 0; i < workY.size(); ++i)
            workY[i] = 0.001f * static_cast<float>(i + 1);
        original = workY;
        // Entries 1 to 3 are on, so a test can tell the marks a rescale clears from the one it
        // keeps.
        peakOn = {0, 1, 1, 1};
    }
    void enter(const char* area, const char* atomicWt = "56", const char* valence = "2",
               const char* density = "7.8")
    {
        // Activation comes first because it fills the boxes and clears the tag; typed text set
        // before it would be overwritten.
        dialog.Form_Activate();
        dialog.Text_电极面积 = QString::fromLatin1(area);
        dialog.Text_克原子量 = QString::fromLatin1(atomicWt);
        dialog.Text_原子价 = QString::fromLatin1(valence);
        dialog.Text_材料密度 = QString::fromLatin1(density);
        dialog.Cmd_Enter_Click();
    }
    bool asked() const { return messages.sawText(kCellRescaleQuestion); }

    ScriptedMessages messages;
    TechnicPara para;
    std::vector<float> workY, original;
    std::array<std::int32_t, 32> peakOn{};
    // Declared after the three members it is built on, because members are initialised in order of
    // declaration.
    CellDialog dialog{para, workY, peakOn};
    int hidden = 0, focused = 0;
    std::vector<std::uint32_t> colors;
};

TEST(CellDialog, ActivationReplacesStoredZerosAndShowsTheValues)
{
    CellRig rig;
    rig.para.MaterialName = QStringLiteral("1 mol/L 硫酸");
    // A tag left from an earlier showing, which activation has to clear.
    rig.dialog.Tag = QStringLiteral("OK");
    rig.dialog.Form_Activate();
    EXPECT_EQ(rig.para.piMultiArer, 1.0f);
    EXPECT_EQ(rig.para.GramAtomicWt, 56.0f);
    EXPECT_EQ(rig.para.NumElectron, 2);
    EXPECT_EQ(rig.para.MaterialDensity, 7.8f);
    EXPECT_EQ(rig.dialog.Text_电极面积, QStringLiteral("1"));
    EXPECT_EQ(rig.dialog.Text_克原子量, QStringLiteral("56"));
    EXPECT_EQ(rig.dialog.Text_原子价, QStringLiteral("2"));
    EXPECT_EQ(rig.dialog.Text_材料密度, QStringLiteral("7.8"));
    EXPECT_EQ(rig.dialog.Text_溶液名称, QStringLiteral("1 mol/L 硫酸"));
    EXPECT_EQ(rig.dialog.Tag, QString());

    // Non-zero values must survive activation, and they are shown in their short form, without the
    // extra digits of the float.
    rig.para.piMultiArer = 0.0314f;
    rig.para.GramAtomicWt = 63.55f;
    rig.dialog.Form_Activate();
    EXPECT_EQ(rig.dialog.Text_电极面积, QStringLiteral("0.0314"));
    EXPECT_EQ(rig.dialog.Text_克原子量, QStringLiteral("63.55"));
}

TEST(CellDialog, AreaOutsideItsBoundsIsRefusedAndTheOtherValuesAreStored)
{
    // For a refused row, stored is the area that stays: the 1 that activation put in place of the
    // zero.
    struct Case {
        const char* area;
        bool accepted;
        float stored;
    };
    // The bounds 0.0001 and 10000 are themselves accepted. A sign is dropped and not refused, so
    // -2.5 is stored as 2.5.
    const Case cases[] = {{"0.00005", false, 1}, {"20000", false, 1}, {"0", false, 1},
                          {"0.0001", true, 0.0001f}, {"10000", true, 10000}, {"-2.5", true, 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        CellRig rig;
        rig.enter(c.area, "-27", "3", "2.7");
        // These three are checked for refused rows too: the material values are stored even when
        // the area is not.
        EXPECT_EQ(rig.para.GramAtomicWt, 27.0f);
        EXPECT_EQ(rig.para.NumElectron, 3);
        EXPECT_EQ(rig.para.MaterialDensity, 2.7f);
        EXPECT_EQ(rig.para.piMultiArer, c.stored);
        EXPECT_EQ(rig.messages.sawText(kCellAreaRefused), !c.accepted);
        // A refusal leaves the dialog open, without the tag, and puts the focus back on the area
        // box.
        EXPECT_EQ(rig.hidden, c.accepted ? 1 : 0);
        EXPECT_EQ(rig.dialog.Tag, c.accepted ? QStringLiteral("OK") : QString());
        EXPECT_EQ(rig.focused, c.accepted ? 0 : 1);
        EXPECT_EQ(rig.dialog.areaColor, kAreaBlack);
        if (!c.accepted) {
            // The box turns red during the refusal and is black again when OK returns.
            EXPECT_EQ(rig.colors, (std::vector<std::uint32_t>{kAreaBlack, kAreaRed, kAreaBlack}));
        }
    }
}

TEST(CellDialog, ValenceIsRoundedHalfToEvenAndHeldAtEight)
{
    struct Case {
        const char* valence;
        std::int32_t stored;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values above 8 are held at
    // 8, a sign is dropped, and text that is no number counts as 0.
    const Case cases[] = {{"9", 8}, {"8", 8}, {"2.5", 2}, {"3.5", 4}, {"-3", 3}, {"x", 0}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valence);
        CellRig rig;
        rig.enter("1", "56", c.valence);
        EXPECT_EQ(rig.para.NumElectron, c.stored);
    }
    // A stored 0 is shown, and kept, as 2 at the next activation.
    CellRig rig;
    rig.enter("1", "56", "0");
    ASSERT_EQ(rig.para.NumElectron, 0);
    rig.dialog.Form_Activate();
    EXPECT_EQ(rig.dialog.Text_原子价, QStringLiteral("2"));
    EXPECT_EQ(rig.para.NumElectron, 2);
}

TEST(CellDialog, CurrentDensityCurveFollowsANewAreaOnlyWhenConfirmed)
{
    // The curve starts on an area of 1. The field scale is the factor expected on its samples, and
    // fieldAfter is the text left in the area box.
    struct Case {
        std::int32_t technic;
        const char* area;
        MsgAnswer answer;
        bool asks;
        float areaAfter;
        float scale; // of the curve
        const char* fieldAfter;
    };
    // A current density changes by old area over new area, so going from 1 to 2 gives 0.5.
    // Techniques 101 and 15 lead to the question; 106 and 13 store the area and leave the curve
    // alone. Cancel brings back the old area in the parameters and in the box. An unchanged area
    // asks nothing.
    const Case cases[] = {
        {101, "2", MsgAnswer::Ok, true, 2, 0.5f, "2"},
        {15, "4", MsgAnswer::Ok, true, 4, 0.25f, "4"},
        {101, "2", MsgAnswer::Cancel, true, 1, 1, "1"},
        {101, "1", MsgAnswer::Ok, false, 1, 1, "1"},
        {106, "2", MsgAnswer::Ok, false, 2, 1, "2"},
        {13, "2", MsgAnswer::Ok, false, 2, 1, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.technic << " " << c.area);
        CellRig rig;
        rig.curve(c.technic, 1);
        rig.messages.answers.push_back(c.answer);
        rig.enter(c.area);
        EXPECT_EQ(rig.asked(), c.asks);
        EXPECT_EQ(rig.para.piMultiArer, c.areaAfter);
        EXPECT_EQ(rig.dialog.Text_电极面积, QString::fromLatin1(c.fieldAfter));
        // Exact equality holds because the factors 1, 0.5 and 0.25 are powers of two and lose no
        // bits.
        for (std::size_t i = 0; i < 100; ++i)
            ASSERT_EQ(rig.workY[i], rig.original[i] * c.scale) << i;
        // Samples past the curve are not touched.
        EXPECT_EQ(rig.workY[100], rig.original[100]);
        const bool rescaled = c.scale != 1;
        // A rescale switches off marks 1 and 2, while mark 3 stays on.
        EXPECT_EQ(rig.peakOn[1], rescaled ? 0 : 1);
        EXPECT_EQ(rig.peakOn[2], rescaled ? 0 : 1);
        EXPECT_EQ(rig.peakOn[3], 1);
        // A declined rescale still completes the OK.
        EXPECT_EQ(rig.dialog.Tag, QStringLiteral("OK"));
        EXPECT_EQ(rig.hidden, 1);
        if (c.asks) {
            EXPECT_EQ(rig.colors, (std::vector<std::uint32_t>{kAreaBlack, kAreaMagenta, kAreaBlack}));
        }
    }
    // No curve: nothing to ask.
    CellRig empty;
    // The technique would ask, but with zero samples there is nothing to rescale and the area is
    // stored directly.
    empty.curve(101, 1, 0);
    empty.enter("2");
    EXPECT_FALSE(empty.asked());
    EXPECT_EQ(empty.para.piMultiArer, 2.0f);
}

TEST(CellDialog, FactoryResetRestoresTheMaterialAndAsksForTheAreaOfACurve)
{
    CellRig rig;
    // The curve was measured on 2 cm², so going back to the factory area of 1 doubles its samples.
    rig.curve(101, 2);
    rig.para.GramAtomicWt = 27;
    rig.para.NumElectron = 3;
    rig.para.MaterialDensity = 2.7f;
    rig.para.MaterialName = QStringLiteral("NaCl");
    rig.dialog.Form_Activate();
    // The reset is not an OK: it neither hides the dialog nor touches the tag, so this text must
    // survive.
    rig.dialog.Tag = QStringLiteral("kept");
    rig.messages.answers.push_back(MsgAnswer::Ok);
    rig.dialog.Cmd_re_Click();
    EXPECT_TRUE(rig.asked());
    EXPECT_EQ(rig.para.piMultiArer, 1.0f);
    EXPECT_EQ(rig.workY[10], rig.original[10] * 2);
    EXPECT_EQ(rig.para.GramAtomicWt, 56.0f);
    EXPECT_EQ(rig.para.NumElectron, 2);
    EXPECT_EQ(rig.para.MaterialDensity, 7.8f);
    EXPECT_EQ(rig.para.MaterialName, QString());
    EXPECT_EQ(rig.dialog.Text_溶液名称, QString());
    EXPECT_EQ(rig.dialog.Text_克原子量, QStringLiteral("56"));
    EXPECT_EQ(rig.dialog.Text_原子价, QStringLiteral("2"));
    EXPECT_EQ(rig.dialog.Text_材料密度, QStringLiteral("7.8"));
    EXPECT_EQ(rig.dialog.Text_电极面积, QStringLiteral("1"));
    EXPECT_EQ(rig.hidden, 0);
    EXPECT_EQ(rig.dialog.Tag, QStringLiteral("kept"));
}

TEST(CellDialog, TagIsOkOnlyAfterAnOkOfThatShowing)
{
    CellRig rig;
    rig.enter("1");
    EXPECT_EQ(rig.dialog.Tag, QStringLiteral("OK"));
    rig.dialog.Form_Activate();
    EXPECT_EQ(rig.dialog.Tag, QString());
    rig.dialog.Text_材料密度 = QStringLiteral("9");
    rig.dialog.Text_溶液名称 = QString(40, QLatin1Char('a'));
    rig.dialog.Cmd_Cancel_Click();
    EXPECT_EQ(rig.dialog.Tag, QString());
    // One hide came from the OK and one from the cancel, so the caller can tell them apart just by
    // the tag.
    EXPECT_EQ(rig.hidden, 2);
    EXPECT_EQ(rig.para.MaterialDensity, 7.8f); // a cancel stores nothing
    EXPECT_EQ(rig.para.MaterialName, QString());

    // The name box: stored by OK, at most thirty characters.
    rig.dialog.Form_Activate();
    rig.dialog.Text_溶液名称 = QString(40, QLatin1Char('a'));
    rig.dialog.Cmd_Enter_Click();
    EXPECT_EQ(rig.para.MaterialName, QString(30, QLatin1Char('a')));
}

} // namespace
} // namespace kvn::dialogs
