/*
 * Connects the overlay panel and the display options of the main window with the controls, menu
 * entries and hooks that drive them. Two panel objects hold the logic; they reach the window only
 * through host structures of lambdas built here, and user actions come back through Qt signals,
 * event filters and menu commands. Constant tables supply captions, start choices and handlers.
 * The constructor labels the controls, then the swatches and the display options are wired, while
 * the graph settings need a separate call. The destructor removes hooks, pictures and connections,
 * because the window's controls live on.
 */
#include "core/hook.h"
#include "app/overlay_wiring.h"

#include "app/file_wiring.h"
#include "app/legend_boxes.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "app/shape_picker_window.h"
#include "datafile/file_menu.h"
#include "plot/markers.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/deferred_click.h"
#include "view/display_options.h"
#include "view/overlay_panel.h"
#include "view/plot_picture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kvn::app {

namespace {

// Captions and tool tips of the panel's rows.
struct RowText {
    const char16_t* control;
    // Both ends are included, and a single control uses 0, 0. The option table below is read by
    // its first index only, so each of its rows names one entry.
    int from, to;
    const char16_t* caption; // "%1" takes the index; nullptr: the table's caption stays
    const char16_t* toolTip;
};
constexpr RowText kRowTexts[] = {
    {u"Cmd_LoadBack", 0, 0, u"主曲线", u"打开当前文件"},
    {u"Cmd_LoadBack", 1, 8, u"叠加%1", u"左键叠加曲线 右键删除曲线"},
    {u"Pb", 0, 8, nullptr, u"更改样点形状及颜色"},
    {u"Cmd_ExitBackAdd", 0, 0, u"返回", u"返回主界面"},
};

// The width boxes, the option buttons of the technique frames and their start-up choice.
// An entry of an option group that no row names stays hidden.
constexpr RowText kOptionTexts[] = {
    {u"Check_显示细中粗", 1, 1, u"细", u"细型连线_单像素"},
    {u"Check_显示细中粗", 2, 2, u"中", u"中型连线_双像素"},
    {u"Check_显示细中粗", 3, 3, u"粗", u"粗型连线_三像素"},
    {u"Option_ImpeDispMode", 1, 1, u"阻抗模-频率", nullptr},
    {u"Option_ImpeDispMode", 2, 2, u"辐角-频率", nullptr},
    {u"Option_ImpeDispMode", 3, 3, u"阻抗分量-频率", nullptr},
    {u"Option_ImpeDispMode", 4, 4, u"导纳分量-频率", nullptr},
    {u"Option_ImpeDispMode", 5, 5, u"阻抗复平面", nullptr},
    {u"Option_ImpeDispMode", 6, 6, u"导纳复平面", nullptr},
    {u"Option_阻抗电位显示模式", 1, 1, u"阻抗模-电位", nullptr},
    {u"Option_阻抗电位显示模式", 2, 2, u"辐角-电位", nullptr},
    {u"Option_阻抗电位显示模式", 11, 11, u"Mott-Schottky", nullptr},
    {u"Option_阻抗时间显示模式", 1, 1, u"阻抗模-时间", nullptr},
    {u"Option_阻抗时间显示模式", 2, 2, u"辐角-时间", nullptr},
    {u"Option_电容频率显示模式", 1, 1, u"电容量-频率", nullptr},
    {u"Option_电容频率显示模式", 2, 2, u"损耗角正切-频率", nullptr},
    {u"Option_电偶腐蚀", 0, 0, u"电偶电流 电偶电位", nullptr},
    {u"Option_电偶腐蚀", 1, 1, u"电偶电流", nullptr},
    {u"Option_电偶腐蚀", 2, 2, u"电偶电位", nullptr},
};
// One entry of each group is checked at start without running its handler; a group whose control
// is missing is passed over.
struct StartChoice {
    const char16_t* group;
    int index;
};
constexpr StartChoice kStartChoices[] = {
    {u"Option_ImpeDispMode", 5},     {u"Option_阻抗电位显示模式", 1}, {u"Option_阻抗时间显示模式", 1},
    {u"Option_电容频率显示模式", 1}, {u"Option_电偶腐蚀", 0},
};

// The panel's own boxes and their handlers.
struct BoxHandler {
    const char16_t* box;
    // A pointer to the panel's method, called with the new state of the box. A further box of this
    // kind needs only a row in the table.
    void (DisplayOptionsPanel::*click)(bool);
};
const BoxHandler kBoxHandlers[] = {
    {u"Check_显示彩色", &DisplayOptionsPanel::Check_显示彩色_Click},
    {u"Check_显示连线", &DisplayOptionsPanel::Check_显示连线_Click},
    {u"Check_显示样点", &DisplayOptionsPanel::Check_显示样点_Click},
    {u"Check_显示坐标网格", &DisplayOptionsPanel::Check_显示坐标网格_Click},
    {u"Check_显示坐标刻度", &DisplayOptionsPanel::Check_显示坐标刻度_Click},
    {u"Check_X_时间轴", &DisplayOptionsPanel::Check_X_时间轴_Click},
};

// The menu entries of "图形浏览" that are display options.
struct MenuHandler {
    const char16_t* item;
    void (DisplayOptionsPanel::*click)();
};
// The destructor walks this same table to remove the commands, so an entry added here is also
// cleaned up.
const MenuHandler kMenuHandlers[] = {
    {u"menu_ScaleLog", &DisplayOptionsPanel::menu_ScaleLog_Click},
    {u"menu_MultiColor", &DisplayOptionsPanel::menu_MultiColor_Click},
    {u"menu_OverLap", &DisplayOptionsPanel::menu_OverLap_Click},
    {u"menu_坐标系转置", &DisplayOptionsPanel::menu_坐标系转置_Click},
};

// Passes a double-click on a watched picture on, with the picture's index.
class DoubleClick : public QObject {
public:
    explicit DoubleClick(std::function<void(int)> clicked) : mClicked(std::move(clicked)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget without an index property reports 0.
        if (event->type() == QEvent::MouseButtonDblClick)
            mClicked(watched->property("index").toInt());
        // False lets the widget handle the event as well; the filter only listens.
        return false;
    }

private:
    std::function<void(int)> mClicked;
};

// Passes the clicks and double clicks on a swatch on, with the swatch's index. The release
// that ends a double click is no further click.
class SwatchClicks : public QObject {
public:
    // Qt sends a double click as press, release, double click, release. The first release reports
    // a click, the double click sets the flag, and the last release finds the flag set, clears it
    // and reports nothing.
    explicit SwatchClicks(DeferredClick& clicks) : mClicks(clicks) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int k = watched->property("index").toInt();
        if (event->type() == QEvent::MouseButtonDblClick) {
            mAfterDouble = true;
            mClicks.doubleClicked(k);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Reads and clears the flag in one step, so that only one release is swallowed.
            if (!std::exchange(mAfterDouble, false))
                mClicks.clicked(k);
        }
        return false;
    }

private:
    DeferredClick& mClicks;
    // One filter object serves all swatches, so this flag is common to them.
    bool mAfterDouble = false;
};

