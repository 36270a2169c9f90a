// Designated initialisers name only what a case expects; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "setup_rig.h"

#include <functional>
#include <optional>

namespace kvn::test {
namespace {

// What a case expects of the image, the members, the frames and the user.
struct Expect {
    std::vector<std::pair<int, int>> regs; // register, value
    // -1 leaves the member unchecked, so a case has to name a value to have it compared.
    int scanCode = -1, biasCode = -1, biasMv = -1, decade = -1;
    // Compared in each case: unset means that the call returns nothing, not that its result is
    // ignored.
    std::optional<bool> result;
    // An empty text skips the check, unlike an empty message below, which demands that nothing was
    // shown.
    QString panel2, panel4;
    // Last data of a command: its leading bytes.
    std::vector<std::pair<const char*, Bytes>> lastFrames;
    QString message, title; // empty: no message
    bool running = true;
    int stops = 0;
};

struct Case {
    const char* name;
    // Goes into the simulated instrument: 3 is the version C and 4 the version D of the case
    // names.
    int version;
    std::function<std::optional<bool>(SetupRig&)> act;
    Expect expect;
};

std::optional<bool> none() { return std::nullopt; }

// Runs a table of boundary values, a fresh rig for each row. Neighbouring rows such as 2 mA and 5
// mA pin down where the coding changes from the small to the large path.
TEST(RangeCodes, EdgeCasesOfTheCodeTables)
{
    // The bias limit depends on the version and on the size, not the sign: -12.8 V passes on
    // version 4, where ySetJ carries 6, while 12.8 V on version 3 falls back to 6400 mV, returns
    // false and stops the run.
    const Case cases[] = {
        {"12800 mV is the full-scale code with DAC0 at the top", 4,
         [](SetupRig& r) { r.setup.SetScanRange(12800); return none(); },
         {.scanCode = 21, .lastFrames = {{"wLoadDac0", {0xFF, 0xFF}}}}},
        {"3200 mV sits at mid-scale", 4, [](SetupRig& r) { r.setup.SetScanRange(3200); return none(); },
         {.scanCode = 19, .lastFrames = {{"wLoadDac0", {0x80, 0x00}}}}},
        {"an unlisted full scale takes the 3200 mV code", 4,
         [](SetupRig& r) { r.setup.SetScanRange(300); return none(); }, {.scanCode = 19}},
        {"0.8 V is still the 800 mV bias range", 4,
         [](SetupRig& r) { return std::optional(r.setup.SetBiasRange(0.8f)); },
         {.biasCode = 33, .biasMv = 800, .result = true, .panel2 = "Bias Dac：800",
          .lastFrames = {{"ySetJ", {0}}}}},
        {"12.8 V on a version D instrument switches the high bias relay", 4,
         [](SetupRig& r) { return std::optional(r.setup.SetBiasRange(-12.8f)); },
         {.biasCode = 36, .biasMv = 12800, .result = true, .lastFrames = {{"ySetJ", {6}}}}},
        {"12.8 V on a version C instrument is refused down to 6.4 V", 3,
         [](SetupRig& r) { return std::optional(r.setup.SetBiasRange(12.8f)); },
         {.biasCode = 32, .biasMv = 6400, .result = false, .lastFrames = {{"ySetJ", {0}}},
          .message = "偏置电位太大，不应超过+/-6.4V。", .running = false}},
        {"above 12.8 V the bias is refused and the range kept", 4,
         [](SetupRig& r) {
             // A preset other than 6400 tells the two refusals apart: above 12.8 V the member
             // keeps its 1600, although the range code is 32 and the relay byte 0.
             r.setup.state.mBiasRangeMv = 1600;
             return std::optional(r.setup.SetBiasRange(13.0f));
         },
         {.biasCode = 32, .biasMv = 1600, .result = false, .lastFrames = {{"ySetJ", {0}}},
          .message = "偏置电位太大，不应超过+/-12.8V。", .running = false}},
        {"5 mA is the large path's lowest resistor", 4,
         [](SetupRig& r) { r.setup.ApplyCurrentRange(0.005f); return none(); },
         {.regs = {{8, 177}, {4, 112}, {5, 128}, {0, 50}, {6, 153}, {7, 167}, {17, 224}}}},
        {"2 mA is the small path's highest range", 4,
         [](SetupRig& r) { r.setup.ApplyCurrentRange(0.002f); return none(); },
         {.regs = {{7, 167}, {4, 114}, {5, 130}, {0, 49}, {6, 145}, {8, 177}}}},
        {"0.5 A selects the high register 17", 4,
         [](SetupRig& r) { r.setup.ApplyCurrentRange(0.5f); return none(); },
         {.regs = {{8, 178}, {4, 117}, {5, 133}, {17, 225}}}},
        {"3 mA is no range of the instrument", 4,
         [](SetupRig& r) {
             r.setup.reg(7) = 99;
             r.setup.ApplyCurrentRange(0.003f);
             return none();
         },
         {.regs = {{7, 99}, {17, 224}}, .message = "电流量程=0.003，本仪器没有该量程，请重新设置！",
          .title = "量程不匹配", .running = false}},
        {"the fast path adds the decade to the small resistor", 4,
         [](SetupRig& r) {
             // The code for 1E-06 A is 164, as in the next case; on the fast path a decade of 100
             // adds 2, giving 166.
             r.link->readings.mf_FastAdc = true;
             r.setup.state.mRangeDecade = 100;
             r.setup.ApplyCurrentRange(1E-06f);
             return none();
         },
         {.regs = {{7, 166}, {9, 212}, {0, 49}}}},
        {"the potential-measuring techniques override register 0", 4,
         [](SetupRig& r) {
             r.para.plnumtechnic = 212;
             r.setup.ApplyCurrentRange(1E-06f);
             return none();
         },
         {.regs = {{0, 56}, {7, 164}}}},
        {"1 mA of an impedance run takes the small path", 4,
         [](SetupRig& r) { r.setup.FindRangeCodes(0.001f); return none(); },
         {.regs = {{7, 167}, {0, 49}, {6, 145}, {8, 177}, {4, 113}}, .decade = 1, .panel4 = "HS"}},
        {"1 mA with the low-impedance choice takes the large path", 4,
         [](SetupRig& r) {
             r.identity->ReadInstrumentType(); // version D has the flagged large path
             // The same 1 mA took the small path in the case before. With this choice register 0
             // is 50 instead of 49, the decade 100 instead of 1 and the panel shows LL instead of
             // HS.
             r.setup.globals.gImpeLowZRange = true;
             r.setup.FindRangeCodes(0.001f);
             return none();
         },
         {.regs = {{8, 178}, {0, 50}, {7, 167}, {6, 152}}, .decade = 100, .panel4 = "LL"}},
        {"an impedance range missing from its path stops the run", 4,
         [](SetupRig& r) { r.setup.FindRangeCodes(0.003f); return none(); },
         {.message = "0.003无对应的量程，停止运行。", .title = "量程不匹配", .running = false}},
        {"a model ending in 2 drives 2.56 A", 4,
         [](SetupRig& r) {
             // The last digit of the model code decides the limit; here 2.56 A passes without a
             // message and register 8 gets 180.
             r.identity->state.gModelCode = 7722;
             r.setup.CheckExcitationLimit(2.56f);
             return none();
         },
         {.regs = {{8, 180}, {6, 154}}}},
        {"a model ending in 5 is held at 0.64 A", 4,
         [](SetupRig& r) {
             // This refusal shows up in the stop count while f_Running stays true; the unlisted
             // current in the next case clears the flag and counts no stop.
             r.identity->state.gModelCode = 7725;
             r.setup.CheckExcitationLimit(1.28f);
             return none();
         },
         {.regs = {{8, 179}, {6, 154}},
          .message = "电流激励超限，请减小电流设置。本型号仪器最大电流 = 0.5A 。",
          .title = "电流激励检查", .stops = 1}},
        {"an unlisted excitation is refused as the small path", 4,
         [](SetupRig& r) {
             r.identity->state.gModelCode = 7721;
             r.setup.CheckExcitationLimit(0.5f);
             return none();
         },
         {.regs = {{6, 146}}, .message = "电流激励量程 = 0.5，不匹配！", .running = false}},
        {"1 mV/s gets the slowest filter", 4,
         [](SetupRig& r) { r.setup.SetFilterByScanRate(0.001f); return none(); },
         {.regs = {{10, 20}, {11, 35}, {15, 145}}}},
        {"50 V/s gets the open filter", 4,
         [](SetupRig& r) { r.setup.SetFilterByScanRate(50.0f); return none(); },
         {.regs = {{10, 16}, {11, 32}, {15, 144}}}},
        {"99999 samples/s is just below the fastest convert filter", 4,
         [](SetupRig& r) { r.setup.SetFilterByConvertRate(99999.0f); return none(); },
         {.regs = {{10, 18}, {11, 33}, {15, 145}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::InstrumentConfig config;
        config.version = c.version;
        SetupRig r(config);
        const auto result = c.act(r);
        const Expect& e = c.expect;
        const auto& im = r.setup.state.image;
        for (const auto& [n, v] : e.regs)
            EXPECT_EQ(im.reg[static_cast<std::size_t>(n)], v) << "register " << n;
        if (e.scanCode >= 0) {
            EXPECT_EQ(im.mScanRangeCode, e.scanCode);
        }
        if (e.biasCode >= 0) {
            EXPECT_EQ(im.mBiasRangeCode, e.biasCode);
        }
        if (e.biasMv >= 0) {
            EXPECT_EQ(r.setup.state.mBiasRangeMv, e.biasMv);
        }
        if (e.decade >= 0) {
            EXPECT_EQ(r.setup.state.mRangeDecade, e.decade);
        }
        EXPECT_EQ(result, e.result);
        if (!e.panel2.isEmpty()) {
            EXPECT_EQ(r.panels[2], e.panel2);
        }
        if (!e.panel4.isEmpty()) {
            EXPECT_EQ(r.panels[4], e.panel4);
        }
        for (const auto& [name, bytes] : e.lastFrames) {
            // The last frame of that name is the one compared, and by its leading bytes. An
            // expected list must not be longer than the frame, since that many bytes are taken
            // from it.
            const auto sent = r.dataOf(name);
            ASSERT_FALSE(sent.empty()) << name;
            EXPECT_EQ(Bytes(sent.back().begin(), sent.back().begin() + static_cast<std::ptrdiff_t>(bytes.size())),
                      bytes)
                << name;
        }
        if (e.message.isEmpty()) {
            EXPECT_TRUE(r.messages.shown.empty());
        } else {
            ASSERT_EQ(r.messages.shown.size(), 1u);
            EXPECT_EQ(r.messages.shown[0].text, e.message);
            EXPECT_EQ(r.messages.shown[0].title, e.title);
        }
        EXPECT_EQ(r.run.f_Running, e.running);
        EXPECT_EQ(r.stops, e.stops);
    }
}

TEST(RangeCodes, EveryTabledCurrentIsRecognisedByItsOwnSingleValue)
{
    // A range computed in double or typed with another rounding would miss the table.
    SetupRig r;
    for (const auto& row : setup::currentRangeTable()) {
        // A refused range clears the flag, so it is raised again for the next row; otherwise one
        // miss would fail the rows after it too.
        r.run.f_Running = true;
        r.setup.ApplyCurrentRange(row.amperes);
        EXPECT_TRUE(r.run.f_Running) << row.amperes;
        EXPECT_EQ(r.setup.state.image.reg[row.reg], row.value) << row.amperes;
    }
    // One part in a million is about 14 float steps at 1E-04 and already matches no range: the
    // lookup does not take the nearest one.
    r.setup.ApplyCurrentRange(static_cast<float>(1E-04 * (1 + 1E-6)));
    EXPECT_FALSE(r.run.f_Running);
}

TEST(RangeCodes, ExpanderRangesSetItsRelaysAndClearThemBelowOneAmpere)
{
    SetupRig r;
    auto& s = r.boards->state;
    s.gf_Expander = true;
    // A marker: the 2 A range leaves mJMS alone, but the 0.1 A range clears it together with the
    // other five.
    s.mJMS = 7;
    r.setup.ApplyCurrentRange(2.0f);
    EXPECT_EQ((std::array<int, 6>{s.mJMA, s.mJMB, s.mJMC, s.mJMS, s.mJME, s.mJMF}),
              (std::array<int, 6>{1, 0, 1, 7, 0, 0}));
    // With the expander the 2 A range has the small path's 49 and 145 in registers 0 and 6, not
    // the 50 and 153 that 5 mA gets on the large path.
    const auto& reg = r.setup.state.image.reg;
    EXPECT_EQ((std::array<int, 5>{reg[7], reg[4], reg[5], reg[0], reg[6]}),
              (std::array<int, 5>{166, 114, 130, 49, 145}));
    r.setup.ApplyCurrentRange(0.1f);
    EXPECT_EQ((std::array<int, 6>{s.mJMA, s.mJMB, s.mJMC, s.mJMS, s.mJME, s.mJMF}),
              (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

TEST(RangeCodes, DacZerosRoundHalvesToEven)
{
    // The system part is scaled by 3200 / full scale, the self part is not: at 6400 mV a 3 becomes
    // 1.5 and rounds to 2, a 1 becomes 0.5 and rounds to 0. At 12800 mV a 10 becomes 2.5 and
    // rounds to 2, so the zero is 32768 + 2 + 2 = 32772.
    const struct {
        int sys, self, fullScale, scan;
    } cases[] = {{-6, 12, 3200, 32774}, {1, 0, 6400, 32768}, {3, 0, 6400, 32770}, {-1, 0, 6400, 32768},
                 {-3, 0, 6400, 32766}, {10, 2, 12800, 32772}};
    for (const auto& c : cases) {
        SetupRig r;
        r.setup.globals.gZeroScanSys = c.sys;
        r.setup.globals.gZeroScanSelf = c.self;
        r.para.NumVScanRange = c.fullScale;
        EXPECT_EQ(r.setup.ScanDacZero(), c.scan) << c.sys << " " << c.fullScale;
    }
    SetupRig r;
    r.setup.globals.gZeroBias = 9;
    r.setup.globals.gZeroDeBias = -5;
    // These zeros are subtracted from mid-scale, where the scan zero is added: 32768 - 9 = 32759
    // and 32768 + 5 = 32773.
    EXPECT_EQ(r.setup.BiasDacZero(), 32759);
    EXPECT_EQ(r.setup.DeBiasDacZero(), 32773);
}

TEST(RangeCodes, OverSamplingGoesToTheThreeConvertingBoardsInOrder)
{
    SetupRig r;
    r.para.NumPreSample = 16;
    r.para.NumOverSample = 300;
    r.setup.SendOverSample();
    const auto frames = r.named();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first, "wSetPreOverSample");
    EXPECT_EQ(frames[1].first, "lSetPreOverSample");
    EXPECT_EQ(frames[2].first, "fSetPreOverSample");
}

// The impedance correction's large-current coding is the ordinary one above 2 mA; the
// low-impedance choice takes the large path from 50 uA on without it.
TEST(RangeCodes, TheLowImpedanceCodingIsTheOrdinaryCodingAbove2mA)
{
    // mLowZCoding is no copy of the path flag: at 5 mA both are set without the choice, but with
    // it the path is large and the coding stays off. 20 uA keeps to the small path even with the
    // choice.
    const struct {
        bool lowZRange;
        float amperes;
        bool large, coding;
    } cases[] = {{false, 0.001f, false, false}, {false, 0.005f, true, true},
                 {true, 0.001f, true, false},   {true, 0.005f, true, false},
                 {true, 2E-05f, false, false}};
    for (const auto& c : cases) {
        SetupRig r;
        r.setup.globals.gImpeLowZRange = c.lowZRange;
        r.setup.FindRangeCodes(c.amperes);
        EXPECT_EQ(r.setup.state.mf_LargeCurrentPath, c.large) << c.lowZRange << " " << c.amperes;
        EXPECT_EQ(r.setup.state.mLowZCoding, c.coding) << c.lowZRange << " " << c.amperes;
    }
}

} // namespace
} // namespace kvn::test
