#pragma once

// The menu items that open another window: which window, shown modally or not, the
// checks before and what follows. The table is data; the window layer shows the windows
// through WindowShower, whose entries each window's own code registers.

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {
class UserMessages;
}

namespace kvn::app {

struct ShellGlobals;

enum class ShowMode { Modal, Modeless, Hide };
enum class Before { None, FloatingMode, HighCellVoltage };
enum class After { None, ZoomFull, Redraw, AxisDirectionAndRedraw, ResetABoard, CalibrationStart };

struct MenuWindowDesc {
    const char16_t* menuItem;
    const char16_t* window;
    ShowMode show;
    Before before = Before::None;
    After after = After::None;

    QString item() const { return QString::fromUtf16(menuItem); }
    QString windowName() const { return QString::fromUtf16(window); }
};

std::span<const MenuWindowDesc> menuWindowTable();
const MenuWindowDesc* menuWindowFor(const QString& menuItem);

inline const QString kNoFloatModeMessage = QStringLiteral("本仪器没有浮地模式。");
inline const QString kNoHighVoltageMessage = QStringLiteral("您的仪器没有高槽压功能，不能进行该操作。");
inline const QString kNoHighVoltageTitle = QStringLiteral("设置无效");
inline const QString kCalibrateTag = QStringLiteral("RunCalibrate131");
inline const QString kDetectorChooser = QStringLiteral("frm设定多功能检测器实验");

// The windows by name. A modal show returns once the window is hidden again; a window
// whose issue has not registered it yet is not shown (and its tag stays empty).
class WindowShower {
public:
    virtual ~WindowShower() = default;
    virtual void show(const QString& window, ShowMode mode) = 0;
    virtual QString tag(const QString& window) const = 0;
    virtual void setTag(const QString& window, const QString& tag) = 0;
};

// What the commands ask of the instrument and the main window; an empty one does nothing.
struct MenuWindowServices {
    Hook<QString()> ReadFloatMode{"MenuWindowServices::ReadFloatMode"};       // ReadInstrumentType, then gFloatMode
    Hook<std::int32_t()> ReadTypeSuffix{"MenuWindowServices::ReadTypeSuffix"}; // 0 without a reply
    Hook<void()> ResetABoard{"MenuWindowServices::ResetABoard"};
    Hook<void()> menu_ZoomFull_Click{"MenuWindowServices::menu_ZoomFull_Click"};
    Hook<void()> ShowAxisDirection{"MenuWindowServices::ShowAxisDirection"};
    Hook<void()> ReDrawCurve{"MenuWindowServices::ReDrawCurve"};
    Hook<void()> RunExe{"MenuWindowServices::RunExe"};
    Hook<void(std::int32_t version)> setImpeCalVersion{"MenuWindowServices::setImpeCalVersion"}; // of the reference the run packs
    Hook<void(int panel, const QString& text)> setStatusPanel{"MenuWindowServices::setStatusPanel"};
    // The multi-function detector experiment.
    Hook<void(std::int32_t code)> enableChooserOption{"MenuWindowServices::enableChooserOption"}; // OP(code) of FT
    Hook<void()> ApplyTechView{"MenuWindowServices::ApplyTechView"};
    Hook<void()> menu_SetPara{"MenuWindowServices::menu_SetPara"};
    Hook<void(bool on)> SetStirrer{"MenuWindowServices::SetStirrer"};
};

// Runs one row of the table.
void runMenuWindowCommand(const MenuWindowDesc& desc, WindowShower& windows,
                          const MenuWindowServices& s, UserMessages& messages);

// menu_设定多功能检测器实验: the hidden chooser, then the technique or window chosen.
void runDetectorExperiment(WindowShower& windows, const MenuWindowServices& s, ShellGlobals& g);

// menu_JBJ_On: the new check mark, passed to the stirrer.
bool toggleStirrer(bool checked, const MenuWindowServices& s);

} // namespace kvn::app
