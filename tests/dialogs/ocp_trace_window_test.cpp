// The open-circuit monitor's drift trace as its window draws it.

#include "dialogs/param_dialog_widget.h"

#include "core/virtual_clock.h"
#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/ocp_monitor.h"
#include "qt_application.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// Readings of the given potentials on the 2 V range, the zero at mid-scale.
struct Readings : OcpInstrument {
    std::deque<double> volts;
    std::int32_t zero = 0;
    void SendASetA(const std::array<std::uint8_t, 8>&) override {}
    void SendASetB(const std::array<std::uint8_t, 8>&) override {}
    void WaitTicks(int) override {}
    Read readFourWords(std::array<std::uint16_t, 4>& w) override
    {
        double e = 0;
        if (!volts.empty()) {
            e = volts.front();
            volts.pop_front();
        }
        const auto raw = static_cast<std::uint16_t>(32768 + std::lround(e / (2.0 / 32000)));
        w = {raw, raw, raw, raw};
        return Read::Words;
    }
    std::int32_t& gVadZero() override { return zero; }
    void showVadZero(const QString&) override {}
};

constexpr std::array<std::int16_t, 1> kCodes{101};
constexpr ControlDesc kControls[] = {{"P_dOpenE", ControlKind::Picture, nullptr, nullptr}};

// Red pixels of column x between the rows top and bottom.
int redIn(const QImage& image, int x, int top, int bottom)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        n += image.pixelColor(x, y) == QColor(255, 0, 0);
    return n;
}

// 600 × 200 pixels: 10 per reading across, 10 per mV down from +10 mV at the top.
TEST(OcpTraceWindow, DrawsTheDriftInMillivoltsAndClearsOnActivation)
{
    DialogWorld world;
    FakeDialogHost host;
    VirtualClock clock;
    DialogDesc desc{};
    desc.formName = "frmStandInMonitor";
    desc.codes = kCodes;
    desc.trigger = CheckTrigger::ApplyAndOk;
    desc.e2OnOk = E2OnOk::None;
    desc.factory = FactoryOnActivation::NoLoad;
    desc.extraControls = kControls;
    ParamDialogModel model(desc, host);
    Readings inst;
    float evScale = 2;
    OcpMonitor monitor(model, inst, clock, host.run, OcpMonitorOptions{true, "30", &evScale});
    ParamDialogWidget window(model);
    QWidget* picture = window.control(QStringLiteral("P_dOpenE"));
    ASSERT_NE(picture, nullptr);
    // The window lays out its controls at every change; the picture is sized for the grab.
    auto grab = [picture] {
        picture->setFixedSize(600, 200);
        return picture->grab().toImage();
    };
    monitor.activate();
    inst.volts = {0, 0.100, 0.105, 0.100, 0.108};
    model.setChecked(QStringLiteral("Check_MeasureOpenE"), true); // the zeroing takes the first
    clock.advance(4000);

    const QImage drawn = grab();
    ASSERT_EQ(drawn.size(), QSize(600, 200));
    // 0 → +5 mV between readings 0 and 1, back to 0 at 2, +8 mV at 3.
    EXPECT_GT(redIn(drawn, 5, 70, 80), 0);
    EXPECT_GT(redIn(drawn, 15, 70, 80), 0);
    EXPECT_GT(redIn(drawn, 28, 30, 42), 0);
    EXPECT_EQ(redIn(drawn, 5, 0, 60) + redIn(drawn, 5, 90, 199), 0);
    EXPECT_EQ(redIn(drawn, 45, 0, 199), 0); // nothing beyond the last reading
    EXPECT_EQ(drawn.pixelColor(300, 150), QColor(Qt::white));

    monitor.activate();
    const QImage cleared = grab();
    for (int x : {5, 15, 28})
        EXPECT_EQ(redIn(cleared, x, 0, 199), 0) << x;
}

} // namespace
