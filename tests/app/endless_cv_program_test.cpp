// Endless cyclic voltammetry in the running program: the box of the cyclic voltammetry
// dialog ticked, the run over the simulated cell with a drifting background current (so
// that the order of the cycles shows in the data), its live plot, its ends, its file.

#include "app/plot_wiring.h"
#include "app/progress_box.h"
#include "plot/colors.h"
#include "experiment/curve_slots.h"
#include "plot/plot_state.h"
#include "program_rig.h"

#include <QCheckBox>
#include <QFile>

#include <cmath>
#include <numeric>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// Segments of 50 points (0.2 V at 4 mV), 125 samples a second: a cycle of 100 samples and
// 0.8 s, a ring of five cycles.
constexpr int kPerSegment = 50;
constexpr int kCycle = 2 * kPerSegment;
constexpr int kRing = 5 * kCycle;
constexpr double kDrift = 5e-7; // A/s: 0.4 uA a cycle over about 0.7 uA of charging current

struct EndlessRig : ProgramRig {
    EndlessRig()
    {
        FileChooser::setCurrent(&chooser);
        sim.instrument().cell().setBackgroundDrift(kDrift);
    }
    ~EndlessRig() { FileChooser::setCurrent(nullptr); }

    TechnicPara& para() { return gTechnicPara; }
    bool endlessTicked(QWidget& dialog)
    {
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("Check_无限循环"));
        return box && box->isChecked();
    }
    // Technique 13 set as the user sets it: the endless box ticked (its message answered),
    // then the vertices 0.2 V apart, 0.5 V/s, 4 mV and the segment count; E2 following E1
    // when asked.
    void setEndless(int segments, bool e2 = false)
    {
        chooseTechnique(13);
        withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
            if (!endlessTicked(dialog))
                click(dialog, "Check_无限循环");
            EXPECT_TRUE(endlessTicked(dialog));
            const QByteArray count = QByteArray::number(segments);
            typeInto(dialog, {{1, "1"}, {3, "0"}, {5, "0.5"}, {6, "0.004"}, {7, count.constData()}});
            if (e2)
                click(dialog, "Option_E2模式(2)");
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << lastMessage();
        ASSERT_TRUE(messages.sawText(QStringLiteral("，将被填入<扫描段数>框，可以修改减少此值。")));
        ASSERT_EQ(para().NumSaPerSegment, kPerSegment);
        ASSERT_EQ(para().plnumsegment, segments);
    }
    void run()
    {
        w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(w.pub.run.f_Running) << lastMessage();
        // Through the quiet time to the acquisition.
        ASSERT_TRUE(clock.advanceUntil([this] { return w.pub.run.mRTScanStatus == ScanAcquiring; }, 60000));
    }
    bool ringMode() const { return w.pub.run.mRingMode; }
    const RingState& ring() { return exp().acq; }
    std::vector<float> part(const std::vector<float>& a) const
    {
        return {a.begin(), a.begin() + gTechnicPara.plptwork};
    }
    std::vector<float> x() { return part(exp().work.gWorkX); }
    std::vector<float> y() { return part(exp().work.gWorkY); }
    std::vector<float> y2() { return part(exp().work.gWorkY2); }
    int pixels(Colour c) const
    {
        const QImage& im = plot.surfaces().P1.image();
        int n = 0;
        for (int row = 0; row < im.height(); ++row)
            for (int col = 0; col < im.width(); ++col)
                n += fromQRgb(im.pixel(col, row)) == c;
        return n;
    }
    // Lines of the log that contain one of the texts, in their order.
    QStringList logged(const QStringList& texts) const
    {
        QStringList found;
        for (const QString& line : w.debugLog.text().split(QStringLiteral("\r\n")))
            for (const QString& t : texts)
                if (line.contains(t))
                    found << t;
        return found;
    }
    ScriptedFileChooser chooser;
};

double mean(const std::vector<float>& v, int from, int count)
{
    return std::accumulate(v.begin() + from, v.begin() + from + count, 0.0) / count;
}

// The kept curve is in time order: cycle after cycle at the same potentials, the drift
// moving each by the same step (its sign is the current sign of the display). Out of
// order, one step would go the other way by several.
void expectTimeOrder(const std::vector<float>& x, const std::vector<float>& y, double step)
{
    const int cycles = static_cast<int>(y.size()) / kCycle;
    ASSERT_GE(cycles, 2);
    double first = 0;
    for (int k = 0; k + 1 < cycles; ++k) {
        for (int i = 0; i < kCycle; i += 7)
            EXPECT_NEAR(x[static_cast<std::size_t>((k + 1) * kCycle + i)], x[static_cast<std::size_t>(k * kCycle + i)],
                        1e-4)
                << k << " " << i;
        const double rise = mean(y, (k + 1) * kCycle, kCycle) - mean(y, k * kCycle, kCycle);
        if (k == 0)
            first = rise;
        EXPECT_NEAR(std::fabs(rise), step, 0.25 * step) << "cycle " << k;
        EXPECT_GT(rise * first, 0) << "cycle " << k;
    }
}

