// The boards' EEPROMs: the factory images they are made with and the commands that read,
// write and erase them.
#include "sim/instrument.h"
#include "sim/instrument_common.h"

#include "link/command_descs.h"

#include <algorithm>
#include <cmath>

namespace kvn::sim {

using namespace detail;

namespace {

constexpr std::size_t kEepromSize = Instrument::kEepromSize;

void putZeroRecord(std::vector<std::uint8_t>& img, std::size_t a, int value)
{
    const unsigned u = static_cast<unsigned>(value + 32768);
    const std::uint8_t d1 = 0, d2 = byteOf(u >> 8), d3 = byteOf(u);
    img[a] = byteOf(255 - (d1 + d2 + d3) % 256);
    img[a + 1] = d1;
    img[a + 2] = d2;
    img[a + 3] = d3;
}

void putGainRecord(std::vector<std::uint8_t>& img, std::size_t a, double factor)
{
    const auto n = static_cast<long>(std::nearbyint(factor * 8388608.0));
    const std::uint8_t d1 = byteOf(n >> 16), d2 = byteOf(n >> 8), d3 = byteOf(n);
    img[a] = byteOf(255 - (d1 + d2 + d3) % 256);
    img[a + 1] = d1;
    img[a + 2] = d2;
    img[a + 3] = d3;
}

// Impedance reference images: point records of a modulus word and a phase word, each
// value v stored as round(v / 2 x 32768) + 32768.
void putPoints(std::vector<std::uint8_t>& img, std::size_t a, std::size_t records, double modulus, double scale = 2)
{
    const auto word = [scale](double v) { return static_cast<unsigned>(std::lround(v / scale * 32768) + 32768); };
    for (std::size_t k = 0; k < records; ++k, a += 4) {
        const unsigned m = word(modulus), ph = word(0.0);
        img[a] = byteOf(m >> 8);
        img[a + 1] = byteOf(m);
        img[a + 2] = byteOf(ph >> 8);
        img[a + 3] = byteOf(ph);
    }
}

// The check byte that makes bytes [from, to) and itself sum to 255 modulo 256.
void putCheck(std::vector<std::uint8_t>& img, std::size_t from, std::size_t to)
{
    unsigned sum = 0;
    for (std::size_t k = from; k < to; ++k)
        sum += img[k];
    img[to] = byteOf(255 - sum % 256);
}

void putPlain(std::vector<std::uint8_t>& img, std::size_t a, std::uint32_t v)
{
    img[a] = byteOf(v >> 24);
    img[a + 1] = byteOf(v >> 16);
    img[a + 2] = byteOf(v >> 8);
    img[a + 3] = byteOf(v);
}

} // namespace

void Instrument::writeImages()
{
    mEepromY.assign(kEepromSize, 0xFF);
    mEepromYSecond.assign(kEepromSize, 0xFF);
    mEepromA.assign(kEepromSize, 0xFF);
    mEepromZ.assign(kEepromSize, 0xFF);
    const auto& c = mConfig;
    putPlain(mEepromY, 8, c.serialHigh);
    putPlain(mEepromY, 12, c.serialLow % 100);
    putPlain(mEepromY, 16, 0);
    putPlain(mEepromY, 24, static_cast<std::uint32_t>(c.cellVoltage) << 16);
    const std::pair<std::size_t, int> zeros[] = {
        {32, c.zeroScanSelf}, {36, c.zeroScanSys}, {48, c.zeroBias},     {60, c.zeroE2Const},
        {64, c.zeroDeBias},   {72, c.zeroControl}, {76, c.zeroE2Scan},   {80, c.softZero8381},
        {96, c.softZero850}};
    for (auto [a, v] : zeros)
        putZeroRecord(mEepromY, a, v);
    const std::pair<std::size_t, double> gains[] = {
        {88, c.softGain8381},  {104, c.softGain850}, {108, c.gainE2},     {128, c.gainRange05A},
        {132, c.gainRange1A}, {136, c.gainRange2A}, {140, c.gainRange5A}};
    for (auto [a, v] : gains)
        putGainRecord(mEepromY, a, v);
    // Factory impedance reference, format 3 with all six references done: the gain
    // factor 0.5 of the 1000 Ohm table, the others relative to it at 1, phases 0.
    std::fill(mEepromA.begin(), mEepromA.begin() + 512, 0);
    mEepromA[0] = 0x80 | 0x08 | 0x04 | 0x02 | 0x20 | 0x10;
    mEepromA[3] = static_cast<std::uint8_t>(c.impedanceImageFormat);
    mEepromA[5] = 100;
    mEepromA[6] = 20;
    mEepromA[7] = 5;
    if (c.impedanceImageFormat == 1) {
        // The older layout: the 1000 ohm pair further up, its modulus at full scale.
        putPoints(mEepromA, 64, 72 + 12 + 4, 0.5, 1);
    } else {
        putPoints(mEepromA, 16, 72 + 12 + 4, 0.5); // bands 7-9, band 10 even, band 11 0-6 even
        putPoints(mEepromA, 384, 12 + 12 + 4, 1.0);
    }
    std::fill(mEepromY.begin() + 192, mEepromY.begin() + 512, 0);
    putPoints(mEepromY, 256, 28, 1.0); // 20 Ohm
    putPoints(mEepromY, 384, 28, 1.0); // 5 Ohm
    putCheck(mEepromY, 192, 511);
    std::fill(mEepromYSecond.begin(), mEepromYSecond.begin() + 512, 0);
    putPoints(mEepromYSecond, 32, 8, 0.5); // band 11 high points of 1000 Ohm, then the others
    putPoints(mEepromYSecond, 64, 40, 1.0);
    putCheck(mEepromYSecond, 32, 255);
    putPoints(mEepromYSecond, 256, 28, 1.0); // 3 Ohm
    putPoints(mEepromYSecond, 384, 28, 1.0); // 0 Ohm
    putCheck(mEepromYSecond, 192, 511);

    // A board, record 8 (inside the image): check, option byte, the model code halves.
    const std::uint8_t h = c.optionByte, m = byteOf(c.modelCode / 100), l = byteOf(c.modelCode % 100);
    mEepromA[8] = byteOf((256 - (h + m + l) % 256) % 256);
    mEepromA[9] = h;
    mEepromA[10] = m;
    mEepromA[11] = l;
    putCheck(mEepromA, 0, 511);
    if (c.impedanceCheckFault)
        mEepromA[511] = byteOf(mEepromA[511] + 1);
}

std::vector<std::uint8_t>& Instrument::image(Board b)
{
    switch (b) {
    case Board::Y: return mEepromY;
    case Board::YSecond: return mEepromYSecond;
    case Board::A: return mEepromA;
    case Board::Z: break;
    }
    return mEepromZ;
}

std::span<const std::uint8_t> Instrument::eepromArea(Board b) const
{
    return const_cast<Instrument*>(this)->image(b);
}

void Instrument::setEepromArea(Board b, std::span<const std::uint8_t> bytes)
{
    auto& img = image(b);
    std::copy_n(bytes.begin(), std::min(bytes.size(), img.size()), img.begin());
}

std::uint8_t Instrument::eeprom(Board b, std::size_t address) const
{
    auto& img = const_cast<Instrument*>(this)->image(b);
    return address < img.size() ? img[address] : 0xFF;
}

// ---- EEPROMs --------------------------------------------------------------------------

bool Instrument::isEepromSave(std::int32_t number)
{
    const auto& byNumber = behavioursByNumber();
    const auto it = byNumber.find(number);
    return it != byNumber.end() && it->second->act == &Instrument::eepromSave;
}

bool Instrument::isEepromCommand(const Behaviour& b)
{
    return b.act == &Instrument::eepromSave || b.act == &Instrument::eepromErase || b.act == &Instrument::eepromRead4
           || b.act == &Instrument::eepromRead8 || b.act == &Instrument::eepromReadN8;
}

Bytes Instrument::saveAcknowledgement(const CommandFrame& f)
{
    const std::uint8_t echo[] = {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)};
    return encodeReply(f.number, echo);
}

