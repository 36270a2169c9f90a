// The impedance fit on the program's own wiring: a spectrum of a known R(QR)(QR) circuit
// written to a 131 data file and opened with File > Open, "测量图形数据" opening the fitting
// window, the initial estimate shown in its boxes and over the measured spectrum on the
// graph, the manual steps moving it, and the close taking the fitted curve away again.

#include "analysis/impedance_fit/fit_driver.h"
#include "plot/plot_state.h"
#include "impedance_spectrum_rig.h"
#include "technique/factory_examples.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>

#include <cmath>

namespace kvn::app::test {
namespace {

namespace fit = analysis::impedance_fit;

struct FitRig : ImpedanceSpectrumRig {
    QWidget& window()
    {
        QWidget* f = w.windows.window(kFitWindow);
        EXPECT_NE(f, nullptr);
        return *f;
    }
    template <typename T>
    T* control(const QString& name)
    {
        auto* c = window().findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString boxText(const char* box, int k)
    {
        return control<QLineEdit>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(box)).arg(k))->text();
    }
    QString resultText() { return control<QPlainTextEdit>(QStringLiteral("Text_拟合结果"))->toPlainText(); }

};

TEST(ImpedanceFitProgram, TheEstimatedCircuitOverTheOpenedSpectrum)
{
    FitRig rig;
    rig.openSpectrum();
    if (HasFatalFailure())
        return;
    rig.plot.ReDrawCurve();
    const int before = rig.lightBluePixels();

    rig.w.toolButton(35)->trigger();
    QWidget& f = rig.window();
    ASSERT_TRUE(f.isVisible());
    EXPECT_FALSE(rig.w.toolButton(35)->isChecked());
    EXPECT_TRUE(rig.plot.state().gf_FitShown);

    // The catalogue's five models, the first chosen.
    const char* captions[] = {"R(CR)", "R(CR)(CR)", "R(QR)", "R(QR)Q", "R(QR)(QR)"};
    for (int j = 1; j <= 10; ++j) {
        auto* o = rig.control<QRadioButton>(QStringLiteral("Option_模型(%1)").arg(j));
        EXPECT_EQ(o->isVisible(), j <= 5) << j;
        if (j <= 5) {
            EXPECT_EQ(o->text(), QString::fromLatin1(captions[j - 1])) << j;
        }
    }
    auto* frame = rig.control<QGroupBox>(QStringLiteral("Frame_模型"));
    EXPECT_TRUE(rig.control<QRadioButton>(QStringLiteral("Option_模型(1)"))->isChecked());
    EXPECT_EQ(frame->title(), QStringLiteral("模型1：R(CR)"));
    rig.control<QRadioButton>(QStringLiteral("Option_模型(3)"))->click();
    EXPECT_EQ(frame->title(), QStringLiteral("模型11：R(QR)"));

    rig.control<QRadioButton>(QStringLiteral("Option_模型(5)"))->click();
    EXPECT_EQ(frame->title(), QStringLiteral("模型13：R(QR)(QR)"));
    click(f, "Cmd_初始化");
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.lastMessage();
    const fit::test::Generator g = knownCircuit();
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(rig.boxText("Text_Y", k).toDouble() / g.y[i], 1, 0.1) << k;
        if (g.n[i] == 0) {
            EXPECT_EQ(rig.boxText("Text_N", k), QStringLiteral("0")) << k;
        } else {
            EXPECT_NEAR(rig.boxText("Text_N", k).toDouble() / g.n[i], 1, 0.1) << k;
        }
    }
    for (int k = 6; k <= 10; ++k)
        EXPECT_TRUE(rig.boxText("Text_Y", k).isEmpty()) << k;
    const QString result = rig.resultText();
    EXPECT_TRUE(result.startsWith(QStringLiteral("拟合结果:"))) << result.toStdString();
    EXPECT_EQ(result.count(QStringLiteral("R = ")), 3) << result.toStdString();
    EXPECT_EQ(result.count(QStringLiteral(", n = ")), 2) << result.toStdString();

    // The fitted spectrum lies in slot 9 and is drawn in light blue.
    EXPECT_EQ(rig.plot.curveSlots().gSlotCount[kSlotFit], 31);
    const int shown = rig.lightBluePixels();
    EXPECT_GT(shown, before + 20);

