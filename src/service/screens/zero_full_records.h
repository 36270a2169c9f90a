#pragma once

// The zero and gain rows of the factory console FZeroFull, without their widgets: each row
// reads or writes one record of the Y EEPROM map and shows it in its boxes.

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace kvn::boards {
class Boards;
class Identity;
}

namespace kvn::service {

class ZeroFullRecords;

// One zero record of the screen. Rows that share a button are read and written in turn.
struct ZeroRowDesc {
    const char* readButton;
    const char16_t* readCaption;
    const char* saveButton;
    const char16_t* saveCaption;
    std::uint8_t address;
    const char16_t* codeBox;
    const char16_t* measuredBox; // nullptr: none
    double scale;                // codes per display unit of the measured box
    const char16_t* echoText;    // shown in the code box when the reply echoes another command
    const char16_t* checkText;   // shown when the record fails its check
    const char16_t* initialText = nullptr;
};
std::span<const ZeroRowDesc> zeroRowTable();

struct GainRowDesc {
    const char* readButton;
    const char16_t* readCaption;
    const char* saveButton;
    const char16_t* saveCaption;
    std::uint8_t address;
    const char16_t* valueBox;
    const char16_t* hexBox;
};
std::span<const GainRowDesc> gainRowTable();

inline const QString kNotANumber = QStringLiteral("框中不是数值，未写入EEPROM：");

// True when the text, blanks trimmed, begins with a number (a digit, or a sign or point
// followed by one).
bool startsWithNumber(const QString& text);

struct ZeroFullHost {
    // The record's value in the variables the run start fills (zeros as codes, gains as
    // factors), and its store there after a valid read.
    Hook<double(std::uint8_t address)> value{"ZeroFullHost::value"};
    Hook<void(std::uint8_t address, double value)> store{"ZeroFullHost::store"};
    // The identity reads (serial number, model) that the rest of the program shares.
    boards::Identity* identity = nullptr;
    // The two switches of the screen: the shell's error recovery and the sweep phases'
    // "测试850" option.
    bool* gf_OnError = nullptr;
    bool* test850 = nullptr;
    // The Y values 导入Y值 fills from "空白.txt" of the data folder.
    std::vector<float>* gWorkY = nullptr;
};

struct SwitchDesc {
    const char* box;
    const char16_t* caption;
    bool* ZeroFullHost::*value;
};
std::span<const SwitchDesc> switchTable();

// The four test levels of the DAC8811.
struct DacLevelDesc {
    const char* button;
    const char16_t* caption;
    std::int32_t code;
};
std::span<const DacLevelDesc> dac8811Table();

inline const QString kSerialHint = QStringLiteral("        只需输入前8位，包含前导零。");
inline const QString kNegativeRemark = QStringLiteral("备注应为 0 ~ 2147483647 的整数，未写入EEPROM。");
inline const QString kModelNotByte =
    QStringLiteral("型号字节应为 0 ~ 255 的整数（型号H为十六进制，如 E4），未写入EEPROM。");

// The identity rows: serial number, remark, cell voltage and the A board's model record.
struct IdentityButtonDesc {
    const char* button;
    const char16_t* caption;
    void (*act)(ZeroFullRecords&);
};
std::span<const IdentityButtonDesc> identityButtonTable();
// The boxes of the identity rows with the texts they open with.
struct IdentityBoxDesc {
    const char16_t* box;
    const char16_t* initialText;
};
std::span<const IdentityBoxDesc> identityBoxTable();

class ZeroFullRecords {
public:
    ZeroFullRecords(boards::Boards& boards, ZeroFullHost host);

    // The texts of the row boxes by name.
    std::map<QString, QString> boxes;

    // The button of a zero row (every row of it in turn); false when a reply wait ran out.
    bool readZero(const char* readButton);
    void saveZero(const char* saveButton);
    void readGain(const char* readButton);
    void saveGain(const char* saveButton);

    void readSerial();
    void saveSerial();
    void readRemark();
    void saveRemark();
    void readCellVoltage();
    void saveCellVoltage();
    void putModelRecord();
    void getModel();
    void outDac8811(std::int32_t code);
    void importY();

    ZeroFullHost host;

private:
    void showMeasured(const ZeroRowDesc& row);
    boards::Boards& mBoards;
};

} // namespace kvn::service
