/*
 * Decides what a file of a given version or technique holds and turns texts into fixed-width byte
 * fields. The functions keep no state of their own, so callers can use them in any order.
 */
#include "datafile/format.h"

#include "core/gbk.h"

namespace kvn {

namespace kv8 {

int dirElementSize(int typeCode)
{
    switch (typeCode) {
    case 3: case 24: return 8;
    case 4: return 16;
    case 5: return 32;
    case 6: return 64;
    case 7: return 128;
    case 8: return 256;
    case 9: return 512;
    case 10: return 1024;
    case 17: return 1;
    case 18: return 2;
    case 20: case 22: case 64:
        return 4;
    default:
        break;
    }
    if ((typeCode >= 32 && typeCode <= 35) || (typeCode >= 48 && typeCode <= 51)
        || (typeCode >= 81 && typeCode <= 84))
        return 4;
    // A result of 0 makes setDirEntry in layout.cpp give the entry no room, whatever its count.
    return 0;
}

VersionTraits versionTraits(int version)
{
    VersionTraits t;
    // Versions below 3 share the 49-entry table, and a version above 4 gets the traits of 4 plus
    // the newer mark.
    t.sectionTableEntries = version >= 4 ? kSectionTableEntries : version == 3 ? 59 : 49;
    t.keySlotsFromTag8 = version >= 2;
    t.remarkTexts = version >= 3;
    t.displayAndOverlays = version >= 3;
    t.directory = version >= 4;
    t.newer = version > kFormatVersion;
    return t;
}

} // namespace kv8

int ChannelFlags::count() const
{
    int n = 0;
    for (bool s : stored)
        n += s ? 1 : 0;
    return n;
}

ChannelFlags SetTechnicChannels(std::int32_t code)
{
    ChannelFlags f;
    if (code >= 31 && code <= 44)
        f.stored = {true, true, true, true, true};
    else if (code == 82 || code == 84)
        f.stored = {true, true, false, false, false};
    else if (code == 161)
        f.stored = {false, true, false, false, false};
    else
        f.stored = {true, true, true, false, false};
    return f;
}

QByteArray fixedAscii(const QByteArray& bytes, int n)
{
    QByteArray out = bytes.left(n);
    if (out.size() < n)
        out.append(QByteArray(n - out.size(), ' '));
    return out;
}

QByteArray fixedText(const QString& text, int n)
{
    QByteArray out = cutGbk(toGbk(text), n);
    if (out.size() < n)
        out.append(QByteArray(n - out.size(), ' '));
    return out;
}

QByteArray prefixedText(const QString& text, int n)
{
    // Two bytes of the slot go to the length, so n must be at least 2 and a 64-byte slot carries
    // at most 62 bytes of text. The cut comes first, so the stored length matches the bytes
    // copied.
    const QByteArray body = cutGbk(toGbk(text), n - 2);
    QByteArray out(n, '\0');
    putI16(out.data(), static_cast<std::int16_t>(body.size()));
    std::memcpy(out.data() + 2, body.constData(), static_cast<size_t>(body.size()));
    return out;
}

} // namespace kvn
