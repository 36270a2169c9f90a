#pragma once

#include "dialogs/steps/area_calculator.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kvn::dialogs {

// The window of the area calculator: shown modally, hidden by 确定; its close box leaves the
// electrode area as it was.
class AreaCalculatorWindow : public QDialog {
public:
    explicit AreaCalculatorWindow(TechnicPara& para, QWidget* parent = nullptr);

    AreaCalculator& calculator() { return mCalc; }

private:
    void refresh();

    AreaCalculator mCalc;
    QLineEdit* mDiameter = nullptr;
    QLineEdit* mHeight = nullptr;
    QCheckBox* mTop = nullptr;
    QCheckBox* mBottom = nullptr;
    QLabel* mSide = nullptr;
    QLabel* mBase = nullptr;
    QLabel* mTotal = nullptr;
};

} // namespace kvn::dialogs