    // "+" on R1's conductance and "-" twice move the drawn curve.
    const double y3 = rig.boxText("Text_Y", 3).toDouble();
    const QImage estimated = rig.plot.surfaces().P1.image();
    const std::vector<float> slot9 = rig.plot.curveSlots().Y[kSlotFit];
    click(f, "Cmd_Yp(3)");
    EXPECT_NE(rig.plot.curveSlots().Y[kSlotFit], slot9);
    EXPECT_NE(rig.plot.surfaces().P1.image(), estimated);
    const QImage raised = rig.plot.surfaces().P1.image();
    click(f, "Cmd_Ym(3)");
    click(f, "Cmd_Ym(3)");
    EXPECT_NE(rig.plot.surfaces().P1.image(), raised);
    EXPECT_NEAR(rig.boxText("Text_Y", 3).toDouble() / (y3 / std::pow(2.0, 0.01)), 1, 1e-5);

    // Closed: the next repaint has no slot 9.
    f.close();
    EXPECT_FALSE(rig.plot.state().gf_FitShown);
    rig.plot.ReDrawCurve();
    EXPECT_EQ(rig.lightBluePixels(), before);

    // Saved, emptied and opened again: the measured spectrum as it was, no fitted curve.
    rig.w.pub.run.mNeedSave = true;
    rig.saveNewAndReopen(rig.chooser, rig.home.filePath(QStringLiteral("again.kv8")));
    EXPECT_EQ(rig.exp().work.gWorkY, rig.measured);
    EXPECT_EQ(rig.exp().work.gWorkY2, rig.measuredPhase);
    rig.plot.ReDrawCurve();
    EXPECT_EQ(rig.lightBluePixels(), before);

    // Opened again, the window loads anew: the first model, multipliers reset.
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(frame->title(), QStringLiteral("模型1：R(CR)"));
    EXPECT_TRUE(rig.control<QRadioButton>(QStringLiteral("Option_模型(1)"))->isChecked());
    f.close();
}

// The boxes of the window as the user types into them before a step.
TEST(ImpedanceFitProgram, TheManualStepsTakeTheTypedValue)
{
    FitRig rig;
    rig.openSpectrum();
    if (HasFatalFailure())
        return;
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    QWidget& f = rig.window();
    click(f, "Cmd_初始化"); // model 1, R(CR)
    auto* y2 = rig.control<QLineEdit>(QStringLiteral("Text_Y(2)"));
    y2->setText(QStringLiteral("0.002"));
    click(f, "Cmd_Ym(2)");
    EXPECT_FLOAT_EQ(y2->text().toFloat(), static_cast<float>(0.002 / std::pow(2.0, 0.01)));

    // A resistor's exponent, a row beyond the circuit and a text that is no number: no step.
    const std::vector<float> slot9 = rig.plot.curveSlots().Y[kSlotFit];
    const QString n1 = rig.boxText("Text_N", 1), result = rig.resultText();
    click(f, "Cmd_Np(1)");
    click(f, "Cmd_Yp(4)");
    rig.control<QLineEdit>(QStringLiteral("Text_Y(3)"))->setText(QStringLiteral("abc"));
    click(f, "Cmd_Yp(3)");
    EXPECT_EQ(rig.plot.curveSlots().Y[kSlotFit], slot9);
    EXPECT_EQ(rig.boxText("Text_N", 1), n1);
    EXPECT_EQ(rig.boxText("Text_Y", 3), QStringLiteral("abc"));
    EXPECT_EQ(rig.resultText(), result);
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.lastMessage();
    f.close();
}

TEST(ImpedanceFitProgram, TheEstimateRefusesASpectrumTooShortForItsWindows)
{
    FitRig rig;
    gTechnicPara.plnumtechnic = 131;
    SetDefaultPara(131);
    const std::vector<double> nine = fit::test::fallingFrequencies(1e5, 1e5 / std::pow(10.0, 1.6));
    gTechnicPara.plptwork = fit::test::writeSpectrum(rig.exp().work, knownCircuit(), nine);
    ASSERT_EQ(gTechnicPara.plptwork, 9);
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    QWidget& f = rig.window();
    click(f, "Cmd_初始化");
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, fit::kTooFewPoints);
    EXPECT_EQ(rig.plot.curveSlots().gSlotCount[kSlotFit], 0);
    EXPECT_EQ(rig.boxText("Text_Y", 1), QStringLiteral("0.001")); // as designed, untouched
    f.close();
}

} // namespace
} // namespace kvn::app::test
