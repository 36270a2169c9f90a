/*
 * Turns the samples of one technique into a text report and writes it to disk in GBK. A table of
 * layouts, keyed by technique code, describes title, columns and kind of rows; Export picks one
 * entry, appends header, optional totals and rows to the caller's string, and gives up with false
 * when a sample it needs is not there. runTextExport() confirms the options and asks for a name,
 * textExportPath() sets the extension, and writeTextExport() opens the file after the whole text
 * is composed, so a failed composition touches no file.
 */
#include "datafile/text_export.h"

#include "core/gbk.h"
#include "core/user_messages.h"
#include "core/number_text.h"
#include "experiment/file_paths.h"
#include "technique/entry_check.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Zone width in characters: fields start at 0, 14, 28 and so on, unless a long field pushes the
// later ones further.
constexpr int kZone = 14;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.2831853;
constexpr float kMarker = 1000.0f; // Y of a stage marker sample of the battery, galvanic and noise records

// When a title piece or a column is written.
enum class When : std::uint8_t {
    Always,
    Never,
    E2,           // a second channel is present
    TimeBox,      // Check_时间
    PotentialBox, // Check_电位
    Time161,      // Check_恒流限压快速循环充放电时间
    Current161,   // Check_恒流限压快速循环充放电电流
    ImpFrequency, // Check_频率
    // One box governs a pair of columns: real and imaginary part are written or left out together.
    // The admittance entry below works the same way.
    ImpImpedance, // Check_阻抗实部
    ImpAdmittance,
    ImpModulus,
    ImpPhase,
};

// What a column holds for sample i.
enum class Value : std::uint8_t {
    // Marks an unused slot of Layout::columns, which zoneRows() skips.
    None,
    X,
    Y,
    Y2,
    SweepTime,  // (i - start) × dt
    PeriodTime, // i × piperiodP
    Pulse1,
    Pulse2,
    Pulse2Minus1,
    Pulse3,
    Pulse4,
    Pulse4Minus3,
    AreaY,      // piMultiArer × Y
    LogY,       // Log10Floor(Y)
    Modulus,    // 1 / Y
    PhaseDeg,   // -Y2 in degrees
    InvCs2,     // 1 / Cs²
    CapFixed,   // capacitance at FreqInit
    CapAtX,     // capacitance at the row's frequency X
    WorkTime,
    WorkXCurrent,
    Voltage161, // Y without the stage markers
};

// How rows are chosen and written. The first four kinds go through zoneRows() and the column list;
// Impedance, CycleStats and Spectra each have a writer of their own, so their layouts leave the
// columns empty.
enum class Rows : std::uint8_t {
    All,         // 0 .. plptwork - 1
    BelowMarker, // samples with Y below the marker value, numbered without gaps
    Sweep,       // from the lead-in start, numbered from 0
    Range161,    // the dialog's first to last sample number
    Impedance,   // tab-separated
    CycleStats,  // one row per cycle
    Spectra,     // one row per spectrum point
};

enum class Caption : std::uint8_t { None, Phase, Harmonic };

// Where a piece and a column share a When value, caption and column come and go together. The text
// is decoded as UTF-8, so the literals must be compiled as UTF-8.
struct TitlePiece {
    const char* text = nullptr;
    When when = When::Always;
};

struct Column {
    Value value = Value::None;
    const char* picture = nullptr;
    When when = When::Always;
    bool padAfter = false; // followed by the zone blanks even as the last field
};

// Both ends are included. The default 0..-1 is empty, which keeps the unfilled slots of
// Layout::codes from matching code 0.
struct CodeRange {
    std::int16_t from = 0, to = -1;
};

// One column layout: the codes it serves (with the variant chosen in the dialog for 161
// and 212: 0 any, 1 measured data or time curve, 2 statistics or spectra).
struct Layout {
    std::array<CodeRange, 4> codes;
    // 0 matches whichever variant run() asks for; 1 and 2 must be equal to it.
    std::uint8_t variant = 0;
    Rows rows = Rows::All;
    std::array<TitlePiece, 5> title;
    std::array<Column, 7> columns;
    // 131 has no such line, and 161 with measured data has it when its current column is on.
    When emptyLineAfterTitle = When::Always;
    Caption caption = Caption::None;
    bool sampleCaption = true; // the title line starts with "序号  "
    bool totals = false;       // the totals block and the empty line before the rows
};

constexpr const char* kF = "0.000###";
constexpr const char* kE = "0.000000E-0";
constexpr const char* kEp = "0.000000E+0";
constexpr const char* kD6 = "0.000000";

constexpr Column kX{Value::X, kF}, kY{Value::Y, kE}, kY2{Value::Y2, kE}, kY2IfE2{Value::Y2, kE, When::E2};

constexpr CodeRange one(std::int16_t c) { return {c, c}; }
constexpr CodeRange range(std::int16_t from, std::int16_t to) { return {from, to}; }

