/*
 * Fills the rows of a parameter dialog from one step of the step table and, on OK, passes their
 * texts through CheckMacroStepParams and writes the resulting numbers back into that step.
 * Form_Load has to run before Form_Activate, because it blanks the rows and the memory the checks
 * build on. A row's index is also its parameter index, and index 0 is the method itself, so row 0
 * stays hidden.
 */
#include "macro/macro_step_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "macro/macro_library.h"

#include <vector>

namespace kvn::macro {

void MacroStepDialog::Form_Load()
{
    for (Row& row : rows)
        row = Row{QString(), QStringLiteral("0"), QString(), false};
    mCode = 0;
    mAccept = false;
    mMemory = {};
}

int MacroStepDialog::shownRows() const
{
    // Names at 1, 2 and 3 with an empty one at 4 give 3; 0 means no parameters, and the loops from
    // 1 then do nothing.
    int last = 0;
    while (last + 1 < kStepDialogRows && !mSteps.name(last + 1, mStep).isEmpty())
        ++last;
    return last;
}

void MacroStepDialog::Form_Activate()
{
    if (mStep < 0 || mStep >= kMacroSteps)
        return;
    Label_电化学方法名称 = kStepDialogMethod + mSteps.name(0, mStep);
    mCode = roundToInt32(mSteps.value(0, mStep));
    const MacroMethodLibrary& lib = macroLibrary();
    for (int i = 1, last = shownRows(); i <= last; ++i) {
        Row& row = rows[static_cast<std::size_t>(i)];
        row.Label_Name = mSteps.name(i, mStep);
        row.Text_参数值 = formatPicture(mSteps.value(i, mStep), QStringLiteral("0.#########"));
        row.Label_备注 = MacroMethodLibrary::hasColumn(mCode)
                           ? lib.gMacroLibRemark[static_cast<std::size_t>(mCode)][static_cast<std::size_t>(i)]
                           : QString();
        row.Visible = true;
    }
}

bool MacroStepDialog::Cmd_确定_Click(UserMessages& messages)
{
    if (mStep < 0 || mStep >= kMacroSteps)
        return true;
    mAccept = true;
    std::vector<MacroParamRow> entered;
    for (int i = 1; i < kStepDialogRows; ++i)
        entered.push_back({rows[static_cast<std::size_t>(i)].Label_Name, rows[static_cast<std::size_t>(i)].Text_参数值});
    const MacroParamCheck checked = CheckMacroStepParams(mCode, entered, mMemory);
    // The checked list starts at row 1, so its entry i - 1 belongs to row i.
    for (int i = 1; i < kStepDialogRows; ++i)
        rows[static_cast<std::size_t>(i)].Text_参数值 = checked.texts[i - 1];
    mMemory = checked.memory;
    for (const QString& message : checked.messages)
        messages.inform(message);
    mAccept = checked.accepted;
    for (int i = 1, last = shownRows(); i <= last; ++i)
        mSteps.gMacroStepValue[static_cast<std::size_t>(i)][static_cast<std::size_t>(mStep)] =
            stepValueOf(rows[static_cast<std::size_t>(i)].Text_参数值);
    return mAccept;
}

} // namespace kvn::macro
