// The technique result views in the running program: files of the pulsed detection and
// square-wave techniques written by the program's writer and opened through File > Open,
// their view opened from "选择显示模式(...)", its choices and overlay buttons, the stored
// main curve of a save, and the views that opening another file closes.

#include "app/legend_boxes.h"
#include "app/file_wiring.h"
#include "datafile/file_menu.h"
#include "plot/plot_engine.h"
#include "process/ac_evaluation.h"
#include "process/noise_spectrum.h"
#include "process/view_adjust.h"
#include "process/result_view_windows.h"
#include "datafile/display_state.h"
#include "view/view_control.h"
#include "program_rig.h"
#include "technique/factory_examples.h"
#include "view/display_forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace kvn::app::test {
namespace {

const QString k031 = QStringLiteral("frm_显示031前置曲线后置曲线");
const QString k071 = QStringLiteral("frm_显示071差分脉冲电流检测");
const QString k072 = QStringLiteral("frm_显示072双差分脉冲电流检测");
const QString k114 = QStringLiteral("frm_显示114选相");
const QString k115 = QStringLiteral("frm_显示115谐波");
const QString k212 = QStringLiteral("frm_显示212电化学噪声");
// Both the number of points in a written record and the length to which head() cuts a curve before
// a comparison.
constexpr int kPoints = 40;
constexpr int kSlices = 32;

// Column c of point i of the pulse currents.
float pulse(int c, int i) { return static_cast<float>(c * 100 + (c % 2 ? i : (i % 7) * 3)); }

// Writes a record through the program's own Save As, reads it back and drives the result views by
// menu and button names. The expected curves come from pulse() or from the process functions
// applied to the reopened data, so a test compares what the view put into the work arrays or
// overlay slots with an independent call.
struct ViewsRig : ProgramRig {
    // The constructor body runs once the members exist and the destructor body before they go, so
    // the current chooser does not point at a dead object.
    ViewsRig() { FileChooser::setCurrent(&chooser); }
    ~ViewsRig() { FileChooser::setCurrent(nullptr); }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    // A record of `code` with pulse currents (71, 72) or both electrodes' curves (31),
    // saved with Save As, emptied and read again.
    void writeAndOpen(std::int16_t code, const char* name, std::int32_t e2Mode = 0)
    {
        // The technique number comes first because the defaults depend on it, and the mode and
        // point count follow so that the defaults cannot replace them.
        gTechnicPara.plnumtechnic = code;
        SetDefaultPara(code);
        gTechnicPara.NumE2Mode = e2Mode;
        gTechnicPara.plptwork = kPoints;
        WorkCurves& w = exp().work;
        ReDimCurveArrays(w, kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const auto s = static_cast<std::size_t>(i);
            w.gWorkX[s] = 0.01f * static_cast<float>(i);
            // Pulse columns count from 1. Odd columns rise by one per point and even ones repeat
            // every seven points, so pulse(3, 5) is 305 and pulse(2, 9) is 200 + 2 * 3 = 206.
            for (int c = 1; c <= 4; ++c)
                w.gPulseYY[s][static_cast<std::size_t>(c)] = pulse(c, i);
            // These ramps differ from the pulse differences on purpose: when a 71 or 72 record
            // comes back with differences in gWorkY, the save must have computed them. For 31 they
            // are the electrodes' curves themselves.
            w.gWorkY[s] = 1.0f + static_cast<float>(i);
            w.gWorkY2[s] = 2.0f + static_cast<float>(i);
            w.gWorkY3[s] = 3.0f + static_cast<float>(i);
            w.gWorkY4[s] = 4.0f + static_cast<float>(i);
        }
        // The local w is the work curves and hides the rig's window of the same name, hence the
        // explicit this.
        this->w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        // A failed ASSERT in a helper returns from the helper alone; the test is marked failed but
        // its body carries on.
        ASSERT_EQ(gTechnicPara.plnumtechnic, code) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, kPoints);
    }
    // An AC voltammogram of `code`: point i's slices are -A cos(k w + 20°) + c with w of the
    // first and second harmonic in turn, A and c growing with i.
    void writeAcAndOpen(std::int16_t code, const char* name)
    {
        gTechnicPara.plnumtechnic = code;
        SetDefaultPara(code);
        gTechnicPara.plptwork = kPoints;
        WorkCurves& w = exp().work;
        ReDimCurveArrays(w, kPoints);
        // Sample k of point i sits at i * 32 + k, so point 2, sample 3 is element 67. The 40
        // points need 1280 values, and 16 spare ones follow.
        w.gSliceData.assign(kPoints * kSlices + 16, 0.0f);
        for (int i = 0; i < kPoints; ++i) {
            const auto s = static_cast<std::size_t>(i);
            w.gWorkX[s] = 0.01f * static_cast<float>(i);
            // A modulus cannot be negative, so finding one in gWorkY after reopening shows that
            // the value was computed and not carried over.
            w.gWorkY[s] = -5;
            for (int k = 0; k < kSlices; ++k) {
                // The 32 samples span exactly one period of the first harmonic and two of the
                // second, and 0.349 rad is about 20°. Point 9 gets amplitudes 10 and 3 on an
                // offset of 0.9.
                const double t = 2 * 3.14159265358979 * k / kSlices;
                w.gSliceData[s * kSlices + static_cast<std::size_t>(k)] = static_cast<float>(
                    -(1.0 + i) * std::cos(t + 0.349) - 0.3 * (1.0 + i) * std::cos(2 * t + 0.349) + 0.1 * i);
            }
        }
        // The slice count has to be known before the save; the last assertion of this helper
        // checks that the file brought it back.
        exp().host.setSliceCount(kSlices);
        this->w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        ASSERT_EQ(gTechnicPara.plnumtechnic, code) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, kPoints);
        ASSERT_EQ(gSlice, kSlices);
    }
    process::Slices slices()
    {
        // Takes the count and the samples as they stand now, so after a reopen the expected curves
        // are built from the file's slices.
        sliceCount = gSlice;
        return {exp().work.gSliceData, sliceCount, kPoints};
    }
    std::vector<float> phaseCurve(bool selected, float phase)
    {
        // Uses the same process function as the expected value throughout, so the views are tested
        // for showing the right curve; the formula itself is checked with a few hand-worked
        // numbers in the tests.
        return head(*process::MakePhaseSelectedCurve(slices(), gTechnicPara.plnumtechnic, selected, phase));
    }
    std::vector<float> harmonic(int n) { return head(*process::MakeHarmonicCurve(slices(), n)); }
    AcViewState& acView() { return program.files().menu().acView; }
    void open(const char* name)
    {
        // The answer is queued before the command because the chooser is asked while the command
        // runs.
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
        // The list of top-level widgets includes hidden ones, so a non-null result does not prove
        // that the view is showing; tests check isVisible() for that. Null means no window carries
        // the name.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name)
                return top;
        return nullptr;
    }
    void press(QWidget& view, const QString& name)
    {
        // Searching for QAbstractButton covers push buttons, radio buttons and check boxes alike.
        // click() runs the connected handlers before it returns, and does nothing on a disabled
        // button.
        auto* b = view.findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    // The array must hold at least kPoints values; whatever lies beyond them is not compared.
    std::vector<float> head(const std::vector<float>& a) const { return {a.begin(), a.begin() + kPoints}; }
    std::vector<float> column(int plus, int minus = 0) const
    {
        std::vector<float> v;
        // A minus of 0 means no subtraction, since the pulse columns start at 1. For column(2, 1)
        // point 9 gives 206 - 109 = 97.
        for (int i = 0; i < kPoints; ++i)
            v.push_back(pulse(plus, i) - (minus ? pulse(minus, i) : 0.0f));
        return v;
    }
    // Slots 1 to 8 are the overlays, and a count of 0 means the slot is empty.
    std::int32_t count(int k) { return program.plot().curveSlots().gSlotCount[static_cast<std::size_t>(k)]; }
    std::vector<float> slotY(int k) { return head(program.plot().curveSlots().Y[static_cast<std::size_t>(k)]); }
    // Compared as a whole image, which tells whether a command really redrew the plot and did more
    // than change the arrays.
    QImage picture() const { return plot.surfaces().P1.image(); }

    ScriptedFileChooser chooser;
    LegendBoxes legends{w};
    std::int32_t sliceCount = 0;
};

