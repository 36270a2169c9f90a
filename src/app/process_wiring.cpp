/*
 * Connects the curve-processing objects to the main window's menu items, buttons and hooks. One
 * inner object implements the interfaces through which those objects reach the window, the
 * parameter panel, the overlays and the settings, and it also owns the objects, which work on one
 * shared context over the experiment's work curves. A menu command or button click runs a lambda
 * that calls into a processing object, which reads and changes the window through the same
 * interfaces. Controls are looked up by name at the time of use. Whatever the wiring registers
 * holds a pointer to the inner object, so the destructor withdraws it before that object goes.
 */
#include "core/hook.h"
#include "app/process_wiring.h"

#include "app/cut_form_window.h"
#include "app/file_wiring.h"
#include "app/main_window.h"
#include "app/math_forms_window.h"
#include "app/overlay_wiring.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "app/technique_wiring.h"
#include "datafile/file_menu.h"
#include "dialogs/steps/cell_dialog.h"
#include "dialogs/steps/cell_dialog_window.h"
#include "plot/plot_state.h"
#include "process/clear_peak.h"
#include "process/curve_cut.h"
#include "process/curve_operations.h"
#include "process/side_panels.h"
#include "run/phases/experiment.h"
#include "technique/parameter_panel.h"
#include "technique/technic_para.h"
#include "view/overlay_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <vector>

namespace kvn::app {

namespace {

using process::PanelId;
using process::SidePanelDesc;

const QString kDeletionFrame = QStringLiteral("Frame_阻抗谱删除样点");
const QString kRestoreItem = QStringLiteral("menu_恢复处理前曲线");

// The items that act at once on the main curve.
using OperationHandler = void (process::CurveOperations::*)();
// Both the wiring and the destructor walk this table, so a row added here is registered and
// withdrawn without further code. The key must match the menu item's name exactly.
const std::pair<const char16_t*, OperationHandler> kOperationItems[] = {
    {u"menu_将电流时间曲线转换成电量时间曲线", &process::CurveOperations::menu_将电流时间曲线转换成电量时间曲线},
    {u"menu_将线性扫描曲线转换成塔菲尔图", &process::CurveOperations::menu_将线性扫描曲线转换成塔菲尔图},
    {u"menu_将E1曲线转换成单恒曲线", &process::CurveOperations::menu_将E1曲线转换成单恒曲线},
    {u"menu_将E2曲线转换成单恒曲线", &process::CurveOperations::menu_将E2曲线转换成单恒曲线},
    {u"menu_恢复双恒E1曲线及E2曲线", &process::CurveOperations::menu_恢复双恒E1曲线及E2曲线},
    {u"menu_空白扣除", &process::CurveOperations::menu_空白扣除},
    {u"menu_信号平均", &process::CurveOperations::menu_信号平均},
    {u"menu_恢复处理前曲线", &process::CurveOperations::menu_恢复处理前曲线},
    {u"menu_阻抗谱滤波", &process::CurveOperations::menu_阻抗谱滤波},
    {u"menu_恒流限压快速循环充放电滤波", &process::CurveOperations::menu_恒流限压快速循环充放电滤波},
};
const QString kDeletionCount = QStringLiteral("Text_每次删除点数");

} // namespace

// The processing objects get this struct as their view of the window, so it must stay at one
// address for as long as they live; the owner keeps it on the heap and is not copyable.
struct ProcessWiring::Members : process::SidePanelUi,
                              process::MainWindowFacade,
                              process::PointDeletionUi,
                              process::CurveOperationsUi {
    // Base classes are complete before members are initialised, so *this can already be handed out
    // here as the interfaces the context and the processing objects expect.
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, TechniqueWiring& technique,
          OverlayWiring& overlays, SettingsWindows& settings)
        : f1(f1), plot(plot), files(files), technique(technique), overlays(overlays), settings(settings), exp(exp),
          work(exp.work),
          ctx{{exp.work.gWorkX, exp.work.gWorkY, exp.work.gWorkY2, gTechnicPara.plptwork},
              gTechnicPara, f1.pub.run.mNeedSave, f1.pub.mDealling, technique.panel().mChargeText, *this},
          panels(ctx, *this), deletion(ctx, exp.work, *this),
          operations(ctx, {exp.work, plot.curveSlots(), f1.globals().gSingleCurveMode}, *this)
    {
    }

