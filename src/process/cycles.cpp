/*
 * Splits a charge/discharge curve into cycles and derives the rest from the table of start
 * samples. FindCycleStarts or FindChargeStarts fills the table and plnumsegment; the window
 * functions choose a run of cycles by index arithmetic, and the two time axis functions rewrite X
 * to suit. Entry k + 1 is the end of cycle k, so n cycles need n + 1 entries. The cuts change the
 * samples and make the table stale, so they finish with a rebuild.
 */
#include "process/cycles.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>

namespace kvn::process {

namespace {

const QString kStartBox = QStringLiteral("Text_起始循环");
const QString kCountBox = QStringLiteral("Text_循环数量");

bool isCycling(std::int32_t t) { return t == 143 || t == 153 || t == 161; }

// The table entry i, or nothing when it lies outside the table.
bool entry(const std::vector<std::int32_t>& starts, std::int64_t i, std::int64_t& out)
{
    // The 64-bit index lets callers add a window's first and count without 32-bit wrap before this
    // test. On failure out keeps its value.
    if (i < 0 || i >= static_cast<std::int64_t>(starts.size()))
        return false;
    out = starts[static_cast<std::size_t>(i)];
    return true;
}

void growTo(std::vector<float>& a, std::size_t n)
{
    if (a.size() < n)
        a.resize(n, 0.0f);
}

// The stage markers of 161 lie on the first sample of each phase.
float withoutMarker(float v)
{
    // The steps run in sequence: 203.1 gives 3.1, 102.5 gives 2.5, and 302.5 loses 200 and then
    // 100. Magnitudes below 100 pass unchanged.
    if (v >= 200)
        v -= 200;
    if (v >= 100)
        v -= 100;
    if (v <= -200)
        v += 200;
    if (v <= -100)
        v += 100;
    return v;
}

float zeroUnlessPositive(float v) { return v >= 0 ? v : 0.0f; } // NaN and negatives give 0

} // namespace

// ---- Segmentation ----

void findCycleStartsOf(MainCurve& curve, TechnicPara& para, std::vector<std::int32_t>& starts)
{
    const std::int32_t n = std::max(curve.plptwork, 0);
    const std::size_t last = std::min<std::size_t>({static_cast<std::size_t>(n), curve.gWorkX.size(), curve.gWorkY.size()});
    // The end entry needs the table's last place.
    const std::size_t room = starts.empty() ? 0 : starts.size() - 1;
    std::size_t c = 0;
    std::int32_t markers = 0;
    for (std::size_t k = 0; k < last; ++k) {
        // Exact comparison works because a marker is a repeated constant. With Y = 5000, 3.1, 3.2,
        // 5000, 3.0 the starts are 0 and 3, the end entry is 5, plnumsegment is 2 and NumSaInCurve
        // is 5 - 2 = 3.
        if (curve.gWorkY[k] == curve.gWorkY[0] && c < room)
            starts[c++] = static_cast<std::int32_t>(k);
        if (curve.gWorkY[k] > 1000)
            ++markers;
    }
    if (n <= 0 || last < static_cast<std::size_t>(n) || starts.empty())
        return;
    starts[c] = n;
    const auto N = static_cast<std::size_t>(n);
    growTo(curve.gWorkX, N + 1);
    growTo(curve.gWorkY, N + 1);
    growTo(curve.gWorkY2, N + 1);
    // windowTimeAxis treats its end entry as inclusive; for the last cycle that is n, so sample n
    // gives it a place to land.
    curve.gWorkX[N] = curve.gWorkX[N - 1] + para.piperiodP;
    curve.gWorkY[N] = curve.gWorkY[N - 1];
    para.plnumsegment = static_cast<std::int32_t>(c);
    para.NumSaInCurve = n - markers;
}

void findChargeStartsOf(const MainCurve& curve, TechnicPara& para, std::vector<std::int32_t>& starts)
{
    if (starts.empty())
        return;
    const std::size_t n = std::min<std::size_t>(curve.count(), curve.gWorkY2.size());
    const std::vector<float>& current = curve.gWorkY2;
    starts[0] = 0;
    std::size_t c = 1;
    // Current 1, 1, -1, -1, 1, 1, -1 gives starts 0 and 4. Entry 4 also ends the first cycle, so
    // no separate end is written and one cycle is counted.
    for (std::size_t i = 1; i < n && c < starts.size(); ++i)
        if (current[i - 1] < 0 && current[i] > 0)
            starts[c++] = static_cast<std::int32_t>(i);
    para.plnumsegment = static_cast<std::int32_t>(c - 1);
    para.NumSaInCurve = curve.plptwork;
}

CycleWindow lastCyclesWindow(std::int32_t segments)
{
    // Five segments give {3, 2}, one gives {0, 1} and none gives {0, 0}.
    const std::int32_t count = std::min(2, segments);
    return {segments - count, count};
}

CycleWindow firstCyclesWindow(std::int32_t segments) { return {0, std::min(3, segments)}; }

CycleWindow latestCyclesWindow(std::int32_t segments, bool running, std::int32_t current)
{
    const std::int32_t count = std::min(2, segments);
    // With two or more segments, a run at cycle 7 shows 6 and 7; at cycle 0 the start would be -1
    // and is raised to 0.
    const std::int64_t first = running ? std::int64_t{current} - count + 1 : std::int64_t{segments} - count;
    return {static_cast<std::int32_t>(std::max<std::int64_t>(first, 0)), count};
}

CycleWindow appliedWindow(double start, double count, std::int32_t segments, bool running, std::int32_t current)
{
    std::int64_t n = roundToInt32(count);
    if (n <= 0)
        n = 1;
    n = std::min<std::int64_t>(n, segments);
    if (running)
        n = std::min<std::int64_t>(n, 5);
    // A run ignores the typed start. Otherwise start 8 and count 5 with 10 segments would end at
    // 13, so first moves back to 5. In a run at cycle 12 of 20, a count of 9 is cut to 5 and first
    // is 8.
    std::int64_t first = running ? std::int64_t{current} - n + 1 : roundToInt32(start);
    if (!running && first + n > segments)
        first = segments - n;
    first = std::max<std::int64_t>(first, 0);
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(n)};
}

