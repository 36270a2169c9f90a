/*
 * Joins the File menu's logic to the main window, the run, the graph and the settings. Members
 * builds a FileMenu from two tables, one naming the shared state and one holding callbacks into
 * the other objects, then puts menu commands into the window's hooks. A command runs through
 * FileMenu and reaches the window again through those callbacks, while bitmap export, copy and
 * print start from one composed picture of the graph. The destructor takes the hooks back, so the
 * objects passed to the constructor have to outlive this one.
 */
#include "core/hook.h"
#include "app/file_wiring.h"

#include "app/data_list_window.h"
#include "app/main_layout.h"
#include "app/dialogs/export_text_dialog.h"
#include "app/dialogs/print_settings_dialog.h"
#include "app/legend_boxes.h"
#include "app/main_window.h"
#include "app/progress_box.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "app/technique_wiring.h"
#include "core/clock.h"
#include "core/user_messages.h"
#include "datafile/file_menu.h"
#include "datafile/old_reader.h"
#include "datafile/text_export.h"
#include "technique/parameter_panel.h"
#include "plot/colors.h"
#include "plot/plot_state.h"
#include "process/noise_spectrum.h"
#include "run/phases/experiment.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::app {

namespace {

// The pictures painted into the container for copy and export, in this order; the plots
// get a black frame.
struct ComposedPicture {
    // The control gives the position and visibility, the surface gives the pixels, so both have to
    // belong to the same box.
    const char* control;
    PlotSurface PlotSurfaces::*surface;
    bool framed;
};
// Drawn from first to last: where two pictures overlap, the later one covers the earlier, so P1
// and P2 follow their axis pictures.
constexpr ComposedPicture kComposed[] = {
    {"P1V", &PlotSurfaces::P1V, false}, {"P1H", &PlotSurfaces::P1H, false},
    {"P1YName", &PlotSurfaces::P1YName, false}, {"P1", &PlotSurfaces::P1, true},
    {"P2V", &PlotSurfaces::P2V, false}, {"P2YName", &PlotSurfaces::P2YName, false},
    {"P2", &PlotSurfaces::P2, true},
};

// setControlValue compares against these two names, because their boxes need a further step after
// the tick.
const QString kTimeAxisBox = QStringLiteral("Check_X_时间轴");
const QString kCurrentBox = QStringLiteral("Check_显示电流");

} // namespace

