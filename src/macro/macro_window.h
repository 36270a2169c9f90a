#pragma once

#include "macro/macro_form.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvn::macro {

// frm宏方法, modeless. The program makes it once and keeps it; 返回 (or closing it) unloads
// it, so the next show loads it again and starts a new script, while the step table,
// which belongs to the program, stays.
class MacroWindow : public QWidget {
public:
    MacroWindow(MacroSteps& steps, QString& scriptPath, MacroForm::Services services, QWidget* parent = nullptr);

    MacroForm& form() { return mForm; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void Cmd_返回_Click();

    MacroForm mForm;
    bool mLoaded = false;
    QLineEdit* mStatus = nullptr;
    QLineEdit* mFolder = nullptr;
    QLineEdit* mFileName = nullptr;
    QListWidget* mLibrary = nullptr;
    QListWidget* mStepList = nullptr;
    QListWidget* mParams = nullptr;
    QLabel* mStepLabel = nullptr;
    QPushButton* mRun = nullptr;
};

} // namespace kvn::macro
