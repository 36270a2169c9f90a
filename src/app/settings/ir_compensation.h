#pragma once

// The iR compensation window FIR ("iR降补偿设置") as a headless store. The sweep phase reads
// Check_开启补偿 and Option_只补偿一次 at every run and clears the box after a single
// compensation; the technique-51 sample handler writes the test result into
// Label_测试结果 through takeTestResult.

#include "core/hook.h"
#include "app/settings/settings_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {
struct TechnicPara;
}

namespace kvn::app {

struct ShellGlobals;

struct IrOptions {
    bool manualInput = true; // 模式: Option_手动输入(1) typed in, Option_手动输入(0) measured
    QString Text_手动输入溶液电阻 = QStringLiteral(" 100");
    QString Text_测试电位 = QStringLiteral(" 0");
    QString Text_阶跃振幅 = QStringLiteral(" 0.05");
    QString Label_测试结果 = QStringLiteral("测试结果：溶液电阻 = 未测");
    QString Text_补偿比率 = QStringLiteral(" 95");
    QString Label_已补电阻 = QStringLiteral("已补电阻 = 95Ω");
    QString Label_未补电阻 = QStringLiteral("未补电阻 = 5Ω");
    bool Check_开启补偿 = false;
    bool onceOnly = false;   // Option_只补偿一次 selected, else Option_每次都补偿

    bool Option_手动输入(int index) const { return index == 1 ? manualInput : !manualInput; }
    bool Option_只补偿一次() const { return onceOnly; }
    bool Option_每次都补偿() const { return !onceOnly; }
    // The automatic test's frame, its texts, the start button and the result label are
    // enabled exactly while "自动测试" is selected; the manual frame the other way round.
    bool testFrameEnabled() const { return !manualInput; }
    bool manualFrameEnabled() const { return manualInput; }
    // The two compensation modes are enabled only while compensation is on.
    bool modeOptionsEnabled() const { return Check_开启补偿; }
};

// What FIR asks of the main window. Every member may be empty.
struct IrCompensationHost {
    Hook<void()> Initiate{"IrCompensationHost::Initiate"};          // no technique chosen: rebuild the panel
    Hook<void()> clearPlot{"IrCompensationHost::clearPlot"};         // the plot picture
    Hook<void()> menu_ZoomFull_Click{"IrCompensationHost::menu_ZoomFull_Click"};
    Hook<void()> MakeTxtPara{"IrCompensationHost::MakeTxtPara"};
    Hook<void()> RefreshMenu{"IrCompensationHost::RefreshMenu"};
    // The run start of the main window (run sequencer); the test run goes through it.
    Hook<void()> RunExe{"IrCompensationHost::RunExe"};
};

// The solution resistance of the test step: the current at the step extrapolated back
// from the samples 11 and 12, against the mean current of the samples 5 to 9 before it.
// Needs at least 13 currents; gives 0 for fewer or for a step without a current change.
float irTestResistance(std::span<const float> currents, float step);

class IrCompensation {
public:
    IrCompensation(ShellGlobals& globals, TechnicPara& para, SettingsGlobals& settings,
                   IrCompensationHost host = {});

    IrOptions options;
    IrCompensationHost host;
    float R = 0;  // solution resistance, Ω
    float Rc = 0; // compensated resistance, Ω

    void Form_Activate() { mMayClose = false; }
    // The close box: true when the window may close (only after "确定").
    bool Form_QueryUnload() const { return mMayClose; }
    void selectMode(bool manual) { options.manualInput = manual; }
    void setCompensation(bool on) { options.Check_开启补偿 = on; }
    void Cmd_应用_Click();
    void Cmd_确定_Click();
    void Cmd_启动测试_Click();
    // The end of the test run, from the technique-51 sample handler: currents are the run's
    // gWorkY.
    void takeTestResult(std::span<const float> currents);
    // Set by an open window: the result arrives while the window is up, so it redraws
    // Label_测试结果 then rather than at the user's next click.
    std::function<void()> resultShown;

private:
    ShellGlobals& g;
    TechnicPara& para;
    SettingsGlobals& s;
    bool mMayClose = false;
};

} // namespace kvn::app
