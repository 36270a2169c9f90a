#pragma once

// The seed corpora of the fuzz targets: for each target a few valid inputs in the target's
// own input layout, made by the program's writers or recorded from the simulated
// instrument and devices. fuzz/corpus/<target>/ holds them as kvn_fuzz_seeds wrote them.

#include <QByteArray>

#include <functional>
#include <span>
#include <vector>

namespace kvn::fuzz {

struct Seed {
    const char* name; // the file's name in the target's folder
    QByteArray bytes;
};

// One row per fuzz target: its name as built and how its seeds are made.
struct TargetSeeds {
    const char* target;
    std::function<std::vector<Seed>()> seeds;
};

std::span<const TargetSeeds> seedTable();

} // namespace kvn::fuzz