    // ---- CurveOperationsUi ----
    bool cellDialogConfirmed() override
    {
        // The dialog's answer is read from its Tag after the modal show. Any Tag other than "OK",
        // or a window that is not a CellDialogWindow, counts as not confirmed.
        f1.windows.show(dialogs::kCellDialog, ShowMode::Modal);
        auto* cell = dynamic_cast<dialogs::CellDialogWindow*>(f1.windows.window(dialogs::kCellDialog));
        return cell && cell->dialog().Tag == QStringLiteral("OK");
    }
    void loadBlankCurve() override { overlays.panel().Cmd_LoadBack_Click(kSlotBlank); }
    void setRestoreEnabled(bool on) override
    {
        if (QAction* a = f1.menuAction(kRestoreItem))
            a->setEnabled(on);
    }
    // Read from the settings at each call, so a changed option counts from the next call on.
    bool plainImpedanceMeans() const override { return settings.FG.options.Check_抗中频频干扰; }
    void setTechnicName(const QString& caption) override
    {
        // The name is kept in two places that must agree: the panel's text, which the graph reads
        // through a pointer set by the program wiring, and the shell's head line.
        technique.panel().mTechnicName = caption;
        f1.globals().gHeadLine = caption;
    }

    // ---- PointDeletionUi ----
    void setPanelVisible(bool on) override { setFrameVisible(kDeletionFrame, on); }
    bool panelVisible() const override
    {
        // isHidden() reports the frame's own state. isVisible() would also be false while a parent
        // window is hidden, and an open panel would then pass for a closed one.
        const QWidget* w = f1.control(kDeletionFrame);
        return w && !w->isHidden();
    }
    QString countText() const override { return text(kDeletionCount); }
    void setCountText(const QString& t) override
    {
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(kDeletionCount)))
            box->setText(t);
    }

    void arrangeDeletion()
    {
        auto* frame = qobject_cast<QGroupBox*>(f1.control(kDeletionFrame));
        if (!frame)
            return;
        frame->setTitle(QStringLiteral("删除样点"));
        // A widget accepts a new layout only when it has none, so the old one goes first. Deleting
        // a layout leaves the widgets it arranged alive.
        delete frame->layout();
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(4, 0, 4, 2);
        grid->setSpacing(0);
        grid->addWidget(f1.control(QStringLiteral("Label_每次删除点数")), 0, 0);
        grid->addWidget(f1.control(kDeletionCount), 0, 1);
        // Counts only the buttons found, so a missing one leaves no gap. Row 0 holds the label and
        // the count box; buttons 0 to 3 land at (1,0), (1,1), (2,0) and (2,1).
        int i = 0;
        for (const char16_t* name : {u"Cmd_阻抗谱删点_首点", u"Cmd_阻抗谱删点_尾点", u"Cmd_阻抗谱删点_恢复",
                                     u"Cmd_阻抗谱删点_完成"})
            if (QAbstractButton* b = button(name)) {
                grid->addWidget(b, 1 + i / 2, i % 2);
                ++i;
            }
    }

    // The arithmetic and baseline forms, one of each at a time, made anew at each opening.
    template <typename W, typename... A>
    void openForm(QPointer<QWidget>& form, A&&... args)
    {
        // QPointer turns null by itself when its form is destroyed, so a form that is already gone
        // is not touched here.
        if (form)
            form->close();
        form = new W(&f1, std::forward<A>(args)...);
        form->show();
    }
    void openArithmetic()
    {
        openForm<ArithmeticWindow>(arithmetic, ctx);
        menu_ZoomFull_Click();
    }
    void openBaseline()
    {
        openForm<BaselineWindow>(baseline,
                                 process::BaselineContext{ctx, plot.inputs().results, plot.curveSlots(),
                                                          plot.state().m绘测图曲线模式, exp.view,
                                                          gTechnicPara.plNumXdirection, gTechnicPara.plNumydirection});
    }

    void openCutForm()
    {
        // Tested before the open form is closed: when the technique does not admit cutting, a form
        // already on screen stays as it is.
        if (!process::processRule(process::ProcessOp::CutSegments).admits(gTechnicPara))
            return;
        if (cutForm)
            cutForm->close();
        cutForm = new CutFormWindow(&f1, ctx, work, f1.pub.mf_X坐标为时间);
        cutForm->showAndCheck();
    }

    // ---- SidePanelUi ----
    bool menuChecked(const QString& item) const override
    {
        const QAction* a = f1.menuAction(item);
        return a && a->isChecked();
    }
    void setMenuChecked(const QString& item, bool on) override { f1.setMenuChecked(item, on); }
    void setToolButtonValue(int position, bool pressed) override
    {
        // setChecked() emits toggled but not triggered, so showing the state this way does not act
        // as a click on the button.
        if (QAction* b = f1.toolButton(position))
            b->setChecked(pressed);
    }
    void setFrameVisible(const QString& frame, bool on) override
    {
        if (QWidget* w = f1.control(frame))
            w->setVisible(on);
    }
    void setButtonEnabled(const QString& name, bool on) override
    {
        if (QWidget* w = f1.control(name))
            w->setEnabled(on);
    }
    int selectedOption(const QString& name) const override
    {
        // Walks the control array from index 0 to the first index with no control, so the indices
        // must be contiguous. With option 4 checked the result is 4; with none checked it is 0,
        // the same as for the first option. A control that is not a radio button is passed over
        // but keeps its index.
        for (int i = 0;; ++i) {
            QWidget* w = f1.control(name, i);
            if (!w)
                return 0;
            if (auto* o = qobject_cast<QRadioButton*>(w); o && o->isChecked())
                return i;
        }
    }
    QString text(const QString& name) const override
    {
        const auto* box = qobject_cast<QLineEdit*>(f1.control(name));
        // A missing box and an empty one both give an empty string, so callers cannot tell them
        // apart.
        return box ? box->text() : QString();
    }
    void runMenuCommand(const QString& item) override { f1.runMenuCommand(item); }

    // ---- MainWindowFacade ----
    void ReDrawCurve() override { call(f1.hooks.ReDrawCurve); }
    void menu_ZoomFull_Click() override { call(f1.hooks.menu_ZoomFull_Click); }
    void menu_ZoomScale_Click() override { call(f1.hooks.menu_ZoomScale_Click); }
    void RefreshMenu() override { f1.RefreshMenu(); }
    void MakeTxtPara() override { call(f1.hooks.MakeTxtPara); }
    QString SaveAsDialog() override
    {
        // With no dialog installed the answer is "Cancel", so a caller still gets a definite
        // reply.
        return f1.hooks.SaveAsDialog ? f1.hooks.SaveAsDialog() : QStringLiteral("Cancel");
    }
    void ClearPeak() override { call(f1.hooks.ClearPeak); }

    QAbstractButton* button(const char16_t* name) const
    {
        // Null when the control is missing or is not a button; callers test the result before
        // using it.
        return qobject_cast<QAbstractButton*>(f1.control(QString::fromUtf16(name)));
    }

    // Each frame gets its title and the captions of the entries it shows; the nine windows of
    // the smoothing go three to a row, the three orders two to a row (the trim's row leaves no
    // room for more), the buttons in one row below them.
    void arrange(const SidePanelDesc& p)
    {
        auto* frame = qobject_cast<QGroupBox*>(f1.control(p.frameName()));
        if (!frame)
            return;
        frame->setTitle(QString::fromUtf16(p.caption));
        const QString options = QString::fromUtf16(p.options);
        // All options are hidden first, so that only those with an entry in the option table for
        // this panel are shown again below.
        for (int i = 0; QWidget* w = f1.control(options, i); ++i)
            w->hide();
        delete frame->layout();
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(4, 0, 4, 2);
        grid->setSpacing(0);
        std::vector<std::pair<QAbstractButton*, QString>> entries;
        for (const process::PanelOption& o : process::panelOptionTable())
            if (QString::fromUtf16(o.array) == options)
                if (auto* b = qobject_cast<QAbstractButton*>(f1.control(options, o.index)))
                    entries.emplace_back(b, QString::fromUtf16(o.caption));
        // Nine entries give three to a row, three entries give two. Both divide the six grid
        // columns evenly, which the spans below rely on.
        const int perRow = entries.size() > 3 ? 3 : 2;
        int shown = 0;
        // With nine entries, entry 4 goes to row 1, column 2, two columns wide. With three
        // entries, entry 1 goes to row 0, column 3, three columns wide, and entry 2 starts row 1.
        for (const auto& [b, caption] : entries) {
            b->setText(caption);
            b->show();
            // Six grid columns: a third or a half of the row each.
            grid->addWidget(b, shown / perRow, shown % perRow * (6 / perRow), 1, 6 / perRow);
            ++shown;
        }
        // Rounds up to the first free row: nine entries at three per row give 3, three entries at
        // two per row give 2, and no entries give 0.
        int row = (shown + perRow - 1) / perRow;
        // The trim's label and box take four and two of the six columns, and the buttons move one
        // row down.
        if (p.id == PanelId::Derivative) {
            grid->addWidget(f1.control(QStringLiteral("Label_DerivativeDelSampleNum")), row, 0, 1, 4);
            grid->addWidget(f1.control(QStringLiteral("Text_DerivativeDelSampleNum")), row, 4, 1, 2);
            ++row;
        }
        // Advances only for buttons that exist, so the rest close up to the left. Three buttons of
        // two columns fill the row.
        int column = 0;
        for (const char16_t* name : {p.execute, p.undo, p.finish})
            if (QAbstractButton* b = button(name)) {
                grid->addWidget(b, row, column, 1, 2);
                column += 2;
            }
    }

    void wire()
    {
        for (const SidePanelDesc& p : process::sidePanelTable()) {
            arrange(p);
            // The lambdas outlive the loop, so they take a copy of the id and not a reference to
            // the table entry.
            const PanelId id = p.id;
            f1.hooks.menuCommands[p.item()] = [this, id] { panels.menuClick(id); };
            const std::pair<const char16_t*, void (process::SidePanels::*)(PanelId)> buttons[] = {
                {p.execute, &process::SidePanels::execute},
                {p.undo, &process::SidePanels::undo},
                {p.finish, &process::SidePanels::finish},
            };
            // The button is the connection's context, so the connection ends with the button. It
            // is also recorded, because the button may outlive this object. The handler is copied
            // into the capture, since a structured binding cannot be captured directly in C++17.
            for (const auto& [name, handler] : buttons)
                if (QAbstractButton* b = button(name))
                    connections.push_back(QObject::connect(b, &QAbstractButton::clicked, b,
                                                           [this, id, h = handler] { (panels.*h)(id); }));
        }
        arrangeDeletion();
        f1.hooks.menuCommands[QStringLiteral("menu_阻抗谱删除首尾样点")] = [this] { deletion.menuClick(); };
        const std::pair<const char16_t*, void (process::PointDeletion::*)()> deletionButtons[] = {
            {u"Cmd_阻抗谱删点_首点", &process::PointDeletion::deleteHead},
            {u"Cmd_阻抗谱删点_尾点", &process::PointDeletion::deleteTail},
            {u"Cmd_阻抗谱删点_恢复", &process::PointDeletion::restore},
            {u"Cmd_阻抗谱删点_完成", &process::PointDeletion::finish},
        };
        for (const auto& [name, handler] : deletionButtons)
            if (QAbstractButton* b = button(name))
                connections.push_back(QObject::connect(b, &QAbstractButton::clicked, b,
                                                       [this, h = handler] { (deletion.*h)(); }));
        f1.hooks.withdrawPointDeletion = [this] { deletion.withdraw(); };
        f1.hooks.menuCommands[QStringLiteral("menu_CutSeg")] = [this] { openCutForm(); };
        f1.hooks.menuCommands[QStringLiteral("menu_数学运算")] = [this] { openArithmetic(); };
        f1.hooks.menuCommands[QStringLiteral("menu_基线校正")] = [this] { openBaseline(); };
        for (const auto& [item, handler] : kOperationItems)
            f1.hooks.menuCommands[QString::fromUtf16(item)] = [this, h = handler] { (operations.*h)(); };
        f1.hooks.CloseProcessPanels = [this] { panels.CloseProcessPanels(); };
        f1.hooks.clearIntegralText = [this] { panels.context().mIntegralText.clear(); };
        // The file menu gets the same action as the window. The hook has to be set before this
        // line copies it, and the destructor clears both places.
        files.menu().host.clearIntegralText = f1.hooks.clearIntegralText;
        // The measurement result table may bring its own.
        if (!f1.hooks.ClearPeak.isSet())
            f1.hooks.ClearPeak = [this] { process::ClearPeak(plot.inputs().results.peaks, gTechnicPara.NumResult); };
    }

    // References only: all of these must outlive the wiring. The program wiring ensures it by
    // declaring them before this one, as members are destroyed in reverse order.
    MainWindow& f1;
    PlotWiring& plot;
    FileWiring& files;
    TechniqueWiring& technique;
    OverlayWiring& overlays;
    SettingsWindows& settings;
    run::Experiment& exp;
    WorkCurves& work;
    // Members are initialised in declaration order, so the context must stay above the three
    // objects built from it.
    process::ProcessContext ctx;
    process::SidePanels panels;
    process::PointDeletion deletion;
    process::CurveOperations operations;
    QPointer<CutFormWindow> cutForm;
    QPointer<QWidget> arithmetic, baseline;
    std::vector<QMetaObject::Connection> connections;
};

