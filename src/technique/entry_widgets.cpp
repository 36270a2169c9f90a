/*
 * Adapts the dialogs' text box and combo box to the EntryField and ScaleCombo interfaces by
 * forwarding each call to the wrapped Qt widget.
 */
#include "technique/entry_widgets.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

namespace kvn {

QString LineEditEntry::text() const { return mBox->text(); }

void LineEditEntry::setText(const QString& text) { mBox->setText(text); }

void LineEditEntry::setTextColor(std::uint32_t rgb)
{
    QPalette p = mBox->palette();
    // QColor::fromRgb ignores the alpha byte, so the 0xRRGGBB constants give an opaque colour.
    p.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(rgb)));
    mBox->setPalette(p);
}

void LineEditEntry::setFocus() { mBox->setFocus(); }

void ComboBoxScale::clear()
{
    mBox->clear();
    mBox->setEditText(QString());
}

void ComboBoxScale::setText(const QString& text) { mBox->setEditText(text); }

void ComboBoxScale::addItem(const QString& text)
{
    const QString shown = mBox->currentText();
    mBox->addItem(text);
    mBox->setEditText(shown);
}

} // namespace kvn
