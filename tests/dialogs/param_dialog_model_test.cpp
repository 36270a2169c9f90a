// The framework on a small dialog of the staircase kind: what later dialogs rely on beyond the
// linear sweep dialog.

#include "dialogs/param_dialog_model.h"

#include "dialog_fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

using P = TechnicPara;
using T = FieldTarget;

// Counts the calls of the derive hook. A count that stays at 0 proves that a refused field stopped
// the dialog before anything was calculated.
int gDerived = 0;

bool only23(int code) { return code == 23; }
// Null keeps the caption given in the field itself, so code 21 shows 终止电位(V) and code 23 the
// turning potential.
const char* turnLabel(int code) { return code == 23 ? "折返电位(V)" : nullptr; }

const std::array<std::int16_t, 2> kCodes{21, 23};
// The first number is the field's own index, not its place in the array; 4 is left out. Box T(n),
// label L(n) and the model's calls use this index. Field 5 carries a second, narrower pair of
// bounds for the second electrode, and field 6 is marked as a divisor.
const std::array<FieldDesc, 6> kFields{{
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
    FieldDesc{3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f, -12.8f, 12.8f, nullptr, turnLabel},
    withE2Bounds(field(5, "阶梯周期(S)", T::of(&P::piperiodP), "0.#########", 0.0008f, 80.0f), 0.008f, 80.0f),
    divisor(field(6, "采样宽度(S)", T::of(&P::piperiods), "0.#########", 0.0f, 20.0f)),
    FieldDesc{7, "扫描段数(N)", T::of(&P::plnumsegment), "0", 1, 10000, 1, 10000, only23},
    field(8, "阶跃电位(V)", T::step(3), "0.####", -12.8f, 12.8f),
}};

// Returning true lets the confirmation go on to hide the dialog.
bool countDerive(ParamDialogModel&)
{
    ++gDerived;
    return true;
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = "frmTest阶梯";
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 6855;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByModeOnEnter;
    s.frames = FrameE2 | FrameApply | FrameOpenE;
    s.derive = countDerive;
    return s;
}

class Framework : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDerived = 0;
        host.e2 = kHasE2Module;
        // The code and the values must be in place before activate(), which fills the boxes and
        // chooses visible fields and captions from them.
        gTechnicPara.plnumtechnic = 21;
        gParaState = ParaEditing; // no factory example: the set below stands
        gTechnicPara.piEvInit = -0.2f;
        gTechnicPara.piEvFinal = 0.6f;
        gTechnicPara.piperiodP = 0.02f;
        gTechnicPara.piperiods = 0.004f;
        gTechnicPara.plnumsegment = 1;
        gStepValue[3] = 0.25f;
        model = std::make_unique<ParamDialogModel>(desc, host);
        model->onHide = [this] { ++hidden; };
        model->activate();
    }

    // The model is built from desc and host and declared after them, so it is destroyed before
    // either.
    DialogWorld world;
    FakeDialogHost host;
    const DialogDesc desc = makeDesc();
    std::unique_ptr<ParamDialogModel> model;
    int hidden = 0;
};

TEST_F(Framework, TargetsOfEveryKind)
{
    EXPECT_EQ(model->fieldText(8), QStringLiteral("0.25"));
    model->setFieldText(8, QStringLiteral("-0.5"));
    model->setFieldText(7, QStringLiteral("2.5"));
    model->click(QStringLiteral("Cmd_应用"));
    EXPECT_FLOAT_EQ(gStepValue[3], -0.5f);
    EXPECT_EQ(gTechnicPara.plnumsegment, 2); // halves to even
    // Both ties are needed: 2.5 alone would also give 2 by cutting off, and 3.5 alone would also
    // give 4 by rounding halves up.
    model->setFieldText(7, QStringLiteral("3.5"));
    model->click(QStringLiteral("Cmd_应用"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 4);
}

TEST_F(Framework, ApplyChecksAndDerivesButNeitherHidesNorAnswers)
{
    gParaDialogOK = 0;
    // Below the lower bound of 0.0008, so the check has something to refuse as soon as it runs.
    model->setFieldText(5, QStringLiteral("0.0001"));
    model->lostFocus(5); // these dialogs check on 应用 and 确定 only
    EXPECT_TRUE(world.messages.shown.empty());
    model->click(QStringLiteral("Cmd_应用"));
    EXPECT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(gDerived, 0);
    model->setFieldText(5, QStringLiteral("0.02"));
    model->click(QStringLiteral("Cmd_应用"));
    EXPECT_EQ(gDerived, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(gParaDialogOK, 0);
    // 确定 does not rely on the earlier 应用. It checks and derives again, which takes the count to 2,
    // and then hides the dialog and answers with -1.
    model->click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(gDerived, 2);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gParaDialogOK, -1);
}

TEST_F(Framework, BoundsWithTheSecondElectrodeOn)
{
    // 0.005 lies between the two lower bounds, 0.0008 without the second electrode and 0.008 with
    // it, so the same text passes first and is refused after the mode changes.
    model->setFieldText(5, QStringLiteral("0.005"));
    model->checkField(5);
    EXPECT_TRUE(model->mFieldOK);
    model->selectOption("Option_E2模式", 1);
    model->checkField(5);
    EXPECT_FALSE(model->mFieldOK);
    ASSERT_EQ(world.messages.shown.size(), 1u);
    // The format leaves its decimal point standing when no digits follow, hence 80. with a bare
    // point.
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("参数超限.  阶梯周期(S): [0.008, 80.]."));
}

