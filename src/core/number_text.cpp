#include "core/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace kvn {

namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

// A finite value as decimal digits: value = sign 0.d1d2...dn x 10^point. Zero has digits "0"
// and point 1. Digits carry no leading zeros otherwise.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 1;
};

// The value rounded to `sig` significant digits (by the C library, from the exact binary
// value), which is the decimal form every text of the program starts from.
Decimal toDecimal(double v, int sig)
{
    Decimal d;
    d.negative = std::signbit(v) && v != 0.0;
    if (v == 0.0) {
        d.digits = "0";
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", sig - 1, std::fabs(v));
    // buf is "d.ddddde+XX"
    std::string s(buf);
    const auto e = s.find('e');
    d.digits = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : std::string());
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    return d;
}

void stripTrailingZeros(Decimal& d)
{
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
}

bool isZero(const Decimal& d) { return d.digits == "0"; }

// Keeps the first `keep` digits, rounding half away from zero on the digit after them.
void roundToDigits(Decimal& d, int keep)
{
    if (isZero(d) || keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    if (d.digits.empty()) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    stripTrailingZeros(d);
}

std::string exponentText(int e, bool alwaysSign, int minDigits)
{
    std::string s = e < 0 ? "-" : (alwaysSign ? "+" : "");
    std::string n = std::to_string(e < 0 ? -e : e);
    if (static_cast<int>(n.size()) < minDigits)
        n.insert(0, static_cast<size_t>(minDigits) - n.size(), '0');
    return s + n;
}

// Digit i of the decimal (0 = first significant digit); zero outside the stored digits.
char digitAt(const Decimal& d, int i)
{
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

// Integer digits (without leading zeros, empty for zero) and `places` fraction digits.
std::string integerDigits(const Decimal& d)
{
    std::string s;
    for (int i = 0; i < d.point; ++i)
        s += digitAt(d, i);
    const auto nz = s.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : s.substr(nz);
}

std::string fractionDigits(const Decimal& d, int places)
{
    std::string s;
    for (int i = 0; i < places; ++i)
        s += digitAt(d, d.point + i);
    return s;
}

const char* nonFiniteText(double v)
{
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? "-INF" : "INF";
}

// Shortest text of a finite value; `leadingZero` writes "0" before the point below 1.
std::string shortestText(double v, int sig, bool leadingZero)
{
    Decimal d = toDecimal(v, sig);
    stripTrailingZeros(d);
    std::string out = d.negative ? "-" : "";
    if (isZero(d))
        return "0";
    const int x = d.point - 1;
    const int n = static_cast<int>(d.digits.size());
    if (x < -4 || x >= sig) {
        out += d.digits[0];
        if (n > 1)
            out += "." + d.digits.substr(1);
        return out + "E" + exponentText(x, true, 2);
    }
    std::string ip = integerDigits(d);
    std::string fp;
    for (int i = d.point; i < n; ++i)
        fp += digitAt(d, i);
    if (ip.empty() && leadingZero)
        ip = "0";
    out += ip;
    if (!fp.empty())
        out += "." + fp;
    return out;
}

QString plainText(double v, int sig)
{
    if (!std::isfinite(v))
        return QString::fromLatin1(nonFiniteText(v));
    return QString::fromStdString(shortestText(v, sig, true));
}

QString signedText(double v, int sig)
{
    if (!std::isfinite(v))
        return QString::fromLatin1(nonFiniteText(v));
    std::string s = shortestText(v, sig, false);
    if (s == "0" || s[0] != '-')
        s.insert(0, " ");
    return QString::fromStdString(s);
}

// The picture split into its parts; see formatPicture.
struct Picture {
    std::string prefix, suffix;
    int intZeros = 0;   // '0' in the integer part: minimum integer digits
    int intPlaces = 0;  // all placeholders of the integer part
    bool point = false;
    int fracRequired = 0; // fraction places up to the last '0'
    int fracPlaces = 0;   // all fraction places
    bool scientific = false;
    char expLetter = 'E';
    bool expAlwaysSign = false;
    int expDigits = 1;
};

bool isPlaceholder(char c) { return c == '0' || c == '#'; }

Picture parsePicture(const std::string& p)
{
    Picture pic;
    size_t i = 0;
    while (i < p.size() && !isPlaceholder(p[i]) && p[i] != '.')
        pic.prefix += p[i++];
    for (; i < p.size() && isPlaceholder(p[i]); ++i) {
        ++pic.intPlaces;
        if (p[i] == '0')
            ++pic.intZeros;
    }
    if (i < p.size() && p[i] == '.') {
        pic.point = true;
        for (++i; i < p.size() && isPlaceholder(p[i]); ++i) {
            ++pic.fracPlaces;
            if (p[i] == '0')
                pic.fracRequired = pic.fracPlaces;
        }
    }
    if (i + 1 < p.size() && (p[i] == 'E' || p[i] == 'e') && (p[i + 1] == '-' || p[i + 1] == '+')) {
        pic.scientific = true;
        pic.expLetter = p[i];
        pic.expAlwaysSign = p[i + 1] == '+';
        i += 2;
        int zeros = 0;
        for (; i < p.size() && isPlaceholder(p[i]); ++i)
            if (p[i] == '0')
                ++zeros;
        pic.expDigits = zeros > 0 ? zeros : 1;
    }
    pic.suffix = p.substr(i);
    return pic;
}

std::string trimFraction(std::string frac, int required)
{
    while (static_cast<int>(frac.size()) > required && frac.back() == '0')
        frac.pop_back();
    return frac;
}

QString formatWithPicture(double v, int sig, const QString& picture)
{
    if (picture.isEmpty())
        return plainText(v, sig);
    if (picture.count(QLatin1Char('@')) == picture.size()) {
        const QString t = plainText(v, sig);
        return t.rightJustified(static_cast<int>(picture.size()), QLatin1Char(' '));
    }
    if (!std::isfinite(v))
        return QString::fromLatin1(nonFiniteText(v));
    const Picture pic = parsePicture(picture.toStdString());
    Decimal d = toDecimal(v, sig);
    std::string body;
    if (pic.scientific) {
        const int lead = pic.intPlaces > 0 ? pic.intPlaces : 1;
        int exponent = 0;
        if (!isZero(d)) {
            roundToDigits(d, lead + pic.fracPlaces);
            exponent = d.point - lead;
            d.point = lead;
        }
        std::string ip = integerDigits(d);
        if (static_cast<int>(ip.size()) < pic.intZeros)
            ip.insert(0, static_cast<size_t>(pic.intZeros) - ip.size(), '0');
        body = ip;
        if (pic.point)
            body += "." + trimFraction(fractionDigits(d, pic.fracPlaces), pic.fracRequired);
        body += pic.expLetter + exponentText(exponent, pic.expAlwaysSign, pic.expDigits);
    } else {
        roundToDigits(d, d.point + pic.fracPlaces);
        std::string ip = integerDigits(d);
        if (static_cast<int>(ip.size()) < pic.intZeros)
            ip.insert(0, static_cast<size_t>(pic.intZeros) - ip.size(), '0');
        body = ip;
        if (pic.point)
            body += "." + trimFraction(fractionDigits(d, pic.fracPlaces), pic.fracRequired);
    }
    // The sign follows the value, also when the digits round to zero ("-0." for -0.00001 with
    // "0.####"), as the pictures always have shown it.
    const std::string sign = d.negative ? "-" : "";
    return QString::fromStdString(pic.prefix + sign + body + pic.suffix);
}

// Length of the longest leading decimal number in s from `from`; 0 when there is none.
size_t numberPrefixLength(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
            ++k;
        if (k > j)
            i = k;
    }
    return i;
}

// Converts a text that numberPrefixLength accepted in full; false when out of range.
bool convertNumber(const std::string& s, double* out)
{
    const char* b = s.data();
    const char* e = b + s.size();
    bool negative = false;
    if (b < e && (*b == '+' || *b == '-')) {
        negative = *b == '-';
        ++b;
    }
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    *out = negative ? -v : v;
    return true;
}

std::string trimmedAscii(const QString& text)
{
    return text.trimmed().toStdString();
}

} // namespace

