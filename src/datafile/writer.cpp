/*
 * Turns one experiment into the bytes of a data file, checking the input first and writing
 * strictly forward. SaveDataFile derives the section directory, channel flags and layout, has
 * checkInputs compare them with the arrays, and then opens the output. The free functions build
 * fixed blocks as byte arrays, while Writer puts the curve data at the offsets the layout gives.
 * Everything passes through one Stream, whose byte count is compared with the expected size before
 * the file is committed. Several blocks are built from state that SaveDataFile updates just
 * before, so the order of its statements matters.
 */
#include "datafile/writer.h"
#include "datafile/technique_binding.h"

#include "core/clock.h"
#include "core/gbk.h"
#include "core/number_text.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace kvn {

namespace {

// Sequential output with a small buffer; every block of the file follows the one before
// it, so the writer only ever pads forward.
class Stream {
public:
    explicit Stream(OutputFile& out) : mOut(out) { mBuf.reserve(kBufSize); }

    // Counts the bytes put() accepted, buffered ones included, so it compares directly with layout
    // offsets.
    std::int64_t pos() const { return mPos; }
    bool ok() const { return mOk; }

    // Once a write has failed, mOk stays false and further calls do nothing, so callers may issue
    // many puts and test the result at the end.
    void put(const char* data, std::int64_t n)
    {
        if (!mOk || n <= 0)
            return;
        // Emptying the buffer before a block that would overflow it keeps the bytes in order. With
        // 65000 bytes waiting, a block of 1000 first sends the 65000 and then starts the buffer
        // again.
        if (static_cast<std::int64_t>(mBuf.size()) + n > kBufSize && !flush())
            return;
        // A block this large goes straight to the output. The buffer is empty here: with anything
        // in it, the sum above exceeded kBufSize and forced a flush.
        if (n >= kBufSize) {
            mOk = mOut.write(data, n);
        } else {
            mBuf.insert(mBuf.end(), data, data + n);
        }
        mPos += n;
    }
    void put(const QByteArray& b) { put(b.constData(), b.size()); }

    void putZeros(std::int64_t n)
    {
        static const char zeros[4096] = {};
        // Sends pieces of at most 4096 bytes: 10000 zeros go out as 4096, 4096 and 1808.
        while (n > 0) {
            const std::int64_t k = std::min<std::int64_t>(n, sizeof zeros);
            put(zeros, k);
            n -= k;
        }
    }

    // float32 values in little-endian order.
    void putFloats(const float* v, std::int64_t n)
    {
        // On a little-endian host the floats already have the file's byte order, so they go out as
        // one block without conversion.
        if constexpr (std::endian::native == std::endian::little) {
            put(reinterpret_cast<const char*>(v), 4 * n);
        } else {
            char b[4];
            for (std::int64_t i = 0; i < n; ++i) {
                putF32(b, v[i]);
                put(b, 4);
            }
        }
    }

    // Pads with zeros up to offset; false when the stream is already past it (a fault of
    // the layout, never of the data).
    bool padTo(std::int64_t offset)
    {
        // Earlier bytes may already be in the output, so an offset behind mPos fails the whole
        // stream. From position 8192, offset 8200 adds 8 zeros and offset 8192 adds none.
        if (offset < mPos) {
            mOk = false;
            return false;
        }
        putZeros(offset - mPos);
        return mOk;
    }

