// Every window of the program and every technique's parameter dialog on a laptop screen of
// 1366 x 768 (the test runs on an offscreen screen of that size): the window with its title
// bar fits, and its confirming and cancelling buttons are on the screen.

#include "app/technique_wiring.h"
#include "dialogs/param_dialogs.h"
#include "program_rig.h"
#include "technique/technic_catalogue.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <iostream>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

constexpr int kTitleBar = 40;
const QSize kScreen(1366, 768);

// The buttons that confirm or leave a window, wherever a window has them.
constexpr const char* kButtons[] = {"Cmd_Enter", "Cmd_Cancel", "Cmd_OK", "Cmd_Exit", "Cmd_Quit", "Cmd_返回"};

struct Fit {
    QString window;
    QSize size;
    QStringList faults;
};

Fit measure(const QString& name, QWidget& w)
{
    Fit f{name, w.frameGeometry().size(), {}};
    if (f.size.width() > kScreen.width() || f.size.height() > kScreen.height() - kTitleBar)
        f.faults << QStringLiteral("%1 x %2 larger than %3 x %4")
                        .arg(f.size.width())
                        .arg(f.size.height())
                        .arg(kScreen.width())
                        .arg(kScreen.height() - kTitleBar);
    for (const char* button : kButtons)
        for (auto* b : w.findChildren<QAbstractButton*>(QString::fromUtf8(button))) {
            if (!b->isVisibleTo(&w))
                continue;
            // Where it lies in the window, as the window lies on the screen (its frame moved
            // onto the screen, as the window manager places it).
            const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
            if (!QRect(QPoint(0, 0), QSize(kScreen.width(), kScreen.height() - kTitleBar)).contains(inWindow))
                f.faults << QStringLiteral("%1 at %2,%3 off the screen").arg(button).arg(inWindow.x()).arg(inWindow.y());
            // And not scrolled out of reach inside the window.
            if (b->visibleRegion().isEmpty())
                f.faults << QStringLiteral("%1 hidden inside the window").arg(button);
        }
    return f;
}

void report(const std::vector<Fit>& fits)
{
    for (const Fit& f : fits) {
        std::cout << f.window.toStdString() << " " << f.size.width() << "x" << f.size.height() << "\n";
        for (const QString& fault : f.faults)
            ADD_FAILURE() << f.window.toStdString() << ": " << fault.toStdString();
    }
}

} // namespace

TEST(WindowFit, TheTestScreenIsTheLaptopScreen)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

TEST(WindowFit, EveryRegisteredWindowFitsTheScreen)
{
    ProgramRig rig;
    std::vector<Fit> fits;
    for (const QString& name : rig.w.windows.names()) {
        QWidget* w = rig.w.windows.window(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        w->show();
        QCoreApplication::processEvents();
        fits.push_back(measure(name, *w));
        w->hide();
        QCoreApplication::processEvents();
    }
    report(fits);
}

TEST(WindowFit, EveryParameterDialogFitsTheScreen)
{
    ProgramRig rig;
    std::vector<Fit> fits;
    QStringList seen;
    for (const TechnicInfo& t : technicCatalogue()) {
        if (!t.dialog || seen.contains(technicDialog(t)))
            continue;
        seen << technicDialog(t);
        if (!rig.program.technique().dialogs().desc(technicDialog(t)))
            continue; // a dialog of its own window, among the registered windows
        gTechnicPara.plnumtechnic = t.code;
        gParaState = 0;
        // A dialog may show another first (the Tafel dialog its cell dialog): that one is
        // confirmed as it stands.
        bool measured = false;
        QPointer<QWidget> last;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &rig.w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last)
                return;
            last = modal;
            if (modal->objectName() != technicDialog(t)) {
                click(*modal, "Cmd_Enter");
                return;
            }
            watch.stop();
            measured = true;
            fits.push_back(measure(QString::number(t.code) + QLatin1Char(' ') + modal->objectName(), *modal));
            click(*modal, "Cmd_Cancel");
        });
        watch.start(0);
        rig.w.runMenuCommand(QStringLiteral("menu_SetPara"));
        watch.stop();
        EXPECT_TRUE(measured) << t.code;
    }
    EXPECT_GT(fits.size(), 40u);
    report(fits);
}