TEST(EndlessCyclicVoltammetry, TheRingRunsFromTheBoxToTheUnrolledCurveAndItsFile)
{
    EndlessRig p;
    p.setEndless(14);
    if (::testing::Test::HasFatalFailure())
        return;
    p.run();
    ASSERT_TRUE(p.ringMode());
    EXPECT_EQ(p.w.statusPanel(3), QStringLiteral("扫描段数:0 /14"));
    // The first cycle alone, in light red (the frame has blue of its own).
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.para().plptwork > kCycle / 2; }, 60000));
    const int frameBlue = p.pixels(PaletteColor(9));
    EXPECT_GT(p.pixels(PaletteColor(12)), 10);

    // The second lap: the block being written in light red over the older cycles in light
    // blue, segments counted in panel 3.
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.ring().mRingWrapped && p.ring().mRingSegsDone == 5; }, 60000));
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.para().plptwork > kPerSegment; }, 60000));
    EXPECT_TRUE(p.ringMode());
    EXPECT_GT(p.pixels(PaletteColor(9)), frameBlue + 100);
    EXPECT_GT(p.pixels(PaletteColor(12)), 10);
    EXPECT_EQ(p.w.statusPanel(3), QStringLiteral("已扫10段，剩余时间00:00:02")); // 5.608 s - 5 x 0.8 s
    // PicCourse, scaled to the 14 segments, red over ten of them.
    const QImage& bar = p.program.experiment().progress().surface().image();
    int red = 0;
    for (int col = 0; col < bar.width(); ++col)
        red += bar.pixel(col, bar.height() / 2) == qRgb(255, 0, 0);
    EXPECT_NEAR(static_cast<double>(red) / bar.width(), 10.0 / 14, 0.03) << red << " of " << bar.width();

    // It ends by itself at the seventh change (14 segments), the menus idle.
    // (The final repaint clears panel 3, as after every run: what the plot wrote last is
    // recorded on its way there.)
    QStringList panel3;
    auto& toPanel3 = p.plot.host().setStatusPanel3;
    toPanel3 = [&panel3, shown = toPanel3](const QString& t) {
        panel3 << t;
        shown(t);
    };
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(panel3.value(0), QStringLiteral("已扫12段，剩余时间00:00:01"));
    EXPECT_EQ(panel3.value(1), QStringLiteral("已扫14段，剩余时间00:00:00"));
    EXPECT_FALSE(p.ringMode());
    EXPECT_EQ(p.ring().mRingSegsDone, 7);
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_SetPara"))->isEnabled());
    // Kept: the two older cycles after block 2, the two of this lap, the first point of
    // the third.
    ASSERT_EQ(p.para().plptwork, 2 * kCycle + 2 * kCycle + 1);
    expectTimeOrder(p.x(), p.y(), kDrift * 0.8);
    // The final repaint is the normal one: the whole unrolled main curve, as a repaint
    // now draws it.
    EXPECT_EQ(p.plot.state().mPtPlotted, p.para().plptwork);
    const QImage shown = p.plot.surfaces().P1.image().copy();
    p.plot.ReDrawCurve();
    EXPECT_EQ(p.plot.surfaces().P1.image(), shown);

    // Save As and Open give back the same curve, count and parameters.
    const std::vector<float> x = p.x(), y = p.y();
    const QString path = p.home.filePath(QStringLiteral("endless.kv8"));
    p.saveNewAndReopen(p.chooser, path);
    ASSERT_EQ(p.para().plptwork, static_cast<std::int32_t>(y.size())) << p.lastMessage();
    EXPECT_EQ(p.para().plnumtechnic, 13);
    EXPECT_EQ(p.para().plnumsegment, 14);
    EXPECT_EQ(p.para().NumSaPerSegment, kPerSegment);
    const std::vector<float> x2 = p.x(), y2 = p.y();
    for (std::size_t i = 0; i < y.size(); ++i) {
        ASSERT_FLOAT_EQ(x2[i], x[i]) << i;
        ASSERT_FLOAT_EQ(y2[i], y[i]) << i;
    }

    // The box unticked again: a normal cyclic voltammogram, backed up as it runs.
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    p.chooseTechnique(13);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
        ASSERT_TRUE(p.endlessTicked(dialog)); // the hidden dialog kept it
        click(dialog, "Check_无限循环");
        // (New put the factory example back.)
        ProgramRig::typeInto(dialog, {{1, "1"}, {3, "0"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.run();
    EXPECT_FALSE(p.ringMode());
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(p.para().plptwork, p.para().NumSaInCurve);
    EXPECT_EQ(p.para().NumSaInCurve, 2 * kPerSegment + 1);
    QFile bak(p.w.priv.mAutoBackupFileName);
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly)) << p.w.priv.mAutoBackupFileName.toStdString();
    EXPECT_EQ(bak.size(), 32768 + 4 * static_cast<qint64>(p.para().NumSaInCurve));
}

