#include "sim/instrument.h"
#include "sim_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <set>

namespace kvn::sim {
namespace {

using namespace test;

struct ReplyCase {
    const char* command;
    Bytes data;
    const char* reply;
};

TEST(Instrument, IdentityAndSerialRepliesAreByteExact)
{
    const ReplyCase cases[] = {
        // model 77 20, version 4 (D), option byte E4h
        {"aGetIn51Type", {}, "F7 74 79 00 50 0F 01 BC 4D 14 04 E4 00 00 00 00 B7 0D"},
        // Y record 8: the first eight serial digits 20261231, address echoed first
        {"yReadEEPROM4", {0, 8}, "F7 74 79 00 3E 02 01 DB 00 08 01 35 29 6F 00 00 2A 0D"},
        // Y record 12: the two check digits 07
        {"yReadEEPROM4", {0, 12}, "F7 74 79 00 3E 02 01 DB 00 0C 00 00 00 07 00 00 ED 0D"},
        // Y record 32: scan self zero 12, check byte 73h makes the record sum 255
        {"yReadEEPROM4", {0, 32}, "F7 74 79 00 3E 02 01 DB 00 20 73 00 80 0C 00 00 E1 0D"},
        {"aGetYmdVer", {}, "F7 74 79 00 50 05 01 C6 14 18 09 0F 03 01 05 0C A7 0D"},
        // the A board echoes the host's hello counter
        {"aHellow", {0, 5}, "F7 74 79 00 50 01 01 CA 00 05 00 00 00 00 00 00 FB 0D"},
        {"wHellow", {}, "F7 74 79 00 10 01 01 0A 4D 14 00 00 00 00 00 00 9F 0D"},
    };
    Instrument ins;
    for (const auto& c : cases) {
        auto reply = ins.handle(frame(c.command, c.data));
        ASSERT_TRUE(reply) << c.command;
        EXPECT_EQ(*reply, hex(c.reply)) << c.command;
    }
}

TEST(Instrument, CalibrationRecordsPassTheHostsChecksAndHoldTheTruth)
{
    const InstrumentConfig cfg;
    Instrument ins(cfg);
    const std::pair<int, int> zeros[] = {{32, cfg.zeroScanSelf}, {36, cfg.zeroScanSys}, {48, cfg.zeroBias},
                                         {60, cfg.zeroE2Const},  {64, cfg.zeroDeBias},  {72, cfg.zeroControl},
                                         {76, cfg.zeroE2Scan},   {80, cfg.softZero8381}, {96, cfg.softZero850}};
    const std::pair<int, double> gains[] = {{88, cfg.softGain8381}, {104, cfg.softGain850}, {108, cfg.gainE2},
                                            {128, cfg.gainRange05A}, {132, cfg.gainRange1A},
                                            {136, cfg.gainRange2A},  {140, cfg.gainRange5A}};
    auto record = [&](int address) {
        auto p = parse(ins.handle(frame("yReadEEPROM4", {0, static_cast<std::uint8_t>(address)})));
        EXPECT_EQ(p.echo, number("yReadEEPROM4"));
        EXPECT_EQ((p.data[2] + p.data[3] + p.data[4] + p.data[5]) % 256, 255) << "address " << address;
        return p.data;
    };
    for (auto [a, v] : zeros) {
        const Bytes d = record(a);
        EXPECT_EQ(d[4] * 256 + d[5] - 32768, v) << "zero at " << a;
    }
    for (auto [a, v] : gains) {
        const Bytes d = record(a);
        const double g = (d[3] * 65536 + d[4] * 256 + d[5]) / 8388608.0;
        EXPECT_NEAR(g, v, 1.0 / 8388608) << "gain at " << a;
        EXPECT_TRUE(g >= 0.95 && g <= 1.05);
    }
}

TEST(Instrument, ImpedanceReferenceImagesCarryFormat3AndRightCheckBytes)
{
    InstrumentConfig letterE;
    letterE.version = 5; // the second Y area came with E
    Instrument ins(letterE);
    using B = Instrument::Board;
    // Read as the host does for version E and later: 64 groups from address 0.
    auto image = [&](const char* command) {
        return parse(ins.handle(frame(command, {0, 0, 0, 0, 0, 0, 0, 64})), 512).data;
    };
    const Bytes a = image("aReadEEPROMN8"), y = image("yReadEEPROMN8"), q = image("yReadQqEEPROMN8");
    auto sum = [](const Bytes& img, std::size_t from, std::size_t to) {
        unsigned s = 0;
        for (std::size_t k = from; k <= to; ++k)
            s += img[k];
        return s % 256;
    };
    EXPECT_EQ(sum(a, 0, 511), 255u);
    EXPECT_EQ(sum(y, 192, 511), 255u);
    EXPECT_EQ(sum(q, 32, 255), 255u);
    EXPECT_EQ(sum(q, 192, 511), 255u);
    EXPECT_EQ(a[3], 3);
    EXPECT_EQ(Bytes(a.begin() + 4, a.begin() + 8), (Bytes{0, 100, 20, 5}));
    EXPECT_EQ(Bytes(a.begin() + 16, a.begin() + 20), hex("A0 00 80 00")); // 1000 Ohm: 0.5, 0 rad
    EXPECT_EQ(Bytes(a.begin() + 384, a.begin() + 388), hex("C0 00 80 00")); // 100 Ohm: 1, 0 rad
    // The model record sits inside the A image and the Y records below it are kept.
    EXPECT_EQ(a[10], 77);
    EXPECT_EQ(ins.eeprom(B::Y, 8), 0x01);
}

TEST(Instrument, EepromWritesAreReadBackAndTheModelRecordIsTheIdentity)
{
    InstrumentConfig withSecondArea; // the second Y area came with version E
    withSecondArea.version = 5;
    Instrument ins(withSecondArea);
    // Y record 16 (remark) written and read back.
    EXPECT_TRUE(ins.handle(frame("ySaveEEPROM4", {0, 16, 0x12, 0x34, 0x56, 0x78})));
    auto p = parse(ins.handle(frame("yReadEEPROM4", {0, 16})));
    EXPECT_EQ(Bytes(p.data.begin() + 2, p.data.begin() + 6), hex("12 34 56 78"));
    // The second Y area is a separate image (zero below its reference records).
    p = parse(ins.handle(frame("yReadQqEEPROM4", {0, 16})));
    EXPECT_EQ(Bytes(p.data.begin() + 2, p.data.begin() + 6), hex("00 00 00 00"));

    // The factory screen stores model 7920 with option C4h: the identity follows.
    const std::uint8_t h = 0xC4, m = 79, l = 20, c = static_cast<std::uint8_t>((256 - (h + m + l) % 256) % 256);
    ins.handle(frame("aSaveEEPROM4", {0, 8, c, h, m, l}));
    p = parse(ins.handle(frame("aGetIn51Type")));
    EXPECT_EQ(Bytes(p.data.begin(), p.data.begin() + 4), (Bytes{79, 20, 5, 0xC4}));

    // Blocks of 8-byte groups from an address, and an erased E-side record.
    ins.handle(frame("zSaveEEPROM4", {0, 40, 1, 2, 3, 4}));
    p = parse(ins.handle(frame("zReadEEPROMN8", {0, 32, 0, 0, 0, 0, 0, 3})), 24);
    EXPECT_EQ(Bytes(p.data.begin() + 8, p.data.begin() + 12), hex("01 02 03 04"));
    ins.handle(frame("zEraseEEPROM4", {0, 40}));
    p = parse(ins.handle(frame("zReadEEPROM4", {0, 40})));
    EXPECT_EQ(Bytes(p.data.begin() + 2, p.data.begin() + 6), hex("FF FF FF FF"));
}

TEST(Instrument, EveryTableCommandHasABehaviourAndQueriesEchoTheirNumber)
{
    std::set<std::string_view> named;
    for (const auto& b : Instrument::behaviours())
        named.insert(b.name);
    for (const auto& desc : kCommands)
        EXPECT_TRUE(named.count(desc.name)) << desc.name << " has no behaviour";
    EXPECT_EQ(named.size(), kCommands.size());

    InstrumentConfig cfg;
    cfg.extenderFitted = true;
    cfg.version = 5; // with the second Y area
    Instrument ins(cfg);
    for (const auto& b : Instrument::behaviours()) {
        const auto reply = ins.handle(frame(b.name, {0, 8, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(reply.has_value(), b.answers) << b.name;
        if (reply) {
            const auto p = parse(reply);
            EXPECT_TRUE(p.done) << b.name;
            EXPECT_EQ(p.echo, number(b.name)) << b.name;
        }
    }
}

TEST(Instrument, RegisterRelayTimerStartAndRunStateFramesStaySilent)
{
    const char* silent[] = {"wSetFreqWord", "wSet3PtUD",   "wLoadDac1",    "wLoadDac0",   "wSet4Timer0",
                            "wSetTimerZeroOne", "wLinearSweep", "wOneSpring", "wImpeMode3", "lRtGather",
                            "lSetPreOverSample", "lSetPtWr", "lSetBarrelEn", "aSetA",      "aSetB",
                            "aSetC",        "aChange",     "aSetJInitB",   "aFeedWatchDog", "aOutDac8811",
                            "ySetJ",        "yBiasOut",    "fAuxControl",  "fGather",     "zSetJ",
                            "zSetDac",      "bSetJGroup1", "bGatherContinue", "bSetDac8560"};
    Instrument ins;
    for (const char* name : silent)
        EXPECT_FALSE(ins.handle(frame(name, {0, 0, 0, 0, 0x10, 0, 0, 0}))) << name;
    const Bytes runStates[] = {hex("00"), hex("01"), hex("02"), hex("08 00 00 00 00 00 00 01")};
    for (const auto& d : runStates) {
        Bytes data = d;
        data.resize(8);
        EXPECT_FALSE(ins.handle(CommandFrame{kFrameRunState, 0x010F, data}));
    }
    EXPECT_FALSE(ins.handle(CommandFrame{kFrameCommand, 0x0110, hex("00 01 12 34 00 00 00 00")}));
    // A number no board knows is ignored.
    EXPECT_FALSE(ins.handle(CommandFrame{kFrameCommand, 0x0000, Bytes(8, 0)}));
    EXPECT_EQ(ins.unknownFrames(), 1u);
}

TEST(Instrument, AuxiliaryControlKeepsTheStirrerBitAlone)
{
    // Byte 0 of fAuxControl: bit 0 the amplifier supply, bit 1 the stirrer.
    struct Case {
        std::uint8_t bits;
        bool stirrer;
    };
    const Case cases[] = {{0x02, true}, {0x03, true}, {0x01, false}, {0x00, false}, {0xFD, false}};
    Instrument ins;
    EXPECT_FALSE(ins.stirrerOn());
    for (const auto& c : cases) {
        ins.handle(frame("fAuxControl", {c.bits, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(ins.stirrerOn(), c.stirrer) << int(c.bits);
    }
}

TEST(Instrument, BoardsThatAreNotFittedDoNotAnswer)
{
    InstrumentConfig cfg;
    cfg.optionByte = 0xC4; // no E2 module: no B board
    Instrument without(cfg);
    EXPECT_FALSE(without.handle(frame("eGetCpldVer")));
    EXPECT_FALSE(without.handle(frame("bHellow")));
    // The E-side EEPROM is not the extender and answers anyway.
    EXPECT_TRUE(without.handle(frame("zReadEEPROM4")));
    cfg.extenderFitted = true;
    cfg.optionByte = 0xE4;
    Instrument with(cfg);
    auto p = parse(with.handle(frame("eGetCpldVer")));
    EXPECT_EQ(Bytes(p.data.begin() + 4, p.data.begin() + 7), (Bytes{3, 0, 0}));
    EXPECT_TRUE(with.handle(frame("bHellow")));
}

TEST(Instrument, ConverterReadsFollowTheInputSwitchAndTheCell)
{
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(10000.0));
    EXPECT_EQ(measuredZero(ins), 5);
    ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
    ins.handle(setA(49));
    EXPECT_NEAR(ins.appliedPotential(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(ins.currentRange(), 1e-4);
    const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
    const int w = p.data[0] * 256 + p.data[1];
    const double i = (w - 5 - 32768) * ins.config().softGain8381 * (-1e-4 / 32000.0);
    EXPECT_NEAR(i, 0.5 / 10000.0, 1e-4 / 32000.0);
}

// The range resistor is register 6's path with register 7 or 8 and the gain step; the input
// switch's 50, which the host sends on every range for a high cell voltage and for the Tafel
// runs, keeps the small path it chose. 0.5 V on 1 kOhm reads its 0.5 mA on each range.
TEST(Instrument, TheCurrentRangeFollowsThePathRegistersNotTheInputSwitch)
{
    const struct {
        std::uint8_t r0, r4, r6, r7, r8;
        double range;
    } cases[] = {
        {49, 113, 145, 167, 177, 1e-3}, // small path, 1 mA
        {50, 113, 145, 167, 177, 1e-3}, // the same range with the input switch at 50
        {50, 114, 145, 167, 177, 2e-3},
        {50, 112, 153, 167, 177, 5e-3}, // large path, 5 mA
        {50, 117, 153, 167, 178, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r0) << " " << int(c.r6) << " " << c.range);
        Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1000.0));
        const int zero = measuredZero(ins);
        ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
        ins.handle(frame("aSetA", Bytes{19, 33, c.r0, c.r4, c.r6, c.r7, c.r8, 64}));
        EXPECT_DOUBLE_EQ(ins.currentRange(), c.range);
        const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
        const int w = p.data[0] * 256 + p.data[1];
        EXPECT_NEAR((w - zero - 32768) * ins.config().softGain8381 * (-c.range / 32000.0), 0.5e-3,
                    2 * c.range / 32000.0);
    }
}

// The extender's relays A and C put its shunts on the small path's codes, ten thousand
// times larger (register 7 at 167 with gain step 1 is 10 A); eOffJAll and six zero relay
// bytes give the main path back, and an instrument without the E board never hears them.
TEST(Instrument, TheExtenderRelaysSwitchItsRangesInAndOut)
{
    for (const bool fitted : {true, false}) {
        SCOPED_TRACE(fitted ? "fitted" : "not fitted");
        InstrumentConfig cfg;
        cfg.extenderFitted = fitted;
        Instrument ins(cfg, std::make_unique<ResistorCell>(0.1));
        const int zero = measuredZero(ins);
        ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
        ins.handle(frame("aSetA", Bytes{19, 33, 49, 113, 145, 167, 177, 64}));
        ins.handle(frame("eSetJ", Bytes{1, 0, 1, 0, 0, 0}));
        const double range = fitted ? 10.0 : 1e-3;
        EXPECT_DOUBLE_EQ(ins.currentRange(), range);
        const auto p = parse(*ins.handle(frame("lRead80mS4Byte")));
        const int w = p.data[0] * 256 + p.data[1];
        // 0.5 V on 0.1 ohm: 5 A on the extender, the full word on the 1 mA range.
        if (fitted)
            EXPECT_NEAR((w - zero - 32768) * ins.config().softGain8381 * (-range / 32000.0), 5.0, 2 * range / 32000.0);
        else
            EXPECT_EQ(w, 0);
        ins.handle(frame("eOffJAll"));
        EXPECT_DOUBLE_EQ(ins.currentRange(), 1e-3);
        ins.handle(frame("eSetJ", Bytes{1, 1, 1, 0, 0, 0}));
        EXPECT_EQ(ins.extenderForces(), fitted);
        ins.handle(frame("eSetJ", Bytes{0, 0, 0, 0, 0, 0}));
        EXPECT_FALSE(ins.extenderMeasures());
    }
}

// The galvanic byte switches the zero-resistance ammeter in only while the board measures
// potential (the impedance runs send 210 on the current path and stay potentiostatic); on
// either path a de-bias code above its zero takes current off.
TEST(Instrument, TheGalvanicByteAndTheDeBiasConverter)
{
    constexpr double kPerCode = 0.025 / 32768; // A a de-bias code
    const struct {
        std::uint8_t r0, galvanic;
        int deBiasCodes;
        double amps;
    } cases[] = {
        {49, 210, 0, 0.5 / 10000.0},                 // potentiostat at 0.5 V on 10 kOhm
        {49, 210, 26, 0.5 / 10000.0 - 26 * kPerCode}, // the offset off the measured current
        {56, 208, 0, 0.0},                             // ammeter: the resistor at its rest potential
        {56, 210, 26, -26 * kPerCode},
        {56, 210, -26, 26 * kPerCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r0) << " " << int(c.galvanic) << " " << c.deBiasCodes);
        Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(10000.0));
        const int zero = measuredZero(ins);
        ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
        ins.handle(setA(c.r0));
        ins.handle(frame("aSetB", Bytes{0xF0, 0, 0, 144, c.galvanic, 0, 0, 224}));
        const int deBiasZero = 32768 - ins.config().zeroDeBias;
        ins.handle(frame("yDeBiasOut", words({static_cast<unsigned>(deBiasZero + c.deBiasCodes)})));
        const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
        const int w = p.data[0] * 256 + p.data[1];
        EXPECT_NEAR((w - zero - 32768) * ins.config().softGain8381 * (-1e-4 / 32000.0), c.amps, 2e-4 / 32000.0);
    }
}

TEST(Instrument, TheSeriesResistorOfLowImpedancesTakesItsShareOfThePotential)
{
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(10000.0));
    ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
    ins.handle(setA(49));
    const auto current = [&ins] {
        const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
        const int w = p.data[0] * 256 + p.data[1];
        return (w - 5 - 32768) * ins.config().softGain8381 * (-1e-4 / 32000.0);
    };
    // The host sends bit 0 inverted: 0 on the wire switches the resistor in.
    for (const auto& [wire, ohms] : {std::pair{0x00, 10100.0}, {0x01, 10000.0}, {0x00, 10100.0}}) {
        ins.handle(frame("aSetC", {static_cast<std::uint8_t>(wire), 0, 0, 0, 0, 0, 0, 0}));
        current();
        EXPECT_NEAR(current(), 0.5 / ohms, 1e-4 / 32000.0) << wire;
    }
}

TEST(Instrument, SampleMemoryReadsMidScaleUntilAGatherFillsIt)
{
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(10000.0));
    ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
    ins.handle(setA(49));
    // After the reply's head, each group of four signed words with its check and end byte,
    // from the read pointer on.
    const auto readGroups = [&ins](std::uint8_t groups) {
        const Bytes reply = *ins.handle(frame("lReadRamN8", {0, 0, 0, 0, 0, 0, 0, groups}));
        std::vector<int> w;
        for (std::size_t at = 8; at + 10 <= reply.size(); at += 10)
            for (std::size_t k = 0; k < 8; k += 2)
                w.push_back(static_cast<std::int16_t>(reply[at + k] << 8 | reply[at + k + 1]));
        return w;
    };
    ins.handle(frame("lSetPtRd", words({0, 65534})));
    EXPECT_EQ(readGroups(2), std::vector<int>(8, 0));
    ins.handle(frame("lSampleMtoFFFF"));
    const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
    const int word = p.data[0] * 256 + p.data[1] - 32768;
    ASSERT_NE(word, 0);
    EXPECT_EQ(readGroups(3), std::vector<int>(12, word));
}

// The potential step table of the chronoamperometry phases: memory words 0 and 1 and
// their durations in points.
void loadSteps(Instrument& ins, unsigned code0, unsigned t0, unsigned code1, unsigned t1)
{
    ins.handle(frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
    ins.handle(frame("wWriteRam", words({code0})));
    ins.handle(frame("wWriteRam", words({code1})));
    ins.handle(frame("wSetTimerZeroOne", {static_cast<std::uint8_t>(t0 >> 16), static_cast<std::uint8_t>(t0 >> 8),
                                          static_cast<std::uint8_t>(t0), static_cast<std::uint8_t>(t1 >> 16),
                                          static_cast<std::uint8_t>(t1 >> 8), static_cast<std::uint8_t>(t1)}));
}

TEST(Instrument, FastConverterReadsBehindItsDecadeWithItsOwnGain)
{
    // 1E-06 A on the fast path: register 7 raised to 166 and register 9 = 212 (decade
    // 100), as the host's range choice sends them; 0.5 V over 1 MOhm is 0.5 uA.
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1e6));
    ins.handle(frame("aSetA", Bytes{19, 33, 48, 129, 145, 166, 177, 212}));
    auto p = parse(ins.handle(frame("fRead80mS4Byte")));
    const int zero = p.data[0] * 256 + p.data[1] - 32768;
    EXPECT_EQ(zero, 5);
    ins.handle(frame("wLoadDac1", words({dacCode(0.5)})));
    ins.handle(frame("aSetA", Bytes{19, 33, 49, 129, 145, 166, 177, 212}));
    p = parse(ins.handle(frame("fRead80mS4Byte")));
    const double g850 = ins.config().softGain850;
    const double amps = (p.data[0] * 256 + p.data[1] - zero - 32768) * g850 * (-1e-6 / 32000.0);
    EXPECT_NEAR(amps, 0.5e-6, 1e-6 / 32000.0);
    // The main converter on the same registers has no decade: 100 times fewer counts.
    p = parse(ins.handle(frame("lRead80mS4Byte")));
    EXPECT_NEAR((p.data[0] * 256 + p.data[1] - zero - 32768) * (-1e-4 / 32000.0), 0.5e-6, 2e-4 / 32000.0);