constexpr Colour kWhite = rgbColour(255, 255, 255);
const QString kPicker = QStringLiteral("F1Shape");
constexpr int kSwatchWidth = 24, kSwatchHeight = 16; // pixels at the least

// The processing panels that the overlay panel closes when it opens, by the menu entry
// whose mark shows them open.

// Passes the release of the right button over a load button on, with the row's index.
class RightRelease : public QObject {
public:
    // Needed because a button's clicked signal comes from the left button only.
    RightRelease(std::function<void(int)> released, QObject* parent)
        : QObject(parent), mReleased(std::move(released))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            mReleased(watched->property("index").toInt());
        return false;
    }

private:
    std::function<void(int)> mReleased;
};

} // namespace

// Holds both panels and what must live as long as they do. The host builders run in the
// initializer list, so the five references have to stay declared before the panels. The lambdas
// they return capture this or the window and are meant to be called later.
struct OverlayWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, SettingsWindows& settings)
        : f1(f1), exp(exp), plot(plot), files(files), settings(settings),
          panel(plot.curveSlots(), plot.inputs().memos, host()),
          display(plot.display(), plot.state(), plot.inputs().sw, exp.view, gTechnicPara, displayHost())
    {
        display.timeAxis = {&exp.work.gWorkX, &exp.work.gWorkTime, &exp.work.gWorkPotential};
    }

    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    FileWiring& files;
    SettingsWindows& settings;
    OverlayPanel panel;
    DisplayOptionsPanel display;
    std::unique_ptr<RightRelease> release;
    // The pictures are built on these surfaces, so a picture must be gone before the array is
    // destroyed.
    std::unique_ptr<DoubleClick> doubleClick;
    // The swatches Pb(0..8) and the pictures that show them.
    std::array<PlotSurface, overlay::kRows> swatches;
    std::vector<QPointer<PlotPicture>> swatchPictures;
    // The interval is handed over as a function because the platform setting can change while the
    // program runs. Declared before swatchClick, which keeps a reference to it.
    DeferredClick swatchClicks{[] { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); },
                               [this](int k) { panel.Pb_Click(k); }, [this](int k) { panel.Pb_DblClick(k); }};
    std::unique_ptr<SwatchClicks> swatchClick;
    // Kept so that the destructor can cut them, as the connected controls are not owned here.
    std::vector<QMetaObject::Connection> connections;

    QCheckBox* legend(int k) const { return LegendBoxes(f1).box(k); }
    bool marked(const QString& item) const
    {
        const QAction* a = f1.menuAction(item);
        return a && a->isChecked();
    }

    OverlayPanelHost host()
    {
        OverlayPanelHost h;
        MainWindow& w = f1;
        const LegendBoxes legends(f1);
        h.setLegendCaption = [legends](int k, const QString& t) { legends.setCaption(k, t); };
        h.setLegendToolTip = [legends](int k, const QString& t) { legends.setToolTip(k, t); };
        h.legendTicked = [legends](int k) { return legends.ticked(k); };
        h.setLegendTicked = [legends](int k, bool on) { legends.setTicked(k, on); };
        h.enableLoadButton = [&w](int k, bool on) {
            if (QWidget* b = w.control(QStringLiteral("Cmd_LoadBack"), k))
                b->setEnabled(on);
        };
        // The menu entry's check mark is the record of whether the panel is open.
        h.panelShown = [this] { return marked(QStringLiteral("menu_BackAdd")); };
        h.showPanel = [this](bool on) {
            // The hook is tested at each call, so it may be set after this host was built.
            if (files.menu().host.showOverlayPanel)
                files.menu().host.showOverlayPanel(on);
        };
        h.setFrameVisible = [&w](const QString& name, bool on) {
            if (QWidget* frame = w.control(name))
                frame->setVisible(on);
        };
        h.setMenuChecked = [&w](const QString& item, bool on) { w.setMenuChecked(item, on); };
        h.CloseProcessPanels = [&w] { call(w.hooks.CloseProcessPanels); };
        h.RefreshMenu = [&w] { w.RefreshMenu(); };
        h.menu_ZoomFull_Click = [&w] {
            if (w.hooks.menu_ZoomFull_Click)
                w.hooks.menu_ZoomFull_Click();
        };
        h.menu_FileOpen = [this] { files.menu().menu_FileOpen(); };
        h.gDataPath = [&w] { return w.globals().config.gDataPath; };
        h.chooseColour = [this](Colour initial) -> std::optional<Colour> {
            // Without a colour dialog the answer is empty, which tells the caller that there is no
            // new colour.
            if (!settings.FG.colors)
                return std::nullopt;
            return settings.FG.colors->chooseColor(initial);
        };
        h.paintSwatch = [this](int k, Colour c) { paintSwatch(k, c); };
        // A modal show, so the call returns only after the picker is hidden and its result can be
        // used.
        h.showPicker = [&w] { w.windows.show(kPicker, ShowMode::Modal); };
        h.drawSwatch = [this](int k, std::int32_t shape, Colour c) { drawSwatch(k, shape, c); };
        h.setLegendColour = [this](int k, Colour c) { setLegendColour(k, c); };
        h.ReDrawCurve = [&w] { call(w.hooks.ReDrawCurve); };
        return h;
    }

    // Swatch k cleared to white with the slot's marker at its centre.
    void drawSwatch(int k, std::int32_t shape, Colour colour)
    {
        PlotSurface& s = swatches[static_cast<std::size_t>(k)];
        const QWidget* pb = f1.control(QStringLiteral("Pb"), k);
        const QSize size = pb ? pb->contentsRect().size() : QSize();
        // The floor covers a missing control and one that the layout has not sized yet.
        const int w = std::max(size.width(), kSwatchWidth), h = std::max(size.height(), kSwatchHeight);
        s.resize(w, h);
        // Puts the origin at the centre. A swatch of 24 by 16 pixels runs from -12 to 12 and from
        // -8 to 8, so drawing the marker at 0, 0 places it in the middle.
        s.setScale(-w / 2.0, -h / 2.0, w / 2.0, h / 2.0);
        s.setBackColor(kWhite);
        s.cls();
        // DrawShape draws on the surface in this global. It is pointed at the swatch for one call
        // and then put back; otherwise later markers would land on the swatch.
        PlotSurface* before = gShapeTarget;
        gShapeTarget = &s;
        DrawShape(0, 0, shape, colour);
        gShapeTarget = before;
        s.notifyChanged();
    }
    void setLegendColour(int k, Colour colour)
    {
        if (QCheckBox* box = legend(k)) {
            // Works on a copy of the palette and changes the text colour alone, so the box keeps
            // its other colours.
            QPalette p = box->palette();
            p.setColor(QPalette::WindowText, QColor::fromRgb(toQRgb(colour)));
            box->setPalette(p);
        }
    }
    // Fills the whole swatch with the colour and draws no marker. The legend text takes the same
    // colour, and a later drawSwatch turns the background white again.
    void paintSwatch(int k, Colour colour)
    {
        const auto i = static_cast<std::size_t>(k);
        setLegendColour(k, colour);
        PlotSurface& s = swatches[i];
        s.setBackColor(colour);
        s.cls();
        s.notifyChanged();
    }
    void showSwatches()
    {
        // Created before the loop, which installs it on each picture.
        swatchClick = std::make_unique<SwatchClicks>(swatchClicks);
        for (int k = 0; k < overlay::kRows; ++k) {
            QWidget* pb = f1.control(QStringLiteral("Pb"), k);
            if (!pb)
                continue;
            pb->setMinimumSize(kSwatchWidth, kSwatchHeight);
            // A widget can have only one layout, so an existing one is reused.
            QLayout* layout = pb->layout() ? pb->layout() : new QVBoxLayout(pb);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* picture = new PlotPicture(swatches[static_cast<std::size_t>(k)], pb);
            // The click filter reads this property to learn which row was hit.
            picture->setProperty("index", k);
            picture->installEventFilter(swatchClick.get());
            layout->addWidget(picture);
            swatchPictures.emplace_back(picture);
        }
        f1.hooks.drawLegendMarker = [this](int k, std::int16_t shape, std::int32_t colour) {
            // The index comes from outside this class, and drawSwatch uses it on the array without
            // a check.
            if (k >= 0 && k < overlay::kRows)
                drawSwatch(k, shape, colour);
        };
        // The start-up markers and colours of the slots, on the swatches and legend boxes.
        f1.hooks.prepareLegend = [this] {
            CurveSlots& curves = plot.curveSlots();
            for (int k = 0; k < overlay::kRows; ++k) {
                const auto i = static_cast<std::size_t>(k);
                // Colour and shape go into the slots first, and the legend and swatch are then
                // drawn from the slots, so that both show what the slots hold.
                curves.gSlotColor[i] = gCurveColor()[i];
                curves.gSlotShape[i] = kStartShapes[i];
                setLegendColour(k, curves.gSlotColor[i]);
                drawSwatch(k, curves.gSlotShape[i], curves.gSlotColor[i]);
            }
        };
        // Registers a factory under the name that showPicker uses. The picker edits the same curve
        // slots as the panel and has the same colour dialog.
        f1.windows.add(kPicker, [this]() -> QWidget* {
            return new ShapePickerWindow(plot.curveSlots(), [this](Colour initial) -> std::optional<Colour> {
                if (!settings.FG.colors)
                    return std::nullopt;
                return settings.FG.colors->chooseColor(initial);
            });
        });
    }

    // Gives nullptr both for a missing control and for one that is not a button, so callers need
    // one test.
    QAbstractButton* button(const QString& name, int index = 0) const
    {
        return qobject_cast<QAbstractButton*>(f1.control(name, index));
    }
    // A box or option set from code that runs no handler.
    void setQuietly(const QString& name, int index, bool on) const
    {
        if (QAbstractButton* b = button(name, index)) {
            // setChecked() emits toggled, which the measurement box and the legend ticks listen
            // to; the blocker holds it back until the end of the block.
            const QSignalBlocker quiet(b);
            b->setChecked(on);
        }
    }
    DisplayOptionsHost displayHost()
    {
        DisplayOptionsHost h;
        MainWindow& w = f1;
        // A reference into the file menu's host, not a copy: hooks set there later are seen, and
        // the file wiring has to outlive this panel.
        FileMenuHost& fh = files.menu().host;
        // The data files' mapping of the boxes onto the display options and FG.
        h.displayBox = [&fh](DisplayBox b) { return fh.displayBox ? fh.displayBox(b) : 0; };
        h.setDisplayBox = [&fh](DisplayBox b, std::int32_t v) {
            if (fh.setDisplayBox)
                fh.setDisplayBox(b, v);
        };
        h.selectLineWidth = [this](int k) { settings.FG.selectLineWidth(k); };
        h.setBox = [this](const QString& box, int i, bool on) { setQuietly(box, i, on); };
        h.marked = [this](const QString& item) { return marked(item); };
        h.setMarked = [&w](const QString& item, bool on) { w.setMenuChecked(item, on); };
        h.x1000 = [this] { return settings.FG.options.Check_X1000; };
        h.setX1000 = [this](bool on) { settings.FG.setX1000(on); };
        h.setY1000 = [this](bool on) { settings.FG.setY1000(on); };
        h.setCurrentOverlay = [this](bool on) { settings.FG.options.Check_叠加电流曲线 = on; };
        h.RefreshMenu = [&w] { w.RefreshMenu(); };
        h.selectDialogDisplayMode = [&w](int k) {
            if (w.hooks.selectImpedanceDialogMode)
                w.hooks.selectImpedanceDialogMode(k);
        };
        // Each kind of redraw maps to one hook of the window: Repaint keeps the scale, while Fit
        // and FullRange go through the two zoom commands.
        h.redraw = [&w](Redraw kind) {
            switch (kind) {
            case Redraw::Repaint: call(w.hooks.ReDrawCurve); break;
            case Redraw::Fit: call(w.hooks.menu_ZoomFull_Click); break;
            case Redraw::FullRange: call(w.hooks.menu_ZoomScale_Click); break;
            case Redraw::None: break;
            }
        };
        return h;
    }

    // The boxes show the store's state at start; the option groups their first choice.
    void showDisplayState()
    {
        const QString names[kDisplayBoxes] = {display::kLines, display::kPoints, display::kColour, display::kGrid,
                                              display::kTicks}; // in the order of DisplayBox
        for (int b = 0; b < kDisplayBoxes; ++b)
            setQuietly(names[b], 0, display.host.displayBox(static_cast<DisplayBox>(b)) != 0);
        // Ticks the one box whose number equals the stored width. With width 2, boxes 1 and 3 are
        // cleared; a width outside 1 to 3 leaves all three clear.
        for (int k = 1; k <= 3; ++k)
            setQuietly(display::kWidth, k, settings.FG.options.lineWidth == k);
        if (QWidget* unused = f1.control(display::kWidth, 0))
            unused->hide();
        setQuietly(QStringLiteral("Check_DispMeasure"), 0, marked(display::kPeakDisp));
        for (const StartChoice& c : kStartChoices)
            setQuietly(QString::fromUtf16(c.group), c.index, true);
    }

    void labelOptions()
    {
        // Hides every option first, so that only those named in the table come back. Of the
        // potential group, entries 1, 2 and 11 are shown and those between stay hidden. The inner
        // loop ends at the first index without a control.
        for (const DisplayModeGroup& g : displayModeGroups()) {
            const QString group = QString::fromUtf16(g.group);
            for (int k = 0; QWidget* c = f1.control(group, k); ++k)
                c->setVisible(false);
        }
        for (const RowText& row : kOptionTexts) {
            // A row whose control is missing is skipped and does not stop the others.
            QAbstractButton* b = button(QString::fromUtf16(row.control), row.from);
            if (!b)
                continue;
            b->setText(QString::fromUtf16(row.caption));
            if (row.toolTip)
                b->setToolTip(QString::fromUtf16(row.toolTip));
            b->setVisible(true);
        }
    }

    void wireDisplay()
    {
        // Labels and start state come before the connections, so that setting up the controls runs
        // no handler.
        labelOptions();
        showDisplayState();
        // Uses clicked, which setChecked() does not emit: the handlers run for the user's clicks
        // and for click() but not when code sets a box.
        for (const BoxHandler& b : kBoxHandlers)
            if (QAbstractButton* box = button(QString::fromUtf16(b.box)))
                connections.push_back(QObject::connect(box, &QAbstractButton::clicked, box,
                                                       [this, click = b.click](bool on) { (display.*click)(on); }));
        for (int k = 1; k <= 3; ++k)
            if (QAbstractButton* box = button(display::kWidth, k))
                connections.push_back(QObject::connect(box, &QAbstractButton::clicked, box,
                                                       [this, k] { display.Check_显示细中粗_Click(k); }));
        if (QAbstractButton* box = button(QStringLiteral("Check_显示电流")))
            connections.push_back(QObject::connect(box, &QAbstractButton::clicked, box, [this](bool on) {
                // The current is read at the moment of the click, not when the connection is made.
                display.Check_显示电流_Click(on, gBatCurrent[1]);
            }));
        // Only code changes the measurement box, and each change counts.
        if (QAbstractButton* box = button(QStringLiteral("Check_DispMeasure")))
            connections.push_back(QObject::connect(box, &QAbstractButton::toggled, box,
                                                   [this](bool on) { display.Check_DispMeasure_Click(on); }));
        for (const DisplayModeGroup& g : displayModeGroups()) {
            const QString group = QString::fromUtf16(g.group);
            // Hidden options are connected too. As above, the walk ends at the first missing
            // index, so an entry behind a gap would get no handler.
            for (int k = 0; QAbstractButton* option = button(group, k); ++k)
                connections.push_back(QObject::connect(option, &QAbstractButton::clicked, option,
                                                       [this, group, k] { display.displayMode_Click(group, k); }));
        }
        // The method pointer is copied into the lambda, which runs long after the loop variable is
        // gone.
        for (const MenuHandler& m : kMenuHandlers)
            f1.hooks.menuCommands[QString::fromUtf16(m.item)] = [this, click = m.click] { (display.*click)(); };
        // The test panel's "时间波形" shows the sample-time window F3 without waiting, or hides it.
        if (QAbstractButton* box = button(QStringLiteral("Check_TimeWave")))
            connections.push_back(QObject::connect(box, &QAbstractButton::clicked, box, [this](bool on) {
                f1.runMenuCommand(on ? QStringLiteral("menu_DisplayWave") : QStringLiteral("menu_CloseWave"));
            }));

        // The container's own picture lies under the plot pictures: a double-click reaches
        // it only on the margin around them.
        doubleClick = std::make_unique<DoubleClick>([this](int) { display.Pic_DblClick(); });
        // Only direct children that exist now get the filter, so the plot pictures must already be
        // in place. Unnamed children and those named Pic qualify; other named controls do not
        // react to the double click.
        if (QWidget* pic = f1.control(QStringLiteral("Pic")))
            for (QWidget* child : pic->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->objectName().isEmpty() || child->objectName() == QStringLiteral("Pic"))
                    child->installEventFilter(doubleClick.get());
    }

    void labelRows()
    {
        for (const RowText& row : kRowTexts)
            for (int k = row.from; k <= row.to; ++k) {
                // A control that is not a button gets no caption but still receives its tool tip,
                // hence the two lookups.
                auto* b = qobject_cast<QAbstractButton*>(f1.control(QString::fromUtf16(row.control), k));
                QWidget* c = f1.control(QString::fromUtf16(row.control), k);
                if (b && row.caption) {
                    const QString caption = QString::fromUtf16(row.caption);
                    // arg() is called only where there is a place for the number, since Qt warns
                    // about a missing one. Row 3 becomes "叠加3", while "返回" stays as it is.
                    b->setText(caption.contains(QLatin1String("%1")) ? caption.arg(k) : caption);
                }
                if (c)
                    c->setToolTip(QString::fromUtf16(row.toolTip));
            }
        // The buttons need no more than their captions rather than the style's wider least
        // width: the load buttons are as wide as their widest caption, so that the curve names
        // beside them keep the rest of the row; "返回" fills what its cell has.
        std::map<QString, int> widest;
        for (const RowText& row : kRowTexts)
            for (int k = row.from; k <= row.to; ++k)
                if (auto* b = qobject_cast<QPushButton*>(f1.control(QString::fromUtf16(row.control), k))) {
                    // Asks the style for the size around this text, which includes its margins and
                    // frame.
                    QStyleOptionButton opt;
                    opt.initFrom(b);
                    const QSize text(b->fontMetrics().horizontalAdvance(b->text()), b->fontMetrics().height());
                    // Keyed by object name, so entries that share a name share one width. The
                    // widths are applied in a second pass because the maximum is known only after
                    // all have been measured.
                    int& w = widest[b->objectName()];
                    w = std::max(w, b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, text, b).width());
                }
        for (const RowText& row : kRowTexts)
            for (int k = row.from; k <= row.to; ++k)
                if (auto* b = qobject_cast<QPushButton*>(f1.control(QString::fromUtf16(row.control), k))) {
                    if (b->property("index").isValid()) { // an array entry
                        b->setFixedWidth(widest[b->objectName()]);
                    } else {
                        b->setMinimumWidth(widest[b->objectName()]);
                        // Preferred lets the button grow into its cell, with the measured width as
                        // its lower limit; the vertical policy is kept.
                        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
                    }
                }
    }

    void wire()
    {
        labelRows();
        // The filter reports the right button alone, so the button argument is the constant 2. The
        // filter object must exist before the loop installs it.
        release = std::make_unique<RightRelease>([this](int k) { panel.Cmd_LoadBack_MouseUp(k, 2); }, nullptr);
        for (int k = 0; k < overlay::kRows; ++k) {
            if (auto* load = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Cmd_LoadBack"), k))) {
                // The left button arrives here through clicked, the right one through the filter
                // installed below.
                connections.push_back(QObject::connect(load, &QAbstractButton::clicked, load,
                                                       [this, k] { panel.Cmd_LoadBack_Click(k); }));
                load->installEventFilter(release.get());
            }
            // A tick changed by the user or by code refits, the repaint's own tick of the
            // main curve too.
            if (QCheckBox* box = legend(k))
                connections.push_back(
                    QObject::connect(box, &QCheckBox::toggled, box, [this] { panel.CkFb_Click(); }));
        }
        // The exit button and the menu entry share one function, so the panel is closed in the
        // same way from both.
        if (auto* exit = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Cmd_ExitBackAdd"))))
            connections.push_back(QObject::connect(exit, &QAbstractButton::clicked, exit, [this] { toggle(); }));
        f1.hooks.menuCommands[QStringLiteral("menu_BackAdd")] = [this] { toggle(); };
        showSwatches();
        wireDisplay();
    }
    // The technique is read at each call, as it can change between two clicks.
    void toggle() { panel.menu_BackAdd_Click(gTechnicPara.plnumtechnic); }
};

