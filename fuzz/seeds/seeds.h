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

// One row per fuzz target: its name as built, how its seeds are made, and whether the
// target's reader takes a seed past its head: the first check that tells an input of its
// kind from other bytes (a file's version and tables, a frame's start, a script's step
// marker, the head bytes a target reads its state from). Damage further on is what some
// seeds are for; a seed refused at the head would only start the fuzzer where any bytes do.
struct TargetSeeds {
    const char* target;
    std::function<std::vector<Seed>()> seeds;
    std::function<bool(const QByteArray& seed)> passesHead;
};

std::span<const TargetSeeds> seedTable();

} // namespace kvn::fuzz
