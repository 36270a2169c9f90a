/*
 * Holds the installed message sink and file chooser as plain process-wide pointers, and implements
 * the scripted pair. Callers reach them through current(), so setCurrent must run first. Each
 * scripted call records its request, then takes one answer from the front of a queue.
 */
#include "core/user_messages.h"

#include <stdexcept>

namespace kvn {

namespace {
UserMessages* gMessages = nullptr;
FileChooser* gChooser = nullptr;

template <typename T>
T takeFront(std::deque<T>& queue)
{
    // The queue must not be empty here; callers test that first.
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}
} // namespace

UserMessages& UserMessages::current()
{
    if (!gMessages)
        throw std::logic_error("no message sink installed");
    return *gMessages;
}
// The object is not owned and must outlive its use; null makes current() throw again.
void UserMessages::setCurrent(UserMessages* messages) { gMessages = messages; }

FileChooser& FileChooser::current()
{
    if (!gChooser)
        throw std::logic_error("no file chooser installed");
    return *gChooser;
}
void FileChooser::setCurrent(FileChooser* chooser) { gChooser = chooser; }

MsgAnswer ScriptedMessages::ask(const QString& text, const QString& title, MsgIcon icon,
                                MsgButtons buttons, MsgAnswer defaultAnswer)
{
    shown.push_back({text, title, icon, buttons});
    if (answers.empty())
        return defaultAnswer;
    return takeFront(answers);
}

bool ScriptedMessages::sawText(const QString& part) const
{
    for (const auto& s : shown)
        if (s.text.contains(part))
            return true;
    return false;
}

std::optional<QString> ScriptedFileChooser::openFile(const QString& title, const QString& filter,
                                                     const QString& dir)
{
    ++calls;
    requests.push_back({title, filter, dir, QString()});
    // A queued nullopt and an empty queue both read as a cancelled dialog, but only the former
    // uses up an answer.
    if (answers.empty())
        return std::nullopt;
    return takeFront(answers);
}

std::optional<QString> ScriptedFileChooser::saveFile(const QString& title, const QString& filter,
                                                     const QString& dir, const QString& name)
{
    ++calls;
    requests.push_back({title, filter, dir, name});
    if (answers.empty())
        return std::nullopt;
    return takeFront(answers);
}

} // namespace kvn
