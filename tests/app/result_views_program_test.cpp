// The technique result views in the running program: files of the pulsed detection and
// square-wave techniques written by the program's writer and opened through File > Open,
// their view opened from "选择显示模式(...)", its choices and overlay buttons, the stored
// main curve of a save, and the views that opening another file closes.

#include "app/legend_boxes.h"
#include "plot/plot_engine.h"
#include "program_rig.h"
#include "technique/factory_examples.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace kvn::app::test {
namespace {

const QString k031 = QStringLiteral("frm_显示031前置曲线后置曲线");
const QString k071 = QStringLiteral("frm_显示071差分脉冲电流检测");
const QString k072 = QStringLiteral("frm_显示072双差分脉冲电流检测");
constexpr int kPoints = 40;

// Column c of point i of the pulse currents.
float pulse(int c, int i) { return static_cast<float>(c * 100 + (c % 2 ? i : (i % 7) * 3)); }

struct ViewsRig : ProgramRig {
    ViewsRig() { FileChooser::setCurrent(&chooser); }
    ~ViewsRig() { FileChooser::setCurrent(nullptr); }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    // A record of `code` with pulse currents (71, 72) or both electrodes' curves (31),
    // saved with Save As, emptied and read again.
    void writeAndOpen(std::int16_t code, const char* name, std::int32_t e2Mode = 0)
    {
        gTechnicPara.plnumtechnic = code;
        SetDefaultPara(code);
        gTechnicPara.NumE2Mode = e2Mode;
        gTechnicPara.plptwork = kPoints;
        WorkCurves& w = exp().work;
        ReDimCurveArrays(w, kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const auto s = static_cast<std::size_t>(i);
            w.gWorkX[s] = 0.01f * static_cast<float>(i);
            for (int c = 1; c <= 4; ++c)
                w.gPulseYY[s][static_cast<std::size_t>(c)] = pulse(c, i);
            w.gWorkY[s] = 1.0f + static_cast<float>(i);
            w.gWorkY2[s] = 2.0f + static_cast<float>(i);
            w.gWorkY3[s] = 3.0f + static_cast<float>(i);
            w.gWorkY4[s] = 4.0f + static_cast<float>(i);
        }
        this->w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        ASSERT_EQ(gTechnicPara.plnumtechnic, code) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, kPoints);
    }
    void open(const char* name)
    {
        chooser.answers.push_back(path(name));
        w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    }
    void saveAs(const char* name)
    {
        chooser.answers.push_back(path(name));
        w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    }
    // The view the display-form menu opens.
    QWidget* openView(const QString& name)
    {
        w.runMenuCommand(QStringLiteral("menu_选相显示"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name)
                return top;
        return nullptr;
    }
    void press(QWidget& view, const QString& name)
    {
        auto* b = view.findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    std::vector<float> head(const std::vector<float>& a) const { return {a.begin(), a.begin() + kPoints}; }
    std::vector<float> column(int plus, int minus = 0) const
    {
        std::vector<float> v;
        for (int i = 0; i < kPoints; ++i)
            v.push_back(pulse(plus, i) - (minus ? pulse(minus, i) : 0.0f));
        return v;
    }
    std::int32_t count(int k) { return program.plot().curveSlots().gSlotCount[static_cast<std::size_t>(k)]; }
    std::vector<float> slotY(int k) { return head(program.plot().curveSlots().Y[static_cast<std::size_t>(k)]); }
    QImage picture() const { return plot.surfaces().P1.image(); }

    ScriptedFileChooser chooser;
    LegendBoxes legends{w};
};

TEST(ResultViewsProgram, TheDoublePulseViewRewritesTheCurveFillsOverlaysAndSavesItsDifferences)
{
    ViewsRig r;
    r.writeAndOpen(72, "double.kv8");
    // The save stored both differences, whatever the work arrays held.
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(2, 1));
    EXPECT_EQ(r.head(r.exp().work.gWorkY2), r.column(4, 3));

    QWidget* view = r.openView(k072);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("双差分脉冲"));
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->pos(), r.w.frameGeometry().topLeft());

    const QImage before = r.picture();
    r.press(*view, QStringLiteral("Option_选择主曲线(3)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(3));
    EXPECT_EQ(r.head(r.exp().work.gWorkY2), r.column(3));
    EXPECT_TRUE(r.legends.ticked(0));
    EXPECT_NE(r.picture(), before);

    ASSERT_FALSE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    EXPECT_TRUE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    const char16_t* captions[] = {u"", u"", u"A组前置曲线", u"A组后置曲线", u"A组差分曲线",
                                  u"", u"B组前置曲线", u"B组后置曲线", u"B组差分曲线"};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.legends.caption(k), QString::fromUtf16(captions[k])) << k;
        EXPECT_EQ(r.legends.ticked(k), k == 2 || k == 3 || k == 6 || k == 7) << k;
        EXPECT_EQ(r.count(k), k == 1 || k == 5 ? 0 : kPoints) << k;
    }
    EXPECT_EQ(r.slotY(8), r.column(4, 3));

    // Saved while choice 3 and the overlays show: the differences, no overlays, no view.
    r.saveAs("double-saved.kv8");
    EXPECT_FALSE(view->isVisible());
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(r.count(k), 0) << k;
    r.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    r.open("double-saved.kv8");
    ASSERT_EQ(gTechnicPara.plptwork, kPoints) << r.lastMessage();
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(2, 1));
    EXPECT_EQ(r.head(r.exp().work.gWorkY2), r.column(4, 3));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(r.count(k), 0) << k;

    // Shown anew, its choices start from nothing; the overlays clear again.
    view = r.openView(k072);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(view->findChild<QRadioButton*>(QStringLiteral("Option_选择主曲线(%1)").arg(i))->isChecked());
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    r.press(*view, QStringLiteral("Cmd_清除叠加曲线"));
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.count(k), 0) << k;
        EXPECT_FALSE(r.legends.ticked(k)) << k;
        EXPECT_EQ(r.legends.caption(k), QString()) << k;
    }
}

