/*
 * Picks the title and unit of a plot axis from one table per axis and fills the numbers into the
 * title. Both public functions hand their table, the context and their own exponent to one search,
 * which takes the first row whose codes and condition both fit. Row order therefore carries
 * meaning: narrower conditions stand before the unconditional row for the same codes, and the rows
 * without codes stand last. Nothing is kept between calls, so the context has to carry every
 * switch a row asks about.
 */
#include "plot/axis_titles.h"

#include "core/number_text.h"

#include <initializer_list>
#include <utility>

namespace kvn {

namespace {

using Cond = bool (*)(const TitleContext&);

// One row of a title table: the codes it covers (closed ranges), its condition, the unit
// and the title pattern. In the pattern {M} is the axis' multiplier text, {U} the unit,
// {Mc} the multiplier of the battery current, {Mi} that of the current trace of 211/212,
// {F} the shown time offset, {N} the exponent of the Mott-Schottky title. Rows are tried
// from the top; a code listed nowhere falls to the rows with no codes.
struct Row {
    // The list only refers to its pairs and does not own them; they live as long as the row they
    // initialise, which here belongs to a static table.
    std::initializer_list<std::pair<int, int>> codes;
    // A plain function pointer, so a lambda used here cannot capture anything and reads all it
    // needs from the context.
    Cond cond;
    // Reaches the title only through {U}. A row that spells its unit out in the pattern can still
    // report an empty one to the caller.
    const char* unit;
    const char* title;
};

bool always(const TitleContext&) { return true; }

// The accepted modes are template arguments, so mode<0, 1, 2> is itself a function that fits Cond
// and holds when dispMode is 0, 1 or 2.
template <int... Modes>
bool mode(const TitleContext& c) { return ((c.dispMode == Modes) || ...); }
template <int... Modes>
bool cycleMode(const TitleContext& c) { return ((c.cycleDispMode == Modes) || ...); }

bool matches(const Row& r, int code)
{
    // A row without codes covers every code, so placed higher in a table it could hide the rows
    // below it.
    if (r.codes.size() == 0)
        return true;
    for (const auto& [lo, hi] : r.codes)
        if (code >= lo && code <= hi)
            return true;
    return false;
}

// Writes no plus sign and does print zero, unlike multiplierText: 3 gives "3" and 0 gives "0".
QString plainSigned(std::int32_t n) { return QString::number(n); }

// For code 12 with xIsTime false and xExponent -3, the first row fails its condition and the
// second gives "电位：E(1E-3 V)". Rows with an empty title end the search: without the one for 131, a
// dispMode outside 0 to 7 would run on to the fallback rows and be labelled as time or potential.
const Row kXRows[] = {
    {{{11, 13}, {251, 251}}, [](const TitleContext& c) { return c.xIsTime; }, "S", "时间：t({M} {U})"},
    {{{11, 13}, {251, 251}}, always, "V", "电位：E({M} {U})"},
    {{{143, 143}, {153, 153}, {161, 161}}, [](const TitleContext& c) { return c.running; }, "S", "时间：t({M} {U})"},
    {{{143, 143}, {153, 153}, {161, 161}}, cycleMode<0>, "S", "时间：{F}(S)  +  t({M} {U})"},
    {{{143, 143}, {153, 153}, {161, 161}}, cycleMode<1, 5, 6, 7>, "S", "时间：t({M} {U})"},
    {{{143, 143}, {153, 153}, {161, 161}}, cycleMode<2, 3, 4>, "", "循环：N({M} {U})"},
    {{{143, 143}, {153, 153}, {161, 161}}, always, "", ""},
    {{{51, 92}, {133, 133}, {141, 142}, {151, 152}, {155, 156}, {166, 166}, {206, 206}, {211, 211},
      {220, 221}, {271, 276}}, always, "S", "时间：t({M} {U})"},
    {{{131, 131}}, mode<0, 1, 2, 3, 4>, "Hz", "Log (Freq/Hz) {M}"},
    {{{131, 131}}, mode<5>, "Ohm", "Z'({M} Ohm)"},
    {{{131, 131}}, mode<6>, "Si", "Y'({M} Si)"},
    {{{131, 131}}, mode<7>, "", "Log (Freq/Hz) {M}"},
    {{{131, 131}}, always, "", ""},
    {{{172, 172}}, always, "", "Log (Freq/Hz) {M}"},
    {{{181, 181}}, [](const TitleContext& c) { return c.option181Current; }, "A", "电流：I({M} {U})"},
    {{{181, 181}}, always, "S", "时间：t({M} {U})"},
    {{{212, 212}}, mode<0, 1, 2>, "S", "时间：t({M} {U})"},
    {{{212, 212}}, mode<3, 4, 5, 6>, "Hz", "频率：F({M} {U})"},
    {{{212, 212}}, [](const TitleContext& c) { return mode<7, 8>(c) && c.option212Log; }, "Hz", "频率：Log F({M} {U})"},
    {{{212, 212}}, mode<7, 8>, "Hz", "频率：F({M} {U})"},
    {{{212, 212}}, always, "", ""},
    {{}, [](const TitleContext& c) { return c.timeAxis251; }, "S", "时间：t({M} {U})"},
    {{}, always, "V", "电位：E({M} {U})"},
};

bool overlay(const TitleContext& c) { return c.currentOverlay; }
// The 212 rows ask for this only together with modes 7 and 8, and the x table tests the same
// switch for the same modes, so both titles change to their Log form together.
bool log212(const TitleContext& c) { return c.option212Log; }

// For code 145 with the overlay on, yExponent 0 and batteryCurrentExponent -3, the title becomes
// "电位：E ( V)  电流：I (1E3 A)", while the reported unit stays V.
const Row kYRows[] = {
    {{{11, 13}}, [](const TitleContext& c) { return c.currentDensity; }, "A/cm^2", "电流密度：J ({M} {U})"},
    {{{11, 13}}, always, "A", "电流：I ({M} {U})"},
    {{{15, 15}}, always, "A/cm^2", "电流密度：J ({M} {U})"},
    {{{52, 52}, {54, 54}, {62, 62}, {64, 64}, {77, 77}}, always, "C", "电量：Q ({M} {U})"},
    {{{81, 92}, {220, 220}}, always, "V", "电位：E ({M} V)"},
    {{{101, 101}, {106, 106}}, [](const TitleContext& c) { return c.scaleLog; }, "A/cm^2", "电流密度：J ( A/cm^2)"},
    {{{101, 101}, {106, 106}}, always, "", "电流密度对数：Log J  "},
    {{{131, 131}}, mode<0, 1>, "", "Log(Z Ohm) {M}"},
    {{{131, 131}}, mode<2>, "Deg", "-Phase({M} Deg)"},
    {{{131, 131}}, mode<3>, "Ohm", "-Z'' & Z' ({M} Ohm)"},
    {{{131, 131}}, mode<4>, "Si", "-Y'' & Y' ({M} Si)"},
    {{{131, 131}}, mode<5>, "Ohm", "-Z''({M} Ohm)"},
    {{{131, 131}}, mode<6>, "Si", "-Y''({M} Si)"},
    {{{131, 131}}, mode<7>, "", "-Phase(Deg)，U(mV)"},
    {{{131, 131}}, always, "", ""},
    {{{132, 133}}, mode<1>, "Ohm", "Z(Ohm) {M}"},
    {{{132, 133}}, mode<2>, "Deg", "-Phase({M} Deg)"},
    {{{132, 133}}, mode<11>, "", "1/Cs^2(1E{N} (F^-2))"},
    {{{132, 133}}, always, "", ""},
    {{{141, 153}}, overlay, "V", "电位：E ({M} V)  电流：I ({Mc} A)"},
    {{{141, 153}}, always, "V", "电位：E ({M} V)"},
    {{{155, 159}}, overlay, "V", "电压：U ({M} V)  电流：I ({Mc} A)"},
    {{{155, 159}}, always, "V", "电压：U ({M} V)"},
    {{{161, 161}}, [](const TitleContext& c) { return cycleMode<0, 1>(c) && c.currentOverlay; }, "V", "电压：U ({M} V)  电流：I ({Mc} A)"},
    {{{161, 161}}, cycleMode<0, 1>, "V", "电压：U ({M} V)"},
    {{{161, 161}}, cycleMode<2, 5>, "", "电容量：C ({M} F)"},
    {{{161, 161}}, cycleMode<3, 6>, "", "等效串阻：R ({M} Ohm)"},
    {{{161, 161}}, cycleMode<4, 7>, "", "周期：T ({M} S)"},
    {{{161, 161}}, always, "", ""},
    {{{171, 171}}, always, "F", "微分电容：C ({M} F)"},
    {{{172, 172}}, mode<1>, "F", "微分电容：C ({M} F)"},
    {{{172, 172}}, mode<2>, "", "损耗角正切: P/Q ( {M} )"},
    {{{172, 172}}, always, "", ""},
    {{{181, 181}, {206, 206}}, always, "V", "电位：E ({M} V)"},
    {{{211, 211}}, mode<0>, "V", "电位：E ({M} V)  电流：I ({Mi} A)"},
    {{{211, 211}}, mode<1>, "A", "电流：I ({M} A)"},
    {{{211, 211}}, mode<2>, "V", "电位：E ({M} V)"},
    {{{211, 211}}, always, "", ""},
    {{{212, 212}}, mode<0>, "V", "电压：U ({M} V)  电流：I ({Mi} A)"},
    {{{212, 212}}, mode<1>, "A", "电流：I ({M} A)"},
    {{{212, 212}}, mode<2>, "V", "电位：U ({M} V)"},
    {{{212, 212}}, mode<3>, "A", "电流FT系数：I ({M} A)"},
    {{{212, 212}}, mode<4>, "V", "电压FT系数：U ({M} V)"},
    {{{212, 212}}, mode<5>, "A", "电流幅度分量：I ({M} A)"},
    {{{212, 212}}, mode<6>, "V", "电压幅度分量：U ({M} V)"},
    {{{212, 212}}, [](const TitleContext& c) { return mode<7>(c) && log212(c); }, "A", "电流功率谱密度：Log PSD ({M} AA/Hz)"},
    {{{212, 212}}, mode<7>, "A", "电流功率谱密度：PSD ({M} AA/Hz)"},
    {{{212, 212}}, [](const TitleContext& c) { return mode<8>(c) && log212(c); }, "V", "电压功率谱密度：Log PSD ({M} VV/Hz)"},
    {{{212, 212}}, mode<8>, "V", "电压功率谱密度：PSD ({M} VV/Hz)"},
    {{{212, 212}}, always, "", ""},
    {{{271, 276}}, [](const TitleContext& c) { return c.showResistWave; }, "V", "电压：U ({M} V)"},
    {{{271, 276}}, always, "Ohm", "电阻：R ({M} Ω)"},
    {{}, always, "A", "电流：I ({M} A)"},
};

template <std::size_t N>
AxisTitle build(const Row (&rows)[N], const TitleContext& c, std::int32_t exponent)
{
    for (const Row& r : rows) {
        if (!matches(r, c.technic) || !r.cond(c))
            continue;
        const QString unit = QString::fromUtf8(r.unit);
        QString t = QString::fromUtf8(r.title);
        // With yExponent 0 and batteryCurrentExponent -3 the difference is 3 and the text "1E3";
        // equal exponents give "1E0", not an empty text.
        t.replace(QStringLiteral("{Mc}"), QStringLiteral("1E") + plainSigned(c.yExponent - c.batteryCurrentExponent));
        t.replace(QStringLiteral("{Mi}"), multiplierText(c.currentExponent));
        // The braces are part of the token, so {M} does not match inside {Mc} or {Mi}.
        t.replace(QStringLiteral("{M}"), multiplierText(exponent));
        t.replace(QStringLiteral("{U}"), unit);
        t.replace(QStringLiteral("{F}"), formatPicture(c.shownTimeOffset, QStringLiteral("0.000")));
        // A yExponent of 3 gives 15, which follows the pattern's own 1E and reads 1E15.
        t.replace(QStringLiteral("{N}"), plainSigned(c.yExponent + 12));
        return {t, unit};
    }
    // Both tables end in an unconditional row without codes, so only a table lacking one gets here
    // and yields an empty title and unit.
    return {};
}

} // namespace

QString multiplierText(std::int32_t exponent)
{
    // QString::number writes a minus but no plus, so the positive case adds the sign itself.
    if (exponent > 0)
        return QStringLiteral("1E+") + QString::number(exponent);
    // The brackets around the multiplier stay in the title, which then reads "( V)".
    if (exponent == 0)
        return {};
    return QStringLiteral("1E") + QString::number(exponent);
}

AxisTitle xAxisTitle(const TitleContext& c) { return build(kXRows, c, c.xExponent); }
AxisTitle yAxisTitle(const TitleContext& c) { return build(kYRows, c, c.yExponent); }

} // namespace kvn
