/*
 * Converts the line and its standards to and from a fixed 256-byte image, with writer and reader
 * sharing one set of offsets. The writer starts from zeros, so bytes it does not set stay zero.
 */
#include "analysis/std_curve_file.h"

#include "core/gbk.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>

namespace kvn::analysis {

namespace {

constexpr int kRecordSize = 32;
// Each array takes 8 x 4 = 32 bytes, so the heights end at byte 223.
constexpr int kKAt = 128, kBAt = 132, kRAt = 144, kCAt = 160, kPAt = 192;

void putRecord(QByteArray& out, int at, const QByteArray& text)
{
    // Two bytes of the record go to the count, which leaves 30 for text.
    const QByteArray t = text.left(kRecordSize - 2);
    const auto n = static_cast<std::uint16_t>(t.size());
    out[at] = static_cast<char>(n & 0xFF);
    out[at + 1] = static_cast<char>(n >> 8);
    std::memcpy(out.data() + at + 2, t.constData(), static_cast<std::size_t>(t.size()));
}

void putSingle(QByteArray& out, int at, float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

float getSingle(const QByteArray& in, int at)
{
    std::uint32_t u = 0;
    // Without the unsigned cast, a byte such as 0x80 could sign-extend and set all higher bits.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    return std::bit_cast<float>(u);
}

} // namespace

QByteArray writeStdCurveFile(const StdCurveFile& f)
{
    QByteArray out(kStdCurveFileSize, '\0');
    putRecord(out, 0, QByteArrayLiteral("STD Line V1.1"));
    putRecord(out, kRecordSize, toGbk(QStringLiteral("标准曲线参数")));
    putSingle(out, kKAt, f.k);
    putSingle(out, kBAt, f.b);
    putSingle(out, kRAt, f.r);
    for (int i = 0; i < 8; ++i) {
        putSingle(out, kCAt + 4 * i, f.c[static_cast<std::size_t>(i)]);
        putSingle(out, kPAt + 4 * i, f.p[static_cast<std::size_t>(i)]);
    }
    return out;
}

std::optional<StdCurveFile> readStdCurveFile(const QByteArray& bytes)
{
    // The size check comes first because the fixed offsets below rely on it.
    if (bytes.size() != kStdCurveFileSize)
        return std::nullopt;
    StdCurveFile f;
    f.k = getSingle(bytes, kKAt);
    f.b = getSingle(bytes, kBAt);
    f.r = getSingle(bytes, kRAt);
    for (int i = 0; i < 8; ++i) {
        f.c[static_cast<std::size_t>(i)] = getSingle(bytes, kCAt + 4 * i);
        f.p[static_cast<std::size_t>(i)] = getSingle(bytes, kPAt + 4 * i);
    }
    return f;
}

} // namespace kvn::analysis
