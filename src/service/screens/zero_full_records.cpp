/*
 * Carries out the button actions of a service console on EEPROM records and keeps the box texts in
 * a map by box name, with no widgets involved. Static tables tie button names to a record address,
 * boxes and texts; the zero and gain methods walk a table and act on the rows whose button name
 * matches. A zero or gain read waits for the reply, tests its echo and check, then decodes the
 * value, hands it to the host and fills the boxes. Their saves take a box text, refuse one that
 * does not start with a number, then encode and send it.
 */
#include "service/screens/zero_full_records.h"

#include "core/number_text.h"
#include "core/paths.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/boards/eeprom_record.h"
#include "link/boards/identity.h"
#include "service/screens/zero_full_blank_file.h"

#include <QFile>

#include <QRegularExpression>

#include <optional>

#include <cstring>

namespace kvn::service {

namespace {

namespace y = boards::yrec;
constexpr const char16_t* kProtocol = u"通信协议错误！";
constexpr const char16_t* kComm = u"通信错误！";
constexpr const char16_t* kCheck = u"校验错！EEPROM未写入或数据错。";
constexpr const char16_t* kCheckScan = u"校验错！EEPROM未写入?";

// The first two rows name the same buttons, so one click reads or saves both, in this order. Rows
// without a measured box carry a scale of 0, which is never divided by because showMeasured()
// returns before it.
const ZeroRowDesc kZeroRows[] = {
    {"Cmd_ReadScanZero", u"读Scan零点", "Cmd_SaveScanZero", u"存Scan零点", y::kScanSelfZero, u"Text_gVScan0Self",
     u"Text_实测Vscan", 6.5536, kProtocol, kCheckScan},
    {"Cmd_ReadScanZero", u"读Scan零点", "Cmd_SaveScanZero", u"存Scan零点", y::kScanSysZero, u"Text_gVScan0Sys",
     nullptr, 0, kProtocol, kCheck, u"Scan0Sys 0.1mV/bit @3200 "},
    {"Cmd_ReadBiasZero", u"读Bias零点", "Cmd_SaveBiasZero", u"存Bias零点", y::kBiasZero, u"Text_gVBias0Self",
     u"Text_实测Vbias", 6.5536, kProtocol, kCheck},
    {"Cmd_ReadDebiasZero", u"读Debias零点", "Cmd_SaveDebiasZero", u"存Debias零点", y::kDeBiasZero,
     u"Text_gVDebias0Self", u"Text_实测Vdebias", 6.5536, kProtocol, kCheck},
    {"Cmd_ReadControlZero", u"读Control零点", "Cmd_SaveCtlZero8560", u"存Control零点", y::kControlZero,
     u"Text_gVControlZero", u"Text_实测VControlZero", 3.2, kProtocol, kCheck},
    {"Cmd_读E2恒位零点", u"读E2恒位零点", "Cmd_存E2恒位零点", u"存E2恒位零点", y::kE2ConstZero, u"Text_E2恒位零点",
     u"Text_实测VE2恒位", 13.1072, kProtocol, kCheck},
    {"Cmd_读E2扫描零点", u"读E2扫描零点", "Cmd_存E2扫描零点", u"存E2扫描零点", y::kE2ScanZero, u"Text_E2扫描零点",
     u"Text_实测VE2扫描", 13.1072, kProtocol, kCheck},
    {"Cmd_ReadSoftZero8381", u"读软件零点8381", "Cmd_SaveSoftZero8381", u"存软件零点8381", y::kSoftZero8381,
     u"Text_SoftZero8381", nullptr, 0, kComm, kCheck},
    {"Cmd_ReadSoftZero850", u"读软件零点850", "Cmd_SaveSoftZero850", u"存软件零点850", y::kSoftZero850,
     u"Text_SoftZero850", nullptr, 0, kComm, kCheck},
};

// Each of these rows has buttons of its own, so readGain() can return at the first failure without
// leaving out another row.
const GainRowDesc kGainRows[] = {
    {"Cmd_ReadSoftK8381", u"读软件增益8381", "Cmd_SaveSoftK8381", u"存软件增益8381", y::kSoftGain8381,
     u"Text_SoftK8381", u"Text_SoftK8381Hex"},
    {"Cmd_ReadSoftK850", u"读软件增益850", "Cmd_SaveSoftK850", u"存软件增益850", y::kSoftGain850, u"Text_SoftK850",
     u"Text_SoftK850Hex"},
    {"Cmd_读软件增益1211", u"读软件增益1211", "Cmd_存软件增益1211", u"存软件增益1211", y::kGainE2,
     u"Text_软件增益1211", u"Text_软件增益1211Hex"},
    {"Command_ReadRScaleCalibrate0500", u"读量程电阻系数0.5", "Command_SaveRScaleCalibrate0500", u"存量程电阻系数0.5",
     y::kRange05A, u"Text_RScaleCalibrate0500", u"Text_RScaleCalibrate0500Hex"},
    {"Command_ReadRScaleCalibrate1000", u"读量程电阻系数1.0", "Command_SaveRScaleCalibrate1000", u"存量程电阻系数1.0",
     y::kRange1A, u"Text_RScaleCalibrate1000", u"Text_RScaleCalibrate1000Hex"},
    {"Command_ReadRScaleCalibrate2000", u"读量程电阻系数2.0", "Command_SaveRScaleCalibrate2000", u"存量程电阻系数2.0",
     y::kRange2A, u"Text_RScaleCalibrate2000", u"Text_RScaleCalibrate2000Hex"},
    {"Command_ReadRScaleCalibrate5000", u"读量程电阻系数5.0", "Command_SaveRScaleCalibrate5000", u"存量程电阻系数5.0",
     y::kRange5A, u"Text_RScaleCalibrate5000", u"Text_RScaleCalibrate5000Hex"},
};

QString text(const char16_t* t) { return QString::fromUtf16(t); }

// The outcomes in the order they are tested: no reply in time, a reply to another command, a
// record that fails its check, a good record. The record is filled only for the last two.
enum class Read { Silent, OtherEcho, BadCheck, Valid };
Read readRecord(boards::Boards& b, std::uint8_t address, boards::EepromRecord& record)
{
    Link& link = b.link();
    b.SendYReadEEPROM4(0, address, 0, 0);
    if (!link.WaitReply())
        return Read::Silent;
    // The echo is compared before the buffer is decoded, since a reply to another command would
    // hold other data.
    if (link.state.gReplyNumber != link.state.gCmdNumber)
        return Read::OtherEcho;
    record = boards::recordFromReply(link.state.ReplyBuffer);
    return boards::recordCheckOk(record) ? Read::Valid : Read::BadCheck;
}

// Sends the record and reads nothing back. A caller that wants to show what the EEPROM now holds
// must read it again, as saveSerial() and saveRemark() do.
void write(boards::Boards& b, std::uint8_t address, const boards::EepromRecord& r)
{
    b.SendYSaveEEPROM4(0, address, r[0], r[1], r[2], r[3], 0, 0);
}

const QString kSerialBox = QStringLiteral("Text_InstrumentSerialNum");
const QString kRemarkBox = QStringLiteral("Text_InstrumentRemark");
const QString kCellBox = QStringLiteral("Text_槽压值");
const QString kTypeBox = QStringLiteral("Text_aIn51Type");
// The first box is only filled by putModelRecord(), from the first byte of the encoded record; the
// other three are its entries, in the order hexadecimal, decimal, decimal.
const QString kModelBoxes[] = {QStringLiteral("Text_输入型号8"), QStringLiteral("Text_输入型号9"),
                               QStringLiteral("Text_输入型号A"), QStringLiteral("Text_输入型号B")};

// The lambdas capture nothing, so they convert to the plain function pointers of the table.
const IdentityButtonDesc kIdentityButtons[] = {
    {"Cmd_ReadInstrumentSerialNum", u"读仪器序列号", [](ZeroFullRecords& r) { r.readSerial(); }},
    {"Cmd_SaveInstrumentSerialNum", u"存仪器序列号", [](ZeroFullRecords& r) { r.saveSerial(); }},
    {"Cmd_ReadInstrumentRemark", u"读仪器备注", [](ZeroFullRecords& r) { r.readRemark(); }},
    {"Cmd_SaveInstrumentRemark", u"存仪器备注", [](ZeroFullRecords& r) { r.saveRemark(); }},
    {"Cmd_读槽压值", u"读槽压值", [](ZeroFullRecords& r) { r.readCellVoltage(); }},
    {"Cmd_写槽压值", u"写槽压值", [](ZeroFullRecords& r) { r.saveCellVoltage(); }},
    {"Cmd_aPutIntoEEType", u"aPutInEEType84h 7920 ", [](ZeroFullRecords& r) { r.putModelRecord(); }},
    {"Cmd_aGetIn51Type", u"aGetIn51Type", [](ZeroFullRecords& r) { r.getModel(); }},
    {"Cmd_导入Y值", u"导入Y值", [](ZeroFullRecords& r) { r.importY(); }},
};

const IdentityBoxDesc kIdentityBoxes[] = {
    {u"Text_InstrumentSerialNum", u""}, {u"Text_InstrumentRemark", u""}, {u"Text_槽压值", u""},
    {u"Text_输入型号8", u"Ck"},         {u"Text_输入型号9", u"H_E4"},     {u"Text_输入型号A", u""},
    {u"Text_输入型号B", u""},           {u"Text_aIn51Type", u"仪器型号"},
};

// Each entry names a member of the host, not a variable, so the table can stay constant while each
// host supplies its own pointers, which may be null.
const SwitchDesc kSwitches[] = {
    {"Check_开启出错恢复", u"开启出错恢复", &ZeroFullHost::gf_OnError},
    {"Check_Test850", u"测试850", &ZeroFullHost::test850},
};

// Zero, a quarter, a half and full scale of 65535.
const DacLevelDesc kDacLevels[] = {
    {"Cmd_8811零", u"8811零", 0},
    {"Cmd_8811Q", u"8811Q", 16384},
    {"Cmd_8811半", u"8811半", 32768},
    {"Cmd_8811满", u"8811满", 65535},
};

// A whole byte of a model box: hexadecimal for the option byte, decimal for the halves.
std::optional<std::uint8_t> byteEntry(const QString& entry, bool hex)
{
    // The patterns refuse signs, inner blanks and a "0x" prefix, and they bound the length so that
    // toInt() cannot overflow. As hexadecimal "E4" gives 228; as decimal "300" passes the pattern
    // but is refused by the range test below.
    static const QRegularExpression hexByte(QStringLiteral(R"(^[0-9A-Fa-f]{1,2}$)"));
    static const QRegularExpression decByte(QStringLiteral(R"(^[0-9]{1,3}$)"));
    const QString t = entry.trimmed();
    if (!(hex ? hexByte : decByte).match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt(nullptr, hex ? 16 : 10);
    if (v > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

} // namespace

// The spans look into static tables, so callers may keep them and the row references for the whole
// run.
std::span<const SwitchDesc> switchTable() { return kSwitches; }
std::span<const DacLevelDesc> dac8811Table() { return kDacLevels; }

std::span<const IdentityButtonDesc> identityButtonTable() { return kIdentityButtons; }
std::span<const IdentityBoxDesc> identityBoxTable() { return kIdentityBoxes; }

std::span<const ZeroRowDesc> zeroRowTable() { return kZeroRows; }
std::span<const GainRowDesc> gainRowTable() { return kGainRows; }

// Only the start is examined: "-.5" and "12abc" pass, while "-", "." and an empty text fail. The
// sign must come before the point.
bool startsWithNumber(const QString& t)
{
    const QString s = t.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    if (i < s.size() && s[i] == u'.')
        ++i;
    return i < s.size() && s[i].isDigit();
}

ZeroFullRecords::ZeroFullRecords(boards::Boards& boards, ZeroFullHost h) : host(std::move(h)), mBoards(boards)
{
    // The boxes of the zero and identity rows get their opening texts here. Those of the gain rows
    // are not entered; the map creates them empty on first access.
    for (const ZeroRowDesc& r : kZeroRows) {
        boxes[text(r.codeBox)] = r.initialText ? text(r.initialText) : QString();
        if (r.measuredBox)
            boxes[text(r.measuredBox)] = QString();
    }
    for (const IdentityBoxDesc& b : kIdentityBoxes)
        boxes[text(b.box)] = text(b.initialText);
}

void ZeroFullRecords::showMeasured(const ZeroRowDesc& row)
{
    if (!row.measuredBox)
        return;
    // Shows the host's value in display units: a code of 655 at 6.5536 codes per unit gives
    // 99.945. Without a value hook the box shows zero.
    const double code = host.value ? host.value(row.address) : 0;
    boxes[text(row.measuredBox)] = formatPicture(code / row.scale, QStringLiteral("0.000"));
}

// Works through every row of the button and stops at the first one without a reply, so later rows
// stay unread. A wrong echo or a failed check puts its text in the code box but does not make the
// result false.
bool ZeroFullRecords::readZero(const char* button)
{
    for (const ZeroRowDesc& row : kZeroRows) {
        if (std::strcmp(row.readButton, button) != 0)
            continue;
        boards::EepromRecord r{};
        // A reference into a std::map stays valid when other entries are added, so showMeasured()
        // may add a box while this one is in use.
        QString& code = boxes[text(row.codeBox)];
        switch (readRecord(mBoards, row.address, r)) {
        case Read::Silent: return false;
        case Read::OtherEcho: code = text(row.echoText); break;
        case Read::BadCheck: code = text(row.checkText); break;
        case Read::Valid: {
            // The value is taken without a test of its own; this rests on the check that
            // readRecord() has just passed.
            const std::int32_t v = *boards::zeroRecordValue(r);
            if (host.store)
                host.store(row.address, v);
            code = QString::number(v);
            break;
        }
        }
        // This also runs after a wrong echo or failed check; the measured box then shows the value
        // the host already had, beside the error text.
        showMeasured(row);
    }
    return true;
}

void ZeroFullRecords::saveZero(const char* button)
{
    for (const ZeroRowDesc& row : kZeroRows) {
        if (std::strcmp(row.saveButton, button) != 0)
            continue;
        // Where a row has a measured box, that box is the entry and the code box is ignored.
        // Neither box changes after the save; a new read shows the stored code.
        const QString source = text(row.measuredBox ? row.measuredBox : row.codeBox);
        const QString& entry = boxes[source];
        // A box with no number in it would otherwise write a zero of 0.
        if (!startsWithNumber(entry)) {
            // The refusal ends this row only, so the other rows of a shared button are still
            // written.
            UserMessages::current().inform(kNotANumber + source);
            continue;
        }
        const double v = readValueText(entry);
        // A measured entry is in display units: 100 at a scale of 6.5536 is 655.36 and is written
        // as 655. A code box is only rounded.
        const double code = row.measuredBox ? roundHalfEven(v * row.scale) : roundHalfEven(v);
        // The bound comes before the cast, because converting a double outside the range of int32
        // is undefined behaviour.
        const double bounded = code < -1e6 ? -1e6 : code > 1e6 ? 1e6 : code;
        // The lookup result is used untested, so the address of each table row must be one that
        // yRecordAt() knows.
        write(mBoards, row.address, boards::encodeZero(*boards::yRecordAt(row.address), static_cast<std::int32_t>(bounded)));
    }
}

void ZeroFullRecords::readGain(const char* button)
{
    for (const GainRowDesc& row : kGainRows) {
        if (std::strcmp(row.readButton, button) != 0)
            continue;
        boards::EepromRecord r{};
        UserMessages& messages = UserMessages::current();
        // Any failure returns before the host and the two boxes are touched, so they keep the last
        // good gain. A missing reply also gives no message here.
        switch (readRecord(mBoards, row.address, r)) {
        case Read::Silent: return;
        case Read::OtherEcho: messages.inform(text(kComm)); return;
        case Read::BadCheck: messages.inform(text(kCheck)); return;
        case Read::Valid: break;
        }
        const double factor = *boards::gainRecordValue(r);
        if (host.store)
            host.store(row.address, factor);
        // The host gets the factor in double precision, while the box shows it rounded to float.
        boxes[text(row.valueBox)] = plainNumberText(static_cast<float>(factor));
        // The last three bytes form one number, highest first, and leading zeros are dropped: 01
        // 02 03 shows as "10203 h". The first byte is left out.
        const std::uint32_t n = static_cast<std::uint32_t>(r[1]) << 16 | r[2] << 8 | r[3];
        boxes[text(row.hexBox)] = QString::number(n, 16).toUpper() + QStringLiteral(" h");
    }
}

void ZeroFullRecords::saveGain(const char* button)
{
    for (const GainRowDesc& row : kGainRows) {
        if (std::strcmp(row.saveButton, button) != 0)
            continue;
        // Only the value box is an entry; text typed in the hexadecimal box has no effect on the
        // record.
        const QString box = text(row.valueBox);
        const QString& entry = boxes[box];
        if (!startsWithNumber(entry)) {
            UserMessages::current().inform(kNotANumber + box);
            continue;
        }
        write(mBoards, row.address, boards::encodeGain(static_cast<float>(readValueText(entry))));
    }
}

void ZeroFullRecords::readSerial()
{
    if (!host.identity)
        return;
    host.identity->ReadSerialNumber();
    // The box gets the hint behind the number, which is why saveSerial() must cut the text before
    // it reads a number from it.
    boxes[kSerialBox] = host.identity->state.gSerialNumber + kSerialHint;
}

void ZeroFullRecords::saveSerial()
{
    // Only the first eight characters count: after a read the box holds ten digits and the
    // hint. A box that starts with no digit (the hint after a failed read) is no number.
    const QString firstEight = boxes[kSerialBox].trimmed().left(8);
    if (!startsWithNumber(firstEight)) {
        UserMessages::current().inform(kNotANumber + kSerialBox);
        return;
    }
    const double n = roundHalfEven(readValueText(firstEight));
    // The value is bounded before the cast to an integer; an entry of "-5" is written as 0.
    const auto whole = static_cast<std::int64_t>(n < 0 ? 0 : n > 1e9 ? 1e9 : n);
    write(mBoards, y::kSerialHigh, boards::encodeSerialHigh(whole));
    // The EEPROM takes its time for a write before the next.
    mBoards.link().WaitTicks(1);
    write(mBoards, y::kSerialLow, boards::encodeSerialLow(boards::serialHighValue(whole)));
    // Reading back replaces the typed text with the number the identity object now reports.
    // Without an identity object the box stays as typed.
    readSerial();
}

void ZeroFullRecords::readRemark()
{
    boards::EepromRecord r{};
    Link& link = mBoards.link();
    mBoards.SendYReadEEPROM4(0, y::kRemark, 0, 0);
    // The echo is looked at only once a reply has come. On either failure the box keeps its text,
    // so after a save it may still show the entry.
    if (!link.WaitReply() || link.state.gReplyNumber != link.state.gCmdNumber)
        return;
    r = boards::recordFromReply(link.state.ReplyBuffer);
    boxes[kRemarkBox] = QString::number(boards::remarkValue(r));
}

void ZeroFullRecords::saveRemark()
{
    const QString& entry = boxes[kRemarkBox];
    if (!startsWithNumber(entry)) {
        UserMessages::current().inform(kNotANumber + kRemarkBox);
        return;
    }
    const double v = roundHalfEven(readValueText(entry));
    // The record holds 31 bits without a sign.
    const auto remark = boards::encodeRemark(static_cast<std::int64_t>(v < -1 ? -1 : v > 4294967296.0 ? 4294967296.0 : v));
    if (!remark) {
        UserMessages::current().inform(kNegativeRemark);
        return;
    }
    write(mBoards, y::kRemark, *remark);
    // The box then shows the record as read back, not the text that was typed.
    readRemark();
}

void ZeroFullRecords::readCellVoltage()
{
    // Without an identity object nothing is read and the box keeps its text.
    if (host.identity)
        boxes[kCellBox] = QString::number(host.identity->ReadTypeSuffix());
}

void ZeroFullRecords::saveCellVoltage()
{
    const QString& entry = boxes[kCellBox];
    if (!startsWithNumber(entry)) {
        UserMessages::current().inform(kNotANumber + kCellBox);
        return;
    }
    // The value goes to the encoder as read, with no rounding or bounds applied here.
    write(mBoards, y::kCellVoltage, boards::encodeCellVoltage(readValueText(entry)));
}

void ZeroFullRecords::putModelRecord()
{
    const auto h = byteEntry(boxes[kModelBoxes[1]], true);
    const auto m = byteEntry(boxes[kModelBoxes[2]], false);
    const auto l = byteEntry(boxes[kModelBoxes[3]], false);
    // One bad entry stops the whole record: its four bytes are sent together, so nothing is
    // written in part.
    if (!h || !m || !l) {
        UserMessages::current().inform(kModelNotByte);
        return;
    }
    const boards::EepromRecord r = boards::encodeModelRecord(*h, *m, *l);
    boxes[kModelBoxes[0]] = QString::number(r[0]);
    // This record goes out through the A command with its own address, so write(), which sends the
    // Y command, cannot be used for it.
    mBoards.SendASaveEEPROM4(0, boards::kModelRecordAddress, r[0], r[1], r[2], r[3]);
}

void ZeroFullRecords::getModel()
{
    if (!host.identity)
        return;
    boards::Identity& id = *host.identity;
    id.ReadInstrumentType();
    // Joins the model text and the option byte in hexadecimal: a byte of 228 ends the text with
    // "E4板".
    boxes[kTypeBox] = id.state.gModelText + QLatin1Char(' ') + QString::number(id.state.gOptionByte, 16).toUpper()
                      + QStringLiteral("板");
}

void ZeroFullRecords::outDac8811(std::int32_t code) { mBoards.SendAOutDac8811(code); }

void ZeroFullRecords::importY()
{
    QFile file(dataFile(kBlankFileName));
    // The target is tested first, so without one the file is not even opened.
    if (!host.gWorkY || !file.open(QIODevice::ReadOnly))
        return; // no file: nothing is stored
    // 41 pairs are a few hundred bytes; a larger file holds nothing more that counts.
    const std::vector<float> values = blankFileValues(file.read(64 * 1024));
    std::vector<float>& y = *host.gWorkY;
    // The shorter of the two sets the count. The vector is never resized, and values beyond a
    // short file keep what they held before.
    for (std::size_t i = 0; i < values.size() && i < y.size(); ++i)
        y[i] = values[i];
}

} // namespace kvn::service
