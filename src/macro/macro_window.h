#pragma once

#include "macro/macro_form.h"
#include "macro/macro_runner.h"


#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvn::macro {

// frm宏方法, modeless. The program makes it once and keeps it; 返回 (or closing it) unloads
// it, so the next show loads it again and starts a new script, while the step table,
// which belongs to the program, stays. Its runner ticks on the program's clock; while a
// macro runs the window cannot be closed.
class MacroWindow : public QWidget {
public:
    MacroWindow(MacroSteps& steps, QString& scriptPath, MacroForm::Services services, MacroRunHost& host,
                Clock& clock, QWidget* parent = nullptr);

    MacroForm& form() { return mForm; }
    MacroRunner& runner() { return mRunner; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void Cmd_返回_Click();
    // Whenever it comes forward: at normal size in the top left corner of the screen, its
    // stop button in focus.
    void Form_Activate();

    MacroForm mForm;
    MacroRunner mRunner;
    bool mLoaded = false;
    QLineEdit* mStatus = nullptr;
    QLineEdit* mFolder = nullptr;
    QLineEdit* mFileName = nullptr;
    QListWidget* mLibrary = nullptr;
    QListWidget* mStepList = nullptr;
    QListWidget* mParams = nullptr;
    QLabel* mStepLabel = nullptr;
    QPushButton* mRun = nullptr;
    QPushButton* mStop = nullptr;
};

// frm监测开路电位: the open-circuit countdown of a macro step, shown modally by the program
// while the one-second monitor counts down; it hides itself when the countdown has run out.
// Closing it ends the wait early.
class MacroCountdownWindow : public QWidget {
public:
    explicit MacroCountdownWindow(MacroCountdown& countdown, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    MacroCountdown& mCountdown;
    QLabel* mTime = nullptr;
    QLabel* mOpenE = nullptr;
    QCheckBox* mLive = nullptr;
};

} // namespace kvn::macro
