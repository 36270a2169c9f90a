// The user reference file is read back from the user's folder, where anything may have
// replaced it: only a 2048-byte file whose images pass their checks reaches the images,
// and any other leaves them exactly as they were.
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
    if (!RefFileToImages(ref, file, version)) {
        check(ref.gEepromImageA == before.gEepromImageA && ref.gEepromImageY == before.gEepromImageY
              && ref.gEepromImageQq == before.gEepromImageQq);
        return 0;
    }
    check(file.size() == kImpeRefFileSize);
    check(CheckImageBytes(ref, version).ok());
    // What was taken is the file's images, so writing them again gives the same images.
    const std::optional<EepromImages> again = ImagesOfRefFile(ImpeRefFileBytes(ref, QStringLiteral("0")));
    check(again && again->a == ref.gEepromImageA && again->y == ref.gEepromImageY && again->qq == ref.gEepromImageQq);
    return 0;
}
