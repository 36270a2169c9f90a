#pragma once

// The zero and gain rows of the factory console FZeroFull, without their widgets: each row
// reads or writes one record of the Y EEPROM map and shows it in its boxes.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>

namespace kvn::boards {
class Boards;
}

namespace kvn::service {

// One zero record of the screen. Rows that share a button are read and written in turn.
struct ZeroRowSpec {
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
std::span<const ZeroRowSpec> zeroRowTable();

struct GainRowSpec {
    const char* readButton;
    const char16_t* readCaption;
    const char* saveButton;
    const char16_t* saveCaption;
    std::uint8_t address;
    const char16_t* valueBox;
    const char16_t* hexBox;
};
std::span<const GainRowSpec> gainRowTable();

inline const QString kNotANumber = QStringLiteral("框中不是数值，未写入EEPROM：");

// True when the text, blanks trimmed, begins with a number (a digit, or a sign or point
// followed by one).
bool startsWithNumber(const QString& text);

struct ZeroFullHost {
    // The record's value in the variables the run start fills (zeros as codes, gains as
    // factors), and its store there after a valid read.
    std::function<double(std::uint8_t address)> value;
    std::function<void(std::uint8_t address, double value)> store;
};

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

    ZeroFullHost host;

private:
    void showMeasured(const ZeroRowSpec& row);
    boards::Boards& mBoards;
};

} // namespace kvn::service
