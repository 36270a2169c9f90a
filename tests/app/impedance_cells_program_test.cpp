// The impedance spectrum of the simulated cells as the user runs it from the 131 dialog,
// 100 kHz down to 0.1 Hz: every point is the cell's own small-signal response, by its
// closed form or by its model, smooth across the band boundaries.

#include "program_rig.h"

#include "sim/cell.h"
#include "sim/driven_response.h"

#include <QCheckBox>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace kvn::app::test {
namespace {

constexpr double kPi = std::numbers::pi;

// One point as the program keeps it: the frequency, |Z| and the phase of Z in degrees.
struct Point {
    double hertz;
    double modulus;
    double degrees;
};

// 131 set in its dialog (quiet time, bias, 100 kHz down to `lowest`, automatic range) and
// run to its end; the spectrum it stored.
std::vector<Point> runSpectrum(ProgramRig& p, const char* bias, const char* lowest = "0.1")
{
    p.chooseTechnique(131);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("frmSetPara131交流阻抗"));
        auto* autoRange = d.findChild<QCheckBox*>(QStringLiteral("Check_ImpeAutoScale"));
        ASSERT_NE(autoRange, nullptr);
        autoRange->setChecked(true);
        ProgramRig::typeInto(d, {{0, "3"}, {1, bias}, {2, "100000"}, {3, lowest}});
        p.messages.answers.push_back(MsgAnswer::Yes);
        click(d, "Cmd_Enter");
    });
    std::vector<Point> points;
    if (!p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) {
        ADD_FAILURE() << "the run did not start: " << p.lastMessage();
        return points;
    }
    if (!p.runToEnd(3600000)) {
        ADD_FAILURE() << "the run did not end: " << p.lastMessage();
        return points;
    }
    const auto& work = p.exp().work;
    for (int i = 0; i < gTechnicPara.plptwork; ++i)
        // The program keeps the admittance: its modulus and its phase in rad.
        points.push_back({work.gWorkX[i], 1 / work.gWorkY[i], -work.gWorkY2[i] * 180 / kPi});
    return points;
}

double degrees(std::complex<double> z) { return std::arg(z) * 180 / kPi; }

// Each point against the cell's own response at its frequency. The 1 % (or 2 %) bound on
// every point bounds the step between neighbouring points of two bands as well.
void expectSpectrum(const std::vector<Point>& points, const std::function<std::complex<double>(double omega)>& own,
                    double relative, double phaseDegrees, double lowest = 0.1)
{
    ASSERT_GT(points.size(), 20u);
    // From the playable frequency nearest 100 kHz to the one nearest the lowest.
    EXPECT_GT(points.front().hertz, 5e4);
    EXPECT_LT(points.back().hertz, 1.5 * lowest);
    for (const Point& pt : points) {
        const std::complex<double> z = own(2 * kPi * pt.hertz);
        EXPECT_NEAR(pt.modulus, std::abs(z), relative * std::abs(z)) << pt.hertz << " Hz";
        EXPECT_NEAR(pt.degrees, degrees(z), phaseDegrees) << pt.hertz << " Hz";
    }
}

// The blocking electrode: 100 ohm in series with 1 uF (and its leak of 1 Gohm).
TEST(ImpedanceCellsProgram, RcSpectrumIsItsClosedForm)
{
    ProgramRig p(std::make_unique<sim::RcCell>(100.0, 1e-6));
    const auto points = runSpectrum(p, "0");
    expectSpectrum(points, [](double omega) { return 100.0 + 1.0 / std::complex<double>(1e-9, omega * 1e-6); }, 0.01, 1.0);
}

