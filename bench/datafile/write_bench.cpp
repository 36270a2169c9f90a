// Writing a full-length record: 1 280 000 samples in three channels (technique 13), against
// the same number of bytes written raw with one write call, in the same run and folder.

#include "core/virtual_clock.h"
#include "datafile/writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t kSamples = 1280000;

// Holds the samples and the inputs that describe them. Since in keeps the address of para, a
// copied Record would still point into the one it was copied from; the benchmarks build it in
// place and pass it by reference.
struct Record {
    kvn::TechnicPara para;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
    std::array<std::vector<float>, 3> work;
    kvn::DataFileState state;
    kvn::DataFileInputs in;

    Record()
    {
        para.plnumtechnic = 13;
        para.plptwork = kSamples;
        for (int k = 0; k < 3; ++k) {
            work[k].resize(kSamples);
            // Values rise by 0.001 from the channel number, so sample 500 of channel 1 is 1.5.
            for (int i = 0; i < kSamples; ++i)
                work[k][i] = static_cast<float>(k) + static_cast<float>(i) * 1e-3f;
        }
        in.para = &para;
        in.gStepValue = stepValue;
        in.gStepTime = stepTime;
        in.gBatCurrent = batCurrent;
        in.gBatTime = batTime;
        in.gBatLimit = batLimit;
        in.gResultTable = resultTable;
        for (int k = 0; k < 3; ++k)
            in.work[k] = work[k];
    }
};

// Ties the temporary folder to the clock that is current during the save. The clock setting is
// shared, so destroying one Folder clears it for any other still alive.
struct Folder {
    QTemporaryDir dir;
    kvn::VirtualClock clock;
    Folder() { kvn::Clock::setCurrent(&clock); }
    ~Folder() { kvn::Clock::setCurrent(nullptr); }
};

void BM_SaveDataFile(benchmark::State& st)
{
    Folder f;
    Record r;
    const QString path = f.dir.filePath(QStringLiteral("big.kv8"));
    std::int64_t bytes = 0;
    for (auto _ : st) {
        if (!kvn::SaveDataFile(path, r.in, r.state).ok())
            st.SkipWithError("save failed");
        // Taken with the same inputs and state as the save, so the rate counts the full file and
        // not just the samples.
        bytes = kvn::LayoutFor(r.in, r.state).fileSize();
    }
    st.SetBytesProcessed(st.iterations() * bytes);
}

// The same byte count in one write call; with `durable` also synced and renamed over the
// target, which is what the save's replace-when-complete costs on top.
void rawWrite(benchmark::State& st, bool durable)
{
    Folder f;
    Record r;
    const std::int64_t bytes = kvn::LayoutFor(r.in, r.state).fileSize();
    // Filled before the loop, so preparing the buffer is not timed.
    std::vector<char> data(static_cast<size_t>(bytes), 1);
    const QByteArray path = f.dir.filePath(QStringLiteral("raw.kv8")).toLocal8Bit();
    // The temporary name lies in the target's own folder, because rename works only within one
    // file system.
    const QByteArray tmp = path + ".tmp";
    for (auto _ : st) {
        // O_TRUNC starts each pass from an empty file. In the durable case it empties only the
        // temporary file, and the target keeps its previous content until the rename.
        const int fd = ::open(durable ? tmp.constData() : path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as a failure too, since the byte rate assumes that everything was
        // written.
        if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            st.SkipWithError("raw write failed");
        // The sync has to come before the rename; otherwise the target name could point to data
        // that had not yet reached the disk.
        if (durable) {
            ::fsync(fd);
            ::close(fd);
            std::rename(tmp.constData(), path.constData());
        } else {
            ::close(fd);
        }
    }
    st.SetBytesProcessed(st.iterations() * bytes);
}

void BM_RawWrite(benchmark::State& st) { rawWrite(st, false); }
void BM_RawWriteSyncRename(benchmark::State& st) { rawWrite(st, true); }

BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawWriteSyncRename)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
