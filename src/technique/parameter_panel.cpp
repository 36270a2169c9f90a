/*
 * Turns the current technique code and parameter set into the text of the parameter panel. A table
 * maps technique codes to an ordered list of items, and composing walks that list, picking
 * prepared lines by id and dropping items whose condition fails. Some techniques first compute
 * extra lines from the cycle tables, the work arrays or the resistance globals, and these must be
 * written into the line array before composing, which copies the text. The finished text is kept
 * in the panel object and handed to the host, which also supplies the run state and carries out
 * the redraw. The parameter set is shared global state, so a reset here changes what the rest of
 * the program sees.
 */
#include "technique/parameter_panel.h"

#include "core/number_text.h"
#include "technique/technic_catalogue.h"

#include <cmath>
#include <optional>
#include <vector>

namespace kvn {

namespace {

// ---- The composition of a technique's block ----

enum class When : std::uint8_t {
    Always,
    RCompIR,     // RCompIR > 0
    StepResult,  // gStepResultValid = 1
    Running,     // f_Running
    Idle,        // not f_Running
    SpringAbove, // NumSpringLevel > level
};

// One element of a block. The kind decides which field counts: line for a catalogue id, caption
// for a fixed text, neither for a blank line. The level is read only together with SpringAbove.
struct Item {
    enum Kind : std::uint8_t { Line, Empty, Caption } kind = Line;
    int line = 0;
    QString caption;
    When when = When::Always;
    int level = 0;
};

using Items = std::vector<Item>;

// Makes an item that is shown unconditionally until only() or repeated() gives it another
// condition. The id is used later as an unchecked index into PanelLines, so it must lie below
// kPanelLineCount.
Item L(int id)
{
    Item i;
    i.line = id;
    return i;
}
Item C(const char* text)
{
    Item i;
    i.kind = Item::Caption;
    i.caption = QString::fromUtf8(text);
    return i;
}
// One shared blank-line item, copied into each list that uses it. A blank line is emitted even
// when the lines around it turn out empty.
const Item E = [] {
    Item i;
    i.kind = Item::Empty;
    return i;
}();

// Overwrites the condition of every item in the group, blank lines included, so that a hidden
// group leaves no stray gap behind. An item that already had a condition, such as one from
// repeated(), would lose it here.
Items only(When w, Items items)
{
    for (Item& i : items)
        i.when = w;
    return items;
}

// Steps or pulses k = from .. to: the lines base + k of each base, shown when NumSpringLevel
// exceeds factor × k − 1.
Items repeated(int from, int to, std::initializer_list<int> bases, int factor)
{
    // With factor 2 and k = 3 the level is 5, so the lines base + 3 appear once NumSpringLevel
    // reaches 6. With factor 1 the same step appears from 3 on. The outer loop runs over the
    // steps, which keeps the lines of one step together.
    Items out;
    for (int k = from; k <= to; ++k)
        for (int base : bases) {
            Item i = L(base + k);
            i.when = When::SpringAbove;
            i.level = factor * k - 1;
            out.push_back(i);
        }
    return out;
}

// Joins the parts in the order given; the conditions travel with the copied items, so conditional
// and unconditional groups can be mixed freely.
Items cat(std::initializer_list<Items> parts)
{
    Items out;
    for (const Items& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One block shared by all the codes listed with it, so an edit to its items changes the panel of
// each of them.
struct Composition {
    std::vector<int> codes;
    Items items;
};

std::vector<Composition> makeCompositions()
{
    const Items iR = only(When::RCompIR, {L(1)});
    return {
        {{11}, cat({{L(8), L(37), L(9), L(10), L(39), L(15), L(42), L(38)}, iR})},
        {{12}, cat({{L(7), L(36), L(8), L(37), L(9), L(10), L(39), L(15), L(42), L(38)}, iR})},
        {{13}, cat({{L(8), L(37), L(13), L(20), L(21), L(39), L(44), L(15), L(42), L(38)}, iR})},
        {{14}, {L(8), L(37), L(9), L(20), L(21), L(10), L(39), L(44), L(15), L(42), L(38)}},
        {{15}, {L(8), L(37), L(9), L(10), L(39), L(15), L(45), L(42), L(22), L(23), L(38)}},
        {{21, 27}, {L(8), L(37), L(9), L(10), L(16), L(29), L(28), L(42), L(38)}},
        {{22}, {L(7), L(36), L(8), L(37), L(9), L(10), L(16), L(29), L(28), L(42), L(38)}},
        {{23}, {L(8), L(37), L(9), L(12), L(16), L(44), L(29), L(28), L(42), L(38)}},
        {{31}, {L(8), L(37), L(9), L(10), L(18), L(16), L(32), L(28), L(42), L(38)}},
        {{32}, {L(7), L(36), L(8), L(37), L(9), L(10), L(18), L(16), L(32), L(28), L(42), L(38)}},
        {{33}, {L(8), L(37), L(9), L(12), L(18), L(16), L(32), L(44), L(28), L(42), L(38)}},
        {{41}, {L(8), L(37), L(9), L(10), L(16), L(17), L(27), L(26), L(28), L(42), L(38)}},
        {{42}, {L(7), L(36), L(8), L(37), L(9), L(10), L(16), L(17), L(27), L(26), L(28), L(42), L(38)}},
        {{43}, {L(8), L(37), L(9), L(10), L(16), L(27), L(26), L(28), L(42), L(38)}},
        {{44}, {L(8), L(37), L(9), L(10), L(16), L(17), L(27), L(24), L(25), L(28), L(42), L(38)}},
        {{51, 52}, {L(8), L(37), L(92), L(129), L(29), L(42)}},
        {{53, 54}, cat({{L(8), L(37), L(93), L(149)}, repeated(2, 6, {92, 148}, 1), {L(29), L(192), L(42)}})},
        {{61, 62}, {L(37), L(91), L(130), L(29), L(42)}},
        {{63, 64}, {L(7), L(36), L(8), L(37), L(90), L(130), L(29), L(42)}},
        {{66}, {L(2), L(3), L(5), L(91), L(130), L(29), L(42), E, L(4), L(kLineNetCharge66), E}},
        {{71}, {L(8), L(37), L(192), L(42)}},
        {{72}, {L(8), L(37), L(60), L(66), L(61), L(67), L(62), L(68), L(63), L(69), L(64), L(70), L(65), L(71),
                L(192), L(42)}},
        {{73}, {L(37), L(53), L(57), L(54), L(58), L(55), L(56), L(59), L(16), L(192), L(42), L(209)}},
        {{77}, {L(8), L(37), L(72), L(78), L(73), L(79), L(74), L(80), L(75), L(81), L(76), L(82), L(77), L(83),
                L(192), L(42), L(209)}},
        {{81}, cat({{L(99), L(128), L(101), L(129), L(29), L(41), L(42), E},
                    only(When::StepResult, {L(203), L(204), L(205), E})})},
        {{82}, cat({{L(122), L(149)}, repeated(2, 6, {121, 148}, 1), {L(29), L(192), L(41), L(kLineRunTime82)}})},
        {{83}, {L(7), L(36), L(37), L(100), L(130), L(29), L(41), L(42)}},
        {{84}, cat({{L(157), L(165), L(173)}, repeated(2, 8, {156, 164, 172}, 2),
                    {L(kLineRunTime84), L(kLineNetPlating84), L(29), L(41), E, L(kLineShowTime84),
                     L(kLineTransfer84)}})},
        {{85}, {L(130), L(29), L(41)}},
        {{86}, cat({{L(45), L(49), L(155), L(156), L(29), L(41), L(42), E},
                    only(When::StepResult, {L(206), L(207), L(208), E})})},
        {{91}, {L(37), L(130), L(29), L(41)}},
        {{92}, {L(7), L(36), L(37), L(130), L(29), L(41)}},
        {{101}, cat({{L(37), L(8), L(9), L(10), L(39), L(15), L(45), L(46), L(47), L(48), L(42)}, iR})},
        {{106}, {L(37), L(8), L(9), L(10), L(39), L(15), L(45), L(42), L(183)}},
        {{111, 114}, {L(8), L(37), L(9), L(10), L(16), L(33), L(19), L(30), L(42)}},
        {{112}, {L(7), L(36), L(8), L(37), L(9), L(10), L(16), L(33), L(19), L(30), L(42)}},
        {{113, 115}, {L(8), L(37), L(9), L(10), L(16), L(33), L(19), L(30), L(44), L(42)}},
        {{131}, {L(6), L(37), L(34), L(35), L(19), L(42), L(209)}},
        {{132, 171}, {L(8), L(37), L(9), L(10), L(15), L(42), L(33), L(19)}},
        {{133}, {L(8), L(37), L(6), L(29), L(130), L(42), L(33), L(19)}},
        {{141}, {E, L(104), L(133), L(114), L(191), E, L(29), E, L(41)}},
        {{142}, {E, L(105), L(143), L(118), L(187), E, L(29), E, L(41)}},
        {{143}, {E, C("阳极极化过程"), L(104), L(133), L(114), L(191), L(141), E, C("阴极极化过程"), L(105), L(143),
                 L(118), L(187), L(148), E, L(43), L(29), E, L(41)}},
        {{151}, {E, L(107), L(132), L(113), E, L(29), L(190), E, L(41)}},
        {{152}, {E, L(110), L(142), L(117), E, L(29), L(186), E, L(41)}},
        {{153}, cat({{E, L(107), L(132), L(140), L(110), L(142), L(147), L(190), L(186), L(43), L(29), L(41), E},
                     only(When::Running, {L(215), E}),
                     only(When::Idle, {L(210), L(211), L(212), L(213), L(214), E})})},
        {{155}, {E, L(107), L(132), L(137), L(113), E, L(108), L(134), L(138), L(115), E, L(109), L(135), L(139),
                 L(116), E, L(120), L(29), E, L(184), L(185), L(189), L(188), E, L(41)}},
        {{156}, {E, L(110), L(142), L(145), L(117), E, L(111), L(144), L(146), L(119), E, L(121), L(29), E,
                 L(184), L(186), E, L(41)}},
        {{161}, cat({{L(107), L(190), L(110), L(186), L(29), L(41)},
                     only(When::Running, {E, L(216), L(217), L(220), L(218), E, L(193), L(219), L(195), L(215), E}),
                     only(When::Idle, {L(216), L(217), L(220), L(218), L(194), E})})},
        {{166}, {L(8), L(37), L(9), L(10), L(31), L(29), L(42), L(38)}},
        {{172}, {L(6), L(37), L(34), L(35), L(42), L(19)}},
        {{181}, {L(84), L(85), L(86), L(87), L(88), L(41), L(38)}},
        {{200}, {L(37)}},
        {{206}, {L(209), L(29), L(41), L(196), L(197), L(201), L(200)}},
        {{207}, {L(209), L(29), L(42), L(200), L(202)}},
        {{211, 212}, {L(37), L(130), L(29), L(41), L(42)}},
        {{220}, {L(130), L(29), L(41)}},
        {{221}, {L(209), L(29), L(42)}},
        {{251}, {L(8), L(37), L(13), L(20), L(21), L(39), L(44), L(15), L(42), L(38), L(221), L(222), L(223)}},
        {{261}, {L(8), L(37), L(9), L(10), L(16), L(224), L(225), L(226), L(227), L(42)}},
        {{271}, cat({{L(228), L(229), L(230), L(231), E}, only(When::StepResult, {L(232), E})})},
        {{272}, cat({{L(228), L(229), L(230), L(231), E, L(233), L(234)},
                     only(When::StepResult, {L(232), L(235), E})})},
        {{273}, cat({{L(228), L(229), L(230), L(231), E, L(236)},
                     only(When::StepResult, {L(232), L(237), L(235), E})})},
        {{274}, cat({{L(228), L(229), L(230), L(231), E, L(234), L(238), L(236)},
                     only(When::StepResult, {L(232), L(237), L(235), E})})},
    };
}

// Returns null for a code that no block lists; the caller then still shows the heading and the
// general lines. The first block listing the code wins, so a code should stand in one block only.
const Items* compositionOf(int code)
{
    // Built once on the first call, after the file-level item E has been constructed, and never
    // changed afterwards, which keeps the returned pointers valid for the rest of the run.
    static const std::vector<Composition> table = makeCompositions();
    for (const Composition& c : table)
        for (int k : c.codes)
            if (k == code)
                return &c.items;
    return nullptr;
}

// The flag is a float and only exactly 1 counts as valid.
bool stepResultValid() { return gStepResultValid == 1.0f; }

bool holds(const Item& i, const TechnicPara& p, const PanelInputs& in)
{
    switch (i.when) {
    case When::Always:
        return true;
    case When::RCompIR:
        return p.RCompIR > 0;
    case When::StepResult:
        return stepResultValid();
    case When::Running:
        return in.f_Running;
    case When::Idle:
        return !in.f_Running;
    case When::SpringAbove:
        return p.NumSpringLevel > i.level;
    }
    // Reached only by a value outside the enumeration; such an item stays hidden.
    return false;
}

QString compose(const Items& items, const PanelLines& lines, const TechnicPara& p, const PanelInputs& in)
{
    QString text;
    for (const Item& i : items) {
        if (!holds(i, p, in))
            continue;
        switch (i.kind) {
        case Item::Line:
            // No separator is added here, since each prepared line already ends in one. A line
            // that could not be computed is an empty string and vanishes without leaving a gap.
            text += lines[static_cast<std::size_t>(i.line)];
            break;
        case Item::Empty:
            text += kCrLf;
            break;
        case Item::Caption:
            text += i.caption + kCrLf;
            break;
        }
    }
    return text;
}

// ---- Lines computed inside a technique's own block ----

QString u(const char* s) { return QString::fromUtf8(s); }

QString twoDigits(std::int64_t v) { return formatPicture(v, QStringLiteral("00")); }

QString remainingTime(double seconds)
{
    // Rounded down before splitting, so 3725.8 s gives 3725 and reads 01:02:05. Hours are not
    // folded into days, so 100 hours show as 100.
    const double r = std::floor(seconds);
    // Infinite, undefined or huge values give no line at all; without this check the conversion to
    // a 64-bit integer below could be undefined.
    if (!std::isfinite(r) || std::fabs(r) > 9.0e15)
        return QString();
    const auto s = static_cast<std::int64_t>(r);
    return u("剩余时间 = ") + twoDigits(s / 3600) + QStringLiteral(":") + twoDigits((s % 3600) / 60) +
           QStringLiteral(":") + twoDigits(s % 60) + kCrLf;
}

const QString kUnknownRemaining = QStringLiteral("剩余时间 = 未知") + kCrLf;

// Index checks of the cycle and sample tables, which other subsystems size.
std::optional<std::int32_t> cycleStart(const PanelInputs& in, std::int64_t cycle)
{
    // The cycle comes in as 64 bits so that callers can add a count to a 32-bit cycle number
    // without overflow before the range is checked.
    if (cycle < 0 || cycle >= static_cast<std::int64_t>(in.gCycleStart.size()))
        return std::nullopt;
    return in.gCycleStart[static_cast<std::size_t>(cycle)];
}

std::optional<float> timeAt(const PanelInputs& in, std::int64_t cycle)
{
    // Two lookups in a row: the cycle gives its first sample, and that sample gives the time in
    // gWorkX. The start index is checked as well, because the table may point beyond the samples
    // present.
    const auto start = cycleStart(in, cycle);
    if (!start || *start < 0 || *start >= static_cast<std::int64_t>(in.gWorkX.size()))
        return std::nullopt;
    return in.gWorkX[static_cast<std::size_t>(*start)];
}

// 153: charge and energy of the shown cycles, and the time the remaining cycles take.
void battery153(PanelLines& lines, const TechnicPara& p, const PanelInputs& in)
{
    const std::int32_t first = in.shownCycles().mPt起始循环;
    const std::int32_t n = in.shownCycles().m显示循环数;
    // The last cycle is inclusive: first 3 with 5 cycles reads 3 to 7.
    lines[210] = u("统计(循环") + plainNumberText(first) + u("~循环") +
                 plainNumberText(static_cast<std::int64_t>(first) + n - 1) + QStringLiteral(")") + kCrLf;
    const auto from = cycleStart(in, first);
    const auto to = cycleStart(in, static_cast<std::int64_t>(first) + n);
    if (from && to) {
        double chargeQ = 0, dischargeQ = 0, chargeE = 0, dischargeE = 0;
        const double dt = p.piperiodP;
        // Limited to the shorter of the two arrays, as both are read at the same index. The size
        // is made signed before 1 is subtracted, so empty arrays give -1 and the loop does not
        // run, leaving totals of 0.
        const std::int64_t last =
            std::min<std::int64_t>(*to, static_cast<std::int64_t>(std::min(in.gWorkY.size(), in.gWorkY2.size())) - 1);
        for (std::int64_t k = std::max<std::int32_t>(*from, 0); k <= last; ++k) {
            const double U = in.gWorkY[static_cast<std::size_t>(k)];
            const double I = in.gWorkY2[static_cast<std::size_t>(k)];
            if (U >= 1000) // a marker sample between cycles
                continue;
            // The sign of the current separates the two totals, and zero current adds to neither.
            // Discharge charge therefore sums to a negative number and is shown with its sign.
            // Each sample counts for one interval dt: 2 A over 18000 samples of 0.1 s is 3600 A·s,
            // shown as 1 Ah.
            if (I > 0) {
                chargeQ += dt * I;
                chargeE += dt * I * U;
            } else if (I < 0) {
                dischargeQ += dt * I;
                dischargeE += dt * I * U;
            }
        }
        const QString p9 = QStringLiteral("0.#########");
        // A·s to A·h and W·s to W·h.
        lines[211] = u("充电电量(AH) = ") + formatPicture(chargeQ / 3600, p9) + kCrLf;
        lines[212] = u("放电电量(AH) =") + formatPicture(dischargeQ / 3600, p9) + kCrLf;
        lines[213] = u("充电能量(WH) = ") + formatPicture(chargeE / 3600, p9) + kCrLf;
        lines[214] = u("放电能量(WH) = ") + formatPicture(dischargeE / 3600, p9) + kCrLf;
    }
    const std::int32_t k = in.shownCycles().mPt当前循环;
    // From the start of cycle 1 to the start of cycle k lie k - 1 cycles, so k must exceed 1 to
    // avoid dividing by zero. With starts at 10 s and 410 s and k = 5, a cycle takes 100 s; of 20
    // cycles 15 remain, giving 00:25:00.
    if (k > 1) {
        const auto tk = timeAt(in, k), t1 = timeAt(in, 1);
        if (tk && t1) {
            const double cycleTime = (static_cast<double>(*tk) - *t1) / (k - 1);
            lines[215] = remainingTime(cycleTime * (static_cast<double>(p.plnumsegment) - k));
        }
    } else {
        lines[215] = kUnknownRemaining;
    }
}

// 161: the remaining time, the evaluated cycle's length, capacitance and series resistance,
// and the estimate of the cycles that fit the work arrays.
void battery161(PanelLines& lines, const PanelInputs& in, std::int32_t& estimatedCycles, PanelHost& host)
{
    const std::int32_t k = in.shownCycles().mPt当前循环;
    std::optional<double> cycleTime = 0.0;
    if (k == 2) {
        const auto t2 = timeAt(in, 2), t1 = timeAt(in, 1);
        cycleTime = t2 && t1 ? std::optional<double>(static_cast<double>(*t2) - *t1) : std::nullopt;
    } else if (k > 2) {
        // Averages the last two cycles rather than the whole run, so the forecast follows recent
        // changes in cycle length. For k = 10 it is half the time between the starts of cycles 8
        // and 10.
        const auto tk = timeAt(in, k), tb = timeAt(in, k - 2);
        cycleTime = tk && tb ? std::optional<double>((static_cast<double>(*tk) - *tb) / 2) : std::nullopt;
    }
    if (cycleTime) {
        // The estimate used here is the one stored by an earlier rebuild, since the new one is
        // worked out further down.
        lines[215] = *cycleTime != 0
                         ? remainingTime(*cycleTime * (static_cast<double>(estimatedCycles) - k))
                         : kUnknownRemaining;
    }

    // While running, the evaluated cycle is the one before the current, whose end is already
    // known; when idle it is the first shown cycle. At k = 0 during a run this gives -1, and the
    // function stops before asking the host for statistics.
    const std::int64_t c = in.f_Running ? static_cast<std::int64_t>(k) - 1 : in.shownCycles().mPt起始循环;
    lines[216].clear();
    lines[217].clear();
    if (c < 0)
        return;
    const auto start = cycleStart(in, c), next = cycleStart(in, c + 1);
    if (start && next)
        lines[218] = u("周期样点数 = ") + formatPicture(static_cast<std::int64_t>(*next) - *start, QStringLiteral("0")) + kCrLf;
    // Before one full cycle from cycle 1 on there is no length to extrapolate from. The stored
    // estimate is not touched in this case.
    if (c < 1) {
        lines[219] = u("预估循环圈数 = 未知") + kCrLf;
    } else if (const auto first = cycleStart(in, 1); next && first && *next != *first) {
        // 20000000 samples is what a 161 run can hold.
        const double estimate = 20000000.0 / (static_cast<double>(*next) - *first) * static_cast<double>(c);
        // Checked before rounding so that the result fits 32 bits; a larger estimate leaves both
        // the stored value and the line unchanged.
        if (std::fabs(estimate) < 2147483647.0) {
            // Written through the reference into the panel object, capped at gSetCycles, so that
            // the next rebuild can derive the remaining time from it.
            estimatedCycles = roundToInt32(estimate);
            if (estimatedCycles > gSetCycles)
                estimatedCycles = gSetCycles;
            lines[219] = u("预估循环圈数 = ") + formatPicture(estimatedCycles, QStringLiteral("0")) + kCrLf;
        }
    }
    const auto tc = timeAt(in, c), tn = timeAt(in, c + 1);
    if (tc && tn)
        lines[220] = u("充放电周期(S) = ") + formatPicture(*tn - *tc, QStringLiteral("0.###")) + kCrLf;

    const CycleCapacitance stats = host.精密计算电容串阻周期点数(static_cast<std::int32_t>(c));
    const QString c3 = QStringLiteral("0.000###");
    // Above 0.01 F the value is shown in farads, otherwise in microfarads: 0.005 F appears as 5000
    // μF.
    if (stats.m平均电容 > 0.01f)
        lines[216] = u("实测电容(F) = ") + formatPicture(stats.m平均电容, c3) + kCrLf;
    else
        lines[216] = u("实测电容(μF) = ") + formatPicture(stats.m平均电容 * 1000000.0f, c3) + kCrLf;
    lines[217] = u("等效串阻(Ohm) = ") + formatPicture(stats.m等效串阻, c3) + kCrLf;
}

// A resistance in the unit that suits its magnitude; the sign is kept.
QString resistanceLine(float r, const char* const (&labels)[4])
{
    // The magnitude selects the unit, while the signed value is scaled: -2500 takes the kΩ label
    // and becomes -2.5. The labels must therefore be ordered MΩ, kΩ, Ω, mΩ.
    const float m = std::fabs(r);
    const QString pic = QStringLiteral("##0.000");
    if (m >= 1000000.0f)
        return u(labels[0]) + formatPicture(r / 1000000.0f, pic) + kCrLf;
    if (m >= 1000.0f)
        return u(labels[1]) + formatPicture(r / 1000.0f, pic) + kCrLf;
    if (m >= 1.0f)
        return u(labels[2]) + formatPicture(r, pic) + kCrLf;
    return u(labels[3]) + formatPicture(r * 1000.0f, pic) + kCrLf;
}

// 271-274 with valid results: resistance, sheet resistance and resistivity, the latter two
// stored for the data file. A zero length leaves the stored value as it was.
void resistance27x(PanelLines& lines, int code)
{
    // Without a valid result neither the lines nor the stored sheet resistance and resistivity
    // change.
    if (!stepResultValid())
        return;
    const float r = gDeviceResistance;
    static const char* const kOhm[4] = {"电阻(MΩ) = ", "电阻(kΩ) = ", "电阻(Ω) = ", "电阻(mΩ) = "};
    static const char* const kSheet[4] = {"方块电阻(MΩ/Sq) = ", "方块电阻(kΩ/Sq) = ", "方块电阻(Ω/Sq) = ",
                                          "方块电阻(mΩ/Sq) = "};
    lines[232] = resistanceLine(r, kOhm);
    if (code == 273)
        gSheetResistance = static_cast<float>(static_cast<double>(r) * 4.532 * gDiameterFactor * gThicknessFactor *
                                              gSpacingFactor);
    else if (code == 274 && gMaterialLength != 0)
        gSheetResistance = r * gMaterialWidth / gMaterialLength;
    if (code == 273 || code == 274)
        lines[237] = resistanceLine(gSheetResistance, kSheet);
    // Must follow the sheet resistance step, because codes 273 and 274 derive the resistivity from
    // gSheetResistance. Code 272 works from the resistance directly, and 271 stores neither
    // quantity.
    if (code == 272 && gMaterialLength != 0)
        gResistivity = r * gMaterialArea / gMaterialLength / 1000.0f;
    else if (code == 273 || code == 274)
        gResistivity = gSheetResistance * gMaterialThickness / 1000.0f;
    if (code >= 272)
        lines[235] = u("电阻率(Ωm) = ") + formatPicture(gResistivity, QStringLiteral("0.00000E-0")) + kCrLf;
    // Comes last so that the overflow text replaces the numbers already written. Only the lines
    // change; the globals keep the values computed above.
    if (gResistanceOverflow == 1) {
        lines[232] = u("电阻(Ω) = 溢出！") + kCrLf;
        if (code >= 272)
            lines[235] = u("电阻率(Ωm)= 溢出！") + kCrLf;
        if (code >= 273)
            lines[237] = u("方块电阻(Ω/Sq) = 溢出！") + kCrLf;
    }
}

QString currentSignText(int code, std::int32_t sign)
{
    const QString anodic = QStringLiteral("电流参考方向：阳极电流为正");
    // These codes have a fixed sign convention and ignore the stored setting. The ranges below get
    // no text, and the remaining codes follow the sign, where 1 means anodic current is positive.
    if (code == 15 || (code >= 141 && code <= 143))
        return anodic;
    if ((code >= 101 && code <= 106) || (code >= 111 && code <= 115) || (code >= 151 && code <= 161) ||
        (code >= 271 && code <= 276))
        return QString();
    return sign == 1 ? anodic : QStringLiteral("电流参考方向：阴极电流为正");
}

// After a dual curve was split into single ones: which potential the E2 curve was taken at.
QString singleCurveLine(const QString& mode)
{
    // The length test guards the access to the fourth character, which holds the mode digit: a
    // text such as "E2 2" gives mode 2. A character that is not a digit yields -1 and ends in an
    // empty result.
    if (!mode.startsWith(QStringLiteral("E2")) || mode.size() < 4)
        return QString();
    const int m = mode.at(3).digitValue();
    const QString pic = QStringLiteral("0.######");
    const QString label = QStringLiteral("E2曲线电位(V) = ");
    if (m == 1)
        return label + formatPicture(gEvE2, pic) + kCrLf;
    // In these modes gEvE2 is an offset from E1, so its sign is written as the operator and the
    // magnitude follows: -0.05 reads E1 - 0.05.
    if (m == 2 || m == 3) {
        if (gEvE2 == 0)
            return label + QStringLiteral("E1") + kCrLf;
        if (gEvE2 > 0)
            return label + QStringLiteral("E1 + ") + formatPicture(gEvE2, pic) + kCrLf;
        return label + QStringLiteral("E1 - ") + formatPicture(std::fabs(gEvE2), pic) + kCrLf;
    }
    return QString();
}

bool showsSampleCount(int code, bool running)
{
    if (code == 77 || code == 271 || code == 276)
        return false;
    return !((code == 143 || code == 153 || code == 161) && running);
}

QString head(const TechnicPara& p, int code)
{
    // Padding to a fixed width keeps the cut positions right when leading zeros are missing: a
    // time of 90507 becomes 090507 and reads 09:05:07.
    const QString date = formatPicture(p.NumExpDate, QStringLiteral("00000000"));
    const QString time = formatPicture(p.NumExpTime, QStringLiteral("000000"));
    // The separator follows the sign text even when that is empty, so the heading then starts with
    // a blank line.
    return currentSignText(code, p.NumCurrentSign) + kCrLf + QStringLiteral("实验日期：") + date.mid(0, 4) +
           QStringLiteral("-") + date.mid(4, 2) + QStringLiteral("-") + date.mid(6, 2) + kCrLf +
           QStringLiteral("实验时间：") + time.mid(0, 2) + QStringLiteral(":") + time.mid(2, 2) +
           QStringLiteral(":") + time.mid(4, 2) + kCrLf;
}

} // namespace

void ParameterPanel::MakeTxtPara()
{
    TechnicPara& p = gTechnicPara;
    const int code = p.plnumtechnic;
    // This code empties only the displayed list; the stored name and parameter text stay as they
    // were.
    if (code == 999) {
        mHost.setTextList(QString());
        return;
    }
    const PanelInputs in = mHost.panelInputs();
    // Runs before the test for code 0, so a zero RhScale is replaced in the global parameter set
    // even when no technique is selected.
    PanelLines lines = buildPanelLines(p, in);
    if (code == 0) {
        // Text_List keeps its text until the next redraw shows the name alone.
        mTechnicName = kNoTechnicName;
        mParaText.clear();
        return;
    }

    // These fill lines regardless of the run state; the conditions in the composition decide later
    // which of them appear.
    if (code == 153)
        battery153(lines, p, in);
    else if (code == 161)
        battery161(lines, in, mEstimatedCycles, mHost);
    else if (code >= 271 && code <= 274)
        resistance27x(lines, code);

    QString text;
    if (const Items* items = compositionOf(code))
        text = compose(*items, lines, p, in);

    if (p.NumE2Mode >= E2Constant && p.NumE2Mode <= E2E1PlusDifference)
        text += kCrLf + (p.NumE2Mode == E2Constant ? lines[239] : lines[240]) + lines[241];
    text += singleCurveLine(in.gSingleCurveMode);
    if (showsSampleCount(code, in.f_Running))
        text += lines[52];

    // A code missing from the catalogue leaves the previous name in place.
    if (const TechnicInfo* t = findTechnic(code))
        mTechnicName = technicCaption(*t);
    // Filled only when empty, so a heading that is already set survives every rebuild.
    if (mHost.gHeadLine().isEmpty())
        mHost.setHeadLine(mTechnicName);

    // Kept without the technique name, which is put in front when the text is handed out;
    // listText() does the same.
    mParaText = head(p, code) + text;
    if (p.NumTransmitErr > 0)
        mParaText += QStringLiteral("传输差值 =") + signedNumberText(p.NumTransmitErr) + kCrLf;
    double charge = 0;
    // A charge text that does not parse as a number is left out rather than shown as zero.
    if (!mChargeText.isEmpty() && isNumericText(mChargeText, &charge))
        mParaText += kCrLf + QStringLiteral("积分电量(C) = ") + formatPicture(charge, QStringLiteral("0.000###E-00")) +
                     kCrLf;
    if (in.gFilterFreq > 0)
        mParaText += QStringLiteral("滤波器频率(Hz) = ") + formatPicture(in.gFilterFreq, QStringLiteral("0.######")) +
                     kCrLf;
    mHost.setTextList(mTechnicName + kCrLf + mParaText);
}

void ParameterPanel::Initiate()
{
    mHost.clearTimeAxisFlag();
    // Cleared along with the parameters, otherwise the charge of the previous curve would be
    // appended to the next technique's panel.
    mChargeText.clear();

    TechnicPara& p = gTechnicPara;
    // Has to be set before MakeTxtPara() is called below, which then takes its branch for no
    // technique: it resets the name, empties the parameter text and returns without setting a
    // heading, so the one cleared below stays empty.
    p.plnumtechnic = 0;
    p.piEvInit = 0;
    p.piEvFinal = 0;
    p.piEvIncrement = 0;
    p.piRatioScan = 0;
    p.plnumsegment = 0;
    p.pitimequiet = 0;
    p.piRatioConvert = 0;
    p.piIaScale = 2.5e-5f;
    p.plptwork = 0;
    p.plNumXdirection = -1;
    p.plNumydirection = 1;
    gParaState = ParaNotLoaded;

    mHost.clearViewWindow();
    mHost.setHeadLine(QString());
    mHost.clearAxisPictures();
    mHost.clearGraph();
    mHost.clearMouseTool();

    mHost.ClearPeak();
    MakeTxtPara();
    // Last, because MakeTxtPara() does not update the displayed list for code 0 and the redraw
    // should find the reset name and parameters.
    mHost.ReDrawCurve();
}

QString ParameterPanel::listText() const
{
    // With no technique selected only the name is returned, without a trailing separator.
    if (gTechnicPara.plnumtechnic == 0)
        return mTechnicName;
    return mTechnicName + kCrLf + mParaText;
}

} // namespace kvn
