/*
 * Builds the main window from tables of menus, tool buttons and controls, keeps the resulting
 * actions and widgets in maps by name or position, and ties them to the rest of the program
 * through hooks. A click runs the command stored under the item's name; the state comes back
 * through menuInputs, refreshMenuState and applyMenuState. formInitialize has to run before
 * formLoad, which needs the configuration name and the view-only flag from the slot claim.
 * Form_Resize turns the computed layout into pixels. Closing asks first, then saves the
 * configuration and gives the slot back.
 */
#include "app/main_window.h"

#include "app/instance_slots.h"
#include "app/closing.h"
#include "app/detector_chooser.h"
#include "app/main_layout.h"
#include "app/menu_windows.h"
#include "app/tool_icons.h"
#include "app/window_tables.h"
#include "core/paths.h"
#include "core/unknown_names.h"
#include "experiment/file_paths.h"
#include "platform/desktop_integration.h"
#include "platform/help_viewer.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QScreen>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

namespace kvn::app {

namespace {

const QString kProductName = QStringLiteral("KVN7720电化学工作站");
// Pixels between a panel's last controls and the progress bar over its foot.
constexpr int kFootGap = 2;

// An empty std::function throws when called; this makes an unset hook do nothing.
void callHook(const std::function<void()>& f)
{
    if (f)
        f();
}

// Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. Bits above the third
// byte are ignored.
QColor fromBgr(std::int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void setBackground(QWidget* w, std::int32_t bgr)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fromBgr(bgr));
    w->setPalette(p);
    // Without this a child widget does not paint the palette's window colour itself, and the
    // change would not show.
    w->setAutoFillBackground(true);
}

// The new widget belongs to parent, which deletes it. A Picture has no place for a caption and
// drops it.
QWidget* makeControl(const ControlDesc& desc, QWidget* parent)
{
    const QString caption = desc.caption ? QString::fromUtf16(desc.caption) : QString();
    switch (desc.kind) {
    case ControlKind::Frame: return new QGroupBox(caption, parent);
    case ControlKind::Picture: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    }
    case ControlKind::TextBox: return new QLineEdit(caption, parent);
    case ControlKind::TextArea: return new QPlainTextEdit(caption, parent);
    case ControlKind::CheckBox: return new QCheckBox(caption, parent);
    case ControlKind::Option: return new QRadioButton(caption, parent);
    case ControlKind::Button: return new QPushButton(caption, parent);
    case ControlKind::Label: return new QLabel(caption, parent);
    }
    return nullptr;
}

// A panel laid out as a grid, each control at its cell: name, array entry, row, column and
// the columns (and rows) it spans.
struct PanelCell {
    const char16_t* name;
    // The entry within a control array; 0 for a control that is not an array.
    int index;
    int row, column, columnSpan;
    int rowSpan = 1;
};
struct PanelGrid {
    const char16_t* panel;
    // Only a view: the cell tables have to outlive it, which the constants at namespace scope do.
    std::span<const PanelCell> cells;
};
// The Tafel panel: the two branches, the limits of their windows side by side, the buttons
// two to a row, so that all of it shows whole in the panel's 2850 twips. Entry 0 of
// Option_Tafel has no branch and stays hidden.
constexpr PanelCell kTafelCells[] = {
    {u"Option_Tafel", 1, 0, 0, 2},      {u"Option_Tafel", 2, 0, 2, 2},
    {u"Label_TafelEcMin", 0, 1, 0, 1},  {u"Text_TafelEcMin", 0, 1, 1, 1},
    {u"Label_TafelEcMax", 0, 1, 2, 1},  {u"Text_TafelEcMax", 0, 1, 3, 1},
    {u"Label_TafelEaMin", 0, 2, 0, 1},  {u"Text_TafelEaMin", 0, 2, 1, 1},
    {u"Label_TafelEaMax", 0, 2, 2, 1},  {u"Text_TafelEaMax", 0, 2, 3, 1},
    {u"Cmd_自动塔菲尔", 0, 3, 0, 2},    {u"Cmd_TafelExe", 0, 3, 2, 2},
    {u"Check_DispMeasure", 0, 4, 0, 2}, {u"Cmd_TafelExit", 0, 4, 2, 2},
};
// The display options below the overlay panel's curve rows: "显示连线" with its three widths
// beside it, then one option a row, "返回" at the right beside "显示彩色" and "显示坐标网格".
// Entry 0 of Check_显示细中粗 is never shown.
constexpr PanelCell kDisplayOptionCells[] = {
    {u"Check_显示连线", 0, 0, 0, 1},     {u"Check_显示细中粗", 1, 0, 1, 1},
    {u"Check_显示细中粗", 2, 0, 2, 1},   {u"Check_显示细中粗", 3, 0, 3, 1},
    {u"Check_显示样点", 0, 1, 0, 4},     {u"Check_显示彩色", 0, 2, 0, 2},
    {u"Cmd_ExitBackAdd", 0, 2, 2, 2, 2}, {u"Check_显示坐标网格", 0, 3, 0, 2},
    {u"Check_显示坐标刻度", 0, 4, 0, 4},
};
constexpr PanelGrid kPanelGrids[] = {{u"Frame_TafelMeasure", kTafelCells}, {u"PicBackAdd", kDisplayOptionCells}};