TEST(ResultViewsProgram, ABlankSubtractionLeavesThePulseCurrentsOfADoublePulseCurve)
{
    ViewsRig r;
    r.writeAndOpen(72, "blank.kv8");
    const auto pulses = r.exp().work.gPulseYY;
    ASSERT_GE(pulses.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(pulses[5][3], pulse(3, 5));
    r.chooser.answers.push_back(r.path("blank.kv8"));
    r.w.runMenuCommand(QStringLiteral("menu_空白扣除"));
    ASSERT_EQ(r.head(r.exp().work.gWorkY), std::vector<float>(kPoints, 0.0f)) << r.lastMessage();
    for (int i = 0; i < kPoints; ++i)
        for (int c = 1; c <= 4; ++c)
            ASSERT_EQ(r.exp().work.gPulseYY[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)], pulse(c, i))
                << i << " " << c;
    // So the view still has the measured currents.
    QWidget* view = r.openView(k072);
    ASSERT_NE(view, nullptr);
    r.press(*view, QStringLiteral("Option_选择主曲线(1)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(2));
}

TEST(ResultViewsProgram, DeletingTheFirstPointsOfADoublePulseCurveMovesItsPulseCurrentsWithIt)
{
    ViewsRig r;
    r.writeAndOpen(72, "deleted.kv8");
    r.w.runMenuCommand(QStringLiteral("menu_阻抗谱删除首尾样点"));
    auto* count = qobject_cast<QLineEdit*>(r.w.control(QStringLiteral("Text_每次删除点数")));
    ASSERT_NE(count, nullptr);
    count->setText(QStringLiteral("5"));
    for (const char* b : {"Cmd_阻抗谱删点_首点", "Cmd_阻抗谱删点_完成"}) {
        auto* button = qobject_cast<QAbstractButton*>(r.w.control(QString::fromUtf8(b)));
        ASSERT_NE(button, nullptr) << b;
        button->click();
    }
    ASSERT_EQ(gTechnicPara.plptwork, kPoints - 5) << r.lastMessage();
    QWidget* view = r.openView(k072);
    ASSERT_NE(view, nullptr);
    r.press(*view, QStringLiteral("Option_选择主曲线(4)"));
    const std::vector<float> expected = r.column(4);
    EXPECT_EQ(std::vector<float>(r.exp().work.gWorkY.begin(), r.exp().work.gWorkY.begin() + kPoints - 5),
              std::vector<float>(expected.begin() + 5, expected.end()));
}

TEST(ResultViewsProgram, ThePulseViewShowsItsChoicesAndAnotherFileClosesItButNotTheSquareWaveView)
{
    ViewsRig r;
    r.writeAndOpen(71, "single.kv8");
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(2, 1));
    QWidget* view = r.openView(k071);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("差分脉冲"));
    const std::vector<float> expected[] = {r.column(1), r.column(2), r.column(2, 1)};
    for (int choice : {0, 1, 2}) {
        r.press(*view, QStringLiteral("Option_选择主曲线(%1)").arg(choice));
        EXPECT_EQ(r.head(r.exp().work.gWorkY), expected[choice]) << choice;
    }
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    const char16_t* captions[] = {u"", u"", u"前置曲线", u"后置曲线", u"差分曲线", u"", u"", u"", u""};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.legends.caption(k), QString::fromUtf16(captions[k])) << k;
        EXPECT_EQ(r.legends.ticked(k), k == 2 || k == 3) << k;
    }
    EXPECT_EQ(r.slotY(4), r.column(2, 1));

    // A square-wave file closes the pulse view; its own view stays through the next file.
    r.writeAndOpen(31, "square.kv8", 1);
    EXPECT_FALSE(view->isVisible());
    QWidget* square = r.openView(k031);
    ASSERT_NE(square, nullptr);
    r.open("single.kv8");
    ASSERT_EQ(gTechnicPara.plnumtechnic, 71);
    EXPECT_TRUE(square->isVisible());
}