ProcessWiring::ProcessWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                             TechniqueWiring& technique, OverlayWiring& overlays, SettingsWindows& settings)
    : d(std::make_unique<Members>(f1, experiment, plot, files, technique, overlays, settings))
{
    // Runs once all members exist, because the lambdas it registers use the panels, the deletion
    // and the operations.
    d->wire();
}

ProcessWiring::~ProcessWiring()
{
    // The members are freed only after this body, so everything that could still call into them is
    // withdrawn here. An item added in wire() needs its counterpart here.
    MainWindowHooks& h = d->f1.hooks;
    for (const SidePanelDesc& p : process::sidePanelTable())
        h.menuCommands.erase(p.item());
    h.menuCommands.erase(QStringLiteral("menu_阻抗谱删除首尾样点"));
    h.menuCommands.erase(QStringLiteral("menu_CutSeg"));
    h.menuCommands.erase(QStringLiteral("menu_数学运算"));
    h.menuCommands.erase(QStringLiteral("menu_基线校正"));
    for (const auto& [item, handler] : kOperationItems)
        h.menuCommands.erase(QString::fromUtf16(item));
    // The open forms were given the context, so they go while it still exists. Deleting a null
    // pointer does nothing, which covers forms never opened or already destroyed.
    delete d->arithmetic;
    delete d->baseline;
    h.withdrawPointDeletion = nullptr;
    delete d->cutForm;
    h.CloseProcessPanels = nullptr;
    h.clearIntegralText = nullptr;
    h.ClearPeak = nullptr;
    d->files.menu().host.clearIntegralText = nullptr;
    // The buttons belong to the main window and live on; a click after this point would otherwise
    // reach freed members.
    for (const QMetaObject::Connection& c : d->connections)
        QObject::disconnect(c);
}

process::SidePanels& ProcessWiring::panels() { return d->panels; }

} // namespace kvn::app
