#pragma once

#include "macro/macro_step_dialog.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace kvn::macro {

// frm宏设参, modal, made for one opening: OK stores the values into the step and closes once
// they needed no change; Cancel (or closing it) stores nothing.
class MacroStepDialogWindow : public QDialog {
public:
    MacroStepDialogWindow(MacroSteps& steps, int step, QWidget* parent = nullptr);

    MacroStepDialog& form() { return mForm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void Cmd_确定_Click();

    MacroStepDialog mForm;
    bool mActivated = false;
    QLabel* mMethod = nullptr;
    std::array<QLabel*, kStepDialogRows> mNames{};
    std::array<QLineEdit*, kStepDialogRows> mValues{};
    std::array<QLabel*, kStepDialogRows> mRemarks{};
};

} // namespace kvn::macro
