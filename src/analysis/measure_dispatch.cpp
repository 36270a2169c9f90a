/*
 * Turns the measure command into one measurement per technique: the code is looked up in a range
 * table, and the switch then computes at once into the shared step and tin results, hands over to
 * a host window, or toggles the measuring mode. Whether that mode is on is kept as a mark in the
 * host, not in the dispatcher. The result panel is rebuilt only after the numbers it shows are
 * stored.
 */
#include "analysis/measure_dispatch.h"

#include "analysis/measurements.h"
#include "core/user_messages.h"
#include "experiment/work_curves.h"
#include "technique/technic_para.h"
#include "view/host_call.h"

#include <array>

namespace kvn::analysis {

namespace {

// Code 0 needs its own row, because a code that matches no row falls through to the peak or Tafel
// mode. The ranges do not overlap; if a new row did, its place would decide. 273 lies in 271 ..
// 276 and gives DeviceResistance, while 101 is in no row.
constexpr std::array<MeasureRow, 7> kMeasureTable = {{
    {0, 0, MeasureKind::Nothing},
    {161, 161, MeasureKind::CyclingView},
    {271, 276, MeasureKind::DeviceResistance},
    {86, 86, MeasureKind::TinCoating},
    {106, 106, MeasureKind::PittingPotential},
    {131, 131, MeasureKind::ImpedanceFit},
    {81, 81, MeasureKind::StepPolarisation},
}};

} // namespace

std::span<const MeasureRow> measureTable() { return kMeasureTable; }

MeasureKind measureKindFor(std::int32_t code)
{
    for (const MeasureRow& r : kMeasureTable)
        if (code >= r.from && code <= r.to)
            return r.kind;
    return MeasureKind::PeakOrTafel;
}

// The state holds references, so the experiment data and the window's variables have to outlive
// the dispatcher.
MeasureDispatcher::MeasureDispatcher(MeasureState state, MeasureHost h) : host(std::move(h)), s(state) {}

void MeasureDispatcher::menu_MeasureData_Click()
{
    const TechnicPara& p = s.para;
    const WorkCurves& w = s.work;
    switch (measureKindFor(p.plnumtechnic)) {
    case MeasureKind::Nothing:
        return;
    case MeasureKind::CyclingView:
        call(host.showCyclingView);
        return;
    case MeasureKind::DeviceResistance:
        measureDeviceResistance(w.gWorkY, p.plptwork, gDeviceResistance, gStepResultValid);
        // An empty curve leaves the resistance at 0 and not valid; the panel and button 35 then
        // stay as they were.
        if (p.plptwork > 0) {
            call(host.MakeTxtPara);
            call(host.setButton35, false);
        }
        return;
    case MeasureKind::TinCoating:
        menu_测量镀锡量_Click();
        call(host.setButton35, false);
        return;
    case MeasureKind::PittingPotential:
        showPittingPotential(w.gWorkX, w.gWorkY, p.plptwork, p.piEvIncrement);
        call(host.setButton35, false);
        return;
    case MeasureKind::ImpedanceFit:
        call(host.OpenImpedanceFit);
        call(host.setButton35, false);
        return;
    case MeasureKind::StepPolarisation:
        measureStepPolarisation(w.gWorkY, p.plptwork, gStepTime[0], gStepValue[0], gStepValue[1], p.RhScale,
                                p.piperiodP,
                                {gStepResultValid, gSolutionResistance, gPolarizationResistance,
                                 gDoubleLayerCapacitance});
        call(host.MakeTxtPara);
        call(host.menu_ZoomFull_Click);
        call(host.setButton35, false);
        return;
    case MeasureKind::PeakOrTafel:
        toggleMeasuring();
        return;
    }
}

void MeasureDispatcher::toggleMeasuring()
{
    // An unset measuring hook counts as off, so the command then takes the switch-on path below.
    if (host.measuring && host.measuring()) {
        call(host.setMeasuring, false);
        call(host.setButton35, false);
        call(host.setTafelFrameVisible, false);
        s.mStatus = 0; // the zoom box
        s.mDealling = 0;
        s.mNeedSave = true;
        call(host.RefreshMenu);
        call(host.ReDrawCurve);
        return;
    }
    call(host.CloseProcessPanels);
    call(host.setMeasuring, true);
    call(host.setButton35, true);
    if (s.para.plnumtechnic == 101)
        call(host.AutoTafel);
    else
        call(host.showPeakWindow);
}

void MeasureDispatcher::menu_测量镀锡量_Click()
{
    if (s.para.plnumtechnic != 86)
        return;
    // Without samples the transition points have no sample to stand on.
    if (s.para.plptwork < 1) {
        UserMessages::current().inform(kNoTinSamplesText);
        return;
    }
    // A curve already marked valid is not measured again: the view opens on the stored amounts.
    if (gStepResultValid != 1.0f)
        自动测量镀锡量();
    call(host.showTinView);
}

void MeasureDispatcher::menu_PeakDisp_Click()
{
    const bool shown = host.peakDisp && host.peakDisp();
    call(host.setPeakDisp, !shown);
    call(host.ReDrawCurve);
    call(host.RefreshMenu);
}

void MeasureDispatcher::自动测量镀锡量()
{
    call(host.RefreshMenu);
    call(host.ClearPeak);
    const QString trim = host.derivativeTrimText ? host.derivativeTrimText() : QStringLiteral("10");
    // Y is differentiated in place and put back before this returns, so the panel and the zoom
    // that follow see the measured curve.
    measureTinCoating(s.para, gStepValue[1], trim, s.work.gWorkX, s.work.gWorkY,
                      {gTinT1, gTinT2, gTinAmount, gAlloyAmount, gStepResultValid});
    call(host.MakeTxtPara);
    call(host.menu_ZoomFull_Click);
}

} // namespace kvn::analysis
