#pragma once

#include "accessories/analog_output.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kvn::app {

// The window of the analog control output: shown modally from the menu; technique 261
// uses its AnalogOutput without showing it, and the fields show what it last wrote.
class AnalogOutputWindow : public QDialog {
public:
    AnalogOutputWindow(accessories::AnalogOutput& output, QWidget* parent = nullptr);

private:
    void refresh();
    void takeFields();

    accessories::AnalogOutput& mOutput;
    QLineEdit* mVctl = nullptr;
    QLineEdit* mStart = nullptr;
    QLineEdit* mHigh = nullptr;
    QLineEdit* mLow = nullptr;
    QLineEdit* mPeriod = nullptr;
    QLabel* mIncrement = nullptr;
};

} // namespace kvn::app
