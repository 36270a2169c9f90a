/*
 * Checks the typed entries, sends the matching board command and records the frame in the send
 * echo. Each command method follows the same order: parse, refuse with a message if the entry is
 * bad, send, echo, and for reads wait for the reply before showing its bytes. The relay bytes are
 * kept up to date from the boxes and go out only with Cmd_JJJJ_Click. The free functions hold the
 * parsing and formatting and use no form state.
 */
#include "service/screens/debug_commands.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/link.h"
#include "service/screens/debug_texts.h"

#include <algorithm>

namespace kvn::service {

const std::array<std::array<const char*, 8>, 4> kRelayBoxCaptions{{
    {"0", "0", "LED2", "LED3", "LED4", "LED5", "0", "0"},
    {"JS0", "JS1", "JS2", "JS3", "JS4", "JS5", "JE2", "0"},
    {"JMC0", "JMC1", "JMC2", "JMC3", "JMC4", "0", "0", "0"},
    {"0", "0", "0", "0", "0", "0", "/P36", "/P37"},
}};

namespace {

// At this limit the code runs from -32000 + 32768 = 768 to 32000 + 32768 = 64768, which stays
// within 16 bits.
constexpr float kDacLimit = 3.2f;

// Pads to two digits and leaves a blank behind: 10 becomes "0A ".
void appendHex(QString& text, std::uint8_t b)
{
    text += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

bool isHexDigits(const QString& text)
{
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
    };
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), hex);
}

void refuse(const QString& text) { UserMessages::current().inform(text); }

} // namespace

QString relayCaption(int k, std::uint8_t value)
{
    return QStringLiteral("J%1 = %2").arg(k).arg(value, 0, 16).toUpper();
}

QString frameEchoLine(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                      std::span<const std::uint8_t> trailer)
{
    QString line;
    // Eighteen bytes at three characters each, plus CR LF.
    line.reserve(3 * 18 + 2);
    for (auto part : {header, data, trailer})
        for (std::uint8_t b : part)
            appendHex(line, b);
    return line + QStringLiteral("\r\n");
}

QString readDataText(std::span<const std::uint8_t> bytes)
{
    QString text;
    for (std::uint8_t b : bytes)
        appendHex(text, b);
    // Drops the blank that appendHex left after the last byte; the seven blanks are then added.
    text.chop(1);
    return text + QString(7, QLatin1Char(' '));
}

// Blanks around the number are allowed. The digit test comes first because toULongLong with base
// 16 would also take a 0x prefix or a sign. "0C" gives 12; "10000" is 65536 and is refused, as is
// a number too long for 64 bits.
std::optional<std::uint16_t> hexAddress(const QString& text)
{
    const QString t = text.trimmed();
    if (!isHexDigits(t))
        return std::nullopt;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    if (!ok || v > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(v);
}

std::optional<std::array<std::uint8_t, 4>> hexDataBytes(const QString& text)
{
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        // Pairs start at characters 0, 3, 6 and 9. What stands between them or after the last is
        // not examined, and a text that ends early yields a short pair and is refused.
        const QString pair = text.mid(3 * i, 2);
        if (pair.size() != 2 || !isHexDigits(pair))
            return std::nullopt;
        bytes[std::size_t(i)] = static_cast<std::uint8_t>(pair.toUInt(nullptr, 16));
    }
    return bytes;
}

std::optional<DacSetting> dacSetting(const QString& text)
{
    double v = 0;
    if (!isNumericText(text, &v))
        return std::nullopt;
    // Out-of-range volts are limited, not refused: 5 becomes 3.2 with code 64768, while -1.5
    // passes and gives -15000 + 32768 = 17768.
    const float volts = std::clamp(static_cast<float>(v), -kDacLimit, kDacLimit);
    return DacSetting{volts, volts * 10000.0f + 32768.0f};
}

DebugCommandForm::DebugCommandForm(boards::Boards& boards, std::int32_t& gSerialHigh)
    : mBoards(boards), mSerialHigh(gSerialHigh)
{
}

