// The pulsed amperometric detections in the running program: chosen, set in their dialog,
// run on the simulated instrument at a model that offers them, saved, cleared and opened
// again.

#include "dialogs/param_dispatch.h"
#include "plot/plot_state.h"
#include "program_rig.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;
using kvn::dialogs::parameterDialogName;

namespace {

sim::InstrumentConfig detectionModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930; // offers 71, 72, 73 and 77
    return c;
}

struct DetectionRig : ProgramRig {
    DetectionRig() : ProgramRig(detectionModel()) { FileChooser::setCurrent(&chooser); }
    ~DetectionRig() { FileChooser::setCurrent(nullptr); }
    ScriptedFileChooser chooser;
};

struct Stored {
    TechnicPara para;
    std::array<float, 17> values{};
    std::array<std::int32_t, 17> times{};
    std::vector<float> x, y, y2;
    std::vector<std::array<float, 5>> pulse;

    static Stored of(const WorkCurves& w, std::int32_t n)
    {
        Stored s;
        s.para = gTechnicPara;
        std::copy_n(gStepValue.begin(), 17, s.values.begin());
        std::copy_n(gStepTime.begin(), 17, s.times.begin());
        const auto count = static_cast<std::ptrdiff_t>(n);
        s.x.assign(w.gWorkX.begin(), w.gWorkX.begin() + count);
        s.y.assign(w.gWorkY.begin(), w.gWorkY.begin() + count);
        s.y2.assign(w.gWorkY2.begin(), w.gWorkY2.begin() + count);
        if (s.para.plnumtechnic == 71 || s.para.plnumtechnic == 72)
            s.pulse.assign(w.gPulseYY.begin(), w.gPulseYY.begin() + count);
        return s;
    }
};

struct Level {
    double potential;
    std::int64_t conversions;
};

struct Case {
    std::int32_t code;
    std::initializer_list<std::pair<const char*, const char*>> programme; // typed into the dialog
    std::int32_t points;                                                 // plptwork at the end
    std::vector<Level> cycle; // what the cell gets in one cycle after the lead-in
    int cycles;
    double walk = 0; // 73: the sampling pulse moves by this each cycle
    // The lead-in of one sample at the quiet potential: its own level, or none (73), or
    // part of the first level when the quiet potential is E1 (77).
    std::size_t leadInLevels = 1;
    std::int64_t leadInMerged = 0;
};

// 71/72: 0.2, 0.1 and 0.1 s pulses give a 10 ms period (ten conversions a sample).
const Case kCases[] = {
    {71,
     {{"Text_静置时间", "0"}, {"Text_重复次数", "4"}, {"Text_E1", "0.6"}, {"Text_T1", "0.2"}, {"Text_E2", "0"},
      {"Text_T2", "0.1"}, {"Text_E3", "0.4"}, {"Text_T3", "0.1"}},
     4, {{0.6, 200}, {0.0, 100}, {0.4, 100}}, 4},
    // B without a cleaning pulse: its pre pulse lends it one sample at its own level.
    {72,
     {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_AE1", "0.6"}, {"Text_AT1", "0.2"}, {"Text_AE2", "0"},
      {"Text_AT2", "0.1"}, {"Text_AE3", "0.4"}, {"Text_AT3", "0.1"}, {"Text_BT1", "0"}, {"Text_BE2", "0.5"},
      {"Text_BT2", "0.1"}, {"Text_BE3", "0.1"}, {"Text_BT3", "0.1"}},
     3, {{0.6, 200}, {0.0, 100}, {0.4, 100}, {0.5, 100}, {0.1, 100}}, 3},
    // From 0.1 to 0.4 V by 0.05 V: seven cycles, eight samples.
    {73,
     {{"Text_静置时间", "0"}, {"Text_E1", "-0.2"}, {"Text_T1", "0.05"}, {"Text_E2", "0.6"}, {"Text_T2", "0.05"},
      {"Text_E3I", "0.1"}, {"Text_E3F", "0.4"}, {"Text_T3", "0.02"}, {"Text_电位增量", "0.05"}},
     8, {{-0.2, 50}, {0.6, 50}, {0.1, 20}}, 7, 0.05, 0},
    // Six steps of 5 ms up to 0.4 V and back to 0.1 V, three repeats and one more cycle.
    {77,
     {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_T1", "0.02"}, {"Text_T2", "0.03"}, {"Text_T3", "0.03"},
      {"Text_E4", "0.2"}, {"Text_T4", "0.02"}, {"Text_T5", "0.03"}, {"Text_T6", "0.03"}},
     4,
     {{0.1, 20}, {0.15, 5}, {0.2, 5}, {0.25, 5}, {0.3, 5}, {0.35, 5}, {0.4, 5}, {0.35, 5}, {0.3, 5}, {0.25, 5},
      {0.2, 5}, {0.15, 5}, {0.1, 5}, {0.2, 20}, {0.8, 30}, {-0.3, 30}},
     3, 0, 0, 1},
};