TEST(ResultViewsProgram, TheSquareWaveViewOverlaysBothElectrodesAndDecidesItsE2FrameAtLoad)
{
    ViewsRig r;
    r.writeAndOpen(31, "square.kv8", 0);
    QWidget* view = r.openView(k031);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("显示模式"));
    const int left = r.w.frameGeometry().left() - 2300 * r.w.logicalDpiX() / 1440;
    EXPECT_EQ(view->pos().x(), left);
    QWidget* e2 = view->findChild<QGroupBox*>(QStringLiteral("Frame_第2工作电极"));
    ASSERT_NE(e2, nullptr);
    EXPECT_FALSE(e2->isVisible());

    const WorkCurves& w = r.exp().work;
    const char* e1[] = {"Cmd_叠加E1前置曲线", "Cmd_叠加E1后置曲线", "Cmd_叠加E1差分曲线"};
    for (const char* b : e1)
        r.press(*view, QString::fromUtf8(b));
    std::vector<float> post;
    for (int i = 0; i < kPoints; ++i)
        post.push_back(w.gWorkY3[static_cast<std::size_t>(i)] + w.gWorkY[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r.slotY(1), r.head(w.gWorkY3));
    EXPECT_EQ(r.slotY(2), post);
    EXPECT_EQ(r.slotY(3), r.head(w.gWorkY));
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(r.legends.ticked(k)) << k;
    EXPECT_EQ(r.legends.caption(2), QStringLiteral("E1后置曲线"));

    // The mode changed later shows the frame only once the view loads again.
    gTechnicPara.NumE2Mode = 1;
    r.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    EXPECT_FALSE(e2->isVisible());
    view->close();
    r.openView(k031);
    EXPECT_TRUE(e2->isVisible());
    r.press(*view, QStringLiteral("Cmd_叠加E2后置曲线"));
    std::vector<float> post2;
    for (int i = 0; i < kPoints; ++i)
        post2.push_back(w.gWorkY4[static_cast<std::size_t>(i)] + w.gWorkY2[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r.slotY(5), post2);
    EXPECT_EQ(r.legends.caption(5), QStringLiteral("E2后置曲线"));

    r.press(*view, QStringLiteral("Cmd_清除E1叠加曲线"));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(r.count(k), 0) << k;
    EXPECT_EQ(r.count(5), kPoints);
    r.press(*view, QStringLiteral("Cmd_清除E2叠加曲线"));
    EXPECT_EQ(r.count(5), 0);
}

} // namespace
} // namespace kvn::app::test
