// The overlay panel of the running program: a cyclic voltammogram saved and loaded back
// as overlay 1 through its load button.

#include "app/settings/color_chooser.h"
#include "app/settings/settings_windows.h"
#include "plot/colors.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "technique/technic_chooser_window.h"
#include "view/plot_picture.h"
#include "whole_controls.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct OverlayRig : ProgramRig {
    OverlayRig() { FileChooser::setCurrent(&chooser); }
    ~OverlayRig() { FileChooser::setCurrent(nullptr); }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    QCheckBox* legend(int k) const { return qobject_cast<QCheckBox*>(w.control(QStringLiteral("CkFb"), k)); }
    QAbstractButton* load(int k) const
    {
        return qobject_cast<QAbstractButton*>(w.control(QStringLiteral("Cmd_LoadBack"), k));
    }
    bool panelShown() const { return !w.control(QStringLiteral("PicBackAdd"))->isHidden(); }
    bool toolPressed() const { return w.toolButton(30)->isChecked(); }
    // Pixels of the plot picture in the colour of curve slot k.
    int pixelsOfSlot(int k) const
    {
        const QImage& image = plot.surfaces().P1.image();
        const QRgb colour = toQRgb(plot.curveSlots().gSlotColor[static_cast<std::size_t>(k)]);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
        return n;
    }


    ScriptedFileChooser chooser;
};

// The legend at start shows the curve slots' colours: the one table the graph draws with.
TEST(ProgramOverlays, TheLegendAtStartShowsTheCurveSlots)
{
    OverlayRig p;
    const CurveSlots& curves = p.plot.curveSlots();
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const Colour c = curves.gSlotColor[static_cast<std::size_t>(k)];
        EXPECT_EQ(c, gCurveColor()[static_cast<std::size_t>(k)]);
        ASSERT_NE(p.legend(k), nullptr);
        EXPECT_EQ(p.legend(k)->palette().color(QPalette::WindowText), QColor::fromRgb(toQRgb(c)));
    }
}

TEST(ProgramOverlays, ASavedRunLoadsAsOverlayOneAndIsDrawn)
{
    OverlayRig p;
    p.runCyclicVoltammogram();
    const std::int32_t n = gTechnicPara.plptwork;
    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("cv1.kv8"))) << p.lastMessage();
    const std::size_t shown = p.messages.shown.size();

    // The tool-bar button opens the panel and stays pressed while it is open.
    ASSERT_FALSE(p.panelShown());
    p.w.tbToolBar_ButtonClick(QStringLiteral("叠加曲线"));
    ASSERT_TRUE(p.panelShown());
    EXPECT_TRUE(p.toolPressed());
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    EXPECT_EQ(p.load(0)->text(), QStringLiteral("主曲线"));
    EXPECT_EQ(p.load(1)->text(), QStringLiteral("叠加1"));
    EXPECT_EQ(p.pixelsOfSlot(1), 0);

    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.load(1)->click();
    EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[1], n);
    EXPECT_TRUE(p.legend(1)->isChecked());
    EXPECT_EQ(p.legend(1)->text(), QStringLiteral("cv1"));
    EXPECT_EQ(p.legend(1)->toolTip(), p.path("cv1.kv8"));
    // The main curve unticked: what the plot shows in blue is the overlay alone.
    p.legend(0)->setChecked(false);
    EXPECT_GT(p.pixelsOfSlot(1), 50);
    EXPECT_EQ(p.pixelsOfSlot(0), 0);

    // Closed, the panel takes its overlays off the graph and keeps them.
    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    EXPECT_FALSE(p.panelShown());
    EXPECT_FALSE(p.toolPressed());
    EXPECT_EQ(p.pixelsOfSlot(1), 0);
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[1], n);
    EXPECT_TRUE(p.legend(1)->isChecked());
}

