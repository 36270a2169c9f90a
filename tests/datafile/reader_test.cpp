/*
 * Writes experiments to disk with SaveDataFile, reads the bytes back into a second set of arrays
 * and compares the two, then does the same with copies whose tags, offsets or counts were patched.
 * An Experiment is the source, a Target the destination, and the Reader fixture supplies the host
 * callbacks and records what they are told. A Target is often filled with an earlier file's values
 * first, so that blocks a read replaces, clears or leaves can be told apart. For refused files, a
 * text made from the Target before and after the read must be the same.
 */
#include "experiment_fixture.h"

#include "core/user_messages.h"
#include "datafile/reader.h"

#include <QFile>

#include <bit>
#include <map>
#include <optional>
#include <cstring>
#include <functional>
#include <limits>

namespace kvn {
namespace {

using testing::Experiment;
using testing::f32At;
using testing::i32At;
using testing::readAll;

// The experiment a read fills, in plain arrays.
struct Target {
    TechnicPara para;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
    DataFileExperiment exp;
    DataFileState state;

    // Binds the experiment to this object's own arrays, so that the read writes straight into them
    // and the tests can look at them directly.
    Target()
    {
        exp.para = &para;
        exp.gStepValue = stepValue;
        exp.gStepTime = stepTime;
        exp.gBatCurrent = batCurrent;
        exp.gBatTime = batTime;
        exp.gBatLimit = batLimit;
        exp.gResultTable = resultTable;
    }
    // A copy would carry an exp that still points into the first object's arrays, so copying is
    // ruled out.
    Target(const Target&) = delete;

    // What the experiment held before: every block a read may replace holds something.
    void fillWithEarlierFile()
    {
        para.EvBias = 9.5f;
        para.StrTechnicName = QStringLiteral("earlier");
        para.IaScaleE2 = 3.0f;
        stepValue.fill(-1.0f);
        batLimit.fill(-2.0f);
        // Seven elements is a length that no read in these tests produces, so finding 7 afterwards
        // proves that an array was left alone.
        for (auto& w : exp.work)
            w.assign(7, -3.0f);
        exp.gHeadLine = QStringLiteral("earlier headline");
        exp.gMemo1Lines[0] = QStringLiteral("earlier memo");
        // Slots 9 and 15 are set although the written files have nothing for them. A full read
        // must bring them to zero, which shows that the count array is replaced as a whole. Slot 1
        // has 4 points and arrays of 5, the one spare element a read also gives.
        exp.gSlotCount = {0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1};
        exp.curveSlots[1] = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}};
        exp.gSlice = 9;
        exp.gSliceData.assign(3, 4.0f);
        exp.gPulseYY[1].assign(3, 5.0f);
        exp.sectionTable.fill(77);
        state.gSlotCaption[1] = QStringLiteral("earlier caption");
        state.gDisplayTables[2][0] = 123;
        state.gSectionDir[4] = 5;
        state.gDirTexts[0] = "earlier";
        state.gFileText1 = QStringLiteral("earlier text");
    }
};

// Compares floats by their bits, so that 0.0 and -0.0 differ and a NaN equals itself: 1.0f becomes
// 3f800000.
QString bitsOf(float v) { return QString::number(std::bit_cast<std::uint32_t>(v), 16); }

// The joined text depends on the length as well as the values, so arrays of different size do not
// compare equal, and a failure prints the values as hex words.
template <typename C>
QString floatsOf(const C& c)
{
    QStringList s;
    for (float v : c)
        s << bitsOf(v);
    return s.join(QLatin1Char(','));
}

template <typename C>
QString numbersOf(const C& c)
{
    QStringList s;
    for (auto v : c)
        s << QString::number(v);
    return s.join(QLatin1Char(','));
}

// Everything a read may change, as one text, so a refused read can be shown to change
// nothing.
QString fingerprint(const Target& t)
{
    // Parameters are taken through kParaKeys, so a key added to that table is covered without a
    // change here. The other blocks are listed by hand: a new field that a read may change has to
    // be added, or the refusal tests will not notice when it changes.
    QStringList s;
    for (const ParaKey& k : kParaKeys) {
        switch (k.type) {
        case ParaType::Single: s << bitsOf(t.para.*k.single); break;
        case ParaType::Long: s << QString::number(t.para.*k.integer); break;
        case ParaType::Text: s << t.para.*k.text; break;
        }
    }
    s << floatsOf(t.stepValue) << numbersOf(t.stepTime) << floatsOf(t.batCurrent) << floatsOf(t.batTime)
      << floatsOf(t.batLimit) << floatsOf(t.resultTable);
    const DataFileExperiment& e = t.exp;
    s << bitsOf(e.results.gSolutionResistance) << QString::number(e.results.gPeakMethod) << QString::number(e.gDataVersion);
    // The key table belongs to the comparison because it is filled from the file early and
    // outlives the read; a refused file must not leave its keys behind.
    for (int i = 0; i < kv8::kKeyTableSlots; ++i)
        s << e.gReadParaKeyTable.key[i] << e.gReadParaKeyTable.value[i];
    s << QString::number(e.gReadParaKeyTable.searchCount) << numbersOf(e.sectionTable);
    for (const auto& w : e.work)
        s << floatsOf(w);
    s << e.gHeadLine << e.gSingleCurveMode << QStringList(e.gMemo1Lines.begin(), e.gMemo1Lines.end())
      << QStringList(e.gMemo2Lines.begin(), e.gMemo2Lines.end()) << numbersOf(e.gSlotCount);
    for (const auto& c : e.curveSlots)
        s << floatsOf(c.x) << floatsOf(c.y) << floatsOf(c.y2);
    s << QString::number(e.gSlice) << floatsOf(e.gSliceData);
    for (const auto& c : e.gPulseYY)
        s << floatsOf(c);
    const DataFileState& st = t.state;
    s << numbersOf(st.gChannelFlags.stored) << numbersOf(st.gSectionDir);
    for (const auto& d : st.gDirTexts)
        s << QString::fromLatin1(d.toHex());
    s << QStringList(st.gSlotCaption.begin(), st.gSlotCaption.end()) << st.gFileText1 << st.gFileText3;
    for (const auto& d : st.gDisplayTables)
        s << numbersOf(d);
    return s.join(QLatin1Char('|'));
}

// --- Patching a written file ------------------------------------------------------------

