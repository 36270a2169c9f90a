/*
 * Shows message boxes and file dialogs modally and turns Qt's results into the program's own
 * answers. The ask method gets its box from makeMessageBox, and the file chooser gets its dialogs
 * from makeFileDialog, so these two builders yield the finished widgets without running them.
 * Small switches translate the program's enums into Qt's, and chosen reduces a finished dialog to
 * one path or nothing.
 */
#include "app/qt_user_messages.h"

#include <QApplication>
#include <QPushButton>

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

struct ButtonText {
    QMessageBox::StandardButton button;
    const char* text;
};
// The texts are read back with fromUtf8. A button that buttonSet can produce needs an entry here,
// or it keeps Qt's own text.
constexpr ButtonText kButtonTexts[] = {
    {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"},
    {QMessageBox::No, "否"},   {QMessageBox::Retry, "重试"},
};

std::optional<QString> chosen(QFileDialog& d)
{
    // A cancelled dialog, an empty selection and an empty first name all give nullopt, so a
    // returned path is never empty.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().front().isEmpty())
        return std::nullopt;
    return d.selectedFiles().front();
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                            MsgButtons buttons, MsgAnswer defaultAnswer)
{
    auto box = std::make_unique<QMessageBox>(iconOf(icon), title, text, buttonSet(buttons),
                                             QApplication::activeWindow());
    for (const ButtonText& b : kButtonTexts)
        if (QAbstractButton* shown = box->button(b.button))
            shown->setText(QString::fromUtf8(b.text));
    box->setDefaultButton(button(defaultAnswer));
    return box;
}

std::unique_ptr<QFileDialog> makeFileDialog(QFileDialog::AcceptMode mode, const QString& title,
                                            const QString& filter, const QString& start)
{
    auto d = std::make_unique<QFileDialog>(QApplication::activeWindow(), title, start, filter);
    // Qt wants this option set before other dialog properties are changed, so it comes ahead of
    // the two modes.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving must also take a name not yet on disk.
    d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return d;
}

MsgAnswer QtUserMessages::ask(const QString& text, const QString& title, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer defaultAnswer)
{
    const auto box = makeMessageBox(text, title, icon, buttons, defaultAnswer);
    switch (box->exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    // The fallback is one of the box's own buttons: RetryCancel gives Cancel, YesNo gives No.
    default: // closed without a button: the box's escape answer
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
               : buttons == MsgButtons::YesNo ? MsgAnswer::No
                                              : MsgAnswer::Cancel;
    }
}

std::optional<QString> QtFileChooser::openFile(const QString& title, const QString& filter,
                                               const QString& dir)
{
    const auto d = makeFileDialog(QFileDialog::AcceptOpen, title, filter, dir);
    return chosen(*d);
}

std::optional<QString> QtFileChooser::saveFile(const QString& title, const QString& filter,
                                               const QString& dir, const QString& name)
{
    // The start path carries both folder and suggested name: dir "data" with name "a.txt" gives
    // "data/a.txt". Without a name the dialog simply opens in dir.
    const QString start = name.isEmpty() ? dir : dir + QStringLiteral("/") + name;
    const auto d = makeFileDialog(QFileDialog::AcceptSave, title, filter, start);
    return chosen(*d);
}

} // namespace kvn::app