// The case chosen, typed into its dialog from menu_SetPara and confirmed.
void setUp(DetectionRig& p, const Case& c)
{
    p.chooseTechnique(c.code);
    ASSERT_EQ(gTechnicPara.plnumtechnic, c.code);
    p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), parameterDialogName(c.code));
        ProgramRig::typeInto(dialog, c.programme);
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
}

TEST(DetectionPrograms, EachDetectionRunsSavesAndOpensAgain)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        DetectionRig p;
        setUp(p, c);
        if (HasFatalFailure())
            return;

        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        const std::int32_t n = gTechnicPara.plptwork;
        EXPECT_EQ(n, c.points);
        EXPECT_EQ(p.plot.state().mPtPlotted, n);
        const auto& y = p.exp().work.gWorkY;
        EXPECT_TRUE(std::any_of(y.begin(), y.begin() + n, [](float v) { return v != 0; }));

        // What the cell was given: the lead-in, then the typed cycle repeated.
        const auto& played = p.sim.instrument().played();
        const std::size_t first = c.leadInLevels;
        ASSERT_GE(played.size(), first + c.cycle.size() * static_cast<std::size_t>(c.cycles));
        for (int k = 0; k < c.cycles; ++k)
            for (std::size_t j = 0; j < c.cycle.size(); ++j) {
                const auto& got = played[first + static_cast<std::size_t>(k) * c.cycle.size() + j];
                const bool walks = c.walk != 0 && j + 1 == c.cycle.size();
                const double e = c.cycle[j].potential + (walks ? c.walk * k : 0);
                EXPECT_NEAR(got.potential, e, 0.002) << "cycle " << k << " level " << j;
                const std::int64_t merged = k == 0 && j == 0 ? c.leadInMerged : 0;
                EXPECT_EQ(got.conversions, c.cycle[j].conversions + merged) << "cycle " << k << " level " << j;
            }

        const Stored ran = Stored::of(p.exp().work, n);
        p.saveNewAndReopen(p.chooser, p.home.filePath(QStringLiteral("detection%1.kv8").arg(c.code)));
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, n);
        const Stored back = Stored::of(p.exp().work, n);
        EXPECT_EQ(back.para.plnumtechnic, c.code);
        EXPECT_EQ(back.para.plnumsegment, ran.para.plnumsegment);
        EXPECT_EQ(back.para.piperiodP, ran.para.piperiodP);
        EXPECT_EQ(back.para.piperiods, ran.para.piperiods);
        EXPECT_EQ(back.para.NumSaInCurve, ran.para.NumSaInCurve);
        EXPECT_EQ(back.para.piEvIncrement, ran.para.piEvIncrement);
        EXPECT_EQ(back.values, ran.values);
        EXPECT_EQ(back.times, ran.times);
        EXPECT_EQ(back.x, ran.x);
        EXPECT_EQ(back.y, ran.y);
        EXPECT_EQ(back.y2, ran.y2);
        EXPECT_EQ(back.pulse, ran.pulse);
        if (c.code == 71 || c.code == 72) {
            EXPECT_TRUE(std::any_of(back.pulse.begin(), back.pulse.end(), [](const auto& r) { return r[1] != 0; }));
        }
    }
}

// The text export of a reopened 71: per sample the time, the pre- and post-pulse currents
// of the file's gPulseYY and their difference.
TEST(DetectionPrograms, TheTextExportOfADifferentialPulseRunHasBothCurrents)
{
    DetectionRig p;
    setUp(p, kCases[0]);
    if (HasFatalFailure())
        return;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.saveNewAndReopen(p.chooser, p.home.filePath(QStringLiteral("export71.kv8")));
    const std::int32_t n = gTechnicPara.plptwork;
    ASSERT_EQ(n, 4);

    p.chooser.answers.push_back(p.home.filePath(QStringLiteral("export71.dat")));
    p.withModal(QStringLiteral("menu_SaveText"), [](QWidget& dialog) { click(dialog, "Command_Enter"); });
    QFile f(p.home.filePath(QStringLiteral("export71.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.lastMessage();
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    const auto& w = p.exp().work;
    // The sample rows: a number and four values.
    QStringList rows;
    for (const QString& l : lines) {
        const QStringList v = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool numbered = false;
        if (v.size() == 5 && (v[0].toInt(&numbered), numbered))
            rows << l;
    }
    ASSERT_EQ(rows.size(), n) << rows.join('|').toStdString();
    for (std::int32_t i = 0; i < n; ++i) {
        const QStringList v = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto& r = w.gPulseYY[static_cast<std::size_t>(i)];
        EXPECT_EQ(v[0].toInt(), i);
        EXPECT_NEAR(v[1].toDouble(), w.gWorkX[static_cast<std::size_t>(i)], 1e-6);
        for (const auto& [column, value] : {std::pair{2, r[1]}, std::pair{3, r[2]}, std::pair{4, r[2] - r[1]}})
            EXPECT_NEAR(v[column].toDouble(), value, 1e-6 * std::fabs(value) + 1e-15) << i << ' ' << column;
    }
}

} // namespace
