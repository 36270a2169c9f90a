/*
 * Joins the technique chooser, the parameter panel and the parameter dialogs to the main window
 * and the experiment. One Members object implements the host interfaces these parts call, so their
 * requests end in the window's controls and hooks or in the experiment's state. The constructor
 * publishes the way in as hooks and menu commands and adds the dialogs' choices to the run
 * options; the destructor withdraws them. The owner's optional callbacks supply what neither the
 * window nor the experiment offers here.
 */
#include "core/hook.h"
#include "app/technique_wiring.h"

#include "app/dialogs/clear_curve_notice.h"
#include "app/main_window.h"
#include "app/menu_windows.h"
#include "dialogs/param_dialog_widget.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/param_dispatch.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"
#include "dialogs/steps/battery_dialogs.h"
#include "dialogs/steps/impedance_dialog.h"
#include "dialogs/steps/impedance_variant_dialogs.h"
#include "dialogs/steps/potential_step_dialog.h"
#include "link/link.h"
#include "run/phases/experiment.h"
#include "technique/parameter_panel.h"
#include "technique/technic_chooser.h"
#include "technique/technic_chooser_window.h"
#include "technique/technic_para.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>

namespace kvn::app {

namespace {

// The mode has no flag of its own here; it is read off a control that the engineering mode
// reveals. isHidden is used because isVisible would also be false while a parent window is not
// shown.
bool engineeringShown(const MainWindow& f1)
{
    const QWidget* w = f1.control(QStringLiteral("Cmd_测J"));
    return w && !w->isHidden();
}

// The chooser asks the instrument what it offers; the caption then shows its serial digits.
class F1ChooserHost : public ChooserHost {
public:
    F1ChooserHost(MainWindow& f1, boards::Identity& id) : f1(f1), id(id) {}
    void ReadInstrumentType() override { id.ReadInstrumentType(); }
    void ReadSerialNumber() override { id.ReadSerialNumber(); }
    // This and the version come from the stored identity, so they are as fresh as the last
    // ReadInstrumentType.
    std::int32_t gModelCode() const override { return id.state.gModelCode; }
    std::int32_t gInstrumentVersion() const override { return id.state.gInstrumentVersion; }
    void setMenuVisible(const QString& name, bool visible) override
    {
        if (QAction* a = f1.menuAction(name))
            a->setVisible(visible);
    }
    bool menuVisible(const QString& name) const override
    {
        // A menu entry that does not exist counts as not visible.
        const QAction* a = f1.menuAction(name);
        return a && a->isVisible();
    }
    QString gLumiDetector() const override { return f1.globals().config.gLumiDetector; }
    void setLumiDetector(const QString& text) override { f1.globals().config.gLumiDetector = text; }
    void setHeadLine(const QString& text) override { f1.globals().gHeadLine = text; }
    void ShowHelpTopic(std::int32_t id) override { f1.ShowHelpTopic(id); }

private:
    MainWindow& f1;
    boards::Identity& id;
};

} // namespace

// The calls of four interfaces meet in one object, so a single override serves each base that
// declares the same signature. It also lets one part's request be answered by another, as when a
// dialog asks for the panel's text.
struct TechniqueWiring::Members : TechViewHost, PanelHost, dialogs::SetParaHost, dialogs::ParamDialogHost {
    Members(TechniqueWiring& owner, MainWindow& f1, run::Experiment& exp)
        : owner(owner), f1(f1), exp(exp), chooserHost(f1, exp.identity)
    {
    }

    TechniqueWiring& owner;
    MainWindow& f1;
    run::Experiment& exp;
    // Declared before ft, which is built with a reference to it. Members are destroyed in reverse
    // order, so the chooser window goes first.
    F1ChooserHost chooserHost;
    // The panel and the registry get references to this object's bases, which are already
    // constructed when the members are initialised.
    ParameterPanel panel{static_cast<PanelHost&>(*this)};
    dialogs::ParamDialogRegistry registry{static_cast<dialogs::ParamDialogHost&>(*this)};
    // Both are made at first use and then only hidden.
    std::unique_ptr<TechnicChooserWindow> ft;
    std::unique_ptr<ClearCurveNotice> notice;

