#pragma once

// Which simulated instrument offers a technique: every code some model offers at some
// version, and the simulator set up as a model that offers it.

#include "core/user_messages.h"
#include "sim/sim_device.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_para.h"
#include "technique/technic_table.h"

#include <map>

namespace kvn::app::test {

inline constexpr int kNewestVersion = 10;

// Every code that some model offers at some version, with the first model that does. A
// model code is told by its first three digits; four digits reach every family.
inline std::map<int, int> offeredCodes()
{
    ScriptedMessages quiet;
    std::map<int, int> modelOf;
    for (int model = 1000; model <= 9999; ++model) {
        if (technicTableColumn(model) == 0)
            continue;
        MakeTechnicTable(model, kNewestVersion, quiet);
        for (int code = 1; code < kTechnicCodeMax; ++code)
            if (gTechnicAvailable[static_cast<std::size_t>(code)] != 0)
                modelOf.emplace(code, model);
    }
    return modelOf;
}

// The simulator as a model that offers the code: the default one when it does.
inline sim::InstrumentConfig configOffering(int code, int model)
{
    ScriptedMessages quiet;
    sim::InstrumentConfig c;
    MakeTechnicTable(c.modelCode, c.version, quiet);
    if (gTechnicAvailable[static_cast<std::size_t>(code)] == 0) {
        c.modelCode = model;
        c.version = kNewestVersion;
    }
    return c;
}

} // namespace kvn::app::test