// The panel's grid and the cell of a control, when the panel is laid out as a grid.
const PanelGrid* panelGrid(const QWidget* panel)
{
    for (const PanelGrid& g : kPanelGrids)
        if (panel->objectName() == QString::fromUtf16(g.panel))
            return &g;
    return nullptr;
}

// A control without a cell is left out of the layout and just stays a child of the panel, as entry
// 0 of Option_Tafel does.
void addToGrid(QGridLayout* grid, const PanelGrid& g, QWidget* w, const ControlDesc& desc, int index)
{
    for (const PanelCell& c : g.cells)
        if (QString::fromUtf16(c.name) == QString::fromUtf16(desc.name) && c.index == index)
            grid->addWidget(w, c.row, c.column, c.rowSpan, c.columnSpan);
}

// A panel lays its controls out in rows, or in its grid. The overlay panel has a row per
// curve slot (legend box, swatch, load button) and its display options in their grid below.
void addToPanel(QWidget* panel, QWidget* w, const ControlDesc& desc, int index)
{
    const PanelGrid* g = panelGrid(panel);
    if (panel->objectName() == QStringLiteral("PicBackAdd")) {
        constexpr int kSlots = 9;
        auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
        // The first control to arrive builds the layout. The order of the parts matters: the code
        // below finds the curve rows as item 0 and the options as item 1.
        if (!column) {
            column = new QVBoxLayout(panel);
            column->setContentsMargins(2, 2, 2, 2);
            column->setSpacing(1);
            auto* rows = new QGridLayout;
            rows->setSpacing(1);
            rows->setColumnStretch(0, 1);
            column->addLayout(rows);
            auto* options = new QGridLayout;
            options->setSpacing(1);
            column->addLayout(options);
            column->addStretch();
        }
        // An array of exactly nine entries belongs to the curve rows, with its index as the row
        // and its kind deciding the column. Entry 3 of a check box array goes to row 3, column 0,
        // and a picture of the same index to column 1 beside it.
        if (desc.count == kSlots) {
            const int at = desc.kind == ControlKind::CheckBox ? 0 : desc.kind == ControlKind::Picture ? 1 : 2;
            if (desc.kind == ControlKind::Picture)
                w->setFixedSize(24, 16);
            qobject_cast<QGridLayout*>(column->itemAt(0)->layout())->addWidget(w, index, at);
        } else {
            // g is not null here because PicBackAdd has an entry in kPanelGrids; that entry must
            // stay as long as this branch exists.
            addToGrid(qobject_cast<QGridLayout*>(column->itemAt(1)->layout()), *g, w, desc, index);
        }
        return;
    }
    if (g) {
        auto* grid = qobject_cast<QGridLayout*>(panel->layout());
        if (!grid) {
            grid = new QGridLayout(panel);
            grid->setContentsMargins(4, 2, 4, 4);
            grid->setSpacing(2);
        }
        addToGrid(grid, *g, w, desc, index);
        return;
    }
    // Panels without a grid stack their controls from top to bottom in the order in which they
    // arrive, which is that of the control table.
    if (!panel->layout())
        new QVBoxLayout(panel);
    panel->layout()->addWidget(w);
}

} // namespace

MainWindow::MainWindow(ShellGlobals& globals, DataFileLoader& loader, QWidget* parent)
    : QMainWindow(parent), g(globals), mLoader(loader)
{
    setObjectName(QStringLiteral("F1"));
    setWindowTitle(kProductName);
    resize(1024, 720);
    // Commands are looked up by name at the moment they run, so entries can still be added or
    // replaced after construction.
    hooks.menuCommands[QStringLiteral("menu_exit")] = [this] { close(); };
    hooks.menuCommands[QStringLiteral("menu_OpenHelp")] = [this] { ShowHelpTopic(0); };
    hooks.menuCommands[QStringLiteral("menu_F1Help")] = [this] { ShowHelpTopic(priv.mHelpContextId); };
    hooks.menuCommands[QStringLiteral("menu_MakeLnk")] = [this] { MakeShortcuts(); };
    hooks.menuCommands[QStringLiteral("menu_RegistFile")] = [this] { menu_RegistFile_Click(); };
    hooks.MakeShortcutsAndAssociation = [this] {
        MakeShortcuts();
        menu_RegistFile_Click();
    };
    buildMenus();
    buildToolBar();
    buildMenuWindows();
    buildControls();
    buildTimers();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelpTopic(priv.mHelpContextId); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenu* current = nullptr;
    // A top-level entry has to come first in the table: items and separators are added to the menu
    // opened last, and there is none before it.
    for (const MenuItemDesc& item : menuTable()) {
        if (item.is(MenuTop)) {
            current = menuBar()->addMenu(item.text());
            current->setObjectName(item.objectName());
            QAction* a = current->menuAction();
            a->setObjectName(item.objectName());
            a->setVisible(!item.is(MenuHidden));
            a->setEnabled(!item.is(MenuDisabled));
            // The menu title is stored like an item, so that applyMenuState can enable or disable
            // a whole menu by its name.
            mActions[item.objectName()] = a;
            continue;
        }
        if (item.is(MenuSeparator)) {
            current->addSeparator();
            continue;
        }
        QAction* a = current->addAction(item.text());
        const QString name = item.objectName();
        a->setObjectName(name);
        a->setVisible(!item.is(MenuHidden));
        a->setEnabled(!item.is(MenuDisabled));
        a->setCheckable(item.is(MenuMark) || item.is(MenuChecked));
        a->setChecked(item.is(MenuChecked));
        mActions[name] = a;
        // Such an item is still in mActions and can be enabled or marked by name; only the click
        // leads nowhere.
        if (item.is(MenuNoCommand))
            continue;
        // triggered comes from a click or shortcut and not from setChecked, so undoing the mark
        // inside the handler does not run the command again.
        connect(a, &QAction::triggered, this, [this, a, name] {
            // The item's own command keeps its mark, as every handler here expects:
            // undo the toggle the framework made on the click.
            if (a->isCheckable())
                a->setChecked(!a->isChecked());
            runMenuCommand(name);
        });
    }
}

