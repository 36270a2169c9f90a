#include "datafile/data_list.h"

#include "core/number_text.h"
#include "technique/entry_check.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn {

namespace {

constexpr char16_t kTimeCurrent[] = u"序号        时间(S)          电流(A)";
constexpr char16_t kTimeCharge[] = u"序号        时间(S)          电量(C)";
constexpr char16_t kTimePotential[] = u"序号        时间(S)          电位(V)";

struct TitleRow {
    std::int32_t lo, hi;
    const char16_t* title;
    const char16_t* e2Title; // nullptr: the same with E2 on
};

// First match wins; the last row is every other code.
constexpr TitleRow kTitles[] = {
    {51, 51, kTimeCurrent, u"序号        时间(S)          电流(A)         E2电流(A)"},
    {53, 53, kTimeCurrent, u"序号        时间(S)          电流(A)         E2电流(A)"},
    {61, 61, kTimeCurrent, u"序号        时间(S)          电流(A)         E2电流(A)"},
    {63, 63, kTimeCurrent, u"序号        时间(S)          电流(A)         E2电流(A)"},
    {52, 52, kTimeCharge, u"序号        时间(S)          电量(C)         E2电量(C)"},
    {54, 54, kTimeCharge, u"序号        时间(S)          电量(C)         E2电量(C)"},
    {62, 62, kTimeCharge, u"序号        时间(S)          电量(C)         E2电量(C)"},
    {64, 64, kTimeCharge, u"序号        时间(S)          电量(C)         E2电量(C)"},
    {77, 77, kTimeCharge, u"序号        时间(S)          电量(C)         E2电量(C)"},
    {66, 66, kTimeCurrent, nullptr},
    {71, 73, kTimeCurrent, nullptr},
    {221, 221, kTimeCurrent, nullptr},
    {81, 92, kTimePotential, nullptr},
    {220, 220, kTimePotential, nullptr},
    {101, 101, u"序号        电位(V)     电流(A)         电流密度(A/cm^2)     电流密度对数", nullptr},
    {131, 131,
     u"序号     频率(Hz)      阻抗实部       阻抗虚部       导纳实部       导纳虚部      阻抗模(Ohm)     辐角(Deg)",
     nullptr},
    {132, 132, u"序号      电位(V)      阻抗模(Ohm)    辐角(Deg)     1/Cs^2 (F^-2)", nullptr},
    {133, 133, u"序号      时间(S)      阻抗模(Ohm)    辐角(Deg)", nullptr},
    {151, 153, u"序号        时间(S)          电位(V)          电流(A)", nullptr},
    {155, 161, u"序号        时间(S)          电压(V)          电流(A)", nullptr},
    {171, 171, u"序号       电位(V)           电容量(F)", nullptr},
    {172, 172, u"序号       频率(Hz)          电容量(F)", nullptr},
    {181, 181, u"序号      时间(S)          电流(V)          电位(V)", nullptr},
    {211, 211, u"序号        时间(S)          电流(V)          电位(A)", nullptr},
    {212, 212, u"序号        时间(S)          电流(V)          电压(A)", nullptr},
    {271, 276, u"序号        时间(S)          电阻(Ω)", nullptr},
    {INT32_MIN, INT32_MAX, u"序号        电位(V)         电流(A)", u"序号        电位(V)         电流(A)         E2电流(A)"},
};

// How a row of the technique is made.
enum class Rows {
    Plain,      // X, Y and, with E2 on, Y2
    Time181,    // time, current, potential
    Polarize,   // 101: current, density and its logarithm
    Impedance,  // 131: components of Z and Y
    MottSchottky, // 132
    ImpedanceTime, // 133
    Stages,     // 151..159: stage markers skipped
    Cycles,     // 161: time from the period, voltage without its marker
    CapPotential, // 171
    CapFrequency, // 172
    Swapped,    // 211, 212: Y2 before Y
    Resistance, // 271..276
};

struct RowsRange {
    std::int32_t lo, hi;
    Rows rows;
};
// First match wins; codes outside every range list plain rows.
constexpr RowsRange kRows[] = {
    {181, 181, Rows::Time181},      {51, 92, Rows::Plain},          {101, 101, Rows::Polarize},
    {131, 131, Rows::Impedance},    {132, 132, Rows::MottSchottky}, {133, 133, Rows::ImpedanceTime},
    {151, 159, Rows::Stages},       {161, 161, Rows::Cycles},       {171, 171, Rows::CapPotential},
    {172, 172, Rows::CapFrequency}, {211, 212, Rows::Swapped},      {271, 276, Rows::Resistance},
};

Rows rowsOf(std::int32_t technic)
{
    for (const RowsRange& r : kRows)
        if (technic >= r.lo && technic <= r.hi)
            return r.rows;
    return Rows::Plain;
}

const QString kFixed = QStringLiteral("0.000###");
const QString kSix = QStringLiteral("0.000000");
const QString kExp = QStringLiteral("0.000000E+0");
constexpr double kTwoPi = 6.2831853;
constexpr double kPi = 3.14159265358979;

// The element of an array, 0 past its end: the arrays are sized beyond PtWork, but a
// listing must never read outside them.
float at(const std::vector<float>& v, std::int32_t i)
{
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
}

// |Z| from the admittance modulus; a vanishing admittance is shown as 1e9 Ω.
float impedanceOf(float y) { return std::fabs(y) <= 1e-20f ? 1e9f : 1.0f / y; }

// A capacitance y / (2πf sin φ), the modulus held to at least 1e-9.
double capacitance(float y, double frequency, float phase)
{
    const double v = y < 1e-9f ? 1e-9 : static_cast<double>(y);
    return v / (frequency * kTwoPi * std::sin(static_cast<double>(phase)));
}

// The phase of an impedance sample is stored with the opposite sign; 0 - y2 rather than
// -y2, so that a phase of 0 is listed without a minus sign.
double phaseOf(float y2) { return 0.0 - static_cast<double>(y2); }

// The voltage of a 161 sample: the run writes its phase changes as offsets of ±100 and
// ±200 into the voltage.
float withoutMarker(float v)
{
    for (int k = 0; k < 2 && v > 99; ++k)
        v -= 100;
    for (int k = 0; k < 2 && v < -99; ++k)
        v += 100;
    return v;
}

} // namespace