// Searched in order; the last entry serves every code the others do not.
const Layout kLayouts[] = {
    {{one(11), range(12, 13)}, 0, Rows::Sweep,
     {{{"       时间(S)  ", When::TimeBox}, {"      电位(V)        ", When::PotentialBox}, {"电流(A)"},
       {"       E2电流(A)", When::E2}}},
     {{{Value::SweepTime, kF, When::TimeBox}, {Value::X, kF, When::PotentialBox}, kY, kY2IfE2}},
     When::Always, Caption::None, true, true},
    {{one(251)}, 0, Rows::Sweep,
     {{{"       时间(S)  ", When::TimeBox}, {"      电位(V)        ", When::PotentialBox}, {"电流(A)      "},
       {"发光强度"}}},
     {{{Value::SweepTime, kF, When::TimeBox}, {Value::X, kF, When::PotentialBox}, kY, {Value::Y2, "0"}}}},
    {{one(51), one(53), one(61), one(63)}, 0, Rows::All,
     {{{"        时间(S)        电流(A)"}, {"       E2电流(A)", When::E2}}}, {{kX, kY, kY2IfE2}}},
    {{one(52), one(54), one(62), one(64)}, 0, Rows::All,
     {{{"        时间(S)        电量(C)"}, {"       E2电量(C)", When::E2}}}, {{kX, kY, kY2IfE2}}},
    {{one(77)}, 0, Rows::All, {{{"        时间(S)        电量(C)"}, {"       E2电量(C)", When::E2}}},
     {{kX, kY, kY2IfE2}}},
    {{one(66), one(73), one(221)}, 0, Rows::All, {{{"        时间(S)        电流(A)"}}}, {{kX, kY, kY2IfE2}}},
    {{one(71)}, 0, Rows::All, {{{"        时间(S)       前置电流(A)   后置电流(A)   差分电流(A)"}}},
     {{kX, {Value::Pulse1, kE}, {Value::Pulse2, kE}, {Value::Pulse2Minus1, kE}}}},
    {{one(72)}, 0, Rows::All,
     {{{"        时间(S)       A组前置电流   A组后置电流   A组差分电流   B组前置电流   B组后置电流   B组差分电流"}}},
     {{kX, {Value::Pulse1, kE}, {Value::Pulse2, kE}, {Value::Pulse2Minus1, kE}, {Value::Pulse3, kE},
       {Value::Pulse4, kE}, {Value::Pulse4Minus3, kE}}}},
    {{range(81, 92), one(220)}, 0, Rows::All, {{{"        时间(S)        电位(V)"}}}, {{kX, kY, kY2IfE2}}},
    {{one(101)}, 0, Rows::All, {{{"        电位(V)         电流(A)  电流密度(A/cm^2) lg|电流密度|"}}},
     {{kX, {Value::AreaY, kE}, kY, {Value::LogY, kD6}}}},
    // The title of 101 over the rows of every other code: the rows hold a current.
    {{one(106)}, 0, Rows::All, {{{"        电位(V)         电流(A)  电流密度(A/cm^2) lg|电流密度|"}}},
     {{kX, kY, kY2IfE2}}},
    {{range(111, 114)}, 0, Rows::All, {{{"        电位(V)         电流(A)"}}}, {{kX, kY, kY2IfE2}}, When::Always,
     Caption::Phase},
    {{one(115)}, 0, Rows::All, {{{"        电位(V)         电流(A)"}}}, {{kX, kY, kY2IfE2}}, When::Always,
     Caption::Harmonic},
    {{one(131)}, 0, Rows::Impedance,
     {{{"    频率(Hz)        ", When::ImpFrequency}, {"阻抗实部        阻抗虚部       ", When::ImpImpedance},
       {"导纳实部        导纳虚部       ", When::ImpAdmittance}, {"阻抗模(Ohm)      ", When::ImpModulus},
       {"辐角(Deg)", When::ImpPhase}}},
     {}, When::Never},
    {{one(132)}, 0, Rows::All, {{{"        电位(V)       阻抗模(Ohm)    辐角(Deg)    1/Cs^2 (F^-2)"}}},
     {{{Value::X, kEp}, {Value::Modulus, kEp}, {Value::PhaseDeg, kD6}, {Value::InvCs2, kEp}}}},
    {{one(133)}, 0, Rows::All, {{{"        时间(S)       阻抗模(Ohm)    辐角(Deg)"}}},
     {{{Value::X, kEp}, {Value::Modulus, kEp}, {Value::PhaseDeg, kD6}}}},
    {{range(141, 142), range(151, 152)}, 0, Rows::BelowMarker, {{{"        时间(S)          电位(V)          电流(A)"}}},
     {{kX, kY, kY2}}},
    {{one(143), one(153)}, 0, Rows::BelowMarker, {{{"        时间(S)          电位(V)          电流(A)"}}},
     {{{Value::PeriodTime, "0.000"}, kY, kY2}}},
    {{range(144, 150)}, 0, Rows::All, {{{"        时间(S)          电位(V)          电流(A)"}}}, {{kX, kY, kY2IfE2}}},
    {{range(155, 157), one(159)}, 0, Rows::BelowMarker, {{{"        时间(S)          电压(V)          电流(A)"}}},
     {{kX, kY, kY2}}},
    {{one(158)}, 0, Rows::All, {{{"        时间(S)          电压(V)          电流(A)"}}}, {{kX, kY, kY2IfE2}}},
    {{one(161)}, 1, Rows::Range161,
     {{{"        "}, {"时间(S)       ", When::Time161}, {"电压(V)        "}, {"电流(A)", When::Current161}}},
     {{{Value::PeriodTime, kF, When::Time161}, {Value::Voltage161, kE, When::Always, true},
       {Value::Y2, kE, When::Current161}}},
     When::Current161},
    {{one(161)}, 2, Rows::CycleStats,
     {{{"  循环(N)     时间(S)       充电电容(F)   放电电容(F)  等效串阻(Ohm)  充电时间(S)   放电时间(S)   "
        "充电电量(S)   放电电量(S)   电量效率(%)   充电均压(V)   放电均压(V)   充电能量(S)   放电能量(S)   "
        "能量效率(%)"}}},
     {}, When::Always, Caption::None, false},
    {{one(171)}, 0, Rows::All, {{{"        电位(V)       电容量(F)"}}}, {{kX, {Value::CapFixed, kEp}}}},
    {{one(172)}, 0, Rows::All, {{{"        频率(Hz)      电容量(F)"}}}, {{kX, {Value::CapAtX, kEp}}}},
    {{one(181)}, 0, Rows::All, {{{"        时间(S)        电流(A)        电位(V)"}}},
     {{{Value::WorkTime, kF}, {Value::WorkXCurrent, kE}, kY}}},
    {{one(211)}, 0, Rows::BelowMarker, {{{"        时间(S)          电流(V)          电位(A)"}}}, {{kX, kY2, kY}}},
    {{one(212)}, 1, Rows::BelowMarker, {{{"        时间(S)          电流(V)      电压(A)"}}}, {{kX, kY2, kY}}},
    {{one(212)}, 2, Rows::Spectra,
     {{{"        频率(Hz)      电流双边谱(A) 电压双边谱(V)        电流幅度谱有效值(A) 电压幅度谱有效值(V)  "
        "电流功率谱密度(AA/Hz) 电压功率谱密度(VV/Hz)"}}},
     {}},
    {{range(271, 276)}, 0, Rows::All, {{{"        时间(S)          电阻(Ω)"}}}, {{kX, kY}}},
    // Every other code.
    {{range(0, 32767)}, 0, Rows::All, {{{"        电位(V)        电流(A)"}, {"        E2电流(A)", When::E2}}},
     {{kX, kY, kY2IfE2}}},
};

