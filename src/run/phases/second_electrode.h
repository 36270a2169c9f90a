#pragma once

#include "run/phases/phase_context.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kvn::run {

// The B board's relay registers of the second working electrode's current range.
enum class E2Relay : std::uint8_t { None, A, B, C, D, E, F, G, H };

// One current range of the second working electrode.
struct E2RangeRow {
    float amperes;
    E2Relay relay;
    float rhScale;     // 0: the main range's RhScale stays
    std::uint8_t r17;  // 0, 1, 3 for the decade factors 1, 2, 4
};
extern const std::array<E2RangeRow, 27> E2RangeTable;

// The row of a range compared exactly as the dialogs store it; none for a range the
// second electrode lacks.
const E2RangeRow* findE2Range(float amperes);

// Registers 8 and 9 of a range relay: 8 := 2 A + B, 9 := 64 C + 32 D + 16 E + 8 F + 4 G + 2 H.
std::uint8_t e2Register8(E2Relay relay);
std::uint8_t e2Register9(E2Relay relay);

// The filter codes of registers 21 (from RhScale and the filter frequency) and 20 (from the
// frequency alone); nothing with its message for a value without a code.
std::optional<std::int32_t> e2FilterCode21(float rhScale, float filterFreq, QString* message);
std::optional<std::int32_t> e2FilterCode20(float filterFreq, QString* message);

// The E2 DAC: relay byte and code of a potential in mode 0-3 with the zero code.
struct E2DacSetting {
    std::uint8_t relay;
    std::uint16_t code;
};
E2DacSetting e2DacSetting(std::int32_t mode, float volts, std::int32_t zero);

// The second working electrode on the B board: its potential DAC, its current range, its
// converter zero and its relays. Errors are reported and the set-up goes on.
class SecondElectrode {
public:
    explicit SecondElectrode(PhaseContext& c) : mC(c) {}

    void SetupE2();
    void SetE2Dac(std::int32_t mode, float volts, std::int32_t zero);
    void SetE2Range(float range, std::int32_t sendFilter);
    void MeasureE2Zero();

private:
    void relay(std::uint8_t reg, std::uint8_t value) { mC.boards.SendBSetJGroup1(reg, value); }
    PhaseContext& mC;
};

} // namespace kvn::run