void windowTimeAxis(MainCurve& curve, const std::vector<std::int32_t>& starts, CycleWindow w, float period,
                    float& shownTimeOffset)
{
    std::int64_t a = 0, b = 0;
    if (!entry(starts, w.first, a) || !entry(starts, std::int64_t{w.first} + w.count, b) || a < 0)
        return;
    // The time the earlier windows took away from X: the sample's place in the whole curve.
    shownTimeOffset = static_cast<float>(static_cast<double>(a) * period);
    // Sample b, the next cycle's first or the copy past the curve, continues this window's time.
    // With a = 300, b = 500 and period 0.1, X runs from 0 to 20 and the offset is 30.
    const std::int64_t end = std::min<std::int64_t>(b, static_cast<std::int64_t>(curve.gWorkX.size()) - 1);
    for (std::int64_t i = a; i <= end; ++i)
        curve.gWorkX[static_cast<std::size_t>(i)] = period * static_cast<float>(i - a);
}

void foldedTimeAxis(MainCurve& curve, const std::vector<std::int32_t>& starts, std::int32_t segments, float period,
                    float& ratio, std::int32_t& skip, std::int32_t& skipCounter)
{
    // The lower bound keeps the reciprocal finite: a ratio of 0 becomes 0.001 and gives a skip of
    // 999.
    ratio = std::clamp(ratio, 0.001f, 1.0f);
    skip = roundToInt32(1.0 / static_cast<double>(ratio) - 1.0);
    skipCounter = 0;
    const std::int64_t size = static_cast<std::int64_t>(curve.gWorkX.size());
    for (std::int64_t i = 0; i < segments; ++i) {
        std::int64_t a = 0, b = 0;
        if (!entry(starts, i, a) || !entry(starts, i + 1, b))
            break;
        // Half-open, unlike windowTimeAxis: sample b belongs to the next cycle and must start at
        // time 0 there.
        for (std::int64_t j = std::max<std::int64_t>(a, 0); j < std::min(b, size); ++j)
            curve.gWorkX[static_cast<std::size_t>(j)] =
                skipCounter != 0 ? -1.0f : period * static_cast<float>(j - a);
        // At ratio 1 skip is 0; the guard avoids a remainder by zero and the counter stays 0.
        if (skip > 0)
            skipCounter = (skipCounter + 1) % skip;
    }
}

