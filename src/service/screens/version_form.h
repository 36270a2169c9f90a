#pragma once

#include "core/hook.h"
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kvn::service {

inline const QString kVersionWindow = QStringLiteral("FV");
inline const QString kVersionCaption = QStringLiteral("软件版本 仪器型号 仪器序列号 版权信息 联系方式");
inline const QString kDefaultAccessCode = QStringLiteral("6083");
inline const QString kNoSystemInfo = QStringLiteral("此时系统信息不可用");

// One query of a board and its wait.
struct BoardReply {
    bool answered = false; // false: the wait timed out (and reported the lost link)
    bool echoOk = false;   // the reply answered this command
    std::array<std::uint8_t, 8> data{};
};

// What the version dialog needs of the program.
struct VersionHost {
    int major = 0, minor = 0, revision = 0;
    // ReadSerialNumber; the serial number text after it.
    Hook<QString()> readSerialNumber{"VersionHost::readSerialNumber"};
    Hook<std::int32_t()> readTypeSuffix{"VersionHost::readTypeSuffix"};
    // ReadInstrumentType; the model text after it.
    Hook<QString()> readModelText{"VersionHost::readModelText"};
    // Sends the named query and waits for its reply.
    Hook<BoardReply(std::string_view command)> query{"VersionHost::query"};
    // Looks up and starts the system information tool; false when none started.
    Hook<bool()> startSystemInfo{"VersionHost::startSystemInfo"};
    Hook<void(const QString&)> inform{"VersionHost::inform"};
    // The service access code (the setting); compared, never shown or logged.
    QString accessCode = kDefaultAccessCode;
};

// FV: the program version, the instrument's model and serial number, and behind the
// access code the boards' versions. The window only shows this state.
class VersionForm {
public:
    explicit VersionForm(VersionHost host) : mHost(std::move(host)) {}

    QString lblVersion;
    QString Label_操作系统版本;
    QString Label_InstrumentType = QStringLiteral("仪器型号：KVN-----");
    QString Label_INstrumentSerialNum = QStringLiteral("仪器序列号：----------.");
    bool labelsVisible = false;
    bool Frame_日期Enabled = false;
    QString Text_日期 = QStringLiteral("2019-08-08");
    QString Text_版本信息;
    bool Text_版本信息Visible = false;
    int clicks = 0;

    void Form_Load();
    void GetType_Click();
    // True when the dialog closes.
    bool cmdOK_Click();
    void cmdSysInfo_Click();

private:
    void boardVersionQuery();

    VersionHost mHost;
};

} // namespace kvn::service
