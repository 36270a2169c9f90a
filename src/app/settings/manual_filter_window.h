#pragma once

#include "app/settings/manual_filter.h"

#include <QDialog>

#include <map>
#include <memory>

class QRadioButton;

namespace kvn::app {

// frmSetPara000滤波器, "手动选择滤波器频率". Unloaded when closed and loaded afresh at each
// showing: the load selects the entry of the current gFilterFreq.
class ManualFilterWindow : public QDialog {
public:
    ManualFilterWindow(float& gFilterFreq, const TechnicPara& para, QWidget* parent = nullptr);
    ~ManualFilterWindow() override;

    void refresh();
    QRadioButton* button(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    float& mFreq;
    const TechnicPara& mPara;
    std::unique_ptr<ManualFilter> mFilter;
    std::map<int, QRadioButton*> mButtons;
};

} // namespace kvn::app
