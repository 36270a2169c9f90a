#include "app/qt_user_messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kvn::app {

namespace {

QMessageBox::StandardButton button(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons buttonSet(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgAnswer QtUserMessages::ask(const QString& text, const QString& title, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer defaultAnswer)
{
    QMessageBox box(iconOf(icon), title, text, buttonSet(buttons), QApplication::activeWindow());
    box.setDefaultButton(button(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default: // closed without a button: the box's escape answer
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
               : buttons == MsgButtons::YesNo ? MsgAnswer::No
                                              : MsgAnswer::Cancel;
    }
}

std::optional<QString> QtFileChooser::openFile(const QString& title, const QString& filter,
                                               const QString& dir)
{
    const QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtFileChooser::saveFile(const QString& title, const QString& filter,
                                               const QString& dir, const QString& name)
{
    const QString start = name.isEmpty() ? dir : dir + QStringLiteral("/") + name;
    const QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

} // namespace kvn::app
