/*
 * Drives the hydrodynamic dialog from its opening to an accepted or refused confirmation and
 * checks the measuring plan it derives in gTechnicPara. Typed fields take effect on Cmd_Enter,
 * which either corrects them, derives the counts and hides the dialog, or shows a message and
 * leaves it open. The hide counter of the fixture is therefore the sign of acceptance. Rotation
 * commands go to a recording host, so their order and values can be compared.
 */
#include "dialogs/steps/hydrodynamic_dialog.h"

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// Records the host calls in order instead of acting on them, so a missing, extra or misplaced
// rotation command shows up as a difference between lists.
struct DiskHost : FakeDialogHost {
    std::vector<std::tuple<float, float, float>> rotations;
    std::vector<QString> menuItems;
    void showMenuItem(const QString& name) override { menuItems.push_back(name); }
    void startRotatingDisk(float rate, float amplitude, float frequency) override
    {
        rotations.emplace_back(rate, amplitude, frequency);
    }
};

// Opens the dialog for technique 261. The host is declared before the model because the model's
// initializer uses it and members are built in declaration order. The onHide lambda captures this,
// so a fixture object must stay where it was constructed.
struct Hydro {
    DialogWorld world;
    DiskHost host;
    ParamDialogModel m{hydrodynamicDialog(), host};
    int hidden = 0;
    Hydro()
    {
        gTechnicPara.plnumtechnic = 261;
        m.onHide = [this] { ++hidden; };
        m.activate();
    }
    // Gives an empty string when no message was shown, which lets it be streamed into any failure
    // text.
    QString lastMessage() const { return world.messages.shown.empty() ? QString() : world.messages.shown.back().text; }
};

TEST(HydrodynamicDialog, FactoryExampleDerivesItsPlan)
{
    Hydro d;
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(d.m.fieldText(8), QStringLiteral("1."));
    EXPECT_EQ(p.plnumsegment, 201);
    EXPECT_EQ(p.NumSaPerSegment, 500);
    // 201 points of 500 samples, plus one: 201 * 500 + 1 = 100501.
    EXPECT_EQ(p.NumSaInCurve, 100501);
    EXPECT_FLOAT_EQ(p.piRatioScan, 0.008f);
    EXPECT_EQ(d.m.text(QStringLiteral("Label_扫描速率")), QStringLiteral("扫描速率(V/S) = 0.008"));
    // 25 is above the upper limit of 10. The limit is applied on confirmation and also written
    // back to the box, so the user sees the value in use.
    d.m.setFieldText(6, QStringLiteral("25"));
    d.m.click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    EXPECT_EQ(p.FreqInit, 10.0f);
    EXPECT_EQ(d.m.fieldText(6), QStringLiteral("10."));
    // The samples per point fall as the frequency rises: 500 at the example's 2 and 100 at 10,
    // both 1000 when multiplied.
    EXPECT_EQ(p.NumSaPerSegment, 100);
    EXPECT_EQ(p.NumStir, 0);
    // Whole increments whatever the binary rounding of the span: 0.4 to 0.5 by 0.05 is three points.
    d.m.setFieldText(2, QStringLiteral("0.4"));
    d.m.setFieldText(3, QStringLiteral("0.5"));
    d.m.setFieldText(4, QStringLiteral("0.05"));
    d.m.click(QStringLiteral("Cmd_Enter"));
    // In float, 0.5 - 0.4 divided by 0.05 comes out just under 2, and a bare floor would lose a
    // point.
    EXPECT_EQ(p.plnumsegment, 3);
}

