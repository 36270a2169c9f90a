/*
 * Cuts the bytes waiting at the port into fixed-size records and turns each into scaled readings.
 * takeStreamRecords reads whole records and hands them to decodeRecords, which in modes 4 and 14
 * passes each one to checkRecord. When that sets mf_Resync, later ticks decode nothing and shift
 * the alignment until four bytes sum to zero. Error counts, range settling and channel alternation
 * live in ReadingState across calls, so records must be decoded once and in arrival order.
 */
#include "link/stream_decoder.h"

#include "link/frame.h"

#include <cmath>

namespace kvn {

namespace {

constexpr std::int32_t kMaxRecordErrors = 10000;
constexpr std::int32_t kMaxEndMarks = 2;
constexpr int kRangeSettleRecords = 10;

// The instrument's division to a converter word: nearest integer, halves to even. A
// zero divisor leaves the word of the record before (the failing statement is skipped).
inline void divideWord(std::int64_t& word, std::int64_t sum, std::int64_t divisor)
{
    if (divisor == 0)
        return;
    // In the default rounding mode 5 / 2 gives 2 and 7 / 2 gives 4.
    word = static_cast<std::int64_t>(
        std::nearbyint(static_cast<double>(sum) / static_cast<double>(divisor)));
}

inline std::int64_t sum20(const std::uint8_t* b)
{
    // The high nibble of b[0] is the range tag and must be masked off. Bytes 32 10 00 (hex) hold
    // tag 3 and sum 0x21000 = 135168; with NumPreSample 4 the word is 33792, or 1024 above the
    // midpoint 32768.
    return (std::int64_t(b[0] & 0x0F) << 16) | (std::int64_t(b[1]) << 8) | b[2];
}

inline bool allFF(const std::uint8_t* b)
{
    return b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF;
}

inline bool recordGood(const std::uint8_t* b)
{
    // The fourth byte brings the sum to a multiple of 256: 32 10 00 needs BE.
    return ((b[0] + b[1] + b[2] + b[3]) & 0xFF) == 0;
}

// The record check of modes 4 and 14: drives the resynchronisation of the following
// ticks and the error count; the record itself has already been handed on.
void checkRecord(std::int32_t mode, const std::uint8_t* b, ReadingState& r)
{
    if (recordGood(b)) {
        r.mf_LastRecordGood = true;
        return;
    }
    // Four FF bytes sum to 0x3FC and so fail the check above; as an end mark they count no error
    // and leave mf_LastRecordGood alone.
    if (allFF(b)) {
        if (r.mEndMarks < kMaxEndMarks)
            ++r.mEndMarks;
        return;
    }
    auto countError = [&] {
        r.mf_Resync = true;
        if (r.mRecordErrors < kMaxRecordErrors)
            ++r.mRecordErrors;
    };
    // A single bad record is tolerated; the second in a row counts. Mode 4 then counts each
    // further one, while mode 14 starts a new pair: four bad records in a row after a good one
    // give three errors in mode 4 and two in mode 14.
    if (mode == kFrameMode4) {
        if (!r.mf_LastRecordGood)
            countError();
        r.mf_LastRecordGood = false;
    } else if (r.mf_LastRecordGood) {
        r.mf_LastRecordGood = false;
    } else {
        countError();
        r.mf_LastRecordGood = true;
    }
}

inline float scaled(std::int64_t counts, double gain) { return static_cast<float>(counts * gain); }

} // namespace

int recordSize(std::int32_t frameMode)
{
    switch (frameMode) {
    case kFrameMode4:
    case kFrameMode14:
    case kFrameMode24:
    case kFrameMode1212:
        return 4;
    case kFrameMode1213:
        return 5;
    default:
        return 0;
    }
}

DecodeResult decodeRecords(std::int32_t mode, std::span<const std::uint8_t> bytes,
                           ReadingState& r, const StreamInputs& in, std::int32_t gVadZero)
{
    DecodeResult result;
    const int size = recordSize(mode);
    if (size == 0)
        return result;
    std::size_t count = bytes.size() / size;
    if (count > static_cast<std::size_t>(kReadingSlots))
        count = kReadingSlots;
    result.count = static_cast<std::int16_t>(count);

    std::int64_t w = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* b = bytes.data() + i * size;
        switch (mode) {
        case kFrameMode1212:
        case kFrameMode1213: {
            const std::int64_t w1 = (b[0] << 8) | b[1];
            // A word at either end of the converter's range marks an overflow; mf_Overflow stays
            // set for the caller, mOverflow1 tells which record it was.
            const bool over1 = w1 == 0 || w1 == 0xFFFF;
            r.mf_Overflow = r.mf_Overflow || over1;
            r.mOverflow1[i] = over1;
            r.mReading1[i] = scaled(w1 - gVadZero - 32768, in.gSoftGain8381);
            const std::int64_t w2 = (b[2] << 8) | b[3];
            const bool over2 = w2 == 0 || w2 == 0xFFFF;
            r.mf_OverflowE2 = r.mf_OverflowE2 || over2;
            r.mOverflow2[i] = over2;
            r.mReading2[i] = scaled(w2 - r.mVadZero2 - 32768, in.gGainE2);
            break;
        }
        case kFrameMode4: {
            divideWord(w, sum20(b), in.NumPreSample);
            if (w == 0xFFFF || w == 0)
                r.mf_Overflow = true;
            // The tag indexes mRangeScale, so it is cut to three bits, 0-7.
            r.mRangeTag = (b[0] >> 4) & 7;
            const float v = static_cast<float>(static_cast<double>(w - 32768 - gVadZero) *
                                               in.gSoftGain8381 * r.mRangeScale[r.mRangeTag]);
            if (r.mRangeTag != r.previousTag) {
                // After a range change the instrument's first readings are not settled;
                // the last reading of the old range stands in for them.
                r.mRangeSettle = kRangeSettleRecords;
                r.previousTag = r.mRangeTag;
            }
            // The record that brings the new tag is the first of ten to repeat heldReading; the
            // tenth sets mf_RangeSettled and the eleventh is used again. Another tag change
            // meanwhile restarts the ten.
            if (r.mRangeSettle == 0) {
                r.mReading1[i] = v;
                r.heldReading = v;
            } else {
                r.mReading1[i] = r.heldReading;
                if (r.mRangeSettle == 1)
                    r.mf_RangeSettled = true;
                --r.mRangeSettle;
            }
            if (r.mRangeHoldoff > 0)
                --r.mRangeHoldoff;
            checkRecord(mode, b, r);
            break;
        }
        case kFrameMode14:
            r.mRangeTag = b[0] >> 4;
            if (r.mf_FastAdc) {
                // Multiplying by 4 puts the mean on the 16-bit scale: a mean of 16383 becomes
                // 65532 = 0xFFFC, the upper overflow mark here.
                divideWord(w, 4 * sum20(b), r.mFastCount);
                if (w == 0xFFFC || w == 0)
                    r.mf_Overflow = true;
                r.mReading1[i] = scaled(w - gVadZero - 32768, in.gSoftGain850);
            } else {
                divideWord(w, sum20(b), in.NumPreSample);
                const bool over = w == 0xFFFF || w == 0;
                r.mf_Overflow = r.mf_Overflow || over;
                r.mOverflow1[i] = over;
                r.mReading1[i] = scaled(w - gVadZero - 32768, in.gSoftGain8381);
                r.mTags[i] = static_cast<std::int16_t>(r.mRangeTag);
            }
            result.lastWord = w;
            checkRecord(mode, b, r);
            break;
        case kFrameMode24:
            // Records alternate between two channels with separate gains, and only the second is
            // corrected by gVadZero. The toggle is kept in r because a call may end on an odd
            // record; mChannelMark records which channel each reading came from.
            if (r.mf_ChannelToggle) {
                divideWord(w, 4 * sum20(b), in.NumPreSample);
                if (w == 0xFFFC || w == 0)
                    r.mf_Overflow = true;
                r.mReading1[i] = static_cast<float>(static_cast<double>(w - 32768) *
                                                    in.gSoftGain850 * r.mPotentialScale);
                r.mChannelMark[i] = true;
            } else {
                divideWord(w, sum20(b), in.NumPreSample);
                if (w == 0xFFFF || w == 0)
                    r.mf_Overflow = true;
                r.mReading1[i] = static_cast<float>(static_cast<double>(w - gVadZero - 32768) *
                                                    in.gSoftGain8381 * r.mCurrentScale);
                r.mChannelMark[i] = false;
            }
            r.mf_ChannelToggle = !r.mf_ChannelToggle;
            r.mRangeTag = b[0] >> 4;
            r.mTags[i] = static_cast<std::int16_t>(r.mRangeTag);
            break;
        default:
            break;
        }
    }
    return result;
}