// ---- Statistics ----

bool evaluateCycle(const MainCurve& curve, const std::vector<std::int32_t>& starts, std::int32_t segments,
                   float period, std::int32_t k, std::int32_t windowCount, CycleStats& r)
{
    std::int64_t s = 0, e = 0;
    const std::int64_t size = static_cast<std::int64_t>(
        std::min({curve.count(), curve.gWorkY.size(), curve.gWorkY2.size()}));
    if (k < 0 || k >= segments || !entry(starts, k, s) || !entry(starts, std::int64_t{k} + 1, e) || s < 0 || e <= s ||
        size == 0)
        return false;
    // Indexes past the curve read its last sample.
    auto at = [&](const std::vector<float>& a, std::int64_t i) {
        return a[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, size - 1))];
    };
    const std::vector<float>& V = curve.gWorkY;
    const std::vector<float>& I = curve.gWorkY2;
    const float T = period;

    // Reset first, because the early return and the equal-voltage cases below assign no new
    // capacitance.
    r.m充电电容 = r.m放电电容 = r.m平均电容 = 0;
    std::int64_t L = 0, D = 0;
    // The first fall in current separates the phases: L is the last charge sample, D the first
    // discharge one. Without a fall both stay 0, the charge count is 1 - s and the early return
    // follows.
    for (std::int64_t i = s + 1; i <= e - 2; ++i)
        if (at(I, i) > at(I, i + 1)) {
            L = i;
            D = i + 1;
            break;
        }
    r.m充电样点数 = static_cast<float>(L - s + 1);
    r.m放电样点数 = static_cast<float>(e - D);
    r.m周期样点数 = static_cast<float>(e - s);
    r.m充放电周期 = r.m周期样点数 * T;
    r.m充电时间 = r.m充电样点数 * T;
    r.m放电时间 = r.m放电样点数 * T;
    // One current reading stands for the whole phase, which presumes a constant current in it.
    r.m充电电量 = at(I, s) * r.m充电时间;
    r.m放电电量 = at(I, D) * r.m放电时间;
    if (r.m充电样点数 < 3 || r.m放电样点数 < 3)
        return true;

    // The phase's first sample carries its marker; every reading of it takes the voltage.
    const float vs = withoutMarker(at(V, s)), vd = withoutMarker(at(V, D));
    // Needed where an index may land on s or D, as B does when L - s is below 20; the sums start
    // one past them and read directly.
    auto volt = [&](std::int64_t i) { return i == s ? vs : i == D ? vd : at(V, i); };
    float sum = vs;
    for (std::int64_t i = s + 1; i <= L; ++i)
        sum += at(V, i);
    r.m充电均压 = sum / r.m充电样点数;
    sum = vd;
    for (std::int64_t i = D + 1; i <= e - 1; ++i)
        sum += at(V, i);
    r.m放电均压 = sum / r.m放电样点数;
    r.m充电能量 = r.m充电均压 * r.m充电电量;
    r.m放电能量 = r.m放电均压 * r.m放电电量;

    std::int64_t a = 0, b = 0;
    // Compares the length of the window's last cycle, counted from k, with that of cycle k. For k
    // = 3 and a count of 2, 855 samples in cycle 4 against 900 in cycle 3 give 0.95.
    const std::int64_t w = std::int64_t{k} + windowCount;
    r.m多圈循环保持率 = windowCount >= 1 && w <= segments && entry(starts, w, a) && entry(starts, w - 1, b)
                            ? static_cast<float>(a - b) / r.m周期样点数
                            : 0.0f;

    // Current times time over voltage change, leaving out the first twentieth of the phase. With s
    // = 0, L = 100, T = 0.1, 1 A and a rise of 2.35 V, B is 5, tc is 9.4 s and the result 4 F.
    const std::int64_t B = s + (L - s) / 20;
    const float tc = T * static_cast<float>(L - B - 1);
    if (tc > 0 && volt(L - 1) != volt(B))
        r.m充电电容 = tc * at(I, B) / (volt(L - 1) - volt(B));
    // Current and voltage change are both negative in a normal discharge, so the quotient comes
    // out positive.
    const std::int64_t Dd = D + (e - 1 - D) / 20;
    const float td = T * static_cast<float>(e - 2 - Dd);
    if (td > 0 && volt(e - 2) != volt(Dd))
        r.m放电电容 = td * at(I, Dd) / (volt(e - 2) - volt(Dd));
    r.m平均电容 = zeroUnlessPositive((r.m放电电容 + r.m充电电容) / 2);

    // Below a period of 0.1 the distance after the switch grows with the cycle: 1200 steps give
    // 1200 / 500 + 2 = 4 samples. The current step is positive because L and D lie at a fall; 2.7
    // V dropping to 2.5 V as 1 A turns to -1 A gives 0.1 ohm.
    const std::int64_t g = T >= 0.1f ? 2 : std::min<std::int64_t>((e - 1 - s) / 500 + 2, 5);
    r.m等效串阻 = zeroUnlessPositive((volt(L) - volt(L + g)) / (at(I, L) - at(I, D)));
    return true;
}

