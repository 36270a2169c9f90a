#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kvn::setup {

// The main window's image of the analog board's registers 0-17 and the bytes kept beside
// them. The set-up operations change single registers; the send operations copy fixed
// register sets into the A-board frames. Every register keeps its own high nibble on the
// board, so the values below are whole bytes (register 0: 30h-38h, 2: 50h-5Ah ...).
struct ABoardImage {
    std::array<std::uint8_t, 18> reg{};
    std::uint8_t mScanRangeCode = 0; // data byte 0 of every aSetA
    std::uint8_t mBiasRangeCode = 0; // data byte 1 of every aSetA
    std::uint8_t mGroupBFlags = 0;   // data byte 0 of aSetB: F0h and the flag bits
    std::uint8_t mGalvanicReg = 0;   // data byte 4 of the register-12 aSetB (208 or 210)
    std::uint8_t mChangeLead = 0;    // data byte 0 of aChange, 229 once sent
    std::uint8_t mSetCByte = 0;      // 1 while the 100 ohm series resistor is switched in
};

// Where a data byte of an A-board frame comes from.
struct ByteSource {
    enum Kind : std::uint8_t { Zero, ScanCode, BiasCode, Register, GroupBFlags, GalvanicReg };
    Kind kind = Zero;
    std::uint8_t reg = 0;
};

// The register sets of the send operations, one row each: the eight data bytes of aSetA
// or aSetB. The names are the operations'.
enum class SendForm : std::uint8_t { SetAReg2, SetAReg4, SetAReg3, SetAReg5, SetBReg10, SetBReg12 };

struct SendFormRow {
    SendForm form;
    bool groupB; // aSetB, else aSetA
    std::array<ByteSource, 8> bytes;
};

std::span<const SendFormRow> sendForms();

// The eight data bytes a form takes from the image now.
std::array<std::uint8_t, 8> formBytes(SendForm form, const ABoardImage& image);

} // namespace kvn::setup
