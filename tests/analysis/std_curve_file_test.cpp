/*
 * Checks the 256-byte curve file at two levels: the byte layout through writeStdCurveFile and
 * readStdCurveFile, and the window's save and open through scripted dialogs. The fixture gives
 * each test its own temporary folder, which Form_Load receives as the working folder. Saving
 * follows the example, Cmd_Modify_Click and Cmd_Make_Click, and a successful save turns the save
 * button off again. The failure tests check that a refused file or a failed write leaves the
 * window's path and the old data in place.
 */
#include "analysis/std_curve.h"
#include "analysis/std_curve_file.h"

#include "core/number_text.h"
#include "std_curve_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kvn::analysis {
namespace {

using test::loadExample;

// Stores the bits of a single, lowest byte first, whatever the byte order of the machine. 1.0f has
// the bits 3F800000 and becomes 00 00 80 3F. The array must already reach to at + 3.
void putSingle(QByteArray& b, int at, float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(u >> (8 * i));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed, and so flushed, when f goes out of scope. Tests can therefore read it
    // right after this call.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(StdCurveFile, GoldenBytesOfTheExample)
{
    StdCurve f;
    loadExample(f);
    const QByteArray b = writeStdCurveFile({f.StdK, f.StdB, f.StdR, f.StdC, f.StdP});
    ASSERT_EQ(b.size(), 256);
    QByteArray expected(256, '\0');
    // Each header starts with its length in two bytes, low byte first: 0d 00 for 13 characters.
    // The second byte is zero, so the size must come from sizeof; strlen would stop after one
    // byte. The - 1 leaves out the terminator.
    const char head1[] = "\x0d\x00STD Line V1.1";
    std::memcpy(expected.data(), head1, sizeof head1 - 1);
    // The length counts bytes, not characters: 6 characters of 2 bytes give 0c.
    const char head2[] = "\x0c\x00\xb1\xea\xd7\xbc\xc7\xfa\xcf\xdf\xb2\xce\xca\xfd"; // 标准曲线参数 in GBK
    std::memcpy(expected.data() + 32, head2, sizeof head2 - 1);
    putSingle(expected, 128, f.StdK);
    putSingle(expected, 132, f.StdB);
    putSingle(expected, 144, f.StdR);
    // The example has six standards. The two unused rows hold the large filler as concentration
    // and 0 as height.
    const float c[8] = {0, 1e-3f, 2e-3f, 3e-3f, 5e-3f, 8e-3f, 3.4e38f, 3.4e38f};
    const float p[8] = {1e-6f, 1.111111e-5f, 2.222222e-5f, 3.333333e-5f, 5.555555e-5f, 8.888888e-5f, 0, 0};
    for (int i = 0; i < 8; ++i) {
        putSingle(expected, 160 + 4 * i, c[i]);
        putSingle(expected, 192 + 4 * i, p[i]);
    }
    // Hex text makes a failing comparison show which bytes differ.
    EXPECT_EQ(b.toHex(' '), expected.toHex(' '));
}

TEST(StdCurveFile, ReadGivesBackWhatWasWritten)
{
    StdCurveFile f;
    f.k = 1.5f;
    f.b = -2e-7f;
    f.r = 0.99f;
    for (int i = 0; i < 8; ++i) {
        // Three used rows followed by five unused ones, so both kinds pass through the file.
        f.c[i] = i < 3 ? 1e-3f * static_cast<float>(i + 1) : kUnusedConcentration;
        f.p[i] = i < 3 ? 2e-5f * static_cast<float>(i) : 0;
    }
    const auto back = readStdCurveFile(writeStdCurveFile(f));
    ASSERT_TRUE(back);
    // Exact comparison is right here: a single is stored bit for bit, with no rounding on the way.
    EXPECT_EQ(back->k, f.k);
    EXPECT_EQ(back->b, f.b);
    EXPECT_EQ(back->r, f.r);
    EXPECT_EQ(back->c, f.c);
    EXPECT_EQ(back->p, f.p);
    // Covers nothing, half, one byte less, one byte more and double the size.
    for (int size : {0, 128, 255, 257, 512})
        EXPECT_FALSE(readStdCurveFile(QByteArray(size, '\0'))) << size;
}

// The window's save and open through the file dialogs.
struct StdCurveFiles : ::testing::Test {
    // Form_Load gets the temporary folder, which becomes the folder the dialogs start in and the
    // folder of the default path.
    StdCurveFiles() { f.Form_Load(dir.path()); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void save(const QString& target)
    {
        // Replaces the queue of answers, so one left over from an earlier call cannot be taken.
        // The list of requests keeps growing.
        chooser.answers = {target};
        f.Cmd_StdSave_Click(chooser, messages);
    }
    void open(const QString& source)
    {
        chooser.answers = {source};
        f.Cmd_StdRead_Click(chooser, messages);
    }

    // Declared first and so destroyed last: the folder is removed only after the window and the
    // scripted helpers are gone.
    QTemporaryDir dir;
    StdCurve f;
    ScriptedFileChooser chooser;
    ScriptedMessages messages;
};

TEST_F(StdCurveFiles, SavedAndReadBackGivesTheSameRowsLineAndPlot)
{
    loadExample(f);
    f.Cmd_Modify_Click();
    f.Cmd_Make_Click();
    const QString target = path("curve.StdL");
    save(target);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("另存为：标准曲线文件"));
    EXPECT_EQ(chooser.requests[0].filter, QStringLiteral(" (*.StdL)"));
    EXPECT_EQ(chooser.requests[0].dir, dir.path());
    EXPECT_EQ(chooser.requests[0].name, QStringLiteral("未命名.StdL"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(readAll(target).size(), 256);
    EXPECT_EQ(f.StdPath, target);
    // Off after a successful save; the failure tests below expect it to stay on.
    EXPECT_FALSE(f.Cmd_StdSave_Enabled);
    EXPECT_EQ(f.focus, QStringLiteral("Text_PInput"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("curve.StdL")})
        << "no temporary file left";

    std::array<QString, 8> c, p;
    for (int i = 0; i < 8; ++i) {
        c[i] = f.Text_C[i].text;
        p[i] = f.Text_P[i].text;
    }
    const QString result = f.Text_Result;
    // copy() detaches the picture from the window's own drawing surface.
    const QImage plot = f.PStd.image().copy();

    StdCurve other; // a fresh window
    other.Form_Load(dir.path());
    chooser.answers = {target};
    // Switched on by hand, so that the false expected after reading can only come from the read.
    other.Cmd_Make_Enabled = true;
    other.Cmd_StdRead_Click(chooser, messages);
    EXPECT_EQ(chooser.requests.back().title, QStringLiteral("打开：标准曲线文件"));
    EXPECT_EQ(chooser.requests.back().filter, QStringLiteral("(*.StdL)"));
    EXPECT_EQ(chooser.requests.back().dir, dir.path());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(other.Text_C[i].text, c[i]) << i;
        EXPECT_EQ(other.Text_P[i].text, p[i]) << i;
    }
    EXPECT_EQ(other.Text_Result, result);
    EXPECT_TRUE(other.PStd.image() == plot);
    EXPECT_FALSE(other.Cmd_Make_Enabled);
    EXPECT_EQ(other.StdPath, target);
}

// A file that is not a standard curve file changes nothing; a file with one standard
// brings its stored line, which no refit can renew.
TEST_F(StdCurveFiles, OnlyFilesOf256BytesAreRead)
{
    loadExample(f);
    const QString before = f.Text_C[2].text;
    const QString oldPath = f.StdPath;
    StdCurveFile one;
    one.k = 2;
    one.b = 3;
    one.r = 0.5f;
    one.c.fill(kUnusedConcentration);
    one.c[0] = 1e-3f;
    one.p[0] = 4e-5f;
    const QByteArray good = writeStdCurveFile(one);
    // Both wrong lengths next to 256 carry otherwise valid content, so the length alone must
    // refuse them. For 257, left() gives all 256 bytes and resize() adds a zero.
    for (int size : {255, 257, 0}) {
        QByteArray bytes = good.left(size);
        bytes.resize(size, '\0');
        const QString name = path("short.StdL");
        writeAll(name, bytes);
        // Cleared in each round so that the count of 1 belongs to this file only.
        messages.shown.clear();
        open(name);
        EXPECT_EQ(messages.shown.size(), 1u) << size;
        EXPECT_EQ(f.Text_C[2].text, before) << size;
        EXPECT_EQ(f.StdPath, oldPath) << size;
    }
    messages.shown.clear();
    open(path("missing.StdL"));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(f.Text_C[2].text, before);

    writeAll(path("one.StdL"), good);
    open(path("one.StdL"));
    EXPECT_EQ(f.usedRows(), 1);
    // These values differ from the example's line, about 0.011 for k, so they must come from the
    // file. A single standard leaves nothing to fit that could replace them.
    EXPECT_EQ(f.StdK, 2);
    EXPECT_EQ(f.StdB, 3);
    EXPECT_EQ(f.StdR, 0.5f);
}

TEST_F(StdCurveFiles, ARowThatIsNoNumberIsAnUnusedRow)
{
    StdCurveFile file;
    // Rows 1 and 3 have a bad concentration and row 4 a bad height. Rows 0, 2 and 5 remain and
    // move up to places 0, 1 and 2.
    file.c = {1e-3f, std::numeric_limits<float>::quiet_NaN(), 2e-3f, std::numeric_limits<float>::infinity(),
              3e-3f, 4e-3f, kUnusedConcentration, kUnusedConcentration};
    file.p = {1e-5f, 5e-5f, 2e-5f, 6e-5f, std::numeric_limits<float>::quiet_NaN(), 4e-5f, 0, 0};
    writeAll(path("nan.StdL"), writeStdCurveFile(file));
    open(path("nan.StdL"));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(f.usedRows(), 3);
    EXPECT_EQ(f.Text_C[0].text, QStringLiteral("1.000000E-03"));
    EXPECT_EQ(f.Text_C[1].text, QStringLiteral("2.000000E-03"));
    EXPECT_EQ(f.Text_C[2].text, QStringLiteral("4.000000E-03"));
    EXPECT_EQ(f.Text_P[2].text, QStringLiteral("4.000000E-05"));
    EXPECT_TRUE(f.Text_C[3].text.isEmpty());
    // One NaN let into the sums of the fit would make the slope NaN too.
    EXPECT_TRUE(std::isfinite(f.StdK));
    EXPECT_TRUE(f.plotted());
}

TEST_F(StdCurveFiles, CancelledDialogsDoNothing)
{
    loadExample(f);
    f.Cmd_Modify_Click();
    f.Cmd_Make_Click();
    // A dialog can end without a path in two ways, no value or an empty string. The save takes the
    // first, the read the second.
    chooser.answers = {std::nullopt, QString()};
    f.Cmd_StdSave_Click(chooser, messages);
    f.Cmd_StdRead_Click(chooser, messages);
    EXPECT_EQ(chooser.calls, 2);
    EXPECT_TRUE(f.Cmd_StdSave_Enabled);
    EXPECT_EQ(f.StdPath, path("未命名.StdL"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

// A disk that fills up: nothing reaches the target, and the save must say so.
class FailingOutput : public OutputFile {
public:
    // The flag lives in the test and not here, because the window owns this object and may have
    // destroyed it by the time the test looks.
    explicit FailingOutput(bool& discarded) : mDiscarded(discarded) {}
    bool write(const char*, std::int64_t) override { return false; }
    bool commit() override { return false; }
    void discard() override { mDiscarded = true; }
    QString errorString() const override { return QStringLiteral("disk full"); }

private:
    bool& mDiscarded;
};

TEST_F(StdCurveFiles, AFailedSaveIsReportedAndTheOldFileStays)
{
    loadExample(f);
    f.Cmd_Modify_Click();
    f.Cmd_Make_Click();
    // The folder does not exist, so opening the output already fails. The second half of the test
    // fails later, while writing.
    save(path("no such folder/curve.StdL"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(f.Cmd_StdSave_Enabled);
    EXPECT_EQ(f.StdPath, path("未命名.StdL"));

    const QString old = path("old.StdL");
    writeAll(old, QByteArray("previous"));
    bool discarded = false;
    // Captures a local variable by reference although f lives longer, so f must not save again
    // after the test body ends.
    f.openOutput = [&discarded](const QString&, QString*) {
        return std::unique_ptr<OutputFile>(std::make_unique<FailingOutput>(discarded));
    };
    save(old);
    // Two, because the message of the first failed save is still in the list.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(discarded);
    // FailingOutput touches no file, so this catches a save that removes or empties the target by
    // itself.
    EXPECT_EQ(readAll(old), QByteArray("previous"));
    EXPECT_TRUE(f.Cmd_StdSave_Enabled);
}

} // namespace
} // namespace kvn::analysis