QString plainNumberText(float v) { return plainText(v, kFloatDigits); }
QString plainNumberText(double v) { return plainText(v, kDoubleDigits); }
QString plainNumberText(std::int64_t v) { return QString::number(v); }

QString signedNumberText(float v) { return signedText(v, kFloatDigits); }
QString signedNumberText(double v) { return signedText(v, kDoubleDigits); }
QString signedNumberText(std::int64_t v)
{
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}

QString valueText(float v) { return signedNumberText(v); }
QString valueText(double v) { return signedNumberText(v); }
QString valueText(std::int32_t v) { return signedNumberText(static_cast<std::int64_t>(v)); }

double readValueText(const QString& text)
{
    const std::string s = trimmedAscii(text);
    const size_t n = numberPrefixLength(s);
    double v = 0;
    if (n == 0 || !convertNumber(s.substr(0, n), &v))
        return 0;
    return v;
}

bool isNumericText(const QString& text, double* value)
{
    const std::string s = trimmedAscii(text);
    if (s.empty() || numberPrefixLength(s) != s.size())
        return false;
    double v = 0;
    if (!convertNumber(s, &v))
        return false;
    if (value)
        *value = v;
    return true;
}

QString formatPicture(float v, const QString& picture) { return formatWithPicture(v, kFloatDigits, picture); }
QString formatPicture(double v, const QString& picture) { return formatWithPicture(v, kDoubleDigits, picture); }

double viaText(float v)
{
    if (!std::isfinite(v))
        return static_cast<double>(v);
    double out = 0;
    convertNumber(shortestText(v, kFloatDigits, true), &out);
    return out;
}

double countViaText(float a, float b) { return viaText(a) / viaText(b); }
double productViaText(float a, float b) { return viaText(a) * viaText(b); }

double roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

std::int32_t roundToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = roundHalfEven(x);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

} // namespace kvn
