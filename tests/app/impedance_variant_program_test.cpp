// The single-frequency impedance techniques and the capacitance spectrum as the user runs
// them: chosen in FT, set in their dialogs (133 and 172 through the open-circuit
// countdown), run from the menu on a simulated cell whose answer is known, saved and
// reopened.

#include "program_rig.h"

#include "core/number_text.h"
#include "link/command_descs.h"
#include "sim/cell.h"
#include "technique/ac_frequency_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <cmath>
#include <complex>
#include <numbers>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

constexpr double kQ = 1.602176634e-19, kEps0 = 8.8541878128e-12, kT = 0.025693; // C, F/m, V at 298.15 K

// A model that offers every impedance technique, without the series resistor, so that the
// points are the cell's own.
sim::InstrumentConfig versionC()
{
    sim::InstrumentConfig c;
    c.modelCode = 7800;
    c.version = 3;
    return c;
}

// A semiconductor electrode: 10 ohm of solution, a leak of 10 Mohm across the space charge,
// flat band at -0.5 V.
sim::ImpedanceCircuit spaceCharge()
{
    sim::ImpedanceCircuit c;
    c.kind = sim::ImpedanceCircuit::Kind::SpaceCharge;
    c.rs = 10;
    c.r = 1e7;
    return c;
}

// What the instrument did when each point's block was gathered.
struct Gather {
    double bias = 0; // V on the cell
    double at = 0;   // s in the instrument
};

struct VariantRig : ProgramRig {
    explicit VariantRig(const sim::ImpedanceCircuit& c)
        : ProgramRig(std::make_unique<sim::ImpedanceCell>(c), versionC()), circuit(c)
    {
        FileChooser::setCurrent(&chooser);
        sim.onFrame = [this](const sim::CommandFrame& f) {
            if (commandName(f.number) == std::optional<std::string_view>("fGather"))
                gathers.push_back({sim.instrument().appliedPotential(), sim.instrument().seconds()});
        };
    }
    ~VariantRig()
    {
        sim.onFrame = nullptr;
        FileChooser::setCurrent(nullptr);
    }

    // menu_SetPara: the dialog `form` comes up, the entries are typed and 确定 clicked. With
    // `openCircuit`, 开路电位 is ticked first and 确定 is waited for through the countdown,
    // whose captions are kept, as is the bias box once it has run.
    void confirm(const char* form, std::initializer_list<std::pair<const char*, const char*>> entries,
                 bool openCircuit = false)
    {
        withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
            ASSERT_EQ(d.objectName(), QString::fromUtf8(form));
            typeInto(d, entries);
            if (openCircuit) {
                auto* box = d.findChild<QCheckBox*>(QStringLiteral("Check_OpenE"));
                auto* enter = d.findChild<QAbstractButton*>(QStringLiteral("Cmd_Enter"));
                ASSERT_NE(box, nullptr);
                ASSERT_NE(enter, nullptr);
                box->click();
                EXPECT_FALSE(enter->isEnabled());
                captions.clear();
                clock.advanceUntil(
                    [&] {
                        if (captions.isEmpty() || captions.back() != enter->text())
                            captions << enter->text();
                        return enter->isEnabled();
                    },
                    20000);
                biasShown = lineEditText(d, QStringLiteral("Text_偏置电位"));
                openCircuitE = w.pub.run.gOpenCircuitE;
            }
            click(d, "Cmd_Enter");
            EXPECT_FALSE(d.isVisible()) << lastMessage();
        });
    }
    // menu_Run, then virtual time to the end, the count of points kept at every step.
    void run()
    {
        gathers.clear();
        counts.clear();
        w.runMenuCommand(QStringLiteral("menu_Run"));
        EXPECT_TRUE(w.pub.run.f_Running) << lastMessage();
        const bool ended = clock.advanceUntil(
            [&] {
                if (counts.empty() || counts.back().second != gTechnicPara.plptwork)
                    counts.emplace_back(clock.nowMs(), gTechnicPara.plptwork);
                return !w.pub.run.f_Running && w.pub.run.mMonit == 0;
            },
            900000);
        EXPECT_TRUE(ended) << lastMessage();
    }
    // The count went up one point at a time to `points`.
    void expectGrewPointByPoint(std::int32_t points) const
    {
        std::int32_t last = 0;
        for (const auto& [ms, n] : counts) {
            EXPECT_TRUE(n == last || n == last + 1) << last << " to " << n << " at " << ms;
            last = std::max(last, n);
        }
        EXPECT_EQ(last, points);
    }
    void expectIdle() const
    {
        for (const char* name : {"menu_SetPara", "menu_Run", "menu_File", "menu_SetTech"}) {
            const QAction* a = w.menuAction(QString::fromUtf8(name));
            EXPECT_TRUE(a && a->isEnabled()) << name;
        }
    }
    // Saved from the File menu, the file reopens with the same points.
    void expectSavedAndReopened(std::int16_t code, const char* file)
    {
        const std::int32_t n = gTechnicPara.plptwork;
        const auto& work = exp().work;
        const auto head = [n](const std::vector<float>& v) { return std::vector<float>(v.begin(), v.begin() + n); };
        const std::vector<float> x = head(work.gWorkX), y = head(work.gWorkY), y2 = head(work.gWorkY2);
        saveNewAndReopen(chooser, home.filePath(QString::fromUtf8(file)));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_EQ(gTechnicPara.plnumtechnic, code);
        ASSERT_EQ(gTechnicPara.plptwork, n);
        EXPECT_EQ(head(work.gWorkX), x);
        EXPECT_EQ(head(work.gWorkY), y);
        EXPECT_EQ(head(work.gWorkY2), y2);
    }
    // The admittance the run stored for point i.
    std::complex<double> admittance(int i)
    {
        const auto& work = exp().work;
        return std::polar(static_cast<double>(work.gWorkY[i]), static_cast<double>(work.gWorkY2[i]));
    }
    // rad/s of the node the single-frequency run measured at.
    double fixedOmega()
    {
        const auto& pt = exp().impedance.run.point;
        return 2 * std::numbers::pi * AcRealFrequency(pt.mFixedBand, pt.mFixedBandPoint);
    }

    sim::ImpedanceCircuit circuit;
    ScriptedFileChooser chooser;
    std::vector<Gather> gathers;
    std::vector<std::pair<std::int64_t, std::int32_t>> counts; // (ms, points)
    QStringList captions;
    QString biasShown;
    float openCircuitE = 0;
};

