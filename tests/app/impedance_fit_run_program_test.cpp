// The automatic impedance fit on the program's own wiring: a spectrum of a known R(QR)(QR)
// circuit opened from a 131 data file, "拟合" with the progress bar at every pass, "停止"
// and the close of the window during a fit, and the file unchanged by the fit.

#include "analysis/impedance_fit/fit_driver.h"
#include "analysis/impedance_fit/fit_window.h"
#include "core/clock.h"
#include "plot/plot_state.h"
#include "impedance_spectrum_rig.h"
#include "technique/factory_examples.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

namespace kvn::app::test {
namespace {

namespace fit = analysis::impedance_fit;

// What the window shows at each refresh of the graph: the bar so far and whether the fit
// button and the model frame take clicks.
struct Refresh {
    double bar;
    bool fitEnabled, frameEnabled;
};

struct FitRunRig : ImpedanceSpectrumRig {
    // "测量图形数据" and model R(QR)(QR) chosen; every refresh of the fitted curve recorded,
    // `after(n)` called once the n-th has drawn (0 the estimate of "拟合", 1 pass 0 ...).
    QWidget& openWindow()
    {
        w.runMenuCommand(QStringLiteral("menu_MeasureData"));
        QWidget& f = *w.windows.window(kFitWindow);
        f.findChild<QRadioButton*>(QStringLiteral("Option_模型(5)"))->click();
        progress = f.findChild<fit::FitProgress*>(QStringLiteral("P进程计"));
        fitButton = f.findChild<QPushButton*>(QStringLiteral("Cmd_拟合运算"));
        frame = f.findChild<QGroupBox*>(QStringLiteral("Frame_模型"));
        EXPECT_TRUE(progress && fitButton && frame);
        EXPECT_EQ(fitButton->text(), QStringLiteral("拟合"));
        auto shown = w.hooks.显示拟合阻抗谱;
        w.hooks.显示拟合阻抗谱 = [this, shown] {
            refreshes.push_back({progress->extent(), fitButton->isEnabled(), frame->isEnabled()});
            const std::size_t n = refreshes.size() - 1;
            shown();
            if (after)
                after(n);
        };
        return f;
    }
    // `action` on the next run of pending events, as a user's click would come.
    void queue(std::function<void()> action)
    {
        queued = Clock::current().createTimer();
        queued->setSingleShot(true);
        queued->setInterval(0);
        queued->onTimeout = std::move(action);
        queued->setEnabled(true);
    }
    // The values of the result text's lines "R = ", "C = ", "Q = ..., n = ", in order.
    std::vector<double> resultValues(QWidget& f)
    {
        const QString text = f.findChild<QPlainTextEdit*>(QStringLiteral("Text_拟合结果"))->toPlainText();
        std::vector<double> v;
        static const QRegularExpression number(QStringLiteral("= ([-0-9.E]+)"));
        for (auto it = number.globalMatch(text); it.hasNext();)
            v.push_back(it.next().captured(1).toDouble());
        return v;
    }

    fit::FitProgress* progress = nullptr;
    QPushButton* fitButton = nullptr;
    QGroupBox* frame = nullptr;
    std::vector<Refresh> refreshes;
    std::function<void(std::size_t)> after;
    std::unique_ptr<Timer> queued;
};

TEST(ImpedanceFitRunProgram, TheFitRecoversTheCircuitWithTheBarAtEveryPass)
{
    FitRunRig rig;
    rig.openSpectrum();
    if (HasFatalFailure())
        return;
    rig.plot.ReDrawCurve();
    const int none = rig.lightBluePixels();
    QWidget& f = rig.openWindow();
    click(f, "Cmd_拟合运算");
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.lastMessage();

    // The estimate, then passes 0 to 20 each begun by a refresh, the bar of the pass
    // before it standing, button and frame disabled throughout.
    ASSERT_EQ(rig.refreshes.size(), 22U);
    for (std::size_t n = 0; n < rig.refreshes.size(); ++n) {
        const double bar = n < 2 ? -1 : static_cast<double>(n - 2) * 5;
        EXPECT_EQ(rig.refreshes[n].bar, bar) << n;
        EXPECT_FALSE(rig.refreshes[n].fitEnabled) << n;
        EXPECT_FALSE(rig.refreshes[n].frameEnabled) << n;
    }
    EXPECT_EQ(rig.progress->extent(), 100);
    EXPECT_TRUE(rig.fitButton->isEnabled());
    EXPECT_TRUE(rig.frame->isEnabled());

    // R1, Q2 and n2, R3, Q4 and n4, R5 within 5 % of the generator.
    const std::vector<double> expected = {50, 8.67e-7, 0.95, 100, 2.74e-4, 0.9, 200};
    const std::vector<double> shown = rig.resultValues(f);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shown[i] / expected[i], 1, 0.05) << i;

