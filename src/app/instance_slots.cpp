/*
 * Shares two configuration slots among running copies through a small list file with one used flag
 * per slot. claimInstanceSlot reads the flags, takes the first free slot and writes them back;
 * releaseInstanceSlot clears the flag that belongs to the given configuration file.
 * InstancePresence detects other live copies through lock files.
 */
#include "app/instance_slots.h"

#include "app/list_file.h"
#include "core/user_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace kvn::app {

namespace {

constexpr int kLockCount = 16;

QString unusableFolderText(const QString& path)
{
    return QStringLiteral("无法读写程序数据文件夹“%1”。本窗口只能用于查看数据文件，不可操控仪器。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

} // namespace

InstanceFileRead readInstanceFile(const QString& path)
{
    InstanceFileRead r;
    r.exists = QFileInfo::exists(path);
    if (!r.exists)
        return r;
    std::optional<std::vector<QString>> lines = readListFileLines(path, 3);
    if (!lines)
        return r;
    r.readable = true;
    r.flags = instanceFlagsOfLines(*lines);
    return r;
}

InstanceFlags instanceFlagsOfLines(const std::vector<QString>& lines)
{
    // A missing or unreadable field counts as used, so a damaged file does not give away a slot
    // that may be taken.
    auto flag = [&](size_t i) -> std::int32_t {
        if (i >= lines.size())
            return 1;
        std::optional<ListField> f = parseListField(lines[i]);
        if (!f)
            return 1;
        std::optional<std::int32_t> v = listFieldToLong(*f);
        return v ? *v : 1;
    };
    return {flag(1), flag(2)};
}

QByteArray instanceFileBytes(InstanceFlags flags)
{
    ListFileWriter w;
    w.text(kInstanceHeader);
    w.number(flags.slot1);
    w.number(flags.slot2);
    return w.bytes();
}

bool writeInstanceFile(const QString& path, InstanceFlags flags)
{
    return writeFileAtomically(path, instanceFileBytes(flags));
}

SlotClaim claimInstanceSlot(const QString& instancePath, bool anotherRunning,
                            UserMessages& messages)
{
    SlotClaim c;
    auto unusable = [&]() {
        // Drops a slot already chosen, because the final write can fail after the choice.
        c = SlotClaim{};
        c.viewOnly = true;
        c.folderUnusable = true;
        messages.inform(unusableFolderText(instancePath), QStringLiteral("KVN7720电化学工作站"),
                        MsgIcon::Warning);
        return c;
    };

    // When no other copy runs, flags left by one that ended without releasing are replaced by the
    // defaults.
    if (!anotherRunning && !writeInstanceFile(instancePath, {}))
        return unusable();

    InstanceFileRead read = readInstanceFile(instancePath);
    if (read.exists && !read.readable)
        return unusable();
    if (read.exists) {
        c.mSlot1Used = read.flags.slot1;
        c.mSlot2Used = read.flags.slot2;
    }

    if (c.mSlot1Used == 0) {
        c.mSlot1Used = 1;
        c.mFirstWindow = true;
        c.mConfigFileName = kConfigFileSlot1;
    } else if (c.mSlot2Used == 0) {
        c.mSlot2Used = 1;
        c.mConfigFileName = kConfigFileSlot2;
    } else {
        messages.inform(kThirdWindowNotice, QStringLiteral("KVN7720电化学工作站"));
        c.viewOnly = true;
    }

    // Also runs when both slots were taken, and then writes the flags back unchanged.
    if (!writeInstanceFile(instancePath, {c.mSlot1Used, c.mSlot2Used}))
        return unusable();
    return c;
}

bool releaseInstanceSlot(const QString& instancePath, const QString& configFileName,
                         std::int32_t& slot1Used, std::int32_t& slot2Used)
{
    InstanceFileRead read = readInstanceFile(instancePath);
    // The file is read again because another copy may have changed its flag since the claim; if it
    // cannot be read, the caller's values stand.
    if (read.readable) {
        slot1Used = read.flags.slot1;
        slot2Used = read.flags.slot2;
    }
    if (configFileName == kConfigFileSlot1)
        slot1Used = 0;
    if (configFileName == kConfigFileSlot2)
        slot2Used = 0;
    return writeInstanceFile(instancePath, {slot1Used, slot2Used});
}

InstancePresence::InstancePresence(const QString& folder)
{
    for (int i = 0; i < kLockCount; ++i) {
        auto lock = std::make_unique<QLockFile>(
            folder + QStringLiteral("/kvn7720-instance-%1.lock").arg(i));
        lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
        // The first free lock becomes this copy's own. If another copy holds lock 0, this one
        // notes it, takes lock 1 and probes 2 to 15.
        if (!mMine && lock->tryLock(0)) {
            mMine = std::move(lock);
            continue;
        }
        if (mMine) {
            // Probe a higher lock: a copy that started while a lower one was held.
            if (lock->tryLock(0))
                lock->unlock();
            else if (lock->error() == QLockFile::LockFailedError)
                mOthers = true;
        } else if (lock->error() == QLockFile::LockFailedError) {
            mOthers = true;
        } else {
            break; // the folder does not take locks; the slot claim reports it
        }
    }
}

// Destroying mMine unlocks its file, which frees that place for a later copy.
InstancePresence::~InstancePresence() = default;

} // namespace kvn::app