// The points are the floor of the signed steps, made positive, plus one: a falling span
// that is no whole number of increments counts one more point than a rising one.
TEST(HydrodynamicDialog, PointCountIsTheFloorOfTheSteps)
{
    struct Row {
        const char *init, *final, *increment;
        std::int32_t points;
    };
    // From 0 to 0.01 by 0.004 is 2.5 steps, floored to 2, so 3 points. From 0 to -0.01 is -2.5,
    // floored to -3, so 4 points. Equal ends give 0 steps and still one point.
    for (const Row r : {Row{"0.4", "0.5", "0.05", 3}, Row{"0.5", "0.4", "0.05", 3}, Row{"0", "0.01", "0.004", 3},
                        Row{"0", "-0.01", "0.004", 4}, Row{"0.6", "-0.2", "0.004", 201}, Row{"0.2", "0.2", "0.004", 1}}) {
        SCOPED_TRACE(std::string(r.init) + " to " + r.final);
        Hydro d;
        d.m.setFieldText(2, QString::fromLatin1(r.init));
        d.m.setFieldText(3, QString::fromLatin1(r.final));
        d.m.setFieldText(4, QString::fromLatin1(r.increment));
        d.m.click(QStringLiteral("Cmd_Enter"));
        ASSERT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
        EXPECT_EQ(gTechnicPara.plnumsegment, r.points);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, r.points * gTechnicPara.NumSaPerSegment + 1);
    }
}

TEST(HydrodynamicDialog, RefusesWhatWouldDivideByZero)
{
    struct Row {
        FieldIndex field;
        const char* text;
        const char* message;
    };
    // The period count 0.4 is refused just like 0, because it holds no whole period.
    for (const Row r : {Row{4, "0", "<电位增量>须大于0。"}, Row{4, "-0.004", "<电位增量>须大于0。"},
                        Row{8, "0", "<调制周期数>须大于0。"}, Row{8, "0.4", "<调制周期数>须大于0。"}}) {
        SCOPED_TRACE(r.text);
        Hydro d;
        // Taken after the opening, so it holds the counts derived from the example; a refusal must
        // leave them as they were.
        const TechnicPara before = gTechnicPara;
        d.m.setFieldText(r.field, QString::fromLatin1(r.text));
        d.m.click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.lastMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(d.hidden, 0);
        EXPECT_EQ(d.m.control(d.m.boxOf(r.field)).color, kFieldRed);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, before.NumSaInCurve) << "no count derived";
    }
    // A modulation frequency of 0 is the slowest one, not a refusal.
    Hydro d;
    d.m.setFieldText(6, QStringLiteral("0"));
    d.m.click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(d.hidden, 1);
    EXPECT_FLOAT_EQ(gTechnicPara.FreqInit, 0.1f);
}

TEST(HydrodynamicDialog, RotationTestAndApply)
{
    Hydro d;
    d.m.setChecked(QStringLiteral("Check_旋转测试"), true);
    d.m.setChecked(QStringLiteral("Check_旋转测试"), false);
    d.m.setFieldText(5, QStringLiteral("2000"));
    d.m.setChecked(QStringLiteral("Check_旋转测试"), true);
    EXPECT_TRUE(d.host.menuItems.empty());
    d.m.click(QStringLiteral("Cmd_应用"));
    EXPECT_EQ(d.host.menuItems, std::vector<QString>{QStringLiteral("menu_输出模拟电压")});
    using R = std::tuple<float, float, float>;
    // In order: ticking starts the disk, clearing sends 0, 0, 1, and ticking again still sends
    // 3000 although 2000 is already typed. Only the apply button takes the new rate over, and it
    // does so without closing the dialog.
    EXPECT_EQ(d.host.rotations, (std::vector<R>{{3000, 100, 2}, {0, 0, 1}, {3000, 100, 2}, {2000, 100, 2}}));
    EXPECT_EQ(d.hidden, 0);
    d.m.click(QStringLiteral("Cmd_Enter"));
    // The rotation box is still ticked when the dialog is confirmed, hence 1 and not the 0 of an
    // untouched dialog.
    EXPECT_EQ(gTechnicPara.NumStir, 1);
    // The quiet potential follows the start potential while its box is clear.
    d.m.setChecked(QStringLiteral("Check_QuietE"), true);
    d.m.setChecked(QStringLiteral("Check_QuietE"), false);
    EXPECT_EQ(gTechnicPara.piEvQuiet, gTechnicPara.piEvInit);
}

} // namespace
