// The view commands of the running program: the stored personal view with the window's
// size, the scan demonstration paced on the virtual clock with its keys, and the display
// form of the technique in hand.

#include "app/view_wiring.h"
#include "view/scan_demo.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "view/plot_picture.h"
#include "view/display_forms.h"
#include "view/scan_demo.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct ViewRig : ProgramRig {
    ViewRig() { FileChooser::setCurrent(&files); }
    ~ViewRig() { FileChooser::setCurrent(nullptr); }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    int twips(int pixels) const { return static_cast<int>(std::lround(pixels * 1440.0 / w.logicalDpiX())); }
    QSize outerTwips() const { return {twips(w.frameGeometry().width()), twips(w.frameGeometry().height())}; }
    bool centred() const
    {
        const QRect screen = w.screen()->availableGeometry();
        return std::abs(w.frameGeometry().center().x() - screen.center().x()) <= 1 &&
               std::abs(w.frameGeometry().center().y() - screen.center().y()) <= 1;
    }
    ScriptedFileChooser files;
};

void expectView(const ViewWindow& v, const ViewWindow& expected, const char* what)
{
    EXPECT_EQ(v.mDispXScale, expected.mDispXScale) << what;
    EXPECT_EQ(v.mDispYScale, expected.mDispYScale) << what;
    EXPECT_EQ(v.mDispXCenter, expected.mDispXCenter) << what;
    EXPECT_EQ(v.mDispYCenter, expected.mDispYCenter) << what;
}

// "运行时自适应显示图形" ticked, a voltammogram zoomed and fitted while it runs: the view
// follows the current, a zoom keeps the window the user chose however the current grows,
// and 全图显示 shows the extents the run keeps (not the full range) and follows again.
TEST(ProgramView, AnAdaptiveVoltammogramZoomedAndFittedWhileItRuns)
{
    ViewRig p;
    p.withModal(QStringLiteral("menu_gOption"), [](QWidget& fg) {
        auto* box = fg.findChild<QCheckBox*>(QStringLiteral("Check_运行时自适应显示图形"));
        ASSERT_NE(box, nullptr);
        if (!box->isChecked())
            box->click();
        click(fg, "Cmd_Enter");
    });
    p.chooseTechnique(13);
    p.confirmParameters({{1, "1"}, {5, "0.1"}, {6, "0.004"}, {7, "2"}});
    if (HasFatalFailure())
        return;
    const float full = 2 * gTechnicPara.piIaScale;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ViewWindow& v = p.view();
    const auto samples = [&p](std::int32_t n) {
        return p.clock.advanceUntil([n] { return gTechnicPara.plptwork >= n; }, 60000);
    };
    ASSERT_TRUE(samples(20)) << p.lastMessage();
    EXPECT_NE(v.mf_AutoFit, 0);
    EXPECT_LT(v.mDispYScale, full / 10) << "the view follows the current, not the range";

    // The current from sample `from` on inside the shown window.
    const auto inside = [&p, &v](std::int32_t from) {
        const float top = v.mDispYCenter + v.mDispYScale / 2, bottom = v.mDispYCenter - v.mDispYScale / 2;
        const auto& y = p.exp().work.gWorkY;
        for (std::int32_t k = from; k < gTechnicPara.plptwork - 1; ++k)
            if (y[std::size_t(k)] > top || y[std::size_t(k)] < bottom)
                return false;
        return true;
    };
    EXPECT_TRUE(inside(0));

    p.w.runMenuCommand(QStringLiteral("menu_ZoomIn"));
    EXPECT_EQ(v.mf_AutoFit, 0);
    const float centre = v.mDispYCenter, span = v.mDispYScale;
    ASSERT_TRUE(samples(gTechnicPara.NumSaInCurve / 2)) << p.lastMessage();
    ASSERT_TRUE(p.w.pub.run.f_Running);
    ASSERT_FALSE(inside(0)) << "the current grew past the zoomed window";
    EXPECT_EQ(v.mDispYCenter, centre);
    EXPECT_EQ(v.mDispYScale, span);

    // 全图显示: the window of the extents the run keeps, not the full range, and from the
    // next samples on the view follows them again. (While zoomed the run keeps no extents:
    // what came then is fitted at the end.)
    p.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    EXPECT_NE(v.mf_AutoFit, 0);
    EXPECT_LT(v.mDispYScale, full / 2) << "the extents kept, not the full range";
    const std::int32_t fittedAt = gTechnicPara.plptwork;
    ASSERT_TRUE(samples(gTechnicPara.NumSaInCurve - 5)) << p.lastMessage();
    ASSERT_TRUE(p.w.pub.run.f_Running);
    EXPECT_TRUE(inside(fittedAt));
    EXPECT_FLOAT_EQ(v.mDispYScale, v.mLiveYMax - v.mLiveYMin);
    EXPECT_LT(v.mDispYScale, full / 2);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
}

