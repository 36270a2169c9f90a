/*
 * Drives the result view of cycling through two interfaces: CyclingViewUi for the controls and the
 * hooks of CyclingViewHost for the main window and plot. Every choice of cycles ends in setWindow,
 * which stores the window in the shared cycle context, writes it back to the boxes and has the
 * plot and the statistics renewed. modeClicked switches between that display, the folded one and
 * the curves over cycles or time. load and unload form a pair: what load hides in the main window,
 * unload shows again.
 */
#include "core/hook.h"
#include "analysis/cycling_view.h"

#include "core/number_text.h"
#include "technique/technic_para.h"
#include "view/display_options.h"

#include <algorithm>
#include <cmath>

namespace kvn::analysis {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString k4 = QStringLiteral("0.####");
const QString k6 = QStringLiteral("0.000###");
const QString kE = QStringLiteral("0.000###E-0");

// These names must equal the object names the window gives its controls, since the window finds
// them by name and skips a name it does not find.
const QString kFrame1 = QStringLiteral("Frame1");
const QString kWindowFrame = QStringLiteral("Frame_电压电流时间");
const QString kFoldedFrame = QStringLiteral("Frame_电压折叠时间");
const QString kRefresh = QStringLiteral("Cmd_刷新");
const QString kCycleByCycle = QStringLiteral("Check_动态显示");
const QString kCurrent = QStringLiteral("Check_显示电流");

// The index is the mode number: 2 to 4 are drawn over cycles and 5 to 7 over time, which
// modeClicked relies on with mode >= 5.
const char16_t* const kModes[kCycleDisplayModes] = {
    u"电压电流 -- 时间",  u"电压 -- 折叠时间",  u"电容量 -- 循环",    u"等效串阻 -- 循环",
    u"充放电周期 -- 循环", u"电容量 -- 时间",    u"等效串阻 -- 时间", u"充放电周期 -- 时间",
};

QString u(const char16_t* s) { return QString::fromUtf16(s); }

// A labelled line; a ratio over nothing has no value.
QString line(const char16_t* label, float value, const QString& picture)
{
    return u(label) + formatPicture(value, picture) + kCrLf;
}
QString ratioLine(const char16_t* label, float numerator, float divisor, const QString& picture)
{
    return divisor == 0 ? u(label) + u(u"无") + kCrLf : line(label, numerator / divisor, picture);
}

} // namespace

QString cycleStatisticsText(const process::CycleStats& s, const CycleTextInputs& in)
{
    // The mass is a divisor below, so zero is replaced by 1 g.
    const float m = in.activeMass != 0 ? in.activeMass : 1.0f;
    const float A = in.area;
    const bool three = in.electrodeSystem == 3.0f;
    // A two-electrode cell is two equal electrodes in series and measures half the capacitance of
    // one, so its value is doubled. From here on Cc and Cd belong to a single electrode in both
    // systems.
    const float Cc = three ? s.m充电电容 : 2 * s.m充电电容;
    const float Cd = three ? s.m放电电容 : 2 * s.m放电电容;
    const float energyMass = three ? m : 2 * m;
    // The average decides the unit for both lines, so charge and discharge stay comparable: an
    // average of 0.005 F puts both in μF.
    const bool micro = s.m平均电容 <= 0.01f;

    QString t;
    t += line(u"充电时间(S) = ", s.m充电时间, k4);
    t += line(u"放电时间(S) = ", s.m放电时间, k4);
    t += ratioLine(u"电量效率(%) = ", s.m放电时间 * 100.0f, s.m充电时间, k4);
    t += plainNumberText(in.count);
    // Retention needs a window of more than one cycle that does not begin at the very first one,
    // counting the offset; otherwise the line gives the reason in place of a value.
    if (in.first == 0 && in.cycleOffset == 0)
        t += u(u"圈循环保持率(%) = 无  涉及首圈周期不准") + kCrLf;
    else if (in.count == 1)
        t += u(u"圈循环保持率(%) = 无  <循环数量>应大于1") + kCrLf;
    else
        t += line(u"圈循环保持率(%) = ", s.m多圈循环保持率 * 100.0f, k4);
    t += micro ? line(u"充电电容(μF) = ", s.m充电电容 * 1000000.0f, k6) : line(u"充电电容(F) = ", s.m充电电容, k6);
    t += micro ? line(u"放电电容(μF) = ", s.m放电电容 * 1000000.0f, k6) : line(u"放电电容(F) = ", s.m放电电容, k6);
    t += line(u"等效串阻(Ohm) = ", s.m等效串阻, k6);
    t += line(u"充电均压(V) = ", s.m充电均压, k6);
    t += line(u"放电均压(V) = ", s.m放电均压, k6);
    t += line(u"充电比能量(WH/g) = ", s.m充电能量 / 3600.0f / energyMass, kE);
    t += line(u"放电比能量(WH/g) = ", s.m放电能量 / 3600.0f / energyMass, kE);
    t += s.m充电能量 == 0 ? u(u"能量效率(%) = 无") + kCrLf
                          : u(u"能量效率(%) = ") + plainNumberText(std::fabs(s.m放电能量) * 100.0f / s.m充电能量) + kCrLf;
    t += kCrLf;

    t += u(three ? u"实测半电池数据：" : u"推算半电池数据：") + kCrLf;
    t += line(u"半电池活性物质质量(g) = ", m, k6);
    t += line(u"半电池充电比电量(AH/g) = ", s.m充电电量 / 3600.0f / m, kE);
    t += line(u"半电池放电比电量(AH/g) = ", s.m放电电量 / 3600.0f / m, kE);
    t += line(u"半电池充电比电容(F/g) = ", Cc / m, kE);
    t += line(u"半电池放电比电容(F/g) = ", Cd / m, kE);
    t += ratioLine(u"半电池充电面积比电容(F/cm^2)=", Cc, A, kE);
    t += ratioLine(u"半电池放电面积比电容(F/cm^2)=", Cd, A, kE);
    t += kCrLf;

    t += u(three ? u"推算全电池数据：" : u"实测全电池数据：") + kCrLf;
    t += line(u"全电池活性物质质量(g) = ", 2 * m, k6);
    t += line(u"全电池充电比电量(AH/g) = ", s.m充电电量 / 3600.0f / (2 * m), kE);
    t += line(u"全电池放电比电量(AH/g) = ", s.m放电电量 / 3600.0f / (2 * m), kE);
    // The full cell has half the capacitance of one electrode and twice the mass, hence the 4.
    // With Cc = 2 F and m = 1 g that is 1 F over 2 g, or 0.5 F/g.
    t += line(u"全电池充电比电容(F/g) = ", Cc / m / 4, kE);
    t += line(u"全电池放电比电容(F/g) = ", Cd / m / 4, kE);
    return t;
}

