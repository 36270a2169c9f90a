#include "app/overlay_wiring.h"

#include "app/file_wiring.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "datafile/file_menu.h"
#include "plot/plot_state.h"
#include "technique/technic_para.h"
#include "view/overlay_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <vector>

namespace kvn::app {

namespace {

// Captions and tool tips of the panel's rows.
struct RowText {
    const char16_t* control;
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

// The processing panels that the overlay panel closes when it opens, by the menu entry
// whose mark shows them open.
constexpr const char16_t* kProcessPanels[] = {u"menu_derivative", u"menu_integration", u"menu_Smooth",
                                              u"menu_MeasureData"};

// Passes the release of the right button over a load button on, with the row's index.
class RightRelease : public QObject {
public:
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

struct OverlayWiring::Parts {
    Parts(MainWindow& f1, PlotWiring& plot, FileWiring& files, SettingsWindows& settings)
        : f1(f1), plot(plot), files(files), settings(settings),
          panel(plot.curveSlots(), plot.inputs().memos, host())
    {
    }

    MainWindow& f1;
    PlotWiring& plot;
    FileWiring& files;
    SettingsWindows& settings;
    OverlayPanel panel;
    std::unique_ptr<RightRelease> release;
    std::vector<QMetaObject::Connection> connections;

    QCheckBox* legend(int k) const { return qobject_cast<QCheckBox*>(f1.control(QStringLiteral("CkFb"), k)); }
    bool marked(const QString& item) const
    {
        const QAction* a = f1.menuAction(item);
        return a && a->isChecked();
    }

    OverlayPanelHost host()
    {
        OverlayPanelHost h;
        MainWindow& w = f1;
        h.setLegendCaption = [this](int k, const QString& t) {
            if (QCheckBox* box = legend(k))
                box->setText(t);
        };
        h.setLegendToolTip = [this](int k, const QString& t) {
            if (QCheckBox* box = legend(k))
                box->setToolTip(t);
        };
        h.legendTicked = [this](int k) {
            const QCheckBox* box = legend(k);
            return box && box->isChecked();
        };
        h.setLegendTicked = [this](int k, bool on) {
            if (QCheckBox* box = legend(k))
                box->setChecked(on);
        };
        h.enableLoadButton = [&w](int k, bool on) {
            if (QWidget* b = w.control(QStringLiteral("Cmd_LoadBack"), k))
                b->setEnabled(on);
        };
        h.panelShown = [this] { return marked(QStringLiteral("menu_BackAdd")); };
        h.showPanel = [this](bool on) {
            if (files.menu().host.showOverlayPanel)
                files.menu().host.showOverlayPanel(on);
        };
        h.setFrameVisible = [&w](const QString& name, bool on) {
            if (QWidget* frame = w.control(name))
                frame->setVisible(on);
        };
        h.setMenuChecked = [&w](const QString& item, bool on) { w.setMenuChecked(item, on); };
        h.CloseProcessPanels = [this] {
            for (const char16_t* item : kProcessPanels)
                if (marked(QString::fromUtf16(item)))
                    f1.runMenuCommand(QString::fromUtf16(item));
        };
        h.RefreshMenu = [&w] { w.RefreshMenu(); };
        h.menu_ZoomFull_Click = [&w] {
            if (w.hooks.menu_ZoomFull_Click)
                w.hooks.menu_ZoomFull_Click();
        };
        h.menu_FileOpen = [this] { files.menu().menu_FileOpen(); };
        h.gDataPath = [&w] { return w.globals().config.gDataPath; };
        return h;
    }

    void labelRows()
    {
        for (const RowText& row : kRowTexts)
            for (int k = row.from; k <= row.to; ++k) {
                auto* b = qobject_cast<QAbstractButton*>(f1.control(QString::fromUtf16(row.control), k));
                QWidget* c = f1.control(QString::fromUtf16(row.control), k);
                if (b && row.caption)
                    b->setText(QString::fromUtf16(row.caption).arg(k));
                if (c)
                    c->setToolTip(QString::fromUtf16(row.toolTip));
            }
    }

    void wire()
    {
        labelRows();
        release = std::make_unique<RightRelease>([this](int k) { panel.Cmd_LoadBack_MouseUp(k, 2); }, nullptr);
        for (int k = 0; k < overlay::kRows; ++k) {
            if (auto* load = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Cmd_LoadBack"), k))) {
                connections.push_back(QObject::connect(load, &QAbstractButton::clicked, load,
                                                       [this, k] { panel.Cmd_LoadBack_Click(k); }));
                load->installEventFilter(release.get());
            }
            // A tick changed by the user or by code refits; the repaint's own tick of the
            // main curve is made quietly.
            if (QCheckBox* box = legend(k))
                connections.push_back(
                    QObject::connect(box, &QCheckBox::toggled, box, [this] { panel.CkFb_Click(); }));
        }
        if (auto* exit = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Cmd_ExitBackAdd"))))
            connections.push_back(QObject::connect(exit, &QAbstractButton::clicked, exit, [this] { toggle(); }));
        f1.hooks.menuCommands[QStringLiteral("menu_BackAdd")] = [this] { toggle(); };
    }
    void toggle() { panel.menu_BackAdd_Click(gTechnicPara.plnumtechnic); }
};

OverlayWiring::OverlayWiring(MainWindow& f1, PlotWiring& plot, FileWiring& files, SettingsWindows& settings)
    : d(std::make_unique<Parts>(f1, plot, files, settings))
{
    d->wire();
}

OverlayWiring::~OverlayWiring()
{
    MainWindow& w = d->f1;
    w.hooks.menuCommands.erase(QStringLiteral("menu_BackAdd"));
    // The controls outlive this wiring: their handlers go with it (the filter goes with
    // its object).
    for (const QMetaObject::Connection& c : d->connections)
        QObject::disconnect(c);
}

OverlayPanel& OverlayWiring::panel() { return d->panel; }

} // namespace kvn::app