void MainWindow::buildMenuWindows()
{
    // The bundle is put together anew for each command. Hooks that are set only after the window
    // was built are therefore included; a bundle made once here would hold them empty.
    auto services = [this] {
        MenuWindowServices s;
        s.ReadFloatMode = hooks.ReadFloatMode;
        s.ReadTypeSuffix = hooks.ReadTypeSuffix;
        s.ResetABoard = hooks.ResetABoard;
        s.menu_ZoomFull_Click = hooks.menu_ZoomFull_Click;
        s.ShowAxisDirection = [this] { ShowAxisDirection(); };
        s.ReDrawCurve = hooks.ReDrawCurve;
        s.RunExe = hooks.RunExe;
        s.setImpeCalVersion = hooks.setImpeCalVersion;
        s.setStatusPanel = [this](int panel, const QString& text) { setStatusPanel(panel, text); };
        s.enableChooserOption = hooks.enableChooserOption;
        s.ApplyTechView = hooks.ApplyTechView;
        s.menu_SetPara = [this] { runMenuCommand(QStringLiteral("menu_SetPara")); };
        s.SetStirrer = hooks.SetStirrer;
        return s;
    };
    for (const MenuWindowDesc& desc : menuWindowTable()) {
        // The command keeps a pointer into the table, so the table's rows have to stay where they
        // are for as long as the command can run.
        const MenuWindowDesc* row = &desc;
        hooks.menuCommands[desc.item()] = [this, row, services] {
            runMenuWindowCommand(*row, windows, services(), UserMessages::current());
        };
    }
    windows.add(kDetectorChooser, [this] { return new DetectorChooser(g.gDetectorChoice, this); });
    hooks.menuCommands[QStringLiteral("menu_设定多功能检测器实验")] = [this, services] {
        runDetectorExperiment(windows, services(), g);
    };
    hooks.menuCommands[QStringLiteral("menu_JBJ_On")] = [this, services] {
        QAction* a = menuAction(QStringLiteral("menu_JBJ_On"));
        // The click handler has already undone the framework's toggle, so isChecked() is the state
        // before the click. What toggleStirrer returns becomes the new mark.
        setMenuChecked(QStringLiteral("menu_JBJ_On"), toggleStirrer(a->isChecked(), services()));
    };
}

void MainWindow::buildToolBar()
{
    mToolBar = addToolBar(QStringLiteral("tbToolBar"));
    mToolBar->setObjectName(QStringLiteral("tbToolBar"));
    mToolBar->setIconSize(QSize(16, 16));
    mToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Holds the axis-direction buttons, of which one at a time is pressed.
    auto* quadrants = new QActionGroup(this);
    quadrants->setExclusive(true);
    for (const ToolButtonDesc& desc : toolBarTable()) {
        QAction* a;
        if (desc.style == ToolStyle::Separator) {
            a = mToolBar->addSeparator();
        } else {
            a = mToolBar->addAction(toolIcon(desc.picture), desc.keyText());
            a->setToolTip(QString::fromUtf16(desc.toolTip));
            // A plain button must be checkable too when its pressed state mirrors a menu item or a
            // panel, otherwise syncToolButtons could not show it as pressed.
            a->setCheckable(desc.style != ToolStyle::Plain || desc.pressedBy);
            if (desc.style == ToolStyle::Group)
                quadrants->addAction(a);
            const QString key = desc.keyText();
            connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        }
        a->setObjectName(QStringLiteral("tbToolBar_%1").arg(desc.position));
        a->setProperty("position", desc.position);
        // Separators are stored as well, so the keys are the positions of the table and not a
        // count of the buttons.
        mTools[desc.position] = a;
    }
}