// Follows a double pulse record through its whole life: stored differences, a main curve chosen in
// the view, overlays, a save made while both are showing, and a view reopened afresh.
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
    // The choice number is not the column number throughout: choice 3 takes column 3 and choice 4
    // column 4, but choice 1 takes column 2. The chosen curve goes into both gWorkY and gWorkY2.
    r.press(*view, QStringLiteral("Option_选择主曲线(3)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.column(3));
    EXPECT_EQ(r.head(r.exp().work.gWorkY2), r.column(3));
    EXPECT_TRUE(r.legends.ticked(0));
    EXPECT_NE(r.picture(), before);

    // Checked to be off first, otherwise the tick found after the button would prove nothing.
    ASSERT_FALSE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    EXPECT_TRUE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    const char16_t* captions[] = {u"", u"", u"A组前置曲线", u"A组后置曲线", u"A组差分曲线",
                                  u"", u"B组前置曲线", u"B组后置曲线", u"B组差分曲线"};
    // Group A fills slots 2 to 4 and group B slots 6 to 8, while 1 and 5 stay empty. The
    // differences in 4 and 8 are filled and captioned but left unticked, because the main curve
    // can show them.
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
    // File New clears the record first, so the values compared next can have come from nowhere but
    // the file.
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
    // There are seven choices, 0 to 6, and choice 3 was the one picked before the save.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(view->findChild<QRadioButton*>(QStringLiteral("Option_选择主曲线(%1)").arg(i))->isChecked());
    // The overlays are drawn again first, so that clearing has filled slots to work on.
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
    // A copy of the currents as read from the file, checked before the subtraction so that a bad
    // read is not blamed on it.
    const auto pulses = r.exp().work.gPulseYY;
    ASSERT_GE(pulses.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(pulses[5][3], pulse(3, 5));
    // The record is its own blank, so the subtraction must leave zeros in gWorkY at all 40 points.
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
    // With gWorkY all zero, getting column 2 back shows that the view draws on the pulse currents
    // and not on the work curve.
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
    // The order matters: the first button removes the points from the front, the second finishes
    // the editing.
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
    // head() would read 40 values where 35 remain, so the range is cut by hand. The new first
    // point must be the old point 5, which in column 4 is 400 + 5 * 3 = 415.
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
    // Choice 0 shows the curve before the pulse, choice 1 the one after it and choice 2 their
    // difference, column 2 minus column 1.
    for (int choice : {0, 1, 2}) {
        r.press(*view, QStringLiteral("Option_选择主曲线(%1)").arg(choice));
        EXPECT_EQ(r.head(r.exp().work.gWorkY), expected[choice]) << choice;
    }
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    const char16_t* captions[] = {u"", u"", u"前置曲线", u"后置曲线", u"差分曲线", u"", u"", u"", u""};
    // Slot 4 has the difference and its caption but no tick, like slots 4 and 8 of the double
    // pulse view. Slots 5 to 8 have no captions here.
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

// Covers the overlay buttons of both electrodes and the rule that the second electrode's frame is
// shown or hidden when the view loads, not when the mode changes.
TEST(ResultViewsProgram, TheSquareWaveViewOverlaysBothElectrodesAndDecidesItsE2FrameAtLoad)
{
    ViewsRig r;
    r.writeAndOpen(31, "square.kv8", 0);
    QWidget* view = r.openView(k031);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("显示模式"));
    // The offset is given in units of which 1440 make an inch and is converted with the screen's
    // dpi. At 96 dpi it is 2300 * 96 / 1440, cut to 153 pixels left of the main window.
    const int left = r.w.frameGeometry().left() - 2300 * r.w.logicalDpiX() / 1440;
    EXPECT_EQ(view->pos().x(), left);
    QWidget* e2 = view->findChild<QGroupBox*>(QStringLiteral("Frame_第2工作电极"));
    ASSERT_NE(e2, nullptr);
    EXPECT_FALSE(e2->isVisible());

    const WorkCurves& w = r.exp().work;
    const char* e1[] = {"Cmd_叠加E1前置曲线", "Cmd_叠加E1后置曲线", "Cmd_叠加E1差分曲线"};
    for (const char* b : e1)
        r.press(*view, QString::fromUtf8(b));
    // The curve after the pulse is not stored: the view has to add the difference in gWorkY to the
    // curve before it in gWorkY3. The ramps written for point 0 are 3 and 1, which make 4.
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
    // The view is still loaded at this moment, so the command merely brings it up again and the
    // frame stays hidden.
    r.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    EXPECT_FALSE(e2->isVisible());
    // Closing unloads the view, so that the next opening reads the mode again. The window object
    // survives, which is why the old pointers view and e2 remain usable below.
    view->close();
    r.openView(k031);
    EXPECT_TRUE(e2->isVisible());
    r.press(*view, QStringLiteral("Cmd_叠加E2后置曲线"));
    std::vector<float> post2;
    // The second electrode follows the same rule with gWorkY4 and gWorkY2, and its result goes to
    // slot 5.
    for (int i = 0; i < kPoints; ++i)
        post2.push_back(w.gWorkY4[static_cast<std::size_t>(i)] + w.gWorkY2[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r.slotY(5), post2);
    EXPECT_EQ(r.legends.caption(5), QStringLiteral("E2后置曲线"));

    // Clearing is separate for the two electrodes: slots 1 to 3 empty while slot 5 keeps its 40
    // points until its own button is pressed.
    r.press(*view, QStringLiteral("Cmd_清除E1叠加曲线"));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(r.count(k), 0) << k;
    EXPECT_EQ(r.count(5), kPoints);
    r.press(*view, QStringLiteral("Cmd_清除E2叠加曲线"));
    EXPECT_EQ(r.count(5), 0);
}

} // namespace
} // namespace kvn::app::test

namespace kvn::app::test {
namespace {

TEST(ResultViewsProgram, ThePhaseSelectiveViewShowsModulusOrPhaseOverlaysEightPhasesAndSavesTheModulus)
{
    ViewsRig r;
    r.writeAcAndOpen(114, "second.kv8");
    // Stored: the modulus of the second harmonic, 2.001 / (2 sqrt 2) of its amplitude 0.3 (1 + i).
    const std::vector<float> modulus = r.phaseCurve(false, 0);
    EXPECT_EQ(r.head(r.exp().work.gWorkY), modulus);
    // A check that does not rest on the process function: point 9 has a second harmonic amplitude
    // of 0.3 * 10 = 3, which gives about 2.122.
    EXPECT_NEAR(modulus[9], 2.001 / (2 * std::sqrt(2.0)) * 3.0, 1e-4);

    QWidget* view = r.openView(k114);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("选相"));
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    // In the same units as the square-wave view's offset: 300 is 20 pixels at 96 dpi.
    EXPECT_EQ(view->pos().y(), r.w.frameGeometry().top() + 300 * r.w.logicalDpiY() / 1440);

    const QImage before = r.picture();
    // Text after the leading number is ignored, so "30abc" counts as a phase of 30.
    typeText(*view, QStringLiteral("Text_相位值"), "30abc");
    r.press(*view, QStringLiteral("Option_相位模式(1)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.phaseCurve(true, 30));
    // The flag is -1 while a phase-selected curve is the main curve and 0 for the modulus.
    EXPECT_EQ(r.acView().gf_PhaseCurve, -1);
    EXPECT_EQ(r.acView().gPhaseAngle, 30.0f);
    EXPECT_TRUE(r.legends.ticked(0));
    EXPECT_NE(r.picture(), before);
    r.press(*view, QStringLiteral("Option_相位模式(0)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), modulus);
    EXPECT_EQ(r.acView().gf_PhaseCurve, 0);
    // The modulus has no phase, so the phase field and its button are disabled in that mode.
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("Text_相位值"))->isEnabled());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("Cmd_选相显示主曲线"))->isEnabled());

    // A negative interval is allowed and steps downwards: 90, 45, 0 and so on to -225 in slot 8.
    typeText(*view, QStringLiteral("Text_起始相位"), "90");
    typeText(*view, QStringLiteral("Text_相位间隔"), "-45");
    ASSERT_FALSE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    EXPECT_TRUE(r.w.menuAction(QStringLiteral("menu_BackAdd"))->isChecked());
    EXPECT_EQ(r.legends.caption(1), QStringLiteral("相位 = 90°"));
    // The blank after the equals sign gives way to the minus sign, so a negative phase has no
    // space there.
    EXPECT_EQ(r.legends.caption(6), QStringLiteral("相位 =-135°"));
    for (int k = 1; k <= 8; ++k) {
        const float p = 90.0f - 45.0f * static_cast<float>(k - 1);
        EXPECT_EQ(r.legends.caption(k), process::phaseCaption(p)) << k;
        EXPECT_TRUE(r.legends.ticked(k)) << k;
        EXPECT_EQ(r.count(k), kPoints) << k;
        EXPECT_EQ(r.slotY(k), r.phaseCurve(true, p)) << k;
    }
    // The main curve stays the modulus: the overlays are always phase-selected.
    EXPECT_EQ(r.head(r.exp().work.gWorkY), modulus);
    r.press(*view, QStringLiteral("Cmd_清除叠加曲线"));
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.count(k), 0) << k;
        EXPECT_EQ(r.legends.caption(k), QString()) << k;
        EXPECT_FALSE(r.legends.ticked(k)) << k;
    }

    // Saved while a phase and the overlays show: the modulus, no overlays, no view.
    r.press(*view, QStringLiteral("Option_相位模式(1)"));
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    r.saveAs("second-saved.kv8");
    EXPECT_FALSE(view->isVisible());
    // The save puts the modulus back into the work array in memory too, before anything is
    // reopened.
    EXPECT_EQ(r.head(r.exp().work.gWorkY), modulus);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(r.count(k), 0) << k;
    r.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    r.open("second-saved.kv8");
    ASSERT_EQ(gTechnicPara.plptwork, kPoints) << r.lastMessage();
    EXPECT_EQ(r.head(r.exp().work.gWorkY), modulus);
    EXPECT_EQ(r.acView().gf_PhaseCurve, 0);

    // Shown anew, the view has its design state again.
    view = r.openView(k114);
    // The 30 typed earlier is gone: loading the view again restores the 45 it was designed with.
    EXPECT_EQ(lineEditText(*view, QStringLiteral("Text_相位值")), QStringLiteral("45"));
    EXPECT_FALSE(view->findChild<QRadioButton*>(QStringLiteral("Option_相位模式(1)"))->isChecked());
}