    // A fast gather streams 14-bit words that the host multiplies by 4.
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("fGather", {0, 0, 0, 0, 20}));
    ins.handle(frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
    ins.handle(frame("wWriteRam", words({dacCode(0.5)})));
    ins.handle(frame("wWriteRam", words({dacCode(0.5)})));
    ins.handle(frame("wOneSpring"));
    Bytes out;
    ins.produce(1.0, out, 1 << 20);
    ReadingState r;
    r.mf_FastAdc = true;
    r.mFastCount = 16;
    StreamInputs in;
    in.NumPreSample = 16;
    in.gSoftGain850 = static_cast<float>(g850);
    const auto res = decodeRecords(kFrameMode14, out, r, in, zero);
    ASSERT_EQ(res.count, 22);
    EXPECT_NEAR(r.mReading1[3] * (-1e-6 / 32000.0), 0.5e-6, 4e-6 / 32000.0);
}

// Arms a real-time gather of n points with 16 pre-samples and starts the step table.
Bytes runSteps(Instrument& ins, unsigned n, double seconds)
{
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("lRtGather", {0, 0, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                                   static_cast<std::uint8_t>(n), 0, 0, 4}));
    ins.handle(frame("wOneSpring"));
    Bytes out;
    for (double t = 0; t < seconds; t += 0.05)
        ins.produce(0.05, out, 1 << 20);
    return out;
}