void putAt(QByteArray& f, qsizetype at, const QByteArray& bytes) { f.replace(at, bytes.size(), bytes); }
// Overwrites four bytes in place. The patch has the same length as what it replaces, so the file
// keeps its size and later offsets stay valid, which lets a test change one field and nothing
// else.
void i32To(QByteArray& f, qsizetype at, std::int32_t v)
{
    char b[4];
    putI32(b, v);
    putAt(f, at, QByteArray(b, 4));
}
void f32To(QByteArray& f, qsizetype at, float v)
{
    char b[4];
    putF32(b, v);
    putAt(f, at, QByteArray(b, 4));
}
// Tags are four-character ASCII fields that start at byte 128: tag 1, the version, is at 132 and
// tag 8 at 160. Shorter texts are padded to the field width.
void tagTo(QByteArray& f, int t, const char* text) { putAt(f, 128 + 4 * t, fixedAscii(text, 4)); }
// Entries are counted from 1 because entry 0 of the key table holds the entry count, not a
// parameter. The key has to be one of kParaKeys: -1 would send keyValueTo to an address in front
// of the table.
int keyEntry(const char* key)
{
    for (size_t i = 0; i < kParaKeys.size(); ++i)
        if (std::strcmp(kParaKeys[i].key, key) == 0)
            return static_cast<int>(i) + 1;
    return -1;
}
// An entry is 32 bytes, 16 for the key and 16 for its value as text. For RatioScan, entry 63, the
// value starts at 512 + 32 * 63 + 16 = 2544.
void keyValueTo(QByteArray& f, const char* key, const char* value)
{
    putAt(f, 512 + 32 * keyEntry(key) + 16, fixedAscii(value, 16));
}
// The section table at byte 256 holds 32-bit file offsets. It is read from the patched file, so a
// test that changes an entry moves the place where later helpers such as dirField look.
std::int32_t sectionEntry(const QByteArray& f, int i) { return i32At(f, 256 + 4 * i); }
// Field j (0 size, 1 count, 2 element size, 3 type, 4 slices) of directory entry i.
qsizetype dirField(const QByteArray& f, int i, int j) { return sectionEntry(f, 59) + 4 * (16 + 8 * i + j); }

// Gives each test a recorder for messages, legend boxes and the current sign. An empty legend map
// or an empty anodicSelected means that the read never called that part of the host.
class Reader : public testing::WithClock {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so it encloses the message
        // recorder's time as the current handler.
        testing::WithClock::SetUp();
        UserMessages::setCurrent(&messages);
        host.window.letEventsRun = [] {};
        host.setLegendBox = [this](int k, const QString& caption, bool ticked) {
            legend[k] = {caption, ticked};
        };
        host.selectCurrentSign = [this](bool anodic) { anodicSelected = anodic; };
    }
    void TearDown() override
    {
        UserMessages::setCurrent(nullptr);
        testing::WithClock::TearDown();
    }

    // Uses EXPECT and not ASSERT, because a function that returns a value cannot contain an
    // ASSERT. A failed save is still recorded, and the test goes on with whatever bytes there are.
    // A second file in the same test needs a name of its own.
    QByteArray save(Experiment& x, const char* name = "f.kv8")
    {
        const QString p = path(name);
        EXPECT_TRUE(SaveDataFile(p, x.in, x.state).ok());
        return readAll(p);
    }
    ReadResult read(const QByteArray& file, Target& t) { return ReadDataFileBytes(file, t.exp, t.state, host); }

    ScriptedMessages messages;
    DataFileReadHost host;
    std::map<int, std::pair<QString, bool>> legend;
    std::optional<bool> anodicSelected;
};

// An experiment with something distinct in every block the file carries.
void fillExperiment(Experiment& x)
{
    // The loop below overwrites the integer parameters, the technique code among them, so the code
    // is kept here and put back afterwards. The code decides which blocks the writer and the
    // reader handle.
    const std::int32_t code = x.para.plnumtechnic;
    for (size_t i = 0; i < kParaKeys.size(); ++i) {
        const ParaKey& k = kParaKeys[i];
        const auto n = static_cast<int>(i);
        // Gives 0.5, -0.5, 1.5, -1.0 and so on: each is distinct and exact in binary, so it
        // survives the way through decimal text without rounding. The integers run -40, -37, -34
        // and turn positive at index 14.
        if (k.type == ParaType::Single)
            x.para.*k.single = (n % 2 ? -0.25f : 0.5f) * static_cast<float>(n + 1);
        else if (k.type == ParaType::Long)
            x.para.*k.integer = 3 * n - 40;
    }
    x.para.plnumtechnic = code;
    // The fixture's work arrays are ten elements longer than the number of samples, and the count
    // in the file must be the samples alone.
    x.para.plptwork = static_cast<std::int32_t>(x.work[0].size()) - 10;
    // Directions and sign need legal values here, since the reader replaces others by its defaults
    // and the round trip would then differ.
    x.para.plNumXdirection = 1;
    x.para.plNumydirection = -1;
    x.para.NumCurrentSign = 1;
    x.para.NumResult = 3;
    // An exact binary fraction, so that sample times rebuilt from it can be compared for equality.
    x.para.piperiodP = 0.5f;
    x.para.MaterialName = QStringLiteral("不锈钢");
    for (int i = 0; i < 32; ++i) {
        x.stepValue[i] = 0.5f * static_cast<float>(i) - 2;
        x.stepTime[i] = 7 * i - 3;
        x.batCurrent[i] = 0.125f * static_cast<float>(i + 1);
        x.batTime[i] = 60.0f * static_cast<float>(i);
    }
    x.in.results.gPeakMethod = 2;
    x.in.results.gPeakCycle = 5;
    for (int k = 1; k <= 8; ++k) {
        x.in.results.gPeakOn[k] = k % 2;
        x.in.results.gPeakTop[k] = 10 * k;
        x.in.results.gPeakArea[k] = 0.75f * static_cast<float>(k);
    }
    x.in.gHeadLine = QStringLiteral("主曲线");
    x.in.gSingleCurveMode = QStringLiteral("mode");
    x.state.gFileText1 = QStringLiteral("text one");
    x.state.gFileText3 = QStringLiteral("文本三");
    x.in.gMemo1Lines[0] = QStringLiteral("备忘一");
    x.in.gMemo1Lines[31] = QStringLiteral("last memo 1");
    x.in.gMemo2Lines[15] = QStringLiteral("last memo 2");
    // The display tables are 32-bit words; a float is put in by its bits, not converted to the
    // integer 1.
    x.state.gDisplayTables[2][0] = std::bit_cast<std::uint32_t>(1.5f);
    x.state.gDisplayTables[13][4] = 7;
    x.setOverlay(1, 21, QStringLiteral("一号"));
    x.setOverlay(3, 5, QStringLiteral("third"));
    const std::int32_t n = x.para.plptwork;
    // Codes 111 to 115 carry slices: four runs of n values each, stored one after another in a
    // single array.
    if (code >= 111 && code <= 115) {
        x.in.gSlice = 4;
        x.sliceData.resize(4 * static_cast<size_t>(n));
        for (size_t i = 0; i < x.sliceData.size(); ++i)
            x.sliceData[i] = static_cast<float>(i) - 0.25f;
    }
    for (int c = 0; c < 5; ++c) {
        x.pulse[c].resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            x.pulse[c][i] = static_cast<float>(10 * c) + static_cast<float>(i) / 8;
    }
    // Has to come last: the resizes above may have moved the vectors' storage, and the save must
    // see the present arrays.
    x.bind();
}

