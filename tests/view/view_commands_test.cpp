// The stored personal view and the scan demonstration's commands, keys and waits, over
// recorded main windows on the virtual clock.

#include "core/virtual_clock.h"
#include "view/display_forms.h"
#include "view/personal_view.h"
#include "view/scan_demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kvn;

namespace {

// Stands in for the main window. The callbacks append to events, so a test can check their order,
// and placing the window also changes size, which windowSize then reports.
struct StoredView : ::testing::Test {
    void SetUp() override
    {
        view.mDispXScale = 2;
        view.mDispYScale = 4e-5f;
        view.mDispXCenter = 0.1f;
        view.mDispYCenter = -1e-6f;
        view.mf_AutoFit = 0;
        personal.host.windowSize = [this] { return size; };
        personal.host.placeWindowCentred = [this](float w, float h) {
            events.push_back("place");
            placed = {w, h};
            size = {w, h};
        };
        personal.host.ReDrawCurve = [this] {
            events.push_back("repaint");
            // Copies the scale at the moment of the repaint, which shows whether the stored view
            // was already in place by then and not just at the end.
            shownXScale = view.mDispXScale;
        };
        // Fits nothing; it only sets auto-fit to -1, so that a test can see the command was
        // reached.
        personal.host.menu_ZoomFull_Click = [this] {
            events.push_back("fit");
            view.mf_AutoFit = -1;
        };
    }

    ViewWindow view;
    DisplayState store;
    // Works on the view and store declared above it, which is why they come first.
    PersonalView personal{view, store};
    WindowSize size{14000, 9800};
    WindowSize placed;
    float shownXScale = 0;
    std::vector<std::string> events;
};

TEST_F(StoredView, ReadBackBringsTheStoredViewAndSizeAfterAZoom)
{
    personal.menu_存储个性化显图_Click();
    EXPECT_EQ(store.gViewXScale, 2.0f);
    EXPECT_EQ(store.gViewYCenter, -1e-6f);
    EXPECT_EQ(store.gViewWidth, 14000.0f);
    EXPECT_EQ(store.gViewHeight, 9800.0f);
    EXPECT_TRUE(events.empty()) << "storing asks nothing and draws nothing";

    // Plays a zoom and a resize after storing, so that values read back cannot be mistaken for
    // ones that never changed.
    view.mDispXScale = 0.5f;
    view.mDispXCenter = 0.3f;
    size = {11000, 8000};
    personal.menu_读取个性化显图_Click();
    EXPECT_EQ(view.mDispXScale, 2.0f);
    EXPECT_EQ(view.mDispXCenter, 0.1f);
    EXPECT_EQ(view.mDispYScale, 4e-5f);
    EXPECT_EQ(view.mf_AutoFit, 0) << "auto-fit is left alone";
    EXPECT_EQ(shownXScale, 2.0f) << "the repaint shows the stored view";
    // The view is repainted first and the window placed afterwards; restoring the default below
    // goes the other way round.
    EXPECT_EQ(events, (std::vector<std::string>{"repaint", "place"}));
    EXPECT_EQ(placed.width, 14000.0f);
    EXPECT_EQ(placed.height, 9800.0f);
}

TEST_F(StoredView, AZeroSideFallsBackToTheDefaultAndIsWrittenBack)
{
    struct Case {
        float width, height, expectWidth, expectHeight;
    };
    // Each side is replaced on its own: 0 x 8000 becomes 12885 x 8000, and a side that is not zero
    // is kept.
    for (const Case& c : {Case{0, 8000, 12885, 8000}, Case{15000, 0, 15000, 9195}, Case{0, 0, 12885, 9195}}) {
        store.gViewXScale = 1;
        store.gViewYScale = 1;
        // The sides are set again in each round because the read before has written its
        // replacements into the store.
        store.gViewWidth = c.width;
        store.gViewHeight = c.height;
        personal.menu_读取个性化显图_Click();
        EXPECT_EQ(placed.width, c.expectWidth) << c.width << " x " << c.height;
        EXPECT_EQ(placed.height, c.expectHeight) << c.width << " x " << c.height;
        EXPECT_EQ(store.gViewWidth, c.expectWidth);
        EXPECT_EQ(store.gViewHeight, c.expectHeight);
    }
}

TEST_F(StoredView, NothingStoredKeepsThePresentView)
{
    // The store is as constructed. The view's scales and centre survive the read, yet the window
    // is still placed, at the default size.
    personal.menu_读取个性化显图_Click();
    EXPECT_EQ(view.mDispXScale, 2.0f);
    EXPECT_EQ(view.mDispYScale, 4e-5f);
    EXPECT_EQ(view.mDispXCenter, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"repaint", "place"}));
    EXPECT_EQ(placed.width, kDefaultViewWidth);
    EXPECT_EQ(placed.height, kDefaultViewHeight);
}

