#pragma once

// Closing the main window: the question while an experiment runs, the instrument made
// safe, the save prompt. Logic only; the window calls it from its close request.

#include "core/hook.h"
#include "core/run_state.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
class UserMessages;
}

namespace kvn::app {

inline const QString kRunningCloseTitle = QStringLiteral("实验正在运行中！");
inline const QString kRunningCloseText = QStringLiteral("是否停止运行实验，关闭软件？");
inline const QString kCellOpenedLog = QStringLiteral("电极断开");
inline const QString kUnsavedTitle = QStringLiteral("数据尚未存盘！");
inline const QString kUnsavedText = QStringLiteral("数据已改变，是否存盘？");

// What the close request does to the instrument and the window. An empty one does
// nothing (no port: the stop frame goes nowhere and the close goes on).
struct CloseServices {
    Hook<void(std::uint8_t)> SendRunState{"CloseServices::SendRunState"};
    Hook<void(std::int16_t)> WaitTicks{"CloseServices::WaitTicks"}; // units of 100 ms
    Hook<void(const QString&)> DisplayLogLine{"CloseServices::DisplayLogLine"};
    Hook<void()> ResetABoard{"CloseServices::ResetABoard"};
    // The save prompt: "Yes", "No", "Cancel" or "" (nothing to save).
    Hook<QString()> AskSaveData{"CloseServices::AskSaveData"};
};

// Form_QueryUnload; true refuses the close. After a Yes to the stop question the
// instrument is stopped and reset even when the save prompt then refuses.
bool formQueryUnload(const RunState& run, UserMessages& messages, const CloseServices& s);

// The main window's save prompt, which the File menu, the run start and the close ask
// through their hosts: nothing to save, or the engineering button Cmd_测J shown, gives "". Yes saves through saveAs ("Saved" or
// "Cancel"; without a save dialog nothing can be saved, which counts as "Cancel", so an
// unsaved curve is never dropped unasked); No drops the changes.
QString askSaveData(RunState& run, bool engineeringShown, UserMessages& messages,
                    const std::function<QString()>& saveAs);

} // namespace kvn::app
