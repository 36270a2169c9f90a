/*
 * Converts the correction tables between floats per grid node and the words of three 512-byte
 * images. Lists of segments say which nodes sit at which offset; packing and format 3 decoding
 * walk the same list, so the two directions cannot drift apart. Packing clears the images, writes
 * header and words, then the check bytes; unpacking picks its layout by the version byte, decodes,
 * then derives further nodes from the stored ones. Tables and images live in the caller's
 * ImpedanceReference.
 */
#include "service/calibration/impedance_reference.h"

#include "core/gbk.h"
#include "core/safe_files.h"
#include "core/user_messages.h"


#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::service {

const std::array<CalibReferenceRow, kCalibReferences> kCalibReferenceRows{{
    {CalibReference::R1000, 1000, 0x80},
    {CalibReference::R100, 100, 0x08},
    {CalibReference::R20, 20, 0x04},
    {CalibReference::R5, 5, 0x02},
    {CalibReference::R3, 3, 0x20},
    {CalibReference::R0, 0, 0x10},
}};

const CalibReferenceRow* calibReferenceOfOhm(std::int32_t ohm)
{
    for (const CalibReferenceRow& r : kCalibReferenceRows)
        if (r.ohm == ohm)
            return &r;
    return nullptr;
}

namespace {

using R = CalibReference;
enum class Image { A, Y, Qq };

// A run of point records of one reference: band, points first, first + step ... (count of
// them), from a byte offset of an image.
struct Segment {
    Image image;
    R reference;
    int band;
    int first;
    int step;
    int count;
    // Byte of the first record. A record takes 4 bytes, the modulus word and then the phase word,
    // so record k starts at offset + 4 * k.
    int offset;
};

// The block of a smaller reference: band 9 and 10 even points, band 11 points 0-6 even.
void addSmallBlock(std::vector<Segment>& s, Image image, R r, int offset)
{
    // Twelve records fill 48 bytes, hence +48 and +96; the last four bring the block to 112 bytes.
    // A block at 384 ends at 495, below the check byte at 511.
    s.push_back({image, r, 9, 0, 2, 12, offset});
    s.push_back({image, r, 10, 0, 2, 12, offset + 48});
    s.push_back({image, r, 11, 0, 2, 4, offset + 96});
}

// Everything but the 1000 ohm pair of the A image (where the formats differ).
std::vector<Segment> commonLayout()
{
    std::vector<Segment> s;
    addSmallBlock(s, Image::A, R::R100, 384);
    addSmallBlock(s, Image::Y, R::R20, 256);
    addSmallBlock(s, Image::Y, R::R5, 384);
    addSmallBlock(s, Image::Qq, R::R3, 256);
    addSmallBlock(s, Image::Qq, R::R0, 384);
    const R order[] = {R::R1000, R::R100, R::R20, R::R5, R::R3, R::R0};
    // Points 8 to 22 of band 11, eight records or 32 bytes per reference: R1000 starts at 32, R100
    // at 64, R0 at 192. The position in order fixes the place in the image, so reordering it would
    // decode stored images into the wrong tables.
    for (int k = 0; k < kCalibReferences; ++k)
        s.push_back({Image::Qq, order[k], 11, 8, 2, 8, 32 + 32 * k});
    return s;
}

std::vector<Segment> format3Layout()
{
    std::vector<Segment> s{
        {Image::A, R::R1000, 7, 0, 1, 24, 16},   {Image::A, R::R1000, 8, 0, 1, 24, 112},
        {Image::A, R::R1000, 9, 0, 1, 24, 208},  {Image::A, R::R1000, 10, 0, 2, 12, 304},
        {Image::A, R::R1000, 11, 0, 2, 4, 352},
    };
    const auto rest = commonLayout();
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

std::vector<Segment> format1Layout1000()
{
    return {
        {Image::A, R::R1000, 7, 0, 1, 24, 64},   {Image::A, R::R1000, 8, 0, 1, 24, 160},
        {Image::A, R::R1000, 9, 0, 1, 24, 256},  {Image::A, R::R1000, 10, 0, 2, 12, 352},
        {Image::A, R::R1000, 11, 0, 2, 4, 400},
    };
}

EepromImage& imageOf(ImpedanceReference& ref, Image i)
{
    return i == Image::A ? ref.gEepromImageA : i == Image::Y ? ref.gEepromImageY : ref.gEepromImageQq;
}

void putWord(EepromImage& image, int at, std::uint16_t w)
{
    image[at] = static_cast<std::uint8_t>(w >> 8);
    image[at + 1] = static_cast<std::uint8_t>(w & 0xFF);
}

std::uint16_t getWord(const EepromImage& image, int at)
{
    return static_cast<std::uint16_t>(image[at] << 8 | image[at + 1]);
}

// Decodes segments with the modulus and phase scales of their format.
void decode(ImpedanceReference& ref, const std::vector<Segment>& segments, float modScale, float phaseScale)
{
    for (const Segment& s : segments) {
        const EepromImage& image = imageOf(ref, s.image);
        for (int k = 0; k < s.count; ++k) {
            const int at = s.offset + 4 * k;
            const int i = calIndex(s.band, s.first + s.step * k);
            // Maps a word to -1 up to just under 1, with 32768 as zero. Word 49152 gives 0.5,
            // which a scale of 2 turns into 1.0 and the phase scale of 90 into 45.
            const auto centred = [&](int o) { return (static_cast<float>(getWord(image, o)) - 32768.f) / 32768.f; };
            ref.mod(s.reference)[i] = centred(at) * modScale;
            ref.pha(s.reference)[i] = centred(at + 2) * phaseScale;
        }
    }
}

// Fills the nodes the images do not hold from the stored ones.
void rebuild(ImpedanceReference& ref)
{
    for (R r : {R::R100, R::R20, R::R5, R::R3, R::R0}) {
        ImpeCalTable& m = ref.mod(r);
        ImpeCalTable& ph = ref.pha(r);
        // Band 9 is stored at its even points, so an odd point becomes the mean of its neighbours.
        // The loop ends at 21 because point 23 has no right neighbour and is extended from point
        // 22 instead.
        for (int p = 1; p <= 21; p += 2) {
            m[calIndex(9, p)] = (m[calIndex(9, p - 1)] + m[calIndex(9, p + 1)]) / 2;
            ph[calIndex(9, p)] = (ph[calIndex(9, p - 1)] + ph[calIndex(9, p + 1)]) / 2;
        }
        m[calIndex(9, 23)] = m[calIndex(9, 22)];
        ph[calIndex(9, 23)] = ph[calIndex(9, 22)] * 1.07f;
        // Below band 9 the phase fades towards 0 by 0.85 per node.
        const float m0 = m[calIndex(9, 0)];
        const float p0 = ph[calIndex(9, 0)];
        // Declared outside the band loop so that the fade runs on from band 8 into band 7: band 8
        // point 23 gets 0.85 of p0, point 22 gets 0.7225, band 7 point 0 about 0.0004.
        float factor = 1.0f;
        for (int band = 8; band >= 7; --band)
            for (int p = 23; p >= 0; --p) {
                factor *= 0.85f;
                m[calIndex(band, p)] = m0;
                ph[calIndex(band, p)] = p0 * factor;
            }
        for (int band = 0; band <= 6; ++band)
            for (int p = 0; p < kImpeCalPoints; ++p) {
                m[calIndex(band, p)] = m0;
                ph[calIndex(band, p)] = 0;
            }
    }
    ImpeCalTable& m = ref.mod(R::R1000);
    ImpeCalTable& ph = ref.pha(R::R1000);
    // The 1000 ohm pair has bands 7 and 8 stored in full, so its flat extension starts at band 7
    // and needs no fade.
    const float m7 = m[calIndex(7, 0)];
    for (int band = 0; band <= 6; ++band)
        for (int p = 0; p < kImpeCalPoints; ++p) {
            m[calIndex(band, p)] = m7;
            ph[calIndex(band, p)] = 0;
        }
}

} // namespace

std::uint16_t ImageWord(float v)
{
    // std::clamp lets a NaN through and converting it to an integer is undefined, so it is stored
    // as zero, word 32768.
    if (std::isnan(v))
        v = 0;
    // 1.0 becomes 16384 and then word 49152; 2.0 would reach 32768, is clamped to 32767 and ends
    // as word 65535.
    const double r = std::nearbyint(std::clamp(static_cast<double>(v) / 2.0 * 32768.0, -32768.0, 32767.0));
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(r) + 32768);
}