// Covers the main curve as DC or as a harmonic of typed order, the tick boxes that choose up to
// eight overlays, and a save that stores the first harmonic whatever is showing.
TEST(ResultViewsProgram, TheHarmonicViewShowsDcOrAHarmonicOverlaysTheTickedOnesAndSavesTheFirst)
{
    ViewsRig r;
    r.writeAcAndOpen(115, "ft.kv8");
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.harmonic(1));
    EXPECT_EQ(r.acView().gHarmonicOrder, 1.0f);

    QWidget* view = r.openView(k115);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("谐波"));
    typeText(*view, QStringLiteral("Text_谐波次数"), "2.5");
    r.press(*view, QStringLiteral("Option_主曲线显示谐波或直流(1)"));
    // The order rounds halves to even.
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.harmonic(2));
    EXPECT_EQ(r.acView().gHarmonicOrder, 2.0f);
    r.press(*view, QStringLiteral("Option_主曲线显示谐波或直流(0)"));
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.harmonic(0));
    // Order 0 is the constant part of the slices. Both cosines average to zero over whole periods,
    // so 0.1 * 20 = 2 remains at point 20.
    EXPECT_NEAR(r.exp().work.gWorkY[20], 2.0f, 1e-5);
    EXPECT_EQ(r.acView().gHarmonicOrder, 0.0f);
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("Text_谐波次数"))->isEnabled());

    auto box = [view](int n) { return view->findChild<QCheckBox*>(QStringLiteral("Check_谐波次数(%1)").arg(n)); };
    // The highest box is checked for existence here, since the loops below dereference boxes 1 to
    // 24.
    ASSERT_NE(box(24), nullptr);
    // This button ticks harmonics 1 to 8. Ticking 9 and 10 as well asks for ten curves with eight
    // slots to hold them, so the first eight are drawn and the other two boxes lose their ticks.
    r.press(*view, QStringLiteral("Cmd_低"));
    box(9)->setChecked(true);
    box(10)->setChecked(true);
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.legends.caption(k), QStringLiteral(" %1次谐波").arg(k)) << k;
        EXPECT_TRUE(r.legends.ticked(k)) << k;
        EXPECT_EQ(r.slotY(k), r.harmonic(k)) << k;
    }
    // The boxes say what is drawn.
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(box(n)->isChecked(), n <= 8) << n;

    r.press(*view, QStringLiteral("Cmd_高"));
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(box(n)->isChecked(), n >= 17) << n;
    // Setting all 24 boxes clears the ticks on 17 to 24 left by the previous button, so exactly
    // three harmonics are asked for.
    for (int n = 1; n <= 24; ++n)
        box(n)->setChecked(n == 2 || n == 5 || n == 20);
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    const int drawn[] = {2, 5, 20};
    // Drawn harmonics are packed into the slots in rising order: 2, 5 and 20 take slots 1, 2 and
    // 3.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(r.legends.caption(k), QStringLiteral(" %1次谐波").arg(drawn[k - 1])) << k;
        EXPECT_EQ(r.slotY(k), r.harmonic(drawn[k - 1])) << k;
    }
    // These slots held harmonics 4 to 8 from the earlier drawing, so they must be emptied and not
    // just left alone.
    for (int k = 4; k <= 8; ++k) {
        EXPECT_EQ(r.count(k), 0) << k;
        EXPECT_EQ(r.legends.caption(k), QString()) << k;
        EXPECT_FALSE(r.legends.ticked(k)) << k;
    }

    r.saveAs("ft-saved.kv8");
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.harmonic(1));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(r.count(k), 0) << k;
    r.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    r.open("ft-saved.kv8");
    ASSERT_EQ(gTechnicPara.plptwork, kPoints) << r.lastMessage();
    EXPECT_EQ(r.head(r.exp().work.gWorkY), r.harmonic(1));
}

