#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QLockFile;

namespace kvn {
class UserMessages;
}

namespace kvn::app {

// The instance registry shared by every window of the program, and the two
// per-window configuration files it hands out.
inline const QString kInstanceFileName = QStringLiteral("\\KVN8275runtime.cfg");
inline const QString kConfigFileSlot1 = QStringLiteral("\\KVN7720runtime.cfg");
inline const QString kConfigFileSlot2 = QStringLiteral("\\KVN7721runtime.cfg");
inline const QString kInstanceHeader = QStringLiteral("KVN7720电化学工作站配置文件，请勿改动！");

inline const QString kThirdWindowNotice = QStringLiteral(
    "您即将开启第三个或三个以上“KVN7720电化学工作站”窗口。该窗口只能用于查看数据文件，不可操控仪器。");

// The two slot flags of the instance file: 0 free, anything else taken.
struct InstanceFlags {
    std::int32_t slot1 = 0;
    std::int32_t slot2 = 0;
};

struct InstanceFileRead {
    bool exists = false;
    bool readable = false; // the file could be opened and read (not: every flag parsed)
    InstanceFlags flags;
};

// Reads the three lines. A flag line that is not an integer counts as taken: a garbled
// file must never hand the same slot (and so the same port and configuration) to two
// windows.
InstanceFileRead readInstanceFile(const QString& path);
// The flags of the file's lines (header, slot 1, slot 2), by the same rule.
InstanceFlags instanceFlagsOfLines(const std::vector<QString>& lines);
// The file's bytes: header and both flags, CRLF, GBK.
QByteArray instanceFileBytes(InstanceFlags flags);
// Writes them; replaces the old file only when complete.
bool writeInstanceFile(const QString& path, InstanceFlags flags);

// What the window learns from its slot claim.
struct SlotClaim {
    bool mFirstWindow = false;
    QString mConfigFileName;       // empty in a view-only window
    std::int32_t mSlot1Used = 0;
    std::int32_t mSlot2Used = 0;
    bool viewOnly = false;         // gf_ViewOnly
    bool folderUnusable = false;   // the instance file could not be read or written
};

// Claims slot 1, slot 2 or none (view-only) in the instance file at instancePath.
// A first instance (anotherRunning false) first resets flags that crashed windows left.
// When the file or its folder cannot be read or written, the user is told and the
// window goes on view-only, holding no slot.
SlotClaim claimInstanceSlot(const QString& instancePath, bool anotherRunning,
                            UserMessages& messages);

// Frees the slot that mConfigFileName names: reads the file afresh (the other window
// may have changed its flag), clears this window's flag and rewrites it. The flags
// are updated to what was written. False when the file could not be written.
bool releaseInstanceSlot(const QString& instancePath, const QString& configFileName,
                         std::int32_t& slot1Used, std::int32_t& slot2Used);

// Whether another copy of the program runs, by locks in the data folder. Every running
// copy holds one of a few numbered locks for its whole life, so the answer stays right
// after the copy that started first has ended. A lock of a process that died is stale
// and taken over.
class InstancePresence {
public:
    explicit InstancePresence(const QString& folder);
    ~InstancePresence();
    InstancePresence(const InstancePresence&) = delete;
    InstancePresence& operator=(const InstancePresence&) = delete;

    bool anotherRunning() const { return mOthers; }
    bool holdsLock() const { return mMine != nullptr; }

private:
    std::unique_ptr<QLockFile> mMine;
    bool mOthers = false;
};

} // namespace kvn::app