TEST(EndlessCyclicVoltammetry, TheSecondElectrodeIsKeptInStepWithTheFirst)
{
    EndlessRig p;
    p.setEndless(14, true);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_EQ(gTechnicPara.NumE2Mode, 2);
    p.run();
    ASSERT_TRUE(p.ringMode());
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ASSERT_EQ(p.para().plptwork, 4 * kCycle + 1);
    const std::vector<float> y = p.y(), y2 = p.y2();
    expectTimeOrder(p.x(), y, kDrift * 0.8);
    // The second channel follows the first sample for sample (the simulated E2 sees a
    // fixed share of the cell's current): a straight line through the pairs fits them all.
    const double n = static_cast<double>(y.size());
    const double m1 = mean(y, 0, static_cast<int>(n)), m2 = mean(y2, 0, static_cast<int>(n));
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        sxy += (y[i] - m1) * (y2[i] - m2);
        sxx += (y[i] - m1) * (y[i] - m1);
        syy += (y2[i] - m2) * (y2[i] - m2);
    }
    EXPECT_GT(std::fabs(sxy) / std::sqrt(sxx * syy), 0.99);
}

TEST(EndlessCyclicVoltammetry, StopAndTheLostStreamEndTheRunUnrolled)
{
    struct Case {
        const char* name;
        bool pullCable; // else the user stops it
        QStringList log;
    };
    const Case cases[] = {
        {"stopped", false, {QStringLiteral("手动停止！")}},
        {"cable pulled", true,
         {QStringLiteral("通信中断！实验异常结束！"), QStringLiteral("手动停止！"), QStringLiteral("超多循环结束！")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessRig p;
        p.setEndless(100);
        if (::testing::Test::HasFatalFailure())
            return;
        p.run();
        ASSERT_TRUE(p.ringMode());
        // The log from the second lap on (it empties itself when it grows long).
        ASSERT_TRUE(p.clock.advanceUntil([&] { return p.ring().mRingSegsDone == 5; }, 60000));
        p.w.debugLog.append(QString());
        // Into block 1 of the second lap.
        ASSERT_TRUE(p.clock.advanceUntil([&] { return p.ring().mRingSegsDone == 6; }, 60000));
        ASSERT_TRUE(p.clock.advanceUntil([&] { return p.para().plptwork > kCycle + 30; }, 60000));
        if (c.pullCable)
            p.sim.pullCable();
        else
            p.w.runMenuCommand(QStringLiteral("menu_Stop"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_FALSE(p.ringMode());
        EXPECT_EQ(p.logged({QStringLiteral("通信中断！实验异常结束！"), QStringLiteral("手动停止！"),
                            QStringLiteral("超多循环结束！")}),
                  c.log)
            << p.w.debugLog.text().toStdString();
        // Block 1 of the second lap was being written: the three older cycles after it,
        // the one of this lap before it, the first point of block 1.
        EXPECT_EQ(p.ring().mRingSeg, 1);
        ASSERT_EQ(p.para().plptwork, 3 * kCycle + kCycle + 1);
        expectTimeOrder(p.x(), p.y(), kDrift * 0.8);
        EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
    }
}

TEST(EndlessCyclicVoltammetry, TheBoxLeftTickedTurnsNoOtherTechniqueIntoARing)
{
    EndlessRig p;
    p.setEndless(14);
    if (::testing::Test::HasFatalFailure())
        return;
    p.chooseTechnique(11);
    p.confirmParameters({{1, "1"}, {5, "0.5"}, {6, "0.004"}});
    p.run();
    EXPECT_FALSE(p.ringMode());
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(p.para().plptwork, p.para().NumSaInCurve);
    EXPECT_EQ(p.ring().mRingSegsDone, 0);
}

} // namespace