    TechnicChooserWindow& chooser()
    {
        if (!ft)
            ft = std::make_unique<TechnicChooserWindow>(chooserHost, &f1);
        return *ft;
    }
    ClearCurveNotice& clearNotice()
    {
        // The zoom hook is looked up when the notice calls back, so it may be filled or replaced
        // after the notice was made.
        if (!notice)
            notice = std::make_unique<ClearCurveNotice>([this] { call(f1.hooks.menu_ZoomScale_Click); }, &f1);
        return *notice;
    }

    void setText(const QString& text)
    {
        if (auto* list = qobject_cast<QPlainTextEdit*>(f1.control(QStringLiteral("Text_List"))))
            list->setPlainText(text);
    }

    // ---- TechViewHost ----
    void setControlChecked(const QString& name, bool checked) override
    {
        // setChecked emits toggled when the state changes but never clicked, so only handlers on
        // toggled follow a change made here.
        if (auto* b = qobject_cast<QAbstractButton*>(f1.control(name)))
            b->setChecked(checked);
    }
    void setControlVisible(const QString& name, bool visible) override
    {
        if (QWidget* w = f1.control(name))
            w->setVisible(visible);
    }
    void setControlCaption(const QString& name, int index, const QString& caption) override
    {
        // A group box is no QAbstractButton and has a title instead of a text, hence the two
        // casts. Other kinds of control keep their caption.
        QWidget* w = f1.control(name, index);
        if (auto* frame = qobject_cast<QGroupBox*>(w))
            frame->setTitle(caption);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(caption);
    }
    void setTimeAxis(bool xIsTime, bool lumiOn) override
    {
        // The luminescence flag is stored even when the owner has not set setXIsTime.
        f1.pub.run.mf_LumiOn = lumiOn;
        if (owner.setXIsTime)
            owner.setXIsTime(xIsTime);
    }
    void OpenUsbDevice() override { call(owner.OpenUsbDevice); }
    void SelectTimeAxis() override { call(owner.SelectTimeAxis); }
    void Form_Resize() override { f1.Form_Resize(); }
    void ClearPeak() override { call(f1.hooks.ClearPeak); }
    void menu_ZoomFull_Click() override
    {
        if (f1.hooks.menu_ZoomFull_Click)
            f1.hooks.menu_ZoomFull_Click();
        else
            panel.MakeTxtPara(); // the zoom rebuilds the panel; without a view it is rebuilt here
    }
    void RefreshMenu() override { f1.RefreshMenu(); }
    void clearInputFilter() override { exp.options.gFilterFreq = 0; }
    void hideNotice() override
    {
        // Tests the pointer instead of calling clearNotice(), which would create the notice just
        // to hide it.
        if (notice)
            notice->hide();
    }
    // Any answer other than Cancel lets the caller go on, so declining to save does not stop it.
    bool AskSaveData() override { return f1.AskSaveData() != QStringLiteral("Cancel"); }
    QString showChooserModal() override { return chooser().showModal(); }

    // ---- PanelHost ----
    PanelInputs panelInputs() override
    {
        // Collected anew at each call. The field shown is a pointer into the acquisition's data,
        // so the panel sees that object itself and not a snapshot.
        PanelInputs in;
        const F1Public& pub = f1.pub;
        in.f_Running = pub.run.f_Running;
        in.shown = &exp.acq.shown;
        in.gSingleCurveMode = f1.globals().gSingleCurveMode;
        in.gFilterFreq = exp.options.gFilterFreq;
        in.gWorkX = exp.work.gWorkX;
        in.gWorkY = exp.work.gWorkY;
        in.gWorkY2 = exp.work.gWorkY2;
        // Runs last, so the owner can add to or replace what was filled in above.
        if (owner.completePanelInputs)
            owner.completePanelInputs(in);
        return in;
    }
    QString gHeadLine() const override { return f1.globals().gHeadLine; }
    void setHeadLine(const QString& text) override { f1.globals().gHeadLine = text; }
    void setTextList(const QString& text) override { setText(text); }
    CycleCapacitance 精密计算电容串阻周期点数(std::int32_t cycle) override
    {
        // Without an evaluator the panel gets a value-initialised result.
        return owner.evaluateCycle ? owner.evaluateCycle(cycle) : CycleCapacitance{};
    }
    void clearTimeAxisFlag() override { f1.pub.mf_X坐标为时间 = false; }
    void clearViewWindow() override { exp.view = ViewWindow{}; }
    void clearAxisPictures() override { call(owner.clearAxisPictures); }
    void clearGraph() override { call(owner.clearGraph); }
    void clearMouseTool() override { f1.pub.mStatus = 0; }
    void ReDrawCurve() override
    {
        // With no view to redraw, the panel's text is still put into the list.
        if (f1.hooks.ReDrawCurve)
            f1.hooks.ReDrawCurve();
        else
            setText(panel.listText());
    }