    // The fitted spectrum over the measured one.
    const CurveSlots& c = rig.plot.curveSlots();
    ASSERT_EQ(c.gSlotCount[kSlotFit], 31);
    for (std::size_t i = 0; i < 31; ++i) {
        EXPECT_NEAR(c.Y[kSlotFit][i] / rig.measured[i], 1, 0.02) << i;
        EXPECT_NEAR(c.Y2[kSlotFit][i], rig.measuredPhase[i], 0.02) << i;
    }
    EXPECT_GT(rig.lightBluePixels(), none + 20);
    f.close();

    // The fit stores nothing: saved, emptied and opened again, the spectrum as measured.
    rig.w.pub.run.mNeedSave = true;
    rig.saveNewAndReopen(rig.chooser, rig.home.filePath(QStringLiteral("fitted.kv8")));
    EXPECT_EQ(rig.exp().work.gWorkY, rig.measured);
    EXPECT_EQ(rig.exp().work.gWorkY2, rig.measuredPhase);
}

TEST(ImpedanceFitRunProgram, StopOrCloseDuringAFitEndsItAfterThePassInHand)
{
    for (const bool closes : {false, true}) {
        FitRunRig rig;
        rig.openSpectrum();
        if (HasFatalFailure())
            return;
        rig.plot.ReDrawCurve();
        const int none = rig.lightBluePixels();
        QWidget& f = rig.openWindow();
        // Queued once pass 5 has drawn, while it searches; handled in the refresh of pass 6.
        rig.after = [&](std::size_t n) {
            if (n != 6)
                return;
            if (closes)
                rig.queue([&f] { f.close(); });
            else
                rig.queue([&f] { click(f, "Cmd_停止"); });
        };
        click(f, "Cmd_拟合运算");
        // The estimate and passes 0 to 6, no pass 7.
        EXPECT_EQ(rig.refreshes.size(), 8U) << closes;
        EXPECT_TRUE(rig.fitButton->isEnabled());
        EXPECT_TRUE(rig.frame->isEnabled());
        if (!closes) {
            EXPECT_EQ(rig.progress->extent(), 30);
            EXPECT_TRUE(f.isVisible());
            f.close();
            continue;
        }
        // Closed in the refresh of pass 6: that pass searched without the window, whose bar
        // stayed at pass 5, and the graph has no fitted curve.
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(rig.progress->extent(), 25);
        EXPECT_FALSE(rig.plot.state().gf_FitShown);
        rig.plot.ReDrawCurve();
        EXPECT_EQ(rig.lightBluePixels(), none);
    }
}

TEST(ImpedanceFitRunProgram, InitialiseAndAManualStepDuringAFitActUnderIt)
{
    FitRunRig rig;
    rig.openSpectrum();
    if (HasFatalFailure())
        return;
    QWidget& f = rig.openWindow();
    // "初始化" in the refresh of pass 4 starts the working values over from the estimate;
    // "+" on Y3 in that of pass 9 moves them; the passes go on to the end.
    rig.after = [&](std::size_t n) {
        if (n == 4)
            rig.queue([&f] { click(f, "Cmd_初始化"); });
        if (n == 10)
            rig.queue([&f] { click(f, "Cmd_Yp(3)"); });
    };
    click(f, "Cmd_拟合运算");
    // The estimate, 21 passes and one refresh of each click.
    EXPECT_EQ(rig.refreshes.size(), 24U);
    EXPECT_EQ(rig.progress->extent(), 100);
    const std::vector<double> expected = {50, 8.67e-7, 0.95, 100, 2.74e-4, 0.9, 200};
    const std::vector<double> shown = rig.resultValues(f);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shown[i] / expected[i], 1, 0.05) << i;
    EXPECT_TRUE(rig.fitButton->isEnabled());
    f.close();
}

