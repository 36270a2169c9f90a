/*
 * Connects the main window's Tafel controls and the markers dragged on the plot to the Tafel
 * analysis. The analysis reaches widgets, mouse tools and redraws through the callbacks built by
 * host(), while button signals and mouse releases travel the other way into its methods. The
 * wiring adds itself in front of the mouse host's release handler, so the handler it should pass
 * on to must be installed beforehand. On destruction it takes its callbacks and connections out
 * again.
 */
#include "app/tafel_wiring.h"

#include "analysis/measure_dispatch.h"
#include "analysis/tafel.h"
#include "app/main_window.h"
#include "app/measure_wiring.h"
#include "app/mouse_wiring.h"
#include "app/plot_wiring.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/display_options.h"
#include "view/host_call.h"
#include "view/mouse_tools.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <vector>

namespace kvn::app {

namespace {

const QString kOption = QStringLiteral("Option_Tafel");
// Indexed by option number. The null entry marks option 0, which wireFrame hides.
constexpr const char16_t* kOptionCaptions[] = {nullptr, u"拟合阴极段", u"拟合阳极段"};

// Linear search of the analysis' box table; null when the box has no row there.
const analysis::TafelBoxRow* rowOf(analysis::TafelBox b)
{
    for (const analysis::TafelBoxRow& row : analysis::tafelBoxes())
        if (row.box == b)
            return &row;
    return nullptr;
}

} // namespace

// The order of the fields matters: f1, mouse and measure come before analysis, whose initialiser
// calls host(). That call only stores lambdas, so nothing in them runs before the object is
// complete.
struct TafelWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, MouseWiring& mouse, MeasureWiring& measure)
        : f1(f1), mouse(mouse), measure(measure),
          analysis({gTechnicPara, exp.work, plot.inputs().results.peaks, f1.pub.mStatus, f1.pub.mPj, f1.pub.mDealling},
                   host())
    {
        f1.hooks.AutoTafel = [this] { analysis.AutoTafel(); };
        wireFrame();
        // The Tafel window's markers stay on their branch; let go, they become its window.
        MouseHost& m = mouse.host();
        m.tafelBounds = [this] { return analysis.bounds(); };
        // The Tafel window's markers take mode 2 of technique 101; the line measurement the rest.
        m.lineReleased = [this, line = m.lineReleased](std::int16_t mode) {
            if (mode == kToolEditPeak && gTechnicPara.plnumtechnic == 101)
                analysis.tafelWindowReleased();
            else
                call(line, mode);
        };
    }
    // The connections use the button as their context object, so Qt would not drop them when this
    // object goes. A later click would then call into a destroyed analysis. The hooks are emptied
    // for the same reason.
    ~Members()
    {
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
        f1.hooks.AutoTafel = nullptr;
        mouse.host().tafelBounds = nullptr;
        mouse.host().lineReleased = nullptr;
    }

    QAbstractButton* button(const QString& name, int index = 0) const
    {
        return qobject_cast<QAbstractButton*>(f1.control(name, index));
    }
    // Null both when the box has no row and when the control is no line edit, so the callers test
    // the result.
    QLineEdit* box(analysis::TafelBox b) const
    {
        const analysis::TafelBoxRow* row = rowOf(b);
        return row ? qobject_cast<QLineEdit*>(f1.control(QString::fromUtf16(row->text))) : nullptr;
    }

    analysis::TafelHost host()
    {
        analysis::TafelHost h;
        h.boxText = [this](analysis::TafelBox b) {
            const QLineEdit* e = box(b);
            // A missing box reads as empty text.
            return e ? e->text() : QString();
        };
        h.setBoxText = [this](analysis::TafelBox b, const QString& text) {
            if (QLineEdit* e = box(b))
                e->setText(text);
        };
        // False can mean that the anodic option is chosen, that neither is, or that the control is
        // missing.
        h.cathodicSelected = [this] {
            const QAbstractButton* o = button(kOption, analysis::kTafelCathodic);
            return o && o->isChecked();
        };
        // Its toggled signal runs the option's Click, only when the selection changes.
        h.selectCathodic = [this] {
            if (QAbstractButton* o = button(kOption, analysis::kTafelCathodic))
                o->setChecked(true);
        };
        // Switches each row's text box and label together: rows of branch k are enabled and the
        // others disabled, so a k that matches no row disables them all.
        h.enableBranch = [this](std::int16_t k) {
            for (const analysis::TafelBoxRow& row : analysis::tafelBoxes())
                for (const char16_t* name : {row.text, row.label})
                    if (QWidget* w = f1.control(QString::fromUtf16(name)))
                        w->setEnabled(row.branch == k);
        };
        h.showMeasurement = [this] {
            f1.setMenuChecked(display::kPeakDisp, true);
            if (QAbstractButton* b = button(QStringLiteral("Check_DispMeasure")))
                b->setChecked(true);
        };
        // The measurement line is kept in the mouse tools' two end points, which measureLine reads
        // back. Writing them draws nothing; the analysis has ReDrawCurve for that.
        h.setMeasureLine = [this](const MeasureLine& l) {
            MouseTools& t = mouse.tools();
            t.mMouseX1 = l.mLineX1;
            t.mMouseY1 = l.mLineY1;
            t.mMouseX2 = l.mLineX2;
            t.mMouseY2 = l.mLineY2;
        };
        h.measureLine = [this] {
            const MouseTools& t = mouse.tools();
            return MeasureLine{t.mMouseX1, t.mMouseY1, t.mMouseX2, t.mMouseY2};
        };
        h.RefreshMenu = [this] { f1.RefreshMenu(); };
        h.ReDrawCurve = [this] { call(f1.hooks.ReDrawCurve); };
        h.menu_MeasureData_Click = [this] { measure.dispatcher().menu_MeasureData_Click(); };
        return h;
    }

    // Runs from the constructor's body, when analysis already exists for the lambdas to call.
    void wireFrame()
    {
        for (int k = 0; k < 3; ++k) {
            QAbstractButton* o = button(kOption, k);
            if (!o)
                continue;
            if (!kOptionCaptions[k]) {
                o->hide();
                continue;
            }
            o->setText(QString::fromUtf16(kOptionCaptions[k]));
            // Toggled fires for the option going off as well as for the one coming on. Moving from
            // 1 to 2 gives false from 1 and true from 2, and the test lets only
            // Option_Tafel_Click(2) run.
            connections.push_back(QObject::connect(o, &QAbstractButton::toggled, o, [this, k](bool on) {
                if (on)
                    analysis.Option_Tafel_Click(k);
            }));
        }
        const std::pair<const char*, void (analysis::TafelAnalysis::*)()> clicks[] = {
            {"Cmd_自动塔菲尔", &analysis::TafelAnalysis::Cmd_自动塔菲尔_Click},
            {"Cmd_TafelExe", &analysis::TafelAnalysis::Cmd_TafelExe_Click},
            {"Cmd_TafelExit", &analysis::TafelAnalysis::Cmd_TafelExit_Click},
        };
        // The member pointer is copied into the lambda by an init-capture, because the table is
        // local and ends with this method.
        for (const auto& [name, click] : clicks)
            if (QAbstractButton* b = button(QString::fromUtf8(name)))
                connections.push_back(
                    QObject::connect(b, &QAbstractButton::clicked, b, [this, click = click] { (analysis.*click)(); }));
    }

    MainWindow& f1;
    MouseWiring& mouse;
    MeasureWiring& measure;
    analysis::TafelAnalysis analysis;
    std::vector<QMetaObject::Connection> connections;
};

TafelWiring::TafelWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, MouseWiring& mouse,
                         MeasureWiring& measure)
    : d(std::make_unique<Members>(f1, experiment, plot, mouse, measure))
{
}

// Defined here, where Members is complete; unique_ptr cannot delete a type that is only declared,
// as it is in the header.
TafelWiring::~TafelWiring() = default;

analysis::TafelAnalysis& TafelWiring::analysis() { return d->analysis; }

} // namespace kvn::app