float WordValue(std::uint16_t w) { return (static_cast<float>(w) - 32768.f) / 32768.f * 2.f; }

std::uint8_t CheckByte(const EepromImage& image, int first, int last)
{
    unsigned sum = 0;
    for (int i = first; i <= last; ++i)
        sum += image[i];
    // A sum of 300 leaves 44 and gives 211. Summed again with the 211 included, the range gives 0,
    // which is the test CheckImageBytes makes.
    return static_cast<std::uint8_t>(255 - (sum & 0xFF));
}

void TableToImage(ImpedanceReference& ref, std::uint8_t flags)
{
    // Bytes that get no record or header value must be a known zero, since the check ranges
    // include such bytes too.
    ref.gEepromImageA.fill(0);
    ref.gEepromImageY.fill(0);
    ref.gEepromImageQq.fill(0);
    EepromImage& a = ref.gEepromImageA;
    a[0] = flags;
    a[3] = static_cast<std::uint8_t>(ref.gImpeCalVersion);
    a[5] = 100;
    a[6] = 20;
    a[7] = 5;
    for (const Segment& s : format3Layout()) {
        EepromImage& image = imageOf(ref, s.image);
        for (int k = 0; k < s.count; ++k) {
            const int i = calIndex(s.band, s.first + s.step * k);
            putWord(image, s.offset + 4 * k, ImageWord(ref.mod(s.reference)[i]));
            putWord(image, s.offset + 4 * k + 2, ImageWord(ref.pha(s.reference)[i]));
        }
    }
    // Check bytes come last because they sum what is written above. The order of the two Qq bytes
    // matters as well: byte 255 lies within 192 to 510, so it must be in place before byte 511 is
    // computed.
    a[511] = CheckByte(a, 0, 510);
    ref.gEepromImageY[511] = CheckByte(ref.gEepromImageY, 192, 510);
    ref.gEepromImageQq[255] = CheckByte(ref.gEepromImageQq, 32, 254);
    ref.gEepromImageQq[511] = CheckByte(ref.gEepromImageQq, 192, 510);
}

