// The peak window in the running program: opened by "测量图形数据" on a voltammogram of the
// simulated couple, its automatic and manual peaks, the results carried by a data file, and
// the capacitance of the simulated capacitor.

#include "analysis/capacitor_properties.h"
#include "analysis/peak_window.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "sim/cell.h"
#include "view/plot_picture.h"

#include <QAction>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <cmath>

namespace kvn::app::test {
namespace {

const QString kMeasure = QStringLiteral("menu_MeasureData");

struct PeakRig : ProgramRig {
    PeakRig() { FileChooser::setCurrent(&chooser); }
    explicit PeakRig(std::unique_ptr<sim::Cell> cell) : ProgramRig(std::move(cell))
    {
        FileChooser::setCurrent(&chooser);
    }
    ~PeakRig() { FileChooser::setCurrent(nullptr); }

    bool marked(const QString& item) const
    {
        const QAction* a = w.menuAction(item);
        return a && a->isChecked();
    }
    bool button35() const { return w.toolButton(35) && w.toolButton(35)->isChecked(); }
    QWidget* window() { return w.windows.window(analysis::kPeakWindowForm); }
    PeakTable& peaks() { return plot.inputs().results.peaks; }
    float ep(int k) { return exp().work.gWorkX[static_cast<std::size_t>(peaks().gPeakTop[static_cast<std::size_t>(k)])]; }
    QImage picture() { return plot.surfaces().P1.image(); }
    // The window opened by the measurement command.
    QWidget& open()
    {
        w.runMenuCommand(kMeasure);
        QWidget* win = window();
        EXPECT_NE(win, nullptr);
        EXPECT_TRUE(win && win->isVisible());
        return *win;
    }
    void expectClosed(const char* how)
    {
        EXPECT_FALSE(marked(kMeasure)) << how;
        EXPECT_FALSE(button35()) << how;
        EXPECT_EQ(w.pub.mStatus, 0) << how;
        EXPECT_EQ(w.pub.mDealling, 0) << how;
        EXPECT_EQ(plot.state().m绘测图曲线模式, 0) << how;
        EXPECT_FALSE(window()->isVisible()) << how;
    }

    // The user's pointer on P1, in graph units.
    void mouse(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* p1 = w.control(QStringLiteral("P1"));
        auto* pic = p1 ? p1->findChild<PlotPicture*>() : nullptr;
        ASSERT_NE(pic, nullptr);
        const PlotSurface& s = plot.surfaces().P1;
        const QPointF at(s.toPixelX(x), s.toPixelY(y));
        QMouseEvent e(type, at, pic->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(pic, &e);
    }
    void drag(float x1, float y1, float x2, float y2)
    {
        mouse(QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, x1, y1, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, x2, y2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x2, y2, Qt::LeftButton, Qt::NoButton);
    }

    ScriptedFileChooser chooser;
};

TEST(PeakWindowProgram, AutomaticAndManualPeaksOfTheSimulatedCouple)
{
    PeakRig r;
    r.runCyclicVoltammogram();
    QWidget& win = r.open();
    EXPECT_EQ(win.windowTitle(), QStringLiteral("显示 测峰 测电容"));
    EXPECT_TRUE(r.marked(kMeasure));
    EXPECT_TRUE(r.button35());
    EXPECT_EQ(r.w.pub.mDealling, 1);
    EXPECT_EQ(r.w.pub.mStatus, 1);

    const QImage bare = r.picture();
    click(win, "Cmd_自动测量峰");
    const float step = std::fabs(gTechnicPara.piEvIncrement);
    const double e0 = sim::RedoxParams{}.e0;
    ASSERT_EQ(gTechnicPara.NumResult, 2) << r.textList().toStdString();
    EXPECT_NEAR(r.ep(1), e0 + 0.0285, 2 * step);
    EXPECT_NEAR(r.ep(2), e0 - 0.0285, 2 * step);
    EXPECT_LT(r.peaks().gPeakHeight[1] * r.peaks().gPeakHeight[2], 0); // oxidation, then reduction
    const QString text = r.textList();
    EXPECT_TRUE(text.contains(QStringLiteral("半峰法"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ep1(V) = "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ep2(V) = "))) << text.toStdString();
    EXPECT_NE(r.picture(), bare); // the marks are drawn on P1
    EXPECT_EQ(r.w.pub.mPj, 1);
    EXPECT_EQ(r.w.pub.mStatus, 2);

    // A third entry by hand: the base line drawn across the forward peak.
    click(win, "Cmd_手动添加峰");
    EXPECT_EQ(r.w.pub.mPj, 3);
    EXPECT_EQ(r.w.pub.mStatus, 1);
    const std::vector<float>& x = r.exp().work.gWorkX;
    const std::vector<float>& y = r.exp().work.gWorkY;
    const auto top = static_cast<std::size_t>(r.peaks().gPeakTop[1]);
    const std::size_t i1 = top - static_cast<std::size_t>(0.15f / step), i2 = top + static_cast<std::size_t>(0.1f / step);
    r.drag(x[i1], y[i1], x[i2], y[i2]);
    ASSERT_EQ(r.peaks().gPeakOn[3], 1) << r.lastMessage();
    EXPECT_EQ(r.w.pub.mStatus, 2);
    EXPECT_NEAR(r.ep(3), r.ep(1), 2 * step);
    EXPECT_TRUE(r.textList().contains(QStringLiteral("Ep3(V) = "))) << r.textList().toStdString();

    // Its far end dragged back: the entry is measured again to the new end.
    const std::int32_t end = r.peaks().gPeakEnd[3];
    const MeasureLine line = r.plot.inputs().results.tool.line;
    const std::size_t back = i2 - static_cast<std::size_t>(0.03f / step);
    r.drag(line.mLineX2, line.mLineY2, x[back], y[back]);
    EXPECT_NE(r.peaks().gPeakEnd[3], end);
    EXPECT_NEAR(r.peaks().gPeakEnd[3], static_cast<double>(back), 2);

    // The entries go with the curve into a file and come back with it.
    const PeakTable measured = r.peaks();
    const QString listed = r.textList();
    click(win, "Cmd_返回");
    r.expectClosed("返回");
    r.saveNewAndReopen(r.chooser, r.home.filePath(QStringLiteral("peaks.kv8")));
    EXPECT_EQ(gTechnicPara.NumResult, 3);
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(r.peaks().gPeakTop[k], measured.gPeakTop[k]) << k;
        EXPECT_EQ(r.peaks().gPeakStart[k], measured.gPeakStart[k]) << k;
        EXPECT_FLOAT_EQ(r.peaks().gPeakHeight[k], measured.gPeakHeight[k]) << k;
    }
    r.plot.ReDrawCurve();
    EXPECT_TRUE(r.textList().contains(QStringLiteral("Ep3(V) = "))) << r.textList().toStdString();
    EXPECT_EQ(r.textList().section(QStringLiteral("半峰法"), 1), listed.section(QStringLiteral("半峰法"), 1));