TEST_F(StoredView, DefaultSizesCentresAndFitsAndLeavesTheStore)
{
    personal.menu_存储个性化显图_Click();
    // A copy taken before the command, to show that restoring the default does not overwrite what
    // was stored.
    const DisplayState stored = store;
    personal.menu_恢复默认显图_Click();
    // The window gets its size before the fit, so the fit works on the final dimensions.
    EXPECT_EQ(events, (std::vector<std::string>{"place", "fit"}));
    EXPECT_EQ(placed.width, 12885.0f);
    EXPECT_EQ(placed.height, 9195.0f);
    EXPECT_EQ(view.mf_AutoFit, -1);
    EXPECT_EQ(store.gViewWidth, stored.gViewWidth);
    EXPECT_EQ(store.gViewXScale, stored.gViewXScale);
    // So a read back still restores it.
    personal.menu_读取个性化显图_Click();
    // 14000 comes from the store; the window itself was at 12885 after the default.
    EXPECT_EQ(placed.width, 14000.0f);
}

// The demonstration over a recorded window; the fit runs `replay`, standing in for the
// plotter's paced loop.
struct Demo : ::testing::Test {
    void SetUp() override
    {
        // The virtual clock becomes current before the ScanDemo is created, so the demo and its
        // timer live entirely on it.
        Clock::setCurrent(&clock);
        demo = std::make_unique<ScanDemo>(state);
        timer4 = &demo->Timer4();
        demo->host.DisplayLogLine = [this](const QString& t) { log.push_back(t); };
        demo->host.setKeyPreview = [this](bool on) { events.push_back(on ? "preview on" : "preview off"); };
        demo->host.setMenuChecked = [this](const QString& item, bool on) {
            // A failed ASSERT leaves only this callback, so pauseMark keeps its value and the test
            // runs on with the failure recorded.
            ASSERT_EQ(item, kPausePlay);
            pauseMark = on;
        };
        demo->host.setMenuVisible = [this](const QString& item, bool on) {
            events.push_back((on ? "show " : "hide ") + item.toStdString());
        };
        demo->host.clearReceivedText = [this] { events.push_back("clear Text_Rec"); };
        demo->host.showReceivedHex = [this] { events.push_back("hex echo"); };
        // Runs in the middle of play, so it checks what has to be ready before the fit: playing
        // set, no pause left over, the timer running and the status line written. Without a replay
        // it returns at once and the demonstration ends.
        demo->host.menu_ZoomFull_Click = [this] {
            events.push_back("fit");
            EXPECT_TRUE(state.mf_DemoPlaying);
            EXPECT_FALSE(state.mf_DemoPaused);
            EXPECT_TRUE(timer4->enabled());
            EXPECT_EQ(log.back(), kDemoStatus);
            if (replay)
                replay();
        };
    }
    // The demo goes while its clock is still current. timer4 was obtained from the demo and must
    // not be used after the reset.
    void TearDown() override
    {
        demo.reset();
        Clock::setCurrent(nullptr);
    }
    // Looks a speed up by its menu name. An unknown name records a failure and falls back to the
    // first entry, so the function still has something to return.
    const DemoSpeed& speed(const char* item)
    {
        for (const DemoSpeed& s : demoSpeeds())
            if (QString::fromUtf16(s.item) == QString::fromUtf8(item))
                return s;
        ADD_FAILURE() << item;
        return demoSpeeds()[0];
    }
    // After every demonstration: idle, unmarked, the status line emptied.
    void expectIdle()
    {
        EXPECT_FALSE(state.mf_DemoPlaying);
        EXPECT_FALSE(state.mf_DemoPaused);
        EXPECT_FALSE(timer4->enabled());
        EXPECT_FALSE(pauseMark);
        // back() on an empty vector is undefined, so an empty log ends the helper here.
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log.back().isEmpty());
        EXPECT_EQ(events.back(), "preview off");
    }

    VirtualClock clock;
    PlotState state;
    std::unique_ptr<ScanDemo> demo;
    Timer* timer4 = nullptr;
    std::function<void()> replay;
    std::vector<QString> log;
    std::vector<std::string> events;
    bool pauseMark = false;
};

