#pragma once

#include "core/virtual_clock.h"
#include "link/frame.h"
#include "run/phases/experiment.h"
#include "run/start_fakes.h"
#include "sim/sim_device.h"
#include "technique/sample_plan.h"

#include <QStringList>

#include <memory>

namespace kvn::run::testing {

// A reversible couple for the whole runs: 1 mM at a 3 mm disc, formal potential 0.2 V.
inline sim::RedoxParams redoxCouple() { return sim::RedoxParams{}; }

// The whole experiment machinery over a loopback cable to the simulated instrument, in
// virtual time; every frame the instrument receives is recorded by its command name with
// its data bytes.
struct SweepRig {
    struct Installed {
        Installed(Clock* c, UserMessages* m)
        {
            Clock::setCurrent(c);
            UserMessages::setCurrent(m);
        }
        ~Installed()
        {
            Clock::setCurrent(nullptr);
            UserMessages::setCurrent(nullptr);
        }
    };

    explicit SweepRig(std::unique_ptr<sim::Cell> cell = nullptr, sim::InstrumentConfig config = {})
        : sim(devEnd, clock, config,
              cell ? std::move(cell) : std::make_unique<sim::RedoxCell>(redoxCouple()))
    {
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        sim.onFrame = [this](const sim::CommandFrame& f) {
            names << frameName(f);
            data.emplace_back(f.data.begin(), f.data.end());
        };
        link.timeOfDay = [this] { return 36000 + clock.nowMs() / 1000.0; };
        para.plnumtechnic = 13;
        para.piMultiArer = 1;
        para.piIaScale = 1e-4f;
        para.pitimequiet = 1;
        para.plnumsegment = 2;
        para.NumCurrentSign = 1;
        gParaState = ParaConfirmed;
        gStepValue.fill(0);
        gEvE2 = 0;
    }

    // A cyclic sweep from `low` up to `high` and back at `rate` V/s in steps of `step` V.
    void cyclicSweep(float low, float high, float rate, float step)
    {
        para.piEvInit = low;
        para.piEvStart = low;
        para.piEvFinal = high;
        para.piEvQuiet = low;
        para.piRatioScan = rate;
        para.piEvIncrement = step;
        calcSampleSweep(para, rate, step, messages);
    }

    QString frameName(const sim::CommandFrame& f) const
    {
        if (f.type == kFrameRunState)
            return QStringLiteral("RunState(%1)").arg(f.at(0));
        if (f.number == kSampleRunCommand)
            return QStringLiteral("SampleRun(%1)").arg(f.at(1));
        if (f.type == 8)
            return QStringLiteral("page");
        const auto& t = link.state.table;
        for (int i = 0; i < t.gCmdCount; ++i)
            if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number)
                return QString::fromStdString(t.gCmdNames[static_cast<std::size_t>(i)]);
        return QStringLiteral("?");
    }

    // The data bytes of the last frame of a command (empty when none came).
    Bytes last(const QString& name) const
    {
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            if (names[i] == name)
                return data[i];
        return {};
    }
    static std::int32_t word(const Bytes& d, std::size_t at) { return d[at] * 256 + d[at + 1]; }
    static std::int32_t triple(const Bytes& d, std::size_t at)
    {
        return d[at] * 65536 + d[at + 1] * 256 + d[at + 2];
    }

    // The run start on the simulated instrument, then the phases by hand: the timers are
    // stopped so that only the test walks the plan, and the frames are recorded afresh.
    bool startByHand()
    {
        exp.runStart.RunExe();
        exp.timers.setEnabled(false);
        names.clear();
        data.clear();
        return state.f_Running;
    }

    // Starts the run from the menu and lets virtual time pass until it has ended.
    bool runToEnd(std::int64_t limitMs = 120000)
    {
        exp.runStart.menu_Run();
        return clock.advanceUntil([this] { return !state.f_Running && state.mMonit == 0; }, limitMs);
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto& m : messages.shown)
            out << m.text;
        return out;
    }

    VirtualClock clock;
    ScriptedMessages messages;
    Installed installed{&clock, &messages};
    EventLog log;
    RunState state;
    TechnicPara para;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, devEnd = ends.second;
    sim::SimDevice sim;
    Link link{*hostEnd, state};
    FakeUi ui{log, clock};
    FakeStartUi startUi{log};
    Experiment exp{link, state, para, ui, startUi, clock};
    QStringList names;
    std::vector<Bytes> data;
};

} // namespace kvn::run::testing
