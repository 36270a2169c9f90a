/*
 * Builds the eight data bytes of the A-board frames from the register image by a table instead of
 * one routine per frame. Each row of kForms names a source for every byte position, and formBytes
 * looks up the row and resolves the sources against the image passed in. Nothing is cached, so a
 * register changed after the call needs a new call.
 */
#include "link/setup/board_image.h"

#include <algorithm>

namespace kvn::setup {

namespace {

constexpr ByteSource zero() { return {ByteSource::Zero, 0}; }
constexpr ByteSource scan() { return {ByteSource::ScanCode, 0}; }
constexpr ByteSource bias() { return {ByteSource::BiasCode, 0}; }
constexpr ByteSource flags() { return {ByteSource::GroupBFlags, 0}; }
constexpr ByteSource galvanic() { return {ByteSource::GalvanicReg, 0}; }
// The number indexes ABoardImage::reg unchecked, so it must stay within 0-17.
constexpr ByteSource r(std::uint8_t n) { return {ByteSource::Register, n}; }

// The position in a row is the position in the frame. The four aSetA rows differ only in the
// fourth byte and the last: SetAReg4 ends with register 1, SetAReg3 and SetAReg5 with register 9,
// SetAReg2 with zero.
constexpr SendFormRow kForms[] = {
    {SendForm::SetAReg2, false, {scan(), bias(), r(0), r(2), r(6), r(7), r(8), zero()}},
    {SendForm::SetAReg4, false, {scan(), bias(), r(0), r(4), r(6), r(7), r(8), r(1)}},
    {SendForm::SetAReg3, false, {scan(), bias(), r(0), r(3), r(6), r(7), r(8), r(9)}},
    {SendForm::SetAReg5, false, {scan(), bias(), r(0), r(5), r(6), r(7), r(8), r(9)}},
    {SendForm::SetBReg10, true, {flags(), r(10), r(11), r(15), r(14), r(16), zero(), r(17)}},
    {SendForm::SetBReg12, true, {flags(), r(12), r(13), r(15), galvanic(), zero(), zero(), r(17)}},
};

} // namespace

std::span<const SendFormRow> sendForms() { return kForms; }

std::array<std::uint8_t, 8> formBytes(SendForm form, const ABoardImage& image)
{
    // The found row is used directly, so every SendForm value must have a row in kForms.
    const auto* row = std::find_if(std::begin(kForms), std::end(kForms),
                                   [form](const SendFormRow& f) { return f.form == form; });
    std::array<std::uint8_t, 8> out{};
    for (std::size_t k = 0; k < out.size(); ++k) {
        const ByteSource& s = row->bytes[k];
        switch (s.kind) {
        case ByteSource::Zero: out[k] = 0; break;
        case ByteSource::ScanCode: out[k] = image.mScanRangeCode; break;
        case ByteSource::BiasCode: out[k] = image.mBiasRangeCode; break;
        case ByteSource::Register: out[k] = image.reg[s.reg]; break;
        case ByteSource::GroupBFlags: out[k] = image.mGroupBFlags; break;
        case ByteSource::GalvanicReg: out[k] = image.mGalvanicReg; break;
        }
    }
    return out;
}

} // namespace kvn::setup