struct FileWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, SettingsWindows& settings,
          TechniqueWiring& technique)
        : f1(f1), exp(exp), plot(plot), settings(settings), technique(technique),
          menu(data(), host())
    {
    }

    // Null until the FileWiring constructor sets it, so nothing that runs while Members is being
    // built may read it.
    FileWiring* owner = nullptr;
    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    SettingsWindows& settings;
    TechniqueWiring& technique;
    // Built from data() and host() while Members is still under construction. Initialisation
    // follows declaration order, so the references above are ready, but the dialogs, oldFile and
    // oldReader below are not. Those two functions may name the later members inside a callback
    // that runs afterwards, but must not use them directly.
    FileMenu menu;
    std::unique_ptr<PrintSettingsDialog> printSettings; // FPrintSet, made at first use
    std::unique_ptr<ExportTextDialog> exportText;       // frmExportTxt导出TXT, made at first use
    OldFileBlocks oldFile; // what an ".elc" file keeps for the debug window
    // Has to stay below oldFile, which its initialiser uses.
    OldDataFileReader oldReader{{gTechnicPara, exp.work, f1.globals().gHeadLine, f1.globals().gDiskUnit,
                                 f1.globals().gProgUnit, oldFile,
                                 [this](bool anodic) { settings.FG.selectCurrentSign(anodic); }}};

    FileMenuData data()
    {
        // The values are matched by position, so two neighbours of compatible types could be
        // swapped without an error; keep the order of FileMenuData.
        ShellGlobals& g = f1.globals();
        return {gTechnicPara,
                f1.pub.run,
                exp.work,
                plot.curveSlots(),
                plot.display(),
                exp.view,
                plot.inputs().memos,
                plot.inputs().results.peaks,
                g.config.gDataPath,
                g.gHeadLine,
                g.gSingleCurveMode,
                f1.pub.mf_X坐标为时间,
                exp.acq.shown.mPt起始循环,
                exp.acq.shown.m显示循环数,
                f1.pub.mStatus};
    }

    QAbstractButton* button(const QString& name, int index) const
    {
        // Null when the control is missing or is no button, and the callers test for that.
        return qobject_cast<QAbstractButton*>(f1.control(name, index));
    }
    QCheckBox* legend(int k) const { return LegendBoxes(f1).box(k); }
    // A value set from code acts as the user's click would, and only when it changes.
    void setControlValue(const QString& name, int index, bool on)
    {
        QAbstractButton* b = button(name, index);
        if (!b || b->isChecked() == on)
            return;
        // setChecked emits toggled but not clicked, so whatever hangs on a click does not run; the
        // two boxes below get their effect by hand.
        b->setChecked(on);
        if (name == kTimeAxisBox) {
            plot.inputs().sw.mf_TimeAxis251 = on;
            call(technique.SelectTimeAxis);
        } else if (name == kCurrentBox) {
            settings.FG.options.Check_叠加电流曲线 = on;
        }
    }

    std::int32_t displayBox(DisplayBox box) const
    {
        // Lines, points and colour come back as stored, while grid and ticks are reduced to 0 or
        // 1. A grid setting of 2 therefore reads as 1, and setDisplayBox has to cope with getting
        // that back.
        const DisplayOptions& o = plot.display();
        const GraphOptions& fg = settings.FG.options;
        switch (box) {
        case BoxLines: return o.Check_显示连线;
        case BoxPoints: return o.Check_显示样点;
        case BoxColour: return o.Check_显示彩色;
        case BoxGrid: return fg.grid != 0 ? 1 : 0;
        case BoxTicks: return fg.Check_Graduation ? 1 : 0;
        default: return 0;
        }
    }
    void setDisplayBox(DisplayBox box, std::int32_t value)
    {
        DisplayOptions& o = plot.display();
        GraphSettingsStore& fg = settings.FG;
        // Switching the grid on keeps a setting already chosen: with grid at 2, max(2, 1) stays 2,
        // with grid at 0 it becomes 1, and switching off selects 0.
        const bool on = value != 0;
        switch (box) {
        case BoxLines: o.Check_显示连线 = static_cast<std::int16_t>(value); break;
        case BoxPoints: o.Check_显示样点 = static_cast<std::int16_t>(value); break;
        case BoxColour: o.Check_显示彩色 = static_cast<std::int16_t>(value); break;
        // The graph settings keep the grid and the ticks and mirror them in the boxes.
        case BoxGrid: fg.selectGrid(on ? std::max(fg.options.grid, 1) : 0); break;
        case BoxTicks: fg.setGraduation(on); break;
        default: break;
        }
        // The main window's own boxes show what they hold.
        static const std::array<QString, 3> kOwnBoxes = {
            QStringLiteral("Check_显示连线"), QStringLiteral("Check_显示样点"), QStringLiteral("Check_显示彩色")};
        // The enum value is the index into kOwnBoxes, so BoxLines, BoxPoints and BoxColour have to
        // stay 0, 1 and 2.
        if (box >= BoxLines && box <= BoxColour)
            if (QAbstractButton* b = button(kOwnBoxes[static_cast<std::size_t>(box)], 0)) {
                // The option is already stored above, so the box only has to show it; blocking its
                // signals keeps toggled handlers from acting on this as a second change.
                const QSignalBlocker quiet(b);
                b->setChecked(on);
            }
    }

    WindowRect windowRect() const
    {
        // Size first, then position, both including the window frame. Twips are 1/1440 inch, so at
        // 96 dpi a width of 800 pixels becomes 12000; each axis uses its own dpi.
        const QRect r = f1.frameGeometry();
        const double dx = f1.logicalDpiX(), dy = f1.logicalDpiY();
        return {static_cast<float>(pixelsToTwips(r.width(), dx)), static_cast<float>(pixelsToTwips(r.height(), dy)),
                static_cast<float>(pixelsToTwips(r.x(), dx)), static_cast<float>(pixelsToTwips(r.y(), dy))};
    }
    void placeWindowCentred(float width, float height)
    {
        // The flag is up just for the duration of placeCentred, so code that runs inside that call
        // can tell a stored view is being restored.
        f1.priv.mf_StoredView = true;
        f1.placeCentred(width, height);
        f1.priv.mf_StoredView = false;
    }

    void paintLegend(int k, std::int32_t shape, std::int32_t colour)
    {
        // The caption takes the curve's colour through the palette. A missing box does not stop
        // the marker below from being drawn.
        if (QCheckBox* box = legend(k)) {
            QPalette p = box->palette();
            p.setColor(QPalette::WindowText, QColor::fromRgb(toQRgb(colour)));
            box->setPalette(p);
        }
        if (f1.hooks.drawLegendMarker)
            f1.hooks.drawLegendMarker(k, static_cast<std::int16_t>(shape), colour);
    }

    void setLegendBox(int k, const QString& caption, bool ticked)
    {
        // Signals stay on here, unlike in setDisplayBox, so toggled handlers run when the tick
        // changes; the caption is set first and is already the new one by then.
        if (QCheckBox* box = legend(k)) {
            box->setText(caption);
            box->setChecked(ticked);
        }
    }

    FileMenuHost host()
    {
        // Nothing is called while this table is filled. The callbacks look up the window's hooks
        // at the moment they run, so a hook that another object installs or removes later takes
        // effect without rebuilding the menu.
        FileMenuHost h;
        MainWindow& w = f1;
        h.AskSaveData = [&w] { return w.AskSaveData(); };
        h.setStatusPanel = [&w](int panel, const QString& t) { w.setStatusPanel(panel, t); };
        h.RefreshMenu = [&w] { w.RefreshMenu(); };
        h.Initiate = [&w] { call(w.hooks.Initiate); };
        h.MakeTxtPara = [&w] { call(w.hooks.MakeTxtPara); };
        h.ReDrawCurve = [&w] { call(w.hooks.ReDrawCurve); };
        h.menu_ZoomFull_Click = [&w] { call(w.hooks.menu_ZoomFull_Click); };
        h.menu_ZoomScale_Click = [&w] { call(w.hooks.menu_ZoomScale_Click); };
        h.ShowAxisDirection = [&w] { w.ShowAxisDirection(); };
        h.WaitTicks = [&w](std::int16_t n) {
            if (w.hooks.WaitTicks)
                w.hooks.WaitTicks(n);
        };
        h.MakeTimeAxis = [this](std::int32_t n) { exp.setup.MakeTimeAxis(n); };
        h.setMenuChecked = [&w](const QString& item, bool on) { w.setMenuChecked(item, on); };
        h.setMenuEnabled = [&w](const QString& item, bool on) {
            if (QAction* a = w.menuAction(item))
                a->setEnabled(on);
        };
        h.setFrameVisible = [&w](const QString& name, bool on) {
            if (QWidget* c = w.control(name))
                c->setVisible(on);
        };
        h.setControlValue = [this](const QString& name, int index, bool on) { setControlValue(name, index, on); };
        h.controlValue = [this](const QString& name, int index) {
            const QAbstractButton* b = button(name, index);
            return b && b->isChecked();
        };
        h.setControlCaption = [&w](const QString& name, int index, const QString& text) {
            // Group boxes carry a title instead of a text, hence the two casts; a control of
            // another kind, or a missing one, is left alone.
            QWidget* c = w.control(name, index);
            if (auto* b = qobject_cast<QAbstractButton*>(c))
                b->setText(text);
            else if (auto* g = qobject_cast<QGroupBox*>(c))
                g->setTitle(text);
        };
        h.windowRect = [this] { return windowRect(); };
        h.placeWindowCentred = [this](float width, float height) { placeWindowCentred(width, height); };
        h.showOverlayPanel = [&w](bool on) {
            if (QWidget* panel = w.control(QStringLiteral("PicBackAdd")))
                panel->setVisible(on);
            // The menu tick and the tool buttons follow the requested state even when the panel
            // does not exist.
            w.setMenuChecked(QStringLiteral("menu_BackAdd"), on);
            w.syncToolButtons();
        };
        h.displayBox = [this](DisplayBox b) { return displayBox(b); };
        h.setDisplayBox = [this](DisplayBox b, std::int32_t v) { setDisplayBox(b, v); };
        h.lineWidthBoxTicked = [this](int i) { return settings.FG.options.lineWidth == i; };
        h.tickLineWidthBox = [this](int i) { settings.FG.selectLineWidth(i); };
        // Captured by value below, since this local object ends with host() while the callbacks
        // live on in the menu.
        const LegendBoxes legends(f1);
        h.legendCaption = [legends](int k) { return legends.caption(k); };
        h.setLegendCaption = [legends](int k, const QString& t) { legends.setCaption(k, t); };
        h.legendTicked = [legends](int k) { return legends.ticked(k); };
        h.setLegendTicked = [legends](int k, bool on) { legends.setTicked(k, on); };
        h.paintLegend = [this](int k, std::int32_t shape, std::int32_t colour) { paintLegend(k, shape, colour); };
        h.setMainLegendToolTip = [legends](const QString& t) { legends.setToolTip(0, t); };
        h.setXIsTime = [this](bool on) { plot.inputs().sw.gf_XIsTime = on; };
        h.setLumiRun = [&w](bool on) { w.pub.run.mf_LumiOn = on; };
        h.SelectTimeAxis = [this] { call(technique.SelectTimeAxis); };
        h.OpenUsbDevice = [this] { call(technique.OpenUsbDevice); };
        h.io.window.setMainWindowEnabled = [&w](bool on) { w.setEnabled(on); };
        h.io.window.setStatusText = [&w](const QString& t) { w.setStatusPanel(3, t); };
        h.io.setLegendBox = [this](int k, const QString& caption, bool ticked) { setLegendBox(k, caption, ticked); };
        h.io.selectCurrentSign = [this](bool anodic) { settings.FG.selectCurrentSign(anodic); };
        // oldReader is not yet constructed when this callback is made; it is touched only when a
        // file is opened.
        h.OpenOldDataFile = [this](const QString& path) { return oldReader.OpenOldDataFile(path); };
        // Read at call time, so the inputs get the identity held at that moment and not the one
        // from start-up.
        h.completeInputs = [this](DataFileInputs& in) {
            in.gModelText = exp.identity.state.gModelText;
            in.gSerialNumber = exp.identity.state.gSerialNumber;
        };
        return h;
    }

    void menu_SaveText_Click();
    void wire();
    void saveImage();
    void copyPicture();
};

