/*
 * Display choices update the shared parameters or call host hooks, and then request a refit so the
 * plot shows the new state. Hooks left unset are skipped.
 */
#include "process/noise_view.h"

namespace kvn::process {

namespace {

constexpr int kFirstSpectrumMode = 3;

} // namespace

void NoiseSpectrumView::zoomFull() const
{
    if (mHost.menu_ZoomFull_Click)
        mHost.menu_ZoomFull_Click();
}

void NoiseSpectrumView::计算电流电压频谱(bool dcShown)
{
    // The qualifier selects the free function, which this member's own name would otherwise hide.
    // Without a setSpectra hook nothing is computed.
    if (mHost.setSpectra)
        mHost.setSpectra(process::计算电流电压频谱(mWork.gWorkY, mWork.gWorkY2, mPara.plptwork, mPara.piperiodP));
    if (mHost.setFirstBin)
        mHost.setFirstBin(dcShown ? 0 : 1);
}

void NoiseSpectrumView::Option_显示模式_Click(int index, bool dcShown)
{
    if (index < 0 || index >= kNoiseModes)
        return;
    // The mode and any new spectra must be in place before the refit below; an index out of range
    // changes nothing.
    mPara.NumDispMode = index;
    if (index >= kFirstSpectrumMode)
        计算电流电压频谱(dcShown);
    zoomFull();
}

void NoiseSpectrumView::Option_对数坐标系_Click(int index)
{
    if (mHost.setLogAxes)
        mHost.setLogAxes(index == 1);
    zoomFull();
}

void NoiseSpectrumView::Check_在频谱中显示直流分量_Click(bool ticked)
{
    if (mHost.setFirstBin)
        mHost.setFirstBin(ticked ? 0 : 1);
    zoomFull();
}

void NoiseSpectrumView::load()
{
    if (mHost.setLogAxes)
        mHost.setLogAxes(false);
}

void NoiseSpectrumView::unload()
{
    if (mHost.setLogAxes)
        mHost.setLogAxes(false);
    if (mHost.restoreMainFrame)
        mHost.restoreMainFrame();
    zoomFull();
}

} // namespace kvn::process
