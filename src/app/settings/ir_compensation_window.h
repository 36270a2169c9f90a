/*
 * Declares the dialog over an IrCompensation store, which holds the option values while the window
 * keeps only widget pointers.
 */
#pragma once

#include "app/settings/ir_compensation.h"

#include "app/settings/confirm_close_dialog.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvn::app {

// FIR, "iR降补偿设置": hidden, never unloaded; closes only through "确定".
class IrCompensationWindow : public ConfirmCloseDialog {
public:
    explicit IrCompensationWindow(IrCompensation& settings, QWidget* parent = nullptr);
    // Clears the store's resultShown callback, so the store must still exist at this point.
    ~IrCompensationWindow() override;

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IrCompensation& mSettings;
    // The widgets belong to their Qt parents, so these pointers are never deleted here.
    QRadioButton *mManual = nullptr, *mAuto = nullptr, *mOnce = nullptr, *mEvery = nullptr;
    QGroupBox *mManualFrame = nullptr, *mTestFrame = nullptr;
    QLineEdit *mResistance = nullptr, *mPotential = nullptr, *mStep = nullptr, *mRatio = nullptr;
    QLabel *mResult = nullptr, *mDone = nullptr, *mLeft = nullptr;
    QCheckBox* mOn = nullptr;
};

} // namespace kvn::app