QImage FileWiring::composeChartImage() const
{
    const Members& p = *d;
    PlotSurfaces& s = p.plot.surfaces();
    // The painter works on a detached picture, so the surface behind the Pic control keeps its own
    // pixels.
    QImage composed = s.Pic.image().convertToFormat(QImage::Format_RGB32);
    const QWidget* container = p.f1.control(QStringLiteral("Pic"));
    // Without a base picture the result is null, and callers have to expect that: saving it fails
    // and printing refuses it. Without the container there is nothing to map positions to, so the
    // base goes out alone.
    if (composed.isNull() || !container)
        return composed;
    QPainter painter(&composed);
    for (const ComposedPicture& c : kComposed) {
        const QWidget* box = p.f1.control(QString::fromLatin1(c.control));
        const QImage& image = (s.*c.surface).image();
        // isHidden is true for a box that was itself hidden, but not for one whose parent window
        // is merely not showing, so the picture can be composed while the window is out of sight.
        if (!box || box->isHidden() || image.isNull())
            continue;
        const QPoint at = box->mapTo(container, QPoint(0, 0));
        painter.drawImage(at, image);
        if (c.framed) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws an outline one pixel larger than its rectangle. For a 400 by
            // 300 picture the rectangle is 399 by 299, which puts the frame on the picture's
            // outermost pixels.
            painter.drawRect(QRect(at, image.size()).adjusted(0, 0, -1, -1));
        }
    }
    return composed;
}