void MainWindow::buildControls()
{
    // The window places its controls itself (Form_Resize), in twips of the window's
    // inner area; only the controls inside the panels sit in layouts.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // A trial layout of an arbitrary size, used only for its names: it tells which controls the
    // layout pass positions itself.
    std::set<QString> placed;
    if (const auto design = computeLayout(LayoutInputs{15000, 10000}))
        for (const Placement& p : design->places)
            placed.insert(p.name);

    // A parent has to stand before its children in the table, because control() finds only widgets
    // that are already made.
    for (const ControlDesc& desc : controlTable()) {
        const QString name = QString::fromUtf16(desc.name);
        const QString parentName = desc.parent ? QString::fromUtf16(desc.parent) : QString();
        QWidget* container = client;
        if (parentName == "row")
            container = this; // the tool bar's row belongs to the window, not the client
        else if (!parentName.isEmpty() && parentName != "plot")
            container = control(parentName);
        // A count of 0 means a single control, which gets no index property; an array gets one
        // widget per entry, all with the same object name.
        const int entries = desc.count > 0 ? desc.count : 1;
        for (int i = 0; i < entries; ++i) {
            QWidget* w = makeControl(desc, container);
            w->setObjectName(name);
            if (desc.count > 0) {
                w->setProperty("index", i);
                // Only entry 0 of a button array shows the table's caption; the others start
                // blank.
                if (i > 0)
                    if (auto* b = qobject_cast<QAbstractButton*>(w))
                        b->setText(QString());
            }
            // A control that the layout pass positions stays out of the panel's layout, since a
            // layout would override the geometry Form_Resize sets.
            if (placed.count(name) == 0 && container != client && container != this)
                addToPanel(container, w, desc, i);
            // Hidden explicitly, so that isHidden() is right even before the window is shown; the
            // menu state and the panel checks rely on it.
            if (!desc.visible)
                w->hide();
            // The order of insertion is the array index that control(name, index) uses.
            mControls[name].push_back(w);
        }
    }
    // The layout gives these read-outs a position but no size, so the size set here stays.
    for (const char* readout : {"text_XMeasure", "Text_YMeasure", "Text_鼠标值X", "Text_鼠标值Y"})
        if (QWidget* w = control(QString::fromUtf8(readout)))
            w->resize(120, w->sizeHint().height());
    if (QWidget* w = control(QStringLiteral("Picture_CH372状态")))
        w->resize(24, 20);
    if (QWidget* w = control(QStringLiteral("Check_X_时间轴")))
        w->adjustSize();
    // Lets eventFilter see the key releases of this control. The control table must contain it, as
    // the result is used directly.
    control(QStringLiteral("pnpproce"))->installEventFilter(this);

    mStatusBar = statusBar();
    mStatusBar->setObjectName(QStringLiteral("SB1"));
    for (int i = 0; i < 4; ++i) {
        mPanels[i] = new QLabel(mStatusBar);
        mPanels[i]->setObjectName(QStringLiteral("SB1_Panel%1").arg(i + 1));
        // The second panel takes the spare width; DisplayLogLine writes its lines there.
        mStatusBar->addWidget(mPanels[i], i == 1 ? 1 : 0);
    }
}

// Runs on every resize event: measures the inner area in twips, has the layout computed and
// applies it in pixels. A hook that is not set counts as false or is skipped.
void MainWindow::Form_Resize()
{
    LayoutInputs in;
    in.minimised = isMinimized();
    const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // The design counts from below the menu bar, so its height is taken off here and added again
    // to the positions further down.
    const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->height();
    in.width = pixelsToTwips(width(), dpiX);
    in.height = pixelsToTwips(height() - menuHeight, dpiY);
    in.xTime = hooks.gf_XIsTime && hooks.gf_XIsTime();
    in.lumiDetectorOn = g.config.gLumiDetector == cfg::kLumiOn;
    in.framePicWidth = mLastSizes.framePicWidth;
    in.framePicHeight = mLastSizes.framePicHeight;
    in.textListHeight = mLastSizes.textListHeight;
    const std::optional<MainLayout> layout = computeLayout(in);
    // Minimised: nothing is moved and the last sizes stay as they are for the next pass.
    if (!layout)
        return;
    if (hooks.endDemonstration)
        hooks.endDemonstration();

    QWidget* client = centralWidget();
    for (const Placement& p : layout->places) {
        QWidget* w = control(p.name);
        if (!w)
            continue;
        int x = twipsToPixels(p.left, dpiX);
        int y = twipsToPixels(p.top, dpiY);
        // Window coordinates are those of the inner area below the menu bar.
        if (w->parentWidget() == client) {
            // The client area starts below the tool bar, the layout's zero below the menu bar.
            // With a menu of 22 pixels and the client at y = 50, a place at 60 becomes 60 + 22 -
            // 50 = 32 inside the client.
            y += menuHeight - client->y();
            x -= client->x();
        } else if (w->parentWidget() == this) {
            y += menuHeight;
            // These controls share the tool bar's row and would otherwise lie beneath it.
            w->raise();
        }
        // A place without a size moves the control and leaves its width or height alone.
        const int pw = p.width ? twipsToPixels(*p.width, dpiX) : w->width();
        const int ph = p.height ? twipsToPixels(*p.height, dpiY) : w->height();
        w->setGeometry(x, y, pw, ph);
    }
    for (const auto& [name, on] : layout->visible)
        if (QWidget* w = control(name))
            w->setVisible(on);
    // Remembered in twips for the next pass, which falls back on them when the window gets too
    // small for the frame or the list.
    if (const Placement* f = layout->find(QStringLiteral("Frame_Pic"))) {
        mLastSizes.framePicWidth = f->width.value_or(0);
        mLastSizes.framePicHeight = f->height.value_or(0);
    }
    if (const Placement* t = layout->find(QStringLiteral("Text_List")))
        mLastSizes.textListHeight = t->height.value_or(0);
    // The progress bar lies over the foot of the taller panels: their controls stay above it.
    for (const Placement& p : layout->places) {
        QWidget* w = control(p.name);
        QLayout* inside = w ? w->layout() : nullptr;
        const int foot = footUnderProgress(*layout, p.name);
        if (!inside || foot == 0)
            continue;
        // The margin only ever grows, so repeated passes do not add up. A foot of 280 twips is 19
        // pixels at 96 dpi, which with the gap makes a bottom margin of at least 21.
        QMargins m = inside->contentsMargins();
        m.setBottom(std::max(m.bottom(), twipsToPixels(foot, dpiY) + kFootGap));
        inside->setContentsMargins(m);
    }

    // The rotated Y title is drawn again even when its text did not change.
    if (hooks.resetYTitle)
        hooks.resetYTitle();
    // While a data file applies its stored window size the file-open flow redraws
    // afterwards.
    if (!priv.mf_StoredView && hooks.ReDrawCurve)
        hooks.ReDrawCurve();
}

