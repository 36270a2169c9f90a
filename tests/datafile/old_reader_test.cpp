// The reader of the older ".elc" files on small files built byte by byte: what it takes
// from each block, the formats it refuses, and damaged files that must change nothing.

#include "core/user_messages.h"
#include "datafile/format.h"
#include "datafile/old_reader.h"
#include "old_file_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kvn {
namespace {

using namespace test;

// Holds the experiment that a read is meant to replace, filled with values that differ from the
// fixture file's, so that a replaced field can be told from an untouched one: plnumtechnic is 61
// here and 11 in the file. The reader and its callback refer to this object's own members, so a
// Rig must stay where it was built.
struct Rig {
    Rig()
    {
        // Messages go to the recorder for as long as the Rig lives. The destructor sets the
        // current handler back to null because the recorder dies with the Rig.
        UserMessages::setCurrent(&messages);
        para.plnumtechnic = 61;
        para.FreqInit = 1234;
        para.NumExpDate = 19990101;
        work.gWorkX = {42, 43};
        work.gWorkY2 = {5};
        headline = QStringLiteral("当前标题");
        progUnit.Speed = -4;
    }
    ~Rig() { UserMessages::setCurrent(nullptr); }

    bool read(const QByteArray& file) { return reader.openBytes(file, QStringLiteral("a.elc")); }
    // Gives an empty text when nothing was shown, so it can be streamed into a failed assertion
    // without a check first.
    QString lastMessage() const { return messages.shown.empty() ? QString() : messages.shown.back().text; }