OverlayWiring::OverlayWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                             SettingsWindows& settings)
    : d(std::make_unique<Members>(f1, experiment, plot, files, settings))
{
    d->wire();
}

OverlayWiring::~OverlayWiring()
{
    MainWindow& w = d->f1;
    // The commands and hooks capture the members, so they are removed while the members still
    // exist. The window, the settings and the controls must all be alive at this point.
    w.hooks.menuCommands.erase(QStringLiteral("menu_BackAdd"));
    for (const MenuHandler& m : kMenuHandlers)
        w.hooks.menuCommands.erase(QString::fromUtf16(m.item));
    d->settings.FG.host.tickCheck_显示细中粗 = nullptr;
    w.hooks.drawLegendMarker = nullptr;
    w.hooks.prepareLegend = nullptr;
    // The pictures go before their surfaces.
    for (const QPointer<PlotPicture>& picture : d->swatchPictures)
        delete picture.data();
    // The controls outlive this wiring: their handlers go with it (the filter goes with
    // its object).
    for (const QMetaObject::Connection& c : d->connections)
        QObject::disconnect(c);
}

// Has to be called once after construction; until then a width chosen in FG does not reach the
// boxes. The function keeps a plain pointer to the members, which is why the destructor resets it.
void OverlayWiring::wireGraphSettings()
{
    // FG's width options tick one box of the panel; the other two go off with it.
    d->settings.FG.host.tickCheck_显示细中粗 = [p = d.get()](int k) {
        // With k = 2, box 2 is ticked and 1 and 3 are cleared. No handler runs, so the choice is
        // not sent back to FG.
        for (int i = 1; i <= 3; ++i)
            p->setQuietly(display::kWidth, i, i == k);
    };
}

OverlayPanel& OverlayWiring::panel() { return d->panel; }
DisplayOptionsPanel& OverlayWiring::display() { return d->display; }

void OverlayWiring::SelectTimeAxis()
{
    const QAbstractButton* box = d->button(QStringLiteral("Check_X_时间轴"));
    // The flag is brought in line with the box before the panel selects its axis. A missing box
    // counts as unticked.
    d->plot.inputs().sw.mf_TimeAxis251 = box && box->isChecked();
    d->display.SelectTimeAxis();
}

} // namespace kvn::app
