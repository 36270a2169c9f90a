// A standard curve file is outside bytes: whatever it holds, reading it either refuses it
// or gives rows that the window shows and refits into sorted standards, and writing what
// was read gives the same line and standards, bit for bit.
#include "analysis/std_curve.h"
#include "analysis/std_curve_file.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

using namespace kvn;
using namespace kvn::analysis;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The plot prints its labels, which needs the font database.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

// The font library keeps what it loads for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<StdCurveFile> read = readStdCurveFile(bytes);
    check(read.has_value() == (size == kStdCurveFileSize));
    if (!read)
        return 0;
    const QByteArray written = writeStdCurveFile(*read);
    for (auto [at, n] : {std::pair{128, 8}, std::pair{144, 4}, std::pair{160, 64}})
        check(written.mid(at, n) == bytes.mid(at, n));

    StdCurve window(64, 48);
    window.showFile(*read);
    const int used = window.usedRows();
    check(used >= 0 && used <= kStdRows);
    for (int i = 0; i < kStdRows; ++i) {
        if (i < used) {
            check(std::isfinite(window.StdC[i]) && window.StdC[i] >= 0 && window.StdC[i] < kUnusedFrom);
            check(i == 0 || window.StdC[i - 1] <= window.StdC[i]);
            check(!window.Text_C[i].text.isEmpty());
        } else {
            check(window.Text_C[i].text.isEmpty() && window.Text_P[i].text.isEmpty());
        }
    }
    window.Text_PInput = QStringLiteral("1E-5");
    window.Cmd_Calc_Click();
    return 0;
}