TEST_F(Framework, ADivisorOfZeroIsRefusedBeforeAnythingIsDerived)
{
    // Zero equals the lower bound that the message prints, and a plain field would accept it. The
    // divisor mark is what refuses it, before the derive hook could divide by it.
    model->setFieldText(6, QStringLiteral("0"));
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("参数超限.  采样宽度(S): [0., 20.]."));
    EXPECT_EQ(gDerived, 0);
    EXPECT_EQ(hidden, 0);
    model->setFieldText(6, QStringLiteral("-0.001"));
    model->click(QStringLiteral("Cmd_Enter"));
    // Messages accumulate, so two means that the negative width was refused once more.
    EXPECT_EQ(world.messages.shown.size(), 2u);
    EXPECT_EQ(gDerived, 0);
}

TEST_F(Framework, FieldsShownAndCaptionedByCode)
{
    EXPECT_FALSE(model->visible(QStringLiteral("T(7)")));
    EXPECT_EQ(model->text(QStringLiteral("L(3)")), QStringLiteral("终止电位(V)"));
    // Hidden, but checked: a set without segments stops the confirmation there.
    gTechnicPara.plnumsegment = 0;
    // Copies the stored 0 into the hidden box, where it falls below the minimum of 1.
    model->fillFields();
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_TRUE(world.messages.shown[0].text.contains(QStringLiteral("扫描段数(N)")));

    gTechnicPara.plnumtechnic = 23;
    // Visibility and captions follow the code at activation, so changing the code has to be
    // followed by this call.
    model->activate();
    EXPECT_TRUE(model->visible(QStringLiteral("T(7)")));
    EXPECT_EQ(model->text(QStringLiteral("L(3)")), QStringLiteral("折返电位(V)"));
}

TEST_F(Framework, E2PotentialByModeOnEnterOnly)
{
    // Mode 3 takes the typed potential on confirmation.
    model->selectOption("Option_E2模式", 3);
    model->setText(QStringLiteral("Text_E2电位"), QStringLiteral("0.1"));
    model->click(QStringLiteral("Cmd_Enter"));
    EXPECT_FLOAT_EQ(gEvE2, 0.1f);
    // 应用 takes the box as it stands; only 确定 applies the mode.
    model->selectOption("Option_E2模式", 1);
    model->setText(QStringLiteral("Text_E2电位"), QStringLiteral("0.2"));
    model->selectOption("Option_E2模式", 2); // disables the box, which keeps showing 0
    // Writing 0.4 into the disabled box separates the two buttons: 应用 stores 0.4, while 确定 applies
    // mode 2 and stores 0.
    model->setText(QStringLiteral("Text_E2电位"), QStringLiteral("0.4"));
    model->click(QStringLiteral("Cmd_应用"));
    EXPECT_FLOAT_EQ(gEvE2, 0.4f);
    model->click(QStringLiteral("Cmd_Enter"));
    EXPECT_FLOAT_EQ(gEvE2, 0.0f);
}

TEST_F(Framework, AChildDialogOfOursReactivatesTheDialog)
{
    model->setFieldText(2, QStringLiteral("0.3")); // typed, not taken over
    model->setColor(QStringLiteral("T(2)"), kFieldRed);
    // Returning from the child activates the dialog again and refills it from the stored set. The
    // typed 0.3 gives way to -0.2, and the red mark and any failed check are cleared, so unsaved
    // entries do not survive a child dialog.
    model->showChildDialog(QStringLiteral("frmSetPara000电解池"));
    EXPECT_EQ(host.children, (std::vector<QString>{QStringLiteral("frmSetPara000电解池")}));
    EXPECT_EQ(model->fieldText(2), QStringLiteral("-0.2"));
    EXPECT_EQ(model->control(QStringLiteral("T(2)")).color, kFieldBlue);
    EXPECT_TRUE(model->mFieldOK);
}

} // namespace
