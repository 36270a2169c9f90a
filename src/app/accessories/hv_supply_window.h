#pragma once

#include "accessories/hv_supply.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvn::app {

// The window of the high-voltage supply: shows the accessories::HvSupply it is given, not modally, so
// the main window stays usable during a run.
class HvSupplyWindow : public QWidget {
public:
    HvSupplyWindow(accessories::HvSupply& supply, QWidget* parent = nullptr);

    QLineEdit* field(accessories::HvField f) const { return mFields[static_cast<std::size_t>(f)]; }

protected:
    bool event(QEvent* e) override;

private:
    void refresh();

    accessories::HvSupply& mSupply;
    std::array<QLineEdit*, 4> mFields{};
    std::array<QRadioButton*, 17> mPorts{};
    QLabel* mPic = nullptr;
    QLineEdit* mXY = nullptr;
    QLabel* mTop = nullptr;
    QLabel* mHalf = nullptr;
    QLabel* mZero = nullptr;
};

} // namespace kvn::app