    // Must run before the file is committed, as no destructor sends the last buffered bytes. After
    // a failure the buffer is still emptied and the result stays false.
    bool flush()
    {
        if (mOk && !mBuf.empty())
            mOk = mOut.write(mBuf.data(), static_cast<std::int64_t>(mBuf.size()));
        mBuf.clear();
        return mOk;
    }

private:
    static constexpr std::int64_t kBufSize = 1 << 16;
    OutputFile& mOut;
    std::vector<char> mBuf;
    std::int64_t mPos = 0;
    bool mOk = true;
};

// Restores the main window however the save ends.
class WindowGuard {
public:
    // Keeps a reference, so the host has to outlive the guard. The window stays disabled for the
    // whole save because Writer::progress lets events run while the arrays are still being read.
    explicit WindowGuard(const DataFileHost& host) : mHost(host)
    {
        if (mHost.setMainWindowEnabled)
            mHost.setMainWindowEnabled(false);
    }
    ~WindowGuard()
    {
        // A failed save may have stopped in the middle of a channel, with a percentage still
        // showing.
        if (mFailed) {
            if (mHost.clearProgressBar)
                mHost.clearProgressBar();
            if (mHost.setStatusText)
                mHost.setStatusText(QString());
        }
        if (mHost.setMainWindowEnabled)
            mHost.setMainWindowEnabled(true);
    }
    void failed() { mFailed = true; }

private:
    const DataFileHost& mHost;
    bool mFailed = false;
};

SaveResult fail(SaveError e, const QString& detail) { return {e, detail}; }

void setFixed(std::array<char, kv8::kKeyFieldSize>& field, const QByteArray& bytes)
{
    // The copy below takes field.size() bytes, so fixedAscii has to return the full field width
    // even for a short text.
    const QByteArray f = fixedAscii(bytes, kv8::kKeyFieldSize);
    std::memcpy(field.data(), f.constData(), field.size());
}

// Numbers become the value texts of the file; texts are stored as they stand.
QString paraValueText(const TechnicPara& para, const ParaKey& k)
{
    switch (k.type) {
    case ParaType::Single: return valueText(para.*k.single);
    case ParaType::Long: return valueText(para.*k.integer);
    case ParaType::Text: return para.*k.text;
    }
    return {};
}

// `AddParaKey`.
void addParaKey(ParaKeyTable& t, const char* key, const QString& value)
{
    // Slot 0 is left for the entry BuildParaKeyTable writes at the end, hence the + 1. A key that
    // no longer fits is not stored.
    if (t.count + 1 < static_cast<int>(t.entries.size())) {
        ParaKeyEntry& e = t.entries[static_cast<size_t>(t.count + 1)];
        setFixed(e.key, QByteArray(key));
        const QByteArray v = fixedText(value, kv8::kKeyFieldSize);
        std::memcpy(e.value.data(), v.constData(), e.value.size());
    }
    // Rises for keys that did not fit as well, so users of the count have to limit it themselves.
    ++t.count;
}

QByteArray fileHeader(const QDateTime& at, int keyCount)
{
    QByteArray h(kv8::kHeaderSize, '\0');
    const QByteArray t1 = fixedAscii(kv8::kHeaderText1, kv8::kHeaderText1Size);
    const QByteArray stamp = at.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")).toLatin1();
    const QByteArray t2 = fixedAscii(QByteArray(kv8::kHeaderMaker) + stamp + "\r\n", kv8::kHeaderText2Size);
    std::memcpy(h.data(), t1.constData(), kv8::kHeaderText1Size);
    std::memcpy(h.data() + kv8::kHeaderText1Size, t2.constData(), kv8::kHeaderText2Size);
    // Tag t starts kTagSize * t bytes into the tag area. Tags not set below keep the zeros h was
    // filled with.
    auto tag = [&](int t, const QByteArray& text) {
        std::memcpy(h.data() + kv8::kTagsOffset + kv8::kTagSize * t, fixedAscii(text, kv8::kTagSize).constData(),
                    kv8::kTagSize);
    };
    tag(0, "kv8 ");
    tag(1, "0004");
    tag(2, "7720");
    tag(3, "0001");
    tag(8, "0128");
    // The count can exceed the table, so it is limited to the slots other than slot 0.
    tag(9, signedNumberText(std::min(keyCount, kv8::kKeyTableSlots - 1)).toLatin1());
    tag(31, "test");
    return h;
}

QByteArray sectionTableBytes(const DataFileLayout& l)
{
    QByteArray b(kv8::kKeyTableOffset - kv8::kSectionTableOffset, '\0'); // with the 12-byte gap
    const auto w = l.sectionTableWords();
    // The bytes after the last word stay zero and reach up to the key table, so that table can be
    // put directly behind this block.
    for (size_t i = 0; i < w.size(); ++i)
        putI32(b.data() + 4 * i, w[i]);
    return b;
}

QByteArray keyTableBytes(const ParaKeyTable& t)
{
    QByteArray b(kv8::kKeyTableSlots * kv8::kKeyEntrySize, '\0');
    // Unused slots are written too, which keeps the block the same length whatever the number of
    // keys.
    for (int e = 0; e < kv8::kKeyTableSlots; ++e) {
        const ParaKeyEntry& k = t.entries[static_cast<size_t>(e)];
        std::memcpy(b.data() + kv8::kKeyEntrySize * e, k.key.data(), kv8::kKeyFieldSize);
        std::memcpy(b.data() + kv8::kKeyEntrySize * e + kv8::kKeyFieldSize, k.value.data(), kv8::kKeyFieldSize);
    }
    return b;
}

QByteArray stepTablesBytes(const DataFileInputs& in)
{
    QByteArray b(kv8::kBatteryLimitsOffset - kv8::kStepTablesOffset, '\0');
    // The four tables lie 128 bytes apart: element 3 goes to bytes 12, 140, 268 and 396. The spans
    // are indexed unchecked here because checkInputs has already required 32 elements of each.
    for (int i = 0; i < 32; ++i) {
        const auto u = static_cast<size_t>(i);
        putF32(b.data() + 4 * i, in.gStepValue[u]);
        putI32(b.data() + 128 + 4 * i, in.gStepTime[u]);
        putF32(b.data() + 256 + 4 * i, in.gBatCurrent[u]);
        putF32(b.data() + 384 + 4 * i, in.gBatTime[u]);
    }
    return b;
}

QByteArray batteryLimitsBytes(std::span<const float> limits)
{
    QByteArray b(kv8::kResultTableOffset - kv8::kBatteryLimitsOffset, '\0');
    // The loop runs over file positions, and batteryLimitElement gives the array element stored at
    // each, so the two orders need not agree.
    for (int p = 0; p < 128; ++p)
        putF32(b.data() + 4 * p, limits[static_cast<size_t>(kv8::batteryLimitElement(p))]);
    return b;
}

QByteArray resultTableBytes(std::span<const float> table)
{
    QByteArray b(kv8::kHeadSize - kv8::kResultTableOffset, '\0');
    // Row and column are mapped twice, to a position in the file and to an element in memory,
    // because the two orders are defined separately.
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultColumns; ++c)
            putF32(b.data() + 4 * kv8::resultTablePosition(r, c),
                   table[static_cast<size_t>(kv8::resultTableElement(r, c))]);
    return b;
}

