// The marker and colour picker F1Shape in the running program: a click on a swatch opens
// it once the double-click interval has passed; what it writes reaches the swatch, the
// legend, the curve and the data file.

#include "app/settings/color_chooser.h"
#include "app/settings/settings_windows.h"
#include "plot/colors.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "view/plot_picture.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <set>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// The colour dialog as the picker's buttons see it: answers from a queue and notes whether
// OK, Cancel and the colour button could be pressed meanwhile.
struct HeldButtonsChooser : ColorChooser {
    // Runs while the picker is still up, so the state of its buttons is read in the middle of the
    // call. An empty queue answers nullopt, just like a queued cancel, so a call that no test
    // planned for chooses no colour.
    std::optional<std::int32_t> chooseColor(std::int32_t initial) override
    {
        initials.push_back(initial);
        // On the double-click path no modal window is up and this check is skipped. The flag only
        // accumulates: one button found enabled in any call leaves it true for the rest of the
        // test.
        if (QWidget* picker = QApplication::activeModalWidget())
            for (const char* name : {"Cmd_Enter", "Cmd_Cancel", "Cmd_Color"})
                if (auto* b = picker->findChild<QAbstractButton*>(QString::fromUtf8(name)))
                    anyEnabled = anyEnabled || b->isEnabled();
        if (answers.empty())
            return std::nullopt;
        const std::optional<std::int32_t> a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<std::int32_t>> answers;
    // Gets one entry per call, even when the queue is empty, so comparing it with a one-element
    // vector also proves that the dialog was asked exactly once.
    std::vector<std::int32_t> initials;
    bool anyEnabled = false;
};

// sendEvent delivers at once, so the widget has handled the event when this returns. On a release
// the set of held buttons is empty, because Qt reports the state after the event.
void mouse(QWidget* w, QEvent::Type type)
{
    QMouseEvent e(type, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void clickOn(QWidget* w)
{
    mouse(w, QEvent::MouseButtonPress);
    mouse(w, QEvent::MouseButtonRelease);
}

// pixel() returns alpha in the top byte, and the mask drops it: rgb(0, 150, 70) comes back as
// 0xFF009646 and is stored as 0x009646. Callers must mask what they look up in the same way, or
// nothing matches.
std::set<QRgb> colours(const QImage& image)
{
    std::set<QRgb> c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            c.insert(image.pixel(x, y) & 0xFFFFFFu);
    return c;
}

struct PickerRig : ProgramRig {
    PickerRig()
    {
        FileChooser::setCurrent(&files);
        dialog = program.settings().FG.colors;
        program.settings().FG.colors = &chooser;
    }
    // The destructor body runs before the members and the base are destroyed, so the program gets
    // its own dialog back while `chooser` still exists, and no pointer to a dead chooser is left
    // behind.
    ~PickerRig()
    {
        program.settings().FG.colors = dialog;
        FileChooser::setCurrent(nullptr);
    }
    PlotPicture* swatch(int k) const
    {
        return w.control(QStringLiteral("Pb"), k)->findChild<PlotPicture*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The boxes share one object name and differ only in their "index" property. Gives nullptr
    // when no box has index k.
    static QWidget* box(QWidget& picker, int k)
    {
        for (QWidget* b : picker.findChildren<QWidget*>(QStringLiteral("Ps")))
            if (b->property("index").toInt() == k)
                return b;
        return nullptr;
    }
    // A click on swatch k; `act` plays the user in the picker if it opens within the
    // double-click interval and a little more.
    bool clickSwatch(int k, std::function<void(QWidget&)> act)
    {
        bool opened = false;
        // Queued before the click, because the picker keeps control until it is closed: the event
        // loop that runs while it is up fires this timer, and `act` works from inside it.
        QTimer::singleShot(0, &w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = true;
            act(*modal);
            // A failed ASSERT in `act` returns from the lambda early and may leave the picker
            // open. Closing it here lets the modal loop end, so the test fails instead of hanging.
            if (modal->isVisible())
                modal->close();
        });
        clickOn(swatch(k));
        // Moves the rig's clock just past the double-click interval; up to then the click could
        // still become the first half of a double click.
        clock.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10);
        return opened;
    }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    ScriptedFileChooser files;
    HeldButtonsChooser chooser;
    ColorChooser* dialog = nullptr;
};

TEST(ProgramPicker, BoxFortyFiveInAChosenColourReachesSwatchLegendCurveAndFile)
{
    PickerRig p;
    p.runCyclicVoltammogram();
    const Colour chosen = rgbColour(0, 150, 70);
    int repaints = 0;
    // The comparison adds 0 or 1, so only the "DrawAxes" steps count and the other steps of a
    // repaint are ignored.
    p.plot.engine().repaintTrace = [&repaints](const QString& step) { repaints += step == QStringLiteral("DrawAxes"); };

    const bool opened = p.clickSwatch(0, [&](QWidget& picker) {
        EXPECT_EQ(picker.objectName(), QStringLiteral("F1Shape"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("选择样点形状及颜色"));
        QWidget* b45 = PickerRig::box(picker, 45);
        ASSERT_NE(b45, nullptr);
        ASSERT_EQ(picker.findChildren<QWidget*>(QStringLiteral("Ps")).size(), 70);
        clickOn(b45);
        click(picker, "Cmd_Help"); // nothing
        EXPECT_TRUE(picker.isVisible());
        p.chooser.answers.push_back(chosen);
        click(picker, "Cmd_Color");
        // Checked before Cmd_Enter: the chosen box already shows the new colour while the picker
        // is open.
        EXPECT_TRUE(colours(static_cast<PlotPicture*>(b45)->surface().image()).count(toQRgb(chosen) & 0xFFFFFFu));
        click(picker, "Cmd_Enter");
        EXPECT_FALSE(picker.isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_FALSE(p.chooser.anyEnabled) << "OK, Cancel and 颜色 wait for the colour dialog";
    EXPECT_EQ(p.chooser.initials, std::vector<std::int32_t>{gCurveColor()[0]});
    EXPECT_EQ(p.plot.curveSlots().gSlotShape[0], 45);
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[0], chosen);
    EXPECT_GT(repaints, 0);
    EXPECT_TRUE(colours(p.swatch(0)->surface().image()).count(toQRgb(chosen) & 0xFFFFFFu));
    auto* legend = qobject_cast<QCheckBox*>(p.w.control(QStringLiteral("CkFb"), 0));
    EXPECT_EQ(legend->palette().color(QPalette::WindowText), QColor::fromRgb(toQRgb(chosen)));

    // With markers on, the curve carries marker 45 in that colour.
    std::set<std::pair<int, Colour>> markers;
    // The set folds the markers of all samples into distinct pairs of shape and colour. A curve
    // drawn wholly with marker 45 leaves one entry; a single marker of another shape or colour
    // would add a second and fail the comparison.
    p.plot.engine().setDrawObserver([&markers](const DrawnOp& op) {
        if (op.kind == DrawnOp::Marker)
            markers.insert({op.arg, op.c});
    });
    qobject_cast<QAbstractButton*>(p.w.control(QStringLiteral("Check_显示样点")))->click();
    EXPECT_EQ(markers, (std::set<std::pair<int, Colour>>{{45, chosen}}));

    // The colour travels with the file; the marker stays as long as the program runs.
    p.files.answers.push_back(p.path("marked.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("marked.kv8"))) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    // Puts the default colour back by hand, so the chosen one can only return from the file. The
    // shape is left alone, since it is expected to outlast New and Open.
    p.plot.curveSlots().gSlotColor[0] = gCurveColor()[0];
    p.files.answers.push_back(p.path("marked.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[0], chosen);
    EXPECT_EQ(p.plot.curveSlots().gSlotShape[0], 45);
    EXPECT_TRUE(colours(p.swatch(0)->surface().image()).count(toQRgb(chosen) & 0xFFFFFFu));
    EXPECT_EQ(legend->palette().color(QPalette::WindowText), QColor::fromRgb(toQRgb(chosen)));
}

TEST(ProgramPicker, CancelAndTheFrameWriteNothingYetTheSwatchAndGraphAreDrawnAgain)
{
    PickerRig p;
    const Colour before = p.plot.curveSlots().gSlotColor[2];
    const std::int32_t shape = p.plot.curveSlots().gSlotShape[2];
    for (const char* close : {"Cmd_Cancel", ""}) {
        int repaints = 0;
        const std::function<void()> redraw = p.w.hooks.ReDrawCurve;
        // Wraps the hook rather than replacing it: the original still runs, as the check of the
        // cleared swatch and graph needs a real redraw. It is put back at the end of the pass, or
        // the next pass would wrap this wrapper and count into a variable that is gone.
        p.w.hooks.ReDrawCurve = [&] {
            ++repaints;
            redraw();
        };
        p.swatch(2)->surface().cls(); // so that the redraw shows
        // Both passes choose box 45 and rgb(1, 2, 3) and then leave. The second pass would find
        // those in the picker if the first had leaked into the slot.
        ASSERT_TRUE(p.clickSwatch(2, [&](QWidget& picker) {
            // Every showing loads the slot afresh, whatever the last one chose.
            EXPECT_TRUE(colours(static_cast<PlotPicture*>(PickerRig::box(picker, shape))->surface().image())
                            .count(toQRgb(before) & 0xFFFFFFu));
            clickOn(PickerRig::box(picker, 45));
            p.chooser.answers.push_back(rgbColour(1, 2, 3));
            click(picker, "Cmd_Color");
            if (*close)
                click(picker, close);
            else
                picker.close();
        })) << close;
        EXPECT_EQ(p.plot.curveSlots().gSlotColor[2], before) << close;
        EXPECT_EQ(p.plot.curveSlots().gSlotShape[2], shape) << close;
        EXPECT_GT(repaints, 0) << close;
        EXPECT_TRUE(colours(p.swatch(2)->surface().image()).count(toQRgb(before) & 0xFFFFFFu)) << close;
        p.w.hooks.ReDrawCurve = redraw;
    }
}

TEST(ProgramPicker, ADoubleClickOnASwatchOpensOnlyTheColourDialog)
{
    PickerRig p;
    const Colour green = rgbColour(0, 200, 0);
    p.chooser.answers.push_back(green);
    bool picker = false;
    // Looks for a modal window once events are processed; the scripted colour chooser opens none,
    // so any found would be the picker.
    QTimer::singleShot(0, &p.w, [&] { picker = QApplication::activeModalWidget() != nullptr; });
    QWidget* s = p.swatch(4);
    clickOn(s);
    // 50 ms is meant to stay inside the double-click interval, so the wait begun by the first
    // click is still running when the double click arrives.
    p.clock.advance(50);
    mouse(s, QEvent::MouseButtonDblClick);
    mouse(s, QEvent::MouseButtonRelease);
    // Three intervals give a wait that was not cancelled ample time to run out and open the
    // picker, which the flag and the single entry in `initials` would then contradict.
    p.clock.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() * 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker);
    EXPECT_EQ(p.chooser.initials, std::vector<std::int32_t>{gCurveColor()[4]});
    EXPECT_EQ(p.plot.curveSlots().gSlotColor[4], green);
}

} // namespace