// The first match wins, so the catch-all range 0..32767 must stay last. Codes 161 and 212 have two
// entries each, told apart by the variant: 161 with variant 2 passes over the measured-data entry
// and lands on the cycle statistics. A code outside 0..32767, such as -1, matches no range and
// gets the last entry through the final return.
const Layout& layoutFor(std::int32_t code, std::uint8_t variant)
{
    for (const Layout& l : kLayouts) {
        if (l.variant != 0 && l.variant != variant)
            continue;
        for (const CodeRange& r : l.codes)
            if (r.from <= r.to && code >= r.from && code <= r.to)
                return l;
    }
    return kLayouts[std::size(kLayouts) - 1];
}

// A text line with the zones of 14 characters.
class Line {
public:
    void field(const QString& t) { mText += t; }
    // Blanks up to the next zone start beyond the text so far; an empty zone is 14 blanks.
    void nextZone()
    {
        // The whole-number division finds the zone the text ends in. Five characters are padded to
        // 14, but exactly 14 go on to 28, so at least one blank follows a field even when it fills
        // its zone.
        const auto target = (mText.size() / kZone + 1) * kZone;
        mText += QString(target - mText.size(), QLatin1Char(' '));
    }
    const QString& text() const { return mText; }

private:
    QString mText;
};

// One export run. The objects behind the references must outlive it. A second run() would append
// to the same text and keep an earlier failure, as neither is reset here.
class Export {
public:
    Export(const TextExportInputs& in, const TextExportOptions& o, const TextExportHost& host, QString& out)
        : in(in), p(*in.para), o(o), host(host), out(out)
    {
    }

    bool run();

private:
    bool on(When w) const
    {
        switch (w) {
        case When::Always: return true;
        case When::Never: return false;
        case When::E2: return p.NumE2Mode != 0;
        case When::TimeBox: return o.Check_时间;
        case When::PotentialBox: return o.Check_电位;
        case When::Time161: return o.Check_恒流限压快速循环充放电时间;
        case When::Current161: return o.Check_恒流限压快速循环充放电电流;
        case When::ImpFrequency: return o.Check_频率;
        case When::ImpImpedance: return o.Check_阻抗实部;
        case When::ImpAdmittance: return o.Check_导纳实部;
        case When::ImpModulus: return o.Check_阻抗模;
        case When::ImpPhase: return o.Check_辐角;
        }
        return false;
    }
    void line(const QString& t = QString()) { out += t + kCrLf; }