QString samplingPercentText(std::int32_t samples)
{
    // 3000000 samples give 0.0667, cut down to whole thousandths and shown as 6.6 percent.
    const float r = std::clamp(200000.0f / static_cast<float>(samples), 0.001f, 1.0f); // no samples: all
    return plainNumberText(std::floor(static_cast<double>(r) * 1000.0) / 10.0);
}

std::int32_t foldPercent(const QString& text)
{
    const std::int32_t p = roundToInt32(readValueText(text));
    return p > 50 ? 100 : p;
}

std::int32_t currentOverlayExponent(float chargeCurrent, float voltageRange)
{
    return std::max(currentAxisExponent(chargeCurrent, voltageRange), 0);
}

double countForStart(double start, double count, std::int32_t segments)
{
    if (start + count <= segments)
        return count;
    // With 10 segments, start 8 and count 5 the count becomes 2. A start at or past the end still
    // leaves a count of 1.
    return std::max(segments - start, 1.0);
}

const char16_t* cycleDisplayModeCaption(int mode)
{
    return mode >= 0 && mode < kCycleDisplayModes ? kModes[mode] : nullptr;
}

const QString CyclingView::kStart = QStringLiteral("Text_起始循环");
const QString CyclingView::kCount = QStringLiteral("Text_循环数量");
const QString CyclingView::kResult = QStringLiteral("Text_显示结果");
const QString CyclingView::kRatio = QStringLiteral("Text_显示比率");

CyclingView::CyclingView(CyclingViewState state, CyclingViewUi& ui, CyclingViewHost host)
    : mState(state), mUi(ui), mHost(std::move(host))
{
}

namespace {
} // namespace

void CyclingView::load()
{
    if (mHost.setMainFrame)
        mHost.setMainFrame(false);
    call(mHost.clearMainCurrentBox);
    mUi.setText(kRatio, samplingPercentText(mState.cycles.context().para.plptwork));
    mUi.setVisible(kWindowFrame, true);
    mUi.setVisible(kFoldedFrame, false);
    apply();
}

void CyclingView::unload()
{
    // Going back to mode 0 leaves the plot in its plain display. The window does not click a mode
    // that is already selected, so apply is called here as well.
    mUi.selectMode(0);
    apply();
    if (mHost.setMainFrame)
        mHost.setMainFrame(true);
    // Cleared before the closing menu_ZoomScale_Click, so that call already finds the folded
    // display off.
    mState.mf_叠显161 = false;
    call(mHost.releaseMeasure);
    call(mHost.menu_ZoomScale_Click);
}

void CyclingView::setWindow(process::CycleWindow w)
{
    const process::CycleContext& c = mState.cycles.context();
    c.mPt起始循环 = w.first;
    c.m显示循环数 = w.count;
    // The count goes in before the start, because writing the start box runs startChanged, which
    // reads the count and should find the one that belongs to the new start.
    mUi.setText(kCount, plainNumberText(w.count));
    mUi.setText(kStart, plainNumberText(w.first));
    RefreshCycleWindow();
}

