#include "core/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kvn {

namespace {

// One conversion with iconv; an input byte sequence that does not convert is replaced
// by `bad` and skipped (one byte on the GBK side, one character on the UTF-8 side).
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& bad,
                   int skipUnit)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    std::vector<char> buf(4 * static_cast<size_t>(in.size()) + 16);
    char* src = const_cast<char*>(in.constData());
    size_t left = static_cast<size_t>(in.size());
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), static_cast<qsizetype>(dst - buf.data()));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (cut short): replace and step over.
            out.append(bad);
            size_t step = static_cast<size_t>(skipUnit);
            if (skipUnit < 0) { // one UTF-8 character
                unsigned char c = static_cast<unsigned char>(*src);
                step = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            }
            step = std::min(step, left);
            src += step;
            left -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

} // namespace

QByteArray toGbk(const QString& text)
{
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArray("?"), -1);
}

QString fromGbk(const QByteArray& bytes)
{
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1));
}

QByteArray cutGbk(const QByteArray& bytes, int n)
{
    if (n <= 0)
        return {};
    if (bytes.size() <= n)
        return bytes;
    int i = 0;
    while (i < n) {
        const int w = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + w > n)
            break;
        i += w;
    }
    return bytes.left(i);
}

} // namespace kvn
