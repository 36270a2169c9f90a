#include "service/screens/zero_full_records.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/boards/eeprom_record.h"

#include <cstring>

namespace kvn::service {

namespace {

namespace y = boards::yrec;
constexpr const char16_t* kProtocol = u"通信协议错误！";
constexpr const char16_t* kComm = u"通信错误！";
constexpr const char16_t* kCheck = u"校验错！EEPROM未写入或数据错。";
constexpr const char16_t* kCheckScan = u"校验错！EEPROM未写入?";

const ZeroRowSpec kZeroRows[] = {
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

const GainRowSpec kGainRows[] = {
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

enum class Read { Silent, OtherEcho, BadCheck, Valid };
Read readRecord(boards::Boards& b, std::uint8_t address, boards::EepromRecord& record)
{
    Link& link = b.link();
    b.SendYReadEEPROM4(0, address, 0, 0);
    if (!link.WaitReply())
        return Read::Silent;
    if (link.state.gReplyNumber != link.state.gCmdNumber)
        return Read::OtherEcho;
    record = boards::recordFromReply(link.state.ReplyBuffer);
    return boards::recordCheckOk(record) ? Read::Valid : Read::BadCheck;
}

void write(boards::Boards& b, std::uint8_t address, const boards::EepromRecord& r)
{
    b.SendYSaveEEPROM4(0, address, r[0], r[1], r[2], r[3], 0, 0);
}

} // namespace

std::span<const ZeroRowSpec> zeroRowTable() { return kZeroRows; }
std::span<const GainRowSpec> gainRowTable() { return kGainRows; }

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
    for (const ZeroRowSpec& r : kZeroRows) {
        boxes[text(r.codeBox)] = r.initialText ? text(r.initialText) : QString();
        if (r.measuredBox)
            boxes[text(r.measuredBox)] = QString();
    }
}

void ZeroFullRecords::showMeasured(const ZeroRowSpec& row)
{
    if (!row.measuredBox)
        return;
    const double code = host.value ? host.value(row.address) : 0;
    boxes[text(row.measuredBox)] = formatPicture(code / row.scale, QStringLiteral("0.000"));
}

bool ZeroFullRecords::readZero(const char* button)
{
    for (const ZeroRowSpec& row : kZeroRows) {
        if (std::strcmp(row.readButton, button) != 0)
            continue;
        boards::EepromRecord r{};
        QString& code = boxes[text(row.codeBox)];
        switch (readRecord(mBoards, row.address, r)) {
        case Read::Silent: return false;
        case Read::OtherEcho: code = text(row.echoText); break;
        case Read::BadCheck: code = text(row.checkText); break;
        case Read::Valid: {
            const std::int32_t v = *boards::zeroRecordValue(r);
            if (host.store)
                host.store(row.address, v);
            code = QString::number(v);
            break;
        }
        }
        showMeasured(row);
    }
    return true;
}

void ZeroFullRecords::saveZero(const char* button)
{
    for (const ZeroRowSpec& row : kZeroRows) {
        if (std::strcmp(row.saveButton, button) != 0)
            continue;
        const QString source = text(row.measuredBox ? row.measuredBox : row.codeBox);
        const QString& entry = boxes[source];
        // A box with no number in it would otherwise write a zero of 0.
        if (!startsWithNumber(entry)) {
            UserMessages::current().inform(kNotANumber + source);
            continue;
        }
        const double v = readValueText(entry);
        const double code = row.measuredBox ? roundHalfEven(v * row.scale) : roundHalfEven(v);
        const double bounded = code < -1e6 ? -1e6 : code > 1e6 ? 1e6 : code;
        write(mBoards, row.address, boards::encodeZero(*boards::yRecordAt(row.address), static_cast<std::int32_t>(bounded)));
    }
}

void ZeroFullRecords::readGain(const char* button)
{
    for (const GainRowSpec& row : kGainRows) {
        if (std::strcmp(row.readButton, button) != 0)
            continue;
        boards::EepromRecord r{};
        UserMessages& messages = UserMessages::current();
        switch (readRecord(mBoards, row.address, r)) {
        case Read::Silent: return;
        case Read::OtherEcho: messages.inform(text(kComm)); return;
        case Read::BadCheck: messages.inform(text(kCheck)); return;
        case Read::Valid: break;
        }
        const double factor = *boards::gainRecordValue(r);
        if (host.store)
            host.store(row.address, factor);
        boxes[text(row.valueBox)] = plainNumberText(static_cast<float>(factor));
        const std::uint32_t n = static_cast<std::uint32_t>(r[1]) << 16 | r[2] << 8 | r[3];
        boxes[text(row.hexBox)] = QString::number(n, 16).toUpper() + QStringLiteral(" h");
    }
}

void ZeroFullRecords::saveGain(const char* button)
{
    for (const GainRowSpec& row : kGainRows) {
        if (std::strcmp(row.saveButton, button) != 0)
            continue;
        const QString box = text(row.valueBox);
        const QString& entry = boxes[box];
        if (!startsWithNumber(entry)) {
            UserMessages::current().inform(kNotANumber + box);
            continue;
        }
        write(mBoards, row.address, boards::encodeGain(static_cast<float>(readValueText(entry))));
    }
}

} // namespace kvn::service