void buildCycleCurves(const MainCurve& curve, CycleTable& table, std::int32_t segments, float period,
                      std::int32_t windowCount, bool xIsTime)
{
    const std::int32_t n = std::max(segments, 0);
    table.gCycleCurveCount = n;
    for (std::vector<float>* a : {&table.gUndoX, &table.gUndoY, &table.gUndoY2, &table.gCyclePeriod})
        a->assign(static_cast<std::size_t>(n) + 1, 0.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::int64_t s = 0;
        table.gUndoX[k] = xIsTime ? (entry(table.gCycleStart, i, s) ? period * static_cast<float>(s) : 0.0f)
                                  : static_cast<float>(i);
        // table.stats is the working storage here and ends on the last cycle evaluated; a caller
        // that shows another cycle must evaluate it again.
        evaluateCycle(curve, table.gCycleStart, segments, period, i, windowCount, table.stats);
        table.gUndoY2[k] = table.stats.m平均电容;
        table.gUndoY[k] = table.stats.m等效串阻;
        table.gCyclePeriod[k] = table.stats.m充放电周期;
    }
}

// ---- Cuts ----

bool moveCyclesToFront(MainCurve& curve, std::int32_t a, std::int32_t z, std::vector<float>& scratchX,
                       std::vector<float>& scratchY, std::vector<float>& scratchY2)
{
    const std::int64_t size =
        static_cast<std::int64_t>(std::min({curve.gWorkX.size(), curve.gWorkY.size(), curve.gWorkY2.size()}));
    if (a < 0 || z < a || a >= size)
        return false;
    scratchX = curve.gWorkX;
    scratchY = curve.gWorkY;
    scratchY2 = curve.gWorkY2;
    const float t0 = scratchX[static_cast<std::size_t>(a)];
    // Sample z is copied but not counted: with a = 200 and z = 1000, samples 200 to 1000 land on 0
    // to 800 and plptwork becomes 800.
    for (std::int64_t i = a; i <= z && i < size; ++i) {
        const auto to = static_cast<std::size_t>(i - a), from = static_cast<std::size_t>(i);
        curve.gWorkX[to] = scratchX[from] - t0;
        curve.gWorkY[to] = scratchY[from];
        curve.gWorkY2[to] = scratchY2[from];
    }
    curve.plptwork = z - a;
    return true;
}

