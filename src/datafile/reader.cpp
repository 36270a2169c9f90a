#include "datafile/reader.h"
#include "datafile/technique_binding.h"

#include "core/clock.h"
#include "core/gbk.h"
#include "core/number_text.h"
#include "core/safe_files.h"
#include "core/user_messages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>

namespace kvn {

namespace {

constexpr int kStepTablesSize = 512;
constexpr int kBatteryLimitsSize = 512;
constexpr int kResultTableSize = 2048;
constexpr int kHeadEntry4Count = 4;    // section directory head: n
constexpr int kHeadEntry1Start = 1;    // where the entry data begin, from D

// A file that cannot be held; `why` goes into the message.
struct Refusal {
    QString why;
};

[[noreturn]] void refuse(const QString& why) { throw Refusal{why}; }

// A number text read into a float32 member; magnitudes beyond float32 become infinities
// rather than an undefined conversion.
float toSingle(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax)
        return std::numeric_limits<float>::infinity();
    if (v < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

std::int32_t numberOf(const QString& text) { return roundToInt32(readValueText(text)); }

// What a refusal calls a part of the file: a name, or a pattern and the part's number. The
// text is made only when a refusal needs it, not for every part read.
struct Region {
    Region(const QString& name, int number = -1) : mName(name), mNumber(number) {}
    QString text() const { return mNumber < 0 ? mName : mName.arg(mNumber); }

private:
    QString mName;
    int mNumber;
};

// The whole file with every access checked against its length.
class FileBytes {
public:
    explicit FileBytes(const QByteArray& b) : mData(b.constData()), mSize(b.size()) {}

    std::int64_t size() const { return mSize; }
    bool has(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && offset <= mSize && length <= mSize - offset;
    }
    // Refuses the file unless [offset, offset + length) lies inside it.
    void need(std::int64_t offset, std::int64_t length, const Region& what) const
    {
        if (!has(offset, length))
            refuse(QStringLiteral("%1超出文件范围").arg(what.text()));
    }
    std::int32_t i32(std::int64_t at) const { return getI32(mData + at); }
    std::int16_t i16(std::int64_t at) const
    {
        const auto lo = static_cast<unsigned char>(mData[at]);
        const auto hi = static_cast<unsigned char>(mData[at + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    }
    float f32(std::int64_t at) const { return getF32(mData + at); }
    QByteArray bytes(std::int64_t at, std::int64_t n) const
    {
        return QByteArray(mData + at, static_cast<qsizetype>(n));
    }
    // The bytes in place, for what only looks at them.
    QByteArrayView view(std::int64_t at, std::int64_t n) const
    {
        return QByteArrayView(mData + at, static_cast<qsizetype>(n));
    }
    QByteArray rawBytes(std::int64_t at, std::int64_t n) const
    {
        return QByteArray::fromRawData(mData + at, static_cast<qsizetype>(n));
    }
    void floats(std::int64_t at, float* out, std::int64_t n) const
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, mData + at, static_cast<size_t>(4 * n));
        } else {
            for (std::int64_t i = 0; i < n; ++i)
                out[i] = getF32(mData + at + 4 * i);
        }
    }

private:
    const char* mData;
    std::int64_t mSize;
};

// A length-prefixed text in a slot of n bytes.
QString prefixedTextAt(const FileBytes& f, std::int64_t at, int n, const Region& what)
{
    f.need(at, n, what);
    const int length = f.i16(at);
    if (length < 0 || length > n - 2)
        refuse(QStringLiteral("%1的文本长度 %2 无效").arg(what.text()).arg(length));
    return fromGbk(f.rawBytes(at + 2, length));
}

// The texts of a key table's fields. Fields repeat (most values are "0", the unused slots
// are alike), so a field equal to one of the last few shares its text instead of making its
// own; every text is what fromGbkField gives.
class FieldTexts {
public:
    QString text(QByteArrayView field)
    {
        for (std::size_t i = 0; i < mCount; ++i)
            if (sameBytes(mSeen[i].bytes, field))
                return mSeen[i].text;
        QString t = fromGbkField(field);
        mSeen[mNext] = {field, t};
        mNext = (mNext + 1) % mSeen.size();
        mCount = std::min(mCount + 1, mSeen.size());
        return t;
    }

private:
    struct Seen {
        QByteArrayView bytes;
        QString text;
    };
    // Word by word: a fuzzing build takes every memcmp as a hint, and these are none.
    static bool sameBytes(QByteArrayView a, QByteArrayView b)
    {
        if (a.size() != b.size())
            return false;
        qsizetype i = 0;
        for (; i + 8 <= a.size(); i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y)
                return false;
        }
        for (; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    std::array<Seen, 8> mSeen;
    std::size_t mCount = 0;
    std::size_t mNext = 0;
};

constexpr bool distinctParaKeys()
{
    for (std::size_t i = 0; i < kParaKeys.size(); ++i)
        for (std::size_t j = i + 1; j < kParaKeys.size(); ++j)
            if (std::string_view(kParaKeys[i].key) == std::string_view(kParaKeys[j].key))
                return false;
    return true;
}
static_assert(distinctParaKeys(), "every key of the table names one member");

// The key of entry e. The program's own files keep kParaKeys[e - 1] there, so that name is
// made once and shared rather than made again by every read; any other text is converted.
QString keyAt(QByteArrayView field, int e, FieldTexts& others)
{
    static const auto names = [] {
        std::array<QString, kParaKeys.size()> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = fromGbkField(QByteArrayView(kParaKeys[i].key));
        return n;
    }();
    if (e >= 1 && e <= static_cast<int>(names.size())
        && withoutOuterBlanks(field) == QByteArrayView(kParaKeys[static_cast<size_t>(e - 1)].key))
        return names[static_cast<size_t>(e - 1)];
    return others.text(field);
}

// What the head of the file says: version, tags, section table and key table.
struct HeadImage {
    int version = 0;
    kv8::VersionTraits traits;
    int keyTableSize = 0;
    int keyCount = 0;
    std::array<std::int32_t, kv8::kSectionTableEntries> section{};
    ReadParaKeyTable keys;
};

// `ReadFileHeader`, `ReadSectionTable` and `ReadParaKeyTable`. Entries of the section
// table that the version does not carry keep what `section` held.
void readHead(const FileBytes& f, HeadImage& h)
{
    f.need(0, kv8::kHeaderSize, QStringLiteral("文件头"));
    auto tag = [&](int t) {
        return numberOf(QString::fromLatin1(f.bytes(kv8::kTagsOffset + kv8::kTagSize * t, kv8::kTagSize)));
    };
    h.version = tag(1);
    h.keyTableSize = tag(8);
    h.keyCount = tag(9);
    if (h.version < 1)
        refuse(QStringLiteral("版本号无效"));
    if (h.version > kv8::kFormatVersion)
        UserMessages::current().inform(newerVersionNotice(h.version), QString(), MsgIcon::None);
    h.traits = kv8::versionTraits(h.version);

    f.need(kv8::kSectionTableOffset, 4 * h.traits.sectionTableEntries, QStringLiteral("段表"));
    for (int i = 0; i < h.traits.sectionTableEntries; ++i)
        h.section[static_cast<size_t>(i)] = f.i32(kv8::kSectionTableOffset + 4 * i);

    // The table has as many slots as tag 8 says (version 2 on) and never more than the
    // 128 this program holds; the count of tag 9 applies to a table of 128.
    if (h.traits.keySlotsFromTag8 && (h.keyTableSize < 0 || h.keyTableSize > kv8::kKeyTableSlots))
        refuse(QStringLiteral("参数表长度 %1 超出 %2").arg(h.keyTableSize).arg(kv8::kKeyTableSlots));
    // A shorter table gives its count in entry 0, which an empty table does not have.
    if (h.traits.keySlotsFromTag8 && h.keyTableSize == 0)
        refuse(QStringLiteral("参数表长度为 0"));
    if (h.keyTableSize == kv8::kKeyTableSlots && (h.keyCount < 0 || h.keyCount > kv8::kKeyTableSlots - 1))
        refuse(QStringLiteral("参数个数 %1 超出 %2").arg(h.keyCount).arg(kv8::kKeyTableSlots - 1));
    const int entries = h.traits.keySlotsFromTag8 ? h.keyTableSize : kv8::kVersion1KeySlots;
    const std::int64_t at = h.section[0];
    f.need(at, static_cast<std::int64_t>(kv8::kKeyEntrySize) * entries, QStringLiteral("参数表"));

    // A fresh table each time: a short table never shows keys of the file read before.
    h.keys = ReadParaKeyTable{};
    FieldTexts keys, values;
    for (int e = 0; e < entries; ++e) {
        const std::int64_t ea = at + static_cast<std::int64_t>(kv8::kKeyEntrySize) * e;
        // Blanks only: a value text may end in other characters that belong to it.
        h.keys.key[static_cast<size_t>(e)] = keyAt(f.view(ea, kv8::kKeyFieldSize), e, keys);
        h.keys.value[static_cast<size_t>(e)] = values.text(f.view(ea + kv8::kKeyFieldSize, kv8::kKeyFieldSize));
    }
    h.keys.entriesRead = entries;
    const int wanted = h.keyTableSize == kv8::kKeyTableSlots ? h.keyCount : numberOf(h.keys.value[0]);
    h.keys.searchCount = std::clamp(wanted, 0, std::max(entries - 1, 0));
}

// Room of section-table block `entry`: up to the next entry's offset.
std::int64_t roomOf(const std::array<std::int32_t, kv8::kSectionTableEntries>& s, int entry, std::int64_t end)
{
    return end - static_cast<std::int64_t>(s[static_cast<size_t>(entry)]);
}

// Channel k of ptWork samples, checked against its block and the file.
void checkChannel(const FileBytes& f, const HeadImage& h, int k, std::int64_t ptWork)
{
    const int entry = kv8::kEntryChannels + k;
    const std::int64_t off = h.section[static_cast<size_t>(entry)];
    const std::int64_t bytes = 4 * ptWork;
    const Region what(QStringLiteral("第 %1 通道"), k);
    f.need(off, bytes, what);
    if (roomOf(h.section, entry, h.section[static_cast<size_t>(entry + 1)]) < bytes)
        refuse(QStringLiteral("%1容不下 %2 个样点").arg(what.text()).arg(ptWork));
}

// Everything a full read takes from the file, held until every check has passed.
struct Image {
    HeadImage head;
    TechnicPara para;
    bool anodicPositive = false;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, kResultElements> resultTable{};
    ResultValues results;