TEST(Instrument, ResistorStreamDecodesToTheOhmicCurrentAndEndsWithTwoMarks)
{
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(10000.0));
    const int zero = measuredZero(ins);
    loadSteps(ins, dacCode(-0.25), 10, dacCode(-0.25), 200);
    ins.handle(setA(49));
    const Bytes out = runSteps(ins, 100, 0.5);
    ASSERT_EQ(out.size(), 100u * 4 + 8);
    EXPECT_FALSE(ins.acquiring());
    ReadingState r;
    const auto currents = decode14(out, zero, 1e-4, 16, ins.config().softGain8381, &r);
    ASSERT_EQ(currents.size(), 102u);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_NEAR(currents[i], -0.25 / 10000.0, 1e-4 / 32000.0) << i;
    EXPECT_EQ(r.mEndMarks, 2);
    EXPECT_EQ(r.mRecordErrors, 0);
    // The tag carries the range index of the auto-ranging table (1E-04 A is 4).
    EXPECT_EQ(r.mTags[0], 4);
}

TEST(Instrument, StreamIsPacedByTheSamplingTimerAndStoppedByTheRunState)
{
    Instrument ins;
    ins.handle(setA(49));
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("lRtGather", {0, 0, 0, 0x27, 0x10}));
    ins.handle(frame("wOnePhase", {0, 0, 0, 0x27, 0x10}));
    Bytes out;
    ins.produce(1.0, out, 1 << 20);
    // 5529600 / (65536 - 65190) / 16 = 998.8 records a second.
    EXPECT_EQ(out.size(), 998u * 4);
    ins.handle(CommandFrame{kFrameRunState, 0x010F, hex("02 00 00 00 00 00 00 00")});
    Bytes paused;
    ins.produce(1.0, paused, 1 << 20);
    EXPECT_TRUE(paused.empty());
    ins.handle(CommandFrame{kFrameRunState, 0x010F, hex("01 00 00 00 00 00 00 00")});
    Bytes resumed;
    ins.produce(0.1, resumed, 1 << 20);
    EXPECT_FALSE(resumed.empty());
    ins.handle(CommandFrame{kFrameRunState, 0x010F, Bytes(8, 0)});
    EXPECT_FALSE(ins.acquiring());
    Bytes after;
    ins.produce(1.0, after, 1 << 20);
    EXPECT_TRUE(after.empty());
    // A byte budget holds records back without losing them.
    Instrument slow;
    slow.handle(frame("lRtGather", {0, 0, 0, 0, 10}));
    slow.handle(frame("wOnePhase", {0, 0, 0, 0, 10}));
    Bytes part;
    slow.produce(1.0, part, 9);
    EXPECT_EQ(part.size(), 8u);
}

