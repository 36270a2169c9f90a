#pragma once

#include "service/calibration/potential_calibration_form.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kvn::service {

inline const QString kPotentialCalibrationWindow = QStringLiteral("frm标定电位电流");

// frm标定电位电流 "标定电位": made once, hidden by 退出. Its load reads the file.
class PotentialCalibrationWindow : public QDialog {
public:
    explicit PotentialCalibrationWindow(PotentialCalibrationForm& form, QWidget* parent = nullptr);

    // Shows the form's state again (after a read from outside the window).
    void refresh();

private:
    PotentialCalibrationForm& mForm;
    QCheckBox* mZeroBox = nullptr;
    QCheckBox* mGainBox = nullptr;
    QLineEdit* mZeroText = nullptr;
    QLineEdit* mGainText = nullptr;
};

} // namespace kvn::service
