/*
 * Checks how the bytes of a running scan are cut into records and turned into readings, flags and
 * handler calls. The StreamTest cases put bytes on the simulated link and advance the clock by one
 * timer period, so record splitting, resynchronisation and the host hooks run together, and a
 * sample hook logs what it is handed. The StreamDecode cases call decodeRecords directly on a
 * ReadingState of their own, where formulas and error counts can be followed record by record. In
 * both, state is carried from one call to the next, so the order of calls is part of what is
 * tested.
 */
#include "link/frame.h"
#include "link/stream_decoder.h"
#include "link_fixture.h"

#include <random>
#include <vector>

namespace kvn::test {
namespace {

// A record of modes 4, 14 and 24: tag nibble, 20-bit sum, check byte.
Bytes sumRecord(int tag, std::uint32_t sum)
{
    // Tag 3 with sum 0x20002 gives 32 00 02: the tag fills the upper nibble of byte 0, bits 16 to
    // 19 of the sum the lower one. Higher bits of the sum are cut off.
    Bytes r{static_cast<std::uint8_t>((tag << 4) | ((sum >> 16) & 0x0F)),
            static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)};
    // Computed while r still holds three bytes, so the check byte does not cover itself.
    r.push_back(checkByte(r));
    return r;
}

// Two 16-bit words, high byte first, plus the fifth byte that mode 1213 carries.
Bytes wordRecord(std::uint16_t w1, std::uint16_t w2, bool fifthByte)
{
    Bytes r{static_cast<std::uint8_t>(w1 >> 8), static_cast<std::uint8_t>(w1),
            static_cast<std::uint8_t>(w2 >> 8), static_cast<std::uint8_t>(w2)};
    // The value stays 0x5A whatever the words hold, and the split test still expects no record
    // errors in mode 1213.
    if (fifthByte)
        r.push_back(0x5A);
    return r;
}

void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

// What a handler saw: every reading of every tick, in order.
struct Seen {
    // Entry i of the vectors down to tags belongs to one reading, whereas counts gets one entry
    // per handler call.
    std::vector<float> reading1, reading2;
    std::vector<bool> over1, over2, mark;
    std::vector<int> tags;
    std::vector<int> counts;
    // Keeps only what the frame mode writes; the rest of the arrays holds older ticks.
    Seen written(std::int32_t mode, bool fast) const
    {
        // Starts empty, so an array that the mode does not write compares as empty with empty.
        Seen s;
        s.reading1 = reading1;
        if (mode == kFrameMode1212 || mode == kFrameMode1213) {
            s.reading2 = reading2;
            s.over1 = over1;
            s.over2 = over2;
        }
        // With the fast converter, mode 14 is compared by reading1 alone.
        if (mode == kFrameMode14 && !fast) {
            s.over1 = over1;
            s.tags = tags;
        }
        if (mode == kFrameMode24) {
            s.mark = mark;
            s.tags = tags;
        }
        return s;
    }
    // counts is left out on purpose: the same stream cut into other ticks gives other counts
    // although the readings agree.
    bool operator==(const Seen& o) const
    {
        return reading1 == o.reading1 && reading2 == o.reading2 && over1 == o.over1 &&
               over2 == o.over2 && mark == o.mark && tags == o.tags;
    }
};

class StreamTest : public LinkFixture {
protected:
    StreamTest()
    {
        // With this status incoming bytes are taken as scan records and not parsed as command
        // replies.
        run.mRTScanStatus = ScanAcquiring;
        run.mMonit = 17;
        // The first count entries are copied inside the hook because the next tick writes over
        // them.
        link->host.takeSamples = [this](SampleHandler h, std::int16_t& count) {
            handlers.push_back(h);
            const auto& r = link->readings;
            seen.counts.push_back(count);
            for (int i = 0; i < count; ++i) {
                seen.reading1.push_back(r.mReading1[i]);
                seen.reading2.push_back(r.mReading2[i]);
                seen.over1.push_back(r.mOverflow1[i]);
                seen.over2.push_back(r.mOverflow2[i]);
                seen.mark.push_back(r.mChannelMark[i]);
                seen.tags.push_back(r.mTags[i]);
            }
        };
        // Each tag has a scale of its own, so a mode 4 reading decoded under the wrong tag is
        // wrong in value too.
        for (int t = 0; t < 16; ++t)
            link->readings.mRangeScale[t] = static_cast<float>(t + 1);
        // Divisor, zeros and gains are kept away from 0 and 1, so that a step dropped from a
        // formula changes the reading.
        link->inputs.NumPreSample = 4;
        link->state.gVadZero = 3;
        link->inputs.gSoftGain8381 = 0.5f;
        link->inputs.gSoftGain850 = 0.25f;
        link->inputs.gGainE2 = 2.0f;
        link->readings.mVadZero2 = -5;
        link->readings.mFastCount = 8;
    }

