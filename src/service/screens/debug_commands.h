#pragma once

// D3 "Form1": the debug command window. It sends single commands of the E side's "z" group
// (relay bytes, the DAC8560, the four-byte EEPROM reads, writes and erase), reads the serial
// number record of the Y EEPROM as an example, echoes every frame it sends and, while
// Check_显示接收 is ticked, every reply group received. The window only shows this state.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kvn::boards {
class Boards;
}

namespace kvn::service {

inline const QString kDebugCommandWindow = QStringLiteral("D3");

// The captions of the eight boxes of each relay byte J0-J3, bit 0 first.
extern const std::array<std::array<const char*, 8>, 4> kRelayBoxCaptions;

// "J0 = 3C": the frame caption of relay byte k.
QString relayCaption(int k, std::uint8_t value);
// The 18 bytes of a frame as sent, each as two upper-case hexadecimal digits and a blank,
// then CR LF.
QString frameEchoLine(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                      std::span<const std::uint8_t> trailer);
// Four reply bytes as Text_读数据 shows them: "AA BB CC DD" and seven blanks.
QString readDataText(std::span<const std::uint8_t> bytes);
// A hexadecimal EEPROM address, 0-FFFF; nothing for any other text.
std::optional<std::uint16_t> hexAddress(const QString& text);
// The four data bytes of Text_写数据, two hexadecimal digits at characters 1, 4, 7 and 10;
// nothing when one of them is no hexadecimal byte.
std::optional<std::array<std::uint8_t, 4>> hexDataBytes(const QString& text);
// The DAC8560 output: the volts limited to -3.2 ... 3.2 and the code volts × 10000 + 32768.
struct DacSetting {
    float volts;
    float code;
};
std::optional<DacSetting> dacSetting(const QString& text);

// Refusals of entries that cannot be sent.
inline const QString kBadAddress = QStringLiteral("地址应为十六进制数 0 ~ FFFF。");
inline const QString kBadData = QStringLiteral("数据应为四个两位十六进制数，如：01 23 CD EF。");
inline const QString kBadVolts = QStringLiteral("请输入数字！");

class DebugCommandForm {
public:
    // gSerialHigh: the first eight digits of the serial number, which 例读 refreshes.
    DebugCommandForm(boards::Boards& boards, std::int32_t& gSerialHigh);

    std::array<std::array<bool, 8>, 4> Check_J{};
    std::array<std::uint8_t, 4> J{};
    QString Text_Dac8560 = QStringLiteral("0");
    QString Text_读地址 = QStringLiteral("0C");
    QString Text_读数据 = QStringLiteral("00 00 00 00");
    QString Text_写地址 = QStringLiteral("0C");
    QString Text_写数据 = QStringLiteral("01 23 CD EF");
    bool Check_显示接收 = false;
    QString Text_send;
    QString Text_Rec;

    QString frameCaption(int k) const { return relayCaption(k, J[std::size_t(k)]); }

    // A box of Check_Jk ticked or cleared: Jk follows; nothing is sent.
    void setRelayBit(int k, int bit, bool on);
    void Command1_Click(); // every box cleared
    void Cmd_JJJJ_Click();
    void Cmd_SetDac8560_Click();
    void Cmd_擦除_Click();
    void Cmd_读4字节_Click();
    void Cmd_例读_Click();
    void Cmd_写4字节_Click();
    // Also Form Load and Activate.
    void Cmd_清除_Click();
    // The reply handling: each reply group while Check_显示接收 is ticked.
    void appendReplyEcho(const QString& text);

private:
    void echoSent(bool sent);

    boards::Boards& mBoards;
    std::int32_t& mSerialHigh;
};

} // namespace kvn::service
