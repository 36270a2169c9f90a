/*
 * Runs a scan demonstration as one long full-zoom call, during which Pause holds the plotter back
 * by Timer4 ticks. Pause pumps events while it waits, so keys, menu clicks and the timer get
 * through although the call has not returned. They only change flags, which is how a stop or pause
 * request reaches the running repaint.
 */
#include "view/scan_demo.h"

#include "view/host_call.h"

namespace kvn {

namespace {

const DemoSpeed kSpeeds[] = {
    {u"menu_Play1", 10, 10, DemoEffect::ShowHighVoltage},
    {u"menu_Play3", 10, 2, DemoEffect::EchoReceived},
    {u"menu_Play10", 50, 1, DemoEffect::ShowCalibration},
};

} // namespace

std::span<const DemoSpeed> demoSpeeds() { return kSpeeds; }

ScanDemo::ScanDemo(PlotState& state, ScanDemoHost h)
    : host(std::move(h)), mState(state), mTimer4(Clock::current().createTimer())
{
    mTimer4->setInterval(10);
    mTimer4->onTimeout = [this] { Timer4_Timer(); };
}

void ScanDemo::play(const DemoSpeed& speed)
{
    if (mState.mf_DemoPlaying)
        return;
    mTimer4->setInterval(speed.intervalMs);
    mState.mDemoPauseEvery = speed.pauseEvery;
    switch (speed.effect) {
    case DemoEffect::ShowHighVoltage: call(host.setMenuVisible, QStringLiteral("menu_高压电源"), true); break;
    case DemoEffect::ShowCalibration:
        call(host.setMenuVisible, QStringLiteral("menu_ZeroFull"), true);
        call(host.setMenuVisible, QStringLiteral("menu_标定电位电流"), true);
        break;
    case DemoEffect::EchoReceived: break;
    }
    // Returns only when the demonstration is over, so the EchoReceived calls below come after it.
    RunScanDemo();
    if (speed.effect == DemoEffect::EchoReceived) {
        call(host.clearReceivedText);
        call(host.showReceivedHex);
    }
}

void ScanDemo::RunScanDemo()
{
    call(host.DisplayLogLine, kDemoStatus);
    mState.mf_DemoPaused = false;
    call(host.setKeyPreview, true);
    mTimer4->setEnabled(true);
    // The timer and this flag must be on before the zoom, which does the whole playing; a flag set
    // later would miss it.
    mState.mf_DemoPlaying = true;
    call(host.menu_ZoomFull_Click);
    // Reached after a full run and after a stop alike, so the flags may already be false.
    mState.mf_DemoPlaying = false;
    mState.mf_DemoPaused = false;
    mTimer4->setEnabled(false);
    call(host.setKeyPreview, false);
    call(host.DisplayLogLine, QString());
    call(host.setMenuChecked, kPausePlay, false);
}

void ScanDemo::Pause(std::int16_t PPP)
{
    for (std::int16_t i = 0; i < PPP; ++i) {
        // Raised anew in each round, so each one waits for a tick of its own: PPP 2 at 10 ms takes
        // two ticks, 0 returns at once. Timer4 must be enabled, since its tick clears the flag.
        mf_DemoWait = true;
        while (mf_DemoWait)
            processPendingEvents();
    }
}

void ScanDemo::showPauseMark() { call(host.setMenuChecked, kPausePlay, mState.mf_DemoPaused); }

void ScanDemo::Form_KeyPress(int key)
{
    if (key == kEscapeKey) {
        mState.mf_DemoPlaying = false;
        mState.mf_DemoPaused = false;
    } else {
        // The texts name the space bar; every other key does the same.
        mState.mf_DemoPaused = !mState.mf_DemoPaused;
    }
    showPauseMark();
}

void ScanDemo::menu_PausePlay_Click()
{
    mState.mf_DemoPaused = !mState.mf_DemoPaused;
    showPauseMark();
}

void ScanDemo::menu_StopPlay_Click() { stopDemo(); }

void ScanDemo::stopDemo()
{
    // mf_DemoWait is left alone, so a wait in progress still lasts until its next tick.
    mState.mf_DemoPlaying = false;
    mState.mf_DemoPaused = false;
}

} // namespace kvn