class RoundTrip : public Reader, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(RoundTrip, ReadGivesBackWhatWasWritten)
{
    const std::int32_t code = GetParam();
    const std::int32_t n = 300; // channels of 1200 bytes padded to 1280
    Experiment x(code, n);
    fillExperiment(x);
    const QByteArray f = save(x);

    Target t;
    // The earlier values make a skipped block visible; with a fresh Target, a field the read
    // forgot could pass as a zero.
    t.fillWithEarlierFile();
    ASSERT_TRUE(read(f, t).ok());
    EXPECT_TRUE(messages.shown.empty());

    for (const ParaKey& k : kParaKeys) {
        SCOPED_TRACE(k.key);
        switch (k.type) {
        case ParaType::Single: EXPECT_EQ(bitsOf(t.para.*k.single), bitsOf(x.para.*k.single)); break;
        case ParaType::Long: EXPECT_EQ(t.para.*k.integer, x.para.*k.integer); break;
        case ParaType::Text:
            // The technique name is left out of the comparison because a read does not take it
            // from the file; the check after the loop expects the earlier text.
            if (k.text != &TechnicPara::StrTechnicName) {
                EXPECT_EQ(t.para.*k.text, x.para.*k.text);
            }
            break;
        }
    }
    EXPECT_EQ(t.para.StrTechnicName, QStringLiteral("earlier"));
    EXPECT_EQ(t.para.IaScaleE2, 3.0f); // not in the file
    EXPECT_EQ(t.para.SoftwareVer, QStringLiteral("1.2.3"));
    EXPECT_EQ(t.para.InstrumentType, QStringLiteral("7720C"));
    EXPECT_EQ(anodicSelected, std::optional<bool>(true));

    EXPECT_EQ(t.stepValue, x.stepValue);
    EXPECT_EQ(t.stepTime, x.stepTime);
    EXPECT_EQ(t.batCurrent, x.batCurrent);
    EXPECT_EQ(t.batTime, x.batTime);
    EXPECT_EQ(t.batLimit, x.batLimit);
    EXPECT_EQ(t.resultTable, x.resultTable);
    if (code != 161) {
        EXPECT_EQ(t.exp.results.gPeakMethod, 2);
        EXPECT_EQ(t.exp.results.gPeakCycle, 5);
        EXPECT_EQ(t.exp.results.gPeakTop, x.in.results.gPeakTop);
        EXPECT_EQ(t.exp.results.gPeakOn, x.in.results.gPeakOn);
        EXPECT_EQ(t.exp.results.gPeakArea, x.in.results.gPeakArea);
    }

