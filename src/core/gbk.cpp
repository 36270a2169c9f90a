#include "core/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace kvn {

namespace {

// A converter opened once per direction and thread: opening one looks up and loads the
// code page's tables, which costs far more than converting a field of a file.
class Converter {
public:
    Converter(const char* to, const char* from) : mCd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(mCd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return mCd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return mCd; }

private:
    iconv_t mCd;
};

// One conversion with iconv; an input byte sequence that does not convert is replaced
// by `bad` and skipped (one byte on the GBK side, one character on the UTF-8 side).
QByteArray convert(const Converter& converter, const QByteArray& in, const QByteArray& bad, int skipUnit)
{
    if (!converter.valid())
        return {};
    iconv_t cd = converter.get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // no shift state from the text before
    QByteArray out;
    char buf[1024];
    char* src = const_cast<char*>(in.constData());
    size_t left = static_cast<size_t>(in.size());
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<qsizetype>(dst - buf));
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
    return out;
}

// Both code pages hold ASCII as it is, and most texts of a file are nothing else.
bool isAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

} // namespace

QByteArray toGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (isAscii(text))
        return text.toLatin1();
    thread_local const Converter toGbkConverter("GBK", "UTF-8");
    return convert(toGbkConverter, text.toUtf8(), QByteArray("?"), -1);
}

QString fromGbk(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    thread_local const Converter fromGbkConverter("UTF-8", "GBK");
    return QString::fromUtf8(convert(fromGbkConverter, bytes, QByteArray("\xEF\xBF\xBD"), 1));
}

QByteArrayView withoutOuterBlanks(QByteArrayView bytes)
{
    qsizetype a = 0;
    qsizetype b = bytes.size();
    while (a < b && bytes[a] == ' ')
        ++a;
    while (b > a && bytes[b - 1] == ' ')
        --b;
    return bytes.sliced(a, b - a);
}

QString fromGbkField(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArrayView text = withoutOuterBlanks(bytes);
    if (text.isEmpty())
        return QString::fromLatin1("", 0); // empty, as a blank field always gave, not null
    return fromGbk(QByteArray::fromRawData(text.data(), text.size()));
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
