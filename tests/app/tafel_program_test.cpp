// The Tafel analysis on the program's own wiring: a sweep of the simulator's corroding
// electrode opened as a Tafel plot, measured with "测量图形数据", refitted from the frame's
// boxes, its window dragged on the plot, the mode ended with "完成", and the result kept
// through Save As, New and Open.

#include "program_rig.h"

#include "analysis/tafel.h"
#include "app/tafel_wiring.h"
#include "core/number_text.h"
#include "plot/colors.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "sim/cell.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"
#include "view/plot_picture.h"
#include "whole_controls.h"

#include <QAction>
#include <QMouseEvent>
#include <QRegularExpression>

#include <cmath>

namespace kvn::app::test {
namespace {

constexpr double kStep = 0.0005; // V per sample, at 0.5 mV/s

struct TafelRig : ProgramRig {
    TafelRig() : ProgramRig(std::make_unique<sim::CorrosionCell>(sim::CorrosionParams{})) { FileChooser::setCurrent(&chooser); }
    ~TafelRig() { FileChooser::setCurrent(nullptr); }

    // A sweep of the same electrode from 0.2 V below to 0.2 V above its corrosion potential,
    // current densities written as a Tafel plot by the program's writer and opened again.
    void openSweep()
    {
        sim::CorrosionCell electrode(cell);
        std::vector<float> x, y;
        for (int k = 0; k <= 800; ++k) {
            const double e = cell.ecorr - 0.2 + kStep * k;
            x.push_back(static_cast<float>(e));
            y.push_back(static_cast<float>(electrode.stepPotentiostatic(e, 1.0) / cell.area));
        }
        gTechnicPara.plnumtechnic = 101;
        SetDefaultPara(101);
        // Iron, as the cell dialog would give it.
        gTechnicPara.GramAtomicWt = 55.85f;
        gTechnicPara.MaterialDensity = 7.87f;
        gTechnicPara.NumElectron = 2;
        gTechnicPara.plptwork = static_cast<std::int32_t>(y.size());
        ReDimCurveArrays(exp().work, gTechnicPara.plptwork);
        std::copy(x.begin(), x.end(), exp().work.gWorkX.begin());
        std::copy(y.begin(), y.end(), exp().work.gWorkY.begin());
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path("sweep.kv8"));
        ASSERT_EQ(gTechnicPara.plnumtechnic, 101) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, 801);
    }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    bool marked(const char* item) const
    {
        const QAction* a = w.menuAction(QString::fromUtf8(item));
        return a && a->isChecked();
    }
    bool shown(const char* name) const
    {
        const QWidget* c = w.control(QString::fromUtf8(name));
        return c && !c->isHidden();
    }
    QAbstractButton* button(const char* name, int index = 0) const
    {
        return qobject_cast<QAbstractButton*>(w.control(QString::fromUtf8(name), index));
    }
    QLineEdit* box(const char* name) const { return qobject_cast<QLineEdit*>(w.control(QString::fromUtf8(name))); }
    void type(const char* name, const char* text)
    {
        QLineEdit* b = box(name);
        ASSERT_NE(b, nullptr) << name;
        b->setFocus();
        b->selectAll();
        b->insert(QString::fromLatin1(text));
    }
    // The number after `label` in the result text.
    double result(const char* label) const
    {
        const QString text = textList(), name = QString::fromUtf8(label);
        const int at = text.indexOf(name);
        if (at < 0)
            return NAN;
        const QString rest = text.mid(at + name.size());
        return readValueText(rest.section(QLatin1Char('\r'), 0, 0));
    }
    QString resultText() const
    {
        const QString text = textList();
        return text.mid(text.indexOf(QStringLiteral("Eo(V) = ")));
    }
    PeakTable& peaks() { return plot.inputs().results.peaks; }
    MeasureLine ends() { return program.tafel().analysis().host.measureLine(); }