QByteArray textBlocksBytes(const DataFileInputs& in, const DataFileState& s)
{
    QByteArray b;
    // The four texts form one run: SaveDataFile pads to text block 0 and relies on the others
    // following in this order.
    for (const QString* t : {&in.gHeadLine, &s.gFileText1, &in.gSingleCurveMode, &s.gFileText3})
        b += prefixedText(*t, kv8::kTextBlockSize);
    return b;
}

QByteArray remarkTextsBytes(const DataFileInputs& in, const DataFileState& s)
{
    QByteArray b;
    // A text's place depends on the slots before it, so empty lines are passed through
    // prefixedText as well.
    for (const QString& t : in.gMemo1Lines)
        b += prefixedText(t, kv8::kRemarkSlotSize);
    for (const QString& t : in.gMemo2Lines)
        b += prefixedText(t, kv8::kRemarkSlotSize);
    for (const QString& t : s.gSlotCaption)
        b += prefixedText(t, kv8::kRemarkSlotSize);
    return b;
}

QByteArray displayTablesBytes(const DataFileState& s)
{
    QByteArray b(kv8::kRemark2Size, '\0');
    for (int t = 0; t < kv8::kDisplayTables; ++t)
        for (int i = 0; i < kv8::kDisplayTableElements; ++i) {
            std::uint32_t v = s.gDisplayTables[static_cast<size_t>(t)][static_cast<size_t>(i)];
            // This table is formed from the point counts instead of being copied: elements 1 to
            // kOverlays take gSaveSlotCount and the others, element 0 included, are zero. It thus
            // agrees with the counts overlays() writes.
            if (t == kv8::kOverlaySlotTable)
                v = (i >= 1 && i <= kv8::kOverlays)
                    ? static_cast<std::uint32_t>(s.gSaveSlotCount[static_cast<size_t>(i)])
                    : 0;
            putU32(b.data() + 64 * t + 4 * i, v);
        }
    return b;
}

