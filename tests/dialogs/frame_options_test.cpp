/*
 * Checks how a row of the frame options table shapes a parameter dialog and what the dialog then
 * leaves in the shared globals. The first test inspects the table itself. The others hand a
 * descriptor to ParamDialogModel, call activate() and drive the dialog through its named controls.
 * Results are read from the globals, from the model's controls and from the fake host. The globals
 * are set before the first activate(), so that the opening dialog meets the state under test.
 */
#include "dialogs/steps/frame_options.h"

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/electrolysis_dialog.h"
#include "dialogs/steps/potential_step_dialog.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <set>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// Builds a small descriptor for one form. The form name has to be in place before withFrameOptions
// is called, since it is the one member here that differs between forms.
DialogDesc ofForm(const char* form)
{
    DialogDesc s{};
    s.formName = form;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.entryChecks = true;
    s.e2AtLoad = true;
    return withFrameOptions(s);
}

// Every dialog of the step, impedance, corrosion, battery and resistance families has one row,
// and each code belongs to one form.
TEST(FrameOptions, OneRowPerForm)
{
    // The count is a literal, so adding or removing a form means changing it here too.
    EXPECT_EQ(frameOptionsTable().size(), 47u);
    std::set<int> codes;
    std::set<std::string> forms;
    for (const FrameOptions& row : frameOptionsTable()) {
        EXPECT_TRUE(forms.insert(row.form).second) << row.form;
        // A 0 marks an unused slot and is skipped; a second 0 would otherwise fail the insert as a
        // duplicate.
        for (std::int16_t c : row.codes)
            if (c != 0) {
                EXPECT_TRUE(codes.insert(c).second) << c;
            }
    }
    EXPECT_EQ(frameOptions("frmSetPara053多电位阶跃It")->apply, std::string("Cmd_Apply"));
    EXPECT_EQ(frameOptions("frmSetPara084群脉冲电镀Et")->apply, std::string("Cmd_Apply"));
    EXPECT_EQ(frameOptions("frmSetPara271分立器件内阻测量")->caption, std::string("设定参数"));
    EXPECT_EQ(frameOptions("no such form"), nullptr);
}

// The factory example by the option and the state it finds; the title by its kind.
TEST(FrameOptions, FactoryExampleAndTitle)
{
    struct Case {
        const char* form;
        std::int32_t code;
        ParaState before;
        // Whether opening the dialog must overwrite the parameters with the factory example.
        bool loaded;
        ParaState after;
    };
    // Three forms, each opened in three states. Form 51 loads its example only from ParaNotLoaded
    // and moves on to ParaEditing. Form 81 loads in the same state but leaves it at ParaNotLoaded.
    // Form 63 does not load at all. ParaEditing and ParaConfirmed protect the present values in
    // all three.
    const Case cases[] = {
        {"frmSetPara051单电位阶跃It", 51, ParaNotLoaded, true, ParaEditing},
        {"frmSetPara051单电位阶跃It", 51, ParaEditing, false, ParaEditing},
        {"frmSetPara051单电位阶跃It", 51, ParaConfirmed, false, ParaConfirmed},
        {"frmSetPara081单电流阶跃Et", 81, ParaNotLoaded, true, ParaNotLoaded},
        {"frmSetPara081单电流阶跃Et", 81, ParaEditing, false, ParaEditing},
        {"frmSetPara081单电流阶跃Et", 81, ParaConfirmed, false, ParaConfirmed},
        {"frmSetPara063恒电位溶出It", 63, ParaNotLoaded, false, ParaNotLoaded},
        {"frmSetPara063恒电位溶出It", 63, ParaEditing, false, ParaEditing},
        {"frmSetPara063恒电位溶出It", 63, ParaConfirmed, false, ParaConfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.before));
        DialogWorld world;
        FakeDialogHost host;
        const DialogDesc desc = ofForm(c.form);
        gTechnicPara.plnumtechnic = c.code;
        gTechnicPara.piperiodP = 123; // no factory example has it
        gParaState = c.before;
        ParamDialogModel m(desc, host);
        m.activate();
        // If 123 is still there, nothing was loaded; any other value can only have come from the
        // opening.
        EXPECT_EQ(gTechnicPara.piperiodP != 123, c.loaded);
        EXPECT_EQ(gParaState, c.after);
        const FrameOptions* row = frameOptions(c.form);
        if (row->title == TitleKind::TitleLabel) {
            EXPECT_EQ(m.caption(), QStringLiteral("设定电化学参数"));
            EXPECT_FALSE(m.text(QStringLiteral("Label_Titel")).isEmpty());
        } else {
            EXPECT_TRUE(m.caption().startsWith(QStringLiteral("设定参数--")));
        }
    }
}