// Rebuilds the byte from all eight boxes, so byte and boxes cannot drift apart: boxes 2 to 5
// ticked give 4 + 8 + 16 + 32 = 60, shown as 3C. k must be 0 to 3 and bit 0 to 7; neither is
// checked.
void DebugCommandForm::setRelayBit(int k, int bit, bool on)
{
    auto& boxes = Check_J[std::size_t(k)];
    boxes[std::size_t(bit)] = on;
    std::uint8_t value = 0;
    for (int i = 0; i < 8; ++i)
        if (boxes[std::size_t(i)])
            value |= std::uint8_t(1u << i);
    J[std::size_t(k)] = value;
}

void DebugCommandForm::Command1_Click()
{
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 8; ++i)
            setRelayBit(k, i, false);
}

// Takes the frame from the link's state, so it has to run straight after its own send, before
// another command. A command that was not sent leaves no line.
void DebugCommandForm::echoSent(bool sent)
{
    if (!sent)
        return;
    const LinkState& s = mBoards.link().state;
    Text_send = appendKeepingNewest(Text_send, frameEchoLine(s.gCmdHeader, s.gCmdData, s.gCmdTrailer));
}

void DebugCommandForm::Cmd_JJJJ_Click() { echoSent(mBoards.SendZSetJ(J[0], J[1], J[2], J[3])); }

void DebugCommandForm::Cmd_SetDac8560_Click()
{
    const auto dac = dacSetting(Text_Dac8560);
    if (!dac) {
        refuse(kBadVolts);
        return;
    }
    // The box shows the volts really used, so an entry of 5 turns into 3.2 even if the send then
    // fails.
    Text_Dac8560 = plainNumberText(dac->volts);
    echoSent(mBoards.SendZSetDac(dac->code));
}

void DebugCommandForm::Cmd_擦除_Click() { echoSent(mBoards.SendZEraseEEPROM4(0, 0)); }

void DebugCommandForm::Cmd_读4字节_Click()
{
    const auto address = hexAddress(Text_读地址);
    if (!address) {
        refuse(kBadAddress);
        return;
    }
    const bool sent = mBoards.SendZReadEEPROM4(std::uint8_t(*address >> 8), std::uint8_t(*address & 0xFF));
    // Echoed before the wait, so that the frame is visible even when no reply comes; the data box
    // then keeps its old text.
    echoSent(sent);
    if (!sent || !mBoards.link().WaitReply())
        return;
    Text_读数据 = readDataText(std::span(mBoards.link().state.ReplyBuffer).subspan(2, 4));
}

void DebugCommandForm::Cmd_例读_Click()
{
    const bool sent = mBoards.SendYReadEEPROM4(0, 8, 0, 0);
    echoSent(sent);
    Link& link = mBoards.link();
    if (!sent || !link.WaitReply())
        return;
    const auto& r = link.state.ReplyBuffer;
    // The serial number is taken only from a reply whose number matches the command. The bytes are
    // joined highest first, 12 34 56 78 giving hexadecimal 12345678, and shifted as unsigned
    // because a first byte of 80 or more would not fit a signed value.
    if (link.state.gReplyNumber == link.state.gCmdNumber)
        mSerialHigh = std::int32_t((std::uint32_t(r[2]) << 24) | (std::uint32_t(r[3]) << 16)
                                   | (std::uint32_t(r[4]) << 8) | r[5]);
    Text_读数据 = readDataText(std::span(r).first(4));
}

void DebugCommandForm::Cmd_写4字节_Click()
{
    const auto address = hexAddress(Text_写地址);
    if (!address) {
        refuse(kBadAddress);
        return;
    }
    // Address and data are both checked before anything is sent, so a bad entry never causes a
    // partial write.
    const auto data = hexDataBytes(Text_写数据);
    if (!data) {
        refuse(kBadData);
        return;
    }
    const auto& d = *data;
    echoSent(mBoards.SendZSaveEEPROM4(std::uint8_t(*address >> 8), std::uint8_t(*address & 0xFF), d[0], d[1],
                                      d[2], d[3]));
}

void DebugCommandForm::Cmd_清除_Click()
{
    Text_send.clear();
    Text_Rec.clear();
}

void DebugCommandForm::appendReplyEcho(const QString& text)
{
    // Replies that arrive while the box is unticked are dropped, not kept for later.
    if (Check_显示接收)
        Text_Rec = appendKeepingNewest(Text_Rec, text);
}

} // namespace kvn::service