TEST(Instrument, SweepRunsTheFilledRampUpAndBackDown)
{
    // The first point is read before the table moves the DAC: at the level the host set
    // before the start (0.3 V), for the whole point; table entry 0 comes second.
    for (const std::uint8_t over : {1, 3}) {
        SCOPED_TRACE(over);
        Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1000.0));
        const int zero = measuredZero(ins);
        // 20 mV steps (200 codes) from -0.1 V; 11 points per segment.
        ins.handle(frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
        EXPECT_TRUE(ins.handle(frame("wFillRam", words({dacCode(-0.1), 200, 14}))));
        ins.handle(frame("wSet3PtUD", {0, 0, 0, 10, 0, 0, 0, 1}));
        ins.handle(frame("wLoadDac1", words({dacCode(0.3)})));
        ins.handle(setA(49, 167)); // 1E-03 A
        ins.handle(frame("wSetFreqWord", words({65190})));
        ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, over}));
        ins.handle(frame("lRtGather", {0, 0, 0, 0, 22}));
        ins.handle(frame("wLinearSweep", {0, 0, 0, 0, 22}));
        Bytes out;
        ins.produce(1.0, out, 1 << 20);
        const auto currents = decode14(out, zero, 1e-3, 16, ins.config().softGain8381);
        ASSERT_GE(currents.size(), 22u * over);
        for (std::size_t j = 0; j < 22u * over; ++j) {
            const int i = static_cast<int>(j / over) - 1; // the table entry of this point
            const int k = i <= 10 ? i : 20 - i;
            const double e = i < 0 ? 0.3 : -0.1 + 0.02 * k;
            EXPECT_NEAR(currents[j], e / 1000.0, 1e-3 / 32000.0) << j;
        }
    }
}

