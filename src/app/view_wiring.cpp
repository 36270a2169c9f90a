#include "core/hook.h"
#include "app/view_wiring.h"

#include "app/file_wiring.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "datafile/file_menu.h"
#include "link/link.h"
#include "plot/plot_state.h"
#include "process/result_view_windows.h"
#include "core/user_messages.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/display_forms.h"
#include "view/personal_view.h"
#include "view/scan_demo.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <vector>

namespace kvn::app {

namespace {

// The personal view's entries.
struct ViewRow {
    const char16_t* item;
    void (PersonalView::*click)();
};
const ViewRow kViewItems[] = {
    {u"menu_存储个性化显图", &PersonalView::menu_存储个性化显图_Click},
    {u"menu_读取个性化显图", &PersonalView::menu_读取个性化显图_Click},
    {u"menu_恢复默认显图", &PersonalView::menu_恢复默认显图_Click},
};

// The demonstration's own entries.
struct DemoRow {
    const char16_t* item;
    void (ScanDemo::*click)();
};
const DemoRow kDemoItems[] = {
    {u"menu_PausePlay", &ScanDemo::menu_PausePlay_Click},
    {u"menu_StopPlay", &ScanDemo::menu_StopPlay_Click},
};

const QString kDisplayFormItem = QStringLiteral("menu_选相显示");
const QString kStoreViewText = QStringLiteral("本操作将暂时保存当前窗口尺寸、曲线位置及范围。是否执行？");
const QString kStoreViewTitle = QStringLiteral("如果选择“否”，则放弃本次操作");

// The KeyPress of the window gets character keys only, Esc as 27.
int keyAscii(int qtKey)
{
    if (qtKey == Qt::Key_Escape)
        return kEscapeKey;
    return qtKey < Qt::Key_Escape ? qtKey : -1;
}

} // namespace

struct ViewWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, Link& link)
        : f1(f1), exp(exp), plot(plot), link(link), personal(exp.view, files.menu().displayState, personalHost()),
          demo(plot.state(), demoHost())
    {
    }

    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    Link& link;
    PersonalView personal;
    ScanDemo demo;
    std::vector<QString> items;

    PersonalViewHost personalHost()
    {
        PersonalViewHost h;
        MainWindow& w = f1;
        h.windowSize = [&w] {
            const QSizeF s = w.outerSizeTwips();
            return WindowSize{static_cast<float>(s.width()), static_cast<float>(s.height())};
        };
        // Unlike a data file's stored size, this resize repaints.
        h.placeWindowCentred = [&w](float width, float height) { w.placeCentred(width, height); };
        h.ReDrawCurve = [&w] { call(w.hooks.ReDrawCurve); };
        h.menu_ZoomFull_Click = [&w] { call(w.hooks.menu_ZoomFull_Click); };
        return h;
    }

    ScanDemoHost demoHost()
    {
        ScanDemoHost h;
        MainWindow& w = f1;
        h.DisplayLogLine = [&w](const QString& t) { w.DisplayLogLine(t); };
        h.menu_ZoomFull_Click = [&w] { call(w.hooks.menu_ZoomFull_Click); };
        h.setKeyPreview = [this](bool on) {
            // The key handler belongs to the demonstration alone.
            f1.hooks.Form_KeyPress = on ? std::function<void(int)>([this](int key) {
                if (const int k = keyAscii(key); k >= 0)
                    demo.Form_KeyPress(k);
            })
                                        : nullptr;
            f1.setKeyPreview(on);
        };
        h.setMenuChecked = [&w](const QString& item, bool on) { w.setMenuChecked(item, on); };
        h.setMenuVisible = [this](const QString& item, bool on) {
            if (QAction* a = f1.menuAction(item))
                a->setVisible(on);
            // The plotter counts its passes in the log while the zero and full-scale entry shows.
            if (item == QStringLiteral("menu_ZeroFull"))
                plot.host().menuZeroFullVisible = on;
        };
        h.clearReceivedText = [&w] {
            QWidget* d1 = w.windows.window(QStringLiteral("D1"));
            if (!d1)
                return;
            if (auto* box = d1->findChild<QPlainTextEdit*>(QStringLiteral("Text_Rec")))
                box->clear();
            else if (auto* line = d1->findChild<QLineEdit*>(QStringLiteral("Text_Rec")))
                line->clear();
        };
        h.showReceivedHex = [this] { link.state.gf_ShowRxHex = true; };
        return h;
    }

    void menu_选相显示_Click()
    {
        const std::int32_t technic = gTechnicPara.plnumtechnic;
        const QString form = displayFormOf(technic);
        if (form.isEmpty())
            return;
        if (technic == kNoiseTechnic)
            if (QWidget* frame = f1.control(kNoiseFrame))
                frame->hide();
        f1.windows.show(form, ShowMode::Modeless);
    }

    void command(const QString& item, std::function<void()> run)
    {
        f1.hooks.menuCommands[item] = std::move(run);
        items.push_back(item);
    }

    void wire()
    {
        for (const ViewRow& row : kViewItems)
            command(QString::fromUtf16(row.item), [this, click = row.click] { (personal.*click)(); });
        for (const DemoSpeed& speed : demoSpeeds())
            command(QString::fromUtf16(speed.item), [this, s = &speed] { demo.play(*s); });
        for (const DemoRow& row : kDemoItems)
            command(QString::fromUtf16(row.item), [this, click = row.click] { (demo.*click)(); });
        command(kDisplayFormItem, [this] { menu_选相显示_Click(); });
        f1.windows.add(QStringLiteral("frm_显示调整显图位置"), [this] {
            process::ViewAdjustHost h;
            h.axesSwapped = [this] { return plot.display().gAxesSwapped; };
            h.ReDrawCurve = [this] { call(f1.hooks.ReDrawCurve); };
            h.storePersonalView = [this] {
                if (UserMessages::current().ask(kStoreViewText, kStoreViewTitle, MsgIcon::Warning, MsgButtons::YesNo,
                                                MsgAnswer::No)
                    == MsgAnswer::Yes)
                    personal.menu_存储个性化显图_Click();
            };
            return new process::ViewAdjustWindow(&f1, exp.view, gTechnicPara, std::move(h));
        });
        plot.host().pause = [this](int ticks) { demo.Pause(static_cast<std::int16_t>(ticks)); };
        f1.hooks.demoRunning = [this] { return demo.demoRunning(); };
        f1.hooks.endDemonstration = [this] { demo.stopDemo(); };
    }
};

ViewWiring::ViewWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files, Link& link)
    : d(std::make_unique<Members>(f1, experiment, plot, files, link))
{
    d->wire();
}

ViewWiring::~ViewWiring()
{
    MainWindow& w = d->f1;
    for (const QString& item : d->items)
        w.hooks.menuCommands.erase(item);
    w.hooks.Form_KeyPress = nullptr;
    w.hooks.demoRunning = nullptr;
    w.hooks.endDemonstration = nullptr;
    w.setKeyPreview(false);
    d->plot.host().pause = nullptr;
}

PersonalView& ViewWiring::personalView() { return d->personal; }
ScanDemo& ViewWiring::demo() { return d->demo; }

} // namespace kvn::app