    // ---- SetParaHost ----
    bool engineeringMode() const override { return engineeringShown(f1); }
    QString showNoticeModal() override { return clearNotice().showModal(); }
    void clearNoticeTag() override { clearNotice().Tag.clear(); }
    void clearSingleCurveMode() override { f1.globals().gSingleCurveMode.clear(); }
    void setMenuTag(const QString& tag) override
    {
        // The tag is kept as the menu action's data; setData replaces the former one.
        if (QAction* a = f1.menuAction(QStringLiteral("menu_SetPara")))
            a->setData(tag);
    }
    // Takes the same path as the menu command menu_SetTech, with this object as the host.
    void menu_SetTech() override { menu_SetTech_Click(*this); }
    // The shell keeps a bare pointer to the dialog, so it must be reset before the dialog goes;
    // the destructor of the wiring does this as well.
    void setOcpDisplayForm(dialogs::ParamDialogModel* dialog) override { f1.globals().gOcpDisplayForm = dialog; }
    void prepareImpedanceDialog() override
    {
        // A pending point deletion is withdrawn before the flag marks the dialog run.
        call(f1.hooks.withdrawPointDeletion);
        f1.priv.mParaDialogRun = true;
    }
    void setParaDialogRun() override { f1.priv.mParaDialogRun = true; }
    void resetABoard() override { exp.setup.ResetABoard(); }
    // The link counts ticks in 16 bits, so n has to stay within -32768 to 32767.
    void waitTicks(std::int32_t n) override { exp.link.WaitTicks(static_cast<std::int16_t>(n)); }
    void menu_ZoomScale_Click() override { call(f1.hooks.menu_ZoomScale_Click); }
    void menu_Stop() override { exp.seq.menu_Stop(); }
    void setSetCycles(std::int32_t cycles) override { gSetCycles = cycles; }
    void MakeTxtPara() override { panel.MakeTxtPara(); }
    RunState& runState() override { return f1.pub.run; }

