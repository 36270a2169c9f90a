#pragma once

#include "app/accessories/hv_supply.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvn::app {

// The window of the high-voltage supply: shows the HvSupply it is given, not modally, so
// the main window stays usable during a run.
class HvSupplyWindow : public QWidget {
public:
    HvSupplyWindow(HvSupply& supply, QWidget* parent = nullptr);

    QLineEdit* field(HvField f) const { return mFields[static_cast<std::size_t>(f)]; }

protected:
    bool event(QEvent* e) override;

private:
    void refresh();

    HvSupply& mSupply;
    std::array<QLineEdit*, 4> mFields{};
    std::array<QRadioButton*, 17> mPorts{};
    QLabel* mPic = nullptr;
    QLineEdit* mXY = nullptr;
    QLabel* mTop = nullptr;
    QLabel* mHalf = nullptr;
    QLabel* mZero = nullptr;
};

} // namespace kvn::app