// The timer is only prepared here; formLoad starts it as its last step.
void MainWindow::buildTimers()
{
    Timer5 = Clock::current().createTimer();
    Timer5->setInterval(100);
    Timer5->onTimeout = [this] { timer5Tick(); };
}

// Claims the slot and stores the result. An empty configuration name marks a window without a
// slot, and formLoad and saveConfig test for it. The two slot flags are kept because releasing the
// slot works on them.
void MainWindow::formInitialize(bool anotherRunning)
{
    SlotClaim claim =
        claimInstanceSlot(dataFile(kInstanceFileName), anotherRunning, UserMessages::current());
    priv.mFirstWindow = claim.mFirstWindow;
    priv.mConfigFileName = claim.mConfigFileName;
    priv.mSlot1Used = claim.mSlot1Used;
    priv.mSlot2Used = claim.mSlot2Used;
    g.gf_ViewOnly = claim.viewOnly;
}

void MainWindow::prepareLegend()
{
    // One swatch for each of the nine curve slots, white until a curve gives it a colour.
    for (int k = 0; k < 9; ++k)
        setBackground(control("Pb", k), 0xFFFFFF);
    if (hooks.prepareLegend)
        hooks.prepareLegend();
}

// Sets the start values, reads and applies the configuration, opens the port and then settles the
// data path. The steps build on each other: the port number and the data folder come from the
// configuration, and caption and menus are made once all of that is known.
void MainWindow::formLoad(const QStringList& arguments)
{
    g.gMicroAmpGain = 1.0f;
    g.gf_CurrentDensity = false;
    g.gf_FloatGround = false;
    priv.mAutoBackupFileName = dataFile(QStringLiteral("\\KVN7自动备份数据文件11.kvnbak"));
    for (const char* frame : {"Frame_Smooth", "Frame_Derivative", "Frame_Impedance", "Frame_阻抗电位",
                              "Frame_阻抗时间", "Frame_电容频率", "Frame_电偶腐蚀", "Frame_恒流循环充放电"})
        if (QWidget* w = control(QString::fromUtf8(frame)))
            w->hide();
    if (hooks.prepareGraphSettings)
        hooks.prepareGraphSettings();
    prepareLegend();
    if (auto* box = qobject_cast<QCheckBox*>(control("Check_显示样点")))
        box->setChecked(false);
    g.gHeadLine.clear();
    for (const char* pic : {"P1", "P1V", "P2V", "P1H", "P1YName", "P2YName"})
        setBackground(control(QString::fromUtf8(pic)), 0xFFFFFF);
    gTechnicPara.plnumtechnic = 0;
    if (hooks.MakeTxtPara)
        hooks.MakeTxtPara();
    if (hooks.Initiate)
        hooks.Initiate();
    HasDesktopShortcut();

    // A view-only window has no configuration name and starts from the values a
    // missing file gives.
    boards::IdentityState noInstrument;
    if (!priv.mConfigFileName.isEmpty()) {
        const QString path = dataFile(priv.mConfigFileName);
        // Without a file the configuration keeps the values it already has; the normalising below
        // runs in both cases.
        if (QFileInfo::exists(path))
            readRuntimeConfig(path, g.config, mIdentity ? *mIdentity : noInstrument);
    }
    const ConfigEffects effects = normaliseRuntimeConfig(g.config);
    gTechnicPara.NumCurrentSign = effects.NumCurrentSign;
    if (hooks.applyConfigEffects)
        hooks.applyConfigEffects(effects);

    // Comes after the configuration, which holds the port number. A view-only window holds no slot
    // and leaves the port alone.
    if (!g.gf_ViewOnly && hooks.OpenCommPort)
        hooks.OpenCommPort();

    // assign() also throws away earlier contents, so each array holds exactly 10001 zeros
    // afterwards.
    g.work.gWorkX.assign(10001, 0.0f);
    g.work.gWorkY.assign(10001, 0.0f);
    g.work.gWorkY2.assign(10001, 0.0f);

    g.config.gDataPath = newExperimentPath(g.config.gDataPath, dataFolder());
    // A file named on the command line takes the place of the new experiment path. It is only
    // noted here; the loading is left to timer5Tick.
    const QString commandLine = commandLinePath(arguments);
    if (!commandLine.isEmpty()) {
        g.config.gDataPath = commandLine;
        g.gf_OpenAtStart = true;
    }

    if (QAction* a = menuAction(QStringLiteral("menu_设定多功能检测器实验")))
        a->setVisible(false);
    priv.mProductName = kProductName;
    MakeCaption();
    RefreshMenu();
    // Last, so that the first tick finds the window, its configuration and the data path complete.
    Timer5->setEnabled(true);
}