QByteArray endMarkerBytes()
{
    QByteArray b(kv8::kEndMarkerSize, '\0');
    // The 16-bit value fills the first two bytes of each four-byte step, and the other two stay
    // zero.
    for (int i = 0; i < 4; ++i)
        putI16(b.data() + 4 * i, kv8::kEndMarkerValue);
    return b;
}

// A need of zero or less is met by any size, so an empty span passes when nothing is taken from
// it.
bool holds(std::size_t have, std::int64_t need) { return need <= 0 || static_cast<std::int64_t>(have) >= need; }

// Checks that every array holds what the layout takes from it, so the writer never reads
// past an array, and that the file's int32 offsets can hold the layout.
QString checkInputs(const DataFileInputs& in, const DataFileState& s, const ChannelFlags& flags,
                    const SectionDir& dir, const DataFileLayout& layout)
{
    const std::int64_t ptWork = in.para->plptwork;
    if (ptWork < 0)
        return QStringLiteral("negative sample count %1").arg(ptWork);
    if (in.gStepValue.size() < 32 || in.gStepTime.size() < 32 || in.gBatCurrent.size() < 32
        || in.gBatTime.size() < 32 || in.gBatLimit.size() < 128
        || in.gResultTable.size() < static_cast<size_t>(kResultElements))
        return QStringLiteral("a parameter table is shorter than its section");
    if (!dir.representable() || !layout.representable())
        return QStringLiteral("the data do not fit a data file");
    // Applies to a head-only save too, because the section table in the head comes from a layout
    // built with the directory's size.
    for (int i = 0; i < dir.entryCount; ++i) {
        const SectionDirEntry& e = dir.entries[static_cast<size_t>(i)];
        if (e.count < 0 || e.slices < 0)
            return QStringLiteral("negative count in directory entry %1").arg(i);
    }
    // The head takes no samples, so a head-only save accepts channel, overlay, slice and pulse
    // arrays that are short or empty.
    if (in.gFileHeaderOnly)
        return {};
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        if (flags.stored[static_cast<size_t>(k)] && !holds(in.work[static_cast<size_t>(k)].size(), ptWork))
            return QStringLiteral("channel %1 holds fewer than %2 samples").arg(k).arg(ptWork);
    for (int k = 1; k <= kv8::kOverlays; ++k) {
        const std::int64_t n = s.gSaveSlotCount[static_cast<size_t>(k)];
        const CurveSlotView& c = in.curveSlots[static_cast<size_t>(k)];
        if (n < 0)
            return QStringLiteral("negative point count of overlay %1").arg(k);
        // Each stored point takes one value from all three arrays: with n = 10, a y2 of 9 values
        // is refused.
        if (!holds(c.x.size(), n) || !holds(c.y.size(), n) || !holds(c.y2.size(), n))
            return QStringLiteral("overlay %1 holds fewer than %2 points").arg(k).arg(n);
    }
    for (int i = 0; i < dir.entryCount; ++i) {
        const SectionDirEntry& e = dir.entries[static_cast<size_t>(i)];
        if (e.type == 64 && !holds(in.gSliceData.size(), e.count))
            return QStringLiteral("the slice data hold fewer than %1 values").arg(e.count);
        if (e.type >= 81 && e.type <= 84 && !holds(in.gPulseYY[static_cast<size_t>(e.type - 80)].size, e.count))
            return QStringLiteral("pulse column %1 holds fewer than %2 values").arg(e.type - 80).arg(e.count);
    }
    return {};
}

