#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::run {

// Colours of the progress box.
inline constexpr std::uint32_t kProgressGreen = 0x00FF00; // RGB 0, 255, 0
inline constexpr std::uint32_t kProgressWhite = 0xFFFFFF;

// The sixteen colours of the classic basic palette as 0xRRGGBB (12 is light red); an index
// outside 0-15 is held at the nearer end.
constexpr std::uint32_t qbColorRgb(int index)
{
    constexpr std::array<std::uint32_t, 16> kPalette = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return kPalette[static_cast<std::size_t>(index < 0 ? 0 : index > 15 ? 15 : index)];
}

// What the sequencer does to the instrument. The link and the board command builders
// fill it; none of the senders waits for a reply, the waits let pending events run.
class InstrumentActions {
public:
    virtual ~InstrumentActions() = default;

    // Link core.
    virtual void sendRunState(std::uint8_t state) = 0; // 0 stop and open the cell, 1 resume, 2 pause
    virtual void sendSampleRun(std::uint8_t run, std::int32_t count) = 0;
    virtual void waitSeconds(float seconds) = 0;
    virtual void waitTicks(std::int32_t n) = 0; // n × 100 ms
    // The reply to the last command sent is complete (gReplyNumber = gCmdNumber).
    virtual bool replyComplete() const = 0;
    // A wait for the reply to another command runs: no frame may go out now.
    virtual bool replyAwaited() const = 0;
    // ReplyBuffer bytes 0-7: four 16-bit converter words, high byte first.
    virtual std::array<std::uint8_t, 8> replyBytes() const = 0;
    // gReplyNumber := 0, so that the same reply is not read twice.
    virtual void clearReplyNumber() = 0;
    virtual std::int32_t vadZero() const = 0;        // gVadZero
    virtual std::int32_t transmitErrors() const = 0; // bad records of this run
    // Seconds to the next automatic-backup flush, which the receive timer makes at 0.
    virtual std::int32_t& backupCountdown() = 0;

    // Board commands and set-up helpers.
    virtual void resetABoard() = 0;
    virtual void sendBInitJJJJ(std::uint8_t b) = 0;
    virtual void sendAFeedWatchDog(std::uint8_t flag, std::uint8_t period) = 0;
    virtual void setStirrer(bool on) = 0;
    virtual void sendLRead80mS4Byte() = 0;
    // Switches the board to open-circuit measurement and zeroes the converter; false when
    // the instrument does not answer (the helper shows its own message).
    virtual bool zeroAdcOpenE() = 0;
    virtual void selectRangeGain() = 0; // sets RunState::mRangeGain for piIaScale
    virtual void applyCurrentRange(float amperes) = 0;
    virtual void sendSetAWithReg4() = 0;

    // Luminescence detector on USB.
    // The end of a run of the detector: its stop frame, buffered upload off.
    virtual void lumiRunEnd() = 0;
};

// Status-bar panels that the run writes.
enum class Panel { Log = 2, Samples = 3, Overflow = 4 };

// What the sequencer asks of the main window and the other windows. Windows and the
// subsystems above the sequencer fill it; tests record it.
class RunUi {
public:
    virtual ~RunUi() = default;

    virtual void displayLogLine(const QString& text) = 0;
    virtual void setPanel(Panel panel, const QString& text) = 0;
    virtual void refreshMenu() = 0;
    virtual void makeTxtPara() = 0;

    // Progress box PicCourse: user scale (0, 0)-(width, height), filled boxes, clear.
    virtual void progressScale(double width, double height) = 0;
    virtual void progressFill(double x0, double y0, double x1, double y1, std::uint32_t rgb) = 0;
    virtual void progressClear() = 0;

    // Pause: the check mark of menu_Pause, mirrored by tool-bar button 12.
    virtual bool pauseChecked() const = 0;
    virtual void setPauseChecked(bool on) = 0;

    // Views after a run.
    virtual void zoomFull() = 0;       // menu_ZoomFull Click
    virtual void zoomScale() = 0;      // menu_ZoomScale Click
    virtual void showLastCycles() = 0; // Cmd_最后循环 Click

    // Other subsystems.
    virtual void runExe() = 0;
    virtual void applyTechView() = 0;
    virtual void flushAutoBackup() = 0;
    virtual void unrollRingBuffer() = 0;
    virtual void packWorkYY() = 0;
    virtual void findCycleStarts() = 0;
    virtual void findChargeStarts() = 0;
    virtual void analogOutputZero() = 0; // 启动旋转圆盘(0, 0, 1) of frm_输出模拟电压
    // Technique 131 after a stop: gWorkY/gWorkY2 back from the unsmoothed copies, for
    // indices 0 .. plptwork.
    virtual void restoreUnsmoothedImpedance() = 0;
    virtual bool highFrequencyFilterChecked() const = 0; // FG Check_抗高频干扰
    virtual void impedanceSpectrumFilter() = 0;          // menu_阻抗谱滤波 Click
    // Cmd_最初循环 and Cmd_最后循环 visible, Label_起始循环 and Text_起始循环 enabled.
    virtual void restoreCycleControls() = 0;
    virtual std::span<const float> workY() const = 0; // gWorkY

    virtual void showMacroWindow() = 0; // frm宏方法, focus on Cmd_停止
    virtual void macroCountdownTick() = 0; // 倒计时触发 of frm监测开路电位
    virtual void showCleanWindow() = 0; // FClean, modeless
    virtual void stopClean() = 0;
    virtual void setCleanRemainText(const QString& text) = 0; // Text_RemainTime of FClean

    // The form in gOcpDisplayForm: its Check_OpenE and its text boxes by control name
    // ("T(1)", "Text_TimerOpenE", "Text_偏置电位").
    virtual void setOpenECaption(const QString& caption) = 0;
    virtual void setOpenEChecked(bool on) = 0;
    virtual void setOcpText(const QString& control, const QString& text) = 0;

    // Seconds since midnight now (the whole second is taken).
    virtual double secondsOfDay() const = 0;
};

} // namespace kvn::run