    // A black (Tafel line) or light blue (the selected branch's line) pixel within a pixel of
    // the graph point.
    bool lineAt(double x, double y) const
    {
        const PlotSurface& p1 = plot.surfaces().P1;
        const QImage& image = p1.image();
        const int px = static_cast<int>(std::lround(p1.toPixelX(x))), py = static_cast<int>(std::lround(p1.toPixelY(y)));
        const QRgb black = toQRgb(PaletteColor(0)) & 0xFFFFFFu, blue = toQRgb(PaletteColor(9)) & 0xFFFFFFu;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QPoint at(px + dx, py + dy);
                if (!image.rect().contains(at))
                    continue;
                const QRgb c = image.pixel(at) & 0xFFFFFFu;
                if (c == black || c == blue)
                    return true;
            }
        return false;
    }

    // The user's pointer on P1, in graph units.
    void mouse(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* p1 = w.control(QStringLiteral("P1"));
        auto* picture = p1 ? p1->findChild<PlotPicture*>() : nullptr;
        ASSERT_NE(picture, nullptr);
        const PlotSurface& s = plot.surfaces().P1;
        const QPointF at(s.toPixelX(x), s.toPixelY(y));
        QMouseEvent e(type, at, picture->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(picture, &e);
    }

    const sim::CorrosionParams cell{}; // the simulator's electrode
    ScriptedFileChooser chooser;
};

