/*
 * Declares the window over a debug command form that it refers to but does not own, so the form
 * must outlive it. Buttons reach the form's methods through a map, and incoming replies enter by
 * appendReplyEcho.
 */
#pragma once

#include "service/screens/debug_commands.h"

#include <QWidget>

#include <array>
#include <map>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace kvn::service {

// D3 "Form1": made at start and kept hidden; the reply handling reads its Check_显示接收.
class DebugCommandWindow : public QWidget {
public:
    explicit DebugCommandWindow(DebugCommandForm& form, QWidget* parent = nullptr);

    // Reads the form, not the check box, so it agrees with the test inside the form's
    // appendReplyEcho.
    bool replyEchoOn() const { return mForm.Check_显示接收; }
    void appendReplyEcho(const QString& text);
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void run(QObject* button);

    DebugCommandForm& mForm;
    std::map<QObject*, void (DebugCommandForm::*)()> mActions;
    std::array<QGroupBox*, 4> mFrames{};
    // Indexed by relay byte, then bit, as the form's Check_J is.
    std::array<std::array<QCheckBox*, 8>, 4> mBoxes{};
    QLineEdit *mDac = nullptr, *mReadAddress = nullptr, *mReadData = nullptr, *mWriteAddress = nullptr,
              *mWriteData = nullptr;
    QCheckBox* mShowReceived = nullptr;
    QPlainTextEdit *mSend = nullptr, *mRec = nullptr;
};

} // namespace kvn::service
