// Data files come from anywhere: the reader must refuse any damaged file without touching
// the experiment and must never read, allocate or write beyond what the file can hold.
//
// Random bytes rarely pass the head of a file, so most inputs are edits of a valid file
// written by the program's writer: the first byte picks one of three files (or, with its
// top bit, takes the rest of the input as the file itself), the rest is a list of 8-byte
// edits.
#include "core/user_messages.h"
#include "file_edits.h"
#include "valid_files.h"
#include "datafile/reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace kvn;

namespace {

const std::array<QByteArray, 3>& templates()
{
    static const std::array<QByteArray, 3> files = fuzz::validDataFiles();
    return files;
}

QByteArray fileOf(const std::uint8_t* data, std::size_t size)
{
    return fuzz::editedFile(templates(), data, size);
}

struct Target {
    TechnicPara para;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
    DataFileExperiment exp;
    DataFileState state;
    Target()
    {
        para.EvBias = 7.0f;
        exp.para = &para;
        exp.gStepValue = stepValue;
        exp.gStepTime = stepTime;
        exp.gBatCurrent = batCurrent;
        exp.gBatTime = batTime;
        exp.gBatLimit = batLimit;
        exp.gResultTable = resultTable;
        exp.gHeadLine = QStringLiteral("before");
    }
};

void checkRead(const QByteArray& file, bool headerOnly)
{
    Target t;
    t.exp.gFileHeaderOnly = headerOnly;
    DataFileReadHost host;
    host.window.letEventsRun = [] {};
    const ReadResult r = ReadDataFileBytes(file, t.exp, t.state, host);
    if (!r.ok()) {
        // Nothing of the experiment may have changed.
        if (t.para.EvBias != 7.0f || t.exp.gHeadLine != QStringLiteral("before") || !t.exp.work[0].empty())
            std::abort();
        return;
    }
    const auto ptWork = static_cast<std::size_t>(t.para.plptwork);
    for (int k = 0; k < 3; ++k)
        if (t.exp.work[static_cast<size_t>(k)].size() < ptWork)
            std::abort();
    RebuildCycleState(t.exp.work[0], t.exp.work[1], t.exp.work[2], t.para.plptwork, t.para.piperiodP, t.batCurrent);
    for (int k = 1; k <= kv8::kOverlays; ++k) {
        const std::int32_t c = t.exp.gSlotCount[static_cast<size_t>(k)];
        if (c < 0 || (c > 0 && t.exp.curveSlots[static_cast<size_t>(k)].x.size() < static_cast<std::size_t>(c) + 1))
            std::abort();
    }
    for (int c = 2; c <= 4; ++c)
        if (!t.exp.gPulseYY[static_cast<size_t>(c)].empty()
            && t.exp.gPulseYY[static_cast<size_t>(c)].size() != t.exp.gPulseYY[1].size())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    if (size < 1)
        return 0;
    const QByteArray file = fileOf(data, size);
    checkRead(file, false);
    checkRead(file, true);
    std::vector<float> x, y, y2;
    std::int32_t count = -1, version = 0;
    if (PeekDataFileBytes(file, count, {&x, &y, &y2}, version).ok()
        && (count < 0 || x.size() != static_cast<std::size_t>(count) + 1 || y.size() != x.size()
            || y2.size() != x.size()))
        std::abort();
    messages.shown.clear();
    return 0;
}
