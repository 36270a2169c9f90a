/*
 * Builds a small experiment with predictable contents for tests of the data file writer. The
 * constructor fills the arrays and the fixed header values, then bind() points the writer's inputs
 * at them; a test that resizes an array calls bind() again before saving. The byte helpers and the
 * test fixture serve to look at the saved file and to supply a clock and a folder.
 */
#pragma once

// A small experiment held in plain arrays, and the views a save takes of it.

#include "core/virtual_clock.h"
#include "datafile/writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace kvn::testing {

// in.para points into this object, so a copy would still refer to the parameters of the original.
struct Experiment {
    TechnicPara para;
    std::array<float, 32> stepValue{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 32> batCurrent{};
    std::array<float, 32> batTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> resultTable{};
    std::array<std::vector<float>, 5> work;
    std::array<std::array<std::vector<float>, 3>, 9> curveSlots; // X, Y, Y2 per curve slot
    std::vector<float> sliceData;
    std::array<std::vector<float>, 5> pulse;
    DataFileState state;
    DataFileInputs in;

    // Technique code and sample count; channel k holds 1000k + i + 0.5 at sample i.
    Experiment(std::int32_t code, std::int32_t samples)
    {
        para.plnumtechnic = code;
        para.plptwork = samples;
        for (int k = 0; k < 5; ++k) {
            // Ten elements longer than the sample count, so array length and sample count are
            // never the same number. Channel 2 holds 2003.5 at sample 3.
            work[k].resize(static_cast<size_t>(samples) + 10);
            for (size_t i = 0; i < work[k].size(); ++i)
                work[k][i] = 1000.0f * static_cast<float>(k) + static_cast<float>(i) + 0.5f;
        }
        for (int i = 0; i < 128; ++i)
            batLimit[i] = static_cast<float>(i);
        // A fixed time, so the date in a saved file does not depend on when the test runs.
        in.writtenAt = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        in.gModelText = QStringLiteral("7720C");
        in.gSerialNumber = QStringLiteral("SN0042");
        in.version = {1, 2, 3};
        // Comes last, once the vectors have their final size.
        bind();
    }

    // Points the views at the arrays (after a test resized one).
    void bind()
    {
        in.para = &para;
        in.gStepValue = stepValue;
        in.gStepTime = stepTime;
        in.gBatCurrent = batCurrent;
        in.gBatTime = batTime;
        in.gBatLimit = batLimit;
        in.gResultTable = resultTable;
        for (int k = 0; k < 5; ++k)
            in.work[k] = work[k];
        for (int s = 0; s < 9; ++s)
            in.curveSlots[s] = {curveSlots[s][0], curveSlots[s][1], curveSlots[s][2]};
        in.gSliceData = sliceData;
        for (int c = 0; c < 5; ++c)
            in.gPulseYY[c] = FloatColumn::of(pulse[c]);
    }

    // Fills one overlay with values that name their place: slot 2, Y, point 3 holds 200 + 10 +
    // 0.75 = 210.75. Quarters are exact in a float. The count goes to state, the caption to the
    // inputs, and the views are bound again because the vectors were resized.
    void setOverlay(int slot, int points, const QString& caption)
    {
        for (int a = 0; a < 3; ++a) {
            curveSlots[slot][a].resize(static_cast<size_t>(points));
            for (int i = 0; i < points; ++i)
                curveSlots[slot][a][i] = static_cast<float>(100 * slot + 10 * a) + static_cast<float>(i) / 4;
        }
        state.gSaveSlotCount[slot] = points;
        in.legendCaptions[slot] = caption;
        bind();
    }
};

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The offset is not checked; the four bytes from it on must lie inside the array.
inline std::int32_t i32At(const QByteArray& b, qsizetype at) { return getI32(b.constData() + at); }
inline float f32At(const QByteArray& b, qsizetype at) { return getF32(b.constData() + at); }

// Installs a virtual clock for the writer's event processing.
class WithClock : public ::testing::Test {
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    // Runs before the clock member is destroyed, so the global pointer does not dangle.
    void TearDown() override { Clock::setCurrent(nullptr); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    VirtualClock clock;
    QTemporaryDir dir;
};

} // namespace kvn::testing