TEST(ResultViewsProgram, AnAcVoltammetryRunEmptiesTheOverlaysOfTheAcViewsAndClosesThem)
{
    ViewsRig r;
    r.writeAcAndOpen(114, "before-run.kv8");
    QWidget* view = r.openView(k114);
    ASSERT_NE(view, nullptr);
    r.press(*view, QStringLiteral("Cmd_显示叠加曲线"));
    // The last slot is checked to be full, so that the empty slots after the run are the run's
    // doing.
    ASSERT_EQ(r.count(8), kPoints);

    // The run uses technique 111 while the view belongs to 114, so a run of another technique must
    // close the view and empty its overlays as well.
    r.chooseTechnique(111);
    r.confirmParameters({{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}});
    r.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(r.runToEnd()) << r.lastMessage();
    EXPECT_FALSE(view->isVisible());
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(r.count(k), 0) << k;
        EXPECT_EQ(r.legends.caption(k), QString()) << k;
    }
}

// Uses signals whose spectra are known beforehand, then checks the nine drawing modes, the
// logarithmic axes, the DC bin, and what the main window gets back when the view closes.
TEST(ResultViewsProgram, TheNoiseViewDrawsItsNineModesSwitchesTheDensityAxesAndTheDcBin)
{
    ViewsRig r;
    constexpr int n = 1024;
    std::vector<float> t(n), v(n), i(n);
    for (int j = 0; j < n; ++j) {
        // The phase makes one turn over the record, so both waves complete whole numbers of
        // cycles, 64 and 100. Each then falls into a single bin without leaking into its
        // neighbours.
        const double phase = 2 * 3.14159265358979 * j / n;
        t[static_cast<std::size_t>(j)] = 0.01f * static_cast<float>(j);
        v[static_cast<std::size_t>(j)] = static_cast<float>(0.5 + 0.2 * std::sin(64 * phase));
        i[static_cast<std::size_t>(j)] = static_cast<float>(1e-6 * std::cos(100 * phase));
    }
    // The period set in the callback matches the 0.01 step of the times in t.
    r.writeCurveAndReopen(r.chooser, r.path("noise.kv8"), 212, t, v, i, [] { gTechnicPara.piperiodP = 0.01f; });
    QWidget* frame = r.w.control(kNoiseFrame);
    ASSERT_NE(frame, nullptr);

    QWidget* view = r.openView(k212);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("显示模式"));
    EXPECT_EQ(view->pos(), r.w.frameGeometry().topLeft());
    EXPECT_FALSE(frame->isVisible());

    std::vector<QImage> pictures;
    // Each mode's picture is compared with those of all earlier modes, so two modes that draw
    // alike fail the test.
    for (int mode = 0; mode < 9; ++mode) {
        r.press(*view, QStringLiteral("Option_显示模式(%1)").arg(mode));
        EXPECT_EQ(gTechnicPara.NumDispMode, mode);
        for (const QImage& earlier : pictures)
            EXPECT_NE(r.picture(), earlier) << mode;
        pictures.push_back(r.picture());
    }
    const process::NoiseSpectrumArrays& s = r.plot.noiseSpectra();
    ASSERT_EQ(s.gSpectrumCount, n);
    // The names run against the contents: gNoiseAmpE has the current and gNoiseAmpI the voltage. A
    // wave shows half its amplitude, 1e-6 / 2 in bin 100 and 0.2 / 2 in bin 64, while bin 0 has
    // the full offset of 0.5.
    EXPECT_NEAR(s.gNoiseAmpE[100], 0.5e-6, 1e-10);
    EXPECT_NEAR(s.gNoiseAmpI[64], 0.1, 1e-6);
    EXPECT_NEAR(s.gNoiseAmpI[0], 0.5, 1e-6);

    // Mode 8, the voltage's density: logarithmic axes and back.
    const QImage linear = r.picture();
    r.press(*view, QStringLiteral("Option_对数坐标系(1)"));
    EXPECT_TRUE(r.plot.inputs().sw.option212Log);
    EXPECT_NE(r.picture(), linear);
    r.press(*view, QStringLiteral("Option_对数坐标系(0)"));
    EXPECT_FALSE(r.plot.inputs().sw.option212Log);
    // Switching back must restore the picture pixel for pixel, and it becomes the reference for
    // the DC box below.
    EXPECT_EQ(r.picture(), linear);

    // The DC box redraws from another first bin; the spectra are not computed again.
    r.exp().work.gWorkY[0] += 100;
    EXPECT_EQ(r.plot.inputs().noise.m始显谱, 1);
    r.press(*view, QStringLiteral("Check_在频谱中显示直流分量"));
    EXPECT_EQ(r.plot.inputs().noise.m始显谱, 0);
    // Adding 100 to one of 1024 points would move the mean by about 0.098, far beyond the
    // tolerance. Finding 0.5 still there shows that the old spectra were reused.
    EXPECT_NEAR(r.plot.noiseSpectra().gNoiseAmpI[0], 0.5, 1e-6);
    EXPECT_NE(r.picture(), linear);
    // Takes the disturbance out again, so the steps that follow work on the original curve.
    r.exp().work.gWorkY[0] -= 100;

    // Closed, the main window's frame is back with its current-time mode.
    r.press(*view, QStringLiteral("Option_对数坐标系(1)"));
    view->close();
    EXPECT_TRUE(frame->isVisible());
    // The view was left in mode 8 with logarithmic axes. Closing it must override both: mode 1 is
    // selected in the frame and the logarithmic switch is off.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(r.w.control(QStringLiteral("Option_电偶腐蚀"), 1))->isChecked());
    EXPECT_EQ(gTechnicPara.NumDispMode, 1);
    EXPECT_FALSE(r.plot.inputs().sw.option212Log);

    // Opening a file closes it the same way.
    view = r.openView(k212);
    r.press(*view, QStringLiteral("Option_显示模式(5)"));
    r.open("noise.kv8");
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(frame->isVisible());
}

} // namespace
} // namespace kvn::app::test