constexpr std::initializer_list<std::pair<const char*, const char*>> kEleven{
    {"Text_静置时间", "0"},      {"Text_起始电位", "0"},      {"Text_终止电位", "0.5"},
    {"Text_采样间隔", "0.05"},   {"Text_交流频率", "1000"},   {"Text_交流振幅", "0.01"}};

// 171 and 132 over the space charge from 0 to 0.5 V: eleven points, each the cell's
// admittance at its own potential; 171's Mott-Schottky line gives the flat band and the
// doping back.
TEST(ImpedanceVariantProgram, PotentialRunsOverASpaceCharge)
{
    struct Case {
        std::int16_t code;
        const char* form;
    } cases[] = {{171, "frmSetPara171微分电容电位"}, {132, "frmSetPara132阻抗电位"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        VariantRig p(spaceCharge());
        p.chooseTechnique(c.code);
        p.confirm(c.form, kEleven);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        ASSERT_EQ(gTechnicPara.NumSaInCurve, 11);
        p.run();
        EXPECT_EQ(p.messages.shown.size(), 0u) << p.lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, 11);
        p.expectGrewPointByPoint(11);
        p.expectIdle();

        const sim::ImpedanceCell cell(p.circuit);
        const double w = p.fixedOmega();
        const auto& work = p.exp().work;
        ASSERT_EQ(p.gathers.size(), 11u);
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < 11; ++i) {
            const double e = work.gWorkX[i];
            EXPECT_NEAR(e, 0.05 * i, 1e-6) << i;
            // The bias of the point is on the cell while its block is gathered.
            EXPECT_NEAR(p.gathers[static_cast<std::size_t>(i)].bias, e, 1e-3) << i;
            const std::complex<double> want = 1.0 / cell.impedance(w, e);
            const std::complex<double> got = p.admittance(i);
            EXPECT_NEAR(std::abs(got) / std::abs(want), 1, 0.01) << i;
            EXPECT_NEAR((std::arg(got) - std::arg(want)) * 180 / std::numbers::pi, 0, 1) << i;
            const double capacitance = got.imag() / w;
            const double y = 1 / (capacitance * capacitance);
            sx += e;
            sy += y;
            sxx += e * e;
            sxy += e * y;
        }
        if (c.code == 171) {
            const double slope = (11 * sxy - sx * sy) / (11 * sxx - sx * sx);
            const double intercept = (sy - slope * sx) / 11;
            const double area = p.circuit.area * 1e-4;
            const double want = 2 / (kQ * p.circuit.permittivity * kEps0 * p.circuit.donors * 1e6 * area * area);
            EXPECT_NEAR(slope / want, 1, 0.01);
            EXPECT_NEAR(-intercept / slope - kT, p.circuit.flatBand, 0.01);
        }
        p.expectSavedAndReopened(c.code, c.code == 171 ? "capacitance.kv8" : "impedance.kv8");
    }
}