void CyclingView::apply()
{
    setWindow(process::appliedWindow(readValueText(mUi.text(kStart)), readValueText(mUi.text(kCount)),
                                     mState.cycles.context().para.plnumsegment, false, 0));
}

void CyclingView::firstCycles() { setWindow(process::firstCyclesWindow(mState.cycles.context().para.plnumsegment)); }

void CyclingView::lastCycles()
{
    setWindow(process::latestCyclesWindow(mState.cycles.context().para.plnumsegment, false, 0));
}

void CyclingView::step(int by)
{
    // In the window this write runs startChanged before apply reads the boxes. With 10 segments,
    // start 8 and count 2, a step of 1 gives start 9 and count 1.
    mUi.setText(kStart, plainNumberText(readValueText(mUi.text(kStart)) + by));
    apply();
}

void CyclingView::startChanged()
{
    const double count = readValueText(mUi.text(kCount));
    const double bounded =
        countForStart(readValueText(mUi.text(kStart)), count, mState.cycles.context().para.plnumsegment);
    if (bounded != count)
        mUi.setText(kCount, plainNumberText(bounded));
}

void CyclingView::RefreshCycleWindow()
{
    // The x values must be rebuilt for the new window before the plot is redrawn from them. If the
    // evaluation of the start cycle returns false, the earlier statistics text stays.
    mState.cycles.制作区显X值();
    call(mHost.menu_ZoomScale_Click);
    if (mState.cycles.精密计算电容串阻周期点数(mState.cycles.context().mPt起始循环))
        ShowCycleStatistics();
}

void CyclingView::ShowCycleStatistics()
{
    // This changes the shared mass itself, so other readers of gActiveMass see 1 afterwards too.
    if (gActiveMass == 0)
        gActiveMass = 1;
    const process::CycleContext& c = mState.cycles.context();
    const CycleTextInputs in{c.mPt起始循环, c.m显示循环数, gCycleOffset, gElectrodeSystem, gActiveMass,
                             c.para.piMultiArer};
    mUi.setText(kResult, cycleStatisticsText(mState.cycles.table().stats, in));
}

void CyclingView::modeClicked(int mode)
{
    mUi.setEnabled(kRefresh, false);
    mState.gCycleDispMode = mode;
    // The mode buttons stay disabled until the end, because RefreshFoldedView processes events and
    // a second click could otherwise start another mode in the middle of this one. Both frames are
    // hidden first, so modes 2 to 7 show neither.
    mUi.setEnabled(kFrame1, false);
    mUi.setVisible(kWindowFrame, false);
    mUi.setVisible(kFoldedFrame, false);
    if (mode == 0) {
        mUi.setVisible(kWindowFrame, true);
        apply();
    } else if (mode == 1) {
        mUi.setVisible(kFoldedFrame, true);
        mUi.setEnabled(kRefresh, true);
        RefreshFoldedView();
    } else if (mode >= 2 && mode < kCycleDisplayModes) {
        if (mHost.制作电容量等效串阻周期曲线)
            mHost.制作电容量等效串阻周期曲线(mode >= 5);
        call(mHost.menu_ZoomFull_Click);
    }
    mUi.setEnabled(kFrame1, true);
}

void CyclingView::RefreshFoldedView()
{
    const std::int32_t percent = foldPercent(mUi.text(kRatio));
    if (percent == 100)
        mUi.setText(kRatio, QStringLiteral("100"));
    // Lets the window repaint before the x values are computed. Queued input runs here too, which
    // is why both callers disable Frame1 around this method.
    mUi.processEvents();
    float ratio = static_cast<float>(percent) / 100.0f;
    mState.cycles.制作叠显X值(ratio);
    mState.mf_叠显161 = true;
    call(mHost.menu_ZoomScale_Click);
}

void CyclingView::refreshFolded()
{
    mUi.setEnabled(kFrame1, false);
    RefreshFoldedView();
    mUi.setEnabled(kFrame1, true);
}

void CyclingView::cycleByCycleClicked() { mState.gf_CycleByCycle = mUi.checked(kCycleByCycle); }

void CyclingView::currentClicked()
{
    if (mHost.setCurrentOverlay)
        mHost.setCurrentOverlay(mUi.checked(kCurrent));
    // The exponent has to be current before the redraw below, which follows the change of the
    // overlay.
    mState.m电流坐标指数 = currentOverlayExponent(gBatCurrent[1], mState.cycles.context().para.EvScale);
    call(mHost.menu_ZoomScale_Click);
}

void CyclingView::capacitorProperties()
{
    // A false result, or a hook that is not set, leaves the shown statistics as they are.
    if (mHost.showCapacitorDialog && mHost.showCapacitorDialog())
        RefreshCycleWindow();
}

} // namespace kvn::analysis