// The panel as the main window shows it, at its start size and at the laptop's 1366 x 728,
// with curves loaded: the curve names, the display options and the buttons show whole, and
// the progress bar below covers none of them.
TEST(ProgramOverlays, ThePanelShowsEveryControlWhole)
{
    OverlayRig p;
    p.runCyclicVoltammogram();
    if (::testing::Test::HasFatalFailure())
        return;
    p.chooser.answers.push_back(p.path("cv_100mV.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("cv_100mV.kv8"))) << p.lastMessage();
    p.w.show();
    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    ASSERT_TRUE(p.panelShown());
    for (int k : {1, 8}) {
        p.chooser.answers.push_back(p.path("cv_100mV.kv8"));
        p.load(k)->click();
        ASSERT_EQ(p.legend(k)->text(), QStringLiteral("cv_100mV")) << p.lastMessage();
    }
    for (const QSize size : {QSize(1024, 720), QSize(1366, 728)}) {
        SCOPED_TRACE(size.width());
        p.w.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(kvn::test::wholeControlFaults(p.w.control(QStringLiteral("PicBackAdd"))).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// 文件 → 新建 after a run with an overlay: no technique, so the graph draws neither the
// former main curve nor its headline; the overlay stays loaded in its slot and legend.
TEST(ProgramOverlays, NewLeavesAnEmptyGraphAndKeepsTheOverlaysSlot)
{
    OverlayRig p;
    p.runCyclicVoltammogram();
    const std::int32_t n = gTechnicPara.plptwork;
    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("cv1.kv8"))) << p.lastMessage();
    p.w.tbToolBar_ButtonClick(QStringLiteral("叠加曲线"));
    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.load(1)->click();
    ASSERT_EQ(p.plot.curveSlots().gSlotCount[1], n) << p.lastMessage();
    ASSERT_GT(p.pixelsOfSlot(0), 50);
    const auto uniform = [](const QImage& im) {
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (im.pixel(x, y) != im.pixel(0, 0))
                    return false;
        return true;
    };
    ASSERT_FALSE(uniform(p.plot.surfaces().Pic.image())) << "the headline is drawn";

    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_EQ(gTechnicPara.plnumtechnic, 0);
    EXPECT_EQ(p.pixelsOfSlot(0), 0);
    EXPECT_TRUE(uniform(p.plot.surfaces().P1.image())) << "an empty graph";
    EXPECT_EQ(p.w.globals().gHeadLine, QString()); // MakeTxtPara leaves it empty with no technique
    EXPECT_TRUE(uniform(p.plot.surfaces().Pic.image())) << "no headline";
    EXPECT_EQ(p.plot.curveSlots().gSlotCount[1], n);
    EXPECT_TRUE(p.legend(1)->isChecked());
}

// Closing the panel with the main curve unticked: the repaint ticks it again, and that
// tick refits the view to the main curve before the repaint goes on.
TEST(ProgramOverlays, ClosingThePanelTicksTheMainCurveAndFitsTheViewToIt)
{
    OverlayRig p;
    p.runCyclicVoltammogram();
    p.chooser.answers.push_back(p.path("first.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("first.kv8"))) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const ViewWindow mainFit = p.view();

    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    p.chooser.answers.push_back(p.path("first.kv8"));
    p.load(1)->click();
    ASSERT_TRUE(p.legend(1)->isChecked());
    p.legend(0)->setChecked(false);

    p.w.runMenuCommand(QStringLiteral("menu_BackAdd"));
    EXPECT_TRUE(p.legend(0)->isChecked());
    EXPECT_GT(p.pixelsOfSlot(0), 50);
    EXPECT_EQ(p.pixelsOfSlot(1), 0);
    EXPECT_EQ(p.view().mDispXCenter, mainFit.mDispXCenter);
    EXPECT_EQ(p.view().mDispXScale, mainFit.mDispXScale);
    EXPECT_EQ(p.view().mDispYCenter, mainFit.mDispYCenter);
    EXPECT_EQ(p.view().mDispYScale, mainFit.mDispYScale);
}

// The panel's boxes reach the plot's display options and the graph settings, and the
// settings' own choices show in the boxes.
TEST(ProgramOverlays, DisplayBoxesStoreTheirChoiceAndStayInStepWithTheGraphSettings)
{
    OverlayRig p;
    const auto box = [&p](const char* name, int index = 0) {
        auto* b = qobject_cast<QCheckBox*>(p.w.control(QString::fromUtf8(name), index));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    const auto widths = [&box] {
        return std::array<bool, 3>{box("Check_显示细中粗", 1)->isChecked(), box("Check_显示细中粗", 2)->isChecked(),
                                   box("Check_显示细中粗", 3)->isChecked()};
    };
    GraphSettingsStore& fg = p.program.settings().FG;
    const DisplayOptions& o = p.plot.display();

    // The start states.
    EXPECT_TRUE(box("Check_显示连线")->isChecked());
    EXPECT_FALSE(box("Check_显示样点")->isChecked());
    EXPECT_TRUE(box("Check_显示彩色")->isChecked());
    EXPECT_TRUE(box("Check_显示坐标网格")->isChecked());
    EXPECT_TRUE(box("Check_显示坐标刻度")->isChecked());
    EXPECT_EQ(widths(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(box("Check_显示细中粗", 3)->text(), QStringLiteral("粗"));

    box("Check_显示细中粗", 3)->click();
    EXPECT_EQ(widths(), (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(fg.options.lineWidth, 3);
    EXPECT_EQ(o.gLineWidth, 3);
    box("Check_显示细中粗", 3)->click(); // the ticked one stays ticked
    EXPECT_EQ(widths(), (std::array<bool, 3>{false, false, true}));
    // The graph settings' own option reaches the width the plot draws with at once, with
    // no repaint between, and a repaint keeps it.
    fg.selectLineWidth(2);
    EXPECT_EQ(widths(), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(o.gLineWidth, 2);
    p.plot.ReDrawCurve();
    EXPECT_EQ(o.gLineWidth, 2);
    fg.Form_Activate(); // showing FG again offers the plot's width
    EXPECT_EQ(fg.options.lineWidth, 2);

    // Lines and markers are never both off.
    box("Check_显示连线")->click();
    EXPECT_TRUE(box("Check_显示连线")->isChecked());
    EXPECT_EQ(o.Check_显示连线, 1);
    box("Check_显示样点")->click();
    box("Check_显示连线")->click();
    EXPECT_EQ(o.Check_显示样点, 1);
    EXPECT_EQ(o.Check_显示连线, 0);
    EXPECT_FALSE(box("Check_显示连线")->isChecked());
    box("Check_显示彩色")->click();
    EXPECT_EQ(o.Check_显示彩色, 0);

    // A solid grid chosen in the settings, the box off and on again: the dashed grid.
    fg.selectGrid(2);
    EXPECT_TRUE(box("Check_显示坐标网格")->isChecked());
    box("Check_显示坐标网格")->click();
    EXPECT_EQ(fg.options.grid, 0);
    box("Check_显示坐标网格")->click();
    EXPECT_EQ(fg.options.grid, 1);
    box("Check_显示坐标刻度")->click();
    EXPECT_FALSE(fg.options.Check_Graduation);
    fg.setGraduation(true);
    EXPECT_TRUE(box("Check_显示坐标刻度")->isChecked());

    // The double-click on the plot's margin switches the log scale and the thousands.
    QWidget* pic = p.w.control(QStringLiteral("Pic"));
    auto* margin = pic->findChild<PlotPicture*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(margin, nullptr);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), margin->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(margin, &twice);
    EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_ScaleLog"))->isChecked());
    EXPECT_TRUE(fg.options.Check_X1000);
    EXPECT_TRUE(fg.options.Check_Y1000);

    // Without a technique whose axes can be exchanged the entry sets no mark.
    p.w.runMenuCommand(QStringLiteral("menu_坐标系转置"));
    EXPECT_FALSE(p.w.menuAction(QStringLiteral("menu_坐标系转置"))->isChecked());

    // The test panel's time-wave box shows and hides the sample-time window.
    p.w.windows.add(QStringLiteral("F3"), [&p] { return new QWidget(&p.w, Qt::Window); });
    box("Check_TimeWave")->click();
    ASSERT_NE(p.w.windows.window(QStringLiteral("F3")), nullptr);
    EXPECT_TRUE(p.w.windows.window(QStringLiteral("F3"))->isVisible());
    box("Check_TimeWave")->click();
    EXPECT_FALSE(p.w.windows.window(QStringLiteral("F3"))->isVisible());
}

// Each swatch shows its slot's marker; a double-click changes the slot's colour.
TEST(ProgramOverlays, SwatchesShowTheMarkersAndADoubleClickRecoloursTheSlot)
{
    OverlayRig p;
    ScriptedColorChooser colours;
    ColorChooser* const dialog = p.program.settings().FG.colors;
    p.program.settings().FG.colors = &colours;
    const auto swatch = [&p](int k) {
        return p.w.control(QStringLiteral("Pb"), k)->findChild<PlotPicture*>(QString(), Qt::FindDirectChildrenOnly);
    };
    const auto count = [](const QImage& image, Colour c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFFu) == (toQRgb(c) & 0xFFFFFFu);
        return n;
    };
    ASSERT_NE(swatch(2), nullptr);
    const Colour magenta = p.plot.curveSlots().gSlotColor[2];
    EXPECT_GT(count(swatch(2)->surface().image(), magenta), 0);
    EXPECT_GT(count(swatch(2)->surface().image(), rgbColour(255, 255, 255)), 0);

    const auto doubleClick = [&](int k) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), swatch(k)->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(swatch(k), &twice);
    };
    doubleClick(2); // cancelled
    EXPECT_EQ(colours.initials, std::vector<std::int32_t>{magenta});
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[2], magenta);

    const Colour green = rgbColour(0, 160, 0);
    colours.answers.push_back(green);
    doubleClick(2);
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[2], green);
    EXPECT_EQ(p.legend(2)->palette().color(QPalette::WindowText), QColor::fromRgb(toQRgb(green)));
    const QImage& image = swatch(2)->surface().image();
    EXPECT_EQ(count(image, green), image.width() * image.height());
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[3], gCurveColor()[3]);
    p.program.settings().FG.colors = dialog;
}

} // namespace
