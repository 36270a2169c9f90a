/*
 * Checks how copies of the program share two slots recorded as flags in one small file. A claim
 * reads the flags, takes slot 1 or slot 2, writes the file back and returns the configuration name
 * of that slot; with both taken, or the folder unusable, it goes view-only with one message. A
 * release clears the caller's own flag. Whether another copy runs is passed to the claim as an
 * argument here, and the last test covers its detection through InstancePresence on a shared
 * folder.
 */
#include "app/instance_slots.h"
#include "core/gbk.h"
#include "core/user_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;

namespace {

// The flags are raw bytes rather than numbers so that garbled ones can be written too. Each line,
// the last included, ends in CR LF, and the tests compare the file byte for byte.
QByteArray instanceBytes(const QByteArray& s1, const QByteArray& s2)
{
    return "\"" + toGbk(kInstanceHeader) + "\"\r\n" + s1 + "\r\n" + s2 + "\r\n";
}

// An unopenable file yields a marker text, so it can't pass for an empty one in a comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct ClaimCase {
    const char* name;
    const char* fileBefore; // nullptr: no instance file; else "s1,s2"
    bool anotherRunning;
    bool firstWindow, viewOnly, notice;
    const char* configName;
    const char* fileAfter; // "s1,s2"
};

// The pair must contain a comma, as both parts are indexed unchecked; "x," gives "x" and an empty
// second flag line.
QByteArray fileFor(const char* pair)
{
    QList<QByteArray> p = QByteArray(pair).split(',');
    return instanceBytes(p[0], p[1]);
}

} // namespace

TEST(InstanceSlots, ClaimTable)
{
    // Flags count only while another copy runs: "1,1" with none running becomes "1,0". With one
    // running, "0,1" gives slot 1 and mFirstWindow, so that flag follows the slot and not the
    // order of starting.
    const ClaimCase cases[] = {
        {"first start, no file", nullptr, false, true, false, false, "\\KVN7720runtime.cfg", "1,0"},
        {"second instance", "1,0", true, false, false, false, "\\KVN7721runtime.cfg", "1,1"},
        {"third instance", "1,1", true, false, true, true, "", "1,1"},
        {"stale flags reset by a fresh first instance", "1,1", false, true, false, false,
         "\\KVN7720runtime.cfg", "1,0"},
        {"slot 1 freed while slot 2 runs", "0,1", true, true, false, false,
         "\\KVN7720runtime.cfg", "1,1"},
        {"garbled flags count as taken", "x,", true, false, true, true, "", "1,1"},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/KVN8275runtime.cfg";
        if (c.fileBefore) {
            // The inner scope closes the file, so its bytes are on disk before the claim reads
            // them.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fileFor(c.fileBefore));
        }
        ScriptedMessages msgs;
        SlotClaim claim = claimInstanceSlot(path, c.anotherRunning, msgs);
        EXPECT_EQ(claim.mFirstWindow, c.firstWindow);
        EXPECT_EQ(claim.viewOnly, c.viewOnly);
        EXPECT_EQ(claim.mConfigFileName, QString::fromUtf8(c.configName));
        EXPECT_FALSE(claim.folderUnusable);
        EXPECT_EQ(msgs.sawText(kThirdWindowNotice), c.notice);
        EXPECT_EQ(msgs.shown.size(), c.notice ? 1u : 0u);
        EXPECT_EQ(readAll(path), fileFor(c.fileAfter));
    }
}

TEST(InstanceSlots, UnusableFolderGoesViewOnlyWithAMessage)
{
    QTemporaryDir dir;
    // A plain file where the folder should be: nothing can be created below it, even
    // for a privileged user.
    QFile blocker(dir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.path() + "/blocker/KVN8275runtime.cfg";
    // The outcome must be the same whether or not another copy runs.
    for (bool another : {false, true}) {
        ScriptedMessages msgs;
        SlotClaim claim = claimInstanceSlot(path, another, msgs);
        EXPECT_TRUE(claim.viewOnly);
        EXPECT_TRUE(claim.folderUnusable);
        EXPECT_FALSE(claim.mFirstWindow);
        EXPECT_TRUE(claim.mConfigFileName.isEmpty());
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_TRUE(msgs.shown[0].text.contains("只能用于查看数据文件"));
    }
}

TEST(InstanceSlots, ReleaseClearsOnlyThisWindowsFlagAsTheFileNowHoldsIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/KVN8275runtime.cfg";
    ScriptedMessages msgs;
    SlotClaim first = claimInstanceSlot(path, false, msgs);
    SlotClaim second = claimInstanceSlot(path, true, msgs);
    ASSERT_EQ(readAll(path), instanceBytes("1", "1"));

    // The first window still believes slot 2 free; the release must keep slot 2 taken.
    EXPECT_EQ(first.mSlot2Used, 0);
    ASSERT_TRUE(releaseInstanceSlot(path, first.mConfigFileName, first.mSlot1Used, first.mSlot2Used));
    EXPECT_EQ(readAll(path), instanceBytes("0", "1"));
    // Slot 1 was still taken when this window claimed, so its 0 must come from the file.
    ASSERT_TRUE(releaseInstanceSlot(path, second.mConfigFileName, second.mSlot1Used, second.mSlot2Used));
    EXPECT_EQ(readAll(path), instanceBytes("0", "0"));
}

TEST(InstanceSlots, PresenceSeesOtherCopiesUntilTheLastEnds)
{
    QTemporaryDir dir;
    // Held by pointer so that each copy can be ended at a chosen moment, while the folder outlives
    // them all.
    auto a = std::make_unique<InstancePresence>(dir.path());
    EXPECT_TRUE(a->holdsLock());
    EXPECT_FALSE(a->anotherRunning());
    auto b = std::make_unique<InstancePresence>(dir.path());
    EXPECT_TRUE(b->anotherRunning());
    a.reset(); // the copy that started first ends; b still runs
    InstancePresence c(dir.path());
    EXPECT_TRUE(c.anotherRunning());
    b.reset();
    InstancePresence d(dir.path());
    EXPECT_TRUE(d.anotherRunning()); // c
}
