/*
 * Saves synthetic experiments with SaveDataFile and compares the resulting bytes with
 * hand-computed offsets, so a change of the on-disk layout shows up here. The tests share one
 * path: an Experiment supplies the inputs and state, the save writes the file and updates parts of
 * that state, and readAll fetches the bytes for f32At, i32At and mid. Later tests pass a host
 * whose callbacks log progress or inject write faults, and check that an unsuccessful save leaves
 * the earlier file and the parameter set untouched. One test binds the program's globals instead
 * of an Experiment and has to restore them itself.
 */
#include "experiment_fixture.h"

#include "core/gbk.h"

#include <QDir>
#include <QFileInfo>

#include <bit>
#include <functional>
#include <limits>


#include <cstring>

namespace kvn {
namespace {

using testing::Experiment;
using testing::f32At;
using testing::i32At;
using testing::readAll;

class Writer : public testing::WithClock {};

// Pads with spaces to n bytes, the form of the file's fixed-width text. The text must fit: a
// longer one comes back uncut, because a negative pad length yields an empty array, and the
// comparison then fails on size.
QByteArray field(const char* text, int n)
{
    QByteArray b(text);
    return b + QByteArray(n - b.size(), ' ');
}

// The key block starts at byte 512 and holds 32-byte entries, a 16-byte name followed by a 16-byte
// value. Entry 2 therefore lies at 512 + 64 = 576.
QByteArray keyEntry(const QByteArray& file, int e) { return file.mid(512 + 32 * e, 32); }

// The size adds up as 8192 bytes of header, 3 channels of 4096, 5632 of texts and tables, a
// 1024-byte directory head and a 16-byte end marker: 27152. The offsets further down follow from
// the same sums.
TEST_F(Writer, CyclicVoltammogramHoldsEveryBlockAtItsOffset)
{
    Experiment x(13, 1000);
    x.para.piEvInit = -0.2f;
    x.para.piRatioScan = 0.05f;
    x.para.NumCurrentSign = 1;
    x.para.MaterialName = QStringLiteral("不锈钢样品材料名称"); // 18 bytes in code page 936
    x.para.SoftwareVer = QStringLiteral("0.9.1");               // as read from an older file
    x.para.StrTechnicName = QStringLiteral("线性扫描循环伏安法");
    x.in.gHeadLine = QStringLiteral("主曲线");
    x.state.gFileText1 = QStringLiteral("abc");
    x.in.gMemo1Lines[0] = QStringLiteral("备忘");

    const QString p = path("cv.kv8");
    ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
    const QByteArray f = readAll(p);
    ASSERT_EQ(f.size(), 27152);

    EXPECT_EQ(f.left(64), field("KV8                     KVN7720 Electrochemistry Workstation.", 64));
    // The expected time is a constant down to the second, so this comparison depends on the clock
    // that the WithClock base supplies.
    EXPECT_EQ(f.mid(64, 64), field("Varden Quelnova Electronic Co., Ltd. 03-07-2026 14:05:09\r\n", 64));
    EXPECT_EQ(f.mid(128, 16), QByteArray("kv8 000477200001"));
    EXPECT_EQ(f.mid(144, 16), QByteArray(16, '\0'));
    EXPECT_EQ(f.mid(160, 8), QByteArray("0128 101"));
    EXPECT_EQ(f.mid(168, 84), QByteArray(84, '\0'));
    EXPECT_EQ(f.mid(252, 4), QByteArray("test"));

    // The table is compared with what LayoutFor computes for the same inputs, which alone would
    // miss an error common to both. The literal offsets used below pin the absolute positions.
    const DataFileLayout l = LayoutFor(x.in, x.state);
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(i32At(f, 256 + 4 * i), l.sectionTable[i]) << "section table entry " << i;
    // The 61 table entries take 244 bytes from 256 on and end at 500; the 12 zero bytes fill the
    // gap up to the key block at 512.
    EXPECT_EQ(f.mid(500, 12), QByteArray(12, '\0'));
    EXPECT_EQ(f.mid(4608, 512), QByteArray(512, '\0'));

    EXPECT_EQ(keyEntry(f, 0), field("Reg0", 16) + field("63", 16));
    EXPECT_EQ(keyEntry(f, 1), field("EvBias", 16) + field(" 0", 16));
    // Numbers are stored without the zero before the decimal point, and a non-negative one starts
    // with a space in place of the sign: -0.2 gives "-.2" and 0.05 gives " .05". Text values such
    // as the version get no leading space.
    EXPECT_EQ(keyEntry(f, 2), field("EvInit", 16) + field("-.2", 16));
    EXPECT_EQ(keyEntry(f, 32), field("NumTechnic", 16) + field(" 13", 16));
    EXPECT_EQ(keyEntry(f, 39), field("NumCurrentSign", 16) + field(" 1", 16));
    EXPECT_EQ(keyEntry(f, 60), field("PtWork", 16) + field(" 1000", 16));
    EXPECT_EQ(keyEntry(f, 63), field("RatioScan", 16) + field(" .05", 16));
    EXPECT_EQ(keyEntry(f, 97), field("SoftwareVer", 16) + field("1.2.3", 16));
    EXPECT_EQ(keyEntry(f, 98), field("InstrumentType", 16) + field("7720C", 16));
    EXPECT_EQ(keyEntry(f, 99), field("InstrumentSerial", 16) + field("SN0042", 16));
    // The value field holds 16 bytes, so the ninth character of the 18-byte name is dropped. Eight
    // two-byte characters fill the field exactly, leaving no padding.
    EXPECT_EQ(keyEntry(f, 100), field("MaterialName", 16) + toGbk(QStringLiteral("不锈钢样品材料名")));
    EXPECT_EQ(keyEntry(f, 101), field("StrTechnicName", 16) + QByteArray(16, ' '));
    // Entries 0 to 101 are in use; the remaining 26 of the 128 slots stay zero, not blank, up to
    // byte 4608.
    EXPECT_EQ(f.mid(512 + 32 * 102, 32 * 26), QByteArray(32 * 26, '\0'));

    // What a save changes in the parameter set.
    EXPECT_EQ(x.para.SoftwareVer, QStringLiteral("1.2.3"));
    EXPECT_EQ(x.para.InstrumentType, QStringLiteral("7720C"));
    EXPECT_EQ(x.para.InstrumentSerial, QStringLiteral("SN0042"));
    EXPECT_TRUE(x.para.StrTechnicName.isEmpty());

    // Channels 0..2, each 1000 samples then zero up to 4096 bytes.
    for (int k = 0; k < 3; ++k) {
        // 1000 floats take 4000 bytes, and sections are rounded up to a multiple of 256, hence the
        // 4096 step and the 96 zero bytes after the samples.
        const qsizetype at = 8192 + 4096 * k;
        EXPECT_EQ(f32At(f, at), 1000.0f * k + 0.5f);
        EXPECT_EQ(f32At(f, at + 4 * 999), 1000.0f * k + 999.5f);
        EXPECT_EQ(f.mid(at + 4000, 96), QByteArray(96, '\0'));
    }
    // Texts start with a two-byte length, low byte first, that counts encoded bytes and not
    // characters: three characters give 6. The explicit size of 8 is needed because the literal
    // contains a zero byte.
    EXPECT_EQ(f.mid(20480, 8), QByteArray("\x06\x00\xD6\xF7\xC7\xFA\xCF\xDF", 8));
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the \x00 escape.
    EXPECT_EQ(f.mid(20608, 5), QByteArray("\x03\x00" "abc", 5));
    EXPECT_EQ(f.mid(20992, 6), QByteArray("\x04\x00", 2) + toGbk(QStringLiteral("备忘")));
    // The directory head alone, then the end marker.
    EXPECT_EQ(i32At(f, 26112), 1024);
    EXPECT_EQ(i32At(f, 26112 + 4), 1024);
    EXPECT_EQ(i32At(f, 26112 + 16), 0);
    EXPECT_EQ(i32At(f, 26112 + 32), 13);
    EXPECT_EQ(f.mid(27136), QByteArray("\x1A\x00\x00\x00\x1A\x00\x00\x00\x1A\x00\x00\x00\x1A\x00\x00\x00", 16));
}

// The file holds the 128 limits as four columns of 32, so position 32 * c + r takes element 4 * r
// + c: position 31 holds element 124 and position 32 holds element 1. For technique 161 the save
// overwrites element 124 with 1, in the caller's array as well as in the file.
TEST_F(Writer, BatteryLimitsAreInterleavedAnd161MarksItsStorage)
{
    const struct {
        int code;
        int position;
        float value;
    } cases[] = {
        {13, 0, 0.0f}, {13, 1, 4.0f}, {13, 31, 124.0f}, {13, 32, 1.0f}, {13, 127, 127.0f},
        {161, 31, 1.0f}, {161, 32, 1.0f}, {161, 30, 120.0f},
    };
    for (const auto& c : cases) {
        Experiment x(c.code, 10);
        const QString p = path("limits.kv8");
        ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        EXPECT_EQ(f32At(readAll(p), 5632 + 4 * c.position), c.value) << c.code << " position " << c.position;
        EXPECT_EQ(x.batLimit[124], c.code == 161 ? 1.0f : 124.0f) << "in memory after " << c.code;
    }
}

// Section entries 16 and 17 are equal because channel 0 takes no space here, so the voltage
// samples start right at 8192. Entry 18 marks their end, 4096 bytes further. The text and
// directory blocks then bring the total to 18944 before the end marker.
TEST_F(Writer, CyclingFileStoresOnlyTheVoltageChannel)
{
    Experiment x(161, 1000);
    const QString p = path("c161.kv8");
    ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
    const QByteArray f = readAll(p);
    EXPECT_EQ(f.size(), 18944 + 16);
    EXPECT_EQ(i32At(f, 256 + 4 * 16), 8192);
    EXPECT_EQ(i32At(f, 256 + 4 * 17), 8192);
    EXPECT_EQ(i32At(f, 256 + 4 * 18), 12288);
    EXPECT_EQ(f32At(f, 8192), 1000.5f); // gWorkY, not gWorkX
    EXPECT_EQ(f32At(f, 5756), 1.0f);
    EXPECT_EQ(x.state.gChannelFlags, SetTechnicChannels(161));
}

// The table has 32 rows of 16 values in memory, at 16 * row + col, but is written one column after
// another, at 32 * col + row. Row 1, column 1 is thus element 17 in memory and byte 6144 + 4 * 33
// = 6276 in the file.
TEST_F(Writer, ResultTableIsStoredColumnByColumn)
{
    ResultValues r;
    r.gStepResultValid = 1;
    r.gSolutionResistance = 12.5f;
    r.gAlloyAmount = 3.25f;
    r.gTinSpare0 = 0.75f;
    r.gResistanceOverflow = 1;
    r.gSpacingFactor = 0.625f;
    r.gPeakMethod = 2;
    r.gPeakCycle = 3;
    r.gPeakStart[1] = 17;
    r.gPeakArea[8] = -4.5f;
    r.gPeakHeight[1] = 2e-6f;

    auto at = [](int row, int col) { return 6144 + 4 * (32 * col + row); };
    const struct {
        int code;
        int row, col;
        float value;
    } cases[] = {
        // 11..129: the peak table; NumResult comes from the parameter set.
        {13, 0, 0, 2.0f}, {13, 1, 0, 2.0f}, {13, 8, 0, 3.0f}, {13, 1, 1, 17.0f}, {13, 12, 1, 2e-6f},
        {13, 13, 8, -4.5f}, {13, 0, 9, 0.0f}, {13, 31, 15, 0.0f},
        {129, 1, 1, 17.0f},
        // 81 and 86 keep their own layouts although they lie in 11..129.
        {81, 1, 0, 1.0f}, {81, 1, 1, 12.5f}, {81, 0, 0, 0.0f},
        {86, 0, 1, 0.75f}, {86, 6, 1, 3.25f}, {86, 1, 1, 0.0f},
        {271, 1, 1, 1.0f}, {276, 3, 3, 0.625f},
        // Other codes keep the table as it stands (the battery runs' stage table).
        {151, 2, 3, 7.0f}, {130, 2, 3, 7.0f}, {0, 5, 0, 9.0f},
    };
    for (const auto& c : cases) {
        Experiment x(c.code, 4);
        x.para.NumResult = 2;
        x.in.results = r;
        // The filler 9 tells the two outcomes apart: techniques that build their own table must
        // turn unused cells into 0, while the others must still show 9, or the 7 placed at row 2,
        // column 3.
        x.resultTable.fill(9.0f);
        x.resultTable[16 * 2 + 3] = 7.0f;
        const QString p = path("results.kv8");
        ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        EXPECT_EQ(f32At(readAll(p), at(c.row, c.col)), c.value)
            << "code " << c.code << " (" << c.row << ", " << c.col << ")";
        // The save rebuilds the table in the caller's array too, so memory and file have to agree.
        EXPECT_EQ(x.resultTable[16 * c.row + c.col], c.value) << "in memory, code " << c.code;
    }
    EXPECT_EQ(at(1, 1), 6276);
}

TEST_F(Writer, HeaderOnlyFileIsExactlyTheFirst8192Bytes)
{
    // The sample count must not affect the size, so a curve with data is tried as well as an empty
    // one.
    for (std::int32_t samples : {0, 1000}) {
        Experiment x(13, samples);
        x.in.gFileHeaderOnly = true;
        const QString p = path("backup.kv8");
        ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        const QByteArray f = readAll(p);
        ASSERT_EQ(f.size(), 8192) << samples;
        EXPECT_EQ(f.mid(500, 12), QByteArray(12, '\0'));
        EXPECT_EQ(f.mid(4608, 512), QByteArray(512, '\0'));
        EXPECT_EQ(keyEntry(f, 0), field("Reg0", 16) + field("63", 16));
        // With no samples the channel sections have zero length, so their entries all point at the
        // end of the header. The samples test sits in the loop condition, which skips the loop
        // altogether for 1000 samples.
        for (int e = 16; samples == 0 && e < 32; ++e)
            EXPECT_EQ(i32At(f, 256 + 4 * e), 8192) << "channel entry " << e;
    }
}

// Logs what a save asks of its host. The separate lists check values, while calls keeps the order
// across the window and progress bar callbacks, which the separate lists can't show.
struct Recorder {
    std::vector<int> percents;
    QStringList texts;
    std::vector<bool> enabled;
    std::vector<std::string> calls;
    int events = 0;