    const ChannelFlags flags = SetTechnicChannels(code);
    EXPECT_EQ(t.state.gChannelFlags, flags);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const std::vector<float>& w = t.exp.work[k];
        // Code 161 resizes the first three channels to n + 1667 and leaves the other two alone;
        // the other codes resize all five to n + 10. With n = 300 that is 1967 against 310
        // elements.
        if (code == 161) {
            if (k > 2) {
                EXPECT_EQ(w.size(), 7u) << "kept its size";
                continue;
            }
            ASSERT_EQ(w.size(), static_cast<size_t>(n) + 1667);
        } else {
            ASSERT_EQ(w.size(), static_cast<size_t>(n) + 10);
        }
        // A stored channel must match sample by sample and be zero right after the last one. A
        // channel the code does not store is cleared, so nothing of the earlier file's -3.0 shows;
        // for 161 such channels are rebuilt and checked below.
        if (flags.stored[k]) {
            EXPECT_EQ(floatsOf(std::span(w).first(n)), floatsOf(std::span(x.work[k]).first(n)));
            EXPECT_EQ(w[n], 0.0f);
        } else if (code != 161) {
            EXPECT_EQ(floatsOf(w), floatsOf(std::vector<float>(n + 10, 0.0f)));
        }
    }
    // The sample period was set to 0.5, so the time at sample 299 is 299 * 0.5 = 149.5. The
    // current comes from batCurrent[1], which fillExperiment set to 0.125 * 2 = 0.25.
    if (code == 161) {
        // Every stored sample is a charging marker (1000 and above): X rebuilt as time,
        // Y2 the charge current.
        EXPECT_EQ(t.exp.work[0][299], 149.5f);
        EXPECT_EQ(t.exp.work[2][0], x.batCurrent[1]);
        EXPECT_EQ(t.exp.work[2][299], x.batCurrent[1]);
    }

    EXPECT_EQ(t.exp.gHeadLine, x.in.gHeadLine);
    EXPECT_EQ(t.exp.gSingleCurveMode, x.in.gSingleCurveMode);
    EXPECT_EQ(t.state.gFileText1, x.state.gFileText1);
    EXPECT_EQ(t.state.gFileText3, x.state.gFileText3);
    EXPECT_EQ(t.exp.gMemo1Lines, x.in.gMemo1Lines);
    EXPECT_EQ(t.exp.gMemo2Lines, x.in.gMemo2Lines);
    EXPECT_EQ(t.state.gSlotCaption, x.state.gSlotCaption);
    EXPECT_EQ(legend[1], std::make_pair(QStringLiteral("一号"), true));
    EXPECT_EQ(legend[2], std::make_pair(QString(), false));
    // The read reports eight legend boxes, the unused ones with an empty caption and no tick, so
    // that captions of the earlier file disappear from the window.
    EXPECT_EQ(legend.size(), 8u);
    EXPECT_EQ(t.state.gDisplayTables[2], x.state.gDisplayTables[2]);
    EXPECT_EQ(t.state.gDisplayTables[13], x.state.gDisplayTables[13]);
    EXPECT_EQ(t.exp.gSlotCount, (std::array<std::int32_t, 16>{0, 21, 0, 5}));
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        const CurveSlotArrays& c = t.exp.curveSlots[k];
        // Overlay arrays get one element more than their points: 21 points for slot 1 make 22.
        const auto points = static_cast<size_t>(x.state.gSaveSlotCount[k]);
        ASSERT_EQ(c.x.size(), points + 1);
        EXPECT_EQ(floatsOf(std::span(c.x).first(points)), floatsOf(x.curveSlots[k][0]));
        EXPECT_EQ(floatsOf(std::span(c.y).first(points)), floatsOf(x.curveSlots[k][1]));
        EXPECT_EQ(floatsOf(std::span(c.y2).first(points)), floatsOf(x.curveSlots[k][2]));
    }

    EXPECT_EQ(t.state.gSectionDir, x.state.gSectionDir);
    EXPECT_EQ(t.exp.gDataVersion, 4);
    // The slice array is sized 4 * n + 11, that is 1211 for n = 300. For codes without slices the
    // earlier slice count of 9 has to stay.
    if (code >= 111 && code <= 115) {
        EXPECT_EQ(t.exp.gSlice, 4);
        ASSERT_EQ(t.exp.gSliceData.size(), 4u * n + 11);
        EXPECT_EQ(floatsOf(std::span(t.exp.gSliceData).first(4 * n)), floatsOf(x.sliceData));
        EXPECT_EQ(t.state.gDirTexts[1], QByteArray("0123456789ABCDEF0123456789ABCDEF"));
    } else {
        EXPECT_EQ(t.exp.gSlice, 9) << "no slices in the file";
    }
    if (code == 71 || code == 72) {
        EXPECT_EQ(t.state.gDirTexts[0], fixedAscii(x.state.gDirTexts[0], 32));
        // Code 71 fills pulse columns 1 and 2, code 72 columns 1 to 4. With 71 column 3 is still
        // sized to n + 11 and set to zero, while a file of another code leaves the earlier pulse
        // columns as they were.
        for (int c = 1; c <= (code == 71 ? 2 : 4); ++c) {
            SCOPED_TRACE(c);
            ASSERT_EQ(t.exp.gPulseYY[c].size(), static_cast<size_t>(n) + 11);
            EXPECT_EQ(floatsOf(std::span(t.exp.gPulseYY[c]).first(n)), floatsOf(x.pulse[c]));
        }
        if (code == 71) {
            EXPECT_EQ(t.exp.gPulseYY[3], std::vector<float>(n + 11, 0.0f));
        }
    } else {
        EXPECT_EQ(t.exp.gPulseYY[1], std::vector<float>(3, 5.0f)) << "no pulse columns in the file";
    }
    EXPECT_EQ(t.exp.sectionTable[60], sectionEntry(f, 60));
}

// The codes cover the branches of the body: 71 and 72 for two and four pulse columns, 111 for
// slices, 161 for rebuilt channels, 31 for five stored channels.
INSTANTIATE_TEST_SUITE_P(Codes, RoundTrip, ::testing::Values(13, 31, 71, 72, 111, 161, 82));

TEST_F(Reader, Version2FileLeavesTheLaterBlocksAsTheyWere)
{
    Experiment x(13, 100);
    fillExperiment(x);
    QByteArray f = save(x);
    // Only the version tag changes; the later blocks are still in the bytes. The test therefore
    // shows that the version decides what is read, not whether the data is there.
    tagTo(f, 1, "0002");
    Target t;
    t.fillWithEarlierFile();
    ASSERT_TRUE(read(f, t).ok());
    EXPECT_EQ(t.exp.gDataVersion, 2);
    EXPECT_EQ(t.para.piEvFinal, x.para.piEvFinal);
    EXPECT_EQ(t.exp.gHeadLine, x.in.gHeadLine) << "text blocks are in every version";
    EXPECT_EQ(t.exp.sectionTable[48], sectionEntry(f, 48));
    EXPECT_EQ(t.exp.sectionTable[49], 77) << "only 49 entries read";
    EXPECT_EQ(t.exp.gMemo1Lines[0], QStringLiteral("earlier memo"));
    EXPECT_EQ(t.state.gSlotCaption[1], QStringLiteral("earlier caption"));
    EXPECT_EQ(t.state.gDisplayTables[2][0], 123u);
    EXPECT_EQ(t.exp.gSlotCount[1], 4);
    EXPECT_EQ(t.exp.curveSlots[1].x.size(), 5u);
    EXPECT_EQ(t.state.gSectionDir[4], 5);
    EXPECT_EQ(t.state.gDirTexts[0], QByteArray("earlier"));
    EXPECT_TRUE(legend.empty());
}

TEST_F(Reader, Version5ShowsTheNoticeAndReadsInFull)
{
    Experiment x(72, 50);
    fillExperiment(x);
    QByteArray f = save(x);
    // A version newer than the 4 the writer puts down brings one notice, but the read goes on and
    // takes the same blocks as for version 4.
    tagTo(f, 1, "0005");
    Target t;
    ASSERT_TRUE(read(f, t).ok());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("您正在打开的数据文件的版本为：kv8_v5。如有异常，请升级本软件。"));
    EXPECT_EQ(messages.shown[0].title, QString());
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(t.exp.gDataVersion, 5);
    EXPECT_EQ(t.exp.gSlotCount[1], 21);
    EXPECT_EQ(t.state.gDirTexts[0], QByteArray("2222222222222222") + QByteArray(16, ' '));
    EXPECT_EQ(t.exp.gPulseYY[4][49], x.pulse[4][49]);
}

