#pragma once

// frm宏设参 without its widgets: the rows of the selected step's parameters with the
// library's remarks, and OK, which checks the values, stores them into the step and closes
// only when nothing had to be changed.

#include "macro/macro_step_params.h"
#include "macro/macro_steps.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
class UserMessages;
} // namespace kvn

namespace kvn::macro {

inline constexpr int kStepDialogRows = 16; // rows 0 to 15; row 0 stays hidden
inline const QString kStepDialogCaption = QStringLiteral("修改参数");
inline const QString kStepDialogMethod = QStringLiteral("电化学方法：");

class MacroStepDialog {
public:
    struct Row {
        QString Label_Name;
        QString Text_参数值;
        QString Label_备注;
        bool Visible = false;
    };

    // The dialog for step `step` of the table; the step is changed only by OK.
    MacroStepDialog(MacroSteps& steps, int step) : mSteps(steps), mStep(step) {}

    // Every row hidden and empty, its value "0"; nothing remembered.
    void Form_Load();
    // The step's method and, in rows 1 to 15, its parameters with the library's remarks.
    void Form_Activate();
    // The check (its messages shown in row order), then every shown value stored into the
    // step. True when the dialog is to close: nothing had to be changed; otherwise it stays
    // open showing the adjusted values, which are already stored.
    bool Cmd_确定_Click(UserMessages& messages);

    QString Label_电化学方法名称 = QStringLiteral("电化学方法名称");
    std::array<Row, kStepDialogRows> rows;

    std::int32_t code() const { return mCode; }
    const MacroParamMemory& memory() const { return mMemory; }

private:
    // The rows that show a parameter of the step: 1 up to the first empty name, at most 15.
    int shownRows() const;

    MacroSteps& mSteps;
    int mStep;
    std::int32_t mCode = 0;
    bool mAccept = false;
    MacroParamMemory mMemory;
};

} // namespace kvn::macro