TEST(Instrument, SweepKeepsTurningForTheWholeGatherCountAndShowsTheCellsDrift)
{
    // A table of one segment (11 points), turned at both ends for 40 segments: far more
    // than any table holds, as an endless cyclic voltammogram asks.
    for (const double drift : {0.0, 2e-6}) {
        SCOPED_TRACE(drift);
        auto cell = std::make_unique<ResistorCell>(1000.0);
        cell->setBackgroundDrift(drift);
        Instrument ins(InstrumentConfig{}, std::move(cell));
        const int zero = measuredZero(ins);
        ins.handle(frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
        ins.handle(frame("wFillRam", words({dacCode(-0.1), 200, 14})));
        ins.handle(frame("wSet3PtUD", {0, 0, 0, 10, 0, 0, 0, 1}));
        ins.handle(frame("wLoadDac1", words({dacCode(-0.1)}))); // the quiet level, the first point
        ins.handle(setA(49, 167)); // 1E-03 A
        ins.handle(frame("wSetFreqWord", words({65190})));
        ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
        constexpr int kPoints = 40 * 10 + 1;
        ins.handle(frame("lRtGather", {0, 0, 0, kPoints >> 8, kPoints & 0xFF}));
        ins.handle(frame("wLinearSweep", {0, 0, 0, kPoints >> 8, kPoints & 0xFF}));
        Bytes out;
        ins.produce(1.0, out, 1 << 20);
        EXPECT_FALSE(ins.acquiring());
        const auto currents = decode14(out, zero, 1e-3, 16, ins.config().softGain8381);
        ASSERT_GE(currents.size(), std::size_t{kPoints});
        const double rate = 5529600.0 / 346 / 16, lsb = 1e-3 / 32000.0;
        for (int i = 0; i < kPoints; ++i) {
            const int e = std::max(i - 1, 0); // table entry
            const int k = e % 20 <= 10 ? e % 20 : 20 - e % 20;
            const double background = drift * (i + 1) / rate;
            ASSERT_NEAR(currents[static_cast<std::size_t>(i)], (-0.1 + 0.02 * k) / 1000.0 + background,
                        2 * lsb + drift / rate)
                << i;
        }
        // One cycle later at the same potential: the drift of one cycle's time.
        for (int i = 1; i + 20 < kPoints; i += 37)
            EXPECT_NEAR(currents[static_cast<std::size_t>(i + 20)] - currents[static_cast<std::size_t>(i)],
                        drift * 20 / rate, 3 * lsb)
                << i;
    }
}

TEST(Instrument, PotentialStepOnAnRcCellDecaysWithItsTimeConstant)
{
    // 1 kOhm and 100 uF: tau = 0.1 s; 0 V for 50 points, then 0.5 V.
    Instrument ins(InstrumentConfig{}, std::make_unique<RcCell>(1000.0, 100e-6));
    const int zero = measuredZero(ins);
    loadSteps(ins, dacCode(0.0), 50, dacCode(0.5), 1000);
    ins.handle(setA(49, 167)); // 1E-03 A
    const Bytes out = runSteps(ins, 500, 1.0);
    const auto currents = decode14(out, zero, 1e-3, 16, ins.config().softGain8381);
    ASSERT_GE(currents.size(), 500u);
    const double rate = 5529600.0 / 346 / 16, dt = 1.0 / rate;
    for (std::size_t i = 0; i < 50; ++i)
        ASSERT_NEAR(currents[i], 0.0, 1e-3 / 32000.0) << i;
    // Each record sums 16 conversions spread over its interval.
    for (std::size_t i = 50; i < 500; i += 25) {
        double expected = 0;
        for (int k = 1; k <= 16; ++k)
            expected += 0.5e-3 * std::exp(-(static_cast<double>(i - 50) + k / 16.0) * dt / 0.1) / 16;
        EXPECT_NEAR(currents[i], expected, 2e-3 / 32000.0) << i;
    }
}

TEST(Instrument, ForcedCurrentIsMeasuredAsTheCellPotential)
{
    // The excitation path (register 6 = 146) with the potential measurement (register 0
    // = 56) forces the current of the host's current-code rule, code = zero - control
    // voltage x codes per volt, the control voltage the current on the range's sense
    // resistor (1 kOhm at register 7 = 167): 1 mA is 10000 codes below the zero code 32774,
    // and 1 kOhm makes it 1 V.
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1000.0));
    const int zero = measuredZero(ins);
    loadSteps(ins, 32774, 20, 22774, 500);
    ins.handle(frame("aSetA", Bytes{19, 33, 56, 90, 146, 167, 177, 64})); // r2 = 90: 10 V channel
    EXPECT_EQ(ins.control(), Instrument::Control::Galvanostatic);
    const Bytes out = runSteps(ins, 50, 0.2);
    ReadingState r;
    StreamInputs in;
    in.NumPreSample = 16;
    in.gSoftGain8381 = static_cast<float>(ins.config().softGain8381);
    const auto res = decodeRecords(kFrameMode14, out, r, in, zero);
    ASSERT_GE(res.count, 50);
    const double voltsPerCount = 10.0 / 32000.0;
    EXPECT_NEAR(r.mReading1[5] * voltsPerCount, 0.0, voltsPerCount);
    EXPECT_NEAR(r.mReading1[30] * voltsPerCount, 1.0, voltsPerCount);
    // Without the excitation path the cell floats at its rest potential.
    ins.handle(frame("aSetA", Bytes{19, 33, 56, 90, 145, 167, 177, 64}));
    EXPECT_EQ(ins.control(), Instrument::Control::Open);
}