TEST_F(Reader, KeySearchFollowsTheTableSizeAndCase)
{
    // Each case patches a fresh copy of the saved file and then gets the parameters as read and as
    // saved, in that order.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> patch;
        std::function<void(const TechnicPara&, const TechnicPara&)> expect;
    };
    const Case cases[] = {
        {"tag 8 not 128: entry 0's 63 entries searched",
         [](QByteArray& f) { tagTo(f, 8, "0100"); },
         [](const TechnicPara& got, const TechnicPara& saved) {
             // Pins the position the case relies on: with 63 entries searched, RatioScan is the
             // last key found and the one after it is not.
             EXPECT_EQ(keyEntry("RatioScan"), 63);
             EXPECT_EQ(got.piRatioScan, saved.piRatioScan);
             EXPECT_EQ(got.piRatioConvert, 0.0f); // entry 64, read but not searched
             EXPECT_EQ(got.Add17, 0.0f);
         }},
        {"keys differing in case are not found",
         [](QByteArray& f) { putAt(f, 512 + 32 * keyEntry("EvBias"), fixedAscii("evbias", 16)); },
         [](const TechnicPara& got, const TechnicPara& saved) {
             // EvBias held 9.5 from the earlier file, so 0 shows that a key that is not found sets
             // its parameter to zero and does not keep the old value.
             EXPECT_EQ(got.EvBias, 0.0f);
             EXPECT_EQ(got.piEvInit, saved.piEvInit);
         }},
        {"a key given twice: its first entry is taken",
         [](QByteArray& f) {
             // The entry of EvBias becomes a first NumLength with 7, and the true NumLength entry
             // a second EvInit with 9. Taking the first match gives NumLength 7, leaves EvInit at
             // its saved value because the 9 comes later, and gives EvBias 0 because no entry
             // bears its name. The order of the two entries is asserted since the case means
             // nothing without it.
             const int evBias = keyEntry("EvBias"), numLength = keyEntry("NumLength");
             ASSERT_LT(evBias, numLength);
             putAt(f, 512 + 32 * evBias, fixedAscii("NumLength", 16) + fixedAscii(" 7", 16));
             putAt(f, 512 + 32 * numLength, fixedAscii("EvInit", 16) + fixedAscii(" 9", 16));
         },
         [](const TechnicPara& got, const TechnicPara& saved) {
             EXPECT_EQ(got.NumLength, 7);
             EXPECT_EQ(got.EvBias, 0.0f);
             EXPECT_EQ(got.piEvInit, saved.piEvInit);
         }},
        {"directions and sign put back to legal values",
         [](QByteArray& f) {
             keyValueTo(f, "NumXDirection", " 0");
             keyValueTo(f, "NumYDirection", " 0");
             keyValueTo(f, "NumCurrentSign", " 0");
         },
         [](const TechnicPara& got, const TechnicPara&) {
             EXPECT_EQ(got.plNumXdirection, -1);
             EXPECT_EQ(got.plNumydirection, 1);
             EXPECT_EQ(got.NumCurrentSign, -1);
         }},
        {"number texts in either form, int32 rounded half to even",
         [](QByteArray& f) {
             // Values may come with a leading blank and an exponent. 2.5 becomes 2, the even
             // neighbour, where rounding half up would give 3; in 12abc the leading number is
             // taken and the rest ignored.
             keyValueTo(f, "EvBias", " 1.5E-05");
             keyValueTo(f, "NumLength", " 2.5");
             keyValueTo(f, "NumEnrich", "12abc");
         },
         [](const TechnicPara& got, const TechnicPara&) {
             EXPECT_EQ(got.EvBias, 1.5e-5f);
             EXPECT_EQ(got.NumLength, 2);
             EXPECT_EQ(got.NumEnrich, 12);
         }},
    };
    Experiment x(13, 10);
    fillExperiment(x);
    const QByteArray saved = save(x);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray f = saved;
        c.patch(f);
        Target t;
        t.fillWithEarlierFile();
        ASSERT_TRUE(read(f, t).ok());
        c.expect(t.para, x.para);
    }
    // The last case above read a sign of 1, so anodicSelected holds true at this point and the
    // false must come from this read.
    QByteArray cathodic = saved;
    keyValueTo(cathodic, "NumCurrentSign", " 0");
    Target t;
    ASSERT_TRUE(read(cathodic, t).ok());
    EXPECT_EQ(anodicSelected, std::optional<bool>(false));
}

TEST_F(Reader, Version1TableNeverShowsKeysOfTheFileReadBefore)
{
    Experiment x(13, 10);
    fillExperiment(x);
    const QByteArray v4 = save(x);
    QByteArray v1 = v4;
    tagTo(v1, 1, "0001");
    // One Target takes both reads on purpose: the key table survives from the first, so an entry
    // the second read does not replace would still be found unless the table is cleared.
    Target t;
    ASSERT_TRUE(read(v4, t).ok());
    // RatioConvert is entry 64, index 63 in kParaKeys; an odd index gives -0.25 * 64 = -16.
    EXPECT_EQ(ReadParaKey(t.exp.gReadParaKeyTable, u"RatioConvert"), QStringLiteral("-16"));
    ASSERT_TRUE(read(v1, t).ok());
    // 64 entries read; tag 9's 101 keys may not reach beyond them.
    EXPECT_EQ(t.exp.gReadParaKeyTable.searchCount, 63);
    EXPECT_EQ(ReadParaKey(t.exp.gReadParaKeyTable, u"RatioConvert"), QString());
    EXPECT_EQ(t.para.piRatioConvert, 0.0f);
    EXPECT_EQ(t.para.piRatioScan, x.para.piRatioScan);
    EXPECT_EQ(t.exp.gReadParaKeyTable.key[64], QString());
}

TEST_F(Reader, CyclingRecordRebuildsTimeAndCurrentFromItsMarkers)
{
    // Values from 99 up to but not including 199 in magnitude switch to discharging, and from 199
    // on to charging; others keep the present state, which begins as charging. So -100 and 99
    // switch to discharging, 200 and -199 back, and 98.9 just misses the limit and changes
    // nothing.
    const std::vector<float> y = {0.5f, -100, 1, 200, 2, -99, 3, -199, 98.9f, 99, 4, 199, 5};
    Experiment x(161, static_cast<std::int32_t>(y.size()));
    std::copy(y.begin(), y.end(), x.work[1].begin());
    x.batCurrent[1] = 0.25f;
    x.batCurrent[9] = -0.5f;
    x.para.piperiodP = 0.1f;
    const QByteArray f = save(x);
    // This mark tells a record whose time and current must be rebuilt from one that already stores
    // them; the second half of the test sets it to 0.
    ASSERT_EQ(f32At(f, 5756), 1.0f);
    Target t;
    ASSERT_TRUE(read(f, t).ok());
    const float c = 0.25f, d = -0.5f;
    std::vector<float> current = {c, d, d, c, c, d, d, c, c, d, d, c, c};
    current.resize(current.size() + 1667, 0.0f);
    EXPECT_EQ(t.exp.work[2], current);
    // The product is formed in double and then rounded to float, as the expected value is here;
    // multiplying in float could differ in the last bit.
    EXPECT_EQ(t.exp.work[0][3], static_cast<float>(0.1f * 3.0));
    EXPECT_EQ(t.exp.work[0][12], static_cast<float>(0.1f * 12.0));
    EXPECT_EQ(t.exp.work[0][13], 0.0f);

    // An older record (mark 0.0) stores channels 0, 1 and 2 and is taken as it stands.
    Experiment old(13, 40);
    QByteArray g = save(old, "old.kv8");
    keyValueTo(g, "NumTechnic", " 161");
    // Builds the older kind of record from a code 13 file by changing its technique to 161, so the
    // three channels come from the file and not from markers.
    f32To(g, 5756, 0.0f);
    Target u;
    ASSERT_TRUE(read(g, u).ok());
    EXPECT_EQ(u.exp.work[0].size(), 40u + 1667);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(u.exp.work[k][39], old.work[k][39]) << k;
    EXPECT_EQ(u.state.gChannelFlags.count(), 3);
}

