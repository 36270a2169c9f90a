// The pulsed amperometric detections in the running program: chosen, set, run on the
// simulated instrument at a model that offers them, saved, cleared and opened again.

#include "plot/plot_state.h"
#include "program_rig.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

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

struct Case {
    std::int32_t code;
    std::function<void()> set; // the set as the dialog confirms it
    std::int32_t points;       // plptwork at the end
};

void steps(std::initializer_list<float> e, std::initializer_list<std::int32_t> t)
{
    gStepValue.fill(0);
    gStepTime.fill(0);
    std::copy(e.begin(), e.end(), gStepValue.begin());
    std::copy(t.begin(), t.end(), gStepTime.begin());
}

// 71/72 at a 10 ms sample period, one fifth of the shortest pulse as the window.
void diffPulse(std::int32_t levels, std::int32_t repeats)
{
    auto& p = gTechnicPara;
    p.piperiodP = 0.01f;
    p.NumOverSample = 10;
    p.piRatioConvert = 1000;
    p.NumPreSample = 16;
    p.NumSpringLevel = levels;
    p.pitimequiet = 0;
    p.plnumsegment = repeats;
    p.piperiods = 1;
    p.NumSaPerSegment = 0;
    for (std::int32_t i = 1; i <= levels; ++i)
        p.NumSaPerSegment += gStepTime[static_cast<std::size_t>(i)];
    p.NumSaInCurve = p.NumSaPerSegment * repeats + gStepTime[0] + 1;
    p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
}

const Case kCases[] = {
    {71, [] { steps({0, 0.6f, 0.0f, 0.4f}, {1, 10, 5, 5}); diffPulse(3, 4); }, 4},
    {72, [] { steps({0, 0.6f, 0.0f, 0.4f, 0.5f, 0.4f, 0.0f}, {1, 10, 5, 5, 10, 5, 5}); diffPulse(6, 4); }, 4},
    {73,
     [] {
         auto& p = gTechnicPara;
         steps({0, -0.2f, 0.6f, 0.1f, 0.4f}, {1, 50, 50, 20});
         p.piperiodP = 0.001f;
         p.NumOverSample = 1;
         p.piRatioConvert = 1000;
         p.NumPreSample = 16;
         p.piperiods = 4;
         p.pitimequiet = 0;
         p.piEvIncrement = 0.05f;
         p.plnumsegment = p.NumSaPerSegment = p.NumSaInCurve = 7;
     },
     8},
    {77,
     [] {
         auto& p = gTechnicPara;
         steps({0.1f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.1f, 0.8f,
                -0.3f},
               {1, 20, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 20, 30, 30});
         p.piperiodP = 0.001f;
         p.NumOverSample = 1;
         p.piRatioConvert = 1000;
         p.NumPreSample = 16;
         p.NumSpringLevel = 16;
         p.pitimequiet = 0;
         p.plnumsegment = 3;
         p.NumSaPerSegment = 20 + 12 * 5 + 80;
         p.NumSaInCurve = p.NumSaPerSegment * 4;
     },
     4},
};

TEST(DetectionPrograms, EachDetectionRunsSavesAndOpensAgain)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        DetectionRig p;
        p.chooseTechnique(c.code);
        ASSERT_EQ(gTechnicPara.plnumtechnic, c.code);
        c.set();
        gParaState = ParaConfirmed;

        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        const std::int32_t n = gTechnicPara.plptwork;
        EXPECT_EQ(n, c.points);
        EXPECT_EQ(p.plot.state().mPtPlotted, n);
        const auto& y = p.exp().work.gWorkY;
        EXPECT_TRUE(std::any_of(y.begin(), y.begin() + n, [](float v) { return v != 0; }));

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
        EXPECT_EQ(back.values, ran.values);
        EXPECT_EQ(back.times, ran.times);
        EXPECT_EQ(back.x, ran.x);
        EXPECT_EQ(back.y, ran.y);
        EXPECT_EQ(back.y2, ran.y2);
        EXPECT_EQ(back.pulse, ran.pulse);
    }
}

} // namespace
