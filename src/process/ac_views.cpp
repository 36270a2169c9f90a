/*
 * Runs the evaluations for the phase and harmonic views and puts their curves on the main curve or
 * in the overlay slots. Each path goes through keep, which stores an accepted curve in mResult;
 * showMain and overlay read it from there, so they must follow a successful keep. A refused
 * evaluation leaves mResult and the recorded choice as they were.
 */
#include "process/ac_views.h"

#include "core/number_text.h"
#include "technique/technic_para.h"

#include <algorithm>

namespace kvn::process {

namespace {

float phaseOf(const QString& text) { return static_cast<float>(readValueText(text)); }

} // namespace

Slices AcViewBase::slices() const { return Slices{mBase.work.gSliceData, gSlice, mBase.plptwork}; }

bool AcViewBase::keep(std::optional<std::vector<float>> curve)
{
    if (!curve)
        return false;
    mResult = std::move(*curve);
    return true;
}

void AcViewBase::showMain()
{
    std::vector<float>& y = mBase.work.gWorkY;
    // mResult has one element more than the points and gWorkY has its own length, so the copy is
    // held to the shorter.
    const std::size_t n = mBase.points(std::min(y.size(), mResult.size()));
    std::copy_n(mResult.begin(), n, y.begin());
    mBase.zoomFull();
}

void AcViewBase::overlay(int k, const QString& caption)
{
    if (mBase.host.enableLoadButton)
        mBase.host.enableLoadButton(k, false);
    mBase.writeOverlay(k, mResult, caption, true);
}

void PhaseSelectView::制作选相主曲线并显示(std::int16_t 是否选相, float 相位值)
{
    // A refused evaluation leaves the curve, and so what it is said to be.
    if (!keep(MakePhaseSelectedCurve(slices(), gTechnicPara.plnumtechnic, 是否选相 != 0, 相位值)))
        return;
    mChoice.gf_PhaseCurve = 是否选相;
    mChoice.gPhaseAngle = 相位值;
    showMain();
}

void PhaseSelectView::Option_相位模式_Click(int index, const QString& phaseText)
{
    if (index == 0)
        制作选相主曲线并显示(0, 0);
    else
        Cmd_选相显示主曲线_Click(phaseText);
    mBase.tickMain();
}

void PhaseSelectView::Cmd_选相显示主曲线_Click(const QString& phaseText)
{
    // Any non-zero value selects the component; -1 is also what gf_PhaseCurve then holds.
    制作选相主曲线并显示(-1, phaseOf(phaseText));
    mBase.tickMain();
}

void PhaseSelectView::Cmd_显示叠加曲线_Click(const QString& firstText, const QString& stepText)
{
    const float first = phaseOf(firstText), step = phaseOf(stepText);
    mBase.prepareOverlays();
    for (int k = kFirstOverlay; k <= kLastOverlay; ++k) {
        // Slot 1 takes the first phase itself: from 0 in steps of 45, slot 3 shows 90. Each keep
        // replaces mResult, so 结果曲线 ends as the last overlay's curve while mChoice still describes
        // the main curve.
        const float p = first + static_cast<float>(k - 1) * step;
        // One refusal tells why; the other phases would only repeat it.
        if (!keep(MakePhaseSelectedCurve(slices(), gTechnicPara.plnumtechnic, true, p)))
            break;
        overlay(k, phaseCaption(p));
    }
    mBase.zoomFull();
}

void HarmonicView::制作谐波主曲线并显示(std::int32_t 谐波次数)
{
    if (!keep(MakeHarmonicCurve(slices(), 谐波次数)))
        return;
    mChoice.gHarmonicOrder = static_cast<float>(谐波次数);
    showMain();
}

void HarmonicView::Option_主曲线显示谐波或直流_Click(int index, const QString& orderText)
{
    if (index == 1)
        Cmd_刷新主曲线_Click(orderText);
    else
        制作谐波主曲线并显示(0);
    mBase.tickMain();
}

void HarmonicView::Cmd_刷新主曲线_Click(const QString& orderText)
{
    // An entry that rounds to 0 gives the DC level, as the option for it does.
    制作谐波主曲线并显示(roundToInt32(readValueText(orderText)));
    mBase.tickMain();
}

void HarmonicView::Cmd_显示叠加曲线_Click(std::vector<bool>& ticked)
{
    // Emptied first because fewer harmonics may be ticked now than slots were filled before.
    Cmd_清除叠加曲线_Click();
    mBase.prepareOverlays();
    const std::vector<std::int32_t> drawn = harmonicOverlays(ticked);
    for (std::size_t s = 0; s < drawn.size(); ++s) {
        if (!keep(MakeHarmonicCurve(slices(), drawn[s])))
            break;
        overlay(kFirstOverlay + static_cast<int>(s), harmonicCaption(drawn[s]));
    }
    mBase.zoomFull();
}

std::vector<bool> harmonicBand(int band)
{
    std::vector<bool> ticked(kHarmonicBoxes, false);
    // Band 1 ticks n = 9 to 16, elements 8 to 15. The band must not be negative, as n - 1 is used
    // directly as an index.
    for (int n = band * 8 + 1; n <= band * 8 + 8 && n <= kHarmonicBoxes; ++n)
        ticked[static_cast<std::size_t>(n - 1)] = true;
    return ticked;
}

QString harmonicCaption(std::int32_t n) { return QStringLiteral(" %1次谐波").arg(n); }

} // namespace kvn::process
