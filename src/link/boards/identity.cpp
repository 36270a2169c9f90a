/*
 * Asks the A board for the model, version and options and the Y board's EEPROM for the serial
 * number, and turns the replies into the texts kept in the shared state. Each read sends a
 * command, waits, and uses ReplyBuffer only once the reply number matches the command number. The
 * next command reuses that buffer, so values are copied out before it is sent.
 */
#include "link/boards/identity.h"

#include "core/paths.h"

#include <algorithm>
#include <array>

namespace kvn::boards {

namespace {

// The size must match the list: with fewer entries the rest would be zeros, and isKnownModel would
// then accept code 0.
constexpr std::array<std::int32_t, 49> kKnownModels = {
    7300, 7302, 7320, 7321, 7322, 7520, 7540, 7550, 7720, 7721, 7722, 7750, 7751,
    7752, 7770, 7771, 7772, 7780, 7781, 7782, 7786, 7790, 7791, 7792, 7800, 7801,
    7802, 7810, 7811, 7812, 7820, 7821, 7822, 7920, 7921, 7922, 7930, 7931, 7932,
    7950, 7970, 8020, 8110, 8390, 8391, 8392, 8530, 8531, 8532};

QString digits(std::int32_t v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

} // namespace

bool isKnownModel(std::int32_t code)
{
    return std::find(kKnownModels.begin(), kKnownModels.end(), code) != kKnownModels.end();
}

QString versionLetter(std::int32_t version)
{
    if (version < 1 || version > 10)
        return {};
    return QString(QChar(u'A' + (version - 1)));
}

QString serialText(std::int32_t high, std::int32_t low)
{
    return digits(high, 8) + digits(low, 2);
}

std::int32_t helloReplyNumber(bool counterBoard, std::span<const std::uint8_t> r)
{
    return r[0] * (counterBoard ? 256 : 100) + r[1];
}

// The doubled low nibble can give only even days, from 0 to 30. The hexadecimal part is not
// padded, so a code below 16 shows one digit.
QString cpldVersionText(std::uint8_t code)
{
    return QString::number(code, 16).toUpper() + QStringLiteral("h  ") + QString::number(code >> 4) +
           QStringLiteral("月") + QString::number((code & 0x0F) * 2) + QStringLiteral("日");
}

QString ymdVersionText(std::span<const std::uint8_t> r)
{
    return QStringLiteral("%1-%2-%3  V%4.%5.%6  %7")
        .arg(r[0] * 100 + r[1])
        .arg(r[2])
        .arg(r[3])
        .arg(r[4])
        .arg(r[5])
        .arg(r[6])
        .arg(r[7]);
}

bool Identity::ReadInstrumentType()
{
    auto& s = state;
    // Cleared before the command goes out, so a failed read does not leave the previous model,
    // version or text in place.
    s.gModelCode = 0;
    s.gInstrumentVersion = 0;
    s.gModelText = kUnknownText;
    Link& link = mBoards.link();
    mBoards.SendAGetIn51Type();
    if (!link.WaitReply() || link.state.gReplyNumber != link.state.gCmdNumber)
        return false;
    const auto& r = link.state.ReplyBuffer;
    s.gModelCode = r[0] * 100 + r[1];
    // An unlisted code still ends in true: with version 2 the text becomes "0000B", so callers
    // must test gModelCode to learn whether the model is known.
    if (!isKnownModel(s.gModelCode))
        s.gModelCode = 0;
    s.gInstrumentVersion = r[2];
    s.gModelText = digits(s.gModelCode, 4) + versionLetter(s.gInstrumentVersion);
    s.gOptionByte = r[3];
    s.gFloatMode = (s.gOptionByte & kOptionFloating) ? kHasFloatMode : kNoFloatMode;
    s.gMicroAmpOption = (s.gOptionByte & kOptionMicroAmp) ? kHasMicroAmp : kNoMicroAmp;
    s.gE2ModuleText = (s.gOptionByte & kOptionE2) ? kHasE2Module : kNoE2Module;
    return true;
}

// echoOk is left untouched when no reply comes, so callers set it to false first.
bool Identity::readRecord(std::uint8_t address, bool& echoOk)
{
    Link& link = mBoards.link();
    mBoards.SendYReadEEPROM4(0, address, 0, 0);
    if (!link.WaitReply())
        return false;
    echoOk = link.state.gReplyNumber == link.state.gCmdNumber;
    return true;
}

std::int32_t Identity::ReadTypeSuffix()
{
    bool echoOk = false;
    // A result of 0 can mean a failed read or a stored 0; callers cannot tell them apart.
    if (!readRecord(kTypeSuffixRecord, echoOk) || !echoOk)
        return 0;
    // The record sits at reply bytes 2-5, so this is its second byte.
    return mBoards.link().state.ReplyBuffer[3];
}

bool Identity::ReadSerialNumber()
{
    auto& s = state;
    const QString previous = s.gSerialNumber;
    s.gSerialHigh = 0;
    s.gSerialLow = 0;
    s.gSerialNumber = kUnknownText;
    const auto& r = mBoards.link().state.ReplyBuffer;
    // A part whose top bit is set is no serial number (the record is erased or broken):
    // it would not fit a signed 32-bit value.
    const auto readPart = [&](std::uint8_t address, std::int32_t& part, bool& ok) {
        bool echoOk = false;
        if (!readRecord(address, echoOk))
            return false;
        if (echoOk && r[2] < 0x80) {
            part = static_cast<std::int32_t>((std::uint32_t{r[2]} << 24) |
                                             (std::uint32_t{r[3]} << 16) |
                                             (std::uint32_t{r[4]} << 8) | r[5]);
        } else {
            // A wrong echo or a set top bit only marks the number as unreadable, and the other
            // record is still read; a missing reply ends the whole method at once.
            ok = false;
        }
        return true;
    };
    bool ok = true;
    if (!readPart(kSerialHighRecord, s.gSerialHigh, ok))
        return false;
    if (!readPart(kSerialLowRecord, s.gSerialLow, ok))
        return false;
    if (!ok)
        return false;
    s.gSerialNumber = serialText(s.gSerialHigh, s.gSerialLow);
    // After a failed read the previous text is the unknown one, so the next success clears the
    // flag even for the same instrument.
    if (s.gSerialNumber != previous)
        s.gImpeRefLoaded = false;
    return true;
}

bool Identity::MakeImpeRefFileName()
{
    // Reads the serial number from the board again, so this call can also clear gImpeRefLoaded. On
    // failure the file name keeps its earlier value.
    if (!ReadSerialNumber())
        return false;
    // A file the program writes, so it lives in the user's data folder with the other
    // user calibration rather than beside the program.
    state.gImpeRefFileName =
        dataFile(QStringLiteral("\\KVN7ImpeRefTable_") + state.gSerialNumber +
                 QStringLiteral("_UserV30.cfg"));
    return true;
}

} // namespace kvn::boards