    ScriptedMessages messages;
    TechnicPara para;
    WorkCurves work;
    QString headline;
    UnitExponents diskUnit, progUnit;
    OldFileBlocks blocks;
    // Stays empty until the reader reports the current sign, which separates a callback that never
    // ran from one that said false.
    std::optional<bool> anodic;
    OldDataFileReader reader{{para, work, headline, diskUnit, progUnit, blocks, [this](bool a) { anodic = a; }}};
};

TEST(OldDataFile, ReadsParametersCurveChannelsAndHeadline)
{
    Rig r;
    ASSERT_TRUE(r.read(OldFile{}.bytes())) << r.lastMessage().toStdString();
    EXPECT_TRUE(r.messages.shown.empty());
    const TechnicPara& p = r.para;
    EXPECT_FLOAT_EQ(p.piEvInit, 0.1f);
    EXPECT_FLOAT_EQ(p.piEvFinal, 0.2f);
    EXPECT_FLOAT_EQ(p.piEvEnrich, 0.3f);
    EXPECT_FLOAT_EQ(p.piEvQuiet, 0.4f);
    EXPECT_FLOAT_EQ(p.piEvIncrement, 0.5f);
    EXPECT_FLOAT_EQ(p.piEvAmplitude, 0.6f);
    EXPECT_FLOAT_EQ(p.piEvStart, 0.7f);
    EXPECT_FLOAT_EQ(p.piEvFinish, 0.8f);
    EXPECT_FLOAT_EQ(p.piRatioScan, 0.1f); // 100 mV/s
    EXPECT_EQ(p.piRatioConvert, 1000.0f);
    EXPECT_EQ(p.piTimeEnrich, 30.0f);
    EXPECT_EQ(p.plnumsegment, 2);
    EXPECT_EQ(p.pitimequiet, 5.0f);
    EXPECT_EQ(p.piMultiArer, 0.07f);
    EXPECT_FLOAT_EQ(p.piperiodP, 0.001f);
    EXPECT_FLOAT_EQ(p.piperiods, 0.005f);
    EXPECT_EQ(p.piIaScale, 1e-5f);
    EXPECT_EQ(p.plnumtechnic, 11);
    EXPECT_EQ(p.plNumXdirection, 1);
    EXPECT_EQ(p.plNumydirection, -1);
    EXPECT_EQ(p.plptwork, 3);
    EXPECT_EQ(p.NumExpDate, 20011231);
    EXPECT_EQ(p.NumExpTime, 235959);
    EXPECT_EQ(p.NumVScanRange, 6400);
    EXPECT_EQ(p.NumCurrentSign, 1);
    EXPECT_EQ(r.anodic, std::optional<bool>(true));
    // What the older file does not carry stays.
    EXPECT_EQ(p.FreqInit, 1234.0f);

    EXPECT_EQ(r.headline, QStringLiteral("旧线性扫描"));
    EXPECT_EQ(r.diskUnit.Electro, -4);
    EXPECT_EQ(r.diskUnit.Period, -3);
    EXPECT_EQ(r.diskUnit.Speed, -3);

    const WorkCurves& w = r.work;
    // The array gets ten elements more than there are values: 3 samples make 13, and the elements
    // past the samples are zero.
    EXPECT_EQ(w.gWorkX, (std::vector<float>{-0.5f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(w.gWorkYY.size(), 13u);
    ASSERT_EQ(w.gWorkY.size(), 13u);
    EXPECT_EQ(w.gWorkY[0], 1e-6f);
    EXPECT_EQ(w.gWorkY[2], 3e-6f);
    EXPECT_EQ(w.gWorkY[3], 0.0f);
    // The outer index is the sample, as the 13 rows checked above show, and the inner one is the
    // channel.
    EXPECT_EQ(w.gWorkYY[1][2], 8.0f);
    EXPECT_EQ(w.gWorkYY[2][2], 0.0f);
    EXPECT_EQ(w.gWorkYY[0][4], 9.0f);
    EXPECT_EQ(w.gWorkYY[0][3], 0.0f);
    // The arrays were made anew: Y2 holds zeros.
    EXPECT_EQ(w.gWorkY2, std::vector<float>(13, 0.0f));

    EXPECT_EQ(r.blocks.gV[3], 1.5f);
    EXPECT_EQ(r.blocks.gN[7], 17);
    EXPECT_EQ(r.blocks.gManageX[9], 3);
    EXPECT_EQ(r.blocks.gManageYY[2][9], 2);
    EXPECT_EQ(r.blocks.gManageYY[2][10], 2);
}

TEST(OldDataFile, KeepsTheSpareWordsOfBlockOneForTheDebugWindow)
{
    QByteArray f = OldFile{}.bytes();
    // Block 1 is a row of 32-byte records, and word n of a record lies 4n bytes into it: word 3 of
    // the scan record, which starts at 32, is at 32 + 12 = 44.
    const int at = kBlock1;
    poke32(f, at + 32 + 12, -3);         // scan record, word 3
    poke32(f, at + 32 + 24, 66);         // word 6
    for (int w = 0; w < 3; ++w)
        poke32(f, at + 64 + 20 + 4 * w, 500 + w); // period record, words 5-7
    poke32(f, at + 96 + 16, 44);         // technique record, words 4 and 5
    poke32(f, at + 96 + 20, -55);
    // 0xF6 is 246 as an unsigned byte but -10 as a signed one, so the check on gTTemp6 fails if
    // the byte is widened with its sign.
    f[at + 96 + 24] = static_cast<char>(0xF6); // word 6: its first byte, unsigned
    Rig r;
    ASSERT_TRUE(r.read(f)) << r.lastMessage().toStdString();
    EXPECT_EQ(r.blocks.gSTemp3, -3);
    EXPECT_EQ(r.blocks.gSTemp6, 66);
    EXPECT_EQ(r.blocks.gPTemp, (std::array<std::int32_t, 3>{500, 501, 502}));
    EXPECT_EQ(r.blocks.gTTemp4, 44);
    EXPECT_EQ(r.blocks.gTTemp5, -55);
    EXPECT_EQ(r.blocks.gTTemp6, 0xF6);
    EXPECT_EQ(r.para.plnumsegment, 2) << "the words beside them read as before";
    EXPECT_EQ(r.para.NumCurrentSign, 1);
}

TEST(OldDataFile, OnlyFormatsOneAndTwoAreRead)
{
    struct Case {
        int word;
        bool read;
    };
    // The byte that counts is the second one of a little-endian word: 0x7F0201FF is stored as FF
    // 01 02 7F, so byte 137 is 1 and the file is read, while 0x01 puts its 1 into byte 136. In
    // 0x80000100 byte 137 is 1 as well, yet the negative word as a whole is refused.
    const Case cases[] = {
        {0x0100, true},       // byte 137 = 1
        {0x0200, true},       // 2
        {0x7F0201FF, true},   // the other bytes do not matter while the word is positive
        {0x0300, false},      // 3
        {0x0000, false},
        {0x01, false},        // a 1 in the wrong byte
        {static_cast<int>(0x80000100u), false}, // byte 139 from 0x80 on: a negative word
    };
    for (const Case& c : cases) {
        Rig r;
        OldFile file;
        file.formatWord = c.word;
        EXPECT_EQ(r.read(file.bytes()), c.read) << std::hex << c.word;
        if (c.read) {
            EXPECT_EQ(r.para.plnumtechnic, 11);
            continue;
        }
        // One message and no more: the values checked below are those the Rig's constructor set.
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, QStringLiteral("旧文件版本，不支持！"));
        EXPECT_EQ(r.messages.shown[0].title, QString());
        EXPECT_EQ(r.para.plnumtechnic, 61) << std::hex << c.word;
        EXPECT_EQ(r.work.gWorkX, (std::vector<float>{42, 43}));
    }
}

TEST(OldDataFile, NoSamplesSetsOnlyTheFirstBlock)
{
    Rig r;
    OldFile file;
    file.ptWork = 0;
    file.xDirection = 0;
    file.yDirection = 0;
    file.currentSign = 0;
    QByteArray bytes = file.bytes();
    // Nothing past block 1 is looked at: a block 2 beyond the end does not refuse the file.
    poke32(bytes, 148, 1 << 20);
    ASSERT_TRUE(r.read(bytes)) << r.lastMessage().toStdString();
    EXPECT_FLOAT_EQ(r.para.piEvInit, 0.1f);
    EXPECT_EQ(r.para.plnumtechnic, 11);
    // A stored 0 is not kept as a direction: X falls back to -1 and Y to 1.
    EXPECT_EQ(r.para.plNumXdirection, -1);
    EXPECT_EQ(r.para.plNumydirection, 1);
    // The rate of 100 gives 100 * 0.0001 = 0.01 here. With samples present the exponent -3 is
    // applied and the same rate gives 100 * 0.001 = 0.1.
    EXPECT_FLOAT_EQ(r.para.piRatioScan, 0.01f); // not corrected by a speed exponent
    EXPECT_EQ(r.para.NumExpDate, 19990101);
    EXPECT_FALSE(r.anodic.has_value());
    EXPECT_EQ(r.headline, QStringLiteral("当前标题"));
    EXPECT_EQ(r.work.gWorkX, (std::vector<float>{42, 43}));
}

TEST(OldDataFile, UnitsRangeCodeAndCurrentSign)
{
    struct Case {
        std::int16_t speed;
        std::int32_t rate;
        std::int16_t rangeCode;
        std::uint8_t sign;
        float ratioScan;
        std::int16_t diskSpeed;
        std::int32_t scanRange;
        bool anodic;
    };
    // The rate is multiplied by ten to the speed exponent: 250 at -3 is 0.25, 5000 at -4 is 0.5.
    // Range codes 1 and 2 select 6400 and 12800, while 0 and the unknown 7 both end at 3200. A
    // sign byte of 1 means anodic; 0 and 2 are both taken as cathodic and stored as -1.
    const Case cases[] = {
        {0, 100, 2, 1, 0.1f, -3, 12800, true},   // exponent 0 is taken as mV/s
        {-3, 250, 0, 0, 0.25f, -3, 3200, false},
        {-2, 100, 1, 2, 1.0f, -2, 6400, false},
        {-4, 5000, 7, 1, 0.5f, -4, 3200, true},
    };
    for (const Case& c : cases) {
        Rig r;
        OldFile file;
        file.speed = c.speed;
        file.scanRate = c.rate;
        file.rangeCode = c.rangeCode;
        file.currentSign = c.sign;
        ASSERT_TRUE(r.read(file.bytes()));
        EXPECT_FLOAT_EQ(r.para.piRatioScan, c.ratioScan) << c.speed << " " << c.rate;
        EXPECT_EQ(r.diskUnit.Speed, c.diskSpeed);
        EXPECT_EQ(r.para.NumVScanRange, c.scanRange) << c.rangeCode;
        EXPECT_EQ(r.para.NumCurrentSign, c.anodic ? 1 : -1) << int(c.sign);
        EXPECT_EQ(r.anodic, std::optional<bool>(c.anodic));
    }
}

TEST(OldDataFile, LongBlockHeadsAndOffsetsBetweenRecords)
{
    Rig r;
    OldFile file;
    file.headWords = 20;
    file.x = {10000, 20000, 30000, 40000, 50000}; // more X values than samples
    QByteArray bytes = file.bytes();
    // Offsets a little off their record still find it: 194 / 32 rounds down, 642 / 4 =
    // 160.5 to the even 160.
    poke32(bytes, 144, kBlock1 + 2);
    poke32(bytes, 176, kDirectory + 2);
    ASSERT_TRUE(r.read(bytes)) << r.lastMessage().toStdString();
    EXPECT_EQ(r.para.plptwork, 3);
    // Word 19 is the last of a 20-word head, so finding it here shows that the head length came
    // from the file and was not taken as the 16 words used elsewhere.
    EXPECT_EQ(r.blocks.gManageX[19], 119);
    EXPECT_EQ(r.blocks.gManageYY[1][16], 116);
    EXPECT_EQ(r.blocks.gManageYY[4][19], 119);
    // The values begin after the 20 head words, and X is sized by its own count.
    ASSERT_EQ(r.work.gWorkX.size(), 15u);
    // X is scaled by the Electro exponent of -4: 10000 * 0.0001 = 1.0. Five values make an array
    // of 5 + 10 = 15 although plptwork stays 3.
    EXPECT_EQ(r.work.gWorkX[0], 1.0f);
    EXPECT_EQ(r.work.gWorkX[4], 5.0f);
    EXPECT_EQ(r.work.gWorkY[1], 2e-6f);
    EXPECT_EQ(r.work.gWorkYY[0][4], 9.0f);
}

TEST(OldDataFile, DamagedFilesChangeNothing)
{
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    // In each channel block word 8 is the head length and word 9 the value count. The first block
    // takes 64 bytes of head and 12 of values, so the second starts at kData + 76. The arrays hold
    // 3 + 10 = 13 elements, which makes 14 the smallest count that does not fit.
    const Case cases[] = {
        {"cut inside the head", [](QByteArray& f) { f.truncate(180); }},
        {"cut inside the last channel", [](QByteArray& f) { f.chop(10); }},
        {"block 1 beyond the end", [](QByteArray& f) { poke32(f, 144, 1 << 24); }},
        {"negative directory offset", [](QByteArray& f) { poke32(f, 176, -400); }},
        {"negative sample count", [](QByteArray& f) { poke32(f, kBlock1 + 124, -3); }},
        {"channel longer than the arrays", [](QByteArray& f) { poke32(f, kData + 64 + 12 + 4 * 9, 14); }},
        {"negative value count", [](QByteArray& f) { poke32(f, kData + 4 * 9, -1); }},
        {"block head far longer than the file", [](QByteArray& f) { poke32(f, kData + 4 * 8, 1 << 28); }},
    };
    for (const Case& c : cases) {
        Rig r;
        QByteArray bytes = OldFile{}.bytes();
        c.damage(bytes);
        // Some of this damage lies behind intact blocks, such as the cut in the last channel. The
        // reader therefore has to check the file to its end before it stores anything; storing
        // block by block would fail the checks below.
        EXPECT_FALSE(r.read(bytes)) << c.what;
        ASSERT_EQ(r.messages.shown.size(), 1u) << c.what;
        EXPECT_TRUE(r.lastMessage().startsWith(QStringLiteral("旧格式数据文件“a.elc”已损坏"))) << c.what;
        EXPECT_EQ(r.para.plnumtechnic, 61) << c.what;
        EXPECT_EQ(r.para.piEvInit, 0.0f) << c.what;
        EXPECT_EQ(r.headline, QStringLiteral("当前标题")) << c.what;
        EXPECT_EQ(r.work.gWorkX, (std::vector<float>{42, 43})) << c.what;
        EXPECT_FALSE(r.anodic.has_value()) << c.what;
    }
}

TEST(OldDataFile, HeadlineLongerThanItsRecordIsCut)
{
    Rig r;
    OldFile file;
    file.headline = QByteArray(126, 'A');
    QByteArray bytes = file.bytes();
    // The length word claims 300 characters. The read still succeeds and stops at the 126 the
    // record holds, so an overlong headline is cut, not treated as damage.
    poke16(bytes, kHeadline, 300);
    ASSERT_TRUE(r.read(bytes));
    EXPECT_EQ(r.headline, QString(126, QLatin1Char('A')));
}

TEST(OldDataFile, OpensAFileByPath)
{
    Rig r;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧文件.elc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(OldFile{}.bytes());
    // Closing flushes the buffered bytes; the reader opens the path on its own and could otherwise
    // find a short file.
    f.close();
    ASSERT_TRUE(r.reader.OpenOldDataFile(path));
    EXPECT_EQ(r.reader.path(), path);
    EXPECT_EQ(r.para.plptwork, 3);

    // A file that cannot be opened is reported by the reader itself, with the file's name in the
    // message.
    EXPECT_FALSE(r.reader.OpenOldDataFile(dir.filePath(QStringLiteral("none.elc"))));
    EXPECT_TRUE(r.lastMessage().contains(QStringLiteral("none.elc")));
}

} // namespace
} // namespace kvn
