#pragma once

// The entry checks and range fills on the dialogs' own widgets.

#include "technique/current_range.h"
#include "technique/entry_check.h"

class QComboBox;
class QLineEdit;

namespace kvn {

// A text box as the entry checks see it; the colour is its text colour.
class LineEditEntry : public EntryField {
public:
    explicit LineEditEntry(QLineEdit* box) : mBox(box) {}
    QString text() const override;
    void setText(const QString& text) override;
    void setTextColor(std::uint32_t rgb) override;
    void setFocus() override;

private:
    QLineEdit* mBox;
};

// An editable combo box as the range fills see it: the text set before the entries are added
// stays the shown text (Qt would show the first entry added to an empty box).
class ComboBoxScale : public ScaleCombo {
public:
    explicit ComboBoxScale(QComboBox* box) : mBox(box) {}
    void clear() override;
    void setText(const QString& text) override;
    void addItem(const QString& text) override;

private:
    QComboBox* mBox;
};

} // namespace kvn