    // The timer period is 50 ms, so one call is one tick with these bytes waiting. A longer
    // advance would fire more ticks and change the counts.
    void tick(const Bytes& bytes)
    {
        reply(bytes);
        clock.advance(50);
    }

    Seen seen;
    std::vector<SampleHandler> handlers;
};

// A stream of every mode with over-range words, tag changes and varied sums.
Bytes streamOf(std::int32_t mode, int records)
{
    Bytes out;
    // Seeding with the mode gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(static_cast<unsigned>(mode));
    for (int i = 0; i < records; ++i) {
        // A zero every 17 records puts an over-range second word into the two-word modes, as
        // 0xFFFF every 13 records does for the first word.
        const std::uint32_t value = i % 17 == 0 ? 0 : rng() & 0xFFFFF;
        // The tag steps every 25 records: 0 for records 0 to 24, 1 for 25 to 49, and 0 again from
        // record 200. In mode 4 a change starts a hold of ten records, which a split must neither
        // shorten nor restart.
        const int tag = (i / 25) % 8;
        if (mode == kFrameMode1212 || mode == kFrameMode1213)
            append(out, wordRecord(i % 13 == 0 ? 0xFFFF : value & 0xFFFF,
                                   static_cast<std::uint16_t>(value >> 4), mode == kFrameMode1213));
        else
            append(out, sumRecord(tag, value));
    }
    return out;
}

TEST_F(StreamTest, RecordsSplitAtAnyPointGiveTheSameReadings)
{
    // The stream is decoded once in a single tick as the reference, then five times in random
    // pieces that must give the same readings.
    for (std::int32_t mode : {kFrameMode4, kFrameMode14, kFrameMode24, kFrameMode1212,
                              kFrameMode1213}) {
        for (bool fast : {false, true}) {
            if (fast && mode != kFrameMode14)
                continue;
            const Bytes stream = streamOf(mode, 300);
            run.mTMode = mode;
            link->readings.mf_FastAdc = fast;

            // Clears what the decoder carries between records. Without this the range hold or the
            // channel toggle at the end of one pass would colour the first records of the next.
            auto fresh = [&] {
                seen = Seen{};
                link->readings.previousTag = 0;
                link->readings.heldReading = 0;
                link->readings.mRangeSettle = 0;
                link->readings.mf_ChannelToggle = false;
            };
            fresh();
            tick(stream);
            const Seen whole = seen.written(mode, fast);
            // Checked first, since two passes that both lost records could still compare equal.
            ASSERT_EQ(whole.reading1.size(), 300u) << mode;

            std::mt19937 rng(7);
            for (int trial = 0; trial < 5; ++trial) {
                fresh();
                std::size_t at = 0;
                while (at < stream.size()) {
                    // Pieces are 0 to 22 bytes long, so ticks without data, ticks with less than a
                    // record and cuts inside a record all occur.
                    const std::size_t n = std::min<std::size_t>(rng() % 23, stream.size() - at);
                    tick(Bytes(stream.begin() + at, stream.begin() + at + n));
                    at += n;
                }
                // One more tick without new bytes: it must add no reading, and nothing may be left
                // waiting.
                tick({});
                EXPECT_TRUE(seen.written(mode, fast) == whole) << "mode " << mode << " fast " << fast;
                EXPECT_EQ(hostEnd->bytesWaiting(), 0u);
            }
            // The count is not reset between passes, so a cut mistaken for a damaged record in an
            // earlier pass would still show here.
            EXPECT_EQ(link->readings.mRecordErrors, 0) << mode;
        }
    }
}

TEST_F(StreamTest, IncompleteRecordWaitsForTheNextTick)
{
    run.mTMode = kFrameMode14;
    Bytes b = sumRecord(0, 0x8000);
    append(b, {0x01, 0x02, 0x03});
    // Seven bytes arrive: the first four make one record, the other three stay in the port until
    // the rest comes.
    tick(b);
    EXPECT_EQ(seen.counts, std::vector<int>{1});
    EXPECT_EQ(hostEnd->bytesWaiting(), 3u);

    // Less than a record and no resynchronisation pending: no handler call at all.
    run.mTMode = kFrameMode1213;
    // Drops the three left-over bytes. Together with the next four they would make seven, enough
    // for a five-byte record of mode 1213.
    hostEnd->clearInput();
    tick(wordRecord(1, 2, false));
    EXPECT_EQ(seen.counts, std::vector<int>{1});

    // A frame mode without records reads nothing, yet the handler runs with 0.
    run.mTMode = 0;
    tick({});
    EXPECT_EQ(seen.counts, (std::vector<int>{1, 0}));
    // These are the four bytes of the short mode 1213 record, left untouched by mode 0.
    EXPECT_EQ(hostEnd->bytesWaiting(), 4u);
}

// Compares single records with readings worked out by hand; the last argument of decodeRecords is
// the zero subtracted from the word.
TEST(StreamDecode, ReadingFormulasOfEachMode)
{
    StreamInputs in;
    in.NumPreSample = 1;
    ReadingState r;
    // The example record: S = 0x8000, sum 0x100, W = 0x8000, reading 0.
    DecodeResult res = decodeRecords(kFrameMode14, hex("00 80 00 80"), r, in, 0);
    EXPECT_EQ(res.count, 1);
    EXPECT_EQ(r.mReading1[0], 0.0f);
    EXPECT_TRUE(r.mf_LastRecordGood);
    EXPECT_FALSE(r.mf_Resync);
    EXPECT_EQ(res.lastWord, 0x8000);

    // Here fast selects the fast converter and toggle marks the record as potential in mode 24.
    // The expected reading is written as (word - zero - 32768) * gain, with the two constants
    // often joined: 2 + 32768 = 32770.
    struct Case {
        const char* what;
        std::int32_t mode;
        bool fast, toggle;
        Bytes record;
        float reading1;
        bool overflow;
        int tag;
    };
    in.NumPreSample = 4;
    in.gSoftGain8381 = 0.5f;
    in.gSoftGain850 = 0.25f;
    // The over-range row of mode 14 has 0x3FFFC / 4 = 65535, the top of the 16-bit range. For the
    // fast converter 4 * 0x1FFF8 / 8 = 65532 already counts as over-range. The mode 24 current row
    // gives 254 * 0.5 * 3 = 381, the potential row 256 * 0.25 * 2 = 128.
    const Case cases[] = {
        // S = 0x20002 / 4 = 32768.5 -> 32768 (half to even), minus zero 2 -> -2 * 0.5.
        {"14 half to even", kFrameMode14, false, false, sumRecord(3, 0x20002), -1.0f, false, 3},
        // S = 0x20006 / 4 = 32769.5 -> 32770.
        {"14 half up to even", kFrameMode14, false, false, sumRecord(3, 0x20006), 0.0f, false, 3},
        {"14 over-range", kFrameMode14, false, false, sumRecord(1, 0x3FFFC), (65535 - 32770) * 0.5f,
         true, 1},
        // Fast converter: 4 * S / mFastCount (8) with gain 850.
        {"14 fast", kFrameMode14, true, false, sumRecord(2, 0x10000), (32768 - 32770) * 0.25f, false,
         2},
        {"14 fast over-range", kFrameMode14, true, false, sumRecord(2, 0x1FFF8), (65532 - 32770) * 0.25f,
         true, 2},
        // Mode 24 current record: W = S / 4 scaled by mCurrentScale (3).
        {"24 current", kFrameMode24, false, false, sumRecord(5, 0x20400), (33024 - 32770) * 0.5f * 3,
         false, 5},
        // Potential record: 4 * S / 4, no zero, mPotentialScale (2).
        {"24 potential", kFrameMode24, false, true, sumRecord(5, 0x8100), (33024 - 32768) * 0.25f * 2,
         false, 5},
    };
    for (const auto& c : cases) {
        // A new state for each row, because an overflow flag set by one row would otherwise still
        // be set in the next.
        ReadingState s;
        s.mf_FastAdc = c.fast;
        s.mf_ChannelToggle = c.toggle;
        s.mFastCount = 8;
        s.mCurrentScale = 3;
        s.mPotentialScale = 2;
        decodeRecords(c.mode, c.record, s, in, 2);
        EXPECT_FLOAT_EQ(s.mReading1[0], c.reading1) << c.what;
        EXPECT_EQ(s.mf_Overflow, c.overflow) << c.what;
        EXPECT_EQ(s.mRangeTag, c.tag) << c.what;
        // The fast converter is left out here, since its tag and overflow are compared through
        // mRangeTag and mf_Overflow alone.
        if (c.mode == kFrameMode14 && !c.fast) {
            EXPECT_EQ(s.mOverflow1[0], c.overflow) << c.what;
            EXPECT_EQ(s.mTags[0], c.tag) << c.what;
        }
        // The mark holds the toggle as it was before the record; the toggle itself has flipped
        // afterwards.
        if (c.mode == kFrameMode24) {
            EXPECT_EQ(s.mChannelMark[0], c.toggle) << c.what;
            EXPECT_EQ(s.mf_ChannelToggle, !c.toggle) << c.what;
        }
    }
}

// Each channel has its own zero: 6 from the argument for the first, mVadZero2 for the second.
// Subtracting -4 adds 4, so 0x7FF0 gives (32752 + 4 - 32768) * 2 = -24.
TEST(StreamDecode, TwoChannelWords)
{
    StreamInputs in;
    in.gSoftGain8381 = 0.5f;
    in.gGainE2 = 2.0f;
    ReadingState r;
    r.mVadZero2 = -4;
    Bytes b = wordRecord(0x8010, 0x0000, true);
    append(b, wordRecord(0xFFFF, 0x7FF0, true));
    EXPECT_EQ(decodeRecords(kFrameMode1213, b, r, in, 6).count, 2);
    EXPECT_FLOAT_EQ(r.mReading1[0], (0x8010 - 6 - 32768) * 0.5f);
    EXPECT_FLOAT_EQ(r.mReading2[0], (0 + 4 - 32768) * 2.0f);
    EXPECT_FALSE(r.mOverflow1[0]);
    // Over-range is judged on the raw word at both ends: 0x0000 here, 0xFFFF in the second record.
    EXPECT_TRUE(r.mOverflow2[0]);
    EXPECT_TRUE(r.mOverflow1[1]);
    EXPECT_FALSE(r.mOverflow2[1]);
    EXPECT_FLOAT_EQ(r.mReading2[1], (0x7FF0 + 4 - 32768) * 2.0f);
    EXPECT_TRUE(r.mf_Overflow);
    // Only the first record had its second word over-range, so the flag outlives the good word
    // that follows.
    EXPECT_TRUE(r.mf_OverflowE2);
}

// A single damaged record after a good one is forgiven. From the second on, mode 4 counts each of
// them, while mode 14 counts every other one.
TEST(StreamDecode, RecordCheckCountsErrorsByMode)
{
    const Bytes good = sumRecord(0, 0x1234);
    const Bytes bad = hex("00 12 34 00");
    // Errors after each damaged record of a run of damaged records after a good one.
    struct Case {
        std::int32_t mode;
        std::vector<int> errorsAfter;
    };
    const Case cases[] = {{kFrameMode4, {0, 1, 2, 3}}, {kFrameMode14, {0, 1, 1, 2}}};
    for (const auto& c : cases) {
        // One state serves the whole run, because whether a record counts depends on those before
        // it.
        ReadingState r;
        StreamInputs in;
        decodeRecords(c.mode, good, r, in, 0);
        for (std::size_t k = 0; k < c.errorsAfter.size(); ++k) {
            decodeRecords(c.mode, bad, r, in, 0);
            EXPECT_EQ(r.mRecordErrors, c.errorsAfter[k]) << c.mode << " record " << k;
            // Resynchronisation is asked for with the first counted error and stays pending, also
            // at the third record of mode 14, which adds no error.
            EXPECT_EQ(r.mf_Resync, c.errorsAfter[k] > 0) << c.mode << " record " << k;
        }
        // Mode 24 records are not checked.
        ReadingState r24;
        decodeRecords(kFrameMode24, bad, r24, in, 0);
        decodeRecords(kFrameMode24, bad, r24, in, 0);
        EXPECT_EQ(r24.mRecordErrors, 0);
    }
    // The count stops at 10000. Two damaged records are needed, as the first may be forgiven and
    // would prove nothing.
    ReadingState r;
    r.mRecordErrors = 10000;
    StreamInputs in;
    decodeRecords(kFrameMode4, bad, r, in, 0);
    decodeRecords(kFrameMode4, bad, r, in, 0);
    EXPECT_EQ(r.mRecordErrors, 10000);
}

// Records of four 0xFF bytes are counted up to two and skip the record check, yet still yield a
// reading.
TEST(StreamDecode, EndMarksCountToTwoAndLeaveTheCheckAlone)
{
    const Bytes mark = hex("FF FF FF FF");
    for (std::int32_t mode : {kFrameMode4, kFrameMode14}) {
        ReadingState r;
        StreamInputs in;
        decodeRecords(mode, hex("00 12 34 00"), r, in, 0); // damaged: check state moves
        // Taken after the damaged record, so the comparison below starts from a check state that
        // has already moved.
        const bool lastGood = r.mf_LastRecordGood;
        const int errors = r.mRecordErrors;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(decodeRecords(mode, mark, r, in, 0).count, 1); // still a reading
            // The third mark leaves the count at 2.
            EXPECT_EQ(r.mEndMarks, std::min(k, 2)) << mode;
            EXPECT_EQ(r.mf_LastRecordGood, lastGood) << mode;
            EXPECT_EQ(r.mRecordErrors, errors) << mode;
        }
    }
}

