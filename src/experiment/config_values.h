#pragma once

// The values of a window's runtime configuration file that the subsystems read (the data
// folder, the ports, the automatic backup ...). The file itself is read and written by
// the shell.

#include <QString>

#include <cstdint>

namespace kvn {

// Settings texts as the configuration file stores them.
namespace cfg {
inline const QString kAnodicPositive = QStringLiteral("阳极电流为正");
inline const QString kCathodicPositive = QStringLiteral("阴极电流为正");
inline const QString kImpeRefFactory = QStringLiteral("阻抗基准_出厂标校");
inline const QString kImpeRefUser = QStringLiteral("阻抗基准_用户标校");
inline const QString kExpanderOn = QStringLiteral("启用扩展器");
inline const QString kExpanderOff = QStringLiteral("未用扩展器");
inline const QString kAutoBakOn = QStringLiteral("启用自动备份");
inline const QString kAutoBakOff = QStringLiteral("关闭自动备份");
inline const QString kLumiOn = QStringLiteral("启用发光检测仪");
inline const QString kLumiOff = QStringLiteral("未用发光检测仪");
inline const QString kFloatYes = QStringLiteral("本仪器有浮地模式");
inline const QString kFloatNo = QStringLiteral("本仪器无浮地模式");
inline const QString kMicroAmpYes = QStringLiteral("本仪器可挂微流放");
inline const QString kMicroAmpNo = QStringLiteral("本仪器不可挂微流放");
inline const QString kRunAdaptive = QStringLiteral("运行时自适应显示图形");
inline const QString kRunFullScale = QStringLiteral("运行时全量程显示图形");
inline const QString kE2Yes = QStringLiteral("本仪器有E2模块");
inline const QString kE2No = QStringLiteral("本仪器无E2模块");
} // namespace cfg

// The seventeen items of a window's runtime configuration file, in file order, and the
// values derived from them at start.
struct RuntimeConfig {
    QString gDataPath;                 // 1
    QString commPortText;              // 2 as read ("COM12"); becomes gCommPort
    // 3 and 4 (date and time of the write) are read and dropped.
    QString gCurrentSignText;          // 5
    QString mStoredVersion;            // 6
    QString gImpeRefChoice;            // 7
    QString gMacroScriptPath;          // 8
    QString mExpanderText;             // 9
    QString gAutoBakSwitch;            // 10
    std::int32_t gAutoBakInterval = 0; // 11, seconds
    QString gLumiDetector;             // 12
    // 13 and 14 (gFloatMode, gMicroAmpOption) and 17 (gE2ModuleText) are the instrument
    // identity's option texts: read into it and written from it.
    QString hvCommPortText;            // 15 as read; becomes gHvCommPort
    QString gRunDisplayMode;           // 16

    std::int16_t gCommPort = 0;   // instrument port COMn, 1-16 after normalisation
    std::int16_t gHvCommPort = 0; // high-voltage supply port
    // gf_Expander, which item 9 carries, is the board builders' (BoardsState).
};

} // namespace kvn