TEST(TafelProgram, TheCorrodingElectrodeMeasuredRefittedDraggedAndKept)
{
    TafelRig rig;
    rig.openSweep();
    if (::testing::Test::HasFatalFailure())
        return;
    const sim::CorrosionParams& c = rig.cell;

    // Measuring on: both branches fitted with the default windows.
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    EXPECT_TRUE(rig.shown("Frame_TafelMeasure"));
    EXPECT_TRUE(rig.marked("menu_MeasureData"));
    EXPECT_TRUE(rig.w.toolButton(35)->isChecked());
    ASSERT_NE(rig.button("Check_DispMeasure"), nullptr);
    EXPECT_TRUE(rig.button("Check_DispMeasure")->isChecked());
    EXPECT_TRUE(rig.button("Option_Tafel", 1)->isChecked());
    EXPECT_EQ(rig.peaks().gPeakOn[1], 1);
    EXPECT_EQ(rig.peaks().gPeakOn[2], 1);
    EXPECT_EQ(gTechnicPara.NumResult, 2);
    EXPECT_NEAR(rig.result("Eo(V) = "), c.ecorr, 1.01 * kStep) << rig.textList().toStdString();
    EXPECT_NEAR(readValueText(rig.box("Text_TafelEcMin")->text()), 0.025, kStep + 0.0005);

    // Both branches on the 60-110 mV windows.
    rig.type("Text_TafelEcMin", "0.06");
    rig.type("Text_TafelEcMax", "0.11");
    rig.button("Cmd_TafelExe")->click();
    rig.button("Option_Tafel", 2)->click();
    EXPECT_FALSE(rig.box("Text_TafelEcMin")->isEnabled());
    EXPECT_TRUE(rig.box("Text_TafelEaMin")->isEnabled());
    rig.type("Text_TafelEaMin", "0.06");
    rig.type("Text_TafelEaMax", "0.11");
    rig.button("Cmd_TafelExe")->click();
    EXPECT_NEAR(rig.result("bc(V/dec) = "), c.bc, 0.03 * c.bc) << rig.textList().toStdString();
    EXPECT_NEAR(rig.result("ba(V/dec) = "), c.ba, 0.03 * c.ba);
    EXPECT_NEAR(rig.result("Ic(A/cm^2) = "), c.icorr, 0.1 * c.icorr);
    EXPECT_NEAR(rig.result("Ia(A/cm^2) = "), c.icorr, 0.1 * c.icorr);
    // The corrosion rates of iron from the anodic current.
    const double ia = rig.result("Ia(A/cm^2) = ");
    EXPECT_NEAR(rig.result("v(g/m^2 h) = "), 373 * 55.85 * ia / 2, 1e-3 * 373 * 55.85 * ia / 2);
    EXPECT_NEAR(rig.result("d(mm/年) = "), 3280 * 55.85 * ia / (7.87 * 2), 1e-3 * 3280 * 55.85 * ia / (7.87 * 2));
    // Both Tafel lines meet Eo at their corrosion currents.
    const float eo = static_cast<float>(rig.result("Eo(V) = "));
    for (int k : {1, 2})
        EXPECT_TRUE(rig.lineAt(eo, rig.peaks().gPeakHeight[k])) << k;
    // 100 mV below Eo the cathodic line stands on its slope, and nothing above or below it.
    const double onLine = rig.peaks().gPeakHeight[1] + 0.1 / rig.peaks().gPeakArea[1];
    EXPECT_TRUE(rig.lineAt(eo - 0.1, onLine));
    for (double off : {-1.0, -0.5, -0.2, 0.2, 0.5})
        EXPECT_FALSE(rig.lineAt(eo - 0.1, onLine + off)) << off;

    // The cathodic window's far marker dragged: it stays on its side of Eo, and where it is
    // let go becomes the window.
    rig.button("Option_Tafel", 1)->click();
    ASSERT_EQ(rig.w.pub.mPj, 1);
    const MeasureLine at = rig.ends();
    EXPECT_NEAR(at.mLineX1, c.ecorr - 0.11, 2 * kStep);
    rig.mouse(QEvent::MouseMove, at.mLineX1, at.mLineY1, Qt::NoButton, Qt::NoButton);
    rig.mouse(QEvent::MouseButtonPress, at.mLineX1, at.mLineY1, Qt::LeftButton, Qt::LeftButton);
    rig.mouse(QEvent::MouseMove, eo + 0.05, at.mLineY1, Qt::NoButton, Qt::LeftButton);
    EXPECT_LE(rig.ends().mLineX1, eo - 0.02f);
    EXPECT_LE(rig.ends().mLineX1, rig.ends().mLineX2 - 0.01f + 1e-6f);
    rig.mouse(QEvent::MouseMove, eo - 0.15, at.mLineY1, Qt::NoButton, Qt::LeftButton);
    rig.mouse(QEvent::MouseButtonRelease, eo - 0.15, at.mLineY1, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(readValueText(rig.box("Text_TafelEcMax")->text()), 0.15, 0.002);
    EXPECT_EQ(rig.box("Text_TafelEcMax")->text().size(), 5); // refitted
    EXPECT_NEAR(rig.peaks().gPeakWinHi[1], 0.15, 0.002);
    EXPECT_NEAR(rig.result("bc(V/dec) = "), c.bc, 0.03 * c.bc);

    // "完成": measuring off; the result stays with the curve through a file.
    rig.button("Cmd_TafelExit")->click();
    EXPECT_FALSE(rig.shown("Frame_TafelMeasure"));
    EXPECT_FALSE(rig.marked("menu_MeasureData"));
    EXPECT_FALSE(rig.w.toolButton(35)->isChecked());
    EXPECT_TRUE(rig.w.pub.run.mNeedSave);
    const QString before = rig.resultText();
    ASSERT_TRUE(before.startsWith(QStringLiteral("Eo(V) = "))) << rig.textList().toStdString();
    rig.saveNewAndReopen(rig.chooser, rig.path("tafel.kv8"));
    EXPECT_EQ(rig.resultText(), before);
    // Measuring again takes up the stored windows.
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    EXPECT_TRUE(rig.shown("Frame_TafelMeasure"));
    EXPECT_NEAR(readValueText(rig.box("Text_TafelEcMax")->text()), 0.15, 0.002);
    EXPECT_NEAR(readValueText(rig.box("Text_TafelEaMin")->text()), 0.06, 0.002);
    EXPECT_EQ(rig.resultText(), before);
}

// The overlay panel's "显示测量线" box clears the result mark; a file opened afterwards shows
// the results it holds, and the mark is set again.
TEST(TafelProgram, ResultsOpenedWhileTheMarkIsOffAreShown)
{
    TafelRig rig;
    rig.openSweep();
    if (::testing::Test::HasFatalFailure())
        return;
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    rig.button("Cmd_TafelExit")->click();
    const QString measured = rig.resultText();
    ASSERT_TRUE(measured.startsWith(QStringLiteral("Eo(V) = "))) << rig.textList().toStdString();
    rig.chooser.answers.push_back(rig.path("tafel.kv8"));
    rig.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(rig.path("tafel.kv8"))) << rig.lastMessage();

    rig.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    QAbstractButton* line = rig.button("Check_DispMeasure");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isChecked());
    line->click();
    ASSERT_FALSE(rig.marked("menu_PeakDisp"));
    EXPECT_FALSE(rig.textList().contains(QStringLiteral("Eo(V) = "))) << rig.textList().toStdString();

    rig.chooser.answers.push_back(rig.path("tafel.kv8"));
    rig.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(gTechnicPara.plnumtechnic, 101) << rig.lastMessage();
    EXPECT_TRUE(rig.marked("menu_PeakDisp"));
    EXPECT_EQ(rig.resultText(), measured);
}