TEST(ImpedanceFitRunProgram, TwoOverlaysTickedChangeNothingOfTheFit)
{
    // The repaint stages each ticked overlay through the triple that holds the fitted curve.
    std::vector<double> values[2];
    std::vector<float> fitted[2];
    for (const bool overlays : {false, true}) {
        FitRunRig rig;
        rig.openSpectrum();
        if (HasFatalFailure())
            return;
        if (overlays) {
            CurveSlots& c = rig.plot.curveSlots();
            for (std::size_t k : {1U, 2U}) {
                c.X[k].assign(41, 0);
                c.Y[k].assign(41, 0);
                c.Y2[k].assign(41, 0);
                for (std::size_t i = 0; i < 31; ++i) {
                    c.X[k][i] = rig.exp().work.gWorkX[i];
                    c.Y[k][i] = rig.measured[i] * (1 + 0.3f * static_cast<float>(k));
                    c.Y2[k][i] = rig.measuredPhase[i] * 0.5f;
                }
                c.gSlotCount[k] = 31;
            }
            // The overlay panel shown and the two legend boxes ticked.
            rig.w.setMenuChecked(QStringLiteral("menu_BackAdd"), true);
            for (int k : {1, 2}) {
                auto* box = qobject_cast<QCheckBox*>(rig.w.control(QStringLiteral("CkFb"), k));
                ASSERT_NE(box, nullptr);
                box->setChecked(true);
            }
        }
        QWidget& f = rig.openWindow();
        click(f, "Cmd_拟合运算");
        EXPECT_EQ(rig.refreshes.size(), 22U);
        values[overlays] = rig.resultValues(f);
        if (overlays) {
            // A repaint leaves the last ticked overlay staged.
            rig.plot.ReDrawCurve();
            EXPECT_EQ(rig.plot.curveSlots().gStageY, rig.plot.curveSlots().Y[2]);
        }
        fitted[overlays] = rig.plot.curveSlots().Y[kSlotFit];
        f.close();
    }
    EXPECT_EQ(values[0].size(), 7U);
    EXPECT_EQ(values[0], values[1]);
    EXPECT_EQ(fitted[0], fitted[1]);
}

TEST(ImpedanceFitRunProgram, ASpectrumTheEstimateRefusesIsNotFitted)
{
    FitRunRig rig;
    gTechnicPara.plnumtechnic = 131;
    SetDefaultPara(131);
    const std::vector<double> nine = fit::test::fallingFrequencies(1e5, 1e5 / std::pow(10.0, 1.6));
    gTechnicPara.plptwork = fit::test::writeSpectrum(rig.exp().work, knownCircuit(), nine);
    QWidget& f = rig.openWindow();
    click(f, "Cmd_拟合运算");
    ASSERT_EQ(rig.messages.shown.size(), 1U);
    EXPECT_EQ(rig.messages.shown[0].text, fit::kTooFewPoints);
    EXPECT_TRUE(rig.refreshes.empty());
    EXPECT_TRUE(rig.fitButton->isEnabled());
    EXPECT_TRUE(rig.frame->isEnabled());
    f.close();
}

} // namespace
} // namespace kvn::app::test