    // A file opened while the window is up closes it as 返回 does.
    r.open();
    EXPECT_EQ(r.w.pub.mDealling, 1);
    r.chooser.answers.push_back(r.home.filePath(QStringLiteral("peaks.kv8")));
    r.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    r.expectClosed("open");
}

// A pulse voltammogram keeps no potential axis beside its curve (that array holds zeros):
// the window, which puts the potential axis on X as it opens and before each measurement,
// leaves its potentials where they are, and so does every step after it.
TEST(PeakWindowProgram, APulseVoltammogramKeepsItsPotentials)
{
    PeakRig r;
    r.chooseTechnique(41);
    r.confirmParameters({{1, "0"}});
    r.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(r.runToEnd()) << r.lastMessage();
    const auto n = static_cast<std::size_t>(gTechnicPara.plptwork);
    ASSERT_GT(n, 50u);
    const std::vector<float>& x = r.exp().work.gWorkX;
    const std::vector<float> ran(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_NE(ran.front(), ran.back());
    auto potentials = [&] { return std::vector<float>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n)); };

    QWidget& win = r.open();
    EXPECT_EQ(potentials(), ran) << "opened";
    click(win, "Cmd_自动测量峰");
    EXPECT_EQ(potentials(), ran) << "measured";
    ASSERT_GE(gTechnicPara.NumResult, 1) << r.textList().toStdString();
    EXPECT_NEAR(r.ep(1), sim::RedoxParams{}.e0, 0.06);
    click(win, "Cmd_手动添加峰");
    EXPECT_EQ(potentials(), ran) << "added";
    click(win, "Cmd_减掉选中峰");
    EXPECT_EQ(potentials(), ran) << "deleted";
    click(win, "Cmd_返回");
    r.expectClosed("返回");
    r.saveNewAndReopen(r.chooser, r.home.filePath(QStringLiteral("pulse.kv8")));
    ASSERT_EQ(gTechnicPara.plptwork, static_cast<std::int32_t>(n));
    EXPECT_EQ(potentials(), ran) << "reopened";
    // Reopened, the window leaves them too.
    r.open();
    EXPECT_EQ(potentials(), ran) << "opened on the file";
}

TEST(PeakWindowProgram, ASweepStartedClosesTheWindow)
{
    PeakRig r;
    r.runCyclicVoltammogram();
    r.open();
    r.messages.answers.push_back(MsgAnswer::No); // the curve unsaved
    r.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(r.runToEnd()) << r.lastMessage();
    r.expectClosed("run");
}

// A capacitor in series with a small resistance: the current of a sweep is C times the scan
// rate, and both methods give C.
TEST(PeakWindowProgram, TheCapacitanceOfTheSimulatedCapacitor)
{
    const double farads = 1e-4;
    PeakRig r(std::make_unique<sim::RcCell>(100.0, farads));
    r.runCyclicVoltammogram();
    QWidget& win = r.open();
    auto* capacitance = win.findChild<QRadioButton*>(QStringLiteral("Option_测峰或电容(1)"));
    ASSERT_NE(capacitance, nullptr);
    bool confirmed = false;
    QTimer::singleShot(0, &win, [&confirmed] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->objectName(), analysis::kCapacitorPropertiesForm);
        click(*d, "Cmd_确定");
        confirmed = true;
    });
    capacitance->click();
    EXPECT_TRUE(confirmed);
    auto* shade = win.findChild<QCheckBox*>(QStringLiteral("Check_显示面积"));
    ASSERT_NE(shade, nullptr);
    for (int method : {0, 1}) {
        auto* option = win.findChild<QRadioButton*>(QStringLiteral("Option_解算电容(%1)").arg(method));
        ASSERT_NE(option, nullptr);
        option->click();
        const auto* report = win.findChild<QPlainTextEdit*>(QStringLiteral("Text_计算结果"));
        ASSERT_NE(report, nullptr);
        const QString text = report->toPlainText();
        const QString first = text.section(QStringLiteral("实测电容(F)="), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
        bool ok = false;
        const double c = first.toDouble(&ok);
        ASSERT_TRUE(ok) << text.toStdString();
        EXPECT_NEAR(c, farads, 0.03 * farads) << method << " " << text.toStdString();
        EXPECT_EQ(r.plot.state().m绘电容面模式, method + 1);
    }
    const QImage plain = r.picture();
    shade->click();
    EXPECT_NE(r.picture(), plain); // the shaded area is on P1
    click(win, "Cmd_返回");
    r.expectClosed("返回");
}

} // namespace
} // namespace kvn::app::test
