#pragma once

#include "dialogs/steps/cell_dialog.h"

#include <QDialog>

class QLineEdit;

namespace kvn::dialogs {

// The window of the electrolytic cell dialog: shown modally, hidden by 确定 and 取消, its
// answer in the property "Tag".
class CellDialogWindow : public QDialog {
public:
    CellDialogWindow(TechnicPara& para, std::vector<float>& gWorkY, std::span<std::int32_t> gPeakOn,
                     QWidget* parent = nullptr);

    CellDialog& dialog() { return mDialog; }

    void reject() override; // the close box and Esc are 取消

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    CellDialog mDialog;
    QLineEdit* mArea = nullptr;
    QLineEdit* mAtomicWt = nullptr;
    QLineEdit* mValence = nullptr;
    QLineEdit* mDensity = nullptr;
    QLineEdit* mName = nullptr;
};

} // namespace kvn::dialogs
