/*
 * Declares a dialog that owns its form by value and keeps plain pointers to the child widgets it
 * updates later.
 */
#pragma once

#include "service/screens/version_form.h"

#include <QDialog>

class QLabel;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace kvn::service {

// FV: shows VersionForm; each show loads it anew.
class VersionWindow : public QDialog {
public:
    explicit VersionWindow(VersionHost host, QWidget* parent = nullptr);

    // The reference points into the window, so it must not be used after the window is gone.
    VersionForm& form() { return mForm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    VersionForm mForm;
    QLabel* mVersion = nullptr;
    QLabel* mSystem = nullptr;
    QLabel* mType = nullptr;
    QLabel* mSerial = nullptr;
    QGroupBox* mDateFrame = nullptr;
    QLineEdit* mDate = nullptr;
    QPlainTextEdit* mBoards = nullptr;
};

} // namespace kvn::service
