#pragma once

// The macro window frm宏方法 without its widgets: the lists, boxes and labels it shows as
// plain values, its Load, the step display and the two file buttons. The window binds
// them; tests drive them headless.

#include "core/hook.h"
#include "macro/macro_steps.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace kvn {
class FileChooser;
class UserMessages;
} // namespace kvn

namespace kvn::macro {

inline const QString kEditingStatus = QStringLiteral("编辑宏方法脚本");
inline const QString kNotAScript = QStringLiteral("非宏方法脚本文件，返回。");
inline const QString kNotAScriptTitle = QStringLiteral("文件格式错误");
inline const QString kScriptCorrupt = QStringLiteral("脚本文件数据错误，版本不兼容或文件损坏！");
inline const QString kSaveTitle = QStringLiteral("另存为");
inline const QString kSaveFilter = QStringLiteral(" (*.kvnscr)");
inline const QString kOpenTitle = QStringLiteral("打开脚本文件");
inline const QString kOpenFilter = QStringLiteral("(*.kvnscr)");
inline const QString kSaveFailed = QStringLiteral("宏方法脚本文件未能存储，原有文件未改变：\n");
inline const QString kStepLabel = QStringLiteral("工作步骤 =");
inline const QString kMethodLine = QStringLiteral("电化学方法：");

// A list box: its items and the selected index (-1 none).
struct ListBox {
    QStringList items;
    int ListIndex = -1;

    QString selectedText() const { return ListIndex >= 0 && ListIndex < items.size() ? items[ListIndex] : QString(); }
    void clear()
    {
        items.clear();
        ListIndex = -1;
    }
};

// The controls that LockMacroEditor disables while a macro runs, Cmd_运行 apart (which the
// form keeps in Cmd_运行_Enabled); List_工作步骤 and Cmd_停止 stay enabled.
inline constexpr std::array<const char*, 10> kEditorControls = {
    "Cmd_打开宏方法脚本文件", "Cmd_存储宏方法脚本文件", "Cmd_返回", "Cmd_添加方法", "Cmd_上移",
    "Cmd_下移", "Cmd_删除工作步骤", "Cmd_修改参数", "Label_方法库", "List_方法库"};

// One parameter line of the step display: the name padded with ideographic spaces and cut
// to 18 characters, then the value by the picture "0.#########".
QString macroParamLine(const QString& name, float value);

class MacroForm {
public:
    struct Services {
        Hook<void()> SaveConfigFile{"MacroForm::Services::SaveConfigFile"};
        // The date and time written into a script.
        Hook<QDateTime()> now{"MacroForm::Services::now"};
    };

    // steps: the program's step table; scriptPath: gMacroScriptPath of the runtime
    // configuration. Both outlive the form.
    MacroForm(MacroSteps& steps, QString& scriptPath, Services services);

    // Opening the window starts a new script.
    void Form_Load();
    // The Click of List_工作步骤: the selected step's method and parameters in List_参数.
    void ShowMacroStep();
    void List_工作步骤_Click(int index);
    // The editing buttons. Each press sets the unsaved flag; an edit that cannot apply (no
    // method or no step selected, the table full, the first step up, the last one down)
    // changes nothing else. The step list follows the table and the new selection is shown.
    // While the editor is locked they do nothing at all.
    // Cmd_添加方法: the method selected in List_方法库 appended as the next step.
    void Cmd_添加方法_Click();
    void Cmd_删除工作步骤_Click();
    void Cmd_上移_Click();
    void Cmd_下移_Click();
    // Cmd_修改参数: frm宏设参 shown modally for the selected step (showDialog returns when it
    // has closed), then the step shown again. Without a selected step there is nothing to
    // edit and no dialog.
    void Cmd_修改参数_Click(const std::function<void(int step)>& showDialog);

    void Cmd_存储宏方法脚本文件_Click(FileChooser& chooser, UserMessages& messages);
    void Cmd_打开宏方法脚本文件_Click(FileChooser& chooser, UserMessages& messages);

    enum class ReadResult { Read, Missing, Refused };
    // Reads a script into the step table and the step list. A refused file is reported and
    // changes neither; a missing one changes nothing and says nothing.
    ReadResult ReadMacroScript(const QString& path, UserMessages& messages);

    // While a macro runs: Cmd_运行 and the editor's controls disabled, closing refused.
    void LockMacroEditor();
    void UnlockMacroEditor();
    // QueryUnload: false (closing refused) while a macro runs.
    bool QueryUnload() const { return Cmd_运行_Enabled; }

    MacroSteps& steps() { return mSteps; }
    const QString& scriptPath() const { return mScriptPath; }
    bool unsaved() const { return mUnsaved; }

    QString Text_状态;
    QString Text_文件夹;
    QString Text_文件名;
    QString Label_工作步骤 = QStringLiteral("工作步骤");
    ListBox List_方法库;
    ListBox List_工作步骤;
    ListBox List_参数;
    bool Cmd_运行_Enabled = true;
    bool editorLocked = false; // the controls of kEditorControls disabled
    bool Cmd_停止_Enabled = true;
    std::uint32_t Cmd_停止_BackColor = 0; // 0xRRGGBB; 0: the button's own colour

private:
    void showFileBoxes();
    // After an edit: the step list as the table holds it, the step selected and shown.
    void showEdited(int selected);

    MacroSteps& mSteps;
    QString& mScriptPath;
    Services mServices;
    bool mUnsaved = false;
};

} // namespace kvn::macro