// The impedance the host computes from a 10 mV cosine of 50 points a period played on the
// instrument's cell (the half period in memory at 64 x 12, played forth and back), over the
// last ten of twenty periods, at the range of register 7.
double playedImpedance(Instrument& ins, std::uint8_t r7, double range)
{
    const int zero = measuredZero(ins);
    const unsigned n = 50, sp0 = 64 * 12, sp1 = sp0 + n / 4, sp2 = sp0 + n / 2;
    Bytes page(512);
    std::vector<double> wave(n / 2 + 1);
    for (unsigned k = 0; k <= n / 2; ++k) {
        const unsigned code = static_cast<unsigned>(std::lround(0.01 * 10000 * std::cos(2 * M_PI * k / n) + 32768));
        wave[k] = (code - 32768.0) / 10000.0;
        page[2 * k] = static_cast<std::uint8_t>(code >> 8);
        page[2 * k + 1] = static_cast<std::uint8_t>(code & 0xFF);
    }
    ins.handle(CommandFrame{kFramePage, static_cast<std::uint16_t>((sp0 / 256) << 8), Bytes(512, 0)});
    // Page 3 holds words 768-1023: the table starts at its first word.
    ins.handle(CommandFrame{kFramePage, 0x0300, page});
    ins.handle(frame("wSet3PtUD", words({sp1, sp2, sp0, 1})));
    ins.handle(setA(49, r7));
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    const unsigned records = n * 20 + 3;
    ins.handle(frame("lRtGather", {0, 0, 0, static_cast<std::uint8_t>(records >> 8), static_cast<std::uint8_t>(records)}));
    ins.handle(frame("wImpeMode2", {0, 0, 0, 0, 49}));
    Bytes out;
    ins.produce(2.0, out, 1 << 20);
    const auto currents = decode14(out, zero, range, 16, ins.config().softGain8381);
    EXPECT_GE(currents.size(), records);
    if (currents.size() < records)
        return 0;
    // Fundamental of potential and current (from the quarter).
    std::complex<double> v{}, i{};
    for (unsigned j = 10 * n; j < 20 * n; ++j) {
        const unsigned pos = (j + n / 4) % n; // played index, from sp1 on
        const double e = wave[pos <= n / 2 ? pos : n - pos];
        const auto w = std::polar(1.0, -2 * M_PI * static_cast<double>(pos) / n);
        v += e * w;
        i += currents[j] * w;
    }
    return std::abs(v / i);
}