void Instrument::eepromSave(const CommandFrame& f, Bytes& out)
{
    auto& img = image(eepromBoard(f.number));
    const unsigned a = f.word(0);
    for (unsigned k = 0; k < 4; ++k)
        if (a + k < img.size())
            img[a + k] = f.at(2 + k);
    ++mEepromWrites;
    // The same bytes as the acknowledgement of a write the board drops.
    reply(out, {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
}

void Instrument::eepromErase(const CommandFrame& f, Bytes& out)
{
    auto& img = image(eepromBoard(f.number));
    const unsigned a = f.word(0);
    for (unsigned k = 0; k < 4; ++k)
        if (a + k < img.size())
            img[a + k] = 0xFF;
    ++mEepromWrites;
    reply(out, {f.at(0), f.at(1)});
}

void Instrument::eepromRead4(const CommandFrame& f, Bytes& out)
{
    // Address echoed in bytes 0-1, the record in bytes 2-5.
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    reply(out, {f.at(0), f.at(1), eeprom(b, a), eeprom(b, a + 1), eeprom(b, a + 2), eeprom(b, a + 3)});
}

void Instrument::eepromRead8(const CommandFrame& f, Bytes& out)
{
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    out.resize(8);
    for (unsigned k = 0; k < 8; ++k)
        out[k] = eeprom(b, a + k);
}

void Instrument::eepromReadN8(const CommandFrame& f, Bytes& out)
{
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    // A group count of 0 asks for 256 groups, as in the reply header.
    const unsigned groups = f.at(7) == 0 ? 256 : f.at(7);
    out.resize(groups * 8);
    for (unsigned k = 0; k < groups * 8; ++k)
        out[k] = eeprom(b, a + k);
}

} // namespace kvn::sim