class Writer {
public:
    Writer(Stream& out, const DataFileInputs& in, const DataFileState& s, const DataFileLayout& l,
           const SectionDir& dir, const DataFileHost& host)
        : mOut(out), mIn(in), mS(s), mL(l), mDir(dir), mHost(host)
    {
    }

    // Finds the block by kind and index and pads up to its offset, so blocks must be requested in
    // file order. A block the layout does not list gives false without failing the stream.
    bool at(BlockKind kind, int index = 0)
    {
        for (const FileBlock& b : mL.blocks())
            if (b.kind == kind && b.index == index)
                return mOut.padTo(b.offset);
        return false;
    }

    // `WriteChannels`, with the progress of the main window.
    void channels()
    {
        const std::int64_t ptWork = mIn.para->plptwork;
        const std::int64_t m = mS.gChannelFlags.count();
        if (mHost.clearProgressBar)
            mHost.clearProgressBar();
        // Numbers the stored channels already written, unlike k: if channels 0 and 2 are stored,
        // channel 2 has j = 1.
        std::int64_t j = 0;
        for (int k = 0; k < kv8::kStoredChannels && mOut.ok(); ++k) {
            if (!mS.gChannelFlags.stored[static_cast<size_t>(k)])
                continue;
            if (!at(BlockKind::Channel, k))
                return;
            const float* data = mIn.work[static_cast<size_t>(k)].data();
            for (std::int64_t i = 0; i < ptWork && mOut.ok(); i += kProgressStep) {
                // Zero samples never enter this loop, so ptWork cannot make the divisor zero. With
                // 2 channels of 250000 samples, i = 100000 in the second gives 100 * 350000 /
                // 500000 = 70.
                progress(static_cast<int>(100 * (j * ptWork + i) / (m * ptWork)));
                mOut.putFloats(data + i, std::min(kProgressStep, ptWork - i));
            }
            ++j;
        }
        if (mHost.clearProgressBar)
            mHost.clearProgressBar();
    }

    // `WriteOverlays`: X, Y, Y2 of each point.
    void overlays()
    {
        for (int k = 1; k <= kv8::kOverlays && mOut.ok(); ++k) {
            if (!at(BlockKind::Overlay, k))
                return;
            const CurveSlotView& c = mIn.curveSlots[static_cast<size_t>(k)];
            const std::int64_t n = mS.gSaveSlotCount[static_cast<size_t>(k)];
            char p[kv8::kOverlayPointSize];
            // The arrays are interleaved point by point. The layout was built from the same
            // counts, so the number of points written must stay exactly n.
            for (std::int64_t i = 0; i < n; ++i) {
                const auto u = static_cast<size_t>(i);
                putF32(p, c.x[u]);
                putF32(p + 4, c.y[u]);
                putF32(p + 8, c.y2[u]);
                mOut.put(p, sizeof p);
            }
        }
    }

