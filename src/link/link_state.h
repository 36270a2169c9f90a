#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>

namespace kvn {

inline constexpr int kCommandCapacity = 201;   // indices 0-200
inline constexpr int kReplyBufferSize = 2049;  // indices 0-2048
inline constexpr int kRxBufferSize = 201;      // indices 0-200
inline constexpr int kReadingSlots = 32001;    // indices 0-32000
// The instrument port's input buffer; a tick never takes more than this, so the
// reading arrays can never be overrun (8190 records of 4 bytes at most).
inline constexpr std::size_t kInputBufferSize = 32760;

// The table of named commands, filled by InitCommandTable.
struct CommandTable {
    std::array<std::string, kCommandCapacity> gCmdNames{};
    std::array<std::int32_t, kCommandCapacity> gCmdNumbers{};
    std::int32_t gCmdCount = 0;
};

// Process-wide state of the link: the outgoing frame buffers, the command table, the
// reply of the last command and the wait clock.
struct LinkState {
    std::array<std::uint8_t, 8> gCmdHeader{};   // frame bytes 0-7
    std::array<std::uint8_t, 8> gCmdData{};     // frame bytes 8-15
    std::array<std::uint8_t, 2> gCmdTrailer{};  // data check and end byte
    std::array<std::uint8_t, 512> gBlockData{}; // data of a page frame

    CommandTable table;
    std::int32_t gCmdNumber = 0; // number found by the last SetCommand, 0 when not found

    std::array<std::uint8_t, kReplyBufferSize> ReplyBuffer{};
    std::int16_t gReplyNumber = 0; // echoed number of the last stored reply group
    bool gf_ReplyDone = false;     // the last group of a reply was processed

    std::int16_t gTickCount = 0; // wait clock, counted down by every Timer1 tick
    bool gf_ShowRxHex = false;   // echo every received byte to the debug window
    std::int32_t gVadZero = 0;   // converter zero in counts
};

// The reply parser's position in the frame being received; kept from tick to tick.
struct ReplyParserState {
    std::array<std::uint8_t, kRxBufferSize> mRxBuf{};
    std::int16_t position = 0;
    std::int16_t status = 0;
    std::int16_t groupCount = 0;
    std::int16_t groupIndex = 0;
};

// The main window's reading arrays and the stream decoder's state: written by the
// receive timer, read by the sample handlers. The second block are the main-window
// values the run phases and the handlers set for the decoder.
struct ReadingState {
    std::array<float, kReadingSlots> mReading1{};
    std::array<float, kReadingSlots> mReading2{};
    std::array<bool, kReadingSlots> mOverflow1{};
    std::array<bool, kReadingSlots> mOverflow2{};
    std::array<bool, kReadingSlots> mChannelMark{}; // mode 24: potential record
    std::array<std::int16_t, kReadingSlots> mTags{};
    std::int32_t mRangeTag = 0;

    bool mf_Overflow = false;
    bool mf_OverflowE2 = false;
    bool mf_Resync = false;
    bool mf_LastRecordGood = false;
    std::int32_t mRecordErrors = 0; // at most 10000
    std::int32_t mEndMarks = 0;     // at most 2
    std::int32_t mRangeSettle = 0;
    bool mf_RangeSettled = false;
    std::int32_t mRangeHoldoff = 0;
    QString mStatusText;

    std::array<float, 16> mRangeScale{};
    bool mf_ChannelToggle = false;
    bool mf_FastAdc = false;
    std::int32_t mFastCount = 1;
    float mCurrentScale = 1.0f;
    float mPotentialScale = 1.0f;
    std::int32_t mVadZero2 = 0;
    std::int32_t mBackupCountdown = -1;
    float mChargeAh = 0.0f;
    float mBatteryReading = 0.0f;
    bool mf_WindowOverflow = false;
    bool mf_WindowOverflow1 = false;
    bool mf_WindowOverflow2 = false;

    // The decoder's own memory of mode 4, kept across ticks and runs.
    std::int32_t previousTag = 0;
    float heldReading = 0.0f;
};

// Process-wide values that other subsystems own and the decoder only reads. The run
// sequencer sets them before it starts acquisition; none changes while it runs.
struct StreamInputs {
    float gSoftGain8381 = 1.0f;
    float gSoftGain850 = 1.0f;
    float gGainE2 = 1.0f;
    std::int32_t NumPreSample = 1;
    const std::int32_t* plnumtechnic = nullptr; // the technique parameter set's, reached
    float RhScale = 1.0f;
    const bool* gf_EngineerMode = nullptr; // the settings' engineering switch, reached
    // The resistance dialog's switches, reached from each acquisition start.
    const bool* gShowResistWave = nullptr;
    const bool* gSuppressDrift = nullptr;
};

} // namespace kvn
