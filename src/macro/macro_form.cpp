#include "macro/macro_form.h"

#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_files.h"
#include "core/user_messages.h"
#include "experiment/file_paths.h"
#include "macro/macro_script.h"


#include <algorithm>
#include <memory>
#include <optional>

namespace kvn::macro {

namespace {

constexpr int kNameWidth = 18;
constexpr QChar kIdeographicSpace = QChar(0x3000);

} // namespace

QString macroParamLine(const QString& name, float value)
{
    return (name + QString(13, kIdeographicSpace)).left(kNameWidth) + formatPicture(value, QStringLiteral("0.#########"));
}

MacroForm::MacroForm(MacroSteps& steps, QString& scriptPath, Services services)
    : mSteps(steps), mScriptPath(scriptPath), mServices(std::move(services))
{
}

void MacroForm::Form_Load()
{
    List_方法库.clear();
    for (const QString& name : macroMethodListNames())
        List_方法库.items << name;
    List_方法库.ListIndex = 0;
    mSteps.clear();
    List_工作步骤.clear();
    List_参数.clear();
    mScriptPath = defaultMacroScriptPath(mScriptPath, dataFolder());
    Text_文件夹 = GetFileDir(mScriptPath);
    Text_文件名 = GetFileBaseName(mScriptPath);
    Cmd_添加方法_Click();
    Text_状态 = kEditingStatus;
}

void MacroForm::Cmd_添加方法_Click()
{
    if (editorLocked)
        return;
    mUnsaved = true;
    const int before = List_工作步骤.ListIndex;
    const int after = addMacroStep(mSteps, macroLibrary(), List_方法库.selectedText(), before);
    if (after != before)
        showEdited(after);
}

void MacroForm::Cmd_删除工作步骤_Click()
{
    if (editorLocked)
        return;
    mUnsaved = true;
    const int before = List_工作步骤.ListIndex;
    if (before < 0 || before >= mSteps.count())
        return;
    showEdited(deleteMacroStep(mSteps, before));
}

void MacroForm::Cmd_上移_Click()
{
    if (editorLocked)
        return;
    mUnsaved = true;
    const int before = List_工作步骤.ListIndex;
    const int after = moveMacroStepUp(mSteps, before);
    if (after != before)
        showEdited(after);
}

void MacroForm::Cmd_下移_Click()
{
    if (editorLocked)
        return;
    mUnsaved = true;
    const int before = List_工作步骤.ListIndex;
    const int after = moveMacroStepDown(mSteps, before);
    if (after != before)
        showEdited(after);
}

void MacroForm::Cmd_修改参数_Click(const std::function<void(int step)>& showDialog)
{
    if (editorLocked)
        return;
    mUnsaved = true;
    const int n = List_工作步骤.ListIndex;
    if (n < 0 || n >= mSteps.count())
        return;
    if (showDialog)
        showDialog(n);
    ShowMacroStep();
}

void MacroForm::showEdited(int selected)
{
    List_工作步骤.items = mSteps.methodNames();
    List_工作步骤_Click(selected);
}

void MacroForm::List_工作步骤_Click(int index)
{
    List_工作步骤.ListIndex = index >= 0 && index < List_工作步骤.items.size() ? index : -1;
    ShowMacroStep();
}

void MacroForm::ShowMacroStep()
{
    const int n = List_工作步骤.ListIndex;
    if (n < 0 || n >= kMacroSteps) {
        List_参数.clear();
        return;
    }
    const int remembered = List_参数.ListIndex;
    Label_工作步骤 = kStepLabel + signedNumberText(n);
    List_参数.clear();
    List_参数.items << kMethodLine + mSteps.name(0, n).trimmed();
    for (int k = 1; k < kMacroParams && !mSteps.name(k, n).isEmpty(); ++k)
        List_参数.items << macroParamLine(mSteps.name(k, n), mSteps.value(k, n));
    const int want = remembered < 0 ? 1 : remembered;
    List_参数.ListIndex = std::min(want, static_cast<int>(List_参数.items.size()) - 1);
}

void MacroForm::LockMacroEditor()
{
    Cmd_运行_Enabled = false;
    editorLocked = true;
}

void MacroForm::UnlockMacroEditor()
{
    Cmd_运行_Enabled = true;
    editorLocked = false;
}

void MacroForm::showFileBoxes()
{
    Text_文件夹 = GetFileDir(mScriptPath);
    Text_文件名 = GetFileBaseName(mScriptPath) + kScriptExtension;
}

void MacroForm::Cmd_存储宏方法脚本文件_Click(FileChooser& chooser, UserMessages& messages)
{
    const std::optional<QString> chosen =
        chooser.saveFile(kSaveTitle, kSaveFilter, GetFileDir(mScriptPath), GetFileBaseName(mScriptPath));
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without the script extension gets it: Open takes only ".kvnscr" files,
    // and the window names the file with it.
    const QString path = isMacroScriptPath(*chosen) ? *chosen : *chosen + kScriptExtension;
    const QDateTime when = mServices.now ? mServices.now() : QDateTime::currentDateTime();
    QString error;
    // The path becomes the script's only once it is written: a failed save leaves the
    // window, the configuration and the previous file as they were.
    if (!writeScriptFile(path, writeMacroScript(mSteps, path, when), &error)) {
        messages.inform(kSaveFailed + path + QStringLiteral("\n") + error, kSaveTitle, MsgIcon::Warning);
        return;
    }
    mScriptPath = path;
    if (mServices.SaveConfigFile)
        mServices.SaveConfigFile();
    showFileBoxes();
    mUnsaved = false;
}

void MacroForm::Cmd_打开宏方法脚本文件_Click(FileChooser& chooser, UserMessages& messages)
{
    const std::optional<QString> chosen = chooser.openFile(kOpenTitle, kOpenFilter, GetFileDir(mScriptPath));
    if (!chosen || chosen->isEmpty())
        return;
    // The path becomes the script's only once the file is read: a refused one would name
    // the next run's step files, the save dialog and the saved configuration.
    if (!isMacroScriptPath(*chosen)) {
        messages.inform(kNotAScript, kNotAScriptTitle);
        return;
    }
    if (ReadMacroScript(*chosen, messages) != ReadResult::Read)
        return;
    mScriptPath = *chosen;
    if (mServices.SaveConfigFile)
        mServices.SaveConfigFile();
    showFileBoxes();
    Cmd_运行_Enabled = true;
}

MacroForm::ReadResult MacroForm::ReadMacroScript(const QString& path, UserMessages& messages)
{
    const FileRead file = readRegularFile(path, kMaxScriptBytes);
    if (file.error == FileReadError::Open)
        return ReadResult::Missing;
    // Read into a table of its own: a refused file leaves the script shown and the one that
    // would run the same. A device, a FIFO or a file beyond a script's size is refused as a
    // damaged script.
    auto read = std::make_unique<MacroSteps>();
    if (!file.ok() || !parseMacroScript(file.bytes, macroLibrary(), *read)) {
        messages.inform(kScriptCorrupt);
        return ReadResult::Refused;
    }
    mSteps = *read;
    List_工作步骤.clear();
    List_工作步骤.items = mSteps.methodNames();
    List_工作步骤_Click(List_工作步骤.items.isEmpty() ? -1 : 0);
    mUnsaved = false;
    return ReadResult::Read;
}

} // namespace kvn::macro
