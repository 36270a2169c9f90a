#pragma once

#include "link/boards/eeprom_record.h"

#include "link/boards/boards.h"

#include <QString>

#include <cstdint>
#include <span>

namespace kvn::boards {

inline const QString kUnknownText = QStringLiteral("未知");

// Who the instrument is: read from the A board's type reply and the Y board's EEPROM
// before each run, by the technique chooser, the option menus and the service screens;
// the caption, the model x technique table and every data file read it.
struct IdentityState {
    std::int32_t gModelCode = 0;         // 0 when unknown or not a listed model
    std::int32_t gInstrumentVersion = 0; // 1-10 (letters A-J), 0 when unknown
    QString gModelText = kUnknownText;   // model code as four digits and the version letter
    std::uint8_t gOptionByte = 0;
    QString gFloatMode;      // option bit 7
    QString gMicroAmpOption; // option bit 6
    QString gE2ModuleText;   // option bit 5
    std::int32_t gSerialHigh = 0; // first 8 digits (Y EEPROM record 8)
    std::int32_t gSerialLow = 0;  // last digits (Y EEPROM record 12)
    QString gSerialNumber = kUnknownText;
    QString gImpeRefFileName;
    // The impedance reference configuration was read for this instrument; a change of
    // serial number clears it, so the next impedance run reads it again.
    bool gImpeRefLoaded = false;
};

inline const QString kHasFloatMode = QStringLiteral("本仪器有浮地模式");
inline const QString kNoFloatMode = QStringLiteral("本仪器无浮地模式");
inline const QString kHasMicroAmp = QStringLiteral("本仪器可挂微流放");
inline const QString kNoMicroAmp = QStringLiteral("本仪器不可挂微流放");
inline const QString kHasE2Module = QStringLiteral("本仪器有E2模块");
inline const QString kNoE2Module = QStringLiteral("本仪器无E2模块");

// Option bits of the type reply.
inline constexpr std::uint8_t kOptionFloating = 0x80;
inline constexpr std::uint8_t kOptionMicroAmp = 0x40;
inline constexpr std::uint8_t kOptionE2 = 0x20;

// Y EEPROM records of the identity.
inline constexpr std::uint8_t kSerialHighRecord = yrec::kSerialHigh;
inline constexpr std::uint8_t kSerialLowRecord = yrec::kSerialLow;
inline constexpr std::uint8_t kTypeSuffixRecord = yrec::kCellVoltage;

// Whether a reported model code is one of the models this program knows.
bool isKnownModel(std::int32_t code);
// The letter of a version number 1-10 ("A"-"J"); empty for any other number.
QString versionLetter(std::int32_t version);
// The serial number text: the high part as eight digits, the low part as at least two.
QString serialText(std::int32_t high, std::int32_t low);

// The identity trio of every board as the service screens show it.
// xHellow: reply bytes 0-1 as a number; boards whose hello carries a counter (Y, A, E,
// B) echo it as byte 0 x 256 + byte 1, the others report byte 0 x 100 + byte 1.
std::int32_t helloReplyNumber(bool counterBoard, std::span<const std::uint8_t> reply);
// xGetCpldVer: the logic version code in hexadecimal, "h  ", then its high nibble as
// the month and its low nibble x 2 as the day ("A3h  10月6日").
QString cpldVersionText(std::uint8_t code);
// xGetYmdVer: year-month-day, "  V" and the three version bytes joined by ".", two
// blanks and the build ("2024-9-11  V3.1.1  12").
QString ymdVersionText(std::span<const std::uint8_t> reply);

class Identity {
public:
    explicit Identity(Boards& boards) : mBoards(boards) {}

    IdentityState state;

    // Model code, version and option byte from aGetIn51Type. False on no reply or a
    // wrong echo (the values stay unknown); an unlisted model still reads, as code 0.
    bool ReadInstrumentType();
    // Byte 3 of the reply to record 24 (the second byte of the record); 0 on failure.
    std::int32_t ReadTypeSuffix();
    // The serial number from records 8 and 12; "未知" unless both read.
    bool ReadSerialNumber();
    // The user impedance reference table of this instrument, named by its serial number.
    bool MakeImpeRefFileName();

private:
    // One Y EEPROM record read with yReadEEPROM4: false on no reply; echoOk tells
    // whether the reply answered this command.
    bool readRecord(std::uint8_t address, bool& echoOk);

    Boards& mBoards;
};

} // namespace kvn::boards