const QString CycleControls::kCutFirstText =
    QStringLiteral("本操作将删除曲线的最初一个循环！后续循环依次前移。是否执行？");
const QString CycleControls::kCutLastText =
    QStringLiteral("本操作将删除曲线的最后一个循环！其他循环保留不变。是否执行？");
const QString CycleControls::kCutUnshownText =
    QStringLiteral("本操作将删除显示区域以外的曲线！只保留现在看到的曲线。是否执行？");
const QString CycleControls::kCutTitle = QStringLiteral("如果选择“否”，则放弃本次裁选");

CycleControls::CycleControls(CycleContext ctx, CycleTable& table, MainWindowFacade& f1, CycleControlsUi& ui)
    : mCtx(ctx), mTable(table), mF1(f1), mUi(ui)
{
}

void CycleControls::setWindow(CycleWindow w)
{
    mCtx.mPt起始循环 = w.first;
    mCtx.m显示循环数 = w.count;
}

void CycleControls::showWindowTexts()
{
    mUi.setText(kCountBox, plainNumberText(mCtx.m显示循环数));
    mUi.setText(kStartBox, plainNumberText(mCtx.mPt起始循环));
}

void CycleControls::FindCycleStarts()
{
    // The order is fixed: the window needs the new plnumsegment, and the axis needs the new window
    // and table.
    findCycleStartsOf(mCtx.curve, mCtx.para, mTable.gCycleStart);
    setWindow(lastCyclesWindow(mCtx.para.plnumsegment));
    showWindowTexts();
    制作区显X值();
}

void CycleControls::FindChargeStarts()
{
    // The window's sample b may be the one past the curve.
    const std::size_t n = mCtx.curve.count() + 1;
    growTo(mCtx.curve.gWorkX, n);
    growTo(mCtx.curve.gWorkY, n);
    growTo(mCtx.curve.gWorkY2, n);
    findChargeStartsOf(mCtx.curve, mCtx.para, mTable.gCycleStart);
    setWindow(lastCyclesWindow(mCtx.para.plnumsegment));
    showWindowTexts();
    制作区显X值();
}

void CycleControls::rebuild()
{
    if (mCtx.para.plnumtechnic == 161)
        FindChargeStarts();
    else
        FindCycleStarts();
}

void CycleControls::制作区显X值()
{
    // During a run X is left alone, though the callers still change the window and its boxes.
    if (mCtx.f_Running)
        return;
    windowTimeAxis(mCtx.curve, mTable.gCycleStart, {mCtx.mPt起始循环, mCtx.m显示循环数}, mCtx.para.piperiodP,
                   mCtx.mShownTimeOffset);
}

void CycleControls::showFirstCycles()
{
    setWindow(firstCyclesWindow(mCtx.para.plnumsegment));
    showWindowTexts();
    制作区显X值();
    mF1.menu_ZoomScale_Click();
}

void CycleControls::showLastCycles()
{
    setWindow(latestCyclesWindow(mCtx.para.plnumsegment, mCtx.f_Running, mCtx.mPt当前循环));
    showWindowTexts();
    制作区显X值();
    mF1.menu_ZoomScale_Click();
}

void CycleControls::apply()
{
    setWindow(appliedWindow(readValueText(mUi.text(kStartBox)), readValueText(mUi.text(kCountBox)),
                            mCtx.para.plnumsegment, mCtx.f_Running, mCtx.mPt当前循环));
    // Writes the bounded values back, so the boxes show the window really used.
    showWindowTexts();
    制作区显X值();
    mF1.menu_ZoomScale_Click();
}

