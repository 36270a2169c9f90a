/*
 * Checks the rules of the dialog for code 15 on the model alone, without a window. Each test fills
 * texts and options, clicks a button and then reads the recorded messages, the count of hides and
 * the technique globals. A refused entry shows a message and leaves the dialog open, while an
 * accepted one hides it once.
 */
#include "dialogs/voltammetry/potentiodynamic_dialog.h"

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// One opened dialog with its surroundings. The technique code is set before activate(), so the
// model opens for that code, and onHide counts how often the dialog closes.
struct Ring {
    DialogWorld world;
    FakeDialogHost host;
    ParamDialogModel m{potentiodynamicDialog(), host};
    int hidden = 0;
    Ring()
    {
        gTechnicPara.plnumtechnic = 15;
        m.onHide = [this] { ++hidden; };
        m.activate();
    }
    // Gives a null string when nothing was shown, so a test can compare the result without
    // checking for messages first.
    QString lastMessage() const { return world.messages.shown.empty() ? QString() : world.messages.shown.back().text; }
};

const QString kNone;
const QString kAnodicRefused = QStringLiteral("请增大<量程>，或降低<阳极限流>。");
const QString kCathodicRefused = QStringLiteral("请增大<量程>，或降低<阴极限流>。");

TEST(PotentiodynamicDialog, LimitsAgainstTheDensityRange)
{
    struct Row {
        float area;
        const char* anodic;
        const char* cathodic;
        bool autoRange;
        // Refers to the constants above, which outlive the table.
        const QString& message;
    };
    // With range 1E-3 and area 1 the rows place the bound between 0.0008, accepted, and 0.0009,
    // refused. With area 0.5 the density range is 2E-3, so 0.0016 passes and 0.0017 does not.
    // Automatic range lifts the bound for the anodic limit but not for the cathodic one.
    const Row rows[] = {
        {1, "0.0009", "-0.0001", false, kAnodicRefused},
        {1, "0.0009", "-0.0001", true, kNone},
        {1, "0.0007", "-0.0001", false, kNone},
        {1, "0.0008", "-0.0008", false, kNone},
        {1, "0.0008", "-0.0009", true, kCathodicRefused},
        // Half the area doubles the density range.
        {0.5f, "0.0015", "-0.0016", false, kNone},
        {0.5f, "0.0017", "-0.0001", false, kAnodicRefused},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.anodic) + " " + r.cathodic);
        Ring d;
        // Set after the dialog has opened and before the range is chosen, so the range is
        // evaluated with this area.
        gTechnicPara.piMultiArer = r.area;
        d.m.setText(QStringLiteral("Combo_AScale"), QStringLiteral("1E-3"));
        d.m.setText(QStringLiteral("Text_阳极限流"), QString::fromLatin1(r.anodic));
        d.m.setText(QStringLiteral("Text_阴极限流"), QString::fromLatin1(r.cathodic));
        d.m.setChecked(QStringLiteral("Check_自动量程"), r.autoRange);
        d.m.click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.lastMessage(), r.message);
        EXPECT_EQ(d.hidden, r.message.isEmpty() ? 1 : 0);
        if (r.message.isEmpty()) {
            // Accepting also fixes values that the test never typed: two segments, and a quiet
            // potential equal to the initial one.
            EXPECT_EQ(gTechnicPara.plnumsegment, 2);
            EXPECT_EQ(gTechnicPara.piEvQuiet, gTechnicPara.piEvInit);
            EXPECT_FLOAT_EQ(gTechnicPara.Condition2Value, float(std::atof(r.cathodic)));
        }
    }
}

TEST(PotentiodynamicDialog, PotentialOrderAndDensityLabel)
{
    {
        Ring d;
        d.m.setFieldText(2, QStringLiteral("0.5"));
        d.m.setFieldText(3, QStringLiteral("0.2"));
        d.m.click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.lastMessage(), QStringLiteral("终止电位应高于起始电位。"));
        EXPECT_EQ(d.hidden, 0);
        // The same dialog is corrected and confirmed again, which shows that a refusal leaves it
        // usable.
        d.m.setFieldText(2, QStringLiteral("0.2"));
        d.m.setFieldText(3, QStringLiteral("0.5"));
        d.m.click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    }
    Ring d;
    gTechnicPara.piMultiArer = 0.5f;
    d.m.setText(QStringLiteral("Combo_AScale"), QStringLiteral("1E-3"));
    // 1E-3 A divided by 0.5 cm^2 gives 2.000E-03.
    EXPECT_EQ(d.m.text(QStringLiteral("Label_ScaleMidu")), QStringLiteral("电流密度量程(A/cm^2) =2.000E-03"));
    // The options write their actions at once.
    d.m.selectOption("Option_阳极控制", 1);
    d.m.selectOption("Option_阴极控制", 0);
    EXPECT_EQ(gTechnicPara.NumCondition1En, 1);
    EXPECT_EQ(gTechnicPara.NumCondition2En, 0);
}

TEST(PotentiodynamicDialog, CellDialogKeepsTheTypedFields)
{
    Ring d;
    ASSERT_EQ(gParaState, ParaNotLoaded) << "the activation leaves the state";
    d.m.setFieldText(1, QStringLiteral("42"));
    d.m.setText(QStringLiteral("Text_阳极限流"), QStringLiteral("0.0005"));
    d.m.selectOption("Option_阳极控制", 1);
    d.m.click(QStringLiteral("Cmd_电解池"));
    EXPECT_EQ(d.host.children.back(), QStringLiteral("frmSetPara000电解池"));
    // None of these entries has been confirmed yet. Coming back from the child dialog must not
    // reload the boxes from the stored parameters, or the 42 would be lost.
    EXPECT_EQ(d.m.fieldText(1), QStringLiteral("42"));
    EXPECT_EQ(d.m.text(QStringLiteral("Text_阳极限流")), QStringLiteral("0.0005"));
    EXPECT_EQ(d.m.selectedOption("Option_阳极控制"), 1);
    EXPECT_EQ(gTechnicPara.NumCondition1En, 1);
}

} // namespace