    // `WriteSectionDir`: the head, then the data of each entry in use.
    void sectionDir()
    {
        if (!at(BlockKind::SectionDir))
            return;
        QByteArray head(kv8::kDirHeadSize, '\0');
        const auto h = mDir.head();
        for (size_t i = 0; i < h.size(); ++i)
            putI32(head.data() + 4 * i, h[i]);
        mOut.put(head);
        const std::int64_t base = mL.directoryOffset();
        for (int i = 0; i < mDir.entryCount && mOut.ok(); ++i) {
            const SectionDirEntry& e = mDir.entries[static_cast<size_t>(i)];
            if (e.count <= 0)
                continue;
            // Entry offsets count from the start of the directory, not of the file, so the base is
            // added.
            if (!mOut.padTo(base + mDir.dataOffset(i)))
                return;
            // The type selects the source of the data. A type without a branch writes nothing, and
            // the next padTo fills its place with zeros.
            if (e.type == 5) {
                for (std::int64_t t = 0; t < e.count && t < kv8::kDirTexts; ++t)
                    mOut.put(fixedAscii(mDir.texts[static_cast<size_t>(t)], kv8::kDirTextSize));
            } else if (e.type == 64) {
                mOut.putFloats(mIn.gSliceData.data(), e.count);
            } else if (e.type >= 81 && e.type <= 84) {
                // Types 81 to 84 select columns 1 to 4, so 83 reads column 3. Values are fetched
                // one by one because a column may have a stride, while putFloats needs adjacent
                // floats.
                const FloatColumn& col = mIn.gPulseYY[static_cast<size_t>(e.type - 80)];
                char b[4];
                for (std::int64_t p = 0; p < e.count; ++p) {
                    putF32(b, col[static_cast<size_t>(p)]);
                    mOut.put(b, 4);
                }
            }
        }
    }

private:
    void progress(int p)
    {
        if (mHost.setStatusText)
            mHost.setStatusText(QStringLiteral("正在写盘") + signedNumberText(p) + QStringLiteral("%"));
        if (mHost.fillProgressBar)
            mHost.fillProgressBar(p);
        // Other program code can run here, between two pieces of a channel.
        if (mHost.letEventsRun)
            mHost.letEventsRun();
        else
            processPendingEvents();
    }

    Stream& mOut;
    const DataFileInputs& mIn;
    const DataFileState& mS;
    const DataFileLayout& mL;
    const SectionDir& mDir;
    const DataFileHost& mHost;
};

} // namespace

ParaKeyTable BuildParaKeyTable(const TechnicPara& para)
{
    ParaKeyTable t;
    for (const ParaKey& k : kParaKeys)
        addParaKey(t, k.key, paraValueText(para, k));
    // Written after the loop because its value is the final count.
    ParaKeyEntry& reg = t.entries[0];
    setFixed(reg.key, kv8::kRegKey);
    // The stored text stops at 63 while t.count keeps the full number: 70 keys would give 63.
    const QByteArray countText = t.count > 63 ? QByteArray("63") : signedNumberText(t.count).toLatin1();
    const QByteArray v = fixedAscii(countText, kv8::kKeyFieldSize);
    std::memcpy(reg.value.data(), v.constData(), reg.value.size());
    return t;
}

void bindTechniqueState(DataFileInputs& in) { detail::bindTechniqueGlobals(in); }

DataFileLayout LayoutFor(const DataFileInputs& in, const DataFileState& state)
{
    // Needs in.para set. The directory comes first because its total size goes into the layout;
    // SaveDataFile repeats these steps, so a change here has to be made there too.
    const std::int32_t code = in.para->plnumtechnic;
    const SectionDir dir = BuildSectionDir(code, in.para->plptwork, in.gSlice);
    return BuildSectionTable(in.para->plptwork, SetTechnicChannels(code), state.gSaveSlotCount, dir.totalSize());
}