TEST(Instrument, AcWaveformOnARandlesCircuitGivesItsImpedance)
{
    // 100 Ohm in series with 1 kOhm || 10 uF.
    Instrument ins(InstrumentConfig{}, std::make_unique<RcCell>(100.0, 10e-6, 1000.0));
    const double f = 5529600.0 / 346 / 16 / 50;
    const std::complex<double> zc = 1000.0 / std::complex<double>(1.0, 2 * M_PI * f * 1000.0 * 10e-6);
    const double expected = std::abs(100.0 + zc);
    EXPECT_NEAR(playedImpedance(ins, 167, 1e-3), expected, 0.03 * expected); // 1E-03 A
}

// From letter D on, group B flag 0 puts the 100 ohm into the lead of an impedance
// measurement: a resistor reads 100 ohm more, a short reads the 100 ohm alone. From letter
// E on, the series mode (aSetC byte 0 received as 0) lays 20 ohm beside it and the converter
// reads a sixth of the current: the lead has 16.667 ohm, and what the current shows is six
// times the resistor with it.
TEST(Instrument, TheImpedanceLeadTakesTheSeriesResistorOnGroupBFlagZero)
{
    const struct {
        int version;
        double ohms;
        std::uint8_t flags, setC;
        double expected;
    } cases[] = {
        {4, 500, 0xF0, 0x01, 500},
        {4, 500, 0xF1, 0x01, 600},
        {4, 1e-3, 0xF1, 0x01, 100},
        {5, 500, 0xF1, 0x01, 600},
        {5, 10, 0xF1, 0x00, 6 * (10 + 100.0 / 6)},
        {5, 1e-3, 0xF1, 0x00, 100},
    };
    for (const auto& c : cases) {
        ImpedanceCircuit circuit;
        circuit.kind = ImpedanceCircuit::Kind::Resistor;
        circuit.rs = c.ohms;
        InstrumentConfig config;
        config.version = c.version;
        Instrument ins(config, std::make_unique<ImpedanceCell>(circuit));
        ins.handle(frame("aSetB", {c.flags, 0, 0, 0, 0, 0, 0, 0}));
        ins.handle(frame("aSetC", {c.setC, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_NEAR(playedImpedance(ins, 167, 1e-3), c.expected, 0.01 * c.expected)
            << c.version << " " << c.ohms << " " << int(c.flags) << " " << int(c.setC);
    }
}

TEST(Instrument, WatchdogThatIsNotFedSwitchesTheCellOff)
{
    Instrument ins;
    ins.handle(setA(49));
    ins.handle(frame("aFeedWatchDog", {1, 2}));
    ins.handle(frame("lRtGather", {0, 0, 0, 0x27, 0x10}));
    ins.handle(frame("wOnePhase", {0, 0, 0, 0x27, 0x10}));
    Bytes out;
    for (int k = 0; k < 4; ++k) { // fed every second: keeps running
        ins.produce(1.0, out, 1 << 20);
        ins.handle(frame("aFeedWatchDog", {1, 2}));
    }
    EXPECT_TRUE(ins.acquiring());
    ins.produce(1.5, out, 1 << 20);
    EXPECT_TRUE(ins.acquiring());
    ins.produce(1.0, out, 1 << 20);
    EXPECT_FALSE(ins.acquiring());
    EXPECT_FALSE(ins.electrodeConnected());
    EXPECT_EQ(ins.watchdogResets(), 1);
    // Switched off with enable 0, it never runs out.
    ins.handle(setA(49));
    ins.handle(frame("aFeedWatchDog", {0, 2}));
    ins.idle(100.0);
    EXPECT_TRUE(ins.electrodeConnected());
}

TEST(Instrument, CycleSpringTurnsAtTheVoltageLimitsAndEndsAfterItsHalfCycles)
{
    BatteryParams bp;
    bp.capacityAh = 1e-6; // 1 mA fills it in 3.6 s
    Instrument ins(InstrumentConfig{}, std::make_unique<BatteryCell>(bp));
    const int zero = measuredZero(ins);
    const double sg = ins.config().softGain8381;
    // Forced current, potential measured on the 10 V channel.
    ins.handle(frame("aSetA", Bytes{19, 33, 56, 90, 146, 167, 177, 64}));
    auto sumCode = [&](double volts) {
        return static_cast<unsigned>(std::lround((volts * 3200.0 / sg + 32768 + zero) * 16));
    };
    const unsigned hi = sumCode(4.0), lo = sumCode(3.3);
    ins.handle(frame("lSetLimitHighLow", {1, static_cast<std::uint8_t>(hi >> 16), static_cast<std::uint8_t>(hi >> 8),
                                          static_cast<std::uint8_t>(hi), 1, static_cast<std::uint8_t>(lo >> 16),
                                          static_cast<std::uint8_t>(lo >> 8), static_cast<std::uint8_t>(lo)}));
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("lRtGather", {198, 0, 0x0F, 0xFF, 0xFF}));
    // Charge at +1 mA (1 V on the 1 kOhm sense resistor, 10000 codes below the zero
    // code), discharge at -1 mA, four halves.
    const Bytes codes = words({22774, 42774});
    ins.handle(frame("wCycleSpring", {6, codes[0], codes[1], codes[2], codes[3], 0, 0, 4}));
    Bytes out;
    for (int k = 0; k < 600 && ins.acquiring(); ++k)
        ins.produce(0.05, out, 1 << 20);
    EXPECT_FALSE(ins.acquiring());
    ReadingState r;
    StreamInputs in;
    in.NumPreSample = 16;
    in.gSoftGain8381 = static_cast<float>(sg);
    const auto res = decodeRecords(kFrameMode14, out, r, in, zero);
    EXPECT_EQ(r.mEndMarks, 2);
    // Count the turns: the voltage rises to 4.0 V, falls to 3.3 V, twice.
    std::vector<double> v;
    for (int i = 0; i + 2 < res.count; ++i)
        v.push_back(r.mReading1[static_cast<std::size_t>(i)] * 10.0 / 32000.0);
    int turns = 0;
    bool rising = true;
    for (double x : v)
        if (rising ? x > 3.98 : x < 3.32) {
            ++turns;
            rising = !rising;
        }
    EXPECT_EQ(turns, 4); // up to 4.0, down to 3.3, up, down
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 4.0, 0.01);
    EXPECT_NEAR(*std::min_element(v.begin(), v.end()), 3.3, 0.01);
    EXPECT_NEAR(v.back(), 3.3, 0.01); // the last half is a discharge to its limit
}

TEST(Instrument, SweepTurnsBackAtTheCurrentLimitAndFlagsItInTheTag)
{
    // Rising sweep from 0 V in 10 mV steps over 1 kOhm; the anodic limit of 0.25 mA
    // (0.25 V) is a low limit on the summed words, since anodic current reads low.
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1000.0));
    const int zero = measuredZero(ins);
    const double sg = ins.config().softGain8381;
    ins.handle(frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
    ins.handle(frame("wFillRam", words({dacCode(0.0), 100, 103})));
    ins.handle(frame("wSet3PtUD", {0, 0, 0, 100, 0, 0, 0, 1}));
    ins.handle(frame("wLoadDac1", words({dacCode(0.0)}))); // the first point, before the table
    ins.handle(setA(49, 167)); // 1E-03 A
    const auto low = static_cast<unsigned>(std::lround((0.25e-3 / (-1e-3 / 32000.0) / sg + 32768 + zero) * 16));
    ins.handle(frame("lSetLimitHighLow", {0, 0x0F, 0xFF, 0xF0, 1, static_cast<std::uint8_t>(low >> 16),
                                          static_cast<std::uint8_t>(low >> 8), static_cast<std::uint8_t>(low)}));
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("lRtGather", {0, 0, 0, 0, 60}));
    ins.handle(frame("wLinearSweep", {0, 0, 0, 0, 60}));
    Bytes out;
    ins.produce(1.0, out, 1 << 20);
    ReadingState r;
    const auto currents = decode14(out, zero, 1e-3, 16, sg, &r);
    ASSERT_GE(currents.size(), 60u);
    // After the first point, up to the first reading past the limit (0.26 V), then back down.
    EXPECT_LT(r.mTags[26], 8);
    EXPECT_GE(r.mTags[27], 8);
    EXPECT_NEAR(currents[27], 0.26e-3, 1e-3 / 32000.0);
    EXPECT_NEAR(currents[28], 0.25e-3, 1e-3 / 32000.0);
    EXPECT_NEAR(currents[51], 0.02e-3, 1e-3 / 32000.0);
}

