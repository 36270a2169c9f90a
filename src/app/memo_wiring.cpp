/*
 * Registers factories for the two memo editors and equips each with callbacks into the main window
 * and the settings windows. The editors work on the plot's memo state, and the file menu gets a
 * way to set their display box. The handlers keep references to the objects passed in, so those
 * must live as long as the handlers can be called.
 */
#include "core/hook.h"
#include "app/memo_wiring.h"

#include "app/file_wiring.h"
#include "app/legend_boxes.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "datafile/file_menu.h"
#include "plot/plot_state.h"
#include "process/memo_windows.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"

#include <QPlainTextEdit>

namespace kvn::app {

namespace {

const QString kMemo1 = QStringLiteral("frmEditRemark1");
const QString kMemo2 = QStringLiteral("frmEditRemark2");

} // namespace

void registerMemoEditors(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                         SettingsWindows& settings)
{
    // The member pointer selects the placement hook, the only difference between the two editors'
    // callbacks. The factories below copy this lambda, since the local one ends with the function.
    auto host = [&f1, &settings](Hook<void()> MainWindowHooks::*place) {
        process::MemoEditorHost h;
        h.parameterText = [&f1] {
            auto* list = qobject_cast<QPlainTextEdit*>(f1.control(QStringLiteral("Text_List")));
            return list ? list->toPlainText() : QString();
        };
        h.selectGrid = [&settings](int option) { settings.FG.selectGrid(option); };
        h.chooseColour = [&settings](Colour start) -> std::optional<Colour> {
            // Without a colour dialog the answer is no colour, not the start colour.
            if (!settings.FG.colors)
                return std::nullopt;
            return settings.FG.colors->chooseColor(start);
        };
        // The hook is looked up at each call, so one filled in after registration still works.
        h.placeMemo = [&f1, place] { call(f1.hooks.*place); };
        const LegendBoxes legends(f1);
        // legends is a local object, so the callback keeps its own copy.
        h.legendCaption = [legends](int k) { return legends.caption(k); };
        h.legendColour = [&f1](int k) {
            QWidget* box = f1.control(QStringLiteral("CkFb"), k);
            // A legend box that does not exist counts as black.
            return box ? box->palette().color(QPalette::WindowText) : QColor(Qt::black);
        };
        return h;
    };
    MemoState& memos = plot.inputs().memos;
    const ViewWindow& view = experiment.view;
    f1.windows.add(kMemo1, [&f1, &memos, &view, host] {
        return new process::Memo1Window(&f1, memos, gTechnicPara.NumRemarkRow, view,
                                        host(&MainWindowHooks::menu_移动备注1_Click));
    });
    f1.windows.add(kMemo2, [&f1, &memos, &view, host] {
        return new process::Memo2Window(&f1, memos, view, host(&MainWindowHooks::menu_移动备注2_Click));
    });
    files.menu().host.setMemoEditorBox = [&f1](int memo, bool shown) {
        // Memo 1 selects the first editor, and any other number selects the second. A null window
        // fails both casts, so nothing happens then.
        QWidget* editor = f1.windows.window(memo == 1 ? kMemo1 : kMemo2);
        if (auto* m1 = dynamic_cast<process::Memo1Window*>(editor))
            m1->setShownBox(shown);
        else if (auto* m2 = dynamic_cast<process::Memo2Window*>(editor))
            m2->setShownBox(shown);
    };
}

} // namespace kvn::app