// A battery file saved before a Tafel analysis and opened after it: its panel shows none of
// the Tafel results, which belong to the curve measured.
TEST(TafelProgram, AnotherExperimentsFileShowsNoneOfTheResults)
{
    TafelRig rig;
    SetDefaultPara(152);
    gTechnicPara.plnumtechnic = 152;
    gTechnicPara.NumResult = 0;
    gTechnicPara.plptwork = 50;
    ReDimCurveArrays(rig.exp().work, gTechnicPara.plptwork);
    for (int k = 0; k < 50; ++k) {
        rig.exp().work.gWorkX[static_cast<std::size_t>(k)] = static_cast<float>(k);
        rig.exp().work.gWorkY[static_cast<std::size_t>(k)] = 3.6f - 0.001f * static_cast<float>(k);
    }
    rig.chooser.answers.push_back(rig.path("battery.kv8"));
    rig.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(rig.path("battery.kv8"))) << rig.lastMessage();

    rig.openSweep();
    if (::testing::Test::HasFatalFailure())
        return;
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    ASSERT_TRUE(rig.textList().contains(QStringLiteral("bc(V/dec) = "))) << rig.textList().toStdString();

    rig.w.pub.run.mNeedSave = false;
    rig.chooser.answers.push_back(rig.path("battery.kv8"));
    rig.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(gTechnicPara.plnumtechnic, 152) << rig.lastMessage();
    for (const char* line : {"Eo(V)", "bc(V/dec)", "Ic(A/cm^2)", "ba(V/dec)", "Ia(A/cm^2)", "v(g/m^2 h)", "d(mm/年)"})
        EXPECT_FALSE(rig.textList().contains(QString::fromUtf8(line))) << line << "\n" << rig.textList().toStdString();
}

// The panel "塔菲尔数据测量" at the main window's default size (1024 x 720) and larger: every
// control shows whole (at least its minimum size), inside the panel, and none covers another;
// and as the window shows it, nothing of the window (the progress bar below) covers any of it.
TEST(TafelProgram, ThePanelShowsEveryControlWhole)
{
    TafelRig rig;
    rig.openSweep();
    if (::testing::Test::HasFatalFailure())
        return;
    rig.w.show();
    for (const QSize size : {QSize(1024, 720), QSize(1366, 728)}) {
        SCOPED_TRACE(size.width());
        rig.w.resize(size);
        QCoreApplication::processEvents();
        if (!rig.marked("menu_MeasureData"))
            rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
        QCoreApplication::processEvents();
        QWidget* panel = rig.w.control(QStringLiteral("Frame_TafelMeasure"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        std::vector<QWidget*> shown;
        for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible())
                shown.push_back(c);
        EXPECT_EQ(shown.size(), 14u); // the two branches, four limits with their labels, three buttons, the tick
        for (QWidget* c : shown) {
            const std::string name = c->objectName().toStdString() + "(" + c->property("index").toString().toStdString() + ")";
            const QSize least = c->minimumSizeHint();
            EXPECT_GE(c->width(), least.width()) << name;
            EXPECT_GE(c->height(), least.height()) << name;
            EXPECT_TRUE(panel->rect().contains(c->geometry())) << name;
            for (QWidget* d : shown)
                if (d != c) {
                    EXPECT_FALSE(c->geometry().intersects(d->geometry()))
                        << name << " and " << d->objectName().toStdString();
                }
        }
        EXPECT_EQ(kvn::test::wholeControlFaults(panel).join(QLatin1Char('\n')).toStdString(), "");
    }
}

} // namespace
} // namespace kvn::app::test
