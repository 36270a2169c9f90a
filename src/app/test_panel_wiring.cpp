#include "app/test_panel_wiring.h"

#include "app/main_window.h"
#include "app/settings/settings_windows.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/link.h"
#include "run/phases/experiment.h"
#include "service/screens/relay_test_window.h"

#include <QAbstractButton>

namespace kvn::app {

namespace {

const QString kRelayTestButton = QStringLiteral("Cmd_测J");

} // namespace

struct TestPanelWiring::Parts {
    Parts(MainWindow& f1, Link& link, boards::Boards& boards, run::Experiment& experiment, SettingsWindows& settings)
        : f1(f1), link(link), boards(boards), experiment(experiment), settings(settings)
    {
    }

    void registerRelayTest()
    {
        f1.windows.add(service::kRelayTestWindow, [this] {
            service::RelayTestHost h;
            h.setE2ScanZero = [this](std::int32_t zero) { experiment.runStart.calibration.gE2ScanZero = zero; };
            h.inform = [](const QString& text) { UserMessages::current().inform(text); };
            return new service::RelayTestWindow(boards, std::move(h));
        });
    }

    void onClick(const QString& name, std::function<void()> handler)
    {
        if (auto* b = qobject_cast<QAbstractButton*>(f1.control(name)))
            QObject::connect(b, &QAbstractButton::clicked, &f1, std::move(handler));
    }

    MainWindow& f1;
    Link& link;
    boards::Boards& boards;
    run::Experiment& experiment;
    SettingsWindows& settings;
};

TestPanelWiring::TestPanelWiring(MainWindow& f1, Link& link, boards::Boards& boards, run::Experiment& experiment,
                                 SettingsWindows& settings)
    : d(std::make_unique<Parts>(f1, link, boards, experiment, settings))
{
    d->registerRelayTest();
    d->onClick(kRelayTestButton, [this] { d->f1.windows.show(service::kRelayTestWindow, ShowMode::Modal); });
}

TestPanelWiring::~TestPanelWiring() = default;

} // namespace kvn::app
