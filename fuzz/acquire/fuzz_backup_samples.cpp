// The automatic backup's file is outside bytes: its head is the data file's (the data file
// reader's target covers it), its count and samples are the restore's own. Whatever the
// count says, on whatever run the head describes, the restore either refuses it and leaves
// the work arrays as they were, or reads exactly that many samples inside the arrays.
#include "input_heads.h"
#include "acquire/auto_backup.h"

#include <cstdlib>
#include <cstring>

using namespace kvn;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// One technique of each way the samples come back (sweep, time axis, cycling, records,
// records with the current, impedance, none).
constexpr std::int32_t kTechniques[] = {11, 13, 251, 81, 271, 161, 31, 181, 131, 0};
constexpr std::size_t kHead = fuzz::kBackupHead;

std::int32_t int32At(const std::uint8_t* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float floatAt(const std::uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

// Head: technique, run length (NumSaInCurve, kept small so a run is quick), samples a
// segment and segments (any int32), first potential and step; then the file from its count
// on: the count (int32) and the samples.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHead)
        return 0;
    RunState run;
    TechnicPara para;
    WorkCurves work;
    RuntimeConfig config;
    std::int32_t countdown = 0;
    DataFileState fileState;
    AutoBackupHost host;
    host.letEventsRun = [] {}; // no window here to let run
    AutoBackup backup({run, para, work, config, countdown, fileState}, QString(), host);

    para.plnumtechnic = kTechniques[data[0] % std::size(kTechniques)];
    para.NumSaInCurve = static_cast<std::int32_t>((data[1] | data[2] << 8) % 4096) - (data[3] == 0xFF ? 5000 : 0);
    para.NumSaPerSegment = int32At(data + 4);
    para.plnumsegment = int32At(data + 8);
    para.piEvInit = floatAt(data + 12);
    para.piEvIncrement = floatAt(data + 16);
    para.piEvFinal = para.piEvInit + 1.0f;
    para.piperiodP = 0.01f;

    QByteArray file(static_cast<qsizetype>(backup::kCountOffset), '\0');
    file.append(reinterpret_cast<const char*>(data + kHead), static_cast<qsizetype>(size - kHead));
    const std::vector<float> before = work.gWorkY;
    const std::optional<std::int32_t> n = backupSampleCount(file, para);
    if (!backup.RestoreCountAndSamples(file)) {
        check(!n);
        check(work.gWorkY == before);
        return 0;
    }
    check(n && *n >= 0 && *n <= para.NumSaInCurve + backup::kRestoreSpare);
    check(para.plptwork == *n);
    check(work.gWorkY.size() >= static_cast<std::size_t>(*n) && work.gWorkX.size() >= static_cast<std::size_t>(*n));
    return 0;
}