namespace kvn::app::test {
namespace {

// Technique 251 opens a view whose name has 011 in it, and the name for 181 starts with a capital
// F. openView compares names exactly, so both have to be spelled as they are.
const QString k251 = QStringLiteral("frm_显示011电位扫描");
const QString k181 = QStringLiteral("Frm_显示181电流扫描");

// Adds records in which X can be either the swept quantity or the time, and keeps what the tests
// need to recognise the two afterwards.
struct AxisRig : ViewsRig {
    // A record of `code` with X 0.1 + 0.01 i and Y 3 i, saved and read again.
    void writeAndOpenSweep(std::int16_t code, const char* name)
    {
        std::vector<float> x, y;
        for (int i = 0; i < kPoints; ++i) {
            x.push_back(0.1f + 0.01f * static_cast<float>(i));
            y.push_back(3.0f * static_cast<float>(i));
        }
        gTechnicPara.plnumtechnic = code;
        SetDefaultPara(code);
        // Step over rate gives the time per point, 0.01 / 0.1 = 0.1, so point 10 lies at time 1.
        gTechnicPara.piEvIncrement = 0.01f;
        gTechnicPara.piRatioScan = 0.1f;
        gTechnicPara.plptwork = kPoints;
        WorkCurves& work = exp().work;
        ReDimCurveArrays(work, kPoints);
        std::copy(x.begin(), x.end(), work.gWorkX.begin());
        std::copy(y.begin(), y.end(), work.gWorkY.begin());
        // A sweep's file takes its potentials from their own column.
        work.gWorkPotential = work.gWorkX;
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        ASSERT_EQ(gTechnicPara.plnumtechnic, code) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, kPoints);
        // The X values are kept as written but the Y values as read back, so a comparison with
        // original also covers the way through the file.
        original = x;
        ys = head(exp().work.gWorkY);
    }
    // Builds names such as "Option_显示时间(1)" and returns null when the view has no such button.
    QRadioButton* option(QWidget& view, const char* name, int i)
    {
        return view.findChild<QRadioButton*>(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i));
    }
    std::vector<float> original, ys;
};