    // A sample of a work array; a sample the array does not hold fails the export.
    bool at(std::span<const float> a, std::int64_t i, float& v)
    {
        if (i < 0 || static_cast<std::size_t>(i) >= a.size())
            return fail();
        v = a[static_cast<std::size_t>(i)];
        return true;
    }
    // column indexes gPulseYY directly and is 1..4 in the calls below. A column without data fails
    // the export just like a sample out of range.
    bool pulse(int column, std::int64_t i, float& v)
    {
        const FloatColumn& c = in.gPulseYY[static_cast<std::size_t>(column)];
        if (!c.data || i < 0 || static_cast<std::size_t>(i) >= c.size)
            return fail();
        v = c[static_cast<std::size_t>(i)];
        return true;
    }
    // Returns false so that a check can end in "return fail()". The flag is there for totals(),
    // which has no result of its own; the row writers report through their return value.
    bool fail()
    {
        mFailed = true;
        return false;
    }

    void head();
    void totals();
    bool value(Value v, std::int64_t i, const char* picture, QString& text);
    bool zoneRows();
    bool impedanceRows();
    bool cycleRows();
    bool spectrumRows();
    // Y holds the modulus of the admittance, so the reciprocal is the impedance: 0.01 gives 100
    // Ohm. A magnitude of 1e-20 or less, or a NaN, gives the fixed value 1e9 instead of a
    // division.
    static float modulus(float y) { return std::fabs(y) > 1e-20f ? 1.0f / y : 1e9f; }

    const TextExportInputs& in;
    const TechnicPara& p;
    const TextExportOptions& o;
    const TextExportHost& host;
    QString& out;
    // Points into the static layout table. run() sets it before head() and the row writers read
    // it.
    const Layout* layout = nullptr;
    std::int64_t start = 0; // first sample of a sweep after the lead-in
    double dt = 0;          // sweep sample interval
    bool mFailed = false;
};

void Export::head()
{
    line(in.mTechnicTitle);
    line(in.mParaText);
    line();
    line(QStringLiteral("样点数据表："));
    line();
    // The cycle statistics turn this caption off, as their title starts with the cycle number.
    QString title = layout->sampleCaption ? QStringLiteral("序号  ") : QString();
    for (const TitlePiece& t : layout->title)
        if (t.text && on(t.when))
            title += QString::fromUtf8(t.text);
    line(title);
    if (on(layout->emptyLineAfterTitle))
        line();
    if (layout->caption == Caption::Phase) {
        line(in.gf_PhaseCurve ? QStringLiteral("（选相曲线，相位角 =") + signedNumberText(in.gPhaseAngle) + QStringLiteral("°）")
                              : QStringLiteral("（模值曲线）"));
        line();
    } else if (layout->caption == Caption::Harmonic) {
        line(QStringLiteral("（FT曲线，谐波次数 =") + signedNumberText(in.gHarmonicOrder) + QStringLiteral("）"));
        line();
    }
}

// Sums charge and energy separately for positive and negative current. A sample counts as a
// rectangle of width dt: 3 A at 2 V for 0.5 s adds 1.5 A·s and 3 W·s. The sums start at sample 0,
// while the rows begin after the lead-in.
void Export::totals()
{
    const float step = static_cast<float>(dt);
    float qp = 0, ep = 0, qn = 0, en = 0;
    // If a work array is shorter than plptwork, the loop stays inside both arrays and fail() makes
    // run() return false, although the block is still appended.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(p.plptwork, 0)), in.gWorkX.size(), in.gWorkY.size()});
    if (n < static_cast<std::size_t>(std::max(p.plptwork, 0)))
        fail();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = in.gWorkX[i], y = in.gWorkY[i];
        if (y >= 0) {
            qp += step * y;
            // The absolute potential gives the energy the sign of the current, so a negative
            // potential does not move energy from one sum to the other.
            ep += std::fabs(x) * step * y;
        } else {
            qn += step * y;
            en += std::fabs(x) * step * y;
        }
    }
    // 3600 seconds per hour turn A·s into Ah and W·s into Wh: 1.5 A·s become about 0.000417 Ah.
    qp /= 3600;
    ep /= 3600;
    qn /= 3600;
    en /= 3600;
    // The sign convention changes the labels, not the sums: with NumCurrentSign 1 the positive
    // part is called anodic, otherwise cathodic.
    const bool anodicPositive = p.NumCurrentSign == 1;
    const QString positive = anodicPositive ? QStringLiteral("阳极") : QStringLiteral("阴极");
    const QString negative = anodicPositive ? QStringLiteral("阴极") : QStringLiteral("阳极");
    line(positive + QStringLiteral("电流为正："));
    line(positive + QStringLiteral("总电量(AH) = ") + signedNumberText(qp));
    line(positive + QStringLiteral("总能量(WH) = ") + signedNumberText(ep));
    line();
    line(negative + QStringLiteral("电流为负："));
    line(negative + QStringLiteral("总电量(AH) = ") + signedNumberText(qn));
    line(negative + QStringLiteral("总能量(WH) = ") + signedNumberText(en));
    line();
}