void FileWiring::Members::wire()
{
    // These commands need nothing but Members; those that use the composed picture are added in
    // the FileWiring constructor. The destructor lists the names of both groups.
    MainWindowHooks& h = f1.hooks;
    h.SaveAsDialog = [this] { return menu.SaveAsDialog(); };
    h.AfterFileOpen = [this] { menu.AfterFileOpen(); };
    h.menuCommands[QStringLiteral("menu_FileNew")] = [this] { menu.menu_FileNew(); };
    h.menuCommands[QStringLiteral("menu_FileOpen")] = [this] { menu.menu_FileOpen(); };
    h.menuCommands[QStringLiteral("menu_FileSaveAs")] = [this] { menu.menu_FileSaveAs(); };
    // The window's close handling asks what has to be asked.
    h.menuCommands[QStringLiteral("menu_exit")] = [this] { f1.close(); };
}

// The main curve as a text table; the 212 spectra computed afresh from the curve, which the
// graph then draws too.
void FileWiring::Members::menu_SaveText_Click()
{
    if (!exportText)
        exportText = std::make_unique<ExportTextDialog>(&f1);
    const WorkCurves& w = exp.work;
    TextExportInputs in;
    in.para = &gTechnicPara;
    in.gWorkX = w.gWorkX;
    in.gWorkY = w.gWorkY;
    in.gWorkY2 = w.gWorkY2;
    in.gWorkTime = w.gWorkTime;
    in.gWorkXCurrent = w.gWorkXCurrent;
    // Each column starts at its own element of the first row and steps 5 floats to the next row:
    // column 2 reads elements 2, 7, 12 and so on. The empty check is needed because row 0 is
    // addressed.
    if (!w.gPulseYY.empty())
        for (std::size_t c = 0; c < in.gPulseYY.size(); ++c)
            in.gPulseYY[c] = FloatColumn{&w.gPulseYY[0][c], w.gPulseYY.size(), 5};
    in.mTechnicTitle = technique.panel().mTechnicName;
    in.mParaText = technique.panel().mParaText;
    in.mLeadInPoints = plot.state().mLeadInPoints;
    in.gf_PhaseCurve = menu.acView.gf_PhaseCurve != 0;
    in.gPhaseAngle = menu.acView.gPhaseAngle;
    in.gHarmonicOrder = menu.acView.gHarmonicOrder;
    TextExportHost host;
    host.cycleStatistics = owner->cycleStatistics;
    // Runs during the export when the spectra are wanted. An installed hook does the calculation,
    // otherwise it is done here from the two work curves and handed to the plot.
    host.computeNoiseSpectra = [this](NoiseSpectrumColumns& out) {
        const WorkCurves& w = exp.work;
        if (owner->计算电流电压频谱)
            owner->计算电流电压频谱();
        else
            plot.setNoiseSpectra(
                process::计算电流电压频谱(w.gWorkY, w.gWorkY2, gTechnicPara.plptwork, gTechnicPara.piperiodP));
        // Taken after either branch, so the table and the graph share the same arrays; a function
        // put in the hook has to leave its result in the plot.
        const process::NoiseSpectrumArrays& s = plot.noiseSpectra();
        out.gSpectrumCount = s.gSpectrumCount;
        out.gNoiseFreq = s.gNoiseFreq;
        out.gNoiseAmpE = s.gNoiseAmpE;
        out.gNoiseAmpI = s.gNoiseAmpI;
        out.gNoiseRmsE = s.gNoiseRmsE;
        out.gNoiseRmsI = s.gNoiseRmsI;
        out.gNoisePsdE = s.gNoisePsdE;
        out.gNoisePsdI = s.gNoisePsdI;
        return true;
    };
    host.setStatusText = [this](const QString& t) { f1.setStatusPanel(3, t); };
    host.processPendingEvents = [] { kvn::processPendingEvents(); };
    TextExportOptions options;
    // The first callback shows the dialog and fills options while runTextExport is already
    // running, so that parameter has to refer to this local variable and not to a copy. Returning
    // false reports a cancelled dialog.
    runTextExport(
        [&] {
            if (!exportText->showModal(gTechnicPara.plnumtechnic, gTechnicPara.plptwork))
                return false;
            options = exportText->options();
            return true;
        },
        f1.globals().config.gDataPath, in, options, host);
}

