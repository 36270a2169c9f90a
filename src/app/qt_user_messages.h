#pragma once

#include "core/user_messages.h"

#include <QFileDialog>
#include <QMessageBox>

#include <memory>

namespace kvn::app {

// The boxes and dialogs as they are shown, for ask() and the chooser and for the tests that
// read their texts: the buttons of a box read as the program's own boxes do (是/否,
// 确定/取消), and the file dialogs are Qt's own, whose texts follow Qt's translation, never
// the desktop's.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                            MsgButtons buttons, MsgAnswer defaultAnswer);
std::unique_ptr<QFileDialog> makeFileDialog(QFileDialog::AcceptMode mode, const QString& title,
                                            const QString& filter, const QString& start);

// Message boxes and the common file dialogs on Qt Widgets.
class QtUserMessages : public UserMessages {
public:
    MsgAnswer ask(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                  MsgAnswer defaultAnswer) override;
};

class QtFileChooser : public FileChooser {
public:
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& dir) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter,
                                    const QString& dir, const QString& name) override;
};

} // namespace kvn::app
