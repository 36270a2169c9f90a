#pragma once

#include "core/hook.h"
#include "link/boards/boards.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kvn::service {

inline const QString kRelayTestWindow = QStringLiteral("DJ调试");
inline const QString kRelayTestCaption = QStringLiteral("测试继电器");

// One relay or switch register of the A or B board, as the screen shows it: a frame of
// check boxes, box k standing for bit k of the register byte, and the button that steps
// through them.
struct RegisterGroup {
    enum class Board : std::uint8_t { A, B };
    Board board;
    std::uint8_t reg;
    const char16_t* boxes;   // object name of the check boxes (an array unless single)
    const char16_t* caption; // frame caption
    // Box captions by bit; null where the register has no box.
    std::array<const char16_t*, 8> bits;
    bool single;          // one plain check box, bit 0
    const char16_t* step; // the step button; its caption is the name after "Cmd_"

    std::uint8_t mask() const;
};

// The 35 registers in screen order: the first and second A column, then the B column.
std::span<const RegisterGroup> registerGroups();
// The index of a group in registerGroups() by its step button's name, or -1.
int groupByStep(QStringView step);

// The steps of the three automatic tests, by step button.
std::span<const char16_t* const> autoTest1();
std::span<const char16_t* const> autoTest2();
std::span<const char16_t* const> autoTestB();

// The code of the B board's DAC8560 for an output voltage: the span is +-2.5 V with the
// sign inverted, round(-V / 2.5 x 32768 + 32768 + zero) halves to even, held at 0..65535.
std::int32_t dac8560Code(double volts, std::int32_t zero);
// The clock ratio a divider read back stands for: 345600 / ((b0 AND 1Fh) x 256 + b1 + 1).
float turboRatioOf(std::uint8_t b0, std::uint8_t b1);
// The bytes as the screen shows them: two upper-case hexadecimal digits and a blank each.
QString hexBytes(std::span<const std::uint8_t> bytes);

inline const QString kReplyError = QStringLiteral("Error!");
inline const QString kE2ZeroUnread = QStringLiteral("未读到<E2零点>。");
inline const QString kE2ZeroCheckFailed = QStringLiteral("<E2零点>校验未过。");
inline const QString kE2ZeroBeyond = QStringLiteral("<E2零点>超限。");

// What the screen needs of the program beyond the builders.
struct RelayTestHost {
    // The E2 scan zero of the run calibration, which the DAC8560 setting reads anew.
    Hook<void(std::int32_t)> setE2ScanZero{"RelayTestHost::setE2ScanZero"};
    Hook<void(const QString&)> inform{"RelayTestHost::inform"};
};

// DJ调试: the registers and ports of the A and B boards bit by bit, and a few B-board
// settings. The boxes are the register images: changing one (by the user or by the
// stepping) sends its register at once, and nothing else is remembered. Every wait lets
// other events run, so clicks may come between the steps of a sequence.
class RelayTestForm {
public:
    RelayTestForm(boards::Boards& boards, RelayTestHost host);

    // Box states: one byte of ticked bits per register group, and the ports of board A.
    std::vector<std::uint8_t> ticked;
    std::uint8_t Check_P2 = 0;
    bool Check_P3_3 = false, Check_P3_4 = false;
    bool Check_P35 = false;
    bool Check_快速检测 = false;

    QString Text_bSetAllCMR = QStringLiteral("E0 20 80 AC");
    QString Text_bGetAllCMR = QStringLiteral("0");
    QString Text_bSetCaliGainCh = QStringLiteral("20");
    QString Text_bGetCaliGainCh = QStringLiteral("0");
    QString Text_bSetTurboRatio = QStringLiteral("1000");
    QString Text_bGetTurboRatio = QStringLiteral("0");
    QString Text_bSetZero = QStringLiteral("00 01 02");
    QString Text_bSetFull = QStringLiteral("C0 D2 E8");
    QString Text_bGetZero = QStringLiteral("00 00 00");
    QString Text_bGetFull = QStringLiteral("00 00 00");
    QString Text_bSetDac8560 = QStringLiteral("-2");
    QString Text_bGetSaByte = QStringLiteral("-2");

    // Called after a box or a text changed, so that the window shows it.
    std::function<void()> changed;

    bool box(int group, int bit) const { return (ticked[static_cast<std::size_t>(group)] >> bit) & 1; }
    // A box changed to `on`, by the user or by code; nothing happens when it already is.
    void setBox(int group, int bit, bool on);
    void setP2(int bit, bool on);
    // Boxes 3 and 4 of Check_P3.
    void setP3(int bit, bool on);
    void setP35(bool on);

    // The step button of a group; Cmd_30h steps box 4 through both states of P35.
    void step(int group);
    void Cmd_自动测试1_Click();
    void Cmd_自动测试2_Click();
    void Cmd_自动测试B板_Click();
    void Cmd_释放所有继电器_Click();
    void Cmd_采集连续_Click();

    void Cmd_bSetAllCMR_Click();
    void Cmd_bGetAllCMR_Click();
    void Cmd_bSetCaliGainCh_Click();
    void Cmd_bGetCaliGainCh_Click();
    void Cmd_bSetTurboRatio_Click();
    void Cmd_bGetTurboRatio_Click();
    void Cmd_bSetZeroFull_Click();
    void Cmd_bGetZeroFull_Click();
    void Cmd_bGet2x3Byte_Click();
    void Cmd_bGet4x2Byte_Click();
    void Cmd_bSetDac8560_Click();

private:
    // The Click of a register box: its whole group sent.
    void groupClick(int group);
    void sendGroup(int group);
    void stepBox(int group, int bit);
    void steps(std::span<const char16_t* const> sequence);
    // Waits for the reply of the query just sent: nothing on a time-out, false on a
    // foreign echo.
    std::optional<bool> awaitReply();
    std::span<const std::uint8_t> reply(std::size_t count) const;
    void notify();

    boards::Boards& mBoards;
    RelayTestHost mHost;
    int mDrive = -1; // the group of register 30h, coupled to P35
};

} // namespace kvn::service