// Formats one column of sample i into text. i is the index in the work arrays, which can differ
// from the printed row number. False means a sample could not be read, and the caller then ends
// the export.
bool Export::value(Value v, std::int64_t i, const char* pic, QString& text)
{
    const QString picture = QString::fromLatin1(pic);
    float x = 0, y = 0, y2 = 0;
    switch (v) {
    case Value::None: text.clear(); return true;
    case Value::X:
        if (!at(in.gWorkX, i, x))
            return false;
        text = formatPicture(x, picture);
        return true;
    case Value::Y:
        if (!at(in.gWorkY, i, y))
            return false;
        text = formatPicture(y, picture);
        return true;
    case Value::Y2:
        if (!at(in.gWorkY2, i, y2))
            return false;
        text = formatPicture(y2, picture);
        return true;
    // Time counts from the first sample after the lead-in: with start 50 and dt 0.01, sample 150
    // shows 1 second.
    case Value::SweepTime: text = formatPicture(static_cast<double>(i - start) * dt, picture); return true;
    case Value::PeriodTime:
        // The period through its decimal text: a period of 0.1 counts as exactly 0.1.
        text = formatPicture(static_cast<double>(i) * viaText(p.piperiodP), picture);
        return true;
    case Value::Pulse1:
    case Value::Pulse2:
    case Value::Pulse3:
    case Value::Pulse4: {
        const int column = v == Value::Pulse1 ? 1 : v == Value::Pulse2 ? 2 : v == Value::Pulse3 ? 3 : 4;
        if (!pulse(column, i, y))
            return false;
        text = formatPicture(y, picture);
        return true;
    }
    case Value::Pulse2Minus1:
    case Value::Pulse4Minus3: {
        const int first = v == Value::Pulse2Minus1 ? 1 : 3;
        if (!pulse(first, i, y) || !pulse(first + 1, i, y2))
            return false;
        text = formatPicture(y2 - y, picture);
        return true;
    }
    case Value::AreaY:
        if (!at(in.gWorkY, i, y))
            return false;
        // In the layout of 101, Y is the current density, and this factor turns it into the
        // current of the column before it.
        text = formatPicture(p.piMultiArer * y, picture);
        return true;
    case Value::LogY:
        if (!at(in.gWorkY, i, y))
            return false;
        text = formatPicture(Log10Floor(y), picture);
        return true;
    case Value::Modulus:
        if (!at(in.gWorkY, i, y))
            return false;
        text = formatPicture(modulus(y), picture);
        return true;
    case Value::PhaseDeg:
        if (!at(in.gWorkY2, i, y2))
            return false;
        text = formatPicture((0.0 - static_cast<double>(y2)) * 180.0 / kPi, picture); // no negative zero
        return true;
    case Value::InvCs2: {
        if (!at(in.gWorkY, i, y) || !at(in.gWorkY2, i, y2))
            return false;
        // Capacitance from the admittance modulus y and the phase y2 in radians at the fixed
        // frequency. With y = 0.0062831853, 1000 Hz and a sine of 1, cs is 1e-6 F and the column
        // shows 1e12.
        const float cs = y / static_cast<float>(p.FreqInit * kTwoPi * std::sin(static_cast<double>(y2)));
        text = formatPicture(1.0f / (cs * cs), picture);
        return true;
    }
    case Value::CapFixed:
    case Value::CapAtX: {
        // x is read for CapFixed too, though just CapAtX uses it, so either column needs the
        // sample in all three arrays.
        if (!at(in.gWorkY, i, y) || !at(in.gWorkY2, i, y2) || !at(in.gWorkX, i, x))
            return false;
        const double f = v == Value::CapFixed ? static_cast<double>(p.FreqInit) : static_cast<double>(x);
        // Holds the modulus to at least 1e-9, so a zero or negative Y does not produce a
        // capacitance of zero or flip its sign.
        const float admittance = std::max(y, 1e-9f);
        text = formatPicture(static_cast<float>(admittance / (f * kTwoPi * std::sin(static_cast<double>(y2)))), picture);
        return true;
    }
    case Value::WorkTime:
        if (!at(in.gWorkTime, i, x))
            return false;
        text = formatPicture(x, picture);
        return true;
    case Value::WorkXCurrent:
        if (!at(in.gWorkXCurrent, i, x))
            return false;
        text = formatPicture(x, picture);
        return true;
    case Value::Voltage161:
    {
        if (!at(in.gWorkY, i, y))
            return false;
        // Through the decimal text, so that 205.3 gives 5.3 and not the single's 5.300003.
        double volts = viaText(y);
        // At most two steps of 100 come off: 205.3 becomes 105.3, then 5.3, while 99 itself is
        // left alone. The second loop mirrors this for negative values, so -103 becomes -3. A real
        // voltage beyond 99 V either way would be shifted as if it were marked.
        for (int k = 0; k < 2 && volts > 99; ++k)
            volts -= 100;
        for (int k = 0; k < 2 && volts < -99; ++k)
            volts += 100;
        text = formatPicture(volts, picture);
        return true;
    }
    }
    return fail();
}