TEST(ResultViewsProgram, ThePotentialSweepViewPutsTimeOrPotentialOnXAndLoadsWithTheAxisOnX)
{
    AxisRig r;
    r.writeAndOpenSweep(251, "lumi.kv8");
    const WorkCurves& w = r.exp().work;
    ASSERT_NEAR(w.gWorkTime[10], 1.0f, 1e-6);
    ASSERT_EQ(r.head(w.gWorkPotential), r.original);
    // The view takes its starting axis from this flag, so it is set explicitly before the view
    // opens.
    r.w.pub.mf_X坐标为时间 = false;
    QWidget* view = r.openView(k251);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("显示模式"));
    EXPECT_EQ(view->pos(), r.w.frameGeometry().topLeft());
    EXPECT_TRUE(r.option(*view, "Option_显示时间", 0)->isChecked());

    r.press(*view, QStringLiteral("Option_显示时间(1)"));
    EXPECT_TRUE(r.w.pub.mf_X坐标为时间);
    EXPECT_EQ(r.head(w.gWorkX), r.head(w.gWorkTime));
    EXPECT_EQ(r.head(w.gWorkY), r.ys);
    EXPECT_EQ(gTechnicPara.plptwork, kPoints);
    // Choosing an axis refits the plot. The times run from 0 to about 3.9, which puts the centre
    // near 1.95; back on the potential, 0.1 to 0.49, it must be near 0.295.
    EXPECT_NEAR(r.view().mDispXCenter, 0.5 * (w.gWorkTime[kPoints - 1]), 0.1);
    r.press(*view, QStringLiteral("Option_显示时间(0)"));
    EXPECT_FALSE(r.w.pub.mf_X坐标为时间);
    EXPECT_EQ(r.head(w.gWorkX), r.original);
    EXPECT_NEAR(r.view().mDispXCenter, 0.5 * (r.original.front() + r.original.back()), 0.01);

    // Closing changes nothing; loaded while time is said to be on X, it puts the time there
    // without a refit.
    view->close();
    EXPECT_EQ(r.head(w.gWorkX), r.original);
    r.w.pub.mf_X坐标为时间 = true;
    const float centre = r.view().mDispXCenter;
    view = r.openView(k251);
    EXPECT_TRUE(r.option(*view, "Option_显示时间", 1)->isChecked());
    EXPECT_EQ(r.head(w.gWorkX), r.head(w.gWorkTime));
    // An exact comparison is right here: loading exchanges the X values but must not touch the
    // window shown.
    EXPECT_EQ(r.view().mDispXCenter, centre);
}

