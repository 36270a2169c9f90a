/*
 * Decides whether the program may close: a running experiment is confirmed and stopped first, then
 * unsaved data is asked about.
 */
#include "app/closing.h"

#include "core/user_messages.h"

namespace kvn::app {

// Returns true to keep the window open. Unset services are skipped.
bool formQueryUnload(const RunState& run, UserMessages& messages, const CloseServices& s)
{
    bool cancel = false;
    if (run.f_Running) {
        const MsgAnswer a = messages.ask(kRunningCloseText, kRunningCloseTitle, MsgIcon::Warning,
                                         MsgButtons::YesNo, MsgAnswer::No);
        if (a != MsgAnswer::Yes)
            return true; // the window stays, the run goes on
        // The instrument stops the run and opens the cell.
        if (s.SendRunState)
            s.SendRunState(0);
        if (s.WaitTicks)
            s.WaitTicks(2);
        if (s.DisplayLogLine)
            s.DisplayLogLine(kCellOpenedLog);
        if (s.ResetABoard)
            s.ResetABoard();
    }
    // Cancelling here keeps the window open, but a run stopped above stays stopped.
    if (s.AskSaveData && s.AskSaveData() == QLatin1String("Cancel"))
        cancel = true;
    return cancel;
}

QString askSaveData(RunState& run, bool engineeringShown, UserMessages& messages,
                    const std::function<QString()>& saveAs)
{
    // The empty answer means no question was needed, and closing goes on.
    if (!run.mNeedSave || engineeringShown)
        return QString();
    switch (messages.ask(kUnsavedText, kUnsavedTitle, MsgIcon::Warning, MsgButtons::YesNoCancel,
                         MsgAnswer::Yes)) {
    case MsgAnswer::Yes:
        // Only "Saved" clears the flag; an abandoned or failed save counts as Cancel, so the data
        // is not lost by closing.
        if (saveAs && saveAs() == QLatin1String("Saved")) {
            run.mNeedSave = false;
            return QStringLiteral("Yes");
        }
        return QStringLiteral("Cancel");
    case MsgAnswer::No:
        run.mNeedSave = false;
        return QStringLiteral("No");
    default:
        return QStringLiteral("Cancel");
    }
}

} // namespace kvn::app