// After a tag change mode 4 repeats the last reading of the old range for ten records, then goes
// over to the new scale.
TEST(StreamDecode, RangeChangeInMode4HoldsTheOldReadingForTenRecords)
{
    StreamInputs in;
    in.NumPreSample = 1;
    ReadingState r;
    r.mRangeScale.fill(1.0f);
    r.mRangeScale[2] = 10.0f;
    r.mRangeHoldoff = 12;
    Bytes b;
    append(b, sumRecord(0, 32768 + 5)); // reading 5 in range 0
    for (int k = 0; k < 12; ++k)
        append(b, sumRecord(2, 32768 + 100 + k)); // range 2, x10
    decodeRecords(kFrameMode4, b, r, in, 0);
    EXPECT_EQ(r.mReading1[0], 5.0f);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(r.mReading1[k], 5.0f) << k;
    // Index 11 is the record with k = 10, the first after the hold: 110 * 10 = 1100.
    EXPECT_EQ(r.mReading1[11], 1100.0f);
    EXPECT_EQ(r.mReading1[12], 1110.0f);
    EXPECT_TRUE(r.mf_RangeSettled);
    EXPECT_EQ(r.mRangeSettle, 0);
    EXPECT_EQ(r.mRangeHoldoff, 0);
    EXPECT_EQ(r.mRangeTag, 2);

    // Settled only on the tenth held record.
    ReadingState s;
    s.mRangeScale.fill(1.0f);
    // One record per call, so the progress of the hold has to survive in the state between calls.
    // The flag is tested before each decode, that is after 0 to 9 held records.
    for (int k = 0; k < 10; ++k) {
        EXPECT_FALSE(s.mf_RangeSettled) << k;
        decodeRecords(kFrameMode4, sumRecord(k == 0 ? 1 : 1, 32768), s, in, 0);
    }
    EXPECT_TRUE(s.mf_RangeSettled);
}

