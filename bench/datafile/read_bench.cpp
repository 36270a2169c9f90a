// Opening a full-length record: the 1 280 000-sample file of three channels (technique 13)
// that the write benchmark saves, against reading the same file's bytes raw.

#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "datafile/reader.h"
#include "datafile/writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Three channels of this many 4-byte floats make 15,360,000 bytes of sample data.
constexpr std::int32_t kSamples = 1280000;

// The parameter block is handed over by address, so a Tables has to outlive the inputs or
// experiment set up from it.
struct Tables {
    kvn::TechnicPara para;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
};

// The record of the write benchmark, saved once into a temporary folder.
struct SavedRecord {
    // The folder is deleted with this member, so the file can be read only while the SavedRecord
    // lives.
    QTemporaryDir dir;
    kvn::VirtualClock clock;
    kvn::ScriptedMessages messages;
    QString path;

    SavedRecord()
    {
        // Clock and messages are installed before the save and taken out again in the destructor,
        // whose body runs while both members still exist.
        kvn::Clock::setCurrent(&clock);
        kvn::UserMessages::setCurrent(&messages);
        Tables t;
        t.para.plnumtechnic = 13;
        t.para.plptwork = kSamples;
        std::array<std::vector<float>, 3> work;
        for (int k = 0; k < 3; ++k) {
            work[k].resize(kSamples);
            // The channel number is the offset and each sample adds 0.001, so sample 1000 of
            // channel 2 holds 3. The channels therefore differ from one another.
            for (int i = 0; i < kSamples; ++i)
                work[k][i] = static_cast<float>(k) + static_cast<float>(i) * 1e-3f;
        }
        kvn::DataFileInputs in;
        kvn::DataFileState state;
        in.para = &t.para;
        in.gStepValue = t.stepValue;
        in.gStepTime = t.stepTime;
        in.gBatCurrent = t.batCurrent;
        in.gBatTime = t.batTime;
        in.gBatLimit = t.batLimit;
        in.gResultTable = t.resultTable;
        for (int k = 0; k < 3; ++k)
            in.work[k] = work[k];
        path = dir.filePath(QStringLiteral("big.kv8"));
        // A failed save is reported through an empty path, which BM_OpenDataFile tests before it
        // starts timing.
        if (!kvn::SaveDataFile(path, in, state).ok())
            path.clear();
    }
    ~SavedRecord()
    {
        kvn::UserMessages::setCurrent(nullptr);
        kvn::Clock::setCurrent(nullptr);
    }
};

void BM_OpenDataFile(benchmark::State& st)
{
    SavedRecord rec;
    if (rec.path.isEmpty()) {
        st.SkipWithError("save failed");
        return;
    }
    // A second set of tables, apart from the one used for saving, so that on the first pass the
    // sample count checked below has to come from the file.
    Tables t;
    kvn::DataFileExperiment exp;
    exp.para = &t.para;
    exp.gStepValue = t.stepValue;
    exp.gStepTime = t.stepTime;
    exp.gBatCurrent = t.batCurrent;
    exp.gBatTime = t.batTime;
    exp.gBatLimit = t.batLimit;
    exp.gResultTable = t.resultTable;
    kvn::DataFileState state;
    kvn::DataFileReadHost host;
    // An empty handler keeps event processing out of the measured time.
    host.window.letEventsRun = [] {};
    for (auto _ : st) {
        if (!kvn::OpenDataFile(rec.path, exp, state, host).ok() || t.para.plptwork != kSamples)
            st.SkipWithError("read failed");
        benchmark::DoNotOptimize(exp.work[2].data());
    }
    // Uses the size of the whole file, as BM_RawRead does, so the two byte rates can be compared
    // directly.
    st.SetBytesProcessed(st.iterations() * QFile(rec.path).size());
}

// The file's bytes in one read call: what the reader costs on top is parsing and copying.
void BM_RawRead(benchmark::State& st)
{
    SavedRecord rec;
    for (auto _ : st) {
        // Opened anew in every pass, so that reading starts at the first byte; the opening and the
        // allocation of the result are part of the time.
        QFile f(rec.path);
        if (!f.open(QIODevice::ReadOnly))
            st.SkipWithError("open failed");
        const QByteArray b = f.readAll();
        benchmark::DoNotOptimize(b.constData());
    }
    st.SetBytesProcessed(st.iterations() * QFile(rec.path).size());
}

// Both run for at least a second, to average over many passes.
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
