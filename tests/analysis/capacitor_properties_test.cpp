/*
 * Drives the capacitor properties dialog through its handlers, without a real window, and checks
 * the values it writes back. Activation fills the boxes from the system, mass and area, the change
 * handlers take typed text, and confirming or closing finishes the entry. The dialog shares para,
 * system and mass with the rig, so a test sees each change in the rig's own fields.
 */
#include "analysis/capacitor_properties.h"

#include "technique/technic_para.h"

#include <gtest/gtest.h>

namespace kvn::analysis {
namespace {

// The dialog works on para, system and mass, so they are declared before it. The two callbacks
// count how often the panel is rebuilt and the dialog hidden.
struct Rig {
    TechnicPara para;
    float system = kThreeElectrodes, mass = 1;
    int panels = 0, hides = 0;
    CapacitorProperties d{para, system, mass};
    Rig()
    {
        para.piMultiArer = 1;
        d.MakeTxtPara = [this] { ++panels; };
        d.onHide = [this] { ++hides; };
    }
};

TEST(CapacitorProperties, TheBoxesShowTheValuesAndTheChosenSystem)
{
    Rig r;
    r.system = kTwoElectrodes;
    r.mass = 0.25f;
    r.para.piMultiArer = 0.5f;
    // Box 1 shows twice the mass: 0.25 gives "0.25" and "0.5".
    r.d.Form_Activate();
    EXPECT_EQ(r.d.option, 1);
    EXPECT_FALSE(r.d.massEnabled(0));
    EXPECT_TRUE(r.d.massEnabled(1));
    EXPECT_EQ(r.d.Text_电极体系[0], QStringLiteral("0.25"));
    EXPECT_EQ(r.d.Text_电极体系[1], QStringLiteral("0.5"));
    EXPECT_EQ(r.d.Text_电极面积, QStringLiteral("0.5"));
    // Any other value than two electrodes is the three-electrode set-up.
    r.system = 2.5f;
    // Activation also writes back: the odd 2.5 is replaced by kThreeElectrodes in the caller's
    // variable.
    r.d.Form_Activate();
    EXPECT_EQ(r.d.option, 0);
    EXPECT_EQ(r.system, kThreeElectrodes);
    EXPECT_TRUE(r.d.massEnabled(0));
}

// Typed into one mass box: the mass at once and the other box in step.
TEST(CapacitorProperties, TheTwoMassBoxesKeepInStep)
{
    struct Case {
        int option, box;
        const char* typed;
        float mass;
        const char* box0;
        const char* box1;
    };
    // The mass equals box 0, and box 1 is its double, so 0.004 typed into box 1 means 0.002. The
    // typed box keeps its text as entered, even "-2" or "abc"; only the other box is rewritten.
    const Case cases[] = {
        {1, 1, "0.004", 0.002f, "0.002", "0.004"},
        {0, 0, "0.3", 0.3f, "0.3", "0.6"},
        {0, 0, "-2", 2, "-2", "4"},     // taken by its magnitude
        {1, 1, "abc", 0, "0", "abc"},   // no number: no mass
        {0, 0, "", 0, "", "0"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.d.Form_Activate();
        r.d.Option_电极体系_Click(c.option);
        r.d.Text_电极体系_Change(c.box, QString::fromUtf8(c.typed));
        EXPECT_FLOAT_EQ(r.mass, c.mass) << c.typed;
        EXPECT_EQ(r.d.Text_电极体系[0], QString::fromUtf8(c.box0)) << c.typed;
        EXPECT_EQ(r.d.Text_电极体系[1], QString::fromUtf8(c.box1)) << c.typed;
        // The system already follows the option click; nothing has been confirmed here.
        EXPECT_EQ(r.system, c.option == 1 ? kTwoElectrodes : kThreeElectrodes) << c.typed;
    }
}

TEST(CapacitorProperties, ConfirmingStoresTheSystemAndNeverAZero)
{
    struct Case {
        const char* area;
        const char* mass0;
        float expectedArea, expectedMass;
    };
    // An area with no number in it and a mass of 0 both end as 1, while a negative area loses its
    // sign.
    const Case cases[] = {
        {"-2", "0.5", 2, 0.5f},
        {"", "0", 1, 1},
        {"x", "0.1", 1, 0.1f},
    };
    for (const Case& c : cases) {
        Rig r;
        r.d.Form_Activate();
        r.d.Text_电极面积_Change(QString::fromUtf8(c.area));
        r.d.Text_电极体系_Change(0, QString::fromUtf8(c.mass0));
        r.d.Cmd_确定_Click();
        EXPECT_FLOAT_EQ(r.para.piMultiArer, c.expectedArea) << c.area;
        EXPECT_FLOAT_EQ(r.mass, c.expectedMass) << c.area;
        EXPECT_EQ(r.system, kThreeElectrodes);
        // One confirmation hides the dialog once and rebuilds the panel once.
        EXPECT_EQ(r.hides, 1);
        EXPECT_EQ(r.panels, 1);
    }
    // The close box confirms too: a mass typed to 0 becomes 1, the area as typed.
    Rig r;
    r.d.Form_Activate();
    r.d.Option_电极体系_Click(1);
    // Box 1 is the one in use with two electrodes; its 0 makes the mass 0 until closing replaces
    // it.
    r.d.Text_电极体系_Change(1, QStringLiteral("0"));
    r.d.Text_电极面积_Change(QStringLiteral("3"));
    r.d.closeBox();
    EXPECT_EQ(r.mass, 1);
    EXPECT_EQ(r.system, kTwoElectrodes);
    EXPECT_EQ(r.para.piMultiArer, 3);
    EXPECT_EQ(r.hides, 1);
}

} // namespace
} // namespace kvn::analysis
