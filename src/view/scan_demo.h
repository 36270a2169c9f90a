#pragma once

// The scan demonstration of the menu "扫描演示": the graph is fitted and repainted while the
// curve plotter paces the main curve on Timer4, with a pause key and a stop key. Everything
// runs on the main window's thread; the plotter, the keys, the menu and Timer4 meet only in
// the flags of the plot state and mf_DemoWait. Logic only: the window wires the host.

#include "core/hook.h"
#include "core/clock.h"
#include "plot/plot_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace kvn {

// What a speed entry does besides setting the pace.
enum class DemoEffect {
    ShowHighVoltage, // before: menu_高压电源 shown (the chooser then offers 166)
    EchoReceived,    // after: D1's Text_Rec emptied, every received byte echoed from then on
    ShowCalibration, // before: menu_ZeroFull and menu_标定电位电流 shown
};

struct DemoSpeed {
    const char16_t* item; // menu entry under menu_SlowPlay
    int intervalMs;       // Timer4
    std::int16_t pauseEvery;
    DemoEffect effect;
};
std::span<const DemoSpeed> demoSpeeds();

inline const QString kDemoStatus = QStringLiteral("模拟扫描: 暂停/继续--<空格>; 结束--<Esc>或点击曲线。");
inline const QString kPausePlay = QStringLiteral("menu_PausePlay");
constexpr int kEscapeKey = 27;

// Every member may be empty.
struct ScanDemoHost {
    Hook<void(const QString&)> DisplayLogLine{"ScanDemoHost::DisplayLogLine"};
    Hook<void()> menu_ZoomFull_Click{"ScanDemoHost::menu_ZoomFull_Click"};
    // The main window sees key presses before its controls (and passes them on).
    Hook<void(bool on)> setKeyPreview{"ScanDemoHost::setKeyPreview"};
    Hook<void(const QString& item, bool)> setMenuChecked{"ScanDemoHost::setMenuChecked"};
    Hook<void(const QString& item, bool)> setMenuVisible{"ScanDemoHost::setMenuVisible"};
    Hook<void()> clearReceivedText{"ScanDemoHost::clearReceivedText"}; // D1's Text_Rec
    Hook<void()> showReceivedHex{"ScanDemoHost::showReceivedHex"};   // gf_ShowRxHex set
};

class ScanDemo {
public:
    // state: mf_DemoPlaying, mf_DemoPaused, mDemoPauseEvery. Timer4 is made on the current
    // clock.
    explicit ScanDemo(PlotState& state, ScanDemoHost host = {});

    // A speed entry's Click. Ignored while a demonstration plays: the nested one would
    // switch Timer4 off while the running plotter waits in Pause for a tick.
    void play(const DemoSpeed& speed);
    // Plays one demonstration; returns when the repaint has finished.
    void RunScanDemo();
    // Waits PPP ticks of Timer4, letting events run.
    void Pause(std::int16_t PPP);
    void Timer4_Timer() { mf_DemoWait = false; }
    // Esc ends; any other key toggles the pause.
    void Form_KeyPress(int key);
    void menu_PausePlay_Click();
    void menu_StopPlay_Click();

    // What the run start asks: a demonstration plays, and ends it.
    bool demoRunning() const { return mState.mf_DemoPlaying; }
    void stopDemo();

    // The playback timer (10 ms in the window's design), enabled for a demonstration.
    Timer& Timer4() { return *mTimer4; }

    bool mf_DemoWait = false;
    ScanDemoHost host;

private:
    void showPauseMark();

    PlotState& mState;
    std::unique_ptr<Timer> mTimer4;
};

} // namespace kvn
