// The potential calibration file is outside bytes: whatever it holds, the reader either
// takes its values or resets all sixteen, and values it took are written and read back to
// the same values for the same instrument.
#include "service/calibration/potential_calibration.h"

#include <cmath>
#include <cstdlib>

using namespace kvn;
using namespace kvn::service;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool sameValues(const PotentialCalibration& a, const PotentialCalibration& b)
{
    for (std::size_t r = 0; r < a.zero.size(); ++r)
        for (const auto& [x, y] : {std::pair{a.zero[r], b.zero[r]}, std::pair{a.gain[r], b.gain[r]}})
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString serial = QStringLiteral("2024060113");
    PotentialCalibration read;
    read.zero.fill(7.0f);
    if (!readPotCalFile(bytes, serial, read)) {
        PotentialCalibration reset;
        reset.reset();
        check(read == reset);
        return 0;
    }
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 2));
    PotentialCalibration again;
    check(readPotCalFile(writePotCalFile(read, serial, when), serial, again));
    check(sameValues(again, read));
    return 0;
}