TEST_F(Demo, EachSpeedSetsItsPaceAndItsFurtherEffectAtItsPoint)
{
    struct Case {
        const char* item;
        int interval;
        std::int16_t every;
        std::vector<std::string> events;
    };
    // The further effect comes at different points: menu_Play1 and menu_Play10 show their menus
    // before the preview goes on, while menu_Play3 clears and echoes after it has gone off.
    const Case cases[] = {
        {"menu_Play1", 10, 10, {"show menu_高压电源", "preview on", "fit", "preview off"}},
        {"menu_Play3", 10, 2, {"preview on", "fit", "preview off", "clear Text_Rec", "hex echo"}},
        {"menu_Play10", 50, 1, {"show menu_ZeroFull", "show menu_标定电位电流", "preview on", "fit", "preview off"}},
    };
    for (const Case& c : cases) {
        // One demo plays all cases in turn, so the events of the case before have to go first.
        events.clear();
        demo->play(speed(c.item));
        // The interval and the pause count outlast the demonstration, so they can be read after
        // play has returned.
        EXPECT_EQ(timer4->interval(), c.interval) << c.item;
        EXPECT_EQ(state.mDemoPauseEvery, c.every) << c.item;
        EXPECT_EQ(events, c.events) << c.item;
        EXPECT_FALSE(state.mf_DemoPlaying);
        EXPECT_FALSE(timer4->enabled());
        EXPECT_TRUE(log.back().isEmpty());
    }
}

TEST_F(Demo, PauseWaitsForAsManyTicksOfTimerFour)
{
    // Pause counts ticks of this timer, so it has to be running beforehand.
    timer4->setEnabled(true);
    const std::int64_t t0 = clock.nowMs();
    demo->Pause(3);
    // Three ticks of 10 ms make 30. Nothing here advances the clock, so the wait itself has to
    // move it on.
    EXPECT_EQ(clock.nowMs() - t0, 30);
    EXPECT_FALSE(demo->mf_DemoWait);
    // Zero and negative counts return at once, without a tick.
    demo->Pause(0);
    demo->Pause(-2);
    EXPECT_EQ(clock.nowMs() - t0, 30);
}

TEST_F(Demo, KeysPauseResumeAndStopAndTheMarkFollows)
{
    struct Step {
        int key;
        bool playing, paused, mark;
    };
    // The keys are sent from inside the fit, while the demonstration is playing. Space and x both
    // toggle the pause, and Escape, sent here while paused, clears the playing flag, the pause and
    // the mark together.
    replay = [this] {
        const Step steps[] = {
            {' ', true, true, true},  {' ', true, false, false}, {'x', true, true, true},
            {kEscapeKey, false, false, false},
        };
        for (const Step& s : steps) {
            demo->Form_KeyPress(s.key);
            EXPECT_EQ(state.mf_DemoPlaying, s.playing) << s.key;
            EXPECT_EQ(state.mf_DemoPaused, s.paused) << s.key;
            EXPECT_EQ(pauseMark, s.mark) << s.key;
        }
    };
    demo->play(speed("menu_Play1"));
    expectIdle();
}