// The battery at its open-circuit voltage: the ohmic resistance, the polarisation RC and the
// charge its capacity takes, which moves the open-circuit voltage. Letter E measures its
// half ohm in the series mode of the low impedances.
TEST(ImpedanceCellsProgram, BatterySpectrumIsItsClosedForm)
{
    sim::InstrumentConfig letterE;
    letterE.version = 5;
    const sim::BatteryParams b;
    sim::BatteryCell probe(b);
    const double ocv = probe.openCircuit();
    probe.stepGalvanostatic(1e-3, 1.0); // 1 mC
    const double voltsPerCoulomb = (probe.openCircuit() - ocv) / 1e-3;
    ProgramRig p(std::make_unique<sim::BatteryCell>(b), letterE);
    const auto points = runSpectrum(p, QByteArray::number(ocv, 'f', 4).constData());
    expectSpectrum(
        points,
        [&](double omega) {
            const std::complex<double> jw(0, omega);
            return b.ohms + b.polarisationOhms / (1.0 + jw * b.polarisationOhms * b.polarisationFarads)
                   + voltsPerCoulomb / jw;
        },
        0.01, 1.0);
}

// The couple: at its formal potential the plateau of the solution resistance, the double
// layer and the diffusion line, 45 degrees and |Z| falling as f^-1/2; at the factory
// example's -0.5 V, where nothing is reduced, the solution resistance before the double
// layer. Each point is the model's own response, found by a driven run of the model held as
// the run held it. Down to 1 Hz: the diffusion line is long by then.
TEST(ImpedanceCellsProgram, RedoxSpectrumIsItsModelsResponse)
{
    const sim::RedoxParams r;
    for (const char* bias : {"0.2", "-0.5"}) {
        SCOPED_TRACE(bias);
        const double e = std::atof(bias);
        ProgramRig p(std::make_unique<sim::RedoxCell>(r));
        const auto points = runSpectrum(p, bias, "1");
        sim::RedoxCell model(r);
        sim::test::holdAt(model, e, 3.0, 0.001);
        expectSpectrum(
            points, [&](double omega) { return sim::test::drivenImpedance(model, omega, e, 200); }, 0.02, 2.0, 1);
        ASSERT_GT(points.size(), 3u);
        // The plateau at 100 kHz, the phase rising towards 0 with the frequency.
        EXPECT_NEAR(points.front().modulus, r.solutionOhms, 0.05 * r.solutionOhms);
        EXPECT_GT(points.front().degrees, -10);
        EXPECT_GT(points.front().degrees, points[3].degrees);
        if (e != r.e0)
            continue;
        std::vector<Point> line;
        for (const Point& pt : points)
            if (pt.hertz <= 32)
                line.push_back(pt);
        ASSERT_GT(line.size(), 5u);
        for (const Point& pt : line)
            EXPECT_NEAR(pt.degrees, -45, 5) << pt.hertz << " Hz";
        const double slope = std::log10(line.back().modulus / line.front().modulus)
                             / std::log10(line.back().hertz / line.front().hertz);
        EXPECT_NEAR(slope, -0.5, 0.05);
    }
}

// The corroding electrode and the noise technique's one, whose answers are their
// polarisation resistances behind their double layer (or none). The noise cell without its
// fluctuations: what they add is the noise of the measurement, not the cell's impedance.
TEST(ImpedanceCellsProgram, CorrosionAndNoiseSpectraAreTheirClosedForms)
{
    const sim::CorrosionParams c;
    const double rp = 1 / (c.icorr * c.area * std::log(10.0) * (1 / c.ba + 1 / c.bc));
    {
        SCOPED_TRACE("corrosion");
        ProgramRig p(std::make_unique<sim::CorrosionCell>(c));
        const auto points = runSpectrum(p, "-0.45");
        expectSpectrum(
            points, [&](double omega) { return c.ohms + 1.0 / std::complex<double>(1 / rp, omega * c.doubleLayer * c.area); },
            0.01, 1.0);
    }
    {
        SCOPED_TRACE("noise");
        ProgramRig p(std::make_unique<sim::NoiseCell>(-0.45, 1e5, 0.0));
        const auto points = runSpectrum(p, "-0.45");
        expectSpectrum(points, [](double) { return std::complex<double>(1e5, 0); }, 0.02, 2.0);
    }
}

} // namespace
} // namespace kvn::app::test