    // The callbacks capture this, so the Recorder must outlive the returned host and must not be
    // moved while a save uses it.
    DataFileHost host()
    {
        DataFileHost h;
        h.setMainWindowEnabled = [this](bool on) {
            enabled.push_back(on);
            calls.push_back(on ? "enable" : "disable");
        };
        h.setStatusText = [this](const QString& t) { texts << t; };
        h.clearProgressBar = [this] { calls.push_back("clear"); };
        h.fillProgressBar = [this](int p) {
            percents.push_back(p);
            calls.push_back("fill");
        };
        h.letEventsRun = [this] { ++events; };
        return h;
    }
};

// Progress is reported at the start of a channel and after each further 100000 samples, giving 3
// steps for 250000 samples and 15 for five channels. The percentage covers the whole run: 100000
// samples into the third channel is 600000 of 1250000, or 48.
TEST_F(Writer, FiveChannelProgressEvery100000Samples)
{
    Experiment x(31, 250000);
    Recorder r;
    ASSERT_TRUE(SaveDataFile(path("sw.kv8"), x.in, x.state, r.host()).ok());
    EXPECT_EQ(r.percents, (std::vector<int>{0, 8, 16, 20, 28, 36, 40, 48, 56, 60, 68, 76, 80, 88, 96}));
    ASSERT_EQ(r.texts.size(), 15);
    EXPECT_EQ(r.texts[0], QStringLiteral("正在写盘 0%"));
    EXPECT_EQ(r.texts[1], QStringLiteral("正在写盘 8%"));
    EXPECT_EQ(r.texts[12], QStringLiteral("正在写盘 80%"));
    EXPECT_EQ(r.events, 15);
    EXPECT_EQ(r.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.calls.front(), "disable");
    EXPECT_EQ(r.calls[1], "clear");
    EXPECT_EQ(r.calls[r.calls.size() - 2], "clear");
    EXPECT_EQ(r.calls.back(), "enable");
    // 250000 floats are 1000000 bytes, which round up to 1000192, the next multiple of 256.
    EXPECT_EQ(readAll(path("sw.kv8")).size(), 8192 + 5 * 1000192 + 5632 + 1024 + 16);
}

TEST_F(Writer, EmptyCurveSavesWithoutProgressSteps)
{
    Experiment x(13, 0);
    Recorder r;
    ASSERT_TRUE(SaveDataFile(path("empty.kv8"), x.in, x.state, r.host()).ok());
    EXPECT_TRUE(r.percents.empty());
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(readAll(path("empty.kv8")).size(), 14848 + 16);
}

// Slot 2 has both points and a caption, so both are stored. A caption without points is left out,
// as for slots 0 and 5, whereas slot 9 keeps the caption already held in the state.
TEST_F(Writer, StoredOverlayTakesItsPointsAndCaption)
{
    Experiment x(13, 1000);
    x.setOverlay(2, 21, QStringLiteral("叠加2"));
    x.in.legendCaptions[0] = QStringLiteral("主曲线");
    x.in.legendCaptions[5] = QStringLiteral("未存"); // ticked but with no points
    x.state.gSlotCaption[9] = QStringLiteral("拟合");  // carried from the last file read
    x.state.gDisplayTables[12].fill(0xDEADBEEF);        // never taken from here
    x.state.gDisplayTables[13][0] = 0x00FF00FF;
    // The tables hold raw 32-bit words, so the float is stored by its bit pattern; a plain
    // conversion would store the integer 1.
    x.state.gDisplayTables[2][0] = std::bit_cast<std::uint32_t>(1.5f);

    const QString p = path("overlay.kv8");
    ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
    const QByteArray f = readAll(p);
    const int T = 20480;
    // Entry 52 is where the overlay of slot 2 starts and entry 53 where it ends. Entry 51 equals
    // 52 because the section before it is empty.
    EXPECT_EQ(i32At(f, 256 + 4 * 51), T + 5632);
    EXPECT_EQ(i32At(f, 256 + 4 * 52), T + 5632);
    EXPECT_EQ(i32At(f, 256 + 4 * 53), T + 5632 + 256);
    const int o = T + 5632;
    EXPECT_EQ(f32At(f, o), 200.0f);
    EXPECT_EQ(f32At(f, o + 4), 210.0f);
    EXPECT_EQ(f32At(f, o + 8), 220.0f);
    // A point is three consecutive floats, 12 bytes. The third value of point 20 is at byte 248,
    // so 21 points end at 252 and 4 zero bytes round the section up to 256.
    EXPECT_EQ(f32At(f, o + 12 * 20 + 8), 225.0f);
    EXPECT_EQ(f.mid(o + 252, 4), QByteArray(4, '\0'));

    // Captions share the 64-byte text records that start with the memo lines; record 48 + n
    // belongs to slot n, so slot 2 is record 50.
    const int r1 = T + 512;
    EXPECT_EQ(f.mid(r1 + 64 * 48, 2), QByteArray(2, '\0'));
    EXPECT_EQ(f.mid(r1 + 64 * 50, 7), QByteArray("\x05\x00", 2) + toGbk(QStringLiteral("叠加2")));
    EXPECT_EQ(f.mid(r1 + 64 * 53, 2), QByteArray(2, '\0'));
    EXPECT_EQ(f.mid(r1 + 64 * 57, 6), QByteArray("\x04\x00", 2) + toGbk(QStringLiteral("拟合")));
    EXPECT_EQ(x.state.gSlotCaption[2], QStringLiteral("叠加2"));
    EXPECT_TRUE(x.state.gSlotCaption[5].isEmpty());

    const int r2 = T + 4608;
    // Table 12 is rebuilt from the point counts on saving, so the 21 of slot 2 replaces the filler
    // set above and the other elements become 0.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i32At(f, r2 + 64 * 12 + 4 * i), i == 2 ? 21 : 0) << "table 12 element " << i;
    EXPECT_EQ(i32At(f, r2 + 64 * 13), 0x00FF00FF);
    EXPECT_EQ(f32At(f, r2 + 64 * 2), 1.5f);
}

TEST_F(Writer, DirectoryCarriesSlicesAndPulseColumns)
{
    {
        Experiment x(111, 100);
        x.in.gSlice = 4;
        x.sliceData.resize(400);
        for (int i = 0; i < 400; ++i)
            x.sliceData[i] = static_cast<float>(i) - 0.25f;
        // The resize above can move the buffer, so the inputs are bound again before the save
        // reads the slices.
        x.bind();
        const QString p = path("ac.kv8");
        ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        const QByteArray f = readAll(p);
        // Three channels of 100 floats take 512 bytes each after rounding: 8192 + 1536 + 5632 =
        // 15360. From there the directory has a 1024-byte head, 256 bytes of texts and then the
        // data, where 400 slice values round up to 1792 bytes, making 3072.
        const int D = 15360;
        ASSERT_EQ(f.size(), D + 3072 + 16);
        EXPECT_EQ(i32At(f, D), 3072);
        EXPECT_EQ(i32At(f, D + 4 * (16 + 8 * 10 + 1)), 400);
        EXPECT_EQ(f.mid(D + 1024, 64), field("0123456789ABCDEF", 32) + QByteArray("0123456789ABCDEF0123456789ABCDEF"));
        EXPECT_EQ(f.mid(D + 1024 + 64, 192), QByteArray(192, '\0'));
        EXPECT_EQ(f32At(f, D + 1280), -0.25f);
        EXPECT_EQ(f32At(f, D + 1280 + 4 * 399), 398.75f);
        EXPECT_EQ(x.state.gSectionDir, BuildSectionDir(111, 100, 4).head());
        EXPECT_EQ(x.state.gDirTexts[1], QByteArray("0123456789ABCDEF0123456789ABCDEF"));
    }
    {
        // gPulseYY held sample by sample (five columns per row): a strided column view.
        Experiment x(71, 100);
        std::vector<float> rows(5 * 100);
        for (int i = 0; i < 100; ++i)
            for (int c = 0; c < 5; ++c)
                rows[5 * i + c] = static_cast<float>(10 * c) + static_cast<float>(i) / 8;
        // Each view is a start pointer, a count and a stride, so column c reads elements c, c + 5,
        // c + 10 and so on. A writer that ignored the stride would mix the columns.
        for (int c = 0; c < 5; ++c)
            x.in.gPulseYY[c] = {rows.data() + c, 100, 5};
        const QString p = path("pad.kv8");
        ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        const QByteArray f = readAll(p);
        const int D = 15360;
        ASSERT_EQ(f.size(), D + 2304 + 16);
        EXPECT_EQ(f.mid(D + 1024, 32), field("1111111111111111", 32));
        // For technique 71 the data starts with column 1 (values from 10), and column 2 follows
        // 512 bytes later; column 0 isn't part of the directory.
        EXPECT_EQ(f32At(f, D + 1280), 10.0f);
        EXPECT_EQ(f32At(f, D + 1280 + 4 * 99), 10.0f + 99.0f / 8);
        EXPECT_EQ(f32At(f, D + 1792), 20.0f);
        EXPECT_EQ(f.mid(D + 1280 + 400, 112), QByteArray(112, '\0'));
    }
}

// Wraps the real replacing file and fails once a number of bytes has gone through, like a
// disk that fills up mid-way; a transient fault lets the writes after the failing one pass.
class FailingFile : public OutputFile {
public:
    FailingFile(std::unique_ptr<OutputFile> real, std::int64_t failAfter, bool transient)
        : mReal(std::move(real)), mLeft(failAfter), mTransient(transient)
    {
    }
    bool write(const char* data, std::int64_t size) override
    {
        // The failing write passes nothing on. A lasting fault leaves 0 bytes, so later non-empty
        // writes fail too; a transient one lifts the limit, and the real file would end up with a
        // gap if the saver forgot the failure and committed.
        if (size > mLeft) {
            mLeft = mTransient ? std::numeric_limits<std::int64_t>::max() : 0;
            return false;
        }
        mLeft -= size;
        return mReal->write(data, size);
    }
    bool commit() override { return mReal->commit(); }
    void discard() override { mReal->discard(); }
    QString errorString() const override { return QStringLiteral("No space left on device"); }

private:
    std::unique_ptr<OutputFile> mReal;
    std::int64_t mLeft;
    bool mTransient;
};

TEST_F(Writer, FailedWriteLeavesThePreviousFileAsItWas)
{
    const QString p = path("keep.kv8");
    Experiment first(13, 1000);
    ASSERT_TRUE(SaveDataFile(p, first.in, first.state).ok());
    const QByteArray before = readAll(p);

    // The limits hit the very first write, a point just past the 8192-byte header, and the middle
    // of the first channel, which is 1000192 bytes long.
    const struct {
        std::int64_t failAfter;
        bool transient;
    } faults[] = {{0, false}, {9000, false}, {600000, false}, {0, true}, {600000, true}};
    for (const auto [failAfter, transient] : faults) {
        Experiment second(31, 250000);
        Recorder r;
        DataFileHost host = r.host();
        // The lambda copies both fault values, and since they are structured bindings this capture
        // needs C++20. When the real file can't be opened, null is handed on without a wrapper.
        host.openOutput = [=](const QString& target, QString* error) -> std::unique_ptr<OutputFile> {
            auto real = openReplacingFile(target, error);
            return real ? std::make_unique<FailingFile>(std::move(real), failAfter, transient) : nullptr;
        };
        const SaveResult res = SaveDataFile(p, second.in, second.state, host);
        EXPECT_FALSE(res.ok()) << failAfter;
        EXPECT_EQ(res.error, SaveError::Write);
        EXPECT_EQ(res.detail, QStringLiteral("No space left on device"));
        EXPECT_EQ(readAll(p), before) << "after failing at " << failAfter;
        EXPECT_EQ(r.enabled, (std::vector<bool>{false, true}));
        EXPECT_EQ(r.calls[r.calls.size() - 2], "clear");
        ASSERT_FALSE(r.texts.isEmpty());
        // After a failure the last status text must be empty, so the percentage reached doesn't
        // stay on screen.
        EXPECT_TRUE(r.texts.back().isEmpty()) << "no stale progress text";
    }
    // The listing also proves that no temporary file is left beside the kept one after the five
    // failed saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.kv8")});
}

TEST_F(Writer, UnwritableFolderReportsFailure)
{
    Experiment x(13, 100);
    const SaveResult missing = SaveDataFile(path("no/such/folder/x.kv8"), x.in, x.state);
    EXPECT_EQ(missing.error, SaveError::Open);

    // A folder nobody can write into, the superuser neither: its "folder" is a data file.
    const QString blocker = path("keep.kv8");
    ASSERT_TRUE(SaveDataFile(blocker, x.in, x.state).ok());
    const QByteArray before = readAll(blocker);
    Experiment other(11, 50);
    Recorder r;
    const SaveResult res = SaveDataFile(blocker + QStringLiteral("/x.kv8"), other.in, other.state, r.host());
    EXPECT_EQ(res.error, SaveError::Open);
    EXPECT_EQ(readAll(blocker), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.kv8")});
    // The window is disabled before the output is opened, so this early failure must enable it
    // again too.
    EXPECT_EQ(r.enabled, (std::vector<bool>{false, true}));
}

TEST_F(Writer, InputsShorterThanTheLayoutAreRefusedBeforeAnythingIsWritten)
{
    const QString p = path("keep.kv8");
    Experiment good(13, 100);
    ASSERT_TRUE(SaveDataFile(p, good.in, good.state).ok());
    const QByteArray before = readAll(p);

    const struct {
        const char* name;
        // Each entry breaks one input of an otherwise valid experiment. Switching to 111 or 72
        // makes the layout require slices or pulse columns that a technique 13 experiment doesn't
        // need.
        std::function<void(Experiment&)> spoil;
    } cases[] = {
        {"channel shorter than PtWork", [](Experiment& x) { x.work[2].resize(50); }},
        {"negative PtWork", [](Experiment& x) { x.para.plptwork = -1; }},
        {"overlay count beyond its arrays", [](Experiment& x) { x.setOverlay(1, 5, "a"); x.state.gSaveSlotCount[1] = 6; }},
        {"negative overlay count", [](Experiment& x) { x.state.gSaveSlotCount[3] = -2; }},
        {"slices missing", [](Experiment& x) { x.para.plnumtechnic = 111; x.in.gSlice = 4; }},
        {"negative slices", [](Experiment& x) { x.para.plnumtechnic = 111; x.in.gSlice = -4; }},
        {"pulse column missing", [](Experiment& x) { x.para.plnumtechnic = 72; }},
        {"battery table too short", [](Experiment& x) { x.in.gBatLimit = x.in.gBatLimit.first(100); }},
    };
    for (const auto& c : cases) {
        Experiment x(13, 100);
        x.para.SoftwareVer = QStringLiteral("0.9.1");
        c.spoil(x);
        // The view in the inputs keeps its old length when the vector shrinks, so it is taken
        // again; otherwise the short channel would still look 100 samples long.
        x.in.work[2] = x.work[2];
        Recorder r;
        const SaveResult res = SaveDataFile(p, x.in, x.state, r.host());
        EXPECT_EQ(res.error, SaveError::BadInput) << c.name;
        EXPECT_EQ(readAll(p), before) << c.name;
        // The old version text must survive, which shows that the refusal comes before the save
        // updates the parameter set.
        EXPECT_EQ(x.para.SoftwareVer, QStringLiteral("0.9.1")) << c.name;
        EXPECT_EQ(r.enabled, (std::vector<bool>{false, true})) << c.name;
    }
}

TEST_F(Writer, BoundToTheTechniqueStateTheSaveMarksItsGlobals)
{
    const TechnicPara savedPara = gTechnicPara;
    const auto savedLimits = gBatLimit;
    gTechnicPara = TechnicPara{};
    gTechnicPara.plnumtechnic = 161;
    gTechnicPara.plptwork = 3;
    gTechnicPara.piperiodP = 0.5f;
    gStepValue[0] = 0.25f;

    DataFileInputs in;
    // bindTechniqueState links the inputs to the globals, so the save's own changes land in
    // gTechnicPara and gBatLimit. The result table and the voltage channel are supplied separately
    // below.
    bindTechniqueState(in);
    std::array<float, 512> results{};
    std::vector<float> y = {3.5f, 3.6f, 3.7f};
    in.gResultTable = results;
    in.work[1] = y;
    DataFileState state;
    const QString p = path("bound.kv8");
    const bool ok = SaveDataFile(p, in, state).ok();
    // Results are copied out and the globals restored before the first ASSERT, since a failing
    // ASSERT leaves the function at once and would pass the changed globals on to later tests.
    const float mark = gBatLimit[124];
    const QString version = gTechnicPara.SoftwareVer;
    gTechnicPara = savedPara;
    gBatLimit = savedLimits;
    gStepValue[0] = 0;

    ASSERT_TRUE(ok);
    EXPECT_EQ(mark, 1.0f);
    EXPECT_EQ(version, QStringLiteral(KVN_VERSION_TEXT));
    const QByteArray f = readAll(p);
    EXPECT_EQ(keyEntry(f, 21), field("PeriodP", 16) + field(" .5", 16));
    EXPECT_EQ(f32At(f, 5120), 0.25f);
    // Channel 0 takes no space for 161, so the third voltage sample is at 8192 + 2 * 4.
    EXPECT_EQ(f32At(f, 8192 + 8), 3.7f);
}

} // namespace
} // namespace kvn
