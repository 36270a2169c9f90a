#include "run/sequencer.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <QtGlobal>

#include <cmath>

namespace kvn::run {

namespace {

// Raw sum of a converter reading of four 16-bit words, high byte first.
std::int32_t rawSum(const std::array<std::uint8_t, 8>& b)
{
    return (b[0] + b[2] + b[4] + b[6]) * 256 + b[1] + b[3] + b[5] + b[7];
}

struct RangeStep {
    float from, to;
    const char16_t* overflowText; // nullptr: panel 2 unchanged
};

// Automatic ranging of the quiet-time meter; values compare exactly in single precision.
constexpr std::array<RangeStep, 7> kRangeUp = {{
    {0.5f, 0.5f, u"量程=0.5A，溢出！"},
    {0.1f, 0.5f, u"量程=0.1A，溢出！"},
    {0.01f, 0.1f, u"量程=0.01A，溢出！"},
    {0.001f, 0.01f, u"量程=0.001A，溢出！"},
    {0.0001f, 0.001f, u"量程=0.0001A，溢出！"},
    {0.00001f, 0.0001f, u"量程=0.00001A，溢出！"},
    {0.000001f, 0.00001f, u"量程=0.000001A，溢出！"},
}};
constexpr std::array<RangeStep, 4> kRangeDown = {{
    {0.5f, 0.1f, u"减小量程"},
    {0.1f, 0.01f, u"减小量程"},
    {0.01f, 0.001f, u"减小量程"},
    {0.001f, 0.0001f, u"减小量程"},
}};

// An overflow on a range the table does not list starts again from the most sensitive
// range, silently.
constexpr float kRangeUpUnlisted = 0.000001f;

} // namespace

RunSequencer::RunSequencer(RunState& state, TechnicPara& para, RunUi& ui,
                           InstrumentActions& inst)
    : mState(state), mPara(para), mUi(ui), mInst(inst),
      mExecutor(mPlan, mState, mPara, mPhases, mUi)
{
    mPhases.registerProcedure("RunPhaseDisconnect1", [this] { RunPhaseDisconnect1(); });
    mExecutor.onStepWithoutPhase = [this](const QString& step) { stepWithoutPhase(step); };
}

bool RunSequencer::R(const QString& funct, std::int32_t para1, std::int32_t para2,
                     const QString& para3)
{
    return run::R(mPlan, mState, funct, para1, para2, para3);
}

void RunSequencer::rearmPhase(const QString& stepName) { run::rearmPhase(mPlan, mState, stepName); }

bool RunSequencer::buildPlan(std::int32_t technique)
{
    return buildPlanForTechnique(technique, mPlan, mState, mPara);
}

// ---------------------------------------------------------------------------------------
// Timer2: watchdog and orderly end

void RunSequencer::timer2Tick()
{
    auto& s = mState;
    if (s.mMonit == 0) {
        s.mTimer10S = 100;
        return;
    }
    if (!s.f_Running) {
        // The ended run's watchdog-off frame waits for a tick without a reply awaited.
        if (mInst.replyAwaited())
            return;
        s.mMonit = 0;
        s.mFeedWatchdog = false;
        mInst.sendAFeedWatchDog(0, 10);
        return;
    }
    s.mTimer10S -= 1;
    if (mUi.pauseChecked())
        s.mTimer10S = 100; // a paused run never times out
    // Also a watchdog that a handler left at or below zero ends the run, instead of never.
    if (s.mTimer10S <= 0) {
        watchdogAbort();
        return;
    }
    if (s.mRTScanStatus == ScanDataComplete
        || (s.mRTScanStatus == ScanCompleteAfterCountdown && s.mEndCountdown == 0))
        orderlyEnd();
}

void RunSequencer::orderlyEnd()
{
    auto& s = mState;
    s.mRTScanStatus = ScanIdle;
    log(QStringLiteral("扫描结束"));
    mUi.progressClear();

    mInst.sendRunState(0); // stop the run, open the cell
    mInst.waitSeconds(0.2f);
    StopLumiDetect();

    log(QStringLiteral("电极断开"));
    mInst.resetABoard();
    mInst.waitSeconds(0.2f);

    s.mMonit = 0;
    mInst.sendBInitJJJJ(1);

    s.f_Running = false;
    s.mFeedWatchdog = false;
    mInst.sendAFeedWatchDog(0, 10); // instrument watchdog off

    // The file of a complete run records its transmission errors as a stopped one does.
    mPara.NumTransmitErr = mInst.transmitErrors();
    s.mNeedSave = true;
    mUi.flushAutoBackup();

    const auto t = mPara.plnumtechnic;
    if (t == 261)
        mUi.analogOutputZero(); // rotating-disk control back to 0 V
    if (t <= 13 || (t >= 271 && t <= 276))
        mUi.zoomFull();
    else if (t == 161)
        mUi.showLastCycles();
    else
        mUi.zoomScale();

    // Without these the menus stay in the running state, and a macro whose step ended
    // by its limits would wait for ever.
    mUi.refreshMenu();
    s.gMacroBusy = 0;
}

void RunSequencer::watchdogAbort()
{
    auto& s = mState;
    mInst.sendRunState(0);
    mInst.waitSeconds(0.2f);
    StopLumiDetect();

    mPara.NumTransmitErr = mInst.transmitErrors();

    log(QStringLiteral("电极断开"));
    mInst.resetABoard();
    mInst.waitSeconds(0.2f);
    mInst.sendBInitJJJJ(1);

    log(QStringLiteral("通信中断！实验异常结束！"));
    // A lost link is when a later crash would cost the run: write the backup while the
    // samples are still known to be the run's.
    mUi.flushAutoBackup();

    s.f_Running = false;
    s.mNeedSave = true;
    mUi.refreshMenu();
    s.mMonit = 0;

    if (s.mRingMode) {
        // In ring mode the loss of the stream is the normal end of an endless run; the
        // stop completes even inside a macro step, whose interlock is cleared below.
        mUi.unrollRingBuffer();
        stopRun(false);
        log(QStringLiteral("超多循环结束！"));
    }

    s.mFeedWatchdog = false;
    mInst.sendAFeedWatchDog(0, 10);
    s.gMacroBusy = 0;
}

// ---------------------------------------------------------------------------------------
// Stop, pause, macro entry

void RunSequencer::menu_Stop() { stopRun(true); }

// The run start refuses a plan with such a step, so only a plan written by other means
// gets here; the cell must not stay connected at the last potential until Stop.
void RunSequencer::stepWithoutPhase(const QString& step)
{
    log(QStringLiteral("运行步骤没有程序：") + step);
    UserMessages::current().inform(QStringLiteral("运行步骤“") + step
                                       + QStringLiteral("”没有运行程序，实验已停止。"),
                                   QString(), MsgIcon::Warning);
    stopRun(false, QStringLiteral("实验异常结束！"));
    mState.gMacroBusy = 0; // a macro step waiting for this run would wait for ever
}

void RunSequencer::stopRun(bool honourMacro, const QString& endText)
{
    auto& s = mState;
    StopLumiDetect();

    const bool wasRunning = s.f_Running;
    if (wasRunning && s.mRingMode)
        mUi.unrollRingBuffer();
    s.mOcpDialogOpen = false;

    if (honourMacro && s.gMacroBusy != 0) {
        mUi.showMacroWindow(); // the macro runner stops the run itself
        return;
    }
    if (s.f_Cleanning) {
        UserMessages::current().ask(QStringLiteral("正在运行<清洗电极>，请先将其关闭。"),
                                    QStringLiteral("操作冲突"), MsgIcon::None, MsgButtons::Ok,
                                    MsgAnswer::Ok);
        mUi.showCleanWindow();
        return;
    }

    if (wasRunning && mPara.plptwork > 0) {
        const auto t = mPara.plnumtechnic;
        if (t == 66) {
            // Charge with the residual current subtracted.
            const auto y = mUi.workY();
            const auto n = std::min<std::size_t>(static_cast<std::size_t>(mPara.plptwork), y.size());
            double q = 0;
            for (std::size_t i = 0; i < n; ++i)
                q += (static_cast<double>(y[i]) - mPara.IaMeasureResult) * mPara.piperiodP;
            mPara.QAmpereHour = static_cast<float>(q);
        } else if (t == 131) {
            gParaState = ParaEditing;
            if (mPara.NumDispMode != 7) {
                mUi.restoreUnsmoothedImpedance();
                if (mUi.highFrequencyFilterChecked())
                    mUi.impedanceSpectrumFilter();
            }
        } else if (t == 143 || t == 153) {
            mUi.findCycleStarts();
        } else if (t == 161) {
            mUi.findChargeStarts();
        } else if (t == 261) {
            mUi.analogOutputZero();
        }
        s.mNeedSave = true;
    }

    s.f_Running = false;
    s.mRTScanStatus = ScanIdle;
    s.mEndCountdown = 0;
    mUi.refreshMenu();

    if (s.mDownloadBusy) {
        s.mDownloadBusy = false; // the download loop notices that the run ended
        return;
    }

    mInst.sendRunState(0);
    mInst.waitTicks(2);
    mInst.sendSampleRun(0, 0); // sampling off

    log(QStringLiteral("电极断开"));
    mInst.resetABoard();
    mInst.waitTicks(2);
    mInst.sendBInitJJJJ(1);
    mInst.setStirrer(false);
    mInst.waitTicks(2);

    mPara.NumTransmitErr = mInst.transmitErrors();
    log(endText);

    if (wasRunning)
        mUi.flushAutoBackup();
    if (mPara.plnumtechnic != 161)
        mUi.packWorkYY();

    mUi.restoreCycleControls();
    mUi.makeTxtPara();
}

void RunSequencer::menu_Pause()
{
    if (mUi.pauseChecked()) {
        mUi.setPauseChecked(false);
        mInst.sendRunState(1); // resume
    } else {
        mUi.setPauseChecked(true);
        mInst.sendRunState(2); // pause
    }
}

std::int32_t RunSequencer::执行宏方法(std::int32_t RunStop)
{
    if (RunStop != 0) {
        gParaState = ParaConfirmed; // the start opens no dialog
        mUi.zoomFull();
        mUi.runExe();
        mUi.applyTechView();
    } else {
        menu_Stop();
    }
    return 0;
}

void RunSequencer::StopLumiDetect()
{
    if (!mState.mf_LumiOn)
        return;
    mInst.lumiRunEnd();
}

void RunSequencer::RunPhaseDisconnect1()
{
    mState.gMacroBusy = 0; // ends the macro step of a disconnect-and-wait
    menu_Stop();
}

// ---------------------------------------------------------------------------------------
// Timer3: one-second services, then the plan

void RunSequencer::timer3Tick()
{
    const bool oneSecond = oneSecondServices();
    mExecutor.tick(oneSecond);
}

bool RunSequencer::oneSecondServices()
{
    auto& s = mState;
    const float second = static_cast<float>(std::floor(mUi.secondsOfDay()));
    if (second == s.mLastSecond)
        return false;
    s.mLastSecond = second; // also across midnight, where the second drops to 0

    if (s.mAutoBackupOn && mInst.backupCountdown() > 0)
        mInst.backupCountdown() -= 1;

    if (s.mFeedWatchdog)
        mInst.sendAFeedWatchDog(1, 10);

    if (s.f_Cleanning) {
        if (s.gCleanRemain > 0) {
            s.gCleanRemain -= 1;
            mUi.setCleanRemainText(signedNumberText(s.gCleanRemain));
        } else {
            mUi.showCleanWindow();
            mUi.stopClean();
            s.f_Cleanning = false;
        }
    }

    if (s.mEndCountdown > 0) {
        s.mEndCountdown -= 1;
        mUi.setPanel(Panel::Log, QStringLiteral("倒计时:") + signedNumberText(s.mEndCountdown)
                                     + QStringLiteral("秒"));
    }

    if (s.mWaitLeft > 0) {
        s.mWaitLeft -= 1;
        // The green bar shrinks from the right.
        mUi.progressFill(s.mWaitLeft, 0, s.mWaitTotal, 100, kProgressWhite);
        mUi.setPanel(Panel::Samples, QStringLiteral("倒计时:") + signedNumberText(s.mWaitLeft)
                                         + QStringLiteral("秒"));
        if (!s.f_Running) {
            s.mWaitLeft = 0;
            s.mPlanStep = 0;
            mPlan.mPlanPara1[0] = 0; // a stopped run abandons its plan
        }
        if (s.mQuietMeterOn)
            QuietMeter();
    }

    OpenCircuitMonitor();

    if (s.gPendingTechnic == 101 || s.gPendingTechnic == 131) {
        s.gPendingTechnic = 0;
        mUi.runExe();
    }
    return true;
}

void RunSequencer::QuietMeter()
{
    auto& s = mState;
    if (mInst.replyComplete()) {
        const auto b = mInst.replyBytes();
        const double reading = rawSum(b) / 4.0 - 32768 - mInst.vadZero();
        s.mQuietMeterCurrent = static_cast<float>(reading * s.mScale1);
        mUi.setPanel(Panel::Log, QStringLiteral("电流 = ") + formatPicture(s.mQuietMeterCurrent, QStringLiteral("#.000E-00"))
                                     + QStringLiteral("A") + QStringLiteral(" 量程 = ")
                                     + plainNumberText(mPara.piIaScale));
        if (s.mAutoRange) {
            bool changed = false;
            float& range = mPara.piIaScale;
            if (b[0] == 0 || b[0] == 255) {
                changed = true;
                const RangeStep* step = nullptr;
                for (const auto& r : kRangeUp)
                    if (r.from == range)
                        step = &r;
                if (step) {
                    range = step->to;
                    mUi.setPanel(Panel::Log, QString::fromUtf16(step->overflowText));
                } else {
                    range = kRangeUpUnlisted;
                }
            } else if (b[0] >= 116 && b[0] <= 139) {
                changed = true;
                const RangeStep* step = nullptr;
                for (const auto& r : kRangeDown)
                    if (r.from == range)
                        step = &r;
                if (step) {
                    range = step->to;
                    mUi.setPanel(Panel::Log, QString::fromUtf16(step->overflowText));
                } else {
                    range = 0.0001f;
                }
            }
            if (changed) {
                mInst.selectRangeGain();
                mInst.applyCurrentRange(range);
                s.mScale1 = range * static_cast<float>(-mPara.NumCurrentSign) / 32000.0f
                            / s.mRangeGain;
                mInst.sendSetAWithReg4(); // takes effect for the next reading
            }
        }
    }
    mInst.sendLRead80mS4Byte(); // evaluated in the next second
}

void RunSequencer::OpenCircuitMonitor()
{
    auto& s = mState;
    if (s.gMonitorOpenE) {
        if (s.gOpenEMonitorReady) {
            if (mInst.replyComplete()) {
                s.mOpenERaw = (roundToInt32(rawSum(mInst.replyBytes()) / 4.0));
                s.gOpenCircuitE = static_cast<float>(
                    static_cast<double>(mPara.EvScale) * (s.mOpenERaw - 32768 - mInst.vadZero())
                    / 32000.0);
                mInst.clearReplyNumber();
                s.mOpenEMisses = 0;
            } else {
                s.mOpenEMisses += 1;
            }
            mInst.sendLRead80mS4Byte();
            if (s.gOpenEWaitCount > 0)
                s.gOpenEWaitCount -= 1;

            const QString e = formatPicture(s.gOpenCircuitE, QStringLiteral("0.000#"));
            mUi.setOpenECaption(QStringLiteral("开路电位(V) = ") + e);
            if (s.gMacroBusy == -1) {
                mUi.macroCountdownTick();
            } else if (mPara.plnumtechnic == 131) {
                mUi.setOcpText(QStringLiteral("T(1)"), e);
                mUi.setOcpText(QStringLiteral("Text_TimerOpenE"), QString::number(s.gOpenEWaitCount));
            } else if (mPara.plnumtechnic == 133 || mPara.plnumtechnic == 172) {
                mUi.setOcpText(QStringLiteral("Text_偏置电位"), e);
                mUi.setOcpText(QStringLiteral("Text_TimerOpenE"), QString::number(s.gOpenEWaitCount));
            }

            if (s.mOpenEMisses == 2) {
                s.gMonitorOpenE = false;
                UserMessages::current().ask(QStringLiteral("仪器通信中断，无法读取开路电位。"),
                                            QString(), MsgIcon::None, MsgButtons::Ok,
                                            MsgAnswer::Ok);
                mUi.setOpenEChecked(false);
            }
        } else if (s.mExecBusy == 0) {
            // The zeroing waits for the instrument: no phase may run meanwhile.
            s.mExecBusy = 1;
            const bool ok = mInst.zeroAdcOpenE();
            s.gOpenEMonitorReady = ok;
            s.mOpenEMisses = 0;
            s.mExecBusy = 0;
            if (!ok)
                s.gMonitorOpenE = false;
        }
    } else if (s.gOpenEMonitorReady) {
        // The dialog has just switched the monitor off.
        s.gOpenEMonitorReady = false;
        mUi.setOpenECaption(QStringLiteral("开路电位(V)   "));
        if (s.gPendingTechnic == 0)
            menu_Stop(); // back to the idle instrument
    }
}

// ---------------------------------------------------------------------------------------

RunTimers::RunTimers(Clock& clock, RunSequencer& sequencer)
    : mSeq(sequencer), mTimer2(clock.createTimer()), mTimer3(clock.createTimer()),
      mTimer3Nested(clock.createTimer())
{
    for (auto* t : {mTimer2.get(), mTimer3.get(), mTimer3Nested.get()})
        t->setInterval(100);
    mTimer2->onTimeout = [this] { mSeq.timer2Tick(); };
    mTimer3->onTimeout = [this] {
        mTimer3Nested->setEnabled(true);
        mSeq.timer3Tick();
        mTimer3Nested->setEnabled(false);
    };
    mTimer3Nested->onTimeout = [this] { mSeq.timer3Tick(); };
}

void RunTimers::setEnabled(bool on)
{
    mTimer2->setEnabled(on);
    mTimer3->setEnabled(on);
}

} // namespace kvn::run
