/*
 * Round-trip and damage tests for the program's stored configuration, a GBK text of seventeen
 * lines in fixed order. Bytes go through readRuntimeConfig into a RuntimeConfig and an
 * IdentityState, and normaliseRuntimeConfig then repairs the config in place and returns the
 * derived ConfigEffects, so the tests judge values only after both steps. The write side is
 * compared byte for byte and read back. The SaveConfigFile tests add the instance slots: a slot is
 * claimed first, the save context is built from that claim, and a closing save gives the slot
 * back.
 */
#include "app/instance_slots.h"
#include "app/runtime_config.h"
#include "core/gbk.h"
#include "core/user_messages.h"
#include "hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kvn;
using namespace kvn::app;

namespace {

// A file as a list-writing program leaves it: one quoted text per line, item 11 bare.
QByteArray configBytes(const QStringList& items)
{
    // Each item ends in CR LF, the last one too. The index is 0-based, so i == 10 is item 11, the
    // backup interval, which is written as a bare number.
    QByteArray b;
    for (int i = 0; i < items.size(); ++i) {
        if (i == 10)
            b += toGbk(items[i]) + "\r\n";
        else
            b += "\"" + toGbk(items[i]) + "\"\r\n";
    }
    return b;
}

// The position is the meaning: the reader tells items apart by line number alone, so inserting or
// reordering an entry breaks every test that replaces item n through items[n - 1].
QStringList fullItems()
{
    return {"D:\\数据\\x.kv8", "COM3", "01-02-2026", "10:11:12", "阳极电流为正", "V1.0.0",
            "阻抗基准_出厂标校", "D:\\宏\\m.kvnscr", "启用扩展器", "启用自动备份", "120",
            "启用发光检测仪", "本仪器有浮地模式", "本仪器可挂微流放", "COM5",
            "运行时自适应显示图形", "本仪器有E2模块"};
}

// The file is flushed and closed when f leaves scope, so a reader opening the returned path sees
// all bytes. The folder belongs to the caller and must outlive the use of the path.
QString writeTemp(QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.path() + "/KVN7720runtime.cfg";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// identity: where the instrument's option texts (items 13, 14, 17) go.
RuntimeConfig readAndNormalise(const QByteArray& bytes, ConfigEffects* effects = nullptr,
                               boards::IdentityState* identity = nullptr)
{
    QTemporaryDir dir;
    RuntimeConfig cfg;
    boards::IdentityState dropped;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed read the caller's own checks still run, on whatever cfg
    // holds.
    EXPECT_TRUE(readRuntimeConfig(writeTemp(dir, bytes), cfg, identity ? *identity : dropped));
    ConfigEffects e = normaliseRuntimeConfig(cfg);
    if (effects)
        *effects = e;
    return cfg;
}

} // namespace

// No file is read: a default-constructed config goes straight to normalisation, which has to
// supply usable values by itself. The port, for example, starts at 0 and comes out as 1.
TEST(RuntimeConfig, MissingFileGivesTheStartValues)
{
    RuntimeConfig cfg;
    ConfigEffects e = normaliseRuntimeConfig(cfg);
    EXPECT_EQ(cfg.gCommPort, 1);
    EXPECT_EQ(cfg.gHvCommPort, 1);
    EXPECT_EQ(cfg.gAutoBakInterval, 60);
    EXPECT_EQ(cfg.gCurrentSignText, cfg::kCathodicPositive);
    // The sign text and the number travel together: cathodic positive gives -1, anodic positive
    // gives 1.
    EXPECT_EQ(e.NumCurrentSign, -1);
    EXPECT_EQ(cfg.gRunDisplayMode, cfg::kRunFullScale);
    EXPECT_FALSE(e.expanderOn);
    EXPECT_EQ(cfg.gImpeRefChoice, cfg::kImpeRefFactory);
    EXPECT_EQ(cfg.gAutoBakSwitch, cfg::kAutoBakOn);
    EXPECT_TRUE(cfg.gMacroScriptPath.isEmpty());
    EXPECT_TRUE(cfg.gLumiDetector.isEmpty());
}

// The start reads the file before any window shows: a device or a FIFO in its place must
// neither hang the start nor be read on and on; it counts as no file, as one too large does.
TEST(RuntimeConfig, DevicesFifosAndOversizedFilesAreNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/KVN7720runtime.cfg";
    // The kinds are planted one after another under the same path, and each gets a fresh config
    // and identity, so nothing carries over from the kind before.
    for (const test::HostileFile kind : test::kHostileFiles) {
        ASSERT_TRUE(test::plantHostileFile(kind, path, 1 << 20)) << static_cast<int>(kind);
        RuntimeConfig cfg;
        boards::IdentityState identity;
        EXPECT_FALSE(readRuntimeConfig(path, cfg, identity)) << static_cast<int>(kind);
        // The reader of the instance slot file has to refuse the same things, so it is pointed at
        // the same planted path.
        EXPECT_FALSE(readInstanceFile(path).readable) << static_cast<int>(kind);
    }
}

// COM3, COM5 and 120 differ from the fallbacks 1, 1 and 60, so an item that was skipped or read
// from the wrong line shows up as a wrong value.
TEST(RuntimeConfig, ReadsEveryItemOfAWholeFile)
{
    ConfigEffects e;
    boards::IdentityState id;
    RuntimeConfig cfg = readAndNormalise(configBytes(fullItems()), &e, &id);
    EXPECT_EQ(cfg.gDataPath, "D:\\数据\\x.kv8");
    EXPECT_EQ(cfg.gCommPort, 3);
    EXPECT_EQ(cfg.gCurrentSignText, cfg::kAnodicPositive);
    EXPECT_EQ(e.NumCurrentSign, 1);
    EXPECT_TRUE(e.anodicPositive);
    EXPECT_EQ(cfg.mStoredVersion, "V1.0.0");
    EXPECT_EQ(cfg.gMacroScriptPath, "D:\\宏\\m.kvnscr");
    EXPECT_TRUE(e.expanderOn);
    EXPECT_EQ(cfg.gAutoBakInterval, 120);
    EXPECT_EQ(cfg.gLumiDetector, cfg::kLumiOn);
    EXPECT_EQ(id.gFloatMode, cfg::kFloatYes);
    EXPECT_EQ(id.gMicroAmpOption, cfg::kMicroAmpYes);
    EXPECT_EQ(cfg.gHvCommPort, 5);
    EXPECT_TRUE(e.runAdaptiveChecked);
    EXPECT_EQ(id.gE2ModuleText, cfg::kE2Yes);
}

TEST(RuntimeConfig, NormalisationEdgeTable)
{
    // One row changes a single item. The check gets the normalised config and the effects, since
    // some items show only in one of the two.
    struct Case {
        int item; // 1-based item replaced in the whole file
        const char* text;
        const char* what;
        std::function<void(const RuntimeConfig&, const ConfigEffects&)> check;
    };
    // Ports are kept from 1 to 16, and anything else becomes 1: COM12 gives 12, COM17 gives 1. The
    // interval is clamped instead of reset: 30 gives 60, 1000 gives 600. Items 7 and 10 come out
    // the same whatever the file says.
    const Case cases[] = {
        {2, "COM12", "two-digit port", [](auto& c, auto&) { EXPECT_EQ(c.gCommPort, 12); }},
        {2, "COM0", "port 0", [](auto& c, auto&) { EXPECT_EQ(c.gCommPort, 1); }},
        {2, "COM17", "port 17", [](auto& c, auto&) { EXPECT_EQ(c.gCommPort, 1); }},
        {2, "COM", "three characters keep the start value 0", [](auto& c, auto&) { EXPECT_EQ(c.gCommPort, 1); }},
        {2, "COMX", "no digit", [](auto& c, auto&) { EXPECT_EQ(c.gCommPort, 1); }},
        {15, "COM16", "high-voltage port 16", [](auto& c, auto&) { EXPECT_EQ(c.gHvCommPort, 16); }},
        {15, "COM-1", "negative high-voltage port", [](auto& c, auto&) { EXPECT_EQ(c.gHvCommPort, 1); }},
        {11, "30", "interval below 60", [](auto& c, auto&) { EXPECT_EQ(c.gAutoBakInterval, 60); }},
        {11, "1000", "interval above 600", [](auto& c, auto&) { EXPECT_EQ(c.gAutoBakInterval, 600); }},
        {11, "600", "interval at the top", [](auto& c, auto&) { EXPECT_EQ(c.gAutoBakInterval, 600); }},
        {10, "关闭自动备份", "switch forced on", [](auto& c, auto&) { EXPECT_EQ(c.gAutoBakSwitch, cfg::kAutoBakOn); }},
        {7, "阻抗基准_用户标校", "factory reference forced", [](auto& c, auto&) { EXPECT_EQ(c.gImpeRefChoice, cfg::kImpeRefFactory); }},
        {5, "", "empty sign text", [](auto& c, auto& e) {
             EXPECT_EQ(c.gCurrentSignText, cfg::kCathodicPositive);
             EXPECT_EQ(e.NumCurrentSign, -1);
             EXPECT_FALSE(e.anodicPositive);
         }},
        {5, "阳极电流为正 ", "sign text with a blank", [](auto& c, auto& e) {
             // The text is compared exactly, without trimming: one trailing blank makes it
             // unknown, and an unknown text falls back to cathodic positive just as an empty one
             // does.
             EXPECT_EQ(c.gCurrentSignText, cfg::kCathodicPositive);
             EXPECT_EQ(e.NumCurrentSign, -1);
         }},
        {16, "自适应", "other display mode", [](auto& c, auto& e) {
             // A display text other than the exact adaptive one selects full scale, even when it
             // contains part of that wording.
             EXPECT_EQ(c.gRunDisplayMode, cfg::kRunFullScale);
             EXPECT_FALSE(e.runAdaptiveChecked);
         }},
        {9, "未用扩展器", "expander off", [](auto&, auto& e) { EXPECT_FALSE(e.expanderOn); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rebuilt for each row, so a row never sees the item changed by the row before
        // it. Item 2, for instance, is items[1].
        QStringList items = fullItems();
        items[c.item - 1] = QString::fromUtf8(c.text);
        ConfigEffects e;
        RuntimeConfig cfg = readAndNormalise(configBytes(items), &e);
        c.check(cfg, e);
    }
}

TEST(RuntimeConfig, DamagedItemsKeepTheirValuesAndTheRestIsRead)
{
    QStringList items = fullItems();
    QByteArray bytes = configBytes(items);
    // Item 8 loses its closing quote, item 11 is no number.
    bytes.replace("\"D:\\" + toGbk("宏") + "\\m.kvnscr\"", "\"D:\\broken");
    // The line ends are part of the pattern, so only the bare interval line can match and not
    // digits inside another item.
    bytes.replace("\r\n120\r\n", "\r\nabc\r\n");
    boards::IdentityState id;
    RuntimeConfig cfg = readAndNormalise(bytes, nullptr, &id);
    // The broken text is dropped whole; the part after the opening quote is not taken as a path.
    EXPECT_TRUE(cfg.gMacroScriptPath.isEmpty());
    EXPECT_EQ(cfg.gAutoBakInterval, 60);
    EXPECT_EQ(cfg.mExpanderText, cfg::kExpanderOn); // item 9, after the broken one
    EXPECT_EQ(cfg.gLumiDetector, cfg::kLumiOn);     // item 12, after the bad number
    EXPECT_EQ(id.gE2ModuleText, cfg::kE2Yes);

    // Cut in the middle of item 6: items 1-5 read, the rest at their start values.
    QByteArray whole = configBytes(items);
    // The cut falls just behind the opening quote of item 6, so the file ends in a lone quote
    // without a line end. That item counts as unread and keeps its empty start value.
    const qsizetype cut = whole.indexOf("V1.0");
    RuntimeConfig t = readAndNormalise(whole.left(cut));
    EXPECT_EQ(t.gDataPath, items[0]);
    EXPECT_EQ(t.gCommPort, 3);
    EXPECT_EQ(t.gCurrentSignText, cfg::kAnodicPositive);
    EXPECT_TRUE(t.mStoredVersion.isEmpty());
    EXPECT_TRUE(t.gMacroScriptPath.isEmpty());
    // Items 15 and 11 lie beyond the cut, so these are the results of normalising the start
    // values, not 5 and 120.
    EXPECT_EQ(t.gHvCommPort, 1);
    EXPECT_EQ(t.gAutoBakInterval, 60);

    // Bytes that are no GBK at all do not stop the read of the lines after them.
    QByteArray junk = whole;
    // Only the text between the quotes of item 12 is replaced; its quotes and line end stay. Item
    // 13 right after it shows that the reader is still in step.
    junk.replace(toGbk("启用发光检测仪"), QByteArray("\xff\xfe\x80", 3));
    boards::IdentityState jid;
    readAndNormalise(junk, nullptr, &jid);
    EXPECT_EQ(jid.gFloatMode, cfg::kFloatYes);
}

TEST(RuntimeConfig, WritesSeventeenCrLfLinesInGbk)
{
    RuntimeConfig cfg;
    // Fills in the sign, reference, backup switch and display texts that the expected bytes below
    // contain. The three assignments after it must follow, or normalisation would work on them
    // too.
    normaliseRuntimeConfig(cfg);
    cfg.gDataPath = "/home/u/数据/未命名.kv8";
    cfg.gCommPort = 12;
    cfg.gAutoBakInterval = 300;
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    boards::IdentityState id;
    id.gMicroAmpOption = cfg::kMicroAmpNo;
    const QByteArray bytes = formatRuntimeConfig(cfg, id, versionText(3, 10, 8), now);

    QByteArray expected;
    expected += "\"" + toGbk("/home/u/数据/未命名.kv8") + "\"\r\n";
    expected += "\"COM12\"\r\n\"03-04-2026\"\r\n\"05:06:07\"\r\n";
    expected += "\"" + toGbk("阴极电流为正") + "\"\r\n";
    expected += "\"V3.10.8\"\r\n";
    expected += "\"" + toGbk("阻抗基准_出厂标校") + "\"\r\n";
    // An empty text is still written, as a pair of quotes. Leaving the line out would shift all
    // later items by one when the file is read.
    expected += "\"\"\r\n\"\"\r\n"; // 8 macro path, 9 expander text (not yet formed)
    expected += "\"" + toGbk("启用自动备份") + "\"\r\n";
    expected += "300\r\n";
    expected += "\"\"\r\n\"\"\r\n"; // 12 detector, 13 floating mode
    expected += "\"" + toGbk("本仪器不可挂微流放") + "\"\r\n"; // 14, from the identity
    expected += "\"COM1\"\r\n";
    expected += "\"" + toGbk("运行时全量程显示图形") + "\"\r\n";
    expected += "\"\"\r\n";
    EXPECT_EQ(bytes, expected);
    // GBK on disk, not UTF-8: 数 is CA FD, 阴 is D2 F5.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\"/home/u/\xCA\xFD", 10)));
    EXPECT_TRUE(bytes.contains(QByteArray("\"\xD2\xF5", 3)));
    EXPECT_FALSE(bytes.contains(QByteArray("\xE6\x95\xB0", 3))); // 数 in UTF-8

    // And the text reads back to the same values.
    QTemporaryDir dir;
    RuntimeConfig back;
    boards::IdentityState backId;
    // Reads into new objects, so a value that matches can only have come from the file.
    ASSERT_TRUE(readRuntimeConfig(writeTemp(dir, bytes), back, backId));
    normaliseRuntimeConfig(back);
    EXPECT_EQ(back.gDataPath, cfg.gDataPath);
    EXPECT_EQ(back.gCommPort, 12);
    EXPECT_EQ(back.gAutoBakInterval, 300);
    EXPECT_EQ(backId.gMicroAmpOption, cfg::kMicroAmpNo);
}

namespace {

// The order of the members matters: folder is initialised from dir, and instance from folder. The
// temporary folder and all files in it go away with the fixture.
struct SaveFixture {
    QTemporaryDir dir;
    QString folder = dir.path();
    QString instance = folder + "/KVN8275runtime.cfg";
    ScriptedMessages msgs;
    SlotClaim claim;
    RuntimeConfig cfg;
    int shortcuts = 0;
    bool expanderOn = false;
    boards::IdentityState identity;

    // Call this after the claim and anew for each save, because the file name, expander state and
    // paths are copied at this moment. The slot flags are passed as pointers into claim and the
    // callback captures this, so the context must not outlive the fixture.
    SaveConfigContext context(const QString& configFolder)
    {
        SaveConfigContext c;
        c.mConfigFileName = claim.mConfigFileName;
        // The first character of the claimed name is dropped because the slash is added here.
        // Without a claimed name the path stays empty instead of becoming the folder itself.
        c.configPath = claim.mConfigFileName.isEmpty()
                           ? QString()
                           : configFolder + "/" + claim.mConfigFileName.mid(1);
        c.instancePath = instance;
        c.mSlot1Used = &claim.mSlot1Used;
        c.mSlot2Used = &claim.mSlot2Used;
        c.versionText = "V1.0.0";
        c.now = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        c.makeShortcutsAndAssociation = [this] { ++shortcuts; };
        c.expanderOn = expanderOn;
        return c;
    }
};

// The slot values are bare numbers below a quoted header: "1", "0" means that the first slot is
// taken and the second is free.
QByteArray slotFile(const char* s1, const char* s2)
{
    return "\"" + toGbk(kInstanceHeader) + "\"\r\n" + s1 + "\r\n" + s2 + "\r\n";
}

// A file that cannot be opened gives the same result as an empty one, so a test that needs a file
// to be absent has to ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SaveConfigFile, NewFileMakesShortcutsAndClosingReleasesTheSlot)
{
    SaveFixture fx;
    fx.claim = claimInstanceSlot(fx.instance, false, fx.msgs);
    // Equal to the version in the context, which leaves the missing file as the only reason for
    // making shortcuts in the first save.
    fx.cfg.mStoredVersion = "V1.0.0";
    fx.expanderOn = true;

    // Saved while the window stays open (the graph settings' save button): slot kept.
    SaveConfigOutcome open = saveRuntimeConfig(fx.cfg, fx.identity, fx.context(fx.folder), false, fx.msgs);
    EXPECT_TRUE(open.written);
    EXPECT_EQ(fx.shortcuts, 1); // the file is new
    EXPECT_EQ(fx.cfg.mExpanderText, cfg::kExpanderOn);
    EXPECT_EQ(readAll(fx.instance), slotFile("1", "0"));

    // The fourth argument marks the closing save; only with it does the slot go back from 1 to 0.
    SaveConfigOutcome closing = saveRuntimeConfig(fx.cfg, fx.identity, fx.context(fx.folder), true, fx.msgs);
    EXPECT_TRUE(closing.written);
    EXPECT_TRUE(closing.slotReleased);
    EXPECT_EQ(fx.shortcuts, 1); // same version, file existed
    EXPECT_EQ(readAll(fx.instance), slotFile("0", "0"));
    EXPECT_TRUE(fx.msgs.shown.empty());
    EXPECT_TRUE(readAll(fx.folder + "/KVN7720runtime.cfg").contains(toGbk("启用扩展器")));
}

TEST(SaveConfigFile, UpgradeRemakesShortcuts)
{
    SaveFixture fx;
    fx.claim = claimInstanceSlot(fx.instance, false, fx.msgs);
    fx.cfg.mStoredVersion = "V0.9.3";
    // An empty file is enough to make the configuration count as existing, so the one shortcut
    // call must come from V0.9.3 differing from V1.0.0.
    QFile(fx.folder + "/KVN7720runtime.cfg").open(QIODevice::WriteOnly);
    saveRuntimeConfig(fx.cfg, fx.identity, fx.context(fx.folder), false, fx.msgs);
    EXPECT_EQ(fx.shortcuts, 1);
}

TEST(SaveConfigFile, ViewOnlyWritesNothingButMakesShortcuts)
{
    SaveFixture fx;
    // With both slots already marked as taken, the claim that follows can only be a view-only one.
    ASSERT_TRUE(writeInstanceFile(fx.instance, {1, 1}));
    fx.claim = claimInstanceSlot(fx.instance, true, fx.msgs);
    ASSERT_TRUE(fx.claim.viewOnly);
    SaveConfigOutcome out = saveRuntimeConfig(fx.cfg, fx.identity, fx.context(fx.folder), true, fx.msgs);
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.slotReleased);
    EXPECT_EQ(fx.shortcuts, 1); // mStoredVersion is empty
    // A view-only window owns no slot, so even its closing save must leave the marks of the two
    // running instances alone.
    EXPECT_EQ(readAll(fx.instance), slotFile("1", "1"));
    EXPECT_FALSE(QFile::exists(fx.folder + "/KVN7720runtime.cfg"));
    EXPECT_FALSE(QFile::exists(fx.folder + "/KVN7721runtime.cfg"));
}

TEST(SaveConfigFile, FailedWriteIsReportedOnceAndTheSlotIsStillReleased)
{
    SaveFixture fx;
    fx.claim = claimInstanceSlot(fx.instance, false, fx.msgs);
    // The versions match, so a version change cannot account for a shortcut call, and the count of
    // 0 below holds for the failed write itself.
    fx.cfg.mStoredVersion = "V1.0.0";
    // The configuration's name is taken by a folder: the write cannot succeed.
    ASSERT_TRUE(QDir(fx.folder).mkdir("KVN7720runtime.cfg"));
    SaveConfigOutcome out = saveRuntimeConfig(fx.cfg, fx.identity, fx.context(fx.folder), true, fx.msgs);
    EXPECT_TRUE(out.writeFailed);
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.slotReleased);
    ASSERT_EQ(fx.msgs.shown.size(), 1u);
    EXPECT_TRUE(fx.msgs.shown[0].text.contains("KVN7720runtime.cfg"));
    EXPECT_EQ(fx.shortcuts, 0);
    // The slot has to be freed although the write failed; otherwise it would stay marked as taken
    // after the window is gone.
    EXPECT_EQ(readAll(fx.instance), slotFile("0", "0"));
}
