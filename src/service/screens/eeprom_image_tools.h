#pragma once

// The EEPROM image tools of the factory console FZeroFull, without their widgets: the three
// impedance reference images between the tables, the instrument and the user file, their
// dumps, and the raw dumps of the EEPROMs.

#include "core/hook.h"
#include "service/calibration/impedance_reference.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace kvn::boards {
class Boards;
}

namespace kvn::service {

inline const QString kDumpInitial = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
inline const QString kClearYEepromQuestion = QStringLiteral("该操作将清除所有零点、增益、序列号等，是否继续？");
inline const QString kNotConnectedForSave = QStringLiteral("仪器未连接，无法保存。");

// Bytes in address order, each as two upper-case hexadecimal digits and a blank.
QString hexDump(std::span<const std::uint8_t> bytes);

struct ImageToolsHost {
    Hook<std::int32_t()> instrumentVersion{"ImageToolsHost::instrumentVersion"};
    // MakeImpeRefFileName: the user file's path, nothing when the serial number is unread.
    Hook<std::optional<QString>()> MakeImpeRefFileName{"ImageToolsHost::MakeImpeRefFileName"};
    Hook<QString()> serialNumber{"ImageToolsHost::serialNumber"};
};

class EepromImageTools {
public:
    EepromImageTools(boards::Boards& boards, ImpedanceReference& ref, ImageToolsHost host)
        : host(std::move(host)), mBoards(boards), mRef(ref)
    {
    }

    QString Text_Aee = kDumpInitial;
    QString Text_Yee = kDumpInitial;
    QString Text_QqYee = kDumpInitial;

    void cmd_TableToImage();
    void cmd_ImageToTable();
    void Cmd_EEpromToImage();
    void Cmd_ImageToEEPROM();
    void Cmd_DiskToImage();
    void Cmd_ImageToDisk();
    void Cmd_DispImage();
    void Cmd_ClearImage();
    void cmd_LookAee();
    void cmd_LookYee();
    void cmd_LookQQYee();
    void Cmd_ClearYEEprom();

    ImageToolsHost host;

private:
    std::int32_t version() const { return host.instrumentVersion ? host.instrumentVersion() : 0; }
    // A raw dump of one EEPROM: 8-byte requests before letter E (stopping at the first
    // that goes unanswered), one 64-group request from E on.
    void lookEeprom(bool yBoard, QString& box);

    boards::Boards& mBoards;
    ImpedanceReference& mRef;
};

} // namespace kvn::service
