#pragma once

#include "analysis/capacitor_properties.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvn::analysis {

// The window of frm_修改电容属性: modal, above the main window, hidden by 确定 and by its
// close box, which confirms as 确定 does.
class CapacitorPropertiesWindow : public QDialog {
public:
    explicit CapacitorPropertiesWindow(CapacitorProperties& properties, QWidget* parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    CapacitorProperties& mProperties;
    std::array<QRadioButton*, 2> mOption{};
    std::array<QLabel*, 2> mMassLabel{};
    std::array<QLineEdit*, 2> mMass{};
    QLineEdit* mArea = nullptr;
};

} // namespace kvn::analysis
