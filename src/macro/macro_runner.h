#pragma once

// The macro runner of frm宏方法: Timer_Macro runs the steps of the step table one after the
// other, one phase a tick (open-circuit countdown, start, store, next step), without the
// user. A step's values go into the technique parameter set by one table per technique
// code; the main window starts the technique and stores its data file.

#include "macro/macro_countdown.h"
#include "macro/macro_steps.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kvn {
class Clock;
class FileChooser;
class Timer;
class UserMessages;
struct RunState;
struct TechnicPara;
} // namespace kvn

namespace kvn::macro {

class MacroForm;

inline const QString kRunningStatus = QStringLiteral("运行宏方法");
inline const QString kRunStepStatus = QStringLiteral("运行工作步骤");
inline const QString kStoreStatus = QStringLiteral("存储数据文件：");
inline const QString kMacroDone = QStringLiteral("宏方法运行完毕。");
inline const QString kSweepMismatch = QStringLiteral("扫描速率、采样间隔不匹配，停止。");
inline const QString kUnknownMethod = QStringLiteral("工作步骤%1的电化学方法（代码%2）不能运行，宏方法停止。");
inline const QString kSaveQuestion = QStringLiteral("脚本文件未存储，是否存储？");
inline const QString kSaveQuestionTitle = QStringLiteral("存储脚本提示！");
inline const QString kStepDataExtension = QStringLiteral(".kv8");
inline constexpr int kMacroTickMs = 1000;
inline constexpr std::int64_t kBatteryPointLimit = 1280000;
// Cmd_停止 while a macro runs: colour 11 of the sixteen-colour palette (light cyan).
inline constexpr std::uint32_t kStopButtonCyan = 0x00FFFF;

// The technique's variables a step sets: the parameter set and the tables kept beside it.
struct MacroTechniqueVars {
    TechnicPara& para;
    std::array<float, 32>& gStepValue;
    std::array<std::int32_t, 32>& gStepTime;
    std::array<float, 32>& gBatCurrent;
    std::array<float, 32>& gBatTime;
    std::array<float, 128>& gBatLimit;
    std::array<std::int16_t, 32>& gShowLimitLine;
    std::array<std::int16_t, 2>& gRunCheckFlags;
};

// What the runner asks of the main window and the technique module.
class MacroRunHost {
public:
    virtual ~MacroRunHost() = default;
    virtual MacroTechniqueVars vars() = 0;
    virtual RunState& runState() = 0; // gMacroBusy, f_Running, the open-circuit monitor
    virtual QString& gDataPath() = 0;
    // The parameter set back to no technique, and the graph redrawn.
    virtual void Initiate() = 0;
    // 执行宏方法(1): the run of the technique set up is started (or refused with its message).
    virtual void runTechnique() = 0;
    // 执行文件存盘(0): the experiment written to gDataPath; a failure has been reported.
    virtual bool saveDataFile() = 0;
    // The derived sampling plan of the technique module, which tells the user why it refuses.
    virtual bool CalcSampleSweep(float& rate, float& increment) = 0;
    virtual bool CalcSamplePulse() = 0;
    virtual bool CalcSampleTime() = 0;
    virtual void SelectCurrentScale(float& current) = 0;
    // A hidden parameter dialog through its model, its own handling running; nothing when
    // the program has no such dialog.
    virtual void setDialogField(const QString& form, int index, const QString& text) = 0;
    virtual void tickDialogBox(const QString& form, const QString& box) = 0;
    // frm监测开路电位 made the open-circuit read-out (gOcpDisplayForm) and shown modally;
    // returns once it has closed.
    virtual void showCountdown(MacroCountdown& countdown) = 0;
};

class MacroRunner {
public:
    MacroRunner(MacroForm& form, MacroRunHost& host, Clock& clock);
    ~MacroRunner();
    MacroRunner(const MacroRunner&) = delete;
    MacroRunner& operator=(const MacroRunner&) = delete;

    // Cmd_运行: an unsaved script is offered for saving first (the run starts either way),
    // then phase 0 of step 0, Timer_Macro ticking, the editor locked.
    void Cmd_运行_Click(FileChooser& chooser, UserMessages& messages);
    // Cmd_停止: Timer_Macro stopped, the interlock cleared, back to step 0, the editor
    // unlocked. A technique that runs goes on; the main window's stop then stops it.
    void Cmd_停止_Click();
    // Timer_Macro's interval: 1000 while the macro runs, 0 when it is stopped.
    int interval() const { return mInterval; }
    bool running() const { return mInterval != 0; }

    // One tick of Timer_Macro.
    void Timer_Macro_Timer();
    // 倒计时触发 of the countdown window, called by the one-second monitor.
    void 倒计时触发();

    std::int32_t step() const { return mStep; }
    std::int32_t phase() const { return mPhase; }
    // The path the data of a step is stored under.
    QString stepDataPath(std::int32_t step) const;

    float mOpenE = 0; // V, handed over by the countdown
    MacroCountdown& countdown() { return mCountdown; }

    // After every change the window shows (status, selection, locking).
    std::function<void()> onChanged;

    // What a step's start came to.
    enum class Start {
        Started, // the technique runs; its end clears the interlock
        Skipped, // not started, the macro goes on (a sweep plan that does not fit)
        Stopped, // not started, the macro has been stopped
    };

private:
    Start RunMacroStep(std::int32_t step);
    void SaveMacroStepData(std::int32_t step);
    void openCircuitWait();
    void changed();

    MacroForm& mForm;
    MacroRunHost& mHost;
    std::unique_ptr<Timer> mTimer;
    MacroCountdown mCountdown;
    int mInterval = 0;
    std::int32_t mStep = 0;
    std::int32_t mPhase = 0;
    bool mStarted = false; // the current step's technique was started
};

} // namespace kvn::macro
