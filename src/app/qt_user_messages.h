#pragma once

#include "core/user_messages.h"

namespace kvn::app {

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
