/*
 * Turns the parameter set, the panel inputs and several globals into labelled text lines, stored
 * by line number. A static catalogue describes each line by its id, label, number picture and a
 * function that fetches the value. buildPanelLines makes RhScale usable, walks the catalogue once,
 * and either lets a line write its whole text or formats the fetched value between label and line
 * end. A line whose value is absent or not finite stays empty, label included. The catalogue holds
 * functions instead of values, so each call shows the current state.
 */
#include "technique/panel_lines.h"

#include "core/lumi_settings.h"
#include "core/number_text.h"

#include <cmath>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace kvn {

namespace {

struct Ctx {
    const TechnicPara& p;
    const PanelInputs& in;
};

// A value is formatted by its own type: Singles with 7 significant digits, the products
// formed in double with 15, Longs as integers; a text stands as it is. No value: empty line.
using Number = std::variant<float, double, std::int64_t, QString>;
using Value = std::optional<Number>;
using Source = std::function<Value(const Ctx&)>;
// A line whose whole text depends on its value (fixed texts, two pictures, clock time).
using Whole = std::function<QString(const Ctx&, const QString& label)>;

// Picture "" is the shortest number text, "Str" the signed form; any other is a number
// picture.
const QString kGeneral;
const QString kStr = QStringLiteral("Str");

// A line is filled in one of two ways. With whole set, that function makes the entire text, line
// end included, and value, picture and tail are not used. Otherwise value must be callable,
// because calling an empty std::function throws. The id is the index in the result, so no two
// lines may share one.
struct Line {
    int id;
    QString label;
    QString picture;
    Source value;
    Whole whole = nullptr;
    QString tail = kCrLf;
};

// ---- value sources ----

Source single(float TechnicPara::*m)
{
    // Captures the member pointer, not a value, so the static catalogue works for whichever set is
    // passed in.
    return [m](const Ctx& c) -> Value { return c.p.*m; };
}
Source integer(std::int32_t TechnicPara::*m)
{
    return [m](const Ctx& c) -> Value { return std::int64_t{c.p.*m}; };
}
// Keeps a reference, so the float must live as long as the static catalogue; the globals passed
// here do.
Source global(const float& g)
{
    return [&g](const Ctx&) -> Value { return g; };
}
Source stepValue(int i)
{
    return [i](const Ctx&) -> Value { return gStepValue[i]; };
}
// gStepValue(i) / RhScale: the current of a current-controlled step.
Source stepCurrent(int i)
{
    // The division relies on buildPanelLines having replaced a zero RhScale. A step value of 0.5
    // with RhScale 100 shows as 0.005 A.
    return [i](const Ctx& c) -> Value { return gStepValue[i] / c.p.RhScale; };
}
// PeriodP × (gStepTime(from) + ... + gStepTime(to)) in seconds; the period enters with the
// digits the user typed, so that 0.001 × 5000 samples is 5 s exactly.
Source stepSeconds(int from, int to)
{
    return [from, to](const Ctx& c) -> Value {
        std::int64_t samples = 0;
        for (int i = from; i <= to; ++i)
            samples += gStepTime[i];
        return viaText(c.p.piperiodP) * static_cast<double>(samples);
    };
}
Source stepSeconds(int i) { return stepSeconds(i, i); }
std::optional<float> resultEntry(const Ctx& c, int e, int r)
{
    // The table is flat with 16 entries to a row: result(1, 3) reads index 49 and result(2, 11)
    // index 178. A row beyond the end of a short table gives no value. e must stay below 16, or
    // the index falls into a later row.
    const std::size_t at = static_cast<std::size_t>(16 * r + e);
    if (at >= c.in.gResultTable.size())
        return std::nullopt;
    return c.in.gResultTable[at];
}
Source result(int e, int r)
{
    // In the catalogue, entry 1 of a row carries the charge and entry 2 the actual time of the
    // stage whose number is the row.
    return [e, r](const Ctx& c) -> Value {
        if (auto v = resultEntry(c, e, r))
            return *v;
        return std::nullopt;
    };
}
Source resultSum(int e, std::initializer_list<int> rows)
{
    // The list is copied because the array behind an initializer_list ends with the calling
    // expression, while the source lives as long as the catalogue.
    std::vector<int> rs(rows);
    return [e, rs](const Ctx& c) -> Value {
        float sum = 0;
        for (int r : rs) {
            auto v = resultEntry(c, e, r);
            if (!v)
                return std::nullopt;
            sum += *v;
        }
        return sum;
    };
}
Source batteryLimit(int stage)
{
    return [stage](const Ctx&) -> Value { return gBatLimit[batLimitIndex(0, stage)]; };
}

QString texts(std::int32_t code, std::initializer_list<const char*> list)
{
    // A code outside the list gives an empty text, which still counts as a value: the label
    // appears with nothing behind it. In the filter list, code 2 gives 50.
    if (code < 0 || code >= static_cast<std::int32_t>(list.size()))
        return QString();
    return QString::fromLatin1(list.begin()[code]);
}

bool finite(const Number& n)
{
    if (const float* f = std::get_if<float>(&n))
        return std::isfinite(*f);
    if (const double* d = std::get_if<double>(&n))
        return std::isfinite(*d);
    return true;
}

QString format(const Number& n, const QString& picture)
{
    if (const QString* s = std::get_if<QString>(&n))
        return *s;
    return std::visit(
        [&](auto v) -> QString {
            // std::visit compiles this lambda for each alternative, so the text branch must exist
            // although texts have already returned above. if constexpr keeps the number functions
            // out of that instantiation.
            if constexpr (std::is_same_v<decltype(v), QString>) {
                return v;
            } else {
                if (picture == kStr)
                    return signedNumberText(v);
                if (picture.isEmpty())
                    return plainNumberText(v);
                return formatPicture(v, picture);
            }
        },
        n);
}

QString twoDigits(std::int64_t v) { return formatPicture(v, QStringLiteral("00")); }

// L38: TimeAll as hours:minutes:seconds, then the milliseconds truncated to three digits,
// nothing after the point for a whole number of seconds.
QString clockTime(const Ctx& c, const QString& label)
{
    // For example, 3725.25 s becomes 01:02:05.250, and 36 s becomes 00:00:36. with a bare point.
    // Hours are not folded into days, so 90000 s starts with 25.
    const float t = c.p.TimeAll;
    const double whole = std::floor(static_cast<double>(t));
    // Checked before the cast, because turning NaN, infinity or a number beyond the integer range
    // into an integer is undefined. The line then stays empty, without its label.
    if (!std::isfinite(whole) || std::fabs(whole) > 2147483647.0)
        return QString();
    const auto s = static_cast<std::int64_t>(whole);
    QString text = label + twoDigits(s / 3600) + QStringLiteral(":") + twoDigits((s % 3600) / 60) +
                   QStringLiteral(":") + twoDigits(s % 60) + QStringLiteral(".");
    const float fraction = t - static_cast<float>(whole);
    // Milliseconds are cut, not rounded: 0.9996 s gives 999 and needs no carry into the seconds.
    // The 1e-9 lifts a product that lands just under a whole millisecond because of binary
    // rounding.
    if (fraction > 0) {
        // The fraction's own digits: 0.25 s is 250 ms, not 249.
        const auto ms = static_cast<std::int64_t>(std::floor(viaText(fraction) * 1000.0 + 1e-9));
        text += formatPicture(ms, QStringLiteral("000"));
    }
    return text + kCrLf;
}

std::vector<Line> makeCatalogue()
{
    using P = TechnicPara;
    // The digit in a p name counts the optional decimals. c6 and c3 put three fixed decimals
    // before the optional ones, so c6 reaches nine in all.
    const QString p3 = QStringLiteral("0.###"), p4 = QStringLiteral("0.####"), p5 = QStringLiteral("0.#####"),
                  p6 = QStringLiteral("0.######"), p7 = QStringLiteral("0.#######"),
                  p9 = QStringLiteral("0.#########"), c6 = QStringLiteral("0.000######"),
                  c3 = QStringLiteral("0.000###"), n0 = QStringLiteral("0"), e2 = QStringLiteral("0.0E-00");
    auto u = [](const char* s) { return QString::fromUtf8(s); };

    std::vector<Line> lines = {
        {1, u("IR降补偿电阻(Ω) = "), p3, [](const Ctx& c) -> Value { return std::fabs(c.p.RCompIR); }},
        {2, u("预电解电位(V) = "), p4, single(&P::piEvQuiet)},
        {3, u("预电解时间(S) = "), p3, single(&P::pitimequiet)},
        {4, u("残余电流(A) = "), kGeneral, single(&P::IaMeasureResult)},
        {5, u("终止电流比率(%) = "), p3, single(&P::RatioDisp)},
        {6, u("偏置电位(V) = "), p4, single(&P::EvBias)},
        {7, u("富集电位(V) = "), p4, single(&P::piEvEnrich)},
        {8, u("静置电位(V) = "), p4, single(&P::piEvQuiet)},
        {9, u("起始电位(V) = "), p4, single(&P::piEvInit)},
        {10, u("终止电位(V) = "), p4, single(&P::piEvFinal)},
        {11, u("停止电位(V) = "), p4, single(&P::piEvFinal)},
        {12, u("返回电位(V) = "), p4, single(&P::piEvFinal)},
        {13, u("起始电位(V) = "), p4, single(&P::piEvStart)},
        {14, u("终止电位(V) = "), p4, single(&P::piEvFinish)},
        {15, u("采样间隔(V) = "), p7, single(&P::piEvIncrement)},
        {16, u("电位增量(V) = "), p4, single(&P::piEvIncrement)},
        {17, u("脉冲幅度(V) = "), p4, single(&P::piEvAmplitude)},
        {18, u("方波振幅(V) = "), p4, single(&P::piEvAmplitude)},
        {19, u("交流振幅(V) = "), p4, single(&P::piEvAmplitude)},
        {20, u("第1折返电位(V) = "), p4, single(&P::piEvFinal)},
        {21, u("第2折返电位(V) = "), p4, single(&P::piEvInit)},
        {22, u("阳极限流(A/cm^2) = "), c6, single(&P::Condition1Value)},
        {23, u("阴极限流(A/cm^2) = "), c6, single(&P::Condition2Value)},
        {24, u("脉冲1宽度(S) = "), p6, single(&P::piperiod1)},
        {25, u("脉冲2宽度(S) = "), p6, single(&P::piperiod2)},
        {26, u("脉冲宽度(S) = "), p6, single(&P::piperiod2)},
        {27, u("脉冲周期(S) = "), p6, single(&P::piperiodP)},
        {28, u("采样宽度(S) = "), p9, single(&P::piperiods)},
        {29, u("采样周期(S) = "), p6, single(&P::piperiodP)},
        {30, u("扫描速率(V/S) = "), p6, nullptr,
         [p6](const Ctx& c, const QString& label) -> QString {
             if (!(c.p.piperiodP > 0))
                 return QStringLiteral("扫描速率(V/S) = 0 ") + kCrLf;
             // 0.002 V every 0.02 s gives 0.1 V/s. The function checks for infinity itself,
             // because buildPanelLines applies finite only to lines with a value source.
             const float rate = c.p.piEvIncrement / c.p.piperiodP;
             return std::isfinite(rate) ? label + formatPicture(rate, p6) + kCrLf : QString();
         }},
        {31, u("阶跃时间(S) = "), p6, single(&P::TimeStep)},
        {32, u("方波频率(Hz) = "), p3, single(&P::FreqInit)},
        {33, u("交流频率(Hz) = "), p3, single(&P::FreqInit)},
        {34, u("起始频率(Hz) = "), p5, single(&P::FreqInit)},
        {35, u("终止频率(Hz) = "), p5, single(&P::FreqFinal)},
        {36, u("富集时间(S) = "), n0, single(&P::piTimeEnrich)},
        {37, u("静置时间(S) = "), n0, single(&P::pitimequiet)},
        {38, u("时间(H:M:S) = "), kGeneral, nullptr, clockTime},
        {39, u("扫描速率(V/S) = "), p6, single(&P::piRatioScan)},
        {40, u("数据转换率(SPS) = "), p4, single(&P::piRatioConvert)},
        {41, u("电压量程(V) = "), QStringLiteral("#0.0"), single(&P::EvScale)},
        {42, u("电流量程(A) = "), kGeneral, nullptr,
         [e2](const Ctx& c, const QString& label) -> QString {
             const float ia = c.p.piIaScale;
             if (!std::isfinite(ia))
                 return QString();
             // Ranges from 1 A up are written plainly, smaller ones with an exponent: 0.0032 comes
             // out as 3.2E-03.
             return label + formatPicture(ia, ia >= 1.0f ? QStringLiteral("0.0") : e2) + kCrLf;
         }},
        {43, u("循环次数(N) = "), n0, integer(&P::plnumsegment)},
        {44, u("扫描段数(N) = "), n0, integer(&P::plnumsegment)},
        {45, u("电极面积(cm^2) = "), p6, single(&P::piMultiArer)},
        {46, u("克原子量(g) = "), p6, single(&P::GramAtomicWt)},
        {47, u("原子价(n) = "), p6, integer(&P::NumElectron)},
        {48, u("材料密度(g/cm^3) = "), p6, single(&P::MaterialDensity)},
        {49, u("标称镀锡量(g/m^2) = "), p6, single(&P::MaterialDensity)},
        {50, u("预采样倍数 = "), n0, integer(&P::NumPreSample)},
        {51, u("超采样倍数 = "), n0, integer(&P::NumOverSample)},
        {52, u("曲线样点数 = "), n0,
         [](const Ctx& c) -> Value {
             // Techniques 71, 72 and 261 show plnumsegment instead of the stored sample count. A
             // count of 0 is shown as a number except for 131, whose line disappears.
             switch (c.p.plnumtechnic) {
             case 71:
             case 72:
             case 261: // one point per pulse cycle
                 return std::int64_t{c.p.plnumsegment};
             case 131: // a spectrum without points yet shows no count
                 if (c.p.NumSaInCurve < 1)
                     return std::nullopt;
                 return std::int64_t{c.p.NumSaInCurve};
             default:
                 return std::int64_t{c.p.NumSaInCurve};
             }
         }},
        {53, u("清洗脉冲1电位_E1(V)="), p4, stepValue(1)},
        {54, u("清洗脉冲2电位_E2(V)="), p4, stepValue(2)},
        {55, u("采集脉冲3电位_E3I(V)="), p4, stepValue(3)},
        {56, u("采集脉冲3电位_E3F(V)="), p4, stepValue(4)},
        {57, u("清洗脉冲1时间_T1(S)="), p5, stepSeconds(1)},
        {58, u("清洗脉冲2时间_T2(S)="), p5, stepSeconds(2)},
        {59, u("采集脉冲3时间_T3(S)="), p5, stepSeconds(3)},
        {60, u("清洗脉冲电位_AE1(V)="), p4, stepValue(1)},
        {61, u("前置脉冲电位_AE2(V)="), p4, stepValue(2)},
        {62, u("后置脉冲电位_AE3(V)="), p4, stepValue(3)},
        {63, u("清洗脉冲电位_BE1(V)="), p4, stepValue(4)},
        {64, u("前置脉冲电位_BE2(V)="), p4, stepValue(5)},
        {65, u("后置脉冲电位_BE3(V)="), p4, stepValue(6)},
        {66, u("清洗脉冲时间_AT1(S)="), p5, stepSeconds(1)},
        {67, u("前置脉冲时间_AT2(S)="), p5, stepSeconds(2)},
        {68, u("后置脉冲时间_AT3(S)="), p5, stepSeconds(3)},
        {69, u("清洗脉冲时间_BT1(S)="), p5, stepSeconds(4)},
        {70, u("前置脉冲时间_BT2(S)="), p5, stepSeconds(5)},
        {71, u("后置脉冲时间_BT3(S)="), p5, stepSeconds(6)},
        {72, u("起始电位_E1(V)="), p4, stepValue(1)},
        {73, u("正扫终止电位_E2(V)="), p4, stepValue(2)},
        {74, u("反扫终止电位_E3(V)="), p4, stepValue(3)},
        {75, u("闲置电位_E4(V)="), p4, stepValue(4)},
        {76, u("氧化电位_E5(V)="), p4, stepValue(5)},
        {77, u("还原电位_E6(V)="), p4, stepValue(6)},
        {78, u("起始时间_T1(S)="), p5, stepSeconds(1)},
        {79, u("正扫时间_T2(S)="), p5, stepSeconds(2, 7)},
        {80, u("反扫时间_T3(S)="), p5, stepSeconds(8, 13)},
        {81, u("闲置时间_T4(S)="), p5, stepSeconds(14)},
        {82, u("氧化时间_T5(S)="), p5, stepSeconds(15)},
        {83, u("还原时间_T6(S)="), p5, stepSeconds(16)},
        {84, u("起始电流(A) = "), p9, [](const Ctx& c) -> Value { return c.p.piEvInit / c.p.RhScale; }},
        {85, u("终止电流(A) = "), p9, [](const Ctx& c) -> Value { return c.p.piEvFinal / c.p.RhScale; }},
        {86, u("扫描速率(A/S) = "), p9, [](const Ctx& c) -> Value { return c.p.piRatioScan / c.p.RhScale; }},
        {87, u("采样周期(S) = "), p9,
         [](const Ctx& c) -> Value {
             if (c.p.piRatioScan == 0)
                 return std::nullopt;
             return c.p.piEvIncrement / c.p.piRatioScan;
         }},
        {88, u("采样间隔(A) = "), p9, [](const Ctx& c) -> Value { return c.p.piEvIncrement / c.p.RhScale; }},
        {89, u("阶跃前电位(V) = "), p4, stepValue(0)},
        {90, u("溶出电位(V) = "), p4, stepValue(1)},
        {91, u("恒定电位(V) = "), p4, stepValue(1)},
        {92, u("阶跃电位(V) = "), p4, stepValue(1)},
        {99, u("静置电流(A) = "), p6, stepCurrent(0)},
        {100, u("控制电流(A) = "), p6, stepCurrent(1)},
        {101, u("阶跃电流(A) = "), p6, stepCurrent(1)},
        {102, u("充电电流(A) = "), p6, stepCurrent(1)},
        {103, u("放电电流(A) = "), p6, stepCurrent(9)},
        {104, u("阳极电流(A) = "), p6, stepCurrent(1)},
        {105, u("阴极电流(A) = "), p6, stepCurrent(9)},
        {106, u("激活充电电流(A) = "), p6, stepCurrent(0)},
        {107, u("恒流充电电流(A) = "), p6, stepCurrent(1)},
        {108, u("恒压终止电流(A) = "), p6, stepCurrent(3)},
        {109, u("涓流终止电流(A) = "), p6, stepCurrent(5)},
        {110, u("恒流放电电流(A) = "), p6, stepCurrent(9)},
        {111, u("恒压终止电流(A) = "), p6, stepCurrent(11)},
        {112, u("激活电量(AH) = "), p9, result(1, 0)},
        {113, u("恒流电量(AH) = "), p9, result(1, 1)},
        {114, u("阳极电量(AH) = "), p9, result(1, 1)},
        {115, u("恒压电量(AH) = "), p9, result(1, 3)},
        {116, u("涓流电量(AH) = "), p9, result(1, 5)},
        {117, u("恒流电量(AH) = "), p9, result(1, 9)},
        {118, u("阴极电量(AH) = "), p9, result(1, 9)},
        {119, u("恒压电量(AH) = "), p9, result(1, 11)},
        {120, u("总充电量(AH) = "), p6, resultSum(1, {1, 3, 5})},
        {121, u("总放电量(AH) = "), p6, resultSum(1, {9, 11})},
        {128, u("静置时间(S) = "), p5, stepSeconds(0)},
        {129, u("阶跃时间(S) = "), p5, stepSeconds(1)},
        {130, u("运行时间(S) = "), p5, stepSeconds(1)},
        {131, u("激活充电限制时间(S) = "), p5, stepSeconds(0)},
        {132, u("恒流充电限制时间(S) = "), p5, stepSeconds(1)},
        {133, u("运行时间(S) = "), p5, stepSeconds(1)},
        {134, u("恒压充电限制时间(S) = "), p5, stepSeconds(3)},
        {135, u("涓流充电限制时间(S) = "), p5, stepSeconds(5)},
        {136, u("激活充电实际时间(S) = "), p5, result(2, 0)},
        {137, u("恒流充电实际时间(S) = "), p5, result(2, 1)},
        {138, u("恒压充电实际时间(S) = "), p5, result(2, 3)},
        {139, u("涓流充电实际时间(S) = "), p5, result(2, 5)},
        {140, u("充后等待时间(S) = "), p5, stepSeconds(7)},
        {141, u("闲置时间(S) = "), p5, stepSeconds(7)},
        {142, u("恒流放电限制时间(S) = "), p5, stepSeconds(9)},
        {143, u("运行时间(S) = "), p5, stepSeconds(9)},
        {144, u("恒压放电限制时间(S) = "), p5, stepSeconds(11)},
        {145, u("恒流放电实际时间(S) = "), p5, result(2, 9)},
        {146, u("恒压放电实际时间(S) = "), p5, result(2, 11)},
        {147, u("放后等待时间(S) = "), p5, stepSeconds(15)},
        {148, u("闲置时间(S) = "), p5, stepSeconds(15)},
        {155, u("电解电流(A) = "), c6, stepCurrent(1)},
        {156, u("电解时间(S) = "), p5, stepSeconds(1)},
        {181, u("条件停止_低电位(V) = "), p3, single(&P::Condition0Value)},
        {182, u("条件停止_高电位(V) = "), p3, single(&P::Condition1Value)},
        {183, u("终电流密度(A/cm^2)="), e2,
         [](const Ctx& c) -> Value {
             // The area only decides whether the line appears; the value is shown as stored, not
             // divided by it. The negated test hides the line for NaN too.
             if (!(c.p.piMultiArer > 0))
                 return std::nullopt;
             return c.p.Condition1Value;
         }},
        {184, u("电池容量(AH) = "), p3, batteryLimit(0)},
        {185, u("欠压门槛电压(V) = "), p3, batteryLimit(2)},
        {186, u("放电终止电压(V) = "), p3, batteryLimit(4)},
        {187, u("停止电位(V) = "), p3, batteryLimit(4)},
        {188, u("涓流浮充电压(V) = "), p3, batteryLimit(6)},
        {189, u("恒压充电电压(V) = "), p3, batteryLimit(8)},
        {190, u("充电终止电压(V) = "), p3, batteryLimit(8)},
        {191, u("停止电位(V) = "), p3, batteryLimit(8)},
        {192, u("重复次数(N) = "), kGeneral, integer(&P::plnumsegment)},
        {193, u("设定循环圈数 = "), kGeneral, [](const Ctx&) -> Value { return std::int64_t{gSetCycles}; }},
        {194, u("已采循环圈数 = "), kGeneral, integer(&P::plnumsegment)},
        {195, u("已采循环圈数 = "), kGeneral, [](const Ctx& c) -> Value { return std::int64_t{c.in.shownCycles().mPt当前循环}; }},
        {196, u("标准电极电位(V) = "), p5, single(&P::EvStdElectrode)},
        {197, u("实测电极电位(V) = "), p5, single(&P::EvMeasureResult)},
        {198, u("转移电子数(n) = "), kGeneral, integer(&P::NumElectron)},
        {199, u("环境温度(C) = "), kGeneral, single(&P::Temperature)},
        {200, u("时间常数(S) = "), kGeneral, single(&P::TimeConstant)},
        {201, u("氯离子浓度(Mol)="), kGeneral, single(&P::RatioCoCr)},
        {202, u("宏电池电流(A) = "), kGeneral, single(&P::IaMeasureResult)},
        {203, u("溶液电阻(Ω) = "), kGeneral, global(gSolutionResistance)},
        {204, u("极化电阻(Ω) = "), kGeneral, global(gPolarizationResistance)},
        {205, u("双层电容(μF) = "), kGeneral, global(gDoubleLayerCapacitance)},
        {206, u("纯锡层(g/m^2)   = "), p6, global(gTinAmount)},
        {207, u("合金锡层(g/m^2) = "), p6, global(gAlloyAmount)},
        {208, u("总镀锡量(g/m^2) = "), p6, [](const Ctx&) -> Value { return gTinAmount + gAlloyAmount; }},
        {209, u("总运行时间(S) = "), p4, single(&P::TimeAll)},

        // Lines of single techniques that only read values.
        {221, u("放大倍数 = "), kGeneral,
         [](const Ctx&) -> Value { return texts(gLumiSettings.gLumiGain, {"1", "2", "5", "10", "15", "20", "30", "50"}); }},
        {222, u("滤波频率(Hz) = "), kGeneral,
         [](const Ctx&) -> Value { return texts(gLumiSettings.gLumiFilter, {"1", "10", "50", "100"}); }},
        {223, u("偏置电压(V) = "), n0, [](const Ctx&) -> Value { return std::int64_t{gLumiSettings.gLumiBias}; }},
        {224, u("旋转速率(Rpm) = "), n0, single(&P::EvBias)},
        {225, u("调制频率(Hz) = "), n0, single(&P::FreqInit)},
        {226, u("调制幅度(Rpm) = "), n0, single(&P::piEvAmplitude)},
        {227, u("调制周期数 = "), n0,
         [](const Ctx& c) -> Value {
             // With the factory values of 261, 2 * 500 / 1000 is 1 period. The cast of the first
             // factor makes the whole expression double.
             return static_cast<double>(c.p.FreqInit) * c.p.NumSaPerSegment / static_cast<double>(c.p.piRatioConvert);
         }},
        {228, u("预热时间(S) = "), p5, stepSeconds(0)},
        {229, u("激励电流(A) = "), QStringLiteral("0.000E-0"), stepCurrent(1)},
        {230, u("样点间隔(S) = "), p5, stepSeconds(1, 2)},
        {231, u("样点数量(N) = "), n0, integer(&P::plnumsegment)},
        {233, u("材料截面积(mm^2) = "), c3, global(gMaterialArea)},
        {234, u("材料长度(mm) = "), c3, global(gMaterialLength)},
        {236, u("材料厚度(mm) = "), c3, global(gMaterialThickness)},
        {238, u("材料宽度(mm) = "), c3, global(gMaterialWidth)},

        // Second working electrode.
        {239, u("E2恒定电位(V) = "), p4,
         [](const Ctx& c) -> Value {
             if (c.p.NumE2Mode != E2Constant)
                 return std::nullopt;
             return gEvE2;
         }},
        {240, u("E2-E1电位差(V) = "), p4,
         [](const Ctx& c) -> Value {
             if (c.p.NumE2Mode != E2EqualE1 && c.p.NumE2Mode != E2E1PlusDifference)
                 return std::nullopt;
             return gEvE2;
         }},
        {241, u("E2量程(A) = "), e2,
         [](const Ctx& c) -> Value {
             // The range test depends on the numbering of the modes: those from E2Constant to
             // E2E1PlusDifference show the scale. A mode inserted between them would show it as
             // well.
             if (c.p.NumE2Mode < E2Constant || c.p.NumE2Mode > E2E1PlusDifference)
                 return std::nullopt;
             return c.p.IaScaleE2;
         },
         nullptr, kCrLf + kCrLf},

        {kLineNetCharge66, u("净电量(C) = "), kStr, single(&P::QAmpereHour)},
        {kLineRunTime82, u("运行时间(S) = "), p3, single(&P::TimeAll)},
        {kLineRunTime84, u("运行时间(S) = "), p3,
         [](const Ctx& c) -> Value { return c.p.TimeDisplay / c.p.RatioDisp; }},
        {kLineNetPlating84, u("净镀电量(AH) ="), kStr, single(&P::QAmpereHour)},
        {kLineShowTime84, u("显示时间(S) = "), p4, single(&P::TimeDisplay)},
        {kLineTransfer84, u("传送间隔(S) = "), p3,
         [](const Ctx& c) -> Value { return viaText(c.p.piperiodP) * static_cast<double>(c.p.NumSaPerSegment); }},
    };

    // The numbered steps and pulses.
    for (int k = 1; k <= 6; ++k) {
        const QString n = QString::number(k);
        // The three blocks fill gaps left in the fixed ids: 93 to 98, 122 to 127 and 149 to 154.
        // Step 3 lands on 95, 124 and 151. A seventh step would run into 99, 128 and 155, which
        // are taken.
        lines.push_back({92 + k, u("阶跃") + n + u("电位(V) = "), p4, stepValue(k)});
        lines.push_back({121 + k, u("阶跃") + n + u("电流(A) = "), c6, stepCurrent(k)});
        lines.push_back({148 + k, u("阶跃") + n + u("时间(S) = "), p5, stepSeconds(k)});
    }
    for (int k = 1; k <= 8; ++k) {
        const QString n = QString::number(k);
        // Pulse k takes its current and width from entry 2k - 1; entry 2k holds the rest of its
        // period.
        lines.push_back({156 + k, u("脉冲") + n + u("电流(A) = "), c6, stepCurrent(2 * k - 1)});
        lines.push_back({164 + k, u("脉冲") + n + u("宽度(S) = "), p5, stepSeconds(2 * k - 1)});
        // Pulse 4 in the factory example of 84 has 5 and 15 samples in entries 7 and 8, so at
        // 0.0001 s it is 0.0005 s wide with a period of 0.002 s. Pulse 8 reads entries 15 and 16,
        // and its id 180 is the last before the fixed 181.
        lines.push_back({172 + k, u("脉冲") + n + u("周期(S) = "), p5, stepSeconds(2 * k - 1, 2 * k)});
    }
    return lines;
}

// Built once on the first call. The lines need no rebuilding when the set or the globals change.
const std::vector<Line>& catalogue()
{
    static const std::vector<Line> lines = makeCatalogue();
    return lines;
}

} // namespace

// Evaluates the whole catalogue whatever the technique, so choosing the lines that suit a
// technique is left to the user of the result.
PanelLines buildPanelLines(TechnicPara& para, const PanelInputs& in)
{
    // Written back into the caller's set, which is why para is not const. The current lines divide
    // by RhScale, and 1 leaves their values unscaled. It has to happen before the first source
    // runs.
    if (para.RhScale == 0)
        para.RhScale = 1.0f;
    PanelLines out;
    const Ctx ctx{para, in};
    for (const Line& line : catalogue()) {
        QString& text = out[static_cast<std::size_t>(line.id)];
        if (line.whole) {
            text = line.whole(ctx, line.label);
            continue;
        }
        const Value v = line.value(ctx);
        // The test for a value comes first, since reading an empty optional is undefined.
        if (v && finite(*v))
            text = line.label + format(*v, line.picture) + line.tail;
    }
    return out;
}

} // namespace kvn