TEST_F(Reader, DamagedOverlayCountsAreSkippedWithCountZero)
{
    Experiment x(13, 20);
    fillExperiment(x);
    QByteArray f = save(x);
    // Section 49 holds the display tables, 64 bytes each. In table 12, word k is the point count
    // of overlay slot k, so the count of slot 3 lies 64 * 12 + 12 = 780 bytes into the section.
    const qsizetype table12 = sectionEntry(f, 49) + 64 * 12;
    i32To(f, table12 + 4 * 1, 0);        // slot 1: caption but no points
    i32To(f, table12 + 4 * 3, 21000000); // slot 3: beyond what any slot holds
    Target t;
    t.fillWithEarlierFile();
    ASSERT_TRUE(read(f, t).ok());
    EXPECT_EQ(legend[1], std::make_pair(QStringLiteral("一号"), true));
    // Counts outside the range of a slot, such as 0 or 21000000, skip that slot and the read
    // succeeds. A count that is possible but larger than the slot's block, like the 22 in the
    // refusal test, makes the whole file refused.
    EXPECT_EQ(t.exp.gSlotCount[1], 0);
    EXPECT_EQ(t.exp.gSlotCount[3], 0);
    EXPECT_EQ(t.exp.curveSlots[1].x.size(), 5u) << "nothing read";
    EXPECT_TRUE(t.exp.curveSlots[3].x.empty());
}

TEST_F(Reader, HostileFilesAreRefusedAndChangeNothing)
{
    Experiment x(71, 100);
    fillExperiment(x);
    const QByteArray saved = save(x);
    struct Case {
        QString name;
        std::function<void(QByteArray&)> patch;
        // Set where the file is to be read as a header-only backup; the bad sample count must be
        // refused there as well, although no channel is read.
        bool headerOnly = false;
    };
    // The values aim at the arithmetic as much as at the limits: 2147483647 samples of 4 bytes
    // wrap to -4 in 32 bits, so a size worked out that way would look small. In the directory, the
    // data offset is at byte 4, the entry count n at byte 16, and the entries of 8 words begin at
    // word 16.
    std::vector<Case> cases = {
        {"PtWork 2^31-1", [](QByteArray& f) { keyValueTo(f, "PtWork", " 2147483647"); }},
        {"PtWork 2^31-1, header only", [](QByteArray& f) { keyValueTo(f, "PtWork", " 2147483647"); }, true},
        {"PtWork negative", [](QByteArray& f) { keyValueTo(f, "PtWork", "-5"); }},
        {"PtWork beyond its channel block", [](QByteArray& f) { keyValueTo(f, "PtWork", " 165"); }},
        {"negative channel offset", [](QByteArray& f) { i32To(f, 256 + 4 * 17, -8192); }},
        {"negative key table offset", [](QByteArray& f) { i32To(f, 256, -512); }},
        {"negative remark offset", [](QByteArray& f) { i32To(f, 256 + 4 * 48, -1); }},
        {"negative directory offset", [](QByteArray& f) { i32To(f, 256 + 4 * 59, -1024); }},
        {"directory beyond the file", [](QByteArray& f) { i32To(f, 256 + 4 * 59, 1 << 30); }},
        {"key-table size 500", [](QByteArray& f) { tagTo(f, 8, "0500"); }},
        {"key count 200", [](QByteArray& f) { tagTo(f, 9, " 200"); }},
        {"version 0", [](QByteArray& f) { tagTo(f, 1, "abcd"); }},
        {"directory n 40", [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 16, 40); }},
        {"directory n negative", [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 16, -1); }},
        {"type-5 count 20", [](QByteArray& f) { i32To(f, dirField(f, 4, 1), 20); }},
        {"type 82 without 81", [](QByteArray& f) { i32To(f, dirField(f, 11, 3), 20); }},
        {"type 82 longer than 81", [](QByteArray& f) { i32To(f, dirField(f, 11, 1), 10); }},
        {"directory entry count beyond its size", [](QByteArray& f) { i32To(f, dirField(f, 12, 1), 200); }},
        {"directory entry of negative size", [](QByteArray& f) { i32To(f, dirField(f, 2, 0), -256); }},
        {"directory data beyond the file", [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 4, 1 << 28); }},
        {"directory data inside the directory's head",
         [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 4, 16); }},
        {"directory data before the directory", [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 4, -4096); }},
        {"key-table size 0, no entry to give the count", [](QByteArray& f) { tagTo(f, 8, "0000"); }},
        {"overlay count beyond its block",
         [](QByteArray& f) { i32To(f, sectionEntry(f, 49) + 64 * 12 + 4, 22); }},
        {"last overlay beyond the directory",
         [](QByteArray& f) { i32To(f, sectionEntry(f, 49) + 64 * 12 + 4 * 8, 1000); }},
        {"text length beyond its slot", [](QByteArray& f) { putAt(f, sectionEntry(f, 32), QByteArray("\xC8\x00", 2)); }},
        {"negative memo length", [](QByteArray& f) { putAt(f, sectionEntry(f, 48) + 64, QByteArray("\xFF\xFF", 2)); }},
    };
    // Adds a cut at the start of each block that is not empty, so a file that ends between two
    // blocks is tested for every block in the layout. The offset is copied into the lambda because
    // b is gone when the case runs.
    for (const FileBlock& b : LayoutFor(x.in, x.state).blocks())
        if (b.size > 0)
            cases.push_back({QStringLiteral("truncated at %1").arg(b.offset),
                             [at = b.offset](QByteArray& f) { f.truncate(at); }});
    cases.push_back({"truncated inside the end marker", [](QByteArray& f) { f.chop(1); }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QByteArray f = saved;
        c.patch(f);
        Target t;
        t.fillWithEarlierFile();
        t.exp.gFileHeaderOnly = c.headerOnly;
        const QString before = fingerprint(t);
        // The recorders belong to the fixture and still hold the previous case's results, so they
        // are emptied before each read.
        messages.shown.clear();
        legend.clear();
        anodicSelected.reset();
        bool enabled = true;
        // Whether or not the read disables the window before it finds the damage, the window has
        // to be enabled at the end. The callback refers to this turn's local variable and is
        // therefore set anew for each case.
        host.window.setMainWindowEnabled = [&](bool e) { enabled = e; };
        const ReadResult r = read(f, t);
        EXPECT_EQ(r.error, ReadError::Refused);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("未读入任何数据"))) << messages.shown[0].text.toStdString();
        // Most of the Target differs from what the file holds, so equal texts mean that the checks
        // ran to the end before anything was written.
        EXPECT_EQ(fingerprint(t), before);
        EXPECT_TRUE(legend.empty());
        EXPECT_FALSE(anodicSelected.has_value());
        EXPECT_TRUE(enabled);
    }
}