SaveResult SaveDataFile(const QString& path, DataFileInputs& in, DataFileState& s, const DataFileHost& host)
{
    // Declared first so that it is destroyed last: the window is enabled again after the output
    // object is gone, whichever return is taken.
    WindowGuard window(host);
    if (!in.para) {
        window.failed();
        return fail(SaveError::BadInput, QStringLiteral("no parameter set"));
    }
    TechnicPara& para = *in.para;
    const std::int32_t code = para.plnumtechnic;

    // Everything the file's shape depends on, decided and checked before the disk is touched.
    const SectionDir dir = BuildSectionDir(code, para.plptwork, in.gSlice);
    const ChannelFlags flags = SetTechnicChannels(code);
    const DataFileLayout layout = BuildSectionTable(para.plptwork, flags, s.gSaveSlotCount, dir.totalSize());
    if (const QString bad = checkInputs(in, s, flags, dir, layout); !bad.isEmpty()) {
        window.failed();
        return fail(SaveError::BadInput, bad);
    }
    // State changes start here, after the checks. A later failure to open or write does not
    // restore the old values.
    s.gSectionDir = dir.head();
    s.gDirTexts = dir.texts;

    QString openError;
    std::unique_ptr<OutputFile> file =
        host.openOutput ? host.openOutput(path, &openError) : openReplacingFile(path, &openError);
    if (!file) {
        window.failed();
        return fail(SaveError::Open, openError);
    }
    Stream out(*file);

    // The identity texts are set before BuildParaKeyTable reads the parameter set; set later, they
    // would miss the key table in this file.
    para.SoftwareVer = QStringLiteral("%1.%2.%3").arg(in.version.majorPart).arg(in.version.minorPart).arg(in.version.revision);
    para.InstrumentType = in.gModelText;
    para.InstrumentSerial = in.gSerialNumber;
    para.StrTechnicName.clear();
    s.gParaKeyTable = BuildParaKeyTable(para);

    out.put(fileHeader(in.writtenAt.isValid() ? in.writtenAt : QDateTime::currentDateTime(), s.gParaKeyTable.count));
    // Writer::channels reads the flags from the state, so they must be stored before it runs.
    s.gChannelFlags = flags;
    out.put(sectionTableBytes(layout));
    out.put(keyTableBytes(s.gParaKeyTable));
    out.putZeros(kv8::kStepTablesOffset - kv8::kSection1Offset);
    out.put(stepTablesBytes(in));
    // The mark has to be in the array before batteryLimitsBytes copies it.
    if (code == 161)
        in.gBatLimit[kv8::kStorageMarkElement] = 1.0f;
    out.put(batteryLimitsBytes(in.gBatLimit));
    // Rebuilds the table before it is turned into bytes. Taking the first kResultElements relies
    // on the size test in checkInputs.
    FillResultTable(code, para.NumResult, in.results, in.gResultTable.first<kResultElements>());
    out.put(resultTableBytes(in.gResultTable));

    Writer w(out, in, s, layout, dir, host);
    if (!in.gFileHeaderOnly) {
        w.channels();
        if (w.at(BlockKind::TextBlock, 0))
            out.put(textBlocksBytes(in, s));
        // Captions are settled before remarkTextsBytes writes them. A slot without points gets an
        // empty caption, and so does slot 0 whatever its count, so a caption from an earlier save
        // does not linger.
        for (int k = 0; k <= kv8::kOverlays; ++k)
            s.gSlotCaption[static_cast<size_t>(k)] =
                s.gSaveSlotCount[static_cast<size_t>(k)] >= 1 && k >= 1 ? in.legendCaptions[static_cast<size_t>(k)]
                                                                        : QString();
        if (w.at(BlockKind::RemarkTexts))
            out.put(remarkTextsBytes(in, s));
        if (w.at(BlockKind::DisplayTables))
            out.put(displayTablesBytes(s));
        w.overlays();
        w.sectionDir();
        if (w.at(BlockKind::EndMarker))
            out.put(endMarkerBytes());
    }
    // The length test also catches a block that was skipped or came out too short at the end, even
    // when no write failed.
    const std::int64_t expected = in.gFileHeaderOnly ? kv8::kHeadSize : layout.fileSize();
    if (!out.flush() || out.pos() != expected) {
        // The error text is fetched before discard(), so that dropping the file cannot affect it.
        const QString why = file->errorString();
        file->discard();
        window.failed();
        return fail(SaveError::Write, why.isEmpty() ? QStringLiteral("write failed") : why);
    }
    // Comes after the flush and length test, so an incomplete stream never gets this far.
    if (!file->commit()) {
        window.failed();
        return fail(SaveError::Write, file->errorString());
    }
    return {};
}

} // namespace kvn
