// The three calibration images come from the instrument's EEPROMs or the user reference
// file: whatever they hold, the check and the unpacking stay inside the tables, an unknown
// format leaves the tables as they were, and unpacked tables pack into images that
// unpack to the same stored values.
#include "calibration_fuzz.h"
#include "service/calibration/impedance_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kvn;
using namespace kvn::service;

using kvn::fuzz::check;

// Input: the instrument version byte, then up to 1536 bytes of the A, Y and Qq images.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kvn::fuzz::SilentMessages silent;
    UserMessages::setCurrent(&silent);
    if (size < 1)
        return 0;
    const int version = data[0] % 12;
    ++data;
    --size;
    ImpedanceReference ref;
    EepromImage* images[] = {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq};
    for (EepromImage* image : images) {
        const std::size_t n = std::min<std::size_t>(size, kImageSize);
        std::memcpy(image->data(), data, n);
        data += n;
        size -= n;
    }
    for (auto& t : ref.modulus)
        t.fill(0.25f);
    const ImageCheck c = CheckImageBytes(ref, version);
    check(CheckImages(ref, version) == c.ok());
    const auto before = ref.modulus;
    if (!ImageToTable(ref)) {
        check(ref.modulus == before);
        check(ref.gImpeCalVersion != 1 && ref.gImpeCalVersion != 3);
        return 0;
    }
    for (const auto& t : ref.modulus)
        for (float v : t)
            check(std::isfinite(v));
    // Format 1 reads 1000 ohm on a scale that may lie outside the words of format 3.
    if (ref.gImpeCalVersion != 3)
        return 0;
    ImpedanceReference again = ref;
    TableToImage(again, ref.gEepromImageA[0]);
    check(CheckImageBytes(again, version).ok());
    ImpedanceReference unpacked = again;
    check(ImageToTable(unpacked));
    check(unpacked.modulus == ref.modulus && unpacked.phase == ref.phase);
    return 0;
}
