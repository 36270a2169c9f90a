/*
 * Applies the calculator logic's state to Qt widgets: text and palette colour into line edits, and
 * a requested focus to a child found by object name. FocusWatcher reports focus arrivals and still
 * passes the event on.
 */
#include "analysis/calculator_widgets.h"

#include "plot/colors.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace kvn::analysis {

void setTextColour(QLineEdit* edit, int paletteIndex)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, QColor(toQRgb(PaletteColor(paletteIndex))));
    edit->setPalette(p);
}

void showBox(QLineEdit* edit, const TextBox& box)
{
    // setText moves the cursor to the end, so unchanged text is left alone while the user types.
    if (edit->text() != box.text)
        edit->setText(box.text);
    setTextColour(edit, box.color);
}

void takeFocusRequest(QWidget* window, QString& focus)
{
    if (focus.isEmpty())
        return;
    if (auto* target = window->findChild<QWidget*>(focus))
        target->setFocus(Qt::OtherFocusReason);
    focus.clear();
}

bool FocusWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && mOnFocus)
        mOnFocus(watched);
    return QObject::eventFilter(watched, event);
}

} // namespace kvn::analysis