// Writes the rows of the layouts that use the column list. first and last set the span of samples;
// an empty span writes no row and still counts as success.
bool Export::zoneRows()
{
    const std::int64_t count = std::max(p.plptwork, 0);
    std::int64_t first = 0, last = count - 1;
    if (layout->rows == Rows::Sweep)
        first = start;
    if (layout->rows == Rows::Range161) {
        // The dialog does not check the numbers: they are held to the samples present.
        first = std::max<std::int64_t>(roundToInt32(readValueText(o.Text_起始样点号)), 0);
        // With 300 samples, entries of 5 and 1000000 give samples 5 to 299. If the first number
        // ends up above the last, no row is written.
        last = std::min<std::int64_t>(roundToInt32(readValueText(o.Text_终止样点号)), count - 1);
    }
    std::int64_t written = 0;
    QString text;
    for (std::int64_t i = first; i <= last; ++i) {
        if (layout->rows == Rows::BelowMarker) {
            float y = 0;
            if (!at(in.gWorkY, i, y))
                return false;
            // The negated comparison drops a NaN along with the markers; a test for y >= kMarker
            // would let it through.
            if (!(y < kMarker))
                continue;
        }
        // Progress follows the sample index, not the rows written: a range starting at sample
        // 20000 of 80000 first reports 25%. The 64-bit i keeps i * 100 from overflowing, and count
        // cannot be 0 inside the loop.
        if (layout->rows == Rows::Range161 && i % 10000 == 0) {
            if (host.setStatusText)
                host.setStatusText(QStringLiteral("正在存盘") + signedNumberText(i * 100 / count) + QStringLiteral("%"));
            if (host.processPendingEvents)
                host.processPendingEvents();
        }
        Line row;
        bool any = false;
        if (o.Check_文件头及序号) {
            // A skipped marker leaves no gap in the numbers, but the time of 143 and 153 still
            // follows i. If sample 3 is the first marker, sample 4 is printed as number 3 with a
            // time of four periods.
            const std::int64_t number = layout->rows == Rows::BelowMarker ? written
                                        : layout->rows == Rows::Sweep    ? i - start
                                                                         : i;
            row.field(formatPicture(number, QStringLiteral("0")));
            any = true;
        }
        bool padPending = false;
        for (const Column& c : layout->columns) {
            // The switch is tested before value() is called, so the array behind a column that is
            // off need not hold any samples. This lets gWorkY2 be empty for a kY2IfE2 column while
            // there is no second channel.
            if (c.value == Value::None || !on(c.when))
                continue;
            if (!value(c.value, i, c.picture, text))
                return false;
            if (any)
                row.nextZone();
            row.field(text);
            any = true;
            padPending = c.padAfter;
        }
        // For 161 without the current column, the voltage is the last field and its padAfter
        // leaves trailing blanks. When the current is written, it resets padPending and the row
        // ends with its digits.
        if (padPending)
            row.nextZone();
        line(row.text());
        ++written;
    }
    if (layout->rows == Rows::Range161 && host.setStatusText)
        host.setStatusText(QString());
    return true;
}

// Computes its values straight from modulus and phase and separates them with tabs, which the
// zones of Line cannot do.
bool Export::impedanceRows()
{
    const QString e = QString::fromLatin1(kEp);
    const QString tab = QStringLiteral("\t");
    for (std::int64_t i = 0; i < p.plptwork; ++i) {
        float x = 0, y = 0, y2 = 0;
        if (!at(in.gWorkX, i, x) || !at(in.gWorkY, i, y) || !at(in.gWorkY2, i, y2))
            return false;
        const double m = modulus(y);
        // The box picks the stored phase or its opposite. Imaginary parts and printed angle change
        // sign together, while the real parts stay the same because they depend on the cosine.
        const double phase = o.Check_交流阻抗Y轴符号取反 ? static_cast<double>(y2) : 0.0 - static_cast<double>(y2);
        QString row;
        if (o.Check_文件头及序号)
            row += formatPicture(i, QStringLiteral("##0")) + tab;
        // The sample number has its tab after it and each later group has one in front. Leaving
        // out the frequency therefore keeps an empty cell, and the groups after it do not move
        // into its column.
        if (o.Check_频率)
            row += formatPicture(x, e);
        if (o.Check_阻抗实部)
            row += tab + formatPicture(m * std::cos(phase), e) + tab + formatPicture(m * std::sin(phase), e);
        if (o.Check_导纳实部)
            row += tab + formatPicture(y * std::cos(phase), e) + tab + formatPicture(y * std::sin(phase), e);
        // m was widened from a float, so the cast back is exact, and formatPicture() receives a
        // float as it does for the modulus column of 132.
        if (o.Check_阻抗模)
            row += tab + formatPicture(static_cast<float>(m), e);
        if (o.Check_辐角)
            row += tab + formatPicture(phase * 180.0 / kPi, QString::fromLatin1(kD6));
        line(row);
    }
    return true;
}