UnpackResult UnpackImages(ImpedanceReference& ref)
{
    ref.gImpeCalVersion = ref.gEepromImageA[3];
    if (ref.gImpeCalVersion == 3)
        decode(ref, format3Layout(), 2.f, 2.f);
    else if (ref.gImpeCalVersion == 1) {
        // The older format keeps the 1000 ohm pair lower in the A image, the modulus at
        // half the scale and the phase scaled by 90.
        decode(ref, format1Layout1000(), 1.f, 90.f);
        decode(ref, commonLayout(), 2.f, 2.f);
    } else
        return UnpackResult::UnknownVersion;
    rebuild(ref);
    return UnpackResult::Unpacked;
}

bool ImageToTable(ImpedanceReference& ref)
{
    if (UnpackImages(ref) == UnpackResult::Unpacked)
        return true;
    UserMessages::current().inform(kUnknownRefVersion, QString(), MsgIcon::None);
    return false;
}

ImageCheck CheckImageBytes(const ImpedanceReference& ref, std::int32_t instrumentVersion)
{
    const auto sums = [](const EepromImage& image, int first, int last) {
        return CheckByte(image, first, last) == 0; // covered bytes incl. the check sum to 255
    };
    // Taken from the image and not from gImpeCalVersion, so images can be checked before they are
    // unpacked.
    const int format = ref.gEepromImageA[3];
    // A part that is not tested keeps its true. Format 3 on instrument version 5 tests a, y and qq
    // but not qqHigh; format 1 tests a alone.
    ImageCheck c;
    c.a = sums(ref.gEepromImageA, 0, 511);
    if (format > 1)
        c.y = sums(ref.gEepromImageY, 192, 511);
    if (instrumentVersion > 4 && format > 1)
        c.qq = sums(ref.gEepromImageQq, 192, 511);
    if (instrumentVersion > 5 && format > 1)
        c.qqHigh = sums(ref.gEepromImageQq, 32, 255);
    return c;
}

bool CheckImages(const ImpedanceReference& ref, std::int32_t instrumentVersion)
{
    const ImageCheck c = CheckImageBytes(ref, instrumentVersion);
    const std::pair<bool, const char*> messages[] = {
        {c.a, "AImage，校验错误！"},
        {c.y, "YImage，校验错误！"},
        {c.qq, "YQqImage，校验错误！"},
        {c.qqHigh, "YQqImage高频8点，校验错误！"},
    };
    for (const auto& [ok, text] : messages)
        if (!ok)
            UserMessages::current().inform(QString::fromUtf8(text), QString(), MsgIcon::None);
    return c.ok();
}

QByteArray ImpeRefFileBytes(const ImpedanceReference& ref, const QString& serialNumber)
{
    QByteArray bytes(2048, '\0');
    const QString records[] = {
        QStringLiteral("阻抗基准V3.0"),
        serialNumber,
        QStringLiteral("KVN7720         电化学工作站"),
        QStringLiteral("朔岚柯沃恒仪器有限公司"),
    };
    for (int r = 0; r < 4; ++r) {
        // A record is 32 bytes, two for the length (low byte first) and 30 for text, so a longer
        // text is cut to keep it out of the next record.
        const QByteArray text = cutGbk(toGbk(records[r]), 30);
        const int at = 32 * r;
        bytes[at] = static_cast<char>(text.size() & 0xFF);
        bytes[at + 1] = static_cast<char>(text.size() >> 8);
        std::copy(text.begin(), text.end(), bytes.begin() + at + 2);
    }
    const EepromImage* images[] = {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq};
    // The images start at 512, 1024 and 1536, where RefFileIntoImages looks for them.
    for (int k = 0; k < 3; ++k)
        std::copy(images[k]->begin(), images[k]->end(), bytes.begin() + 512 * (k + 1));
    return bytes;
}

bool ImageToDisk(const ImpedanceReference& ref, const QString& fileName, const QString& serialNumber)
{
    return replaceFile(fileName, ImpeRefFileBytes(ref, serialNumber));
}

} // namespace kvn::service