std::optional<DecodeResult> takeStreamRecords(Transport& port, std::size_t waiting,
                                              std::int32_t mode, ReadingState& r,
                                              const StreamInputs& in, std::int32_t gVadZero)
{
    const int size = recordSize(mode);
    if (size == 0)
        return DecodeResult{}; // nothing is read; the handler still runs with 0
    if (waiting > kInputBufferSize)
        waiting = kInputBufferSize;
    const bool checked = mode == kFrameMode4 || mode == kFrameMode14 || mode == kFrameMode24;
    if (checked && r.mf_Resync) {
        // One byte to drop and a whole record to test.
        if (waiting < 5)
            return std::nullopt;
        port.read(1); // shifts the alignment by one byte per tick
        const Bytes record = port.read(4);
        // A failed try has used five bytes, one more than a record, so the next tick tests the
        // next alignment. The record that passes is dropped too, and decoding resumes behind it.
        if (record.size() != 4 || !sumsToZero(record))
            return std::nullopt;
        r.mf_Resync = false;
        return DecodeResult{};
    }
    // With 11 bytes waiting and 4-byte records, 8 are read and 3 stay at the port.
    const std::size_t records = waiting / size;
    if (records == 0)
        return std::nullopt;
    const Bytes bytes = port.read(records * size);
    return decodeRecords(mode, bytes, r, in, gVadZero);
}

} // namespace kvn