TEST_F(StreamTest, Mode24AlternatesStartingWithACurrentRecord)
{
    run.mTMode = kFrameMode24;
    Bytes b;
    for (int k = 0; k < 5; ++k)
        append(b, sumRecord(k, 0x20000));
    // Five records are an odd number, so the toggle ends true and the next tick would start with a
    // potential record.
    tick(b);
    EXPECT_EQ(seen.mark, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(seen.tags, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(link->readings.mf_ChannelToggle);
}

// While resynchronisation is pending, a tick drops one byte and tests the four that follow, so it
// needs five waiting bytes.
TEST_F(StreamTest, ResynchronisationShiftsOneBytePerTick)
{
    run.mTMode = kFrameMode14;
    link->readings.mf_Resync = true;
    tick(hex("00 12 34"));
    tick(hex("00"));
    EXPECT_TRUE(handlers.empty());
    EXPECT_EQ(hostEnd->bytesWaiting(), 4u); // four bytes are not enough to try

    // A fifth byte: the first is dropped, the next four pass, the handler gets 0.
    hostEnd->clearInput();
    Bytes b{0x77};
    append(b, sumRecord(0, 0x1234));
    tick(b);
    EXPECT_FALSE(link->readings.mf_Resync);
    EXPECT_EQ(seen.counts, std::vector<int>{0});
}

// Removes one byte from a stream and expects a bounded number of errors and correct readings again
// later on, once in mode 4 and once in mode 14.
TEST_F(StreamTest, LostByteCountsAnErrorAndAlignmentIsFoundAgain)
{
    for (std::int32_t mode : {kFrameMode4, kFrameMode14}) {
        run.mTMode = mode;
        // The log and the check state of the previous mode would otherwise enter the counts and
        // indexes below.
        seen = Seen{};
        link->readings.mRecordErrors = 0;
        link->readings.mf_Resync = false;
        link->readings.mf_LastRecordGood = true;
        link->inputs.NumPreSample = 1;
        // With scale 1 for each tag, both modes reduce to the same formula and can share
        // expected().
        link->readings.mRangeScale.fill(1.0f);
        std::vector<std::uint32_t> sums;
        Bytes stream;
        // The top nibble runs 0, 5, 10, 15, 4 and so on, so neighbours always differ. The low part
        // ends at 0x1000 + 37 * 199 = 11459 and does not spill into that nibble.
        for (int k = 0; k < 200; ++k) {
            // A slip of one byte shows only where byte 0 changes from one record to the
            // next (the shifted record's sum is the difference of the two); vary it.
            sums.push_back(static_cast<std::uint32_t>(((k * 5) % 16) << 16 | (0x1000 + 37 * k)));
            append(stream, sumRecord(0, sums.back()));
        }
        // Index 202 is the third byte of record 50, so records 0 to 49 stay whole.
        stream.erase(stream.begin() + 4 * 50 + 2); // a byte lost in record 50
        // 32 bytes make eight records per tick, which is where the upper bound of 8 errors comes
        // from.
        for (std::size_t at = 0; at < stream.size(); at += 32)
            tick(Bytes(stream.begin() + at,
                       stream.begin() + std::min(stream.size(), at + 32)));
        for (int k = 0; k < 6; ++k)
            tick({});

        // The misaligned records of the tick of the loss are still decoded and checked, so
        // the count depends on where the tick ends; never more than that tick's records.
        EXPECT_GE(link->readings.mRecordErrors, 1) << mode;
        EXPECT_LE(link->readings.mRecordErrors, 8) << mode;
        EXPECT_FALSE(link->readings.mf_Resync) << mode;
        ASSERT_GT(seen.reading1.size(), 100u);
        // The records before the loss are intact, and so are the last 100 after it.
        auto expected = [&](std::uint32_t s) {
            // The signed cast matters: the first sum, 4096, gives (4096 - 3 - 32768) * 0.5 =
            // -14337.5, while the unsigned subtraction would wrap round.
            return static_cast<float>((static_cast<std::int64_t>(s) - 3 - 32768) * 0.5);
        };
        for (int k = 0; k < 50; ++k)
            EXPECT_EQ(seen.reading1[k], expected(sums[k])) << mode << " " << k;
        // Counts back from the end, since the number of readings made around the loss is not
        // fixed. Records 50 to 99 are not judged, which leaves room to find the alignment again.
        for (int k = 1; k <= 100; ++k)
            EXPECT_EQ(seen.reading1[seen.reading1.size() - k], expected(sums[200 - k]))
                << mode << " " << k;
    }
}

// The 18 bytes form a complete reply, but during a scan they are cut into four records of four
// bytes, with two left over.
TEST_F(StreamTest, NoRepliesAreParsedWhileAcquiring)
{
    run.mTMode = kFrameMode14;
    tick(hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D"));
    EXPECT_FALSE(link->state.gf_ReplyDone);
    EXPECT_EQ(seen.counts, std::vector<int>{4});
    EXPECT_EQ(hostEnd->bytesWaiting(), 2u);
}

// Each row sets up one tick and lists the host calls it must make, in order: sample handler, lumi
// or backup, then the plot.
TEST_F(StreamTest, HandlerOfTheDataModeThenBackupAndPlot)
{
    std::vector<QString> calls;
    // Replaces the recording hook of the fixture, so seen stays empty in this test.
    link->host.takeSamples = [&](SampleHandler h, std::int16_t&) {
        calls.push_back(QStringLiteral("handler %1").arg(static_cast<int>(h)));
    };
    link->host.ReadLumiPacket = [&] { calls.push_back("lumi"); };
    link->host.FlushAutoBackup = [&] { calls.push_back("backup"); };
    link->host.PlotCurve = [&] { calls.push_back("plot"); };
    link->host.PlotRingSegments = [&] { calls.push_back("ring"); };
    auto h = [](SampleHandler s) { return QStringLiteral("handler %1").arg(static_cast<int>(s)); };

    struct Case {
        std::int32_t monit;
        bool lumi, backupDue, ring, wave, drift;
        std::int32_t technique;
        std::vector<QString> calls;
    };
    using S = SampleHandler;
    // With wave and drift both set, the wave handler wins. Ring mode swaps the plot call for the
    // ring call, the 8209 row ends after its handler, and the unlisted data mode 99 gets a plot
    // without a handler.
    const Case cases[] = {
        {17, true, false, false, false, false, 11, {h(S::TakeSamples17), "lumi", "plot"}},
        {17, false, true, true, false, false, 11, {h(S::TakeSamples17), "backup", "ring"}},
        {271, false, false, false, true, true, 271, {h(S::TakeSamples271Wave), "plot"}},
        {271, false, false, false, false, true, 271, {h(S::TakeSamples271Drift), "plot"}},
        {271, false, false, false, false, false, 271, {h(S::TakeSamples271), "plot"}},
        {10153, false, false, false, false, false, 153, {h(S::TakeSamples10153), "plot"}},
        {8209, true, false, false, false, false, 131, {h(S::TakeSamples8209)}},
        {99, false, false, false, false, false, 11, {"plot"}},
    };
    run.mTMode = kFrameMode14;
    for (const auto& c : cases) {
        calls.clear();
        run.mMonit = c.monit;
        link->run.mf_LumiOn = c.lumi;
        // A countdown of 0 makes the backup due in this tick; 5 keeps it away.
        link->readings.mBackupCountdown = c.backupDue ? 0 : 5;
        link->run.mRingMode = c.ring;
        // These inputs are pointers into the table, so the rows must stay alive while the tick
        // runs.
        link->inputs.gShowResistWave = &c.wave;
        link->inputs.gSuppressDrift = &c.drift;
        link->inputs.plnumtechnic = &c.technique;
        tick(sumRecord(0, 0x8000));
        EXPECT_EQ(calls, c.calls) << c.monit;
    }
}

TEST_F(StreamTest, StatusTextShowsAndClearsTheOverflowFlags)
{
    QString shown;
    link->host.showStatusText = [&](const QString& t) { shown = t; };
    run.mTMode = kFrameMode1212;
    // Both words are over-range, one at the low end and one at the high end. The flag is cleared
    // once its text has been shown, so the good record after it blanks the line.
    tick(wordRecord(0, 0xFFFF, false));
    EXPECT_EQ(shown, "溢出! E2溢出!");
    EXPECT_FALSE(link->readings.mf_Overflow);
    tick(wordRecord(5, 5, false));
    EXPECT_EQ(shown, "");

    // Inside a sampling window the handlers' flags show, and nothing clears them.
    link->readings.mf_WindowOverflow = true;
    link->readings.mf_WindowOverflow2 = true;
    tick(wordRecord(0, 5, false));
    EXPECT_EQ(shown, "E2溢出F！");
    EXPECT_TRUE(link->readings.mf_Overflow);

    // The battery technique adds charge, current and voltage.
    link->readings.mf_WindowOverflow = false;
    run.mMonit = 10153;
    link->readings.mChargeAh = 0.00125f;
    link->readings.mBatteryReading = 2.5f;
    link->inputs.RhScale = 10.0f;
    link->host.lastWorkY = [] { return 3.7f; };
    // The words are good, but the overflow flag left from the previous tick still leads the text.
    // The current is the battery reading over RhScale: 2.5 / 10 = 0.25.
    tick(wordRecord(5, 5, false));
    EXPECT_EQ(shown, "溢出! 电量：0.001250  电流：0.250000  电压：3.700000");
}

} // namespace
} // namespace kvn::test
