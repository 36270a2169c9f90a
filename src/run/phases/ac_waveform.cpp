/*
 * Computes the cosine and reference tables, converts the cosines to 16-bit DAC words and sends
 * them to the board in pages. The whole image is built before the first page goes out, and each
 * page waits for its reply, so a lost reply or a stopped run ends the download early.
 */
#include "run/phases/ac_waveform.h"

#include "core/clock.h"
#include "core/number_text.h"

#include <cmath>

namespace kvn::run {

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr std::uint8_t kPageType = 8;
constexpr std::uint8_t kPageGroups = 64;
constexpr int kColumnWords = 64;
constexpr int kLongStart = 2048;

// a x 10000 and its product with the table value stay single; the zero level is added
// in double, then rounded half to even.
std::int32_t waveWord(float a, float value)
{
    // With a = 3.2 the words run from 768 to 64768, around the zero level 32768; a larger
    // amplitude soon leaves the 16-bit range.
    const float scaled = a * 10000.0f;
    const float product = scaled * value;
    return roundToInt32(static_cast<double>(product) + 32768.0);
}

} // namespace

void fillAcWaveTables(AcWaveTables& t)
{
    for (int i = 0; i < AcWaveTables::kColumns; ++i) {
        const int n = AcWaveTables::periodOf(i);
        const double w = kTwoPi / n;
        // Whole samples only: n = 10 shifts the references by 2, not 2.5, while the 1000-sample
        // table shifts by exactly 250.
        const int shift = n / 4;
        for (int j = 0; j < n; ++j) {
            const auto k = AcWaveTables::at(i, j);
            t.mAcWaveTable[k] = static_cast<float>(std::cos(j * w));
            t.mRefCosTable[k] = static_cast<float>(std::cos((j + shift) * w));
            t.mRefSinTable[k] = static_cast<float>(-std::sin((j + shift) * w));
        }
    }
    const double w = kTwoPi / AcWaveTables::kLong;
    for (int j = 0; j < AcWaveTables::kLong; ++j) {
        const auto k = static_cast<std::size_t>(j);
        t.mAcWave1000[k] = static_cast<float>(std::cos(j * w));
        t.mRefCos1000[k] = static_cast<float>(std::cos((j + AcWaveTables::kLong / 4) * w));
        t.mRefSin1000[k] = static_cast<float>(-std::sin((j + AcWaveTables::kLong / 4) * w));
    }
}

std::array<std::int32_t, kAcPages * kAcPageWords> acDownloadImage(float a, const AcWaveTables& t)
{
    std::array<std::int32_t, kAcPages * kAcPageWords> image{};
    for (int i = 0; i < AcWaveTables::kColumns; ++i) {
        const int n = AcWaveTables::periodOf(i);
        // A cosine is symmetric about its half period, so samples 0 to n / 2 describe all of it.
        // These n / 2 + 1 words must fit the 64-word column; unused words stay 0.
        for (int k = 0; k <= n / 2; ++k)
            image[static_cast<std::size_t>(kColumnWords * i + k)] =
                waveWord(a, t.mAcWaveTable[AcWaveTables::at(i, k)]);
    }
    // Fills words 2048 to 2548. The start has to agree with the phase word that acPhaseWords gives
    // for 1000 samples.
    for (int j = 0; j <= AcWaveTables::kLong / 2; ++j)
        image[static_cast<std::size_t>(kLongStart + j)] = waveWord(a, t.mAcWave1000[static_cast<std::size_t>(j)]);
    return image;
}

// Returns 255 when all pages were answered and 0 when the download broke off; both exits clear
// mDownloadBusy.
std::uint8_t AcWaveform::LoadAcWaveform(float a)
{
    fillAcWaveTables(tables);
    const auto image = acDownloadImage(a, tables);
    Link& link = mBoards.link();
    auto& run = link.run;
    auto& ls = link.state;
    run.mDownloadBusy = true;
    mBoards.SendWSet3PtUD(0, 65535, 0, 1);
    for (int page = 0; page < kAcPages; ++page) {
        for (int k = 0; k < kAcPageWords; ++k) {
            // The callers keep a within the scale, so every word fits 16 bits.
            const auto w = static_cast<std::uint32_t>(image[static_cast<std::size_t>(page * kAcPageWords + k)]);
            // High byte first: 64768 is sent as 253, 0.
            ls.gBlockData[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
            ls.gBlockData[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(w & 0xFF);
        }
        ls.gCmdHeader[3] = kPageType;
        ls.gCmdHeader[4] = static_cast<std::uint8_t>(page);
        ls.gCmdHeader[5] = 0;
        ls.gCmdHeader[6] = kPageGroups;
        link.SendBlockFrame();
        // f_Running is tested after the wait, so a stop that arrives meanwhile ends the download
        // before the next page.
        if (!link.WaitReply() || !run.f_Running) {
            run.mDownloadBusy = false;
            return 0;
        }
        processPendingEvents();
    }
    run.mDownloadBusy = false;
    return 255;
}

} // namespace kvn::run
