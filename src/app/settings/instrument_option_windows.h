#pragma once

#include "app/settings/confirm_close_dialog.h"
#include "app/settings/instrument_options.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvn::app {

// FEx, "扩展器设置": closes only through "确定".
class ExtenderWindow : public ConfirmCloseDialog {
public:
    explicit ExtenderWindow(ExtenderSettings& settings, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ExtenderSettings& mSettings;
    QCheckBox* mCheck = nullptr;
    QLabel *mModel = nullptr, *mHint1 = nullptr, *mHint2 = nullptr;
};

// FAutoBak, "自动备份": closes only through "确定".
class AutoBackupWindow : public ConfirmCloseDialog {
public:
    explicit AutoBackupWindow(AutoBackupSettings& settings, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AutoBackupSettings& mSettings;
    QCheckBox* mCheck = nullptr;
    QLineEdit* mInterval = nullptr;
};

// frm仪器浮地设置, "仪器浮地设置".
class FloatGroundWindow : public QDialog {
public:
    explicit FloatGroundWindow(FloatGroundSettings& settings, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FloatGroundSettings& mSettings;
    QRadioButton *mFloating = nullptr, *mEarthed = nullptr;
};

// frm仪器槽压设置, "仪器槽压设置".
class CellVoltageWindow : public QDialog {
public:
    explicit CellVoltageWindow(CellVoltageSettings& settings, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CellVoltageSettings& mSettings;
    QCheckBox* mCheck = nullptr;
};

} // namespace kvn::app
