// The user reference file is read back from the user's folder, where anything may have
// replaced it: whatever its length, its bytes from 512 on reach the images as far as the
// file goes, the rest of the images stays as it was, and the checks then judge them.
#include "calibration_fuzz.h"
#include "service/calibration/impedance_transfer.h"

#include <QByteArray>


using namespace kvn;
using namespace kvn::service;

using kvn::fuzz::check;

// Input: the instrument version byte, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kvn::fuzz::SilentMessages silent;
    UserMessages::setCurrent(&silent);
    if (size < 1)
        return 0;
    const int version = data[0] % 12;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    ImpedanceReference ref;
    ref.gEepromImageA.fill(0x11);
    ref.gEepromImageY.fill(0x22);
    ref.gEepromImageQq.fill(0x33);
    const ImpedanceReference before = ref;
    RefFileIntoImages(ref, file);
    const EepromImage* got[] = {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq};
    const EepromImage* old[] = {&before.gEepromImageA, &before.gEepromImageY, &before.gEepromImageQq};
    for (qsizetype k = 0; k < 3 * kImageSize; ++k) {
        const std::size_t area = static_cast<std::size_t>(k / kImageSize), at = static_cast<std::size_t>(k % kImageSize);
        const std::uint8_t want = 512 + k < file.size() ? static_cast<std::uint8_t>(file[512 + k]) : (*old[area])[at];
        check((*got[area])[at] == want);
    }
    (void)CheckImages(ref, version);
    if (file.size() < kImpeRefFileSize)
        return 0;
    // What was taken is the file's images, so writing them again gives the same images.
    const std::optional<EepromImages> again = ImagesOfRefFile(ImpeRefFileBytes(ref, QStringLiteral("0")));
    check(again && again->a == ref.gEepromImageA && again->y == ref.gEepromImageY && again->qq == ref.gEepromImageQq);
    return 0;
}