    // ---- ParamDialogHost ----
    float& gFilterFreq() override { return exp.options.gFilterFreq; }
    QString gE2ModuleText() const override { return exp.identity.state.gE2ModuleText; }
    void ShowHelpTopic(std::int32_t id) override { f1.ShowHelpTopic(id); }
    // formName is a key of the main window's registry, such as frmSetPara000滤波器, which the
    // settings windows register.
    void showChildDialog(const QString& formName) override { f1.windows.show(formName, ShowMode::Modal); }
    dialogs::OcpInstrument* ocpInstrument() override { return owner.ocpInstrument; }
    void startRotatingDisk(float rate, float amplitude, float frequency) override
    {
        if (owner.startRotatingDisk)
            owner.startRotatingDisk(rate, amplitude, frequency);
    }
    void showMenuItem(const QString& name) override
    {
        if (QAction* a = f1.menuAction(name))
            a->setVisible(true);
    }
    void chooseLineWidth(int k) override
    {
        // Signals are left on here, unlike in the mirroring from the graph settings, so the box's
        // toggled handlers run.
        if (auto* b = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Check_显示细中粗"), k)))
            b->setChecked(true);
    }
    std::int32_t instrumentVersion() const override { return exp.identity.state.gInstrumentVersion; }
    void ReadInstrumentType() override { exp.identity.ReadInstrumentType(); }
    void tickImpedanceAutoRange() override
    {
        // Works on the dialog's model, so the box can be ticked while no window is showing.
        if (dialogs::ParamDialogModel* m = registry.model(QString::fromUtf8(dialogs::kImpedanceSpectrumForm)))
            m->setChecked(QString::fromUtf8(dialogs::kImpeAutoScaleBox), true);
    }
    void selectMainDisplayMode(int index) override
    {
        // As the user's click: the main window's handling follows the choice.
        if (auto* b = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Option_ImpeDispMode"), index)))
            b->click();
    }
};

// The lambdas refer to the Members object on the heap and not to a local, so they stay valid after
// the constructor returns and until d is destroyed.
TechniqueWiring::TechniqueWiring(MainWindow& f1, run::Experiment& exp)
    : d(std::make_unique<Members>(*this, f1, exp))
{
    auto& p = *d;
    // The dialogs and their window factory are in place before the menu commands that open them
    // are published.
    dialogs::addVoltammetryDialogs(p.registry);
    dialogs::addStepDialogs(p.registry);
    p.registry.setWindowFactory(dialogs::ParamDialogWidget::factory());

    f1.hooks.MakeTxtPara = [&p] { p.panel.MakeTxtPara(); };
    f1.hooks.Initiate = [&p] { p.panel.Initiate(); };
    f1.hooks.ApplyTechView = [&p] { ApplyTechView(p); };
    // Goes through chooser(), so the chooser window is created here if it was not yet needed,
    // without being shown by this call.
    f1.hooks.enableChooserOption = [&p](std::int32_t code) { p.chooser().chooser().OP_Click(code); };
    f1.hooks.menuCommands[QStringLiteral("menu_SetTech")] = [&p] { menu_SetTech_Click(p); };
    f1.hooks.menuCommands[QStringLiteral("menu_SetPara")] = [&p] { dialogs::menu_SetPara_Click(p, p.registry); };
    f1.hooks.selectImpedanceDialogMode = [&p](int k) {
        if (dialogs::ParamDialogModel* m = p.registry.model(QString::fromUtf8(dialogs::kImpedanceSpectrumForm)))
            m->selectOption("Option_DispMode", k);
    };

    // The sweep runs read the automatic range of the hidden dialog of the run's technique,
    // and the endless box of the cyclic voltammetry dialog (the sweep phase keeps its ring
    // to technique 13, however the box was left).
    auto& options = exp.host.readOptions;
    // The reference makes this assignment replace the experiment's own handler, while the
    // init-capture has already copied the former one. That one runs first, so the five fields set
    // below win over its values.
    options = [&p, before = options](run::PhaseOptions& o) {
        callEarlier(before, o);
        // The technique number is read when the options are asked for, so a change of technique
        // after this wiring was made is respected.
        const dialogs::SweepRunOptions read = p.registry.sweepRunOptions(gTechnicPara.plnumtechnic);
        o.autoRange = read.autoRange;
        o.endlessCycle = read.endlessCycling;
        o.coulometryQuiet = read.coulometryQuiet;
        o.autoDeBias = read.autoDeBias;
        o.fastMonitor = read.fastMonitor;
    };
}

// The hooks refer to Members, which is destroyed only after this body ends, so they are emptied
// while it still exists. The main window and the experiment must therefore outlive this object.
TechniqueWiring::~TechniqueWiring()
{
    MainWindowHooks& h = d->f1.hooks;
    h.MakeTxtPara = nullptr;
    h.Initiate = nullptr;
    h.ApplyTechView = nullptr;
    h.enableChooserOption = nullptr;
    h.menuCommands.erase(QStringLiteral("menu_SetTech"));
    h.menuCommands.erase(QStringLiteral("menu_SetPara"));
    h.selectImpedanceDialogMode = nullptr;
    d->exp.host.readOptions = nullptr;
    // The read-out form may be one of the registry's dialogs, which go with Members, while the
    // shell's globals stay.
    d->f1.globals().gOcpDisplayForm = nullptr;
}

ParameterPanel& TechniqueWiring::panel() { return d->panel; }
dialogs::ParamDialogRegistry& TechniqueWiring::dialogs() { return d->registry; }
// Creates the window on the first call, unlike the two accessors above, which return members that
// already exist.
TechnicChooserWindow& TechniqueWiring::chooser() { return d->chooser(); }

} // namespace kvn::app
