#pragma once

// The parameter dialogs of the program, each created at first use and then kept: the model
// (its controls' state, which the run and the macro runner read and write while the window is
// hidden) and, once it is first shown, its window.
//
// Other code works on a hidden dialog through its model, by the controls' names, and the
// dialog's own handling runs as if the user had done it:
//   model("frmSetPara011线性扫描Iv")->setFieldText(4, rateText);     // macro: its Change runs
//   model("frmSetPara011线性扫描Iv")->setChecked("Check_自动量程", true); // its Click rules run
//   gOcpDisplayForm->setText("Check_OpenE", caption);                // open-circuit read-out
// and the sweep runs read the boxes they depend on through sweepRunOptions().

#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialog_desc.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <span>

namespace kvn::dialogs {

// A dialog's window as the parameter command shows it.
class ParamDialogWindow {
public:
    virtual ~ParamDialogWindow() = default;
    // Shows the dialog modally; returns once it has hidden itself.
    virtual void showModal() = 0;
};

// What the sweep runs read of the hidden dialogs.
struct SweepRunOptions {
    bool autoRange = false;      // Check_自动量程 of the run technique's dialog
    bool endlessCycling = false; // Check_无限循环 of the cyclic voltammetry dialog
    bool coulometryQuiet = false; // Check_Quiet of the coulometry dialog
    bool autoDeBias = false;      // Check_自动去偏 of the noise dialog (211 and 212 read it)
    bool fastMonitor = false;     // Check_快速监测 of the cycling dialog
};

// The description among `descs` that technique `code` opens; null when none does.
const DialogDesc* dialogForCode(std::span<const DialogDesc* const> descs, int code);

class ParamDialogRegistry {
public:
    explicit ParamDialogRegistry(ParamDialogHost& host) : mHost(host) {}

    // Each family of dialogs adds its descriptions once at start.
    void addDesc(const DialogDesc& desc);
    void addDescs(std::span<const DialogDesc* const> descs);
    const DialogDesc* desc(const QString& formName) const;

    // The dialog's model, created at first use; null when no description has that name.
    ParamDialogModel* model(const QString& formName);
    // The model if it has been created.
    ParamDialogModel* existingModel(const QString& formName) const;

    using WindowFactory = std::function<std::unique_ptr<ParamDialogWindow>(ParamDialogModel&)>;
    void setWindowFactory(WindowFactory factory) { mFactory = std::move(factory); }
    // The dialog's window, created at first use; null without a description or a factory.
    ParamDialogWindow* window(const QString& formName);

    SweepRunOptions sweepRunOptions(int code) const;

private:
    ParamDialogHost& mHost;
    std::map<QString, const DialogDesc*> mDescs;
    std::map<QString, std::unique_ptr<ParamDialogModel>> mModels;
    std::map<QString, std::unique_ptr<ParamDialogWindow>> mWindows;
    WindowFactory mFactory;
};

} // namespace kvn::dialogs