// Runs once: the timer switches itself off before anything else, so a slow load cannot be started
// a second time. When the file does not open, the tool tip and the follow-up hook are left out.
void MainWindow::timer5Tick()
{
    Timer5->setEnabled(false);
    if (!g.gf_OpenAtStart)
        return;
    if (!mLoader.openDataFile(g.config.gDataPath))
        return;
    if (QWidget* main = control("CkFb", 0))
        main->setToolTip(g.config.gDataPath);
    if (hooks.AfterFileOpen)
        hooks.AfterFileOpen();
}

// Takes a snapshot of everything that decides the caption and the menu state. It changes nothing
// in the window itself, so it can be called at any time after the menus and controls exist.
MenuInputs MainWindow::menuInputs() const
{
    MenuInputs in;
    in.gf_ViewOnly = g.gf_ViewOnly;
    in.gCommPort = g.config.gCommPort;
    in.mProductName = priv.mProductName;
    in.gDataPath = g.config.gDataPath;
    in.NumE2Mode = gTechnicPara.NumE2Mode;
    in.gSingleCurveMode = g.gSingleCurveMode;
    in.plnumtechnic = gTechnicPara.plnumtechnic;
    in.mNeedSave = pub.run.mNeedSave;
    in.mDealling = pub.mDealling != 0;
    in.f_Running = pub.run.f_Running;
    in.mParaDialogRun = priv.mParaDialogRun;
    // isHidden() asks for the panel's own setting; isVisible() would report every panel as absent
    // while the window itself is not shown.
    auto shown = [this](const char* name) {
        QWidget* w = control(QString::fromUtf8(name));
        return w && !w->isHidden();
    };
    in.picBackAddVisible = shown("PicBackAdd");
    in.frameDerivativeVisible = shown("Frame_Derivative");
    in.frameIntegralVisible = shown("Frame_Integral");
    in.frameSmoothVisible = shown("Frame_Smooth");
    in.frameTafelMeasureVisible = shown("Frame_TafelMeasure");
    in.readCurveDataChecked = menuAction("menu_ReadCurveData")->isChecked();
    in.measureDataChecked = menuAction("menu_MeasureData")->isChecked();
    in.stopEnabled = menuAction("menu_Stop")->isEnabled();
    // Called last, so the hook can add to the values collected above or replace them.
    if (hooks.completeMenuInputs)
        hooks.completeMenuInputs(in);
    return in;
}

// Renews only the title; RefreshMenu sets it as well, together with the menus and buttons.
void MainWindow::MakeCaption() { setWindowTitle(makeCaption(menuInputs())); }

void MainWindow::RefreshMenu() { applyMenuState(refreshMenuState(menuInputs())); }

// Applies only what the state names: an item that is not listed keeps its condition, and a name
// without an action is skipped.
void MainWindow::applyMenuState(const MenuState& s)
{
    setWindowTitle(s.caption);
    priv.mHelpContextId = s.helpContextId;
    for (const auto& [name, on] : s.enabled)
        if (QAction* a = menuAction(name))
            a->setEnabled(on);
    for (const auto& [name, on] : s.checked)
        setMenuChecked(name, on);
    for (const auto& [pos, on] : s.toolEnabled)
        if (QAction* a = toolButton(pos))
            a->setEnabled(on);
    // The load button is an array with one entry per curve slot, and all entries are switched
    // together.
    auto it = mControls.find(QStringLiteral("Cmd_LoadBack"));
    if (it != mControls.end())
        for (QWidget* w : it->second)
            w->setEnabled(s.loadBackEnabled);
    // Needed even after the marks are set, because some buttons mirror a panel and not a menu
    // item.
    syncToolButtons();
}

// A button with a menu item runs that item's command. The others choose an axis direction: they
// store both directions, have the curve drawn again and press the matching quadrant button.
void MainWindow::tbToolBar_ButtonClick(const QString& key)
{
    const ToolButtonDesc* s = toolButtonForKey(key);
    if (!s)
        return;
    if (s->menuItem) {
        runMenuCommand(QString::fromUtf16(s->menuItem));
        // The command decides the pressed state, not the click.
        syncToolButtons();
        return;
    }
    gTechnicPara.plNumXdirection = s->xDirection;
    gTechnicPara.plNumydirection = s->yDirection;
    // The running plot loop starts again from its first sample with the new directions.
    if (hooks.restartRunningPlot)
        hooks.restartRunningPlot();
    if (hooks.ReDrawCurve)
        hooks.ReDrawCurve();
    ShowAxisDirection();
}

// Sets each mirroring button from its source: the mark of a menu item, or else whether the panel
// of that name is shown. A source that is neither leaves the button released. Buttons without a
// source are not touched, so the quadrants keep their state.
void MainWindow::syncToolButtons()
{
    for (const ToolButtonDesc& desc : toolBarTable()) {
        if (!desc.pressedBy)
            continue;
        const QString source = QString::fromUtf16(desc.pressedBy);
        bool pressed = false;
        if (QAction* item = menuAction(source))
            pressed = item->isChecked();
        else if (QWidget* panel = control(source))
            pressed = !panel->isHidden();
        if (QAction* button = toolButton(desc.position))
            button->setChecked(pressed);
    }
}