// One row per cycle, filled by the host's callback. The callback is required once there is a
// cycle; with none, the export succeeds without rows. The cycle number is written whether or not
// the header box is ticked.
bool Export::cycleRows()
{
    if (p.plnumsegment > 0 && !host.cycleStatistics)
        return fail();
    const QString e = QString::fromLatin1(kE), d6 = QString::fromLatin1(kD6), pct = QStringLiteral("00.000000");
    // An efficiency over nothing charged has no value: its zone stays empty.
    auto efficiency = [&pct](float out, float in) {
        // 9 discharged against 10 charged gives 90 percent. An empty result still takes up 14
        // blanks, because nextZone() moves on even from a zone start, so the later columns keep
        // their places.
        return in == 0 ? QString() : formatPicture(std::fabs(out) * 100.0f / in, pct);
    };
    for (std::int32_t k = 0; k < p.plnumsegment; ++k) {
        CycleStatistics s;
        if (!host.cycleStatistics(k, s))
            return fail();
        // The order must follow the title text of this layout, as no Column entries tie the two
        // together. Charges and energies are divided by 3600 for printing but enter the
        // efficiencies undivided, since the unit cancels there.
        const QString fields[] = {
            formatPicture(k, QStringLiteral("0")),
            formatPicture(static_cast<float>(k) * p.piperiodP, QStringLiteral("0.000")),
            formatPicture(s.m充电电容, e),
            formatPicture(s.m放电电容, e),
            formatPicture(s.m等效串阻, e),
            formatPicture(s.m充电时间, e),
            formatPicture(s.m放电时间, e),
            formatPicture(s.m充电电量 / 3600.0f, e),
            formatPicture(s.m放电电量 / 3600.0f, e),
            efficiency(s.m放电电量, s.m充电电量),
            formatPicture(s.m充电均压, d6),
            formatPicture(s.m放电均压, d6),
            formatPicture(s.m充电能量 / 3600.0f, e),
            formatPicture(s.m放电能量 / 3600.0f, e),
            efficiency(s.m放电能量, s.m充电能量),
        };
        Line row;
        for (const QString& f : fields) {
            if (&f != &fields[0])
                row.nextZone();
            row.field(f);
        }
        line(row.text());
    }
    return true;
}

// The host computes the spectra into a local structure. A missing callback, or one that returns
// false, fails the export; a count of zero or less succeeds without rows.
bool Export::spectrumRows()
{
    NoiseSpectrumColumns s;
    if (!host.computeNoiseSpectra || !host.computeNoiseSpectra(s))
        return fail();
    const std::int64_t n = std::max(s.gSpectrumCount, 0);
    const auto holds = [](const std::vector<float>& v, std::int64_t count) {
        return static_cast<std::int64_t>(v.size()) >= count;
    };
    // Checked once here so that the plain subscripts below stay in range. Frequency and two-sided
    // amplitudes need n values, the other four columns n / 2, rounded down: for n = 5 that is 2.
    if (!holds(s.gNoiseFreq, n) || !holds(s.gNoiseAmpE, n) || !holds(s.gNoiseAmpI, n) || !holds(s.gNoiseRmsE, n / 2) ||
        !holds(s.gNoiseRmsI, n / 2) || !holds(s.gNoisePsdE, n / 2) || !holds(s.gNoisePsdI, n / 2))
        return fail();
    const QString e = QString::fromLatin1(kE);
    for (std::int64_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Line row;
        if (o.Check_文件头及序号) {
            row.field(formatPicture(i, QStringLiteral("0")));
            row.nextZone();
        }
        row.field(formatPicture(s.gNoiseFreq[k], QStringLiteral("0.000######")));
        row.nextZone();
        row.field(formatPicture(s.gNoiseAmpE[k], e));
        row.nextZone();
        row.field(formatPicture(s.gNoiseAmpI[k], e));
        row.nextZone();
        row.nextZone(); // the empty zone
        // For n = 1024, rows 0 to 511 carry all seven values, while rows 512 to 1023 end after the
        // two-sided amplitudes and their padding.
        if (i < n / 2) {
            row.field(formatPicture(s.gNoiseRmsE[k], e));
            row.nextZone();
            row.field(formatPicture(s.gNoiseRmsI[k], e));
            row.nextZone();
            row.nextZone();
            row.field(formatPicture(s.gNoisePsdE[k], e));
            row.nextZone();
            row.field(formatPicture(s.gNoisePsdI[k], e));
        }
        line(row.text());
    }
    return true;
}

