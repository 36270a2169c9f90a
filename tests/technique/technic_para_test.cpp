/*
 * Checks the table of named technique parameters and three operations on the global parameter set:
 * clearing, backing up and restoring it. The helpers walk kParaKeys and reach a field through the
 * member pointer that its type selects, so the tests list just the exceptions. The clear and
 * restore tests share globals; both call fillEverything first, so what an earlier test left there
 * does not matter, and then compare the globals with copies taken before the call.
 */
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace kvn;

namespace {

// Gives every keyed field a distinct, non-zero value derived from `seed`, and the step
// tables distinct entries, so that a copy that misses or swaps a field shows.
void fillEverything(int seed)
{
    TechnicPara& p = gTechnicPara;
    int n = 0;
    for (const ParaKey& k : kParaKeys) {
        ++n;
        switch (k.type) {
        // Dividing by 7 gives mostly values that a float cannot hold exactly, such as 1002 / 7 =
        // 143.142857..., so a detour through rounded text would show in the bitwise comparison.
        case ParaType::Single: p.*k.single = float(seed * 1000 + n) / 7.0f; break;
        case ParaType::Long: p.*k.integer = seed * 1000 + n; break;
        case ParaType::Text: p.*k.text = QStringLiteral("t%1_%2").arg(seed).arg(n); break;
        }
    }
    // Set after the loop, so it stands whatever the loop stored. Above 2^24 = 16777216 a float
    // cannot hold odd whole numbers, so 20261233 for seed 1 would be rounded on a trip through
    // one; adding seed * 2 keeps it odd.
    p.NumExpDate = 20261231 + seed * 2; // an odd yyyymmdd number must come back exactly
    // IaScaleE2 has no entry in kParaKeys, so the loop above cannot reach it.
    p.IaScaleE2 = float(seed) + 0.25f;
    p.TimeStep = float(seed) + 0.5f;
    p.NumSaPerStep = seed + 3;
    for (int i = 0; i < 32; ++i) {
        gStepValue[i] = float(seed * 100 + i) / 3.0f;
        gStepTime[i] = seed * 100 + i;
        gBatCurrent[i] = float(seed + i);
    }
}

bool sameField(const TechnicPara& a, const TechnicPara& b, const ParaKey& k)
{
    switch (k.type) {
    case ParaType::Single: {
        float x = a.*k.single, y = b.*k.single; // bit-exact, not approximately equal
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case ParaType::Long: return a.*k.integer == b.*k.integer;
    case ParaType::Text: return a.*k.text == b.*k.text;
    }
    return false;
}

bool isZero(const TechnicPara& a, const ParaKey& k)
{
    switch (k.type) {
    case ParaType::Single: return a.*k.single == 0.0f;
    case ParaType::Long: return a.*k.integer == 0;
    case ParaType::Text: return (a.*k.text).isEmpty();
    }
    return false;
}

} // namespace

TEST(ParaKeys, StorageOrderTypesAndDistinctMembers)
{
    int singles = 0, longs = 0, texts = 0;
    std::set<std::string> names;
    std::set<std::size_t> memberOffsets; // the fields' offsets: two keys must never share one
    TechnicPara probe;
    for (const ParaKey& k : kParaKeys) {
        names.insert(k.key);
        const char* addr = nullptr;
        switch (k.type) {
        case ParaType::Single: ++singles; addr = reinterpret_cast<const char*>(&(probe.*k.single)); break;
        case ParaType::Long: ++longs; addr = reinterpret_cast<const char*>(&(probe.*k.integer)); break;
        case ParaType::Text: ++texts; addr = reinterpret_cast<const char*>(&(probe.*k.text)); break;
        }
        // The distance from the start of the object identifies a field whatever its type, so two
        // keys of different types on the same bytes would collide as well.
        memberOffsets.insert(std::size_t(addr - reinterpret_cast<const char*>(&probe)));
    }
    EXPECT_EQ(singles + longs, 96);
    EXPECT_EQ(texts, 5);
    EXPECT_EQ(names.size(), 101u) << "a key name repeats";
    EXPECT_EQ(memberOffsets.size(), 101u) << "two keys share one field";

    // Positions the file layout and the reader depend on (entry = index + 1).
    struct { int entry; const char* key; ParaType type; } fixed[] = {
        {1, "EvBias", ParaType::Single},      {14, "IaScale", ParaType::Single},
        {28, "NumLength", ParaType::Long},    {32, "NumTechnic", ParaType::Long},
        {60, "PtWork", ParaType::Long},       {63, "RatioScan", ParaType::Single},
        {77, "MultiArer", ParaType::Single},  {88, "Add10", ParaType::Single},
        {96, "NumTransmitErr", ParaType::Long}, {97, "SoftwareVer", ParaType::Text},
        {101, "StrTechnicName", ParaType::Text},
    };
    for (const auto& f : fixed) {
        // Entries count from 1 and the array from 0: entry 32, NumTechnic, is kParaKeys[31].
        const ParaKey& k = kParaKeys[f.entry - 1];
        EXPECT_STREQ(k.key, f.key) << "entry " << f.entry;
        EXPECT_EQ(k.type, f.type) << f.key;
    }
    EXPECT_EQ(kParaKeys[31].integer, &TechnicPara::plnumtechnic);
    EXPECT_EQ(kParaKeys[59].integer, &TechnicPara::plptwork);
    EXPECT_EQ(findParaKey(u"NumSegment")->integer, &TechnicPara::plnumsegment);
    // The lookup is case-sensitive, and an unknown name gives nullptr.
    EXPECT_EQ(findParaKey(u"numsegment"), nullptr);
    EXPECT_EQ(findParaKey(u"IaScaleE2"), nullptr); // no data-file key
}

TEST(ClearTechnicPara, KeepsTheCellValuesAndCodeAndZeroesTheRest)
{
    fillEverything(1);
    const TechnicPara before = gTechnicPara;
    const auto stepTime = gStepTime;
    const auto stepValue = gStepValue;
    const auto batCurrent = gBatCurrent;

    ClearTechnicPara();

    // These eight keys survive; the other 93 of the 101 must come out zero or empty.
    const std::set<std::string> kept = {"NumTechnic", "NumCurrentSign", "NumElectron",
                                        "GramAtomicWt", "MaterialDensity", "MultiArer",
                                        "RCompIR", "StrTechnicName"};
    for (const ParaKey& k : kParaKeys) {
        if (kept.count(k.key))
            EXPECT_TRUE(sameField(gTechnicPara, before, k)) << k.key << " must survive";
        else
            EXPECT_TRUE(isZero(gTechnicPara, k)) << k.key << " must clear";
    }
    EXPECT_EQ(gTechnicPara.IaScaleE2, before.IaScaleE2);
    EXPECT_EQ(gTechnicPara.TimeStep, before.TimeStep);
    EXPECT_EQ(gTechnicPara.NumSaPerStep, before.NumSaPerStep);
    for (int i = 0; i < 32; ++i) {
        // Clearing covers the first 16 of the 32 step values. Entries 16 to 31 and the whole
        // gStepTime table keep what fillEverything put there.
        EXPECT_EQ(gStepValue[i], i < 16 ? 0.0f : stepValue[i]) << "gStepValue " << i;
        EXPECT_EQ(gStepTime[i], stepTime[i]) << "gStepTime " << i;
    }
    EXPECT_EQ(gBatCurrent, batCurrent);
}

TEST(BackupRestore, BringsBackTheBackupButNotTheCellDialogsValues)
{
    fillEverything(1);
    const TechnicPara backedUp = gTechnicPara;
    const auto stepValueBackedUp = gStepValue;
    BackupTechnicPara();

    fillEverything(2); // the dialog changes every field, then is cancelled
    // A field must afterwards equal either its backed-up or its changed value, and the two seeds
    // make these differ.
    const TechnicPara changed = gTechnicPara;
    const auto stepValueChanged = gStepValue;
    const auto stepTimeChanged = gStepTime;

    RestoreTechnicPara();

    // Not in the backup, or owned by the cell dialog: the changed values stand.
    const std::set<std::string> keepChanged = {
        "GramAtomicWt", "MaterialDensity", "MultiArer", "NumElectron", "StrTechnicName",
        "Add00", "Add01", "Add02", "Add03", "Add04", "Add05", "Add06", "Add07",
        "Add10", "Add11", "Add12", "Add13", "Add14", "Add15", "Add16", "Add17"};
    for (const ParaKey& k : kParaKeys) {
        if (keepChanged.count(k.key))
            EXPECT_TRUE(sameField(gTechnicPara, changed, k)) << k.key << " must keep the change";
        else
            EXPECT_TRUE(sameField(gTechnicPara, backedUp, k)) << k.key << " must be restored";
    }
    // 20261231 + 1 * 2 from the backup; the cancelled change had stored 20261235.
    EXPECT_EQ(gTechnicPara.NumExpDate, 20261233);
    EXPECT_EQ(gTechnicPara.MaterialName, backedUp.MaterialName); // restored though the cell's
    EXPECT_EQ(gTechnicPara.IaScaleE2, changed.IaScaleE2);
    EXPECT_EQ(gTechnicPara.TimeStep, changed.TimeStep);
    EXPECT_EQ(gTechnicPara.NumSaPerStep, changed.NumSaPerStep);
    // The backup reaches step values 0 to 15, so 16 to 31 stay as changed.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(gStepValue[i], i < 16 ? stepValueBackedUp[i] : stepValueChanged[i]) << i;
    EXPECT_EQ(gStepTime, stepTimeChanged);
}