// Help ids, the E2 frame decided at load, the E2 difference by mode, Cancel and 出厂例子.
TEST(FrameOptions, HelpE2CancelAndFactoryButton)
{
    const std::pair<const DialogDesc*, std::int32_t> help[] = {{&singleStepDialog(), 2020501},
                                                               {&multiStepDialog(), 2020503},
                                                               {&electrolysisDialog(), 2020601},
                                                               {&strippingDialog(), 2020603}};
    for (const auto& [desc, id] : help) {
        DialogWorld world;
        FakeDialogHost host;
        gTechnicPara.plnumtechnic = desc->codes[0];
        ParamDialogModel m(*desc, host);
        m.activate();
        m.click(QStringLiteral("Cmd_Help"));
        ASSERT_EQ(host.help.size(), 1u);
        EXPECT_EQ(host.help[0], id);
    }
    // Without the module the frame is hidden, the window shorter, and 确定 stores mode 0.
    std::int32_t heights[2] = {};
    // The bool doubles as the index into heights: 0 without the module, 1 with it.
    for (const bool module : {false, true}) {
        DialogWorld world;
        FakeDialogHost host;
        host.e2 = module ? kHasE2Module : QStringLiteral("本仪器无E2模块");
        gTechnicPara.plnumtechnic = 51;
        // Starts at 1 so that the 0 found after the click must have been written by it.
        gTechnicPara.NumE2Mode = 1;
        ParamDialogModel m(singleStepDialog(), host);
        m.activate();
        heights[module] = m.height();
        EXPECT_EQ(m.visible(QStringLiteral("Frame_E2")), module);
        if (!module) {
            m.click(QStringLiteral("Cmd_Enter"));
            EXPECT_EQ(gTechnicPara.NumE2Mode, 0);
            // The module reported later does not bring the frame of a loaded dialog back.
            host.e2 = kHasE2Module;
            m.activate();
            EXPECT_FALSE(m.visible(QStringLiteral("Frame_E2")));
            continue;
        }
        // Mode 2 ignores the typed 0.05 and stores 0, while mode 3 stores 0.05.
        for (const auto& [mode, expected] : {std::pair{2, 0.0f}, std::pair{3, 0.05f}}) {
            m.selectOption("Option_E2模式", mode);
            m.setText(QStringLiteral("Text_E2电位"), QStringLiteral("0.05"));
            // 9 is neither expected result, so a click that left gEvE2 alone would fail in both
            // modes.
            gEvE2 = 9;
            m.click(QStringLiteral("Cmd_Enter"));
            EXPECT_FLOAT_EQ(gEvE2, expected) << mode;
            EXPECT_EQ(gTechnicPara.NumE2Mode, mode);
            // Activation leaves the buttons as the user left them.
            gTechnicPara.NumE2Mode = 0;
            // The stored mode now disagrees with the selected button. A second activation that
            // refilled the buttons from gTechnicPara would select 0 and lose the user's choice.
            m.activate();
            EXPECT_EQ(m.selectedOption("Option_E2模式"), mode);
        }
    }
    EXPECT_LT(heights[0], heights[1]);

    // Cancel, and 出厂例子 refilling without closing.
    DialogWorld world;
    FakeDialogHost host;
    gTechnicPara.plnumtechnic = 61;
    ParamDialogModel m(electrolysisDialog(), host);
    int hidden = 0;
    m.onHide = [&hidden] { ++hidden; };
    m.activate();
    m.setFieldText(4, QStringLiteral("77"));
    // The refill has to replace the typed 77 and must not call onHide, so the counter stays at 0
    // until Cancel.
    m.click(QStringLiteral("Cmd_re"));
    EXPECT_EQ(hidden, 0);
    EXPECT_NE(m.text(QStringLiteral("Text_Step1Time")), QStringLiteral("77"));
    m.click(QStringLiteral("Cmd_Cancel"));
    EXPECT_EQ(hidden, 1);
    // Cancel leaves 0 here; an accepted dialog is told apart by a nonzero value.
    EXPECT_EQ(gParaDialogOK, 0);
}

} // namespace