void MainWindow::ShowAxisDirection()
{
    const int position = quadrantPosition(gTechnicPara.plNumXdirection, gTechnicPara.plNumydirection);
    // The quadrants are one exclusive group: pressing one releases the other three.
    if (QAction* a = toolButton(position))
        a->setChecked(true);
}

// Collects what the save needs and passes it on; with releaseSlot the slot is given back as well.
// The slot flags go in as pointers, so a release can update the window's own copies.
void MainWindow::saveConfig(bool releaseSlot)
{
    SaveConfigContext ctx;
    ctx.mConfigFileName = priv.mConfigFileName;
    // A view-only window has no configuration name, and its path stays empty.
    if (!priv.mConfigFileName.isEmpty())
        ctx.configPath = dataFile(priv.mConfigFileName);
    ctx.instancePath = dataFile(kInstanceFileName);
    ctx.mSlot1Used = &priv.mSlot1Used;
    ctx.mSlot2Used = &priv.mSlot2Used;
    ctx.versionText = programVersionText();
    ctx.now = QDateTime::currentDateTime();
    ctx.makeShortcutsAndAssociation = hooks.MakeShortcutsAndAssociation;
    ctx.expanderOn = hooks.expanderOn && hooks.expanderOn();
    // Used when no identity is set, so the save always gets a valid object.
    const boards::IdentityState noInstrument;
    saveRuntimeConfig(g.config, mIdentity ? *mIdentity : noInstrument, ctx, releaseSlot, UserMessages::current());
}

void MainWindow::SaveConfigFile() { saveConfig(false); }

void MainWindow::SaveConfigFileAndReleaseSlot() { saveConfig(true); }

QString MainWindow::AskSaveData()
{
    // Whether this button is shown is handed on as a flag of its own; a missing button counts as
    // not shown.
    QWidget* engineering = control(QStringLiteral("Cmd_测J"));
    return askSaveData(pub.run, engineering && !engineering->isHidden(), UserMessages::current(),
                       hooks.SaveAsDialog);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A second close event, for example one caused by the unload hooks, is accepted at once: no
    // second question, save or slot release.
    if (mUnloaded) {
        event->accept();
        return;
    }
    CloseServices s;
    s.SendRunState = hooks.SendRunState;
    s.WaitTicks = hooks.WaitTicks;
    s.ResetABoard = hooks.ResetABoard;
    s.DisplayLogLine = [this](const QString& text) { DisplayLogLine(text); };
    s.AskSaveData = [this] { return AskSaveData(); };
    // True means the close is called off. The window then stays as it is and keeps its slot.
    if (formQueryUnload(pub.run, UserMessages::current(), s)) {
        event->ignore();
        return;
    }
    // Set before the save and the hooks, so that a close arriving while they run takes the short
    // way above.
    mUnloaded = true;
    SaveConfigFileAndReleaseSlot();
    if (hooks.Form_Unload)
        hooks.Form_Unload();
    event->accept();
    // The very last step, after the event is accepted and the slot has been given back.
    if (hooks.endProcess)
        hooks.endProcess();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // With key preview on, the filter has seen the key already.
    if (!mKeyPreview && hooks.Form_KeyPress && event->key() != Qt::Key_F1)
        hooks.Form_KeyPress(event->key());
    QMainWindow::keyPressEvent(event);
}

