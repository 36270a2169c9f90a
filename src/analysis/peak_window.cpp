/*
 * Drives the measurement of peaks or capacitance on one cycle of the main curve and writes the
 * results straight into the experiment's own state. load prepares the controls before each
 * showing, and ClosePeakWindow hands the curve back to normal drawing. Acts that change the cycle
 * or the mode end in RefreshMeasuredCycle, which checks the cycle text and then either recounts
 * the peak table or measures the capacitance. mStatus links the steps: 0 refuses entry selection,
 * 1 means the selected entry has no peak yet, 2 that it has one. Host hooks do the drawing and
 * menu work, and changed tells the window to show the controls again.
 */
#include "analysis/peak_window.h"

#include "analysis/auto_peaks.h"
#include "analysis/cycle_layout.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "experiment/work_curves.h"
#include "plot/plot_results.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>

namespace kvn::analysis {

const QString PeakWindow::kNoCapacitance = QStringLiteral("该电化学方法不支持测量电容!");
const QString PeakWindow::kDeleteAsk = QStringLiteral("本操作将删除未显示的扫描圈，只保留屏幕上的这一圈，是否执行？");
const QString PeakWindow::kDeleteTitle = QStringLiteral("如果选择“否”，则不删除");

namespace {

// Decides whether a curve is divided into cycles at all. The acts below are narrower: capacitance
// accepts 13 alone, and deleting undisplayed cycles accepts 13 and 23.
bool cyclic(std::int32_t code) { return code == 13 || code == 23 || code == 33; }

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// Moves samples from .. to of one channel to its front and clears what follows; a channel
// shorter than that keeps what it holds of them.
template <typename T>
void keepSamples(std::vector<T>& v, std::int64_t from, std::int64_t to)
{
    // Signed, so that it compares with the sample indexes without conversion. With from = 4, to =
    // 6 and ten samples, 4 .. 6 land in 0 .. 2 and 3 .. 9 become zero; with only five samples,
    // just sample 4 is moved.
    const auto size = static_cast<std::int64_t>(v.size());
    std::int64_t j = 0;
    // Copying forward within the same vector works because j never passes i as long as from is not
    // negative: no sample is overwritten before it is read.
    for (std::int64_t i = from; i <= to && i < size; ++i, ++j)
        v[at(j)] = v[at(i)];
    // The vector keeps its length; the caller shortens the curve through plptwork.
    std::fill(v.begin() + std::min(j, size), v.end(), T{});
}

} // namespace

// PeakWindowState is made of references, so copying it copies no data: the experiment and main
// window fields behind it must outlive this object.
PeakWindow::PeakWindow(PeakWindowState state, PeakWindowHost host) : s(state), h(std::move(host)) {}

bool PeakWindow::areaShaded() const { return s.results.Check_显示面积 == 1; }

void PeakWindow::changed() { call(onChanged); }

std::int32_t PeakWindow::cycleCountOfCurve() const
{
    if (!cyclic(s.para.plnumtechnic))
        return 1;
    return cycleCount(s.para.plptwork, s.para.NumSaPerSegment);
}

void PeakWindow::load()
{
    // Must come before timeAxisClicked below, which would otherwise ask the plot to zoom for a
    // window not yet on screen.
    mVisible = false;
    // The controls as the form's design has them: every opening loads it afresh.
    Option_测峰或电容 = 0;
    entryEnabled.fill(false);
    selectedEntry = 0;
    Option_解算电容 = 0;
    Text_计算结果 = QStringLiteral("Text1");
    Text_测峰圈号 = QStringLiteral("2");
    Check_只显当前圈 = false;
    deleteUnshownEnabled = false;
    Label_总圈数 = QStringLiteral("总圈数 = 0");
    timeAxisClicked(s.mf_X坐标为时间 ? 1 : 0);
    Combo_选峰型 = QString::fromUtf16(kPeakMethodNames[0]);
    s.m绘测图曲线模式 = 2;
    // Runs last because it replaces some of the design values set above, such as the cycle text
    // and the method name, with those of the stored measurement.
    InitPeakWindow();
    changed();
}

void PeakWindow::InitPeakWindow()
{
    PeakTable& t = s.results.peaks;
    // Has to be known before the stored cycle is checked: a table left at cycle 5 goes back to
    // cycle 1 on a curve of 3.
    s.mNum最大圈号 = cycleCountOfCurve();
    if (s.mNum最大圈号 < t.gPeakCycle || t.gPeakCycle <= 0)
        t.gPeakCycle = 1;
    Text_测峰圈号 = plainNumberText(t.gPeakCycle);
    RecountPeaks();
    call(h.Let_mXm);
    // An empty table starts with the first method, whatever was used before.
    if (s.para.NumResult == 0)
        t.gPeakMethod = 0;
    if (t.gPeakMethod >= 0 && t.gPeakMethod < static_cast<std::int32_t>(kPeakMethodNames.size()))
        Combo_选峰型 = QString::fromUtf16(kPeakMethodNames[static_cast<std::size_t>(t.gPeakMethod)]);
    t.gPeakMethodAux = 0;
    call(h.checkPeakDisp);
    // Writes the name back as an index. If gPeakMethod was out of range, the combo still holds the
    // first name from load, so the index becomes 0 here.
    methodClicked(Combo_选峰型);
    s.mDealling = 1;
    call(h.RefreshMenu);
    RefreshMeasuredCycle();
}

// Rebuilds the entry buttons and NumResult from the gPeakOn flags, so it can be called after any
// change to the table. The highest used entry ends up selected: with 1 and 3 in use, NumResult is
// 2 and mPj is 3.
void PeakWindow::RecountPeaks()
{
    const PeakTable& t = s.results.peaks;
    s.para.NumResult = 0;
    for (int k = 1; k <= kPeakEntries; ++k) {
        const bool used = t.gPeakOn[at(k)] != 0;
        entryEnabled[at(k)] = used;
        if (used) {
            s.mPj = static_cast<std::int16_t>(k);
            ++s.para.NumResult;
        }
    }
    // An empty table still offers entry 1, so there is a place for the first peak.
    if (s.para.NumResult == 0) {
        s.mPj = 1;
        entryEnabled[1] = true;
        s.mStatus = 1;
    } else {
        s.mStatus = 2;
    }
    // Only after mStatus is nonzero, since entryClicked turns the selection down at 0. It then
    // sets mStatus again from gPeakTop of that entry.
    selectEntry(s.mPj);
}

// The common end of cycle, mode and capacitance changes. The text is brought into the curve's
// range first, then compared with the stored cycle, so peaks are cleared only when the cycle
// really changes.
void PeakWindow::RefreshMeasuredCycle()
{
    PeakTable& t = s.results.peaks;
    Label_总圈数 = QStringLiteral("总圈数 =") + plainNumberText(s.mNum最大圈号);
    // A typed cycle outside the curve would be measured on samples that do not exist.
    const std::int32_t c = typedCycle(Text_测峰圈号, s.mNum最大圈号);
    Text_测峰圈号 = plainNumberText(c);
    if (c != t.gPeakCycle) {
        // Results of the old cycle are cleared while gPeakCycle still names it.
        call(h.ClearPeak);
        t.gPeakCycle = c;
    }
    if (Option_测峰或电容 == 0) {
        RecountPeaks();
        call(h.ReDrawCurve);
    } else {
        // Blocks entry selection while capacitance is shown; RecountPeaks lifts the block when
        // peak mode returns.
        s.mStatus = 0;
        MeasureCapacitance();
    }
    changed();
}

void PeakWindow::selectEntry(int k)
{
    selectedEntry = k;
    entryClicked(k);
}

void PeakWindow::timeAxisClicked(int k)
{
    Option_显示时间 = k == 1 ? 1 : 0;
    s.mf_X坐标为时间 = k == 1;
    const std::vector<float>& source = k == 1 ? s.work.gWorkTime : s.work.gWorkPotential;
    // Only the techniques that keep the chosen axis beside the curve have it to copy: for the
    // others (a pulse voltammogram) the array holds zeros, and X stays as it is.
    const std::int32_t t = s.para.plnumtechnic;
    const bool kept = k == 1 ? keepsTimeAxis(t) : keepsPotentialAxis(t);
    // The whole array replaces X, so it must cover all plptwork samples; a shorter one would leave
    // the end of the curve without X values.
    if (kept && !source.empty() && static_cast<std::int64_t>(source.size()) >= s.para.plptwork)
        s.work.gWorkX = source;
    if (mVisible)
        call(h.menu_ZoomFull_Click);
    changed();
}

void PeakWindow::areaShadedClicked(bool ticked)
{
    s.results.Check_显示面积 = ticked ? 1 : 0;
    call(h.ReDrawCurve);
}

void PeakWindow::modeClicked(int k)
{
    if (k == 1) {
        if (s.para.plnumtechnic != 13) {
            UserMessages::current().inform(kNoCapacitance);
            // Runs the full peak branch instead of just returning, so the option shown by the
            // window falls back to peaks.
            modeClicked(0);
            return;
        }
        Option_测峰或电容 = 1;
        changed();
        // The properties come before the measurement, so that it uses what the dialog leaves in
        // the state.
        call(h.showCapacitorDialog);
        RefreshMeasuredCycle();
        return;
    }
    Option_测峰或电容 = 0;
    s.m绘电容面模式 = 0;
    // Peaks are measured against potential, so a time axis chosen earlier is dropped before the
    // refresh.
    timeAxisClicked(0);
    RefreshMeasuredCycle();
}

void PeakWindow::capacitanceMethodClicked(int k)
{
    Option_解算电容 = k == 1 ? 1 : 0;
    RefreshMeasuredCycle();
}

void PeakWindow::capacitorPropertiesClicked()
{
    call(h.showCapacitorDialog);
    RefreshMeasuredCycle();
}

// Text that matches none of the names, as can happen when it is typed, selects the first method
// and shows its name.
void PeakWindow::methodClicked(const QString& text)
{
    PeakTable& t = s.results.peaks;
    t.gPeakMethod = 0;
    Combo_选峰型 = QString::fromUtf16(kPeakMethodNames[0]);
    for (std::size_t m = 0; m < kPeakMethodNames.size(); ++m)
        if (text == QString::fromUtf16(kPeakMethodNames[m])) {
            t.gPeakMethod = static_cast<std::int32_t>(m);
            Combo_选峰型 = text;
        }
    changed();
}

void PeakWindow::entryClicked(int k)
{
    // In capacitance mode, after closing, or with k outside 1 .. 8, nothing is selected and mPj
    // stays in range for the table.
    if (s.mStatus == 0 || k < 1 || k > kPeakEntries) {
        changed(); // the button the user pressed shows the selection that stands
        return;
    }
    selectedEntry = k;
    s.mPj = static_cast<std::int16_t>(k);
    s.mStatus = s.results.peaks.gPeakTop[at(k)] != 0 ? 2 : 1;
    call(h.Let_mXm);
    call(h.ReDrawCurve);
    changed();
}

void PeakWindow::autoMeasureClicked()
{
    // Puts potential into gWorkX before the measurement below reads it, for techniques that keep
    // that axis.
    timeAxisClicked(0);
    PeakTable& t = s.results.peaks;
    if (t.gPeakMethod < 0 || t.gPeakMethod > 2)
        return;
    entryEnabled.fill(false);
    selectedEntry = 0;
    const AutoPeaks a{s.para, s.work.gWorkX, s.work.gWorkY, t, s.results.tool.line, s.mPj};
    半峰法高斯法自动测量(a);
    for (int k = 1; k <= kPeakEntries; ++k)
        entryEnabled[at(k)] = t.gPeakOn[at(k)] != 0;
    // The buttons follow the new table, and choosing entry 1 sets mPj and mStatus for it.
    selectEntry(1);
    changed();
}

void PeakWindow::manualAddClicked()
{
    timeAxisClicked(0);
    const PeakTable& t = s.results.peaks;
    // Finds the first entry without a peak top: with 1 and 2 measured, k becomes 3. The search
    // stops at 8 even if that one is taken.
    int k = 1;
    while (k < kPeakEntries && t.gPeakTop[at(k)] != 0)
        ++k;
    const bool reused = t.gPeakTop[at(k)] != 0;
    s.mPj = static_cast<std::int16_t>(k);
    // Set before selectEntry, because entryClicked would ignore the new entry at status 0.
    s.mStatus = 1;
    call(h.checkPeakDisp);
    entryEnabled[at(k)] = true;
    selectEntry(k);
    // With all eight taken the last is measured again: no ninth entry is counted.
    if (!reused)
        s.para.NumResult = std::min(s.para.NumResult + 1, kPeakEntries);
    changed();
}

void PeakWindow::deleteEntryClicked()
{
    timeAxisClicked(0);
    PeakTable& t = s.results.peaks;
    if (s.mPj >= 1 && s.mPj <= kPeakEntries) {
        t.gPeakOn[at(s.mPj)] = 0;
        t.gPeakTop[at(s.mPj)] = 0;
    }
    // The selection moves to the highest entry left: deleting 2 out of 1, 2 and 3 selects 3 and
    // leaves NumResult at 2.
    RecountPeaks();
    call(h.ReDrawCurve);
    changed();
}

void PeakWindow::previousCycleClicked()
{
    // The limit is tested on the measured cycle but the step is taken from the text;
    // RefreshMeasuredCycle brings the result into range. The next-cycle act works the same way.
    if (s.results.peaks.gPeakCycle > 1)
        Text_测峰圈号 = plainNumberText(std::round(readValueText(Text_测峰圈号)) - 1);
    RefreshMeasuredCycle();
}

void PeakWindow::nextCycleClicked()
{
    if (s.results.peaks.gPeakCycle < s.mNum最大圈号)
        Text_测峰圈号 = plainNumberText(std::round(readValueText(Text_测峰圈号)) + 1);
    RefreshMeasuredCycle();
}

void PeakWindow::refreshCycleClicked()
{
    Text_测峰圈号 = plainNumberText(typedCycle(Text_测峰圈号, s.mNum最大圈号));
    RefreshMeasuredCycle();
}

void PeakWindow::onlyCycleClicked(bool ticked)
{
    Check_只显当前圈 = ticked;
    // Drawing mode 1 goes with the current cycle alone and 2 with all cycles; deleting the others
    // is offered only while they are hidden.
    s.m绘测图曲线模式 = ticked ? 1 : 2;
    deleteUnshownEnabled = ticked;
    call(h.ReDrawCurve);
    changed();
}

void PeakWindow::Cmd_删除未显圈_Click()
{
    const std::int32_t code = s.para.plnumtechnic;
    if ((code != 13 && code != 23) || s.mNum最大圈号 == 1)
        return;
    if (UserMessages::current().ask(kDeleteAsk, kDeleteTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No)
        != MsgAnswer::Yes)
        return;
    const CycleRange c = cycleRange(s.results.peaks.gPeakCycle, s.para.NumSaPerSegment);
    // A final cycle may be cut off before its closing sample, so the range ends at the curve's
    // last one.
    const std::int64_t last = std::min<std::int64_t>(s.para.plptwork - 1, c.closing);
    if (last < c.first)
        return;
    // Every channel of the curve alike: one left longer would be copied over the cut X by
    // the next axis switch.
    WorkCurves& w = s.work;
    for (std::vector<float>* v : {&w.gWorkXCurrent, &w.gWorkTime, &w.gWorkPotential, &w.gWorkTemp, &w.gWorkX,
                                  &w.gWorkY, &w.gWorkY2, &w.gWorkY3, &w.gWorkY4})
        keepSamples(*v, c.first, last);
    keepSamples(w.gWorkYY, c.first, last);
    keepSamples(w.gPulseYY, c.first, last);
    // Both ends are kept: samples 200 .. 400 give 201.
    s.para.plptwork = static_cast<std::int32_t>(last - c.first + 1);
    s.mNeedSave = true;
    s.mNum最大圈号 = 1;
    Text_测峰圈号 = QStringLiteral("1");
    // The kept cycle is now number 1. If it had another number, the refresh sees a change and
    // clears its peaks, whose positions belonged to the uncut curve.
    RefreshMeasuredCycle();
}

void PeakWindow::MeasureCapacitance()
{
    if (Option_测峰或电容 == 0)
        return;
    const TechnicPara& p = s.para;
    CapacitanceInput in;
    in.y = s.work.gWorkY;
    in.count = p.plptwork;
    in.N = p.NumSaPerSegment;
    in.cycle = s.results.peaks.gPeakCycle;
    in.scanRate = p.piRatioScan;
    in.electrodeSystem = s.gElectrodeSystem;
    in.activeMass = s.gActiveMass;
    in.area = p.piMultiArer;
    in.method = Option_解算电容 == 1 ? CapacitanceMethod::SteadyRegions : CapacitanceMethod::EnclosedArea;
    // The namespace is needed: inside this method the plain name means the member, which takes no
    // arguments.
    const std::optional<CapacitanceResult> r = analysis::MeasureCapacitance(in);
    if (!r) {
        UserMessages::current().inform(kCycleTooShort);
        s.m绘电容面模式 = 0;
        Text_计算结果.clear();
        call(h.ReDrawCurve); // a shading left from another cycle goes
        changed();
        return;
    }
    s.m绘电容面模式 = r->drawMode;
    CapacitanceAreas& a = s.results.areas;
    // Mode 1 stores one start point and the other mode two ranges; the fields of the unused mode
    // keep their old values.
    if (r->drawMode == 1) {
        a.m绘电容面本圈起点 = r->areas.m绘电容面本圈起点;
    } else {
        a.m绘电容面起点0 = r->areas.m绘电容面起点0;
        a.m绘电容面终点0 = r->areas.m绘电容面终点0;
        a.m绘电容面起点1 = r->areas.m绘电容面起点1;
        a.m绘电容面终点1 = r->areas.m绘电容面终点1;
    }
    Text_计算结果 = r->report;
    call(h.ReDrawCurve);
    changed();
}

// Leaves the peak table as it is and resets only the drawing modes and status. The modes are
// cleared before the final redraw, so that it no longer shows the measuring view.
void PeakWindow::ClosePeakWindow()
{
    s.m绘测图曲线模式 = 0;
    s.m绘电容面模式 = 0;
    call(h.releaseMeasure);
    s.mStatus = 0;
    s.mDealling = 0;
    mVisible = false;
    call(h.RefreshMenu);
    call(h.ReDrawCurve);
}

} // namespace kvn::analysis