TEST(Instrument, DifferentialPulsesPlayBaseThenPulseTableAndGatherNoRest)
{
    // Two interleaved tables from 0 V in 10 mV steps: the base and the base + 50 mV.
    // Rest 5, part 1 = 3 + window 2, part 2 = 3 + window 2 conversions.
    Instrument ins(InstrumentConfig{}, std::make_unique<ResistorCell>(1000.0));
    const int zero = measuredZero(ins);
    for (unsigned k = 0; k < 2; ++k) {
        ins.handle(frame("wSet3PtUD", {0, static_cast<std::uint8_t>(k), 0xFF, 0xFF, 0, 0, 0, 1}));
        const auto w = words({dacCode(k == 0 ? 0.0 : 0.05), 100, 13});
        ins.handle(frame("wFillRam", {w[0], w[1], w[2], w[3], w[4], w[5], 2}));
    }
    ins.handle(frame("wSetPhase1", {0, 0, 5, 0, 0, 3}));
    ins.handle(frame("wSetPhase2", {0, 0, 3, 0, 0, 2}));
    ins.handle(frame("wSet3PtUD", {0, 0, 0, 22, 0, 0, 0, 1}));
    ins.handle(setA(49, 167)); // 1E-03 A
    ins.handle(frame("wSetFreqWord", words({65190})));
    ins.handle(frame("lSetPreOverSample", {0, 16, 0, 0, 1}));
    ins.handle(frame("lRtGather", {0, 0, 0, 0, 100})); // (5 + 5) x 10 points
    ins.handle(frame("wFourPhase", {0, 0, 0, 0, 13, 1}));
    // 15 conversions a point at 998.8 a second, 10 of them gathered.
    Bytes out;
    ins.produce(0.1, out, 1 << 20);
    EXPECT_EQ(out.size(), 66u * 4);
    ins.produce(1.0, out, 1 << 20);
    const auto currents = decode14(out, zero, 1e-3, 16, ins.config().softGain8381);
    ASSERT_EQ(currents.size(), 102u);
    for (std::size_t p = 0; p < 10; ++p)
        for (std::size_t j = 0; j < 10; ++j) {
            const double e = 0.01 * static_cast<double>(p) + (j < 5 ? 0.0 : 0.05);
            ASSERT_NEAR(currents[p * 10 + j], e / 1000.0, 1e-3 / 32000.0) << p << " " << j;
        }
}

TEST(Instrument, FallingRampAndPagesFillTheSameMemory)
{
    Instrument ins;
    // A falling step carries 32768 in the step word.
    ins.handle(frame("wFillRam", words({40000, 32768 + 100, 5})));
    EXPECT_EQ(ins.ram(0), 40000);
    EXPECT_EQ(ins.ram(4), 39600);
    Bytes page(512);
    for (std::size_t j = 0; j < 256; ++j) {
        page[2 * j] = static_cast<std::uint8_t>((1000 + j) >> 8);
        page[2 * j + 1] = static_cast<std::uint8_t>((1000 + j) & 0xFF);
    }
    const auto reply = ins.handle(CommandFrame{kFramePage, 0x0100, page});
    ASSERT_TRUE(reply); // each page is answered before the next is sent
    EXPECT_EQ(ins.ram(256), 1000);
    EXPECT_EQ(ins.ram(511), 1255);
}

} // namespace
} // namespace kvn::sim
