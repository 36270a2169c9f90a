#pragma once

#include "core/hook.h"
#include "core/run_state.h"
#include "link/boards/boards.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>

namespace kvn::service {

// A box marked "hex": the leading hexadecimal digits, reduced to 16 bits ("8000" 32768,
// "0000  PtWr" 0); no digit reads as 0.
std::int32_t hexBoxValue(const QString& text);
// A box marked "dec": the leading decimal number ("0允" 0, "1." 1), rounded halves to even.
std::int64_t decBoxValue(const QString& text);

// The texts of the boards' replies as the board test shows them; r is b0 ... b7.
QString cpldBoxText(bool yBoard, std::span<const std::uint8_t> r);
QString fTypeText(std::uint8_t type);
QString dateBoxText(std::span<const std::uint8_t> r);
QString sample4Text(std::span<const std::uint8_t> r);
QString pointersText(std::span<const std::uint8_t> r);
QString countersText(std::span<const std::uint8_t> r);

inline const QString kRtpWhileRunning = QStringLiteral("实验进行中，不能启动实时处理。");

// What the board test needs of the program beyond the builders.
struct BoardTestHost {
    RunState* run = nullptr;     // the main window's run state
    Hook<void()> clearAee{"BoardTestHost::clearAee"}; // empties Text_Aee of the console
    Hook<void(const QString&)> inform{"BoardTestHost::inform"};
};

// The board test controls of the factory console FZeroFull: one command per button with
// arguments from the boxes; the query buttons wait and show the reply in their boxes.
class BoardTestForm {
public:
    BoardTestForm(boards::Boards& boards, BoardTestHost host);

    struct Button {
        const char16_t* name;
        const char16_t* caption;
        void (BoardTestForm::*click)(); // null: laid out without an event
    };
    struct Box {
        const char16_t* name;
        const char16_t* initial;
    };
    static std::span<const Button> buttons();
    static std::span<const Box> boxes();
    // Check_AuxControl(0) ... (3).
    static std::span<const char16_t* const> auxCaptions();

    // The boxes' texts by name.
    std::map<QString, QString> texts;
    std::array<bool, 4> Check_AuxControl{};
    std::uint8_t gFBoardType = 0;
    // Called after a box's text changed, so that the window shows it.
    std::function<void()> changed;

    // Runs a button's event by its name; a button without one does nothing.
    void click(const QString& button);
    void setAux(int index, bool on);

    // The events, one per button (the link and version rows through queryRow).
    void helloW(); void helloY(); void helloL(); void helloF(); void helloA(); void helloB(); void helloE();
    void versionW(); void versionY(); void versionL(); void versionF(); void versionA(); void versionB();
    void versionE();
    void Cmd_lSample4Dot_Click();
    void Cmd_SampleMtoFFFF_Click();
    void Cmd_lRead4Dot_Click();
    void Cmd_lSetPtWr_Click();
    void Cmd_lSetPtRd_Click();
    void Cmd_lViewPt_Click();
    void Cmd_RTProcess_Click();
    void Cmd_StopRTP_Click();
    void Cmd_wFillRam_Click();
    void Cmd_wWriteRam_Click();
    void Cmd_wRamToDac_Click();
    void Cmd_wSetFreqWord_Click();
    void Cmd_wSetCycEn_Click();
    void Cmd_wSetExponent_Click();
    void Cmd_wSet3PtUd_Click();
    void Cmd_wSetPtScan_Click();
    void Cmd_wSetPtCBE12_Click();
    void Cmd_wSetUd_Click();
    void Cmd_WRTP_Click();
    void Cmd_wView3PtUD_Click();
    void Cmd_Run_Click();
    void Cmd_Pause_Click();
    void Cmd_Stop_Click();
    void Cmd_aSetJ8_Click();
    void Cmd_yBiasOut_Click();
    void Cmd_yDebiasOut_Click();
    void Cmd_Download_Click();

    // Bound to no control: l采读4点, the DAC load and the buffered transfer, all relays off.
    void sampleRead4Dot();
    void loadDac();
    void barrelEnable();
    void offJ8();

    struct Row;

private:
    void hello(const Row& row);
    void version(const Row& row);
    // Waits for the query's reply: nothing on a time-out, false on a foreign echo.
    std::optional<bool> awaitReply();
    std::span<const std::uint8_t> reply() const;
    void show(const QString& box, const QString& text);
    std::int32_t hex(const char* box) const;
    std::int64_t dec(const char* box) const;

    boards::Boards& mBoards;
    BoardTestHost mHost;
};

} // namespace kvn::service
