#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
class UserMessages;
}

namespace kvn::app {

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
    QString gFloatMode;                // 13
    QString gMicroAmpOption;           // 14
    QString hvCommPortText;            // 15 as read; becomes gHvCommPort
    QString gRunDisplayMode;           // 16
    QString gE2ModuleText;             // 17

    std::int16_t gCommPort = 0;   // instrument port COMn, 1-16 after normalisation
    std::int16_t gHvCommPort = 0; // high-voltage supply port
    bool gf_Expander = false;
};

// Reads the items of an existing file into cfg, each on its own: an item that cannot
// be read (missing line, unclosed quote, not a number) keeps its value and the next
// item is read. Returns false when the file cannot be opened at all (nothing changed).
bool readRuntimeConfig(const QString& path, RuntimeConfig& cfg);
// The same on a file's bytes.
void parseRuntimeConfig(const QByteArray& bytes, RuntimeConfig& cfg);

// What the normalisation decides for the settings windows, which the window applies.
struct ConfigEffects {
    bool showMicroAmpCheck = false;  // FG.Check_开启微电流放大器 visible
    bool runAdaptiveChecked = false; // FG.Check_运行时自适应显示图形 ticked
    bool anodicPositive = false;     // FG.Option_阳正 (else Option_阴正) selected
    std::int32_t NumCurrentSign = -1;
    // FHighSet.Option_ImpeRefDefault is selected at every start.
};

// The port number of a stored "COMn" text: 4 characters give the value of the last
// one, 5 of the last two; any other length keeps current.
std::int16_t portFromText(const QString& text, std::int16_t current);

// The start-up repair of the values, in its fixed order; done whether a file was read
// or not.
ConfigEffects normaliseRuntimeConfig(RuntimeConfig& cfg);

// "V" + major.minor.revision without leading zeros.
QString versionText(int major, int minor, int revision);
// The running program's version text.
QString programVersionText();

// The file's bytes for the current values (items 3 and 4 from now).
QByteArray formatRuntimeConfig(const RuntimeConfig& cfg, const QString& versionText,
                               const QDateTime& now);

// Where SaveConfigFile writes and what it tells the slot registry.
struct SaveConfigContext {
    QString configPath;       // program folder + mConfigFileName; empty in a view-only window
    QString instancePath;     // the instance registry
    QString mConfigFileName;
    std::int32_t* mSlot1Used = nullptr;
    std::int32_t* mSlot2Used = nullptr;
    QString versionText;      // of the running program
    QDateTime now;
    // Desktop shortcut and data-file association, remade after an upgrade or when
    // the file is new.
    std::function<void()> makeShortcutsAndAssociation;
};

struct SaveConfigOutcome {
    bool written = false;
    bool writeFailed = false;
    bool slotReleased = false;
    int shortcutCalls = 0;
};

// The write of the configuration. With releaseSlot (the window is closing) the
// window's instance slot is freed afterwards, also when the write failed. A failed
// write is reported to the user once.
SaveConfigOutcome saveRuntimeConfig(RuntimeConfig& cfg, const SaveConfigContext& ctx,
                                    bool releaseSlot, UserMessages& messages);

} // namespace kvn::app
