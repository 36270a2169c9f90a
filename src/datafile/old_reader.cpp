/*
 * Reads data files of the two older formats into the state t. Control runs from OpenOldDataFile,
 * which loads the bytes under a size limit, through openBytes, which tests the format number, to
 * ReadOldDataFile. That last step works in two phases: it first parses and range-checks the file
 * into a local OldImage, where a Damaged exception ends the attempt, and only afterwards copies
 * the image into t. A file found damaged therefore changes nothing in t. Failures are reported
 * through UserMessages, and the caller gets false.
 */
#include "datafile/old_reader.h"

#include "core/gbk.h"
#include "core/number_text.h"
#include "core/safe_files.h"
#include "core/user_messages.h"
#include "datafile/format.h"
#include "datafile/reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn {

namespace {

const QString kReadTitle = QStringLiteral("读数据文件");

// Thrown by the parsing steps and caught inside ReadOldDataFile; the text becomes the reason in
// brackets in the user's message.
struct Damaged {
    QString what;
};

// The file with every access checked against its length.
class OldFileBytes {
public:
    // Keeps a bare pointer into the array without sharing ownership, so the array must outlive
    // this object and stay unmodified.
    explicit OldFileBytes(const QByteArray& b) : mData(b.constData()), mSize(b.size()) {}