void CycleControls::制作叠显X值(float& ratio)
{
    foldedTimeAxis(mCtx.curve, mTable.gCycleStart, mCtx.para.plnumsegment, mCtx.para.piperiodP, ratio, mCtx.m跳过圈数,
                   mCtx.mCt跳过);
    // The window becomes all the cycles; the boxes and the zoom are not updated here.
    setWindow({0, mCtx.para.plnumsegment});
}

bool CycleControls::精密计算电容串阻周期点数(std::int32_t k)
{
    return evaluateCycle(mCtx.curve, mTable.gCycleStart, mCtx.para.plnumsegment, mCtx.para.piperiodP, k,
                         mCtx.m显示循环数, mTable.stats);
}

void CycleControls::制作电容量等效串阻周期曲线(bool xIsTime)
{
    buildCycleCurves(mCtx.curve, mTable, mCtx.para.plnumsegment, mCtx.para.piperiodP, mCtx.m显示循环数, xIsTime);
}

bool CycleControls::confirmCut(const QString& question)
{
    return UserMessages::current().ask(question, kCutTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) ==
           MsgAnswer::Yes;
}

void CycleControls::afterCut()
{
    // Must come first, since showFirstCycles reads the plnumsegment it sets. The two-cycle window
    // it picks is then replaced by the first three.
    rebuild();
    mF1.MakeTxtPara();
    showFirstCycles();
}

void CycleControls::cutFirst()
{
    // Technique and count are tested before the question, so no dialog appears when there is
    // nothing to cut.
    const std::int32_t n = mCtx.para.plnumsegment;
    if (!isCycling(mCtx.para.plnumtechnic) || n <= 1 || !confirmCut(kCutFirstText))
        return;
    if (!moveCyclesToFront(mCtx.curve, mTable.gCycleStart[1], mTable.gCycleStart[static_cast<std::size_t>(n)],
                           gScratchX, gScratchY, gScratchY2))
        return;
    // gCycleOffset advances by the cycles removed from the front; cutLast removes none there and
    // leaves it alone.
    if (mCtx.para.plnumtechnic == 161)
        gCycleOffset += 1;
    afterCut();
}

void CycleControls::cutLast()
{
    const std::int32_t n = mCtx.para.plnumsegment;
    if (!isCycling(mCtx.para.plnumtechnic) || n <= 1 || !confirmCut(kCutLastText))
        return;
    mCtx.curve.plptwork = mTable.gCycleStart[static_cast<std::size_t>(n) - 1];
    afterCut();
}

void CycleControls::cutUnshown()
{
    if (!isCycling(mCtx.para.plnumtechnic) || !confirmCut(kCutUnshownText))
        return;
    // With first 4 and count 2 the samples from entry 4 up to entry 6 stay, and for 161
    // gCycleOffset grows by 4.
    std::int64_t a = 0, z = 0;
    const CycleWindow w{mCtx.mPt起始循环, mCtx.m显示循环数};
    if (!entry(mTable.gCycleStart, w.first, a) || !entry(mTable.gCycleStart, std::int64_t{w.first} + w.count, z) ||
        !moveCyclesToFront(mCtx.curve, static_cast<std::int32_t>(a), static_cast<std::int32_t>(z), gScratchX, gScratchY,
                           gScratchY2))
        return;
    if (mCtx.para.plnumtechnic == 161)
        gCycleOffset += static_cast<float>(w.first);
    afterCut();
}

void CycleControls::clearStarts(std::size_t upTo)
{
    // The entry upTo is cleared too, hence upTo + 1, held to the table's size.
    std::fill_n(mTable.gCycleStart.begin(), std::min(upTo + 1, mTable.gCycleStart.size()), 0);
}

} // namespace kvn::process
