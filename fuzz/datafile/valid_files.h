#pragma once

// Valid data files, in memory: the templates the file targets edit and the seed files of
// their corpora. The current format comes from the program's own writer; the older one,
// which the program only reads, from the tests' fixture.

#include "../../tests/datafile/old_file_fixture.h"
#include "datafile/writer.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kvn::fuzz {

class MemoryFile : public OutputFile {
public:
    explicit MemoryFile(QByteArray& out) : mOut(out) { mOut.clear(); }
    bool write(const char* data, std::int64_t size) override
    {
        mOut.append(data, static_cast<qsizetype>(size));
        return true;
    }
    bool commit() override { return true; }
    void discard() override {}
    QString errorString() const override { return {}; }

private:
    QByteArray& mOut;
};

// A valid file of a technique with n samples: two overlays and, by code, pulse columns or
// slices. A headline that is not ASCII takes the texts through the code page.
inline QByteArray validDataFile(std::int32_t code, std::int32_t n = 40, const QString& headline = {})
{
    TechnicPara para;
    para.plnumtechnic = code;
    para.plptwork = n;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
    std::vector<float> slices(4 * static_cast<std::size_t>(n), 2.0f), pulse(static_cast<std::size_t>(n), 3.0f),
        overlay(21, 4.0f);
    std::array<std::vector<float>, kv8::kStoredChannels> work;
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        for (std::int32_t i = 0; i < n; ++i)
            work[static_cast<std::size_t>(k)].push_back(
                code == 161 ? 150.0f : static_cast<float>(std::sin(0.1 * i + k) * 1e-5));
    batCurrent[1] = 1;
    batCurrent[9] = -1;
    DataFileInputs in;
    DataFileState state;
    in.para = &para;
    in.gStepValue = stepValue;
    in.gStepTime = stepTime;
    in.gBatCurrent = batCurrent;
    in.gBatTime = batTime;
    in.gBatLimit = batLimit;
    in.gResultTable = resultTable;
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        in.work[static_cast<std::size_t>(k)] = work[static_cast<std::size_t>(k)];
    in.gSlice = 4;
    in.gSliceData = slices;
    for (auto& c : in.gPulseYY)
        c = FloatColumn::of(pulse);
    for (int k : {1, 8}) {
        in.curveSlots[static_cast<size_t>(k)] = {overlay, overlay, overlay};
        in.legendCaptions[static_cast<size_t>(k)] = headline.isEmpty() ? QStringLiteral("overlay") : headline;
        state.gSaveSlotCount[static_cast<size_t>(k)] = 21;
    }
    in.gHeadLine = headline;
    in.gMemo1Lines[0] = headline;
    in.writtenAt = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    QByteArray bytes;
    DataFileHost host;
    host.letEventsRun = [] {};
    host.openOutput = [&bytes](const QString&, QString*) { return std::make_unique<MemoryFile>(bytes); };
    if (!SaveDataFile(QStringLiteral("mem.kv8"), in, state, host).ok())
        std::abort();
    return bytes;
}

// The templates of the data-file target: a pulse technique, an AC voltammetry with slices
// and a battery cycle.
inline std::array<QByteArray, 3> validDataFiles()
{
    return {validDataFile(71), validDataFile(111), validDataFile(161)};
}

// The templates of the older-file target: the fixture's small file and one with longer
// block heads and uneven channels.
inline std::array<QByteArray, 2> validOldFiles()
{
    test::OldFile small;
    test::OldFile longHeads;
    longHeads.headWords = 24;
    longHeads.ptWork = 5;
    longHeads.channels = {{1, 2, 3, 4, 5}, {6}, {7, 8}, {}};
    return {small.bytes(), longHeads.bytes()};
}

} // namespace kvn::fuzz