QString dataListTitle(std::int32_t technic, bool e2On)
{
    for (const TitleRow& t : kTitles)
        if (technic >= t.lo && technic <= t.hi)
            return QString::fromUtf16(e2On && t.e2Title ? t.e2Title : t.title);
    return {};
}

QString DataList::FillDataList(std::int16_t step)
{
    const std::int32_t technic = p.plnumtechnic;
    const bool e2 = p.NumE2Mode != 0;
    const QString crlf = QStringLiteral("\r\n");
    QString text = dataListTitle(technic, e2) + crlf + QString(datalist::kRuleWidth, QLatin1Char('-')) + crlf;

    const std::int32_t ptWork = std::max(p.plptwork, 0);
    const std::int32_t lastPage = ptWork == 0 ? 0 : (ptWork - 1) / datalist::kRowsPerPage;
    const std::int64_t page = step == 0 ? 0 : static_cast<std::int64_t>(mListPage) + step;
    mListPage = static_cast<std::int32_t>(std::clamp<std::int64_t>(page, 0, lastPage));
    const std::int32_t first = datalist::kRowsPerPage * mListPage;
    const std::int32_t last = std::min(first + datalist::kRowsPerPage - 1, ptWork - 1);

    const bool impedance = technic >= 131 && technic <= 133;
    const QString separator = impedance ? QStringLiteral("    ") : QStringLiteral("        ");
    const Rows rows = rowsOf(technic);
    const double period = viaText(p.piperiodP);
    std::int32_t number = first; // the running number of the stage rows

    for (std::int32_t i = first; i <= last; ++i) {
        const float x = at(w.gWorkX, i), y = at(w.gWorkY, i), y2 = at(w.gWorkY2, i);
        QStringList columns;
        std::int32_t index = i;
        switch (rows) {
        case Rows::Plain:
            columns << formatPicture(x, kFixed) << formatPicture(y, kExp);
            if (e2)
                columns << formatPicture(y2, kExp);
            break;
        case Rows::Time181:
            columns << formatPicture(at(w.gWorkTime, i), kFixed) << formatPicture(at(w.gWorkXCurrent, i), kExp)
                    << formatPicture(y, kExp);
            break;
        case Rows::Polarize: {
            float log = y;
            columns << formatPicture(x, kFixed) << formatPicture(p.piMultiArer * y, kExp) << formatPicture(y, kExp)
                    << formatPicture(Log10Floor(log), kSix);
            break;
        }
        case Rows::Impedance: {
            const double z = impedanceOf(y);
            const double theta = phaseOf(y2);
            columns << formatPicture(x, kExp) << formatPicture(z * std::cos(theta), kExp)
                    << formatPicture(z * std::sin(theta), kExp) << formatPicture(y * std::cos(theta), kExp)
                    << formatPicture(y * std::sin(theta), kExp) << formatPicture(z, kExp)
                    << formatPicture(theta * 180.0 / kPi, kSix);
            break;
        }
        case Rows::MottSchottky: {
            const auto cs = static_cast<float>(static_cast<double>(y) /
                                               (static_cast<double>(p.FreqInit) * kTwoPi * std::sin(static_cast<double>(y2))));
            const double csSquared = static_cast<double>(cs) * cs;
            columns << formatPicture(x, kExp) << formatPicture(impedanceOf(y), kExp)
                    << formatPicture(phaseOf(y2) * 180.0 / kPi, kSix) << formatPicture(1.0 / csSquared, kExp);
            break;
        }
        case Rows::ImpedanceTime:
            columns << formatPicture(x, kExp) << formatPicture(impedanceOf(y), kExp)
                    << formatPicture(phaseOf(y2) * 180.0 / kPi, kSix);
            break;
        case Rows::Stages:
            // A value of 1000 or more marks the start of a stage, not a sample.
            if (!(y < 1000))
                continue;
            index = number++;
            columns << formatPicture(x, kFixed) << formatPicture(y, kFixed) << formatPicture(y2, kExp);
            break;
        case Rows::Cycles:
            columns << formatPicture(i * period, kFixed) << formatPicture(withoutMarker(y), kSix)
                    << formatPicture(y2, kExp);
            break;
        case Rows::CapPotential:
            columns << formatPicture(x, kFixed) << formatPicture(capacitance(y, p.FreqInit, y2), kExp);
            break;
        case Rows::CapFrequency:
            columns << formatPicture(x, kExp) << formatPicture(capacitance(y, x, y2), kExp);
            break;
        case Rows::Swapped:
            columns << formatPicture(x, kFixed) << formatPicture(y2, kExp) << formatPicture(y, kExp);
            break;
        case Rows::Resistance:
            columns << formatPicture(x, kFixed) << formatPicture(y, kExp);
            break;
        }
        text += impedance ? formatPicture(index, QStringLiteral("@@@")) : formatPicture(index, QStringLiteral("##0"));
        for (const QString& c : columns)
            text += separator + c;
        text += crlf;
    }
    return text;
}

} // namespace kvn
