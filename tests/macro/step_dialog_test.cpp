// The step parameter dialog headless: the rows of a step and what OK stores.
#include "core/number_text.h"
#include "core/user_messages.h"
#include "macro/macro_library.h"
#include "macro/macro_step_dialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvn::macro {
namespace {

struct StepDialog : ::testing::Test {
    // A script of the given methods; the dialog opened on step `step`.
    void open(std::initializer_list<std::int32_t> codes, int step)
    {
        for (std::int32_t code : codes)
            ASSERT_GE(steps->appendFromLibrary(macroLibrary(), code), 0);
        dialog = std::make_unique<MacroStepDialog>(*steps, step);
        dialog->Form_Load();
        dialog->Form_Activate();
    }
    MacroStepDialog::Row& row(int i) { return dialog->rows[static_cast<std::size_t>(i)]; }

    std::unique_ptr<MacroSteps> steps = std::make_unique<MacroSteps>();
    std::unique_ptr<MacroStepDialog> dialog;
    ScriptedMessages messages;
};

TEST_F(StepDialog, TheRowsShowTheStepsParametersWithTheLibrarysRemarks)
{
    open({200, 101}, 1);
    steps->gMacroStepValue[7][1] = 0.00025f;
    dialog->Form_Activate();
    EXPECT_EQ(dialog->Label_电化学方法名称, QStringLiteral("电化学方法：塔菲尔图"));
    EXPECT_EQ(dialog->code(), 101);
    const auto& lib = macroLibrary();
    for (int i = 1; i <= 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(row(i).Visible);
        EXPECT_EQ(row(i).Label_Name, lib.gMacroLibName[101][static_cast<std::size_t>(i)]);
        EXPECT_EQ(row(i).Label_备注, lib.gMacroLibRemark[101][static_cast<std::size_t>(i)]);
        EXPECT_EQ(row(i).Text_参数值, formatPicture(steps->value(i, 1), QStringLiteral("0.#########")));
    }
    EXPECT_EQ(row(1).Text_参数值, QStringLiteral("3."));
    EXPECT_EQ(row(7).Text_参数值, QStringLiteral("0.00025"));
    EXPECT_EQ(row(13).Label_备注, QStringLiteral("[0.2 ~ 20g/cm^3]"));
    for (int i : {0, 14, 15}) {
        EXPECT_FALSE(row(i).Visible) << i;
        EXPECT_TRUE(row(i).Label_Name.isEmpty()) << i;
        EXPECT_EQ(row(i).Text_参数值, QStringLiteral("0")) << i;
    }
}

TEST_F(StepDialog, AnAdjustedOkStoresAndStaysOpenUntilASecondOk)
{
    open({11}, 0);
    row(4).Text_参数值 = QStringLiteral("0.05"); // 扫描速率
    row(5).Text_参数值 = QStringLiteral("0.004"); // 采样间隔
    EXPECT_EQ(row(6).Text_参数值, QStringLiteral("1.")); // 自动调整量程
    EXPECT_FALSE(dialog->Cmd_确定_Click(messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kAutoRangeTooFast);
    EXPECT_TRUE(messages.shown[0].title.isEmpty());
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("自动调整量程 不符合规范，将被调整为 0"));
    EXPECT_EQ(row(6).Text_参数值, QStringLiteral("0"));
    // Stored already, before the dialog decided to stay.
    EXPECT_EQ(steps->value(4, 0), 0.05f);
    EXPECT_EQ(steps->value(5, 0), 0.004f);
    EXPECT_EQ(steps->value(6, 0), 0.0f);
    EXPECT_EQ(dialog->memory().scanRate, 0.05f);

    messages.shown.clear();
    EXPECT_TRUE(dialog->Cmd_确定_Click(messages));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(steps->value(6, 0), 0.0f);
}

TEST_F(StepDialog, OkStoresTheLeadingNumberOfEveryShownRowAndNothingElse)
{
    open({13, 13}, 1);
    const auto before = std::make_unique<MacroSteps>(*steps);
    row(3).Text_参数值 = QStringLiteral("0.7V"); // 第1折返电位: no rule, the text stays
    row(4).Text_参数值 = QStringLiteral("-.3");
    row(9).Text_参数值 = QStringLiteral("0.0001"); // 电流量程
    row(10).Text_参数值 = QStringLiteral("8");     // hidden: not a parameter of the step
    EXPECT_TRUE(dialog->Cmd_确定_Click(messages)) << messages.shown.size();
    EXPECT_EQ(row(3).Text_参数值, QStringLiteral("0.7V"));
    EXPECT_EQ(steps->value(3, 1), 0.7f);
    EXPECT_EQ(steps->value(4, 1), -0.3f);
    EXPECT_EQ(steps->value(9, 1), 0.0001f);
    EXPECT_EQ(steps->value(10, 1), 0.0f);
    EXPECT_TRUE(steps->name(10, 1).isEmpty());
    // Every other value and the other step as they were.
    auto want = std::make_unique<MacroSteps>(*before);
    want->gMacroStepValue[3][1] = 0.7f;
    want->gMacroStepValue[4][1] = -0.3f;
    want->gMacroStepValue[9][1] = 0.0001f;
    EXPECT_TRUE(*steps == *want);
}

// A discharge limit above the charge limit keeps the dialog open until the user mends it.
TEST_F(StepDialog, ARefusedValueKeepsTheDialogUntilItIsMended)
{
    open({153}, 0);
    row(6).Text_参数值 = QStringLiteral("4.5"); // 放电下限电压 above 4.1
    EXPECT_FALSE(dialog->Cmd_确定_Click(messages));
    EXPECT_FALSE(dialog->Cmd_确定_Click(messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, kDischargeAboveCharge);
    EXPECT_EQ(steps->value(6, 0), 4.5f);
    row(6).Text_参数值 = QStringLiteral("3");
    EXPECT_TRUE(dialog->Cmd_确定_Click(messages));
    EXPECT_EQ(steps->value(6, 0), 3.0f);
    EXPECT_EQ(dialog->memory(), (MacroParamMemory{0, 4.1f, 3.0f}));
}

} // namespace
} // namespace kvn::macro