FileWiring::FileWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, SettingsWindows& settings,
                       TechniqueWiring& technique)
    : d(std::make_unique<Members>(f1, experiment, plot, settings, technique))
{
    // Set before any command is installed, since the text export reads the hooks of the owner.
    d->owner = this;
    d->wire();
    // The AC runs keep the main window's copies the save worker writes from.
    d->exp.host.setSliceCount = [this](std::int32_t n) { d->menu.mSliceCount = n; };
    d->exp.host.setDataVersion = [this](std::int32_t v) { d->menu.gDataVersion = v; };
    d->exp.battery.host.gResultTable = d->menu.gResultTable;
    MainWindowHooks& h = f1.hooks;
    h.menuCommands[QStringLiteral("menu_SaveImage")] = [this] {
        const QString path = d->menu.chooseImageFile();
        if (path.isEmpty())
            return;
        // The format is named outright, so the file is a bitmap whatever its extension. The
        // picture is composed after the file dialog and shows the graph as it is then.
        if (!composeChartImage().save(path, "BMP"))
            UserMessages::current().inform(QStringLiteral("位图图像“%1”未能存储。").arg(path),
                                           QStringLiteral("导出位图图像"), MsgIcon::Warning);
    };
    h.menuCommands[QStringLiteral("menu_PrintPicture")] = [this] { menu_PrintPicture_Click(); };
    h.menuCommands[QStringLiteral("menu_SaveText")] = [this] { d->menu_SaveText_Click(); };
    // Registers how to make the window rather than making it, so the curve and parameters are
    // bound when it is first asked for.
    f1.windows.add(QStringLiteral("FList"), [this] { return new DataListWindow(gTechnicPara, d->exp.work, &d->f1); });
    h.menuCommands[QStringLiteral("menu_CopyPicture")] = [this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setImage(composeChartImage());
        }
    };
}

