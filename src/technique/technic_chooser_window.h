#pragma once

#include "technique/technic_chooser.h"

#include <QDialog>

#include <map>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QRadioButton;

namespace kvn {

// FT, "选择电化学实验方法": one option button per technique (objectName "OP", property
// "index" = code), the luminescence check box and 确定 / 取消 / 帮助. Created once and hidden
// after use; its state lives in TechnicChooser.
class TechnicChooserWindow : public QDialog {
public:
    explicit TechnicChooserWindow(ChooserHost& host, QWidget* parent = nullptr);

    // Shows the chooser modally; its Tag afterwards ("Enter" or "Cancel").
    QString showModal();

    TechnicChooser& chooser() { return mChooser; }
    QRadioButton* option(int code) const;

    // The caption of an option, the technique's name.
    QString optionCaption(int code) const;

    void reject() override; // Esc and the close box answer like 取消

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChooserState();

    TechnicChooser mChooser;
    std::map<int, QRadioButton*> mOptions;
    std::vector<QRadioButton*> mInPicture; // the options of Picture1, in the catalogue's order
    QGridLayout* mGrid = nullptr;          // Picture1's
    QWidget* mOutside = nullptr;           // the row of the options outside Picture1
    QCheckBox* mLumi = nullptr;
};

} // namespace kvn