    ChannelFlags flags;
    std::array<std::vector<float>, kv8::kStoredChannels> work;
    std::array<bool, kv8::kStoredChannels> workSized{};
    bool rebuild = false;
    std::array<QString, kv8::kTextBlocks> texts;

    std::array<QString, kv8::kRemarkSlots> remarks;
    DisplayTables display{};
    std::array<std::int32_t, kv8::kSlotCaptions> slotCount{};
    std::array<CurveSlotArrays, kv8::kOverlays + 1> overlays;
    std::array<bool, kv8::kOverlays + 1> overlayRead{};

    std::array<std::int32_t, kv8::kDirHeadEntries> dirHead{};
    std::array<QByteArray, kv8::kDirTexts> dirTexts;
    std::int32_t slice = 0;
    std::vector<float> sliceData;
    bool sliceRead = false;
    std::array<std::vector<float>, 5> pulse;
    bool pulseRead = false;
};

// `ReadResultTable`'s hand-back: the results go back where the writer took them from.
void handBackResults(std::int32_t code, const std::array<float, kResultElements>& t, TechnicPara& para,
                     ResultValues& r)
{
    auto v = [&](int row, int column) { return t[static_cast<size_t>(kv8::resultTableElement(row, column))]; };
    auto n = [&](int row, int column) { return roundToInt32(v(row, column)); };
    if (code == 81) {
        r.gStepResultValid = v(1, 0);
        r.gSolutionResistance = v(1, 1);
        r.gDoubleLayerCapacitance = v(2, 1);
        r.gPolarizationResistance = v(3, 1);
    } else if (code >= 271 && code <= 276) {
        r.gStepResultValid = v(1, 0);
        r.gResistanceOverflow = n(1, 1);
        r.gDeviceResistance = v(2, 1);
        r.gSheetResistance = v(3, 1);
        r.gResistivity = v(4, 1);
        r.gMaterialArea = v(0, 2);
        r.gMaterialLength = v(1, 2);
        r.gMaterialWidth = v(2, 2);
        r.gMaterialThickness = v(3, 2);
        r.gDiameterFactor = v(1, 3);
        r.gThicknessFactor = v(2, 3);
        r.gSpacingFactor = v(3, 3);
    } else if (code == 86) {
        r.gStepResultValid = v(1, 0);
        r.gTinSpare0 = v(0, 1);
        r.gTinT1 = v(1, 1);
        r.gTinT2 = v(2, 1);
        r.gTinSpare3 = v(3, 1);
        r.gTinSpare4 = v(4, 1);
        r.gTinAmount = v(5, 1);
        r.gAlloyAmount = v(6, 1);
    } else if (code >= 11 && code <= 129) {
        para.NumResult = n(0, 0);
        r.gPeakMethod = n(1, 0);
        r.gPeakMethodAux = n(2, 0);
        r.gPeakCycle = n(8, 0);
        for (int k = 1; k <= kPeakEntries; ++k) {
            const auto i = static_cast<size_t>(k);
            r.gPeakOn[i] = n(0, k);
            r.gPeakStart[i] = n(1, k);
            r.gPeakEnd[i] = n(2, k);
            r.gPeakTop[i] = n(3, k);
            r.gPeakWinLo[i] = v(8, k);
            r.gPeakWinHi[i] = v(9, k);
            r.gPeakHeight[i] = v(12, k);
            r.gPeakArea[i] = v(13, k);
        }
    }
}

// Sections 2 to 4.
void readTables(const FileBytes& f, Image& im)
{
    const auto& s = im.head.section;
    const std::int64_t steps = s[2];
    f.need(steps, kStepTablesSize, QStringLiteral("步阶表"));
    for (int i = 0; i < 32; ++i) {
        const auto u = static_cast<size_t>(i);
        im.stepValue[u] = f.f32(steps + 4 * i);
        im.stepTime[u] = f.i32(steps + 128 + 4 * i);
        im.batCurrent[u] = f.f32(steps + 256 + 4 * i);
        im.batTime[u] = f.f32(steps + 384 + 4 * i);
    }
    const std::int64_t limits = s[3];
    f.need(limits, kBatteryLimitsSize, QStringLiteral("电池限值表"));
    for (int p = 0; p < 128; ++p)
        im.batLimit[static_cast<size_t>(kv8::batteryLimitElement(p))] = f.f32(limits + 4 * p);
    const std::int64_t results = s[4];
    f.need(results, kResultTableSize, QStringLiteral("结果表"));
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultColumns; ++c)
            im.resultTable[static_cast<size_t>(kv8::resultTableElement(r, c))] =
                f.f32(results + 4 * kv8::resultTablePosition(r, c));
}

// Progress of the channel read, as the writer shows it.
class Progress {
public:
    explicit Progress(const DataFileHost& host) : mHost(host) {}
    void clear() const
    {
        if (mHost.clearProgressBar)
            mHost.clearProgressBar();
    }
    void show(int p) const
    {
        if (mHost.setStatusText)
            mHost.setStatusText(QStringLiteral("正在读盘") + signedNumberText(p) + QStringLiteral("%"));
        if (mHost.fillProgressBar)
            mHost.fillProgressBar(p);
        if (mHost.letEventsRun)
            mHost.letEventsRun();
        else
            processPendingEvents();
    }

private:
    const DataFileHost& mHost;
};

// `ReadChannels`: the flagged channels into fresh work arrays.
void readChannels(const FileBytes& f, Image& im, const Progress& progress)
{
    const std::int64_t ptWork = im.para.plptwork;
    const std::int64_t m = im.flags.count();
    progress.clear();
    std::int64_t j = 0;
    for (int k = 0; k < kv8::kStoredChannels; ++k) {
        if (!im.flags.stored[static_cast<size_t>(k)])
            continue;
        const std::int64_t off = im.head.section[static_cast<size_t>(kv8::kEntryChannels + k)];
        float* out = im.work[static_cast<size_t>(k)].data();
        for (std::int64_t i = 0; i < ptWork; i += kProgressStep) {
            progress.show(static_cast<int>(100 * (j * ptWork + i) / (m * ptWork)));
            f.floats(off + 4 * i, out + i, std::min(kProgressStep, ptWork - i));
        }
        ++j;
    }
    progress.clear();
}

// Sizes the work arrays for PtWork as the read's step 6 does.
void sizeWorkArrays(Image& im)
{
    const auto n = static_cast<size_t>(im.para.plptwork);
    if (im.para.plnumtechnic == 161) {
        for (int k = 0; k < 3; ++k) {
            im.work[static_cast<size_t>(k)].assign(n + kv8::kCycleSpare + 1, 0.0f);
            im.workSized[static_cast<size_t>(k)] = true;
        }
    } else {
        for (int k = 0; k < kv8::kStoredChannels; ++k) {
            im.work[static_cast<size_t>(k)].assign(n + 10, 0.0f);
            im.workSized[static_cast<size_t>(k)] = true;
        }
    }
}

// Remark blocks 1 and 2 and the overlays (version 3 on).
void readRemarksAndOverlays(const FileBytes& f, Image& im)
{
    const auto& s = im.head.section;
    const std::int64_t remarks = s[kv8::kEntryRemark1];
    f.need(remarks, kv8::kRemark1Size, QStringLiteral("备注块"));
    for (int n = 0; n < kv8::kRemarkSlots; ++n)
        im.remarks[static_cast<size_t>(n)] = prefixedTextAt(f, remarks + kv8::kRemarkSlotSize * n,
                                                            kv8::kRemarkSlotSize, Region(QStringLiteral("备注 %1"), n));

    const std::int64_t display = s[kv8::kEntryRemark2];
    f.need(display, kv8::kRemark2Size, QStringLiteral("显示状态表"));
    for (int t = 0; t < kv8::kDisplayTables; ++t)
        for (int i = 0; i < kv8::kDisplayTableElements; ++i) {
            const std::int32_t v = f.i32(display + 64 * t + 4 * i);
            if (t == kv8::kOverlaySlotTable)
                im.slotCount[static_cast<size_t>(i)] = v;
            else
                im.display[static_cast<size_t>(t)][static_cast<size_t>(i)] = static_cast<std::uint32_t>(v);
        }

    for (int k = 1; k <= kv8::kOverlays; ++k) {
        std::int32_t& c = im.slotCount[static_cast<size_t>(k)];
        if (c < 1 || c > kv8::kMaxOverlayPoints) {
            c = 0; // nothing read, so nothing may be drawn from the slot
            continue;
        }
        const int entry = kv8::kEntryOverlays + k;
        const std::int64_t off = s[static_cast<size_t>(entry)];
        const std::int64_t end = k < kv8::kOverlays || im.head.traits.directory
            ? static_cast<std::int64_t>(s[static_cast<size_t>(entry + 1)])
            : f.size();
        const std::int64_t bytes = static_cast<std::int64_t>(kv8::kOverlayPointSize) * c;
        const Region what(QStringLiteral("叠加曲线 %1"), k);
        f.need(off, bytes, what);
        if (roomOf(s, entry, end) < bytes)
            refuse(QStringLiteral("%1的点数 %2 超出其数据块").arg(what.text()).arg(c));
        CurveSlotArrays& a = im.overlays[static_cast<size_t>(k)];
        const auto n = static_cast<size_t>(c);
        a.x.assign(n + 1, 0.0f);
        a.y.assign(n + 1, 0.0f);
        a.y2.assign(n + 1, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            const std::int64_t p = off + kv8::kOverlayPointSize * static_cast<std::int64_t>(i);
            a.x[i] = f.f32(p);
            a.y[i] = f.f32(p + 4);
            a.y2[i] = f.f32(p + 8);
        }
        im.overlayRead[static_cast<size_t>(k)] = true;
    }
}

// `ReadSectionDir` (version 4 on), into the image; dirTexts, slice and pulse start as the
// experiment holds them.
void readSectionDir(const FileBytes& f, Image& im)
{
    const std::int64_t d = im.head.section[kv8::kEntryDirectory];
    f.need(d, kv8::kDirHeadSize, QStringLiteral("分段目录"));
    for (int i = 0; i < kv8::kDirHeadEntries; ++i)
        im.dirHead[static_cast<size_t>(i)] = f.i32(d + 4 * i);
    const std::int32_t n = im.dirHead[kHeadEntry4Count];
    if (n < 0 || n > kv8::kDirEntries)
        refuse(QStringLiteral("目录项数 %1 超出 %2").arg(n).arg(kv8::kDirEntries));
    // The entries' data follow the head; an offset into it would read the head as data.
    if (im.dirHead[kHeadEntry1Start] < kv8::kDirHeadSize)
        refuse(QStringLiteral("目录数据起点 %1 在目录头之内").arg(im.dirHead[kHeadEntry1Start]));
    std::int64_t at = d + im.dirHead[kHeadEntry1Start];
    std::int64_t pulseRows = -1; // rows of gPulseYY once a type 81 entry sized it
    for (int i = 0; i < n; ++i) {
        const auto e = static_cast<size_t>(kv8::kDirEntryFirst + 8 * i);
        const std::int64_t size = im.dirHead[e];
        const std::int64_t count = im.dirHead[e + 1];
        const std::int32_t type = im.dirHead[e + 3];
        const Region what(QStringLiteral("目录项 %1"), i);
        if (size < 0)
            refuse(QStringLiteral("%1的大小 %2 无效").arg(what.text()).arg(size));
        const bool read = type == 5 || type == 64 || (type >= 81 && type <= 84);
        if (count > 0 && read) {
            const std::int64_t bytes = count * kv8::dirElementSize(type);
            f.need(at, bytes, what);
            if (bytes > size)
                refuse(QStringLiteral("%1的 %2 个元素超出其大小").arg(what.text()).arg(count));
            if (type == 5) {
                if (count > kv8::kDirTexts)
                    refuse(QStringLiteral("%1的文本数 %2 超出 %3").arg(what.text()).arg(count).arg(kv8::kDirTexts));
                for (std::int64_t t = 0; t < count; ++t)
                    im.dirTexts[static_cast<size_t>(t)] = f.bytes(at + kv8::kDirTextSize * t, kv8::kDirTextSize);
            } else if (type == 64) {
                im.slice = im.dirHead[e + 4];
                im.sliceData.assign(static_cast<size_t>(count) + 11, 0.0f);
                f.floats(at, im.sliceData.data(), count);
                im.sliceRead = true;
            } else if (type == 81) {
                pulseRows = count + 11;
                for (auto& column : im.pulse)
                    column.assign(static_cast<size_t>(pulseRows), 0.0f);
                f.floats(at, im.pulse[1].data(), count);
                im.pulseRead = true;
            } else {
                if (pulseRows < 0)
                    refuse(QStringLiteral("%1（类型 %2）之前没有类型 81 的项").arg(what.text()).arg(type));
                if (count > pulseRows)
                    refuse(QStringLiteral("%1的 %2 个元素超出类型 81 的项").arg(what.text()).arg(count));
                f.floats(at, im.pulse[static_cast<size_t>(type - 80)].data(), count);
            }
        }
        at += size;
    }
}

void checkTargets(const DataFileExperiment& exp)
{
    if (!exp.para || exp.gStepValue.size() < 32 || exp.gStepTime.size() < 32 || exp.gBatCurrent.size() < 32
        || exp.gBatTime.size() < 32 || exp.gBatLimit.size() < 128
        || exp.gResultTable.size() < static_cast<size_t>(kResultElements))
        throw ReadResult{ReadError::BadTarget, QStringLiteral("a table of the experiment is shorter than its section")};
}

// Everything parsed and checked; nothing of the experiment is touched.
Image parse(const FileBytes& f, const DataFileExperiment& exp, const DataFileState& state, const Progress& progress)
{
    Image im;
    im.head.section = exp.sectionTable;
    readHead(f, im.head);
    im.para = *exp.para;
    ReadParaKeys(im.head.keys, im.para);
    im.anodicPositive = im.para.NumCurrentSign == 1;
    if (!im.anodicPositive)
        im.para.NumCurrentSign = -1;
    readTables(f, im);
    im.results = exp.results;
    handBackResults(im.para.plnumtechnic, im.resultTable, im.para, im.results);

    const std::int32_t ptWork = im.para.plptwork;
    if (exp.gFileHeaderOnly) {
        // A backup head has no channel to bound the sample count.
        if (ptWork < 0 || ptWork > kv8::kMaxRunSamples)
            refuse(QStringLiteral("样点数 %1 无效").arg(ptWork));
        sizeWorkArrays(im);
        return im;
    }
    if (ptWork < 0)
        refuse(QStringLiteral("样点数 %1 无效").arg(ptWork));

    im.flags = SetTechnicChannels(im.para.plnumtechnic);
    const bool cycling = im.para.plnumtechnic == 161;
    const float mark = im.batLimit[kv8::kStorageMarkElement];
    if (cycling && mark == 0.0f)
        im.flags.stored[0] = im.flags.stored[1] = im.flags.stored[2] = true; // older 161 files
    im.rebuild = cycling && mark == 1.0f;
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        if (im.flags.stored[static_cast<size_t>(k)])
            checkChannel(f, im.head, k, ptWork);
    if (im.flags.count() == 0 && ptWork > kv8::kMaxRunSamples)
        refuse(QStringLiteral("样点数 %1 无效").arg(ptWork)); // no channel bounds the arrays
    const auto& s = im.head.section;
    for (int k = 0; k < kv8::kTextBlocks; ++k)
        im.texts[static_cast<size_t>(k)] = prefixedTextAt(f, s[static_cast<size_t>(kv8::kEntryTextBlocks + k)],
                                                          kv8::kTextBlockSize, Region(QStringLiteral("文本块 %1"), k));
    if (im.head.traits.displayAndOverlays)
        readRemarksAndOverlays(f, im);
    if (im.head.traits.directory) {
        im.dirTexts = state.gDirTexts;
        im.slice = exp.gSlice;
        readSectionDir(f, im);
        f.need(s[kv8::kEntryEndMarker], kv8::kEndMarkerSize, QStringLiteral("结束标记"));
    }
    // Last, once everything else has passed: the channels are the bulk of the file.
    sizeWorkArrays(im);
    readChannels(f, im, progress);
    return im;
}

void commit(Image& im, DataFileExperiment& exp, DataFileState& state, const DataFileReadHost& host)
{
    const HeadImage& h = im.head;
    *exp.para = im.para;
    exp.gDataVersion = h.version;
    exp.gReadParaKeyTable = h.keys;
    exp.sectionTable = h.section;
    if (host.selectCurrentSign)
        host.selectCurrentSign(im.anodicPositive);
    std::copy(im.stepValue.begin(), im.stepValue.end(), exp.gStepValue.begin());
    std::copy(im.stepTime.begin(), im.stepTime.end(), exp.gStepTime.begin());
    std::copy(im.batCurrent.begin(), im.batCurrent.end(), exp.gBatCurrent.begin());
    std::copy(im.batTime.begin(), im.batTime.end(), exp.gBatTime.begin());
    std::copy(im.batLimit.begin(), im.batLimit.end(), exp.gBatLimit.begin());
    std::copy(im.resultTable.begin(), im.resultTable.end(), exp.gResultTable.begin());
    exp.results = im.results;
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        if (im.workSized[static_cast<size_t>(k)])
            exp.work[static_cast<size_t>(k)] = std::move(im.work[static_cast<size_t>(k)]);
    exp.workResizedAll = im.para.plnumtechnic != 161;
    if (exp.gFileHeaderOnly)
        return;

    state.gChannelFlags = im.flags;
    if (im.rebuild)
        RebuildCycleState(exp.work[0], exp.work[1], exp.work[2], exp.para->plptwork, exp.para->piperiodP,
                          exp.gBatCurrent);
    exp.gHeadLine = im.texts[0];
    state.gFileText1 = im.texts[1];
    exp.gSingleCurveMode = im.texts[2];
    state.gFileText3 = im.texts[3];

    if (h.traits.displayAndOverlays) {
        for (int n = 0; n < kv8::kMemo1Lines; ++n)
            exp.gMemo1Lines[static_cast<size_t>(n)] = im.remarks[static_cast<size_t>(n)];
        for (int n = 0; n < kv8::kMemo2Lines; ++n)
            exp.gMemo2Lines[static_cast<size_t>(n)] = im.remarks[static_cast<size_t>(kv8::kMemo1Lines + n)];
        for (int k = 0; k < kv8::kSlotCaptions; ++k)
            state.gSlotCaption[static_cast<size_t>(k)] =
                im.remarks[static_cast<size_t>(kv8::kMemo1Lines + kv8::kMemo2Lines + k)];
        for (int k = 1; k <= kv8::kOverlays; ++k) {
            const QString& caption = state.gSlotCaption[static_cast<size_t>(k)];
            if (host.setLegendBox)
                host.setLegendBox(k, caption, !caption.isEmpty());
        }
        for (int t = 0; t < kv8::kDisplayTables; ++t)
            if (t != kv8::kOverlaySlotTable)
                state.gDisplayTables[static_cast<size_t>(t)] = im.display[static_cast<size_t>(t)];
        exp.gSlotCount = im.slotCount;
        for (int k = 1; k <= kv8::kOverlays; ++k)
            if (im.overlayRead[static_cast<size_t>(k)])
                exp.curveSlots[static_cast<size_t>(k)] = std::move(im.overlays[static_cast<size_t>(k)]);
    }
    if (h.traits.directory) {
        state.gSectionDir = im.dirHead;
        state.gDirTexts = im.dirTexts;
        if (im.sliceRead) {
            exp.gSlice = im.slice;
            exp.gSliceData = std::move(im.sliceData);
        }
        if (im.pulseRead)
            exp.gPulseYY = std::move(im.pulse);
    }
}

void showRefusal(const QString& name, const QString& why)
{
    const QString file = name.isEmpty() ? QString() : QStringLiteral("“%1”").arg(name);
    UserMessages::current().inform(
        QStringLiteral("数据文件%1已损坏或不是本软件能读入的格式（%2），未读入任何数据。").arg(file, why),
        QStringLiteral("读数据文件"), MsgIcon::Warning);
}

// Restores the main window however the read ends.
class WindowGuard {
public:
    explicit WindowGuard(const DataFileHost& host) : mHost(host)
    {
        if (mHost.setMainWindowEnabled)
            mHost.setMainWindowEnabled(false);
    }
    ~WindowGuard()
    {
        if (mHost.setMainWindowEnabled)
            mHost.setMainWindowEnabled(true);
    }

private:
    const DataFileHost& mHost;
};

// The whole file, when it is a regular file of a size the format can have. A device or a FIFO
// is refused as any file this reader cannot take, with the reader's own message.
ReadResult readWholeFile(const QString& path, QByteArray& bytes)
{
    FileRead r = readRegularFile(path, kv8::kMaxFileBytes);
    switch (r.error) {
    case FileReadError::None: bytes = std::move(r.bytes); return {};
    case FileReadError::Open:
    case FileReadError::Read: return {ReadError::Open, r.detail};
    case FileReadError::NotRegular:
    case FileReadError::TooLarge: break;
    }
    const QString why = readRefusalText(r, kv8::kMaxFileBytes);
    showRefusal(path, why);
    return {ReadError::Refused, why};
}

} // namespace

QString newerVersionNotice(int version)
{
    return QStringLiteral("您正在打开的数据文件的版本为：kv8_v") + QString::number(version)
        + QStringLiteral("。如有异常，请升级本软件。");
}

QString ReadParaKey(const ReadParaKeyTable& table, QStringView key)
{
    const int last = std::min(table.searchCount, table.entriesRead - 1);
    for (int e = 1; e <= last; ++e)
        if (table.key[static_cast<size_t>(e)] == key)
            return table.value[static_cast<size_t>(e)];
    return {};
}

void ReadParaKeys(const ReadParaKeyTable& table, TechnicPara& para)
{
    const int last = std::min(table.searchCount, table.entriesRead - 1);
    // The entries searched, ordered by key and then by entry, so the first entry of each
    // key comes first and wins as in ReadParaKey. Made only when a key is not where the
    // program's own files keep it; no text is copied.
    std::array<int, kv8::kKeyTableSlots> order{};
    const auto end = order.begin() + std::max(last, 0);
    bool sorted = false;
    const auto keyOf = [&table](int e) { return QStringView(table.key[static_cast<size_t>(e)]); };
    const auto search = [&](QLatin1String key) -> const QString* {
        if (!sorted) {
            std::iota(order.begin(), end, 1);
            std::sort(order.begin(), end, [&](int a, int b) {
                const int c = keyOf(a).compare(keyOf(b));
                return c < 0 || (c == 0 && a < b);
            });
            sorted = true;
        }
        const auto found =
            std::lower_bound(order.begin(), end, key, [&](int e, QLatin1String w) { return keyOf(e).compare(w) < 0; });
        return found == end || keyOf(*found) != key ? nullptr : &table.value[static_cast<size_t>(*found)];
    };
    // While entries 1..i + 1 hold keys 0..i in order, entry i + 1 is the first of key i:
    // the keys are distinct, so no entry before it has that key.
    bool inPlace = true;
    for (std::size_t i = 0; i < kParaKeys.size(); ++i) {
        const ParaKey& k = kParaKeys[i];
        const int e = static_cast<int>(i) + 1;
        const QLatin1String key(k.key);
        inPlace = inPlace && e <= last && table.key[static_cast<size_t>(e)] == key;
        if (k.text == &TechnicPara::StrTechnicName)
            continue; // always written empty; the program's own name stays
        const QString* found = inPlace ? &table.value[static_cast<size_t>(e)] : search(key);
        const QString value = found ? *found : QString();
        switch (k.type) {
        case ParaType::Single: para.*k.single = toSingle(readValueText(value)); break;
        case ParaType::Long: para.*k.integer = numberOf(value); break;
        case ParaType::Text: para.*k.text = value; break;
        }
    }
    if (para.plNumXdirection != 1 && para.plNumXdirection != -1)
        para.plNumXdirection = -1;
    if (para.plNumydirection != 1 && para.plNumydirection != -1)
        para.plNumydirection = 1;
}

void RebuildCycleState(std::span<float> workX, std::span<const float> workY, std::span<float> workY2,
                       std::int32_t ptWork, float periodP, std::span<const float> batCurrent)
{
    const std::int64_t n = std::min<std::int64_t>({std::max<std::int32_t>(ptWork, 0),
                                                   static_cast<std::int64_t>(workX.size()),
                                                   static_cast<std::int64_t>(workY.size()),
                                                   static_cast<std::int64_t>(workY2.size())});
    const float charge = batCurrent.size() > 1 ? batCurrent[1] : 0.0f;
    const float discharge = batCurrent.size() > 9 ? batCurrent[9] : 0.0f;
    bool charging = true;
    for (std::int64_t i = 0; i < n; ++i) {
        const auto u = static_cast<size_t>(i);
        workX[u] = static_cast<float>(static_cast<double>(periodP) * static_cast<double>(i));
        const float v = workY[u];
        if (v <= -199.0f || v >= 199.0f)
            charging = true;
        else if ((v > -199.0f && v <= -99.0f) || (v >= 99.0f && v < 199.0f))
            charging = false;
        workY2[u] = charging ? charge : discharge;
    }
}

void bindTechniqueState(DataFileExperiment& exp) { detail::bindTechniqueGlobals(exp); }

void applyTechniqueState(const DataFileExperiment& exp)
{
    gSlice = exp.gSlice;
    detail::commitResultGlobals(exp.results);
}

ReadResult ReadDataFileBytes(const QByteArray& file, DataFileExperiment& exp, DataFileState& state,
                             const DataFileReadHost& host, const QString& name)
{
    WindowGuard window(host.window);
    const Progress progress(host.window);
    try {
        checkTargets(exp);
        Image im = parse(FileBytes(file), exp, state, progress);
        commit(im, exp, state, host);
    } catch (const ReadResult& bad) {
        return bad;
    } catch (const Refusal& r) {
        // Every check comes before the channels, so no progress is showing yet.
        showRefusal(name, r.why);
        return {ReadError::Refused, r.why};
    }
    return {};
}

ReadResult ReadDataFileHead(const QByteArray& file)
{
    try {
        HeadImage h;
        readHead(FileBytes(file), h);
    } catch (const Refusal& r) {
        return {ReadError::Refused, r.why};
    }
    return {};
}

ReadResult OpenDataFile(const QString& path, DataFileExperiment& exp, DataFileState& state,
                        const DataFileReadHost& host)
{
    QByteArray bytes;
    if (const ReadResult r = readWholeFile(path, bytes); !r.ok())
        return r;
    return ReadDataFileBytes(bytes, exp, state, host, path);
}

ReadResult PeekDataFileBytes(const QByteArray& file, std::int32_t& count, StageArrays stage,
                             std::int32_t& gDataVersion, const QString& name)
{
    if (!stage.gStageX || !stage.gStageY || !stage.gStageY2)
        return {ReadError::BadTarget, QStringLiteral("no staging arrays")};
    try {
        const FileBytes f(file);
        HeadImage h;
        readHead(f, h);
        const std::int32_t n = numberOf(ReadParaKey(h.keys, u"PtWork"));
        const std::int32_t code = numberOf(ReadParaKey(h.keys, u"NumTechnic"));
        if (n < 0)
            refuse(QStringLiteral("样点数 %1 无效").arg(n));
        ChannelFlags flags = SetTechnicChannels(code);
        // A fast cycling record stores its voltage alone (older ones every channel): its time
        // and current come back from its sample period and phase currents, as the full read
        // rebuilds them, so that a blank or an overlay of it has its current too.
        Image fast;
        bool rebuild = false;
        if (code == 161) {
            fast.head = h;
            readTables(f, fast);
            ReadParaKeys(h.keys, fast.para);
            const float mark = fast.batLimit[kv8::kStorageMarkElement];
            if (mark == 0.0f)
                flags.stored[0] = flags.stored[1] = flags.stored[2] = true;
            rebuild = mark == 1.0f;
        }
        bool bounded = false; // the arrays are sized only for a count some channel holds
        for (int k = 0; k < 3; ++k)
            if (flags.stored[static_cast<size_t>(k)]) {
                checkChannel(f, h, k, n);
                bounded = true;
            }
        if (!bounded && n > kv8::kMaxRunSamples)
            refuse(QStringLiteral("样点数 %1 无效").arg(n));
        std::array<std::vector<float>, 3> curve;
        for (int k = 0; k < 3; ++k) {
            std::vector<float>& c = curve[static_cast<size_t>(k)];
            c.assign(static_cast<size_t>(n) + 1, 0.0f);
            if (flags.stored[static_cast<size_t>(k)])
                f.floats(h.section[static_cast<size_t>(kv8::kEntryChannels + k)], c.data(), n);
        }
        if (rebuild)
            RebuildCycleState(curve[0], curve[1], curve[2], n, fast.para.piperiodP, fast.batCurrent);
        *stage.gStageX = std::move(curve[0]);
        *stage.gStageY = std::move(curve[1]);
        *stage.gStageY2 = std::move(curve[2]);
        count = n;
        gDataVersion = h.version;
    } catch (const Refusal& r) {
        showRefusal(name, r.why);
        return {ReadError::Refused, r.why};
    }
    return {};
}

ReadResult PeekDataFile(const QString& path, std::int32_t& count, int /*slot*/, StageArrays stage,
                        std::int32_t& gDataVersion)
{
    QByteArray bytes;
    if (const ReadResult r = readWholeFile(path, bytes); !r.ok())
        return r;
    return PeekDataFileBytes(bytes, count, stage, gDataVersion, path);
}

} // namespace kvn