FileWiring::~FileWiring()
{
    // The installed callbacks point into this object and its Members, so they have to go before d
    // is destroyed. A menu command added in wire() or in the constructor needs its name in the
    // list below as well.
    MainWindowHooks& h = d->f1.hooks;
    d->exp.host.setSliceCount = nullptr;
    d->exp.host.setDataVersion = nullptr;
    d->exp.battery.host.gResultTable = {};
    d->f1.windows.add(QStringLiteral("FList"), nullptr);
    h.SaveAsDialog = nullptr;
    h.AfterFileOpen = nullptr;
    for (const char* item :
         {"menu_FileNew", "menu_FileOpen", "menu_FileSaveAs", "menu_exit", "menu_SaveImage", "menu_CopyPicture",
          "menu_PrintPicture", "menu_SaveText"})
        h.menuCommands.erase(QString::fromLatin1(item));
}

bool FileWiring::openCommandLineFile(const QString& path) { return d->menu.openCommandLineFile(path); }

void FileWiring::useProgress(ProgressBox& progress) { progress.showFileProgress(d->menu.host.io.window); }

void FileWiring::showPointsOnly()
{
    // Going through setDisplayBox changes both the stored option and the visible tick; the redraw
    // is left to the caller.
    d->setDisplayBox(BoxPoints, 1);
    d->setDisplayBox(BoxLines, 0);
}

void FileWiring::menu_PrintPicture_Click()
{
    Members& p = *d;
    // Composed before the dialog opens, so the print shows the graph as it was when the command
    // was chosen.
    const QImage picture = composeChartImage();
    if (!p.printSettings)
        p.printSettings = std::make_unique<PrintSettingsDialog>(&p.f1);
    if (p.printSettings->showModal() != QStringLiteral("PRINT"))
        return;
    std::unique_ptr<QPrinter> printer = makePrinter ? makePrinter() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the painter begins, so that the first page already has it; 1 is portrait and
    // other values give landscape.
    printer->setPageOrientation(p.printSettings->PrintOrientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPainter painter;
    // The null test comes first, so no print job is begun for an empty picture.
    if (picture.isNull() || !painter.begin(printer.get())) {
        UserMessages::current().inform(QStringLiteral("没有可用的打印机，图形未能打印。"), QStringLiteral("打印"),
                                       MsgIcon::Warning);
        return;
    }
    // At 1000, 1000 twips on the page, in the size on the screen times the chosen ratio.
    const QWidget* pic = p.f1.control(QStringLiteral("Pic"));
    const double screenDpiX = pic ? pic->logicalDpiX() : 96.0, screenDpiY = pic ? pic->logicalDpiY() : 96.0;
    // With a 1200 dpi printer this is about 0.833 dots per twip, so the margin of 1000 twips is
    // 833 dots. A picture 960 pixels wide on a 96 dpi screen is 14400 twips; at ratio 0.5 that
    // leaves 7200 twips, or 6000 dots.
    const double devicePerTwip = printer->resolution() / 1440.0;
    const double ratio = p.printSettings->PrintRatio;
    const QRectF target(1000 * devicePerTwip, 1000 * devicePerTwip,
                        picture.width() * 1440.0 / screenDpiX * ratio * devicePerTwip,
                        picture.height() * 1440.0 / screenDpiY * ratio * devicePerTwip);
    painter.drawImage(target, picture);
    painter.end();
    call(p.f1.hooks.ReDrawCurve);
}

const OldFileBlocks& FileWiring::oldFileBlocks() const { return d->oldFile; }

FileMenu& FileWiring::menu() { return d->menu; }

} // namespace kvn::app