// The head alone is judged as the whole read judges it first: a file refused there is
// refused for the same reason, one damaged further on passes its head.
TEST_F(Reader, TheHeadAloneIsJudgedAsTheReadJudgesIt)
{
    Experiment x(71, 100);
    fillExperiment(x);
    const QByteArray saved = save(x);
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> patch;
        // False does not mean that the whole read accepts the file: a negative PtWork and 40
        // directory entries are refused too, but only after the head.
        bool refusedAtHead;
    };
    const Case cases[] = {
        {"as saved", [](QByteArray&) {}, false},
        {"version 0", [](QByteArray& f) { tagTo(f, 1, "abcd"); }, true},
        {"key-table size 500", [](QByteArray& f) { tagTo(f, 8, "0500"); }, true},
        {"negative key table offset", [](QByteArray& f) { i32To(f, 256, -512); }, true},
        {"cut inside the head", [](QByteArray& f) { f.truncate(100); }, true},
        {"PtWork negative", [](QByteArray& f) { keyValueTo(f, "PtWork", "-5"); }, false},
        {"directory n 40", [](QByteArray& f) { i32To(f, sectionEntry(f, 59) + 16, 40); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray f = saved;
        c.patch(f);
        messages.shown.clear();
        // Runs before the whole read, which shows a message of its own; in the other order the
        // check for silence would fail.
        const ReadResult head = ReadDataFileHead(f);
        EXPECT_TRUE(messages.shown.empty()); // the caller of the head alone shows nothing
        Target t;
        const ReadResult whole = read(f, t);
        EXPECT_EQ(head.ok(), !c.refusedAtHead);
        if (c.refusedAtHead) {
            EXPECT_EQ(whole.error, ReadError::Refused);
            // The same detail text shows that both ways stop at the same check and not just that
            // both refuse.
            EXPECT_EQ(head.detail, whole.detail);
        }
    }
}

TEST_F(Reader, HeaderOnlyBackupIsReadAsItsHead)
{
    Experiment x(161, 0);
    fillExperiment(x);
    x.para.plptwork = 0;
    // With this flag the writer stops after the head, so the file is exactly 8192 bytes long.
    x.in.gFileHeaderOnly = true;
    const QByteArray f = save(x, "backup.kv8");
    ASSERT_EQ(f.size(), 8192);

    Target t;
    t.fillWithEarlierFile();
    t.exp.gFileHeaderOnly = true;
    ASSERT_TRUE(read(f, t).ok());
    EXPECT_EQ(t.para.plnumtechnic, 161);
    EXPECT_EQ(t.para.NumSaPerSegment, x.para.NumSaPerSegment);
    EXPECT_EQ(t.stepTime, x.stepTime);
    EXPECT_EQ(t.batLimit[124], 1.0f);
    // No samples plus the 1667 spare elements of code 161; channel 3 keeps its 7, as in a full
    // read of that code. Text blocks and legend lie beyond the head and are not touched.
    EXPECT_EQ(t.exp.work[0].size(), 1667u);
    EXPECT_EQ(t.exp.work[3].size(), 7u);
    EXPECT_EQ(t.exp.gHeadLine, QStringLiteral("earlier headline"));
    EXPECT_EQ(t.exp.gMemo1Lines[0], QStringLiteral("earlier memo"));
    EXPECT_EQ(t.state.gChannelFlags, ChannelFlags{});
    EXPECT_TRUE(legend.empty());

    // The same head read as a whole file is refused: it has no channels.
    Target u;
    EXPECT_EQ(read(f, u).error, ReadError::Refused);
}

TEST_F(Reader, PeekFillsOnlyTheStagingTriple)
{
    Experiment x(82, 64);
    fillExperiment(x);
    const QString p = path("peek.kv8");
    ASSERT_TRUE(SaveDataFile(p, x.in, x.state).ok());
    // The three start with wrong lengths, two too short and one too long, so the sizes checked
    // below show that each is set to count + 1. Y2 is not stored for this code and comes back as
    // 65 zeros, not as the old 9.0.
    std::vector<float> sx(3, 9.0f), sy(3, 9.0f), sy2(200, 9.0f);
    std::int32_t count = -1;
    std::int32_t version = 0;
    ASSERT_TRUE(PeekDataFile(p, count, 4, {&sx, &sy, &sy2}, version).ok());
    EXPECT_EQ(count, 64);
    EXPECT_EQ(version, 4);
    ASSERT_EQ(sx.size(), 65u);
    ASSERT_EQ(sy.size(), 65u);
    EXPECT_EQ(floatsOf(std::span(sx).first(64)), floatsOf(std::span(x.work[0]).first(64)));
    EXPECT_EQ(floatsOf(std::span(sy).first(64)), floatsOf(std::span(x.work[1]).first(64)));
    EXPECT_EQ(sy2, std::vector<float>(65, 0.0f));
    EXPECT_TRUE(messages.shown.empty());

    // A damaged file leaves the staging triple as it was.
    QByteArray f = readAll(p);
    keyValueTo(f, "PtWork", " 2147483647");
    const std::vector<float> keep = sx;
    // Set to a value no read gives, so that a count written before the refusal would show.
    count = -1;
    EXPECT_EQ(PeekDataFileBytes(f, count, {&sx, &sy, &sy2}, version).error, ReadError::Refused);
    EXPECT_EQ(sx, keep);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(Reader, ChannelsShowTheirProgressEvery100000Samples)
{
    // Each channel reports at samples 0, 100000 and 200000, so five channels make 15 updates. The
    // percentage runs over the channels together: sample 100000 of channel 1 is (1 + 0.4) / 5 = 28
    // percent.
    Experiment x(31, 250000); // five channels
    const QByteArray f = save(x);
    std::vector<QString> texts;
    std::vector<int> bars;
    std::vector<bool> enabledWhenShown;
    bool enabled = true;
    int clears = 0;
    host.window.setMainWindowEnabled = [&](bool e) { enabled = e; };
    host.window.setStatusText = [&](const QString& s) {
        texts.push_back(s);
        // Notes the window's state at the moment of each update, which shows that it is disabled
        // during the read and not just enabled again at the end.
        enabledWhenShown.push_back(enabled);
    };
    host.window.fillProgressBar = [&](int p) { bars.push_back(p); };
    host.window.clearProgressBar = [&] { ++clears; };
    Target t;
    ASSERT_TRUE(read(f, t).ok());
    EXPECT_EQ(bars, (std::vector<int>{0, 8, 16, 20, 28, 36, 40, 48, 56, 60, 68, 76, 80, 88, 96}));
    ASSERT_EQ(texts.size(), bars.size());
    EXPECT_EQ(texts[0], QStringLiteral("正在读盘 0%"));
    EXPECT_EQ(texts[3], QStringLiteral("正在读盘 20%"));
    EXPECT_EQ(enabledWhenShown, std::vector<bool>(bars.size(), false));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(t.exp.work[4][249999], x.work[4][249999]);
}

TEST_F(Reader, ResultsGoBackWhereTheWriterTookThemFrom)
{
    struct Case {
        std::int32_t code;
        std::function<void(ResultValues&)> set;
        // Each technique carries its own set of results, so a case sets those its code stores and
        // expects them back in the same fields.
        std::function<void(const ResultValues&)> expect;
    };
    const Case cases[] = {
        {81,
         [](ResultValues& r) {
             r.gStepResultValid = 1;
             r.gSolutionResistance = 12.5f;
             r.gPolarizationResistance = 300;
             r.gResistanceOverflow = 1;
         },
         [](const ResultValues& r) {
             EXPECT_EQ(r.gStepResultValid, 1.0f);
             EXPECT_EQ(r.gSolutionResistance, 12.5f);
             EXPECT_EQ(r.gPolarizationResistance, 300.0f);
             EXPECT_EQ(r.gResistanceOverflow, -7) << "not part of a step file";
         }},
        {86,
         [](ResultValues& r) {
             r.gTinSpare3 = 2.25f;
             r.gAlloyAmount = 0.75f;
         },
         [](const ResultValues& r) {
             EXPECT_EQ(r.gTinSpare3, 2.25f);
             EXPECT_EQ(r.gAlloyAmount, 0.75f);
         }},
        {273,
         [](ResultValues& r) {
             r.gResistanceOverflow = 1;
             r.gSheetResistance = 4.5f;
             r.gSpacingFactor = 1.25f;
         },
         [](const ResultValues& r) {
             EXPECT_EQ(r.gResistanceOverflow, 1);
             EXPECT_EQ(r.gSheetResistance, 4.5f);
             EXPECT_EQ(r.gSpacingFactor, 1.25f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Experiment x(c.code, 10);
        c.set(x.in.results);
        const QByteArray f = save(x);
        Target t;
        // A marker for a result that not each of these codes carries: a step file must leave the
        // -7, while code 273 replaces it with its own 1.
        t.exp.results.gResistanceOverflow = -7;
        ASSERT_TRUE(read(f, t).ok());
        c.expect(t.exp.results);
    }
}

TEST_F(Reader, BoundToTheTechniqueStateTheReadFillsItsGlobals)
{
    Experiment x(111, 20);
    fillExperiment(x);
    const QByteArray f = save(x);

    // The globals are shared with other tests. They are saved here and put back before the first
    // assertion, because a failed ASSERT leaves the function at once.
    const TechnicPara savedPara = gTechnicPara;
    const auto savedSteps = gStepValue;
    const auto savedLimits = gBatLimit;
    const std::int32_t savedSlice = gSlice;
    const float savedValid = gStepResultValid;
    gSlice = 1;
    gStepResultValid = 0.5f;
    std::array<float, 512> results{};
    DataFileExperiment exp;
    bindTechniqueState(exp);
    exp.gResultTable = results;
    DataFileState state;
    const bool ok = ReadDataFileBytes(f, exp, state, host).ok();
    const TechnicPara read = gTechnicPara;
    const auto steps = gStepValue;
    // Arrays and parameters are bound and change during the read itself, while single values such
    // as the slice count wait in exp. Taking gSlice before applyTechniqueState shows the
    // difference: it is still 1 here and becomes 4 after it.
    const std::int32_t sliceBeforeApply = gSlice;
    applyTechniqueState(exp);
    const std::int32_t slice = gSlice;
    const float valid = gStepResultValid;
    gTechnicPara = savedPara;
    gStepValue = savedSteps;
    gBatLimit = savedLimits;
    gSlice = savedSlice;
    gStepResultValid = savedValid;

    ASSERT_TRUE(ok);
    EXPECT_EQ(read.plptwork, 20);
    EXPECT_EQ(read.piEvFinal, x.para.piEvFinal);
    EXPECT_EQ(steps, x.stepValue);
    EXPECT_EQ(sliceBeforeApply, 1);
    EXPECT_EQ(slice, 4);
    EXPECT_EQ(valid, 0.5f) << "a sweep file carries no step results";
}

TEST_F(Reader, MissingFileIsLeftToTheCaller)
{
    Target t;
    const QString before = fingerprint(t);
    // A missing file gives its own error code and no message, while a refused one shows its
    // message itself; the caller has to report the first kind.
    EXPECT_EQ(OpenDataFile(path("none.kv8"), t.exp, t.state, host).error, ReadError::Open);
    EXPECT_EQ(fingerprint(t), before);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace kvn
