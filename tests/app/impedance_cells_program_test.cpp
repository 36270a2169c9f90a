// The impedance spectrum of the simulated cells as the user runs it from the 131 dialog,
// 100 kHz down to 0.1 Hz: every point is the cell's own small-signal response, by its
// closed form or by its model, smooth across the band boundaries.

#include "program_rig.h"

#include "sim/cell.h"
#include "sim/driven_response.h"
#include "technique/ac_frequency_grid.h"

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

// The impedance techniques at one frequency on the couple, set in their dialogs by box name
// and run from the menu: each point is the model's own admittance at the point's bias.
struct OneFrequencyCase {
    std::int16_t code;
    const char* form;
    std::initializer_list<std::pair<const char*, const char*>> entries;
};

std::vector<std::complex<double>> runAdmittances(ProgramRig& p, const OneFrequencyCase& c)
{
    p.chooseTechnique(c.code);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
        ASSERT_EQ(d.objectName(), QString::fromUtf8(c.form));
        ProgramRig::typeInto(d, c.entries);
        // The bias typed is not the open-circuit potential: run all the same.
        p.messages.answers.push_back(MsgAnswer::Yes);
        click(d, "Cmd_Enter");
    });
    std::vector<std::complex<double>> y;
    if (gParaState != ParaConfirmed) {
        ADD_FAILURE() << "not confirmed: " << p.lastMessage();
        return y;
    }
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    if (!p.runToEnd(900000)) {
        ADD_FAILURE() << "the run did not end: " << p.lastMessage();
        return y;
    }
    const auto& work = p.exp().work;
    for (int i = 0; i < gTechnicPara.plptwork; ++i)
        y.push_back(std::polar(static_cast<double>(work.gWorkY[i]), static_cast<double>(work.gWorkY2[i])));
    return y;
}

// 171 and 132 from 0.1 to 0.3 V at 1 kHz: the couple's admittance peaks at its formal
// potential, where both of its forms are in equal amounts, and so does the capacitance
// 171 reads from it; 132's |Z| has its least there.
TEST(ImpedanceCellsProgram, PotentialRunsOnTheCouplePeakAtItsFormalPotential)
{
    const OneFrequencyCase cases[] = {
        {171, "frmSetPara171微分电容电位", {{"Text_静置时间", "2"}, {"Text_起始电位", "0.1"}, {"Text_终止电位", "0.3"},
                                           {"Text_采样间隔", "0.02"}, {"Text_交流频率", "1000"}, {"Text_交流振幅", "0.005"}}},
        {132, "frmSetPara132阻抗电位", {{"Text_静置时间", "2"}, {"Text_起始电位", "0.1"}, {"Text_终止电位", "0.3"},
                                       {"Text_采样间隔", "0.02"}, {"Text_交流频率", "1000"}, {"Text_交流振幅", "0.005"}}},
    };
    const sim::RedoxParams r;
    for (const OneFrequencyCase& c : cases) {
        SCOPED_TRACE(c.code);
        sim::InstrumentConfig offering; // the model that offers every impedance technique
        offering.modelCode = 7800;
        ProgramRig p(std::make_unique<sim::RedoxCell>(r), offering);
        const auto y = runAdmittances(p, c);
        ASSERT_EQ(y.size(), 11u);
        const auto& work = p.exp().work;
        const auto& pt = p.exp().impedance.run.point;
        const double omega = 2 * kPi * AcRealFrequency(pt.mFixedBand, pt.mFixedBandPoint);
        std::size_t top = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double e = work.gWorkX[static_cast<int>(i)];
            sim::RedoxCell model(r);
            sim::test::holdAt(model, e, 2.0, 0.001);
            const std::complex<double> want = 1.0 / sim::test::drivenImpedance(model, omega, e, 200);
            EXPECT_NEAR(std::abs(y[i]) / std::abs(want), 1, 0.02) << e << " V";
            EXPECT_NEAR(degrees(y[i]) - degrees(want), 0, 2) << e << " V";
            if (y[i].imag() > y[top].imag())
                top = i;
        }
        EXPECT_NEAR(work.gWorkX[static_cast<int>(top)], r.e0, 0.011);
        // 0.1 V from it the couple adds a few per cent to the double layer's answer, there
        // two thirds.
        EXPECT_GT(y[top].imag(), 1.5 * y.front().imag());
        EXPECT_GT(y[top].imag(), 1.5 * y.back().imag());
    }
}

// 133 at the formal potential for 10 s at 500 Hz: the couple held there answers the same
// at every point, its own admittance; 172 at the rest potential, where nothing reacts: the
// capacitance of the double layer at every frequency up to where the solution resistance
// takes its share.
TEST(ImpedanceCellsProgram, TimeAndCapacitanceRunsOnTheCouple)
{
    const sim::RedoxParams r;
    {
        SCOPED_TRACE(133);
        sim::InstrumentConfig offering;
        offering.modelCode = 7800;
        ProgramRig p(std::make_unique<sim::RedoxCell>(r), offering);
        const auto y = runAdmittances(p, {133, "frmSetPara133阻抗时间",
                                          {{"Text_静置时间", "2"}, {"Text_偏置电位", "0.2"}, {"Text_采样周期", "2"},
                                           {"Text_运行时间", "10"}, {"Text_交流频率", "500"}}});
        ASSERT_GT(y.size(), 4u);
        const auto& pt = p.exp().impedance.run.point;
        const double omega = 2 * kPi * AcRealFrequency(pt.mFixedBand, pt.mFixedBandPoint);
        sim::RedoxCell model(r);
        sim::test::holdAt(model, r.e0, 2.0, 0.001);
        const std::complex<double> want = 1.0 / sim::test::drivenImpedance(model, omega, r.e0, 200);
        // The first point follows the quiet time at once, while the direct current still
        // falls fast: its decay takes a per cent or two off the fundamental.
        for (std::size_t i = 0; i < y.size(); ++i) {
            EXPECT_NEAR(std::abs(y[i]) / std::abs(want), 1, i == 0 ? 0.03 : 0.02) << i;
            EXPECT_NEAR(degrees(y[i]) - degrees(want), 0, 2) << i;
        }
    }
    {
        SCOPED_TRACE(172);
        sim::InstrumentConfig offering;
        offering.modelCode = 7800;
        ProgramRig p(std::make_unique<sim::RedoxCell>(r), offering);
        const auto y = runAdmittances(p, {172, "frmSetPara172微分电容频率",
                                          {{"Text_静置时间", "2"}, {"Text_偏置电位", "-0.1"},
                                           {"Text_终止频率", "10"}}});
        ASSERT_GT(y.size(), 10u);
        const auto& work = p.exp().work;
        const double layer = r.doubleLayer * r.area;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double omega = 2 * kPi * work.gWorkX[static_cast<int>(i)];
            const double rc = omega * r.solutionOhms * layer;
            EXPECT_NEAR(y[i].imag() / omega / (layer / (1 + rc * rc)), 1, 0.03) << work.gWorkX[static_cast<int>(i)] << " Hz";
        }
    }
}

} // namespace
} // namespace kvn::app::test