TEST_F(Demo, TheMenuTogglesThePauseAndStopsAndAPauseWhileIdleDoesNotCarryOver)
{
    // A pause asked for while idle does set the flag and the mark; play has to clear them, or the
    // demonstration would start paused.
    demo->menu_PausePlay_Click();
    EXPECT_TRUE(pauseMark);
    EXPECT_TRUE(state.mf_DemoPaused);
    // Starts as true so that the check after play fails if the replay did not run.
    bool pausedAtStart = true;
    replay = [&] {
        pausedAtStart = state.mf_DemoPaused;
        demo->menu_PausePlay_Click();
        EXPECT_TRUE(state.mf_DemoPaused);
        // A paused demonstration still counts as running.
        EXPECT_TRUE(demo->demoRunning());
        demo->menu_StopPlay_Click();
        EXPECT_FALSE(state.mf_DemoPlaying);
        EXPECT_FALSE(state.mf_DemoPaused);
    };
    demo->play(speed("menu_Play10"));
    EXPECT_FALSE(pausedAtStart);
    expectIdle();
}

TEST_F(Demo, ASpeedCommandDuringADemonstrationIsIgnored)
{
    int fits = 0;
    replay = [&] {
        ++fits;
        // Accepted, this call would set an interval of 50 and a pause count of 1, show two menus
        // and enter this replay again. The checks after it expect the values of menu_Play1, 10 and
        // 10.
        demo->play(speed("menu_Play10")); // the menus stay available during the waits
        EXPECT_TRUE(timer4->enabled()) << "the running replay keeps its pace";
        EXPECT_EQ(timer4->interval(), 10);
        EXPECT_EQ(state.mDemoPauseEvery, 10);
        // The wait needs Timer4, so it returns only if the refused command has left the timer
        // running.
        demo->Pause(2);
    };
    demo->play(speed("menu_Play1"));
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "show menu_ZeroFull"), 0);
    expectIdle();
    // The run start ends a demonstration through the same flags.
    replay = [&] {
        demo->stopDemo();
        EXPECT_FALSE(demo->demoRunning());
    };
    demo->play(speed("menu_Play1"));
    expectIdle();
}

TEST(DisplayForms, EachTechniqueRangeHasItsFormAndOthersNone)
{
    struct Case {
        std::int32_t technic;
        const char* form;
    };
    // Samples from the ranges stand beside numbers just outside them: 13 has a form and 14 none,
    // 44 has one and 45 none, 115 has one and 116 none. A technique without a form gives an empty
    // name.
    const Case cases[] = {
        {11, "frm_测量峰数据"},          {13, "frm_测量峰数据"},
        {251, "frm_显示011电位扫描"},     {31, "frm_显示031前置曲线后置曲线"},
        {44, "frm_显示031前置曲线后置曲线"}, {71, "frm_显示071差分脉冲电流检测"},
        {72, "frm_显示072双差分脉冲电流检测"}, {111, "frm_显示114选相"},
        {114, "frm_显示114选相"},        {115, "frm_显示115谐波"},
        {161, "frm_显示161恒流循环"},     {181, "Frm_显示181电流扫描"},
        {212, "frm_显示212电化学噪声"},    {21, ""},
        {14, ""},                       {45, ""},
        {116, ""},                      {211, ""},
        {0, ""},
    };
    // The comparison minds upper and lower case, so the capital F in the name for 181 matters.
    for (const Case& c : cases)
        EXPECT_EQ(displayFormOf(c.technic), QString::fromUtf8(c.form)) << c.technic;
}

} // namespace
