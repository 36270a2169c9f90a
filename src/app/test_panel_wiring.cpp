#include "core/hook.h"
#include "app/test_panel_wiring.h"

#include "app/main_test_panel.h"
#include "app/main_window.h"
#include "app/settings/settings_windows.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/link.h"
#include "run/phases/experiment.h"
#include "service/screens/board_test_panel.h"
#include "service/screens/relay_test_window.h"
#include "service/screens/zero_full_window.h"
#include "technique/technic_para.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace kvn::app {

namespace {

const QString kRelayTestButton = QStringLiteral("Cmd_测J");
// The largest anodic current the limit may ask for, A.
constexpr double kMaxAnodicCurrent = 2.0;
// Colour 12 of the 16-colour palette.
const QColor kRed(255, 0, 0);

void setTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}

} // namespace

struct TestPanelWiring::Members {
    Members(MainWindow& f1, Link& link, boards::Boards& boards, run::Experiment& experiment, SettingsWindows& settings)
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

    // ---- Frame_Main ----
    void wirePanel()
    {
        onClick(QStringLiteral("Cmd_图形操作"), [this] { f1.runMenuCommand(QStringLiteral("menu_BackAdd")); });
        onClick(QStringLiteral("Cmd_正扫"), [this] { link.SendScanDirection(1); });
        onClick(QStringLiteral("Cmd_反扫"), [this] { link.SendScanDirection(0); });
        onClick(QStringLiteral("Cmd_L反扫回传"), [this] { boards.SendLSetAdcValueStatus(2); });
        onClick(QStringLiteral("Cmd_L设置限值"), [this] { setLimits(); });
        onClick(QStringLiteral("Cmd_L取消限值"), [this] { boards.SendLSetLimitHighLow(0, 12345, 0, 12345); });
        onClick(QStringLiteral("Cmd_更改阳极限流"), [this] { changeAnodicLimit(); });
        // The engineering mode shows the frame with its buttons.
        link.inputs.gf_EngineerMode = &settings.settings.gf_EngineerMode;
        GraphSettingsHost& fg = settings.FG.host;
        fg.showEngineeringControls = [this, earlier = fg.showEngineeringControls] {
            callEarlier(earlier);
            updateTestPanelFrame(f1);
        };
        link.host.showTestAdc = [this](const QString& word) {
            if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_TestADC"))))
                box->setText(word);
        };
        experiment.host.showAnodicLimit = [this](float limit) { showAnodicLimit(f1, limit); };
        updateTestPanelFrame(f1);
    }

    // The L-board current limits of the technique in hand, as the run sets them.
    void setLimits()
    {
        const TechnicPara& p = gTechnicPara;
        const float scale = f1.pub.run.mScale1;
        // No run has programmed a range yet: a code from a factor of 0 would be no limit at all.
        if (scale == 0.0f)
            return;
        const std::int32_t n = std::max(p.NumPreSample, 1);
        const auto code = [&](double level) {
            return static_cast<std::int32_t>(
                boards::limitCodeOf(level, scale, link.inputs.gSoftGain8381, link.state.gVadZero, n));
        };
        switch (p.plnumtechnic) {
        case 15:
            boards.SendLSetLimitHighLow(0, n * 65535, 1, code(static_cast<double>(p.Condition1Value) * p.piMultiArer));
            break;
        case 161:
            boards.SendLSetLimitHighLow(1, code(gBatLimit[32]), 1, code(gBatLimit[16]));
            break;
        default:
            break;
        }
    }

    // A new anodic limit taken while it is at most 2 A over the electrode area.
    void changeAnodicLimit()
    {
        auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_阳极限流")));
        if (!box)
            return;
        setTextColour(box, Qt::black);
        double value = 0;
        if (isNumericText(box->text(), &value) &&
            std::abs(value) * static_cast<double>(gTechnicPara.piMultiArer) <= kMaxAnodicCurrent) {
            gTechnicPara.Condition1Value = static_cast<float>(value);
            call(f1.hooks.menu_ZoomScale_Click);
        } else {
            setTextColour(box, kRed);
        }
    }

    // The board test rows of the factory console, beside its own columns.
    void attachBoardTest()
    {
        auto* console = dynamic_cast<service::ZeroFullWindow*>(f1.windows.window(service::kZeroFullWindow));
        if (!console)
            return;
        service::BoardTestHost h;
        h.run = &f1.pub.run;
        h.clearAee = [console] {
            if (auto* aee = console->findChild<QPlainTextEdit*>(QStringLiteral("Text_Aee")))
                aee->clear();
        };
        h.inform = [](const QString& text) { UserMessages::current().inform(text); };
        console->addBeside(new service::BoardTestPanel(boards, std::move(h), console));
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
    : d(std::make_unique<Members>(f1, link, boards, experiment, settings))
{
    d->registerRelayTest();
    d->onClick(kRelayTestButton, [this] { d->f1.windows.show(service::kRelayTestWindow, ShowMode::Modal); });
    d->wirePanel();
    d->attachBoardTest();
}

TestPanelWiring::~TestPanelWiring() = default;

} // namespace kvn::app