TEST(ResultViewsProgram, ASweepRunClosesThePotentialSweepView)
{
    AxisRig r;
    r.writeAndOpenSweep(251, "lumi-run.kv8");
    // The cast gives access to loaded(), which is a state apart from visibility: a window could be
    // hidden and still be loaded, so the run must end both.
    auto* view = dynamic_cast<process::ResultViewWindow*>(r.openView(k251));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->loaded());
    r.runCyclicVoltammogram();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->loaded());
}

TEST(ResultViewsProgram, TheCurrentScanViewPutsTimeOnXAndTheSaveStoresTheCurrent)
{
    AxisRig r;
    r.writeAndOpenSweep(181, "current.kv8");
    const WorkCurves& w = r.exp().work;
    QWidget* view = r.openView(k181);
    ASSERT_NE(view, nullptr);
    // The numbering is the view's own: choice 1 has the current on X and is the starting state,
    // choice 0 has the time.
    EXPECT_TRUE(r.option(*view, "Option_显示电流", 1)->isChecked());
    r.press(*view, QStringLiteral("Option_显示电流(0)"));
    EXPECT_EQ(r.head(w.gWorkX), r.head(w.gWorkTime));
    // Makes sure that time and current differ, otherwise the restored X checked later would prove
    // nothing.
    EXPECT_NE(r.head(w.gWorkX), r.original);
    EXPECT_EQ(r.head(w.gWorkY), r.ys);

    // Saved with the time on X: stored with the current, the view closed.
    r.saveAs("current-saved.kv8");
    EXPECT_FALSE(view->isVisible());
    // Checked before File New, so it is the save itself that puts the current back into memory.
    EXPECT_EQ(r.head(w.gWorkX), r.original);
    r.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    r.open("current-saved.kv8");
    ASSERT_EQ(gTechnicPara.plptwork, kPoints) << r.lastMessage();
    EXPECT_EQ(r.head(w.gWorkX), r.original);

    // Closing it puts the current back too.
    view = r.openView(k181);
    r.press(*view, QStringLiteral("Option_显示电流(0)"));
    // Time is still the selected choice at this point, and closing must bring the current back
    // regardless.
    view->close();
    EXPECT_EQ(r.head(w.gWorkX), r.original);
}

} // namespace
} // namespace kvn::app::test