// The filter goes on the whole application, because key presses go to the focused child and not to
// the window. A call that changes nothing returns early.
void MainWindow::setKeyPreview(bool on)
{
    if (on == mKeyPreview)
        return;
    mKeyPreview = on;
    // Forgets the last event, so that a new one at the same address is not taken for it.
    mPreviewedKey = nullptr;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// The size is that of the whole window with its frame. At 96 dpi 12000 twips are 800 pixels; on a
// free width of 1920 the left edge lies 560 pixels in. The counterpart is outerSizeTwips.
void MainWindow::placeCentred(float widthTwips, float heightTwips)
{
    // A maximised or minimised window has to be restored first, otherwise the new size and place
    // would not take effect on it.
    if (isMaximized() || isMinimized())
        showNormal();
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // A size beyond the screen (a damaged file) is held to the screen.
    const auto pixels = [](float twips, double dpi, int most) {
        // A value that is not finite becomes the full screen size. The limits apply before the
        // cast, since a double too large for an int has no defined result; the lower limit of 1
        // catches zero and negative sizes.
        const double px = std::isfinite(twips) ? twips * dpi / 1440.0 : most;
        return static_cast<int>(std::clamp(px, 1.0, static_cast<double>(most)));
    };
    const int w = pixels(widthTwips, logicalDpiX(), screenArea.width());
    const int h = pixels(heightTwips, logicalDpiY(), screenArea.height());
    const QRect frame = frameGeometry(), inner = geometry();
    // resize() sets the inner area while move() places the outer frame, so the frame's share is
    // taken off the size: with 16 pixels of frame, 800 becomes 784.
    resize(std::max(1, w - (frame.width() - inner.width())), std::max(1, h - (frame.height() - inner.height())));
    move(screenArea.x() + (screenArea.width() - w) / 2, screenArea.y() + (screenArea.height() - h) / 2);
}

QSizeF MainWindow::outerSizeTwips() const
{
    const QRect r = frameGeometry();
    return {static_cast<qreal>(pixelsToTwips(r.width(), logicalDpiX())),
            static_cast<qreal>(pixelsToTwips(r.height(), logicalDpiY()))};
}

// Does two jobs: while key preview is on it shows each key press in this window to Form_KeyPress
// before the focused control gets it, and it catches the key releases of pnpproce.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (mKeyPreview && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target->window() == this) {
            // Qt offers a key press that a control did not accept to its parent, and the filter
            // then sees the same event again. It counts as repeated only if the address is the
            // same and the new target is an ancestor of the last one, because a later event may
            // reuse the address.
            const bool propagated = event == mPreviewedKey && mPreviewedBy && target->isAncestorOf(mPreviewedBy);
            mPreviewedKey = event;
            mPreviewedBy = target;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (!propagated && hooks.Form_KeyPress && key != Qt::Key_F1)
                hooks.Form_KeyPress(key);
        }
        // The key goes on to the control; the preview only looks at it.
        return false;
    }
    if (event->type() == QEvent::KeyRelease && watched == control(QStringLiteral("pnpproce"))) {
        if (hooks.pnpproce_KeyUp)
            hooks.pnpproce_KeyUp(static_cast<QKeyEvent*>(event)->key());
        // The release ends here. With preview on, the filter sits on the application as well as on
        // the control, and stopping the event at the first call keeps the hook from running twice.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The panel shows what append returns, while the hook receives the full text of the log.
void MainWindow::DisplayLogLine(const QString& text)
{
    setStatusPanel(2, debugLog.append(text));
    if (hooks.logChanged)
        hooks.logChanged(debugLog.text());
}

void MainWindow::ShowHelpTopic(std::int32_t contextId)
{
    if (mHelpViewer)
        mHelpViewer->showTopic(contextId);
}

// Besides answering, this sets the menu item: it can be used only while no shortcut is found.
// Without a desktop service the answer is false and the item stays enabled.
bool MainWindow::HasDesktopShortcut()
{
    const bool present = mDesktop && mDesktop->HasDesktopShortcut();
    if (QAction* a = menuAction(QStringLiteral("menu_MakeLnk")))
        a->setEnabled(!present);
    return present;
}

void MainWindow::MakeShortcuts()
{
    if (!mDesktop)
        return;
    const QStringList notes = mDesktop->MakeShortcuts();
    // The notes stay in the panel text until it is rebuilt. A copy was tried only when
    // the check after the creation found no shortcut, which left the item enabled.
    if (auto* list = qobject_cast<QPlainTextEdit*>(control(QStringLiteral("Text_List"))))
        list->setPlainText(notes.isEmpty() ? QString() : notes.last());
    if (QAction* a = menuAction(QStringLiteral("menu_MakeLnk")))
        a->setEnabled(notes.size() > 1);
}

void MainWindow::menu_RegistFile_Click()
{
    if (mDesktop)
        mDesktop->RegisterFileAssociation();
}

void MainWindow::FocusPlot()
{
    if (QWidget* p1 = control(QStringLiteral("P1")))
        p1->setFocus();
}

void MainWindow::RunClean() { callHook(hooks.RunClean); }
void MainWindow::StopClean() { callHook(hooks.StopClean); }
void MainWindow::输出标定电位() { callHook(hooks.输出标定电位); }
void MainWindow::只改变电位() { callHook(hooks.只改变电位); }

// An unknown name and a name with an empty function are treated alike: they are reported and
// nothing runs.
void MainWindow::runMenuCommand(const QString& name)
{
    auto it = hooks.menuCommands.find(name);
    if (it == hooks.menuCommands.end() || !it->second) {
        UnknownNames::report("menu command " + name.toStdString());
        return;
    }
    it->second();
}

// Null for a name the menu table does not have; callers that cannot be sure of the name test for
// it.
QAction* MainWindow::menuAction(const QString& name) const
{
    auto it = mActions.find(name);
    return it == mActions.end() ? nullptr : it->second;
}

QAction* MainWindow::toolButton(int position) const
{
    auto it = mTools.find(position);
    return it == mTools.end() ? nullptr : it->second;
}

// Null for an unknown name as well as for an index outside the array, so a caller can ask for any
// entry and test the result.
QWidget* MainWindow::control(const QString& name, int index) const
{
    auto it = mControls.find(name);
    if (it == mControls.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return nullptr;
    return it->second[static_cast<size_t>(index)];
}

// Panels count from 1 to 4, the array from 0. Any other number reads as empty, and setStatusPanel
// ignores it.
QString MainWindow::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 4 ? mPanels[panel - 1]->text() : QString();
}

void MainWindow::setStatusPanel(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 4)
        mPanels[panel - 1]->setText(text);
}

void MainWindow::setMenuChecked(const QString& name, bool on)
{
    if (QAction* a = menuAction(name)) {
        // Only a checkable action shows a mark, so an item that the table gave none becomes
        // checkable here on first use.
        a->setCheckable(true);
        a->setChecked(on);
    }
    // Tool buttons mirror these marks and are brought into line after each change.
    syncToolButtons();
}

} // namespace kvn::app
