#pragma once

#include "service/screens/impedance_calibration.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvn::service {

// FHighSet "阻抗基准设置": the series box, the reference choice and the user file's tools.
class HighSetWindow : public QDialog {
public:
    explicit HighSetWindow(ImpedanceCalibrationForms& forms, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ImpedanceCalibrationForms& mForms;
    QCheckBox* mSeries = nullptr;
    QRadioButton* mUser = nullptr;
    QRadioButton* mDefault = nullptr;
};

// frmCalibrate131 "交流阻抗标校": the six run buttons and the EEPROM read.
class Calibrate131Window : public QDialog {
public:
    explicit Calibrate131Window(ImpedanceCalibrationForms& forms, QWidget* parent = nullptr);

    // RefreshCalibButtons, shown on the buttons.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void answer(const QString& tag);

    ImpedanceCalibrationForms& mForms;
    std::array<QPushButton*, kCalibReferences> mRun{};
    QPushButton* mRead = nullptr;
};

// frmLogin "密码": the access code of the user file's deletion.
class LoginWindow : public QDialog {
public:
    explicit LoginWindow(LoginForm& form, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    LoginForm& mForm;
    QLineEdit* mPassword = nullptr;
};

} // namespace kvn::service