namespace kvn::app::test {
namespace {

// Steps the window in the modal tool, declines and then accepts storing it, and finally leaves and
// recalls the stored window.
TEST(ResultViewsProgram, TheViewToolStepsTheShownWindowAndStoresItOnlyWhenAnsweredYes)
{
    ViewsRig r;
    r.writeAndOpen(71, "view.kv8");
    // A copy, so it keeps the fitted window while the tool moves the live one. The stored state
    // below is a reference instead and shows changes as they happen.
    const ViewWindow fitted = r.view();
    const DisplayState& stored = r.program.files().menu().displayState;
    const float storedScale = stored.gViewYScale;
    ViewWindow stepped;
    // The steps run inside the callback because the tool is modal and the menu command does not
    // return until it closes.
    r.withModal(QStringLiteral("menu_调整个性化显图"), [&](QWidget& tool) {
        EXPECT_EQ(tool.windowTitle(), QStringLiteral("调整显图"));
        EXPECT_EQ(lineEditText(tool, QStringLiteral("Text_位置")), QStringLiteral("X位置, Y位置"));
        const QImage before = r.picture();
        click(tool, "Cmd_调(8)"); // "高": 2 % off the Y span
        click(tool, "Cmd_调(4)"); // "←": the centre 1 % of the X span to the right
        // The step is a share of the current span, so a span of 100 would become 98.
        EXPECT_FLOAT_EQ(r.view().mDispYScale, fitted.mDispYScale - fitted.mDispYScale * 0.02f);
        EXPECT_FLOAT_EQ(r.view().mDispXCenter, fitted.mDispXCenter + fitted.mDispXScale * 0.01f);
        EXPECT_NE(r.picture(), before);
        EXPECT_EQ(lineEditText(tool, QStringLiteral("Text_范围")), process::viewRangeText(r.view()));
        stepped = r.view();

        // The answer has to be waiting before the click, since the question is asked during it.
        // With No the stored scale must stay what it was.
        r.messages.answers.push_back(MsgAnswer::No);
        click(tool, "Cmd_存储个性化显图");
        ASSERT_FALSE(r.messages.shown.empty());
        EXPECT_EQ(r.messages.shown.back().title, QStringLiteral("如果选择“否”，则放弃本次操作"));
        EXPECT_EQ(r.messages.shown.back().icon, MsgIcon::Warning);
        EXPECT_EQ(stored.gViewYScale, storedScale);
        r.messages.answers.push_back(MsgAnswer::Yes);
        click(tool, "Cmd_存储个性化显图");
        EXPECT_EQ(stored.gViewYScale, stepped.mDispYScale);
    });
    // Returning to the full view first makes the recall visible; otherwise the stepped window
    // would still be showing and reading it back would change nothing.
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    EXPECT_FLOAT_EQ(r.view().mDispYScale, fitted.mDispYScale);
    r.w.runMenuCommand(QStringLiteral("menu_读取个性化显图"));
    EXPECT_EQ(r.view().mDispYScale, stepped.mDispYScale);
    EXPECT_EQ(r.view().mDispXCenter, stepped.mDispXCenter);
}

} // namespace
} // namespace kvn::app::test