TEST(ProgramView, StoredViewComesBackWithItsSizeFromTheMenuAndFromAFile)
{
    ViewRig p;
    p.runCyclicVoltammogram();
    p.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    p.w.resize(700, 500);
    const ViewWindow stored = p.view();
    const QSize size = p.outerTwips();
    p.w.runMenuCommand(QStringLiteral("menu_存储个性化显图"));

    p.w.runMenuCommand(QStringLiteral("menu_ZoomIn"));
    ASSERT_NE(p.view().mDispXScale, stored.mDispXScale);
    p.w.resize(600, 420);
    p.w.showMaximized();
    QCoreApplication::processEvents();
    int repaints = 0;
    const std::function<void()> redraw = p.w.hooks.ReDrawCurve;
    p.w.hooks.ReDrawCurve = [&] {
        ++repaints;
        redraw();
    };
    p.w.runMenuCommand(QStringLiteral("menu_读取个性化显图"));
    QCoreApplication::processEvents();
    expectView(p.view(), stored, "read back");
    EXPECT_FALSE(p.w.isMaximized());
    EXPECT_NEAR(p.outerTwips().width(), size.width(), 30);
    EXPECT_NEAR(p.outerTwips().height(), size.height(), 30);
    ASSERT_EQ(p.w.width(), 700);
    EXPECT_TRUE(p.centred());
    EXPECT_GE(repaints, 2) << "the read back repaints, and so does the resize it makes";
    // The graph was drawn in the stored view.
    EXPECT_NEAR(p.plot.state().mAxisXMin, stored.mDispXCenter - stored.mDispXScale / 1.8f, 1e-6);

    // The default size with all curves, auto-fit on; the store stays.
    p.w.runMenuCommand(QStringLiteral("menu_ZoomIn"));
    p.w.runMenuCommand(QStringLiteral("menu_恢复默认显图"));
    QCoreApplication::processEvents();
    // As large as the screen allows (the test screen may be smaller).
    const QRect screen = p.w.screen()->availableGeometry();
    EXPECT_NEAR(p.outerTwips().width(), std::min(12885, p.twips(screen.width())), 30);
    EXPECT_NEAR(p.outerTwips().height(), std::min(9195, p.twips(screen.height())), 30);
    EXPECT_TRUE(p.centred());
    EXPECT_EQ(p.view().mf_AutoFit, -1);
    p.w.runMenuCommand(QStringLiteral("menu_读取个性化显图"));
    expectView(p.view(), stored, "read back after the default");

    // A save takes the present view into the store; an open brings the file's back.
    p.w.runMenuCommand(QStringLiteral("menu_Tall"));
    p.files.answers.push_back(p.path("view.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("view.kv8"))) << p.lastMessage();
    const ViewWindow saved = p.view();
    p.w.runMenuCommand(QStringLiteral("menu_ZoomOut"));
    p.w.runMenuCommand(QStringLiteral("menu_读取个性化显图"));
    expectView(p.view(), saved, "read back after a save");
    p.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    p.w.runMenuCommand(QStringLiteral("menu_存储个性化显图"));
    p.files.answers.push_back(p.path("view.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    p.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    p.w.runMenuCommand(QStringLiteral("menu_读取个性化显图"));
    expectView(p.view(), saved, "read back after an open");
    p.w.hooks.ReDrawCurve = redraw;
}

// A sweep of 1000 samples replayed; every wait of the plotter between points is noted
// with the time and the samples drawn so far, and may act as the user.
struct DemoRig : ViewRig {
    DemoRig()
    {
        gTechnicPara.plnumtechnic = 11;
        gTechnicPara.plptwork = kSamples;
        exp().work.gWorkX.resize(kSamples);
        exp().work.gWorkY.resize(kSamples);
        exp().work.gWorkY2.resize(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            exp().work.gWorkX[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i);
            exp().work.gWorkY[static_cast<std::size_t>(i)] = 1e-5f * std::sin(0.01f * static_cast<float>(i));
        }
        plot.engine().setDrawObserver([this](const DrawnOp& op) { drawn += op.kind == DrawnOp::Line; });
        pause = plot.host().pause;
        plot.host().pause = [this](int n) {
            waits.push_back({clock.nowMs() - start, drawn});
            status.push_back(w.statusPanel(2));
            if (atWait)
                atWait(static_cast<int>(waits.size()));
            pause(n);
        };
    }
    ~DemoRig() { plot.host().pause = pause; }
    void play(const char* item)
    {
        waits.clear();
        status.clear();
        drawn = 0;
        start = clock.nowMs();
        w.runMenuCommand(QString::fromUtf8(item));
    }
    // One shot on the virtual clock after `ms`.
    void after(int ms, std::function<void()> act)
    {
        std::unique_ptr<Timer> t = clock.createTimer();
        t->setSingleShot(true);
        t->setInterval(ms);
        t->onTimeout = std::move(act);
        t->setEnabled(true);
        shots.push_back(std::move(t));
    }
    void key(QWidget* target, int k, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
    QWidget* p1() const { return w.control(QStringLiteral("P1"))->findChild<PlotPicture*>(); }
    bool pauseMarked() const { return w.menuAction(kPausePlay)->isChecked(); }
    // Back to idle once the replay has returned.
    void expectIdle()
    {
        EXPECT_FALSE(plot.state().mf_DemoPlaying);
        EXPECT_FALSE(plot.state().mf_DemoPaused);
        EXPECT_FALSE(program.view().demo().Timer4().enabled());
        EXPECT_FALSE(pauseMarked());
        EXPECT_TRUE(w.statusPanel(2).isEmpty());
        EXPECT_FALSE(w.hooks.Form_KeyPress) << "the key handler lasts as long as the replay";
        EXPECT_EQ(plot.state().mPtPlotted, kSamples) << "the whole curve is drawn";
    }

    static constexpr int kSamples = 1000;
    struct Wait {
        std::int64_t at;
        int drawn;
    };
    std::vector<Wait> waits;
    std::vector<QString> status; // panel 2 at each wait
    std::function<void(int)> atWait;
    std::function<void(int)> pause;
    std::vector<std::unique_ptr<Timer>> shots;
    std::int64_t start = 0;
    int drawn = 0;
};

TEST(ProgramDemo, EachSpeedHoldsThenDrawsItsPointsPerTick)
{
    struct Case {
        const char* item;
        int interval, perTick;
        std::vector<const char*> shown;
        QString status;
    };
    const Case cases[] = {
        {"menu_Play1", 10, 10, {"menu_高压电源"}, kDemoStatus},
        // The plotter counts its passes in the log while "零点满度配置..." shows.
        {"menu_Play10", 50, 1, {"menu_ZeroFull", "menu_标定电位电流"}, QStringLiteral("正在绘图，请稍等 1")},
    };
    for (const Case& c : cases) {
        DemoRig p;
        for (const char* item : c.shown)
            ASSERT_FALSE(p.w.menuAction(QString::fromUtf8(item))->isVisible()) << item;
        p.play(c.item);
        ASSERT_EQ(p.waits.size(), static_cast<std::size_t>(DemoRig::kSamples / c.perTick)) << c.item;
        // The hold of 0.6 s before the first point.
        EXPECT_GE(p.waits[0].at, 600) << c.item;
        EXPECT_LE(p.waits[0].at, 600 + 2 * c.interval) << c.item;
        for (std::size_t i = 1; i < p.waits.size(); ++i) {
            // A wait lasts until the next tick, which may come sooner than an interval
            // after the hold; from then on the ticks set the pace.
            if (i == 1)
                ASSERT_LE(p.waits[i].at - p.waits[i - 1].at, c.interval) << c.item;
            else
                ASSERT_EQ(p.waits[i].at - p.waits[i - 1].at, c.interval) << c.item << " wait " << i;
            // The first sample only starts the line.
            if (i >= 2) {
                ASSERT_EQ(p.waits[i].drawn - p.waits[i - 1].drawn, c.perTick) << c.item << " wait " << i;
            }
        }
        EXPECT_EQ(p.status.front(), c.status) << c.item;
        EXPECT_EQ(p.status.back(), c.status) << c.item;
        p.expectIdle();
        for (const char* item : c.shown)
            EXPECT_TRUE(p.w.menuAction(QString::fromUtf8(item))->isVisible()) << item;
    }
}

TEST(ProgramDemo, SpacePausesAndResumesAndTheKeyStillReachesTheControl)
{
    DemoRig p;
    auto* field = qobject_cast<QLineEdit*>(p.w.control(QStringLiteral("Text_鼠标值X")));
    ASSERT_NE(field, nullptr);
    field->clear();
    int heldAt = -1;
    p.atWait = [&](int n) {
        if (n != 5)
            return;
        p.key(p.p1(), Qt::Key_Space, QStringLiteral(" "));
        EXPECT_TRUE(p.pauseMarked());
        heldAt = p.drawn;
        p.after(300, [&] {
            // The point whose wait saw the key is drawn, then the plotter holds.
            EXPECT_EQ(p.drawn, heldAt + 1) << "nothing more drawn while paused";
            EXPECT_TRUE(p.plot.state().mf_DemoPaused);
            // Any key but Esc resumes, typed into a field that gets it as well.
            p.key(field, Qt::Key_Z, QStringLiteral("z"));
            EXPECT_FALSE(p.pauseMarked());
        });
    };
    p.play("menu_Play1");
    ASSERT_EQ(p.waits.size(), 100u);
    EXPECT_GE(p.waits[5].at - p.waits[4].at, 300);
    EXPECT_EQ(field->text(), QStringLiteral("z"));
    p.expectIdle();
}

// Whatever ends a replay, the rest of the curve is drawn at once and the window is idle.
TEST(ProgramDemo, EscPressResizeStopAndRunEndTheReplay)
{
    struct Case {
        const char* what;
        std::function<void(DemoRig&)> end;
    };
    const Case cases[] = {
        {"Esc while paused",
         [](DemoRig& p) {
             p.key(p.p1(), Qt::Key_Space, QStringLiteral(" "));
             p.after(100, [&p] {
                 p.key(p.p1(), Qt::Key_Escape);
                 EXPECT_FALSE(p.pauseMarked());
             });
         }},
        {"a press on the plot",
         [](DemoRig& p) {
             QWidget* pic = p.p1();
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(30, 30), pic->mapToGlobal(QPointF(30, 30)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(pic, &e);
         }},
        {"a resize", [](DemoRig& p) { p.w.resize(p.w.width() - 40, p.w.height() - 30); }},
        {"结束演示", [](DemoRig& p) { p.w.runMenuCommand(QStringLiteral("menu_StopPlay")); }},
    };
    for (const Case& c : cases) {
        DemoRig p;
        p.atWait = [&](int n) {
            if (n == 3)
                c.end(p);
        };
        p.play("menu_Play1");
        EXPECT_EQ(p.waits.size(), 3u) << c.what;
        p.expectIdle();
    }
}

TEST(ProgramDemo, RunEndsAReplayOfTheVoltammogram)
{
    DemoRig p;
    p.runCyclicVoltammogram();
    bool ran = false;
    p.atWait = [&](int n) {
        if (n == 3 && !ran) {
            ran = true;
            p.w.runMenuCommand(QStringLiteral("menu_Run"));
            EXPECT_FALSE(p.plot.state().mf_DemoPlaying);
        }
    };
    p.play("menu_Play1");
    EXPECT_TRUE(ran);
    EXPECT_EQ(p.waits.size(), 3u);
    EXPECT_FALSE(p.plot.state().mf_DemoPlaying);
    EXPECT_TRUE(p.w.statusPanel(2).isEmpty() || p.w.pub.run.f_Running);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
}

// The voltammogram of a run replayed from the menu, paused by space and ended by Esc.
TEST(ProgramDemo, TheRunsVoltammogramReplaysWithItsKeys)
{
    DemoRig p;
    p.runCyclicVoltammogram();
    const int n = gTechnicPara.plptwork;
    bool paused = false, ended = false;
    p.atWait = [&](int k) {
        if (k != 4)
            return;
        p.key(p.p1(), Qt::Key_Space, QStringLiteral(" "));
        p.after(200, [&] {
            paused = p.plot.state().mf_DemoPaused && p.pauseMarked();
            p.key(p.p1(), Qt::Key_Escape);
            ended = !p.plot.state().mf_DemoPlaying;
        });
    };
    p.play("menu_Play1");
    EXPECT_TRUE(paused);
    EXPECT_TRUE(ended);
    EXPECT_EQ(p.waits.size(), 4u);
    EXPECT_FALSE(p.plot.state().mf_DemoPlaying);
    EXPECT_FALSE(p.pauseMarked());
    EXPECT_TRUE(p.w.statusPanel(2).isEmpty());
    EXPECT_EQ(p.plot.state().mPtPlotted, n);
    EXPECT_EQ(p.view().mf_AutoFit, -1) << "the replay fitted the view";
}

TEST(ProgramDemo, PauseMarkWhileIdleNestedSpeedsAndEmptyOrUnpacedCurves)
{
    DemoRig p;
    // The mark toggled while idle: the next replay still starts unpaused.
    p.w.runMenuCommand(kPausePlay);
    EXPECT_TRUE(p.pauseMarked());
    int nested = 0;
    p.atWait = [&](int n) {
        if (n == 2) {
            EXPECT_FALSE(p.plot.state().mf_DemoPaused);
            p.w.runMenuCommand(QStringLiteral("menu_Play10")); // ignored
            ++nested;
        }
    };
    p.play("menu_Play1");
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(p.waits.size(), 100u);
    EXPECT_EQ(p.waits[3].at - p.waits[2].at, 10);
    EXPECT_FALSE(p.w.menuAction(QStringLiteral("menu_ZeroFull"))->isVisible());
    p.expectIdle();

    // A technique with a mapping of its own is refitted and drawn at once; "中速演示" then
    // echoes the received bytes.
    gTechnicPara.plnumtechnic = 131;
    const std::int64_t t0 = p.clock.nowMs();
    p.play("menu_Play3");
    EXPECT_TRUE(p.waits.empty());
    EXPECT_EQ(p.clock.nowMs(), t0);
    EXPECT_TRUE(p.link.state.gf_ShowRxHex);
    EXPECT_TRUE(p.w.statusPanel(2).isEmpty());

    // No samples: over at once.
    gTechnicPara.plnumtechnic = 11;
    gTechnicPara.plptwork = 0;
    p.play("menu_Play1");
    EXPECT_TRUE(p.waits.empty());
    EXPECT_EQ(p.clock.nowMs(), t0);
    EXPECT_TRUE(p.w.statusPanel(2).isEmpty());
    EXPECT_FALSE(p.program.view().demo().Timer4().enabled());
}

TEST(ProgramDisplayForms, TheFormOfTheTechniqueOpensModeless)
{
    ViewRig p;
    std::vector<QString> names;
    for (const DisplayFormRow& row : displayFormTable()) {
        const QString name = QString::fromUtf16(row.form);
        names.push_back(name);
        p.w.windows.add(name, [name] {
            auto* form = new QWidget(nullptr, Qt::Window);
            form->setObjectName(name);
            return form;
        });
    }
    const auto shown = [&] {
        QString open;
        for (const QString& name : names)
            if (QWidget* form = p.w.windows.window(name); form->isVisible())
                open += name;
        return open;
    };
    QWidget* noiseFrame = p.w.control(kNoiseFrame);
    for (const DisplayFormRow& row : displayFormTable())
        for (std::int32_t technic : {row.from, row.to}) {
            noiseFrame->show();
            gTechnicPara.plnumtechnic = technic;
            p.w.runMenuCommand(QStringLiteral("menu_选相显示"));
            EXPECT_EQ(shown(), QString::fromUtf16(row.form)) << technic;
            EXPECT_EQ(noiseFrame->isHidden(), technic == kNoiseTechnic) << technic;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << technic;
            p.w.windows.window(QString::fromUtf16(row.form))->hide();
        }
    gTechnicPara.plnumtechnic = 21;
    p.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
