#pragma once

#include "service/screens/factory_inspection.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace kvn::service {

// FQC, shown modally by "出厂检验..."; 返回 hides it.
class FactoryInspectionWindow : public QDialog {
public:
    explicit FactoryInspectionWindow(FactoryInspectionForm& form, QWidget* parent = nullptr);
    ~FactoryInspectionWindow() override;

    void refresh();

private:
    FactoryInspectionForm& mForm;
    QRadioButton *mPotentiostatic = nullptr, *mGalvanostatic = nullptr;
    QGroupBox *mFrameE = nullptr, *mFrameI = nullptr;
    QLineEdit* mAd = nullptr;
    QCheckBox* mJOn = nullptr;
};

} // namespace kvn::service
