/*
 * Checks how a command line becomes simulator settings. Each test hands parseOptions a list of
 * arguments with a SimOptions to fill and a string for the error text, then compares the fields.
 * Two tests go one step further, passing the filled options to instrumentConfig or makeCell to see
 * that the switches reach what is built from them. The last one covers input that must be
 * rejected.
 */
#include "sim/options.h"

#include <gtest/gtest.h>

namespace kvn::sim {
namespace {

TEST(Options, EveryFaultSwitchHasAFlag)
{
    SimOptions o;
    QString error;
    // The switches without a value, --no-reply and --wrong-echo, stand between ones that take a
    // value, so a parser that consumed one argument too many would fail here.
    ASSERT_TRUE(parseOptions({"--as-com", "3", "--cell", "redox", "--drop-rate", "0.01", "--corrupt-rate",
                              "0.002", "--reply-delay", "300", "--no-reply", "--wrong-echo",
                              "--pull-cable-after", "500", "--seed", "9", "--noise", "0", "--drift", "2e-9"},
                             o, error))
        << error.toStdString();
    EXPECT_EQ(o.asCom, 3);
    EXPECT_EQ(o.cell, "redox");
    EXPECT_DOUBLE_EQ(o.faults.dropRate, 0.01);
    EXPECT_DOUBLE_EQ(o.faults.corruptRate, 0.002);
    EXPECT_EQ(o.faults.replyDelayMs, 300);
    EXPECT_TRUE(o.faults.noReply);
    EXPECT_TRUE(o.faults.wrongEcho);
    EXPECT_EQ(o.faults.pullCableAfterRecords, 500);
    EXPECT_EQ(o.faults.seed, 9u);
    EXPECT_DOUBLE_EQ(o.noiseCounts, 0.0);
    EXPECT_DOUBLE_EQ(o.drift, 2e-9);
    EXPECT_DOUBLE_EQ(SimOptions{}.drift, 0.0); // the cell does not drift unless asked
}

TEST(Options, TheEepromFileIsNamedOnlyWhenAsked)
{
    SimOptions o;
    QString error;
    ASSERT_TRUE(parseOptions({}, o, error));
    EXPECT_TRUE(o.eepromFile.isEmpty());
    ASSERT_TRUE(parseOptions({"--eeprom", "/tmp/a b/eeprom.bin"}, o, error)) << error.toStdString();
    EXPECT_EQ(o.eepromFile, "/tmp/a b/eeprom.bin");
}

TEST(Options, TheExtenderSwitchesFitTheEBoard)
{
    // The third row gives only --extender-no-type, yet expects both flags: that switch also fits
    // the extender.
    const struct {
        QStringList args;
        bool fitted, silentType;
    } cases[] = {
        {{}, false, false},
        {{"--extender"}, true, false},
        {{"--extender-no-type"}, true, true},
    };
    for (const auto& c : cases) {
        SimOptions o;
        QString error;
        ASSERT_TRUE(parseOptions(c.args, o, error)) << error.toStdString();
        const InstrumentConfig config = instrumentConfig(o);
        EXPECT_EQ(config.extenderFitted, c.fitted) << c.args.join(' ').toStdString();
        EXPECT_EQ(config.extenderTypeSilent, c.silentType) << c.args.join(' ').toStdString();
    }
}

TEST(Options, TheCorrodingElectrodeTakesItsValues)
{
    SimOptions o;
    QString error;
    // The value -0.3 starts with a dash and must still be read as a number, not as another switch.
    ASSERT_TRUE(parseOptions({"--cell", "corrosion", "--ecorr", "-0.3", "--icorr", "2e-5", "--ba", "0.04", "--bc",
                              "0.09", "--area", "0.5"},
                             o, error))
        << error.toStdString();
    const auto cell = makeCell(o);
    // The cast gives null for any other kind of cell, and the assertion then ends the test before
    // c is used.
    const auto* c = dynamic_cast<const CorrosionCell*>(cell.get());
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->params().ecorr, -0.3);
    EXPECT_DOUBLE_EQ(c->params().icorr, 2e-5);
    EXPECT_DOUBLE_EQ(c->params().ba, 0.04);
    EXPECT_DOUBLE_EQ(c->params().bc, 0.09);
    EXPECT_DOUBLE_EQ(c->params().area, 0.5);
    // At the potential given as --ecorr the net current must vanish.
    EXPECT_DOUBLE_EQ(c->faradaic(-0.3), 0.0);
}

TEST(Options, BadValuesAreRefused)
{
    // Covers a number too large, a missing value, an unknown cell or switch, text for a number,
    // zero or negative parameters and an empty file name.
    const QStringList bad[] = {{"--as-com", "17"}, {"--as-com"}, {"--drop-rate", "2"}, {"--cell", "impedance"},
                               {"--frobnicate"}, {"--reply-delay", "soon"}, {"--icorr", "0"}, {"--ba", "-1"},
                               {"--drift", "2"}, {"--eeprom"}, {"--eeprom", ""}};
    for (const auto& args : bad) {
        SimOptions o;
        QString error;
        EXPECT_FALSE(parseOptions(args, o, error)) << args.join(' ').toStdString();
        // Refusal alone is not enough; a message must come with it.
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace kvn::sim
