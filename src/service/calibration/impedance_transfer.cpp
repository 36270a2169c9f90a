#include "service/calibration/impedance_transfer.h"

#include "core/user_messages.h"
#include "link/boards/boards.h"

#include <QFile>

#include <algorithm>

namespace kvn::service {

namespace {

std::uint8_t high(int address) { return static_cast<std::uint8_t>(address >> 8); }
std::uint8_t low(int address) { return static_cast<std::uint8_t>(address & 0xFF); }

// The reply of the request just sent, `bytes` data bytes from `from` of the reply buffer.
bool takeReply(boards::Boards& b, std::uint8_t* out, int bytes, int from = 0)
{
    Link& link = b.link();
    if (!link.WaitReply() || link.state.gReplyNumber != link.state.gCmdNumber)
        return false;
    std::copy_n(link.state.ReplyBuffer.begin() + from, bytes, out);
    return true;
}

// The instrument's model record sits inside the A area; a packed image holds zeros there.
constexpr int kModelRecord = 8;
constexpr int kModelRecordEnd = 12;

// The part of each area that the images own and the writer sends.
struct AreaSpan {
    EepromWrite::Area area;
    const char* name;
    int first;
};
constexpr AreaSpan kAreas[] = {
    {EepromWrite::Area::A, "A", 0},
    {EepromWrite::Area::Y, "Y", 192},
    {EepromWrite::Area::Qq, "YQq", 32},
};

const EepromImage& imageOf(const EepromImages& images, EepromWrite::Area a)
{
    return a == EepromWrite::Area::A ? images.a : a == EepromWrite::Area::Y ? images.y : images.qq;
}

bool sendWrite(boards::Boards& b, EepromWrite::Area area, int at, const EepromImage& image)
{
    const std::uint8_t* d = image.data() + at;
    switch (area) {
    case EepromWrite::Area::A: return b.SendASaveEEPROM4(high(at), low(at), d[0], d[1], d[2], d[3]);
    case EepromWrite::Area::Y: return b.SendYSaveEEPROM4(high(at), low(at), d[0], d[1], d[2], d[3], 0, 0);
    case EepromWrite::Area::Qq: return b.SendYSaveQqEEPROM4(high(at), low(at), d[0], d[1], d[2], d[3], 0, 0);
    }
    return false;
}

bool skipped(EepromWrite::Area area, int at)
{
    return area == EepromWrite::Area::A && at >= kModelRecord && at < kModelRecordEnd;
}

} // namespace

bool ReadEepromImages(boards::Boards& b, std::int32_t version, EepromImages& images)
{
    EepromImages read;
    read.qq = images.qq;
    if (version < 5) {
        for (int at = 0; at < kImageSize; at += 8) {
            b.SendAReadEEPROM8(high(at), low(at));
            if (!takeReply(b, read.a.data() + at, 8))
                return false;
        }
        for (int at = 192; at < kImageSize; at += 8) {
            b.SendYReadEEPROM8(high(at), low(at));
            if (!takeReply(b, read.y.data() + at, 8))
                return false;
        }
    } else {
        b.SendAReadEEPROMN8(0, 0, 64);
        if (!takeReply(b, read.a.data(), kImageSize))
            return false;
        b.SendYReadEEPROMN8(0, 0, 64);
        if (!takeReply(b, read.y.data() + 192, kImageSize - 192, 192))
            return false;
        b.SendYReadQqEEPROMN8(0, 0, 64);
        if (!takeReply(b, read.qq.data(), kImageSize))
            return false;
    }
    images = read;
    return true;
}

bool EepromToImage(boards::Boards& b, std::int32_t version, ImpedanceReference& ref)
{
    EepromImages images{ref.gEepromImageA, ref.gEepromImageY, ref.gEepromImageQq};
    if (!ReadEepromImages(b, version, images))
        return false;
    ref.gEepromImageA = images.a;
    ref.gEepromImageY = images.y;
    ref.gEepromImageQq = images.qq;
    return CheckImages(ref, version);
}

bool ImageToEeprom(boards::Boards& b, std::int32_t version, const ImpedanceReference& ref)
{
    // A cleared image, a bad file or a partial read would put records on the instrument
    // that fail their own checks.
    if (!CheckImages(ref, version))
        return false;
    UserMessages& messages = UserMessages::current();
    messages.inform(kEepromWriteNotice);
    const EepromImages written{ref.gEepromImageA, ref.gEepromImageY, ref.gEepromImageQq};
    for (const AreaSpan& s : kAreas)
        for (int at = s.first; at < kImageSize; at += 4) {
            if (skipped(s.area, at))
                continue;
            sendWrite(b, s.area, at, imageOf(written, s.area));
            b.link().WaitTicks(1);
        }

    EepromImages back;
    if (!ReadEepromImages(b, version, back)) {
        messages.inform(kEepromReadBackSilent);
        return false;
    }
    for (const AreaSpan& s : kAreas) {
        if (s.area == EepromWrite::Area::Qq && version < 5)
            continue; // below E the second area cannot be read back
        const EepromImage& want = imageOf(written, s.area);
        const EepromImage& got = imageOf(back, s.area);
        for (int at = s.first; at < kImageSize; ++at) {
            if (skipped(s.area, at - at % 4) || want[at] == got[at])
                continue;
            messages.inform(kEepromReadBackDiffers.arg(QString::fromLatin1(s.name)).arg(at));
            return false;
        }
    }
    messages.inform(kEepromWriteDone);
    return true;
}

std::optional<EepromImages> ImagesOfRefFile(const QByteArray& bytes)
{
    if (bytes.size() != kImpeRefFileSize)
        return std::nullopt;
    EepromImages images;
    EepromImage* parts[] = {&images.a, &images.y, &images.qq};
    for (int k = 0; k < 3; ++k) {
        const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kImageSize * (k + 1);
        std::copy_n(from, kImageSize, parts[k]->begin());
    }
    return images;
}

bool RefFileToImages(ImpedanceReference& ref, const QByteArray& bytes, std::int32_t version)
{
    const std::optional<EepromImages> images = ImagesOfRefFile(bytes);
    if (!images)
        return false;
    ImpedanceReference staged;
    staged.gEepromImageA = images->a;
    staged.gEepromImageY = images->y;
    staged.gEepromImageQq = images->qq;
    if (!CheckImages(staged, version))
        return false;
    ref.gEepromImageA = images->a;
    ref.gEepromImageY = images->y;
    ref.gEepromImageQq = images->qq;
    return true;
}

bool DiskToImage(ImpedanceReference& ref, const QString& fileName, std::int32_t version)
{
    QFile file(fileName);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // One byte more than a reference file is enough to tell a longer one.
        const QByteArray bytes = file.read(kImpeRefFileSize + 1);
        const qint64 size = file.size();
        if (size == kImpeRefFileSize && bytes.size() == kImpeRefFileSize)
            return RefFileToImages(ref, bytes, version);
        UserMessages::current().inform(kRefFileWrongSize.arg(fileName).arg(size));
    }
    CheckImages(ref, version);
    return false;
}

} // namespace kvn::service