// The order matters: the layout comes first because head() reads it, then dt and start, which
// totals() and the sweep rows use, and then the text itself.
bool Export::run()
{
    const std::int32_t code = p.plnumtechnic;
    // The variant makes a difference for 161 and 212; the layouts of other codes have variant 0
    // and match either value.
    std::uint8_t variant = 1;
    if (code == 161 && o.gTxtExportMode == 2)
        variant = 2;
    if (code == 212 && o.Option_电化学噪声频谱)
        variant = 2;
    layout = &layoutFor(code, variant);

    if (layout->rows == Rows::Sweep) {
        // Rounded to whole µV first. A step of 0.001 V at 0.1 V/s gives 1000 / 1 / 100000 = 0.01
        // s.
        const std::int64_t increment = roundToInt32(static_cast<double>(p.piEvIncrement) * 1e6); // µV
        double divisor = 1, rate = 0;
        // Above 2000 the rate stays in whole V/s and the divisor turns the step from µV into V,
        // since 2000 × 1e6 still fits an int32 but 5000 × 1e6 does not. At 5000 V/s a step of
        // 0.001 V gives 1000 / 1e6 / 5000 = 2e-7 s.
        if (p.piRatioScan > 2000) {
            divisor = 1e6;
            rate = roundToInt32(static_cast<double>(p.piRatioScan));
        } else {
            rate = roundToInt32(static_cast<double>(p.piRatioScan) * 1e6);
        }
        dt = static_cast<double>(increment) / divisor / rate;
        // The lead-in is passed over when NumCareStart is 1; a negative count is taken as 0.
        start = p.NumCareStart == 1 ? std::max(in.mLeadInPoints, 0) : 0;
    }

    if (o.Check_文件头及序号)
        head();
    // The empty line belongs to the layout, not to the box: it is written even when the totals are
    // switched off.
    if (layout->totals) {
        if (o.Check_总电量及总能量)
            totals();
        line();
    }
    // totals() returns nothing, so a failure inside it is picked up here before rows are written.
    if (mFailed)
        return false;
    switch (layout->rows) {
    case Rows::Impedance: return impedanceRows();
    case Rows::CycleStats: return cycleRows();
    case Rows::Spectra: return spectrumRows();
    default: return zoneRows();
    }
}

} // namespace

// Swaps the extension of the name for .txt. D:/x.y/run becomes D:/x.y/run.txt, as a point in the
// folder is not considered, and run.1.dat becomes run.1.txt. A name such as .dat has nothing
// before the point and gives an empty string, which writeTextExport() refuses.
QString textExportPath(const QString& chosen)
{
    if (chosen.isEmpty())
        return QString();
    // The folder ends at the last separator of either kind; the extension is what follows
    // the last point of the name.
    const qsizetype cut = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    // Without a separator cut is -1, so the folder is empty and the whole string is the name.
    const QString folder = chosen.left(cut + 1);
    QString name = chosen.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return QString();
    return folder + name + QStringLiteral(".txt");
}

// The two pointers are checked first because both are dereferenced to build Export. After a false
// result, text may hold the part composed before the failure.
bool composeTextExport(const TextExportInputs& in, const TextExportOptions& options, const TextExportHost& host,
                       QString* text)
{
    if (!in.para || !text)
        return false;
    text->clear();
    Export e(in, options, host, *text);
    return e.run();
}

bool writeTextExport(const QString& path, const TextExportInputs& in, const TextExportOptions& options,
                     const TextExportHost& host)
{
    QString text;
    if (path.isEmpty() || !composeTextExport(in, options, host, &text))
        return false;
    const QByteArray bytes = toGbk(text);
    QString error;
    std::unique_ptr<OutputFile> file = host.openFile ? host.openFile(path, &error) : openReplacingFile(path, &error);
    if (!file)
        return false;
    // A failed write discards the file instead of committing it. After a good write the result is
    // that of commit(), so a failure at that last step reaches the caller as well.
    if (!file->write(bytes.constData(), bytes.size())) {
        file->discard();
        return false;
    }
    return file->commit();
}

// confirmOptions runs before in and options are read, so choices a callback stores in those same
// objects take effect in this export. Declining the options, cancelling the file dialog and a
// failed write all return the same false.
bool runTextExport(const std::function<bool()>& confirmOptions, const QString& gDataPath,
                   const TextExportInputs& in, const TextExportOptions& options, const TextExportHost& host)
{
    if (!confirmOptions || !confirmOptions())
        return false;
    // The chooser asks before replacing a file that exists.
    const std::optional<QString> chosen =
        FileChooser::current().saveFile(kTextExportTitle, kTextExportFilter, GetFileDir(gDataPath),
                                        GetFileBaseName(gDataPath) + QStringLiteral(".txt"));
    if (!chosen || chosen->isEmpty())
        return false;
    return writeTextExport(textExportPath(*chosen), in, options, host);
}

} // namespace kvn