// 133 on a film that grows by 20 ohm a second: 确定 after the open-circuit countdown, the
// bias the open-circuit potential the box showed, one point per sample period, each point
// the film of the moment its block was gathered.
TEST(ImpedanceVariantProgram, ImpedanceTimeFollowsAGrowingFilm)
{
    sim::ImpedanceCircuit film;
    film.kind = sim::ImpedanceCircuit::Kind::GrowingFilm;
    film.rs = 20;
    film.r = 1000;
    film.c = 1e-7;
    film.growth = 20;
    film.rest = 0.05;
    VariantRig p(film);
    p.chooseTechnique(133);
    p.confirm("frmSetPara133阻抗时间",
              {{"Text_静置时间", "0"}, {"Text_采样周期", "2"}, {"Text_运行时间", "12"}, {"Text_交流频率", "500"}},
              true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_EQ(p.captions, (QStringList{"确定", "请等待3秒", "请等待2秒", "请等待1秒", "确定"}));
    EXPECT_NEAR(p.openCircuitE, film.rest, 0.003);
    EXPECT_EQ(p.biasShown, formatPicture(p.openCircuitE, QStringLiteral("0.000#")));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, static_cast<float>(readValueText(p.biasShown)));
    // 确定 leaves the quiet potential as the factory example set it; the run holds the bias.
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0.0f);
    const std::int32_t points = gTechnicPara.NumSaInCurve;
    ASSERT_EQ(points, 8); // 1 + 6 samples of step 1, and the point at 0

    p.run();
    EXPECT_EQ(p.messages.shown.size(), 0u) << p.lastMessage();
    ASSERT_EQ(gTechnicPara.plptwork, points);
    p.expectGrewPointByPoint(points);
    p.expectIdle();
    // One point per sample period from the third point on: the first waits for no
    // interval, the second for what is left of the current second.
    ASSERT_EQ(p.gathers.size(), static_cast<std::size_t>(points));
    for (std::size_t i = 3; i < p.gathers.size(); ++i)
        EXPECT_NEAR(p.gathers[i].at - p.gathers[i - 1].at, 2.0, 0.15) << i;

    const sim::ImpedanceCell cell(film);
    const double w = p.fixedOmega();
    const auto& work = p.exp().work;
    for (int i = 0; i < points; ++i) {
        const Gather& g = p.gathers[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(work.gWorkX[i], 2.0f * static_cast<float>(i));
        // The run holds the potential the user confirmed.
        EXPECT_NEAR(g.bias, gTechnicPara.piEvInit, 1e-3) << i;
        EXPECT_NEAR((1 / std::abs(p.admittance(i))) / std::abs(cell.impedance(w, 0, g.at)), 1, 0.01) << i;
    }
    // The film grew by its 20 ohm a second in between.
    EXPECT_GT(1 / std::abs(p.admittance(points - 1)), 1.1 / std::abs(p.admittance(0)));
    p.expectSavedAndReopened(133, "film.kv8");
}

// 172 on a series R-C: 确定 after the countdown ticks the spectrum dialog's automatic range
// and starts nothing; menu_Run measures the spectrum, Im Y / ω the capacitance at every
// recorded frequency.
TEST(ImpedanceVariantProgram, CapacitanceSpectrumOfASeriesRC)
{
    sim::ImpedanceCircuit rc;
    rc.kind = sim::ImpedanceCircuit::Kind::SeriesRParallelRC;
    rc.rs = 200;
    rc.r = 1e12;
    rc.c = 4.7e-6;
    rc.rest = -0.02;
    VariantRig p(rc);
    p.chooseTechnique(172);
    p.confirm("frmSetPara172微分电容频率", {{"Text_静置时间", "0"}, {"Text_终止频率", "10"}}, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(p.captions, (QStringList{"确定", "请等待3秒", "请等待2秒", "请等待1秒", "确定"}));
    EXPECT_NEAR(p.openCircuitE, rc.rest, 0.003);
    EXPECT_EQ(p.biasShown, formatPicture(p.openCircuitE, QStringLiteral("0.000#")));
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(gTechnicPara.NumDispMode, 1);
    EXPECT_FALSE(p.w.pub.run.gMonitorOpenE);
    // Nothing starts by itself.
    p.clock.advance(3000);
    EXPECT_FALSE(p.w.pub.run.f_Running);

    p.run();
    EXPECT_EQ(p.messages.shown.size(), 0u) << p.lastMessage();
    const std::int32_t points = gTechnicPara.plptwork;
    ASSERT_GT(points, 15);
    p.expectGrewPointByPoint(points);
    p.expectIdle();
    const sim::ImpedanceCell cell(rc);
    const auto& work = p.exp().work;
    for (int i = 0; i < points; ++i) {
        const double w = 2 * std::numbers::pi * work.gWorkX[i];
        const double want = (1.0 / cell.impedance(w)).imag() / w;
        EXPECT_NEAR(p.admittance(i).imag() / w / want, 1, 0.01) << i << " at " << work.gWorkX[i] << " Hz";
    }
    EXPECT_LE(work.gWorkX[0], 10000);
    EXPECT_GT(work.gWorkX[0], 5000);
    EXPECT_NEAR(work.gWorkX[points - 1], 10, 1);
    p.expectSavedAndReopened(172, "spectrum172.kv8");

    // The spectrum dialog, never opened before, has its automatic range ticked.
    p.chooseTechnique(131);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("frmSetPara131交流阻抗"));
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("Check_ImpeAutoScale"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        click(d, "Cmd_Cancel");
    });
}

} // namespace
