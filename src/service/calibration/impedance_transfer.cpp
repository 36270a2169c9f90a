/*
 * Moves the three images between the instrument's EEPROM, an ImpedanceReference and the user
 * reference file. Reading sends a request and waits for its reply before the next one; writing
 * sends four bytes at a time with a tick between. Loading from the instrument or from disk ends in
 * CheckImages but leaves the correction tables alone, so they change only once the images are
 * unpacked.
 */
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
    // The reply number must match the last command, so a late reply to an earlier request is not
    // taken as data. On failure the output stays untouched.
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
    int first;
};
// The starts are multiples of 4, so the last write covers bytes 508 to 511 and the model record at
// 8 is skipped as exactly one write.
constexpr AreaSpan kAreas[] = {
    {EepromWrite::Area::A, 0},
    {EepromWrite::Area::Y, 192},
    {EepromWrite::Area::Qq, 32},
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
    // Versions below 5 do not read the Qq area, so the caller's bytes are carried over to survive
    // the final copy.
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
        // The reply holds the whole Y area from address 0; its first 192 bytes are passed over and
        // the remaining 320 kept.
        if (!takeReply(b, read.y.data() + 192, kImageSize - 192, 192))
            return false;
        b.SendYReadQqEEPROMN8(0, 0, 64);
        if (!takeReply(b, read.qq.data(), kImageSize))
            return false;
    }
    // Assigned only after the last reply, so a failure halfway leaves the caller's images as they
    // were.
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
    // The images stay in ref even when a check fails. False therefore means either a failed read
    // with ref unchanged, or new images that did not pass.
    return CheckImages(ref, version);
}

void ImageToEeprom(boards::Boards& b, const ImpedanceReference& ref)
{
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
    messages.inform(kEepromWriteDone);
}

std::optional<EepromImages> ImagesOfRefFile(const QByteArray& bytes)
{
    // RefFileIntoImages accepts short input, so the exact size is required here first.
    if (bytes.size() != kImpeRefFileSize)
        return std::nullopt;
    ImpedanceReference ref;
    RefFileIntoImages(ref, bytes);
    return EepromImages{ref.gEepromImageA, ref.gEepromImageY, ref.gEepromImageQq};
}

void RefFileIntoImages(ImpedanceReference& ref, const QByteArray& bytes)
{
    EepromImage* areas[] = {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq};
    const auto* file = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (int k = 0; k < 3; ++k) {
        const qsizetype from = static_cast<qsizetype>(kImageSize) * (k + 1);
        // A short file fills what it can: with 1200 bytes, A gets 512, Y gets 176 and Qq none, and
        // the other bytes keep their earlier values.
        const qsizetype n = std::clamp<qsizetype>(bytes.size() - from, 0, kImageSize);
        std::copy_n(file + from, n, areas[k]->begin());
    }
}

bool DiskToImage(ImpedanceReference& ref, const QString& fileName, std::int32_t version)
{
    QFile file(fileName);
    bool read = false;
    if (file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly)) {
        RefFileIntoImages(ref, file.read(kImpeRefFileSize));
        read = true;
    }
    // Runs even when the file could not be read, on the images ref already holds, so its messages
    // can appear then too; the result still needs both.
    const bool checked = CheckImages(ref, version);
    return read && checked;
}

} // namespace kvn::service