    // Has to be called for a range before the accessors below read from it, because they do no
    // check themselves. Comparing length with mSize - at, instead of adding at + length, keeps a
    // huge length from overflowing.
    void need(std::int64_t at, std::int64_t length, const QString& what) const
    {
        if (at < 0 || length < 0 || at > mSize || length > mSize - at)
            throw Damaged{QStringLiteral("%1超出文件范围").arg(what)};
    }
    std::int32_t i32(std::int64_t at) const { return getI32(mData + at); }
    float f32(std::int64_t at) const { return getF32(mData + at); }
    std::int16_t i16(std::int64_t at) const
    {
        const auto lo = static_cast<unsigned char>(mData[at]);
        const auto hi = static_cast<unsigned char>(mData[at + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    }
    std::uint8_t u8(std::int64_t at) const { return static_cast<std::uint8_t>(mData[at]); }
    QByteArrayView view(std::int64_t at, std::int64_t n) const { return {mData + at, static_cast<qsizetype>(n)}; }

private:
    const char* mData;
    std::int64_t mSize;
};

// The older writer addressed the file by record number: an offset becomes the nearest
// whole record of the size it is read with.
std::int64_t recordStart(std::int32_t offset, int recordSize, const QString& what)
{
    // With 32-byte records an offset of 100 is 3.125 records, becomes record 3 and is read at 96.
    // A position past the end of the file is left for need() to catch.
    const double record = roundHalfEven(static_cast<double>(offset) / recordSize);
    if (record < 0)
        throw Damaged{QStringLiteral("%1的位置 %2 无效").arg(what).arg(offset)};
    return static_cast<std::int64_t>(record) * recordSize;
}

// Divides in double and rounds to float once at the end; the word 12345 with divisor 10000 becomes
// the float nearest 1.2345.
float scaled(std::int32_t v, double divisor) { return static_cast<float>(static_cast<double>(v) / divisor); }

// Parameter block 1 as it stands in the file.
struct Block1 {
    std::array<float, 8> potentials{}; // EvInit .. EvFinish, V
    // Kept raw because its unit depends on the speed exponent, which parameter block 2 holds.
    std::int32_t scanRateWord = 0;
    float ratioConvert = 0, timeEnrich = 0, timeQuiet = 0, multiArea = 0;
    std::int32_t numSegment = 0;
    std::array<float, 5> periods{}; // s
    float iaScale = 0;
    std::int32_t technic = 0;
    std::int16_t xDirection = 0, yDirection = 0;
    std::uint8_t currentSign = 0;
    std::int32_t ptWork = 0;
    std::int32_t sTemp3 = 0, sTemp6 = 0, tTemp4 = 0, tTemp5 = 0;
    std::array<std::int32_t, 3> pTemp{};
    std::uint8_t tTemp6 = 0;
};

// The values are not copied here: the second phase reads them straight from the file bytes, whose
// range readBlockHead has already checked.
struct DataBlock {
    std::array<std::int32_t, elc::kBlockHeadHeld> head{};
    std::int64_t values = 0; // byte position of the first value
    std::int32_t count = 0;
};

// Staging area for one file. With PtWork 0 only b1 is filled and the rest keeps its zeros.
struct OldImage {
    Block1 b1;
    std::array<float, 8> gV{};
    std::array<std::int32_t, 8> gN{};
    std::int16_t electro = 0, period = 0, speed = 0, time = 0, rangeCode = 0;
    std::int32_t expDate = 0, expTime = 0;
    QString headline;
    DataBlock x;
    std::array<DataBlock, elc::kChannels> channels;
};

Block1 readBlock1(const OldFileBytes& f, std::int64_t at)
{
    f.need(at, elc::kParaRecords * elc::kParaRecord, QStringLiteral("参数块1"));
    Block1 b;
    const auto word = [&](int record, int w) { return at + elc::kParaRecord * record + 4 * w; };
    for (int w = 0; w < 8; ++w)
        b.potentials[static_cast<std::size_t>(w)] = scaled(f.i32(word(0, w)), 10000.0);
    b.scanRateWord = f.i32(word(1, 0));
    b.ratioConvert = static_cast<float>(f.i32(word(1, 1)));
    b.timeEnrich = static_cast<float>(f.i32(word(1, 2)));
    b.numSegment = f.i32(word(1, 4));
    b.timeQuiet = static_cast<float>(f.i32(word(1, 5)));
    b.multiArea = f.f32(word(1, 7));
    for (int w = 0; w < 5; ++w)
        b.periods[static_cast<std::size_t>(w)] = scaled(f.i32(word(2, w)), 1000.0);
    b.iaScale = f.f32(word(3, 0));
    b.technic = f.i32(word(3, 1));
    b.xDirection = f.i16(word(3, 2));
    b.yDirection = f.i16(word(3, 3));
    // Byte 25 is the second byte of word 6; the first byte of that word goes to tTemp6 below.
    b.currentSign = f.u8(at + 3 * elc::kParaRecord + 25);
    b.ptWork = f.i32(word(3, 7));
    b.sTemp3 = f.i32(word(1, 3));
    b.sTemp6 = f.i32(word(1, 6));
    for (int w = 0; w < 3; ++w)
        b.pTemp[static_cast<std::size_t>(w)] = f.i32(word(2, 5 + w));
    b.tTemp4 = f.i32(word(3, 4));
    b.tTemp5 = f.i32(word(3, 5));
    b.tTemp6 = f.u8(word(3, 6));
    return b;
}

// A data block: its head (words 16..n-1 only when n > 16, and at most 64 of them held),
// then its values.
DataBlock readBlockHead(const OldFileBytes& f, std::int32_t offset, const QString& what)
{
    const std::int64_t at = recordStart(offset, elc::kWordRecord, what);
    // Two checks are needed for the head: this one makes the length word readable, the next covers
    // the length it announces.
    f.need(at, 4 * elc::kBlockHeadRead, what);
    DataBlock b;
    for (int w = 0; w < elc::kBlockHeadRead; ++w)
        b.head[static_cast<std::size_t>(w)] = f.i32(at + 4 * w);
    // A shorter announced length counts as 16. With n = 100, words 0..63 are held, the others
    // skipped, and the values start 400 bytes after the start of the head.
    const std::int32_t n = std::max(b.head[elc::kHeadLengthWord], elc::kBlockHeadRead);
    f.need(at, 4 * static_cast<std::int64_t>(n), what);
    for (int w = elc::kBlockHeadRead; w < std::min(n, elc::kBlockHeadHeld); ++w)
        b.head[static_cast<std::size_t>(w)] = f.i32(at + 4 * w);
    b.count = b.head[elc::kCountWord];
    if (b.count < 0)
        throw Damaged{QStringLiteral("%1的数据个数 %2 无效").arg(what).arg(b.count)};
    b.values = at + 4 * static_cast<std::int64_t>(n);
    // Widened before multiplying, since a count from 2^29 up would overflow an int32 byte length.
    f.need(b.values, 4 * static_cast<std::int64_t>(b.count), what);
    return b;
}

void normaliseDirections(TechnicPara& p)
{
    // Anything other than 1 or -1 falls back to a default, -1 for X and 1 for Y, so zeros in the
    // file give the pair -1, 1.
    if (p.plNumXdirection != 1 && p.plNumXdirection != -1)
        p.plNumXdirection = -1;
    if (p.plNumydirection != 1 && p.plNumydirection != -1)
        p.plNumydirection = 1;
}

void applyBlock1(const Block1& b, TechnicPara& p)
{
    // The order of these pointers is the order of the words in record 0, and that of periods below
    // follows record 2; swapping two would put values into the wrong parameters without any error.
    float* potentials[] = {&p.piEvInit,      &p.piEvFinal,     &p.piEvEnrich, &p.piEvQuiet,
                           &p.piEvIncrement, &p.piEvAmplitude, &p.piEvStart,  &p.piEvFinish};
    for (std::size_t k = 0; k < b.potentials.size(); ++k)
        *potentials[k] = b.potentials[k];
    // Taken as if in units of 1e-4 V/s; the file's own speed exponent corrects it later.
    p.piRatioScan = scaled(b.scanRateWord, 10000.0);
    p.piRatioConvert = b.ratioConvert;
    p.piTimeEnrich = b.timeEnrich;
    p.plnumsegment = b.numSegment;
    p.pitimequiet = b.timeQuiet;
    p.piMultiArer = b.multiArea;
    float* periods[] = {&p.piperiodP, &p.piperiod0, &p.piperiod1, &p.piperiod2, &p.piperiods};
    for (std::size_t k = 0; k < b.periods.size(); ++k)
        *periods[k] = b.periods[k];
    p.piIaScale = b.iaScale;
    p.plnumtechnic = b.technic;
    p.plNumXdirection = b.xDirection;
    p.plNumydirection = b.yDirection;
    p.NumCurrentSign = b.currentSign;
    p.plptwork = b.ptWork;
    normaliseDirections(p);
}

} // namespace

// The number is the second lowest byte of the word, so 0x00000201 gives 2. A file too short to
// hold the word and a negative word both give -1, which cannot collide with a number in 0..255.
int oldFormatNumber(const QByteArray& file)
{
    if (file.size() < elc::kFormatWordOffset + 4)
        return -1;
    const std::int32_t word = getI32(file.constData() + elc::kFormatWordOffset);
    return word < 0 ? -1 : (word >> 8) & 0xFF;
}

bool oldFormatKnown(const QByteArray& file)
{
    const int format = oldFormatNumber(file);
    return format == 1 || format == 2;
}

namespace {

void showDamaged(const QString& name, const QString& why)
{
    UserMessages::current().inform(QStringLiteral("旧格式数据文件“%1”已损坏（%2），未读入任何数据。").arg(name, why),
                                   kReadTitle, MsgIcon::Warning);
}

} // namespace

bool OldDataFileReader::OpenOldDataFile(const QString& path)
{
    mPath = path;
    FileRead file = readRegularFile(path, elc::kMaxFileBytes);
    switch (file.error) {
    case FileReadError::None: return openBytes(file.bytes, path);
    case FileReadError::Open:
    case FileReadError::Read:
        UserMessages::current().inform(QStringLiteral("数据文件“%1”无法打开，未读入任何数据。").arg(path), kReadTitle,
                                       MsgIcon::Warning);
        return false;
    case FileReadError::NotRegular:
    case FileReadError::TooLarge: break;
    }
    showDamaged(path, readRefusalText(file, elc::kMaxFileBytes));
    return false;
}

bool OldDataFileReader::openBytes(const QByteArray& file, const QString& name)
{
    // Files too short for the format word land here too, since their number is -1.
    if (!oldFormatKnown(file)) {
        UserMessages::current().inform(elc::kOldVersionMessage, QString(), MsgIcon::None);
        return false;
    }
    return ReadOldDataFile(file, name);
}

bool OldDataFileReader::ReadOldDataFile(const QByteArray& bytes, const QString& name)
{
    const OldFileBytes f(bytes);
    OldImage im;
    try {
        f.need(0, elc::kHeadSize, QStringLiteral("文件头"));
        const auto headWord = [&](int offset) { return f.i32(offset); };
        im.b1 = readBlock1(f, recordStart(headWord(elc::kBlock1Offset), elc::kParaRecord, QStringLiteral("参数块1")));
        const std::int32_t ptWork = im.b1.ptWork;
        // PtWork comes from the file and later sizes the curve arrays, so it is bounded before
        // use.
        if (ptWork < 0 || ptWork > kv8::kMaxRunSamples)
            throw Damaged{QStringLiteral("样点数 %1 无效").arg(ptWork)};
        if (ptWork > 0) {
            const QString block2 = QStringLiteral("参数块2");
            const std::int64_t b2 = recordStart(headWord(elc::kBlock2Offset), elc::kParaRecord, block2);
            f.need(b2, elc::kParaRecords * elc::kParaRecord, block2);
            for (int k = 0; k < 8; ++k) {
                im.gV[static_cast<std::size_t>(k)] = f.f32(b2 + 4 * k);
                im.gN[static_cast<std::size_t>(k)] = f.i32(b2 + elc::kParaRecord + 4 * k);
            }
            const std::int64_t units = b2 + 2 * elc::kParaRecord;
            im.electro = f.i16(units);
            im.period = f.i16(units + 2);
            im.speed = f.i16(units + 4);
            im.time = f.i16(units + 6);
            im.rangeCode = f.i16(units + 16);
            im.expDate = f.i32(b2 + 3 * elc::kParaRecord);
            im.expTime = f.i32(b2 + 3 * elc::kParaRecord + 4);

            const QString headline = QStringLiteral("标题");
            const std::int64_t h = recordStart(headWord(elc::kHeadlineOffset), elc::kHeadlineRecord, headline);
            f.need(h, elc::kHeadlineRecord, headline);
            // A count beyond the record takes what the record holds.
            const int length = std::clamp<int>(f.i16(h), 0, elc::kHeadlineRecord - 2);
            im.headline = fromGbkField(f.view(h + 2, length));

            const QString directory = QStringLiteral("数据目录");
            const std::int64_t dir = recordStart(headWord(elc::kDirectoryOffset), elc::kWordRecord, directory);
            f.need(dir, 4 * elc::kDirectoryWords, directory);
            im.x = readBlockHead(f, f.i32(dir + 4), QStringLiteral("X数据块"));
            for (int k = 0; k < elc::kChannels; ++k) {
                DataBlock& c = im.channels[static_cast<std::size_t>(k)];
                c = readBlockHead(f, f.i32(dir + 8 + 4 * k), QStringLiteral("通道%1数据块").arg(k + 1));
                // Up to ten values more than PtWork are accepted. The copy loop writes every one
                // of them, so ReDimCurveArrays must leave gWorkYY at least PtWork + 10 rows.
                if (c.count > ptWork + 10)
                    throw Damaged{QStringLiteral("通道%1的 %2 个数据多于样点数 %3")
                                      .arg(k + 1)
                                      .arg(c.count)
                                      .arg(ptWork)};
            }
        }
    } catch (const Damaged& d) {
        showDamaged(name, d.what);
        return false;
    }

    TechnicPara& p = t.para;
    applyBlock1(im.b1, p);
    t.blocks.gSTemp3 = im.b1.sTemp3;
    t.blocks.gSTemp6 = im.b1.sTemp6;
    t.blocks.gPTemp = im.b1.pTemp;
    t.blocks.gTTemp4 = im.b1.tTemp4;
    t.blocks.gTTemp5 = im.b1.tTemp5;
    t.blocks.gTTemp6 = im.b1.tTemp6;
    const std::int32_t ptWork = p.plptwork;
    // A file without samples delivers block 1 only: the curves, units, headline and dates in t
    // keep their former values.
    if (ptWork == 0)
        return true;

    WorkCurves& w = t.work;
    ReDimCurveArrays(w, ptWork);
    t.blocks.gV = im.gV;
    t.blocks.gN = im.gN;
    p.NumExpDate = im.expDate;
    p.NumExpTime = im.expTime;
    p.NumVScanRange = im.rangeCode == 1 ? 6400 : im.rangeCode == 2 ? 12800 : 3200;
    UnitExponents& disk = t.gDiskUnit;
    disk.Electro = im.electro;
    disk.Period = im.period;
    // Files that leave the exponent 0 give the scan rate in mV/s.
    disk.Speed = im.speed == 0 ? static_cast<std::int16_t>(-3) : im.speed;
    disk.Time = im.time;
    // Converts from the file's exponent to the program's: -3 in the file and 0 in the program
    // multiply by 0.001, while equal exponents change nothing. It relies on applyBlock1 having set
    // piRatioScan before.
    p.piRatioScan = static_cast<float>(static_cast<double>(p.piRatioScan) * std::pow(10.0, disk.Speed - t.gProgUnit.Speed));
    t.gHeadLine = im.headline;

    t.blocks.gManageX = im.x.head;
    // Sized by the X block's own count, not by PtWork; the ten extra elements stay 0.
    w.gWorkX.assign(static_cast<std::size_t>(im.x.count) + 10, 0.0f);
    for (std::int32_t i = 0; i < im.x.count; ++i)
        w.gWorkX[static_cast<std::size_t>(i)] = scaled(f.i32(im.x.values + 4 * static_cast<std::int64_t>(i)), 10000.0);
    for (int k = 0; k < elc::kChannels; ++k) {
        const DataBlock& c = im.channels[static_cast<std::size_t>(k)];
        // Channel k of the file goes to column k + 1; column 0 is not written here.
        t.blocks.gManageYY[static_cast<std::size_t>(k + 1)] = c.head;
        for (std::int32_t i = 0; i < c.count; ++i)
            w.gWorkYY[static_cast<std::size_t>(i)][static_cast<std::size_t>(k + 1)] =
                f.f32(c.values + 4 * static_cast<std::int64_t>(i));
    }
    normaliseDirections(p);
    const bool anodic = p.NumCurrentSign == 1;
    // Only a sign byte of 1 counts as anodic; 0, 2 or 255 all become -1.
    if (!anodic)
        p.NumCurrentSign = -1;
    if (t.selectCurrentSign)
        t.selectCurrentSign(anodic);
    // The first channel of the file, column 1 of gWorkYY, is also copied to gWorkY, over PtWork
    // points rather than the block's own count.
    for (std::int32_t i = 0; i < ptWork; ++i)
        w.gWorkY[static_cast<std::size_t>(i)] = w.gWorkYY[static_cast<std::size_t>(i)][1];
    return true;
}

} // namespace kvn
