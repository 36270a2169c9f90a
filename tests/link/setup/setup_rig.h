#pragma once

#include "link/boards/sim_rig.h"
#include "link/command_descs.h"
#include "link/setup/range_tables.h"
#include "link/setup/setup.h"
#include "sim/wire.h"

#include <QStringList>

#include <map>
#include <vector>

namespace kvn::test {

// The scan DAC codes per volt of the 3200 mV range, as a run start gives them.
inline constexpr std::int32_t kDacPerVolt3200 = 32000000 / 3200;

// The set-up layer on the host's link against the simulated instrument, with every
// frame that reached the instrument logged, and the main window's panels recorded.
struct SetupRig : SimRig {
    explicit SetupRig(sim::InstrumentConfig config = {}, sim::FaultSwitches faults = {})
        : SimRig(config, faults), setup(*boards, *identity, para, makeHost())
    {
        device->onFrame = [this](const sim::CommandFrame& f) { frames.push_back(f); };
        run.f_Running = true;
    }

    setup::SetupHost makeHost()
    {
        setup::SetupHost h;
        h.showPanel = [this](int n, const QString& text) { panels[n] = text; };
        h.showVadZero = [this](const QString& text) { vadZeroText = text; };
        h.menu_Stop = [this] { ++stops; };
        h.gf_FloatGround = [this] { return floatGround; };
        h.gMicroAmpGain = [this] { return microAmpGain; };
        h.zoomToRange = [this](float upper, float lower) { zoom = {upper, lower}; };
        h.ReDimCurveArrays = [this](std::int32_t n) {
            for (auto* a : {&gWorkX, &gWorkPotential, &gWorkTime})
                a->assign(static_cast<std::size_t>(std::max(n, 0)) + 10, 0.0f);
        };
        h.gWorkX = &gWorkX;
        h.gWorkPotential = &gWorkPotential;
        h.gWorkTime = &gWorkTime;
        return h;
    }

    // The frames of one command that reached the instrument, oldest first.
    std::vector<Bytes> dataOf(const char* name) const
    {
        const std::int32_t number = *commandNumber(name);
        std::vector<Bytes> out;
        for (const auto& f : frames)
            if (f.type == kFrameCommand && f.number == number)
                out.push_back(f.data);
        return out;
    }
    // The command frames in order as (name, data); page frames as "page".
    std::vector<std::pair<QString, Bytes>> named() const
    {
        std::vector<std::pair<QString, Bytes>> out;
        const auto& t = link->state.table;
        for (const auto& f : frames) {
            QString name = QStringLiteral("page");
            if (f.type == kFrameCommand)
                for (int i = 0; i < t.gCmdCount; ++i)
                    if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number)
                        name = QString::fromStdString(t.gCmdNames[static_cast<std::size_t>(i)]);
            out.emplace_back(name, f.data);
        }
        return out;
    }

    TechnicPara para;
    std::vector<float> gWorkX, gWorkPotential, gWorkTime;
    std::map<int, QString> panels;
    QString vadZeroText;
    int stops = 0;
    bool floatGround = false;
    float microAmpGain = 1.0f;
    std::pair<float, float> zoom{0, 0};
    std::vector<sim::CommandFrame> frames;
    setup::Setup setup;
};

} // namespace kvn::test
