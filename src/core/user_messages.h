#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace kvn {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// Message boxes and questions. The windows install a real one; tests a scripted one.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual MsgAnswer ask(const QString& text, const QString& title, MsgIcon icon,
                          MsgButtons buttons, MsgAnswer defaultAnswer) = 0;

    void inform(const QString& text, const QString& title = QString(),
                MsgIcon icon = MsgIcon::Information)
    {
        ask(text, title, icon, MsgButtons::Ok, MsgAnswer::Ok);
    }

    static UserMessages& current();
    static void setCurrent(UserMessages* messages);
};

// The common open and save dialogs.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // filter in the Qt form: "数据文件 (*.kv8);;所有文件 (*)". Empty result: cancelled.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const QString& dir) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter,
                                            const QString& dir, const QString& name) = 0;

    static FileChooser& current();
    static void setCurrent(FileChooser* chooser);
};

// A scripted user for tests: records every message, answers from a queue (or with the
// default answer when the queue is empty).
class ScriptedMessages : public UserMessages {
public:
    struct Shown {
        QString text, title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    MsgAnswer ask(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                  MsgAnswer defaultAnswer) override;

    std::deque<MsgAnswer> answers;
    std::vector<Shown> shown;
    bool sawText(const QString& part) const;
};

class ScriptedFileChooser : public FileChooser {
public:
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& dir) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter,
                                    const QString& dir, const QString& name) override;

    // What each dialog was opened with, in order (name empty for an open dialog).
    struct Request {
        QString title, filter, dir, name;
    };
    std::deque<std::optional<QString>> answers;
    std::vector<Request> requests;
    int calls = 0;
};

} // namespace kvn
