
// The potential calibration file and the trims of its dialog, headless.
#include "service/calibration/potential_calibration_form.h"

#include "core/gbk.h"
#include "core/user_messages.h"
#include "hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn::service {
namespace {

const QString kSerial = QStringLiteral("2024060113");
// A fixed time keeps the file bytes reproducible. Month and day differ, and the single-digit
// fields show the zero padding: 03-07-2026 and 09:05:02.
const QDateTime kWhen(QDate(2026, 3, 7), QTime(9, 5, 2));

// The values differ from one range to the next, so a mix-up of ranges or of zero and gain breaks
// equality. 1e-05 and -1e-06 are small enough to bring exponent notation into the file.
PotentialCalibration sample()
{
    PotentialCalibration c;
    c.reset();
    c.zero = {0.0001f, -0.0002f, 0.00003f, 1e-05f, 0.0f, -0.00071f, 0.0009f, -1e-06f};
    c.gain = {1.0002f, 0.9999f, 1.0f, 1.00123f, 1.0002f, 0.998f, 1.002f, 0.99987f};
    return c;
}

// A file as the line table lays it out, with its range lines as given.
QByteArray fileOf(const QString& serial, const std::vector<QString>& rangeLines, const QString& maker = kPotCalMaker)
{
    // Four lines come before the ranges: maker, title, serial number, then date and time. With the
    // eight range lines this makes the twelve lines the reader requires. The text is built in
    // Unicode and encoded as GBK at the end.
    QString t = QLatin1Char('"') + maker + QStringLiteral("\"\r\n\"标定电位电流V1.0\"\r\n\"") + serial
                + QStringLiteral("\"\r\n\"03-07-2026\",\"09:05:02\"\r\n");
    for (const QString& l : rangeLines)
        t += l + QStringLiteral("\r\n");
    return toGbk(t);
}

std::vector<QString> goodRanges()
{
    std::vector<QString> lines;
    for (int mv : kCalibrationRangesMv)
        lines.push_back(QStringLiteral("\"%1\",0,1").arg(mv));
    // Index 4 is the 1600 mV line. Giving it values other than 0 and 1 lets a test tell a file
    // that was read from one that was refused.
    lines[4] = QStringLiteral("\"1600\",-0.00012,1.0002");
    return lines;
}

TEST(PotCalFile, GoldenLinesAndTheRoundTrip)
{
    PotentialCalibration c;
    // A default-constructed object has gains of 0, not 1, so without this call the other seven
    // gains would not match the golden text.
    c.reset();
    c.gCalGain1600() = 1.0002f;
    const QByteArray bytes = writePotCalFile(c, kSerial, kWhen);
    QByteArray golden = toGbk(QStringLiteral("\"朔岚柯沃恒电子有限公司\"\r\n\"标定电位电流V1.0\"\r\n\"2024060113\"\r\n"
                                             "\"03-07-2026\",\"09:05:02\"\r\n"
                                             "\"100\",0,1\r\n\"200\",0,1\r\n\"400\",0,1\r\n\"800\",0,1\r\n"
                                             "\"1600\",0,1.0002\r\n\"3200\",0,1\r\n\"6400\",0,1\r\n\"12800\",0,1\r\n"));
    EXPECT_EQ(bytes, golden);

    const PotentialCalibration written = sample();
    PotentialCalibration back;
    ASSERT_TRUE(readPotCalFile(writePotCalFile(written, kSerial, kWhen), kSerial, back));
    // Exact equality: the decimal text must carry enough digits to restore the same float.
    EXPECT_EQ(back, written);
    EXPECT_TRUE(writePotCalFile(written, kSerial, kWhen).contains("1E-05")) << "exponents as written";
}

TEST(PotCalFile, ReaderTable)
{
    // `serial` is what the instrument reports, while the serial in the file is part of `bytes`.
    // The two numbers are the expected 1600 mV values after reading, which are 0 and 1 whenever
    // the file is refused.
    struct Case {
        const char* what;
        std::optional<QByteArray> bytes;
        QString serial;
        bool valid;
        float zero1600, gain1600;
    };
    // Swaps one range line of a good file, so a row differs from the accepted file in that line
    // alone. The index counts range lines, not file lines.
    auto with = [](int line, const QString& text) {
        auto l = goodRanges();
        l[static_cast<std::size_t>(line)] = text;
        return l;
    };
    // Eleven lines of the whole file: the four leading lines and seven ranges.
    std::vector<QString> eleven = goodRanges();
    eleven.pop_back();
    std::vector<QString> longer = goodRanges();
    longer.push_back(QStringLiteral("\"25600\",9,9"));
    longer.push_back(QStringLiteral("garbage"));
    QByteArray badGbk = fileOf(QStringLiteral("X"), goodRanges());
    // 0x81 opens a two-byte GBK character, but 0xFF cannot be its second byte, so the serial line
    // does not decode.
    badGbk.replace(toGbk(QStringLiteral("X")), QByteArray("\x81\xFF", 2));
    // A file is refused as a whole when the serial differs, a range tag is not exactly the
    // expected text, or fewer than twelve lines exist. The maker line is not compared, extra lines
    // are ignored and both kinds of line end are accepted. The serial text for an unknown
    // instrument is compared like any other, so such a file fits only while no instrument answers.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, kSerial, false, 0, 1},
        {"the instrument's file", fileOf(kSerial, goodRanges()), kSerial, true, -0.00012f, 1.0002f},
        {"another instrument's serial", fileOf(QStringLiteral("2024060114"), goodRanges()), kSerial, false, 0, 1},
        {"saved with no instrument, none answers", fileOf(QStringLiteral("未知"), goodRanges()), QStringLiteral("未知"),
         true, -0.00012f, 1.0002f},
        {"saved with no instrument, one answers", fileOf(QStringLiteral("未知"), goodRanges()), kSerial, false, 0, 1},
        {"another maker line", fileOf(kSerial, goodRanges(), QStringLiteral("别的公司")), kSerial, true, -0.00012f,
         1.0002f},
        {"tag 1600.0", fileOf(kSerial, with(4, QStringLiteral("\"1600.0\",0,1.0002"))), kSerial, false, 0, 1},
        {"tags swapped", fileOf(kSerial, with(0, QStringLiteral("\"200\",0,1"))), kSerial, false, 0, 1},
        {"eleven lines", fileOf(kSerial, eleven), kSerial, false, 0, 1},
        {"exponent notation", fileOf(kSerial, with(4, QStringLiteral("\"1600\",-1.2E-04,1.0002E+00"))), kSerial,
         true, -0.00012f, 1.0002f},
        {"lines after the twelfth", fileOf(kSerial, longer), kSerial, true, -0.00012f, 1.0002f},
        {"a number that is none keeps its value", fileOf(kSerial, with(4, QStringLiteral("\"1600\",abc,1.0002"))),
         kSerial, true, 0.5f, 1.0002f},
        {"invalid GBK in the serial", badGbk, kSerial, false, 0, 1},
        {"LF line ends", fileOf(kSerial, goodRanges()).replace("\r\n", "\n"), kSerial, true, -0.00012f, 1.0002f},
    };
    for (const Case& c : cases) {
        PotentialCalibration v = sample();
        // 0.5 appears in no file, which separates three outcomes: 0 means reset, -0.00012 means
        // read and 0.5 means kept. The row with the text abc expects 0.5 together with a gain of
        // 1.0002, so an unreadable number does not stop the rest of its line from being read.
        v.gCalZero1600() = 0.5f;
        EXPECT_EQ(readPotCalFile(c.bytes, c.serial, v), c.valid) << c.what;
        EXPECT_FLOAT_EQ(v.gCalZero1600(), c.zero1600) << c.what;
        EXPECT_FLOAT_EQ(v.gCalGain1600(), c.gain1600) << c.what;
        if (!c.valid) {
            PotentialCalibration reset;
            reset.reset();
            EXPECT_EQ(v, reset) << c.what << ": all sixteen reset";
        } else {
            // The sample held 0.0001 and 0.99987 here, so 0 and 1 show that the first and last
            // ranges were read too.
            EXPECT_FLOAT_EQ(v.zero[0], 0) << c.what;
            EXPECT_FLOAT_EQ(v.gain[7], 1) << c.what;
        }
    }
}

TEST(PotentialCalibrationValues, InterleavedAsTheDataFileKeepsThem)
{
    const PotentialCalibration c = sample();
    const auto a = c.interleaved();
    // Range k puts its zero at index 2k and its gain at 2k + 1, so the last gain is at 15.
    EXPECT_EQ(a[0], c.zero[0]);
    EXPECT_EQ(a[1], c.gain[0]);
    EXPECT_EQ(a[15], c.gain[7]);
    PotentialCalibration back;
    back.setInterleaved(a);
    EXPECT_EQ(back, c);
}

// The dialog's logic over a recording host.
struct FormRig : ::testing::Test {
    FormRig() { UserMessages::setCurrent(&messages); }
    ~FormRig() override { UserMessages::setCurrent(nullptr); }
    // Every callback captures the fixture and looks at its members when called, so a test can
    // change `serial` after the form was built and the next read sees it. The calls are logged as
    // text in one list, which makes their order testable.
    PotentialCalibrationHost host()
    {
        PotentialCalibrationHost h;
        h.readSerialNumber = [this] { return serial; };
        h.stopSampling = [this] { calls.push_back("stop"); };
        h.waitTicks = [this](std::int16_t n) { calls.push_back("wait " + std::to_string(n)); };
        // Output and change log under different names but share the list of potentials, so
        // `potentials.back()` is the latest one sent by either route.
        h.outputCalibrationPotential = [this](float e) {
            calls.push_back("output");
            potentials.push_back(e);
        };
        h.changePotentialOnly = [this](float e) {
            calls.push_back("change");
            potentials.push_back(e);
        };
        h.now = [] { return kWhen; };
        return h;
    }
    // The order of the members matters: `path` needs `dir`, and `form` is initialised from
    // `values` and `path`, so it must come last.
    QTemporaryDir dir;
    QString path = dir.filePath(kPotCalFileName);
    QString serial = kSerial;
    ScriptedMessages messages;
    std::vector<std::string> calls;
    std::vector<float> potentials;
    PotentialCalibration values; // all 0 before the first read
    PotentialCalibrationForm form{values, path, host()};
};

TEST_F(FormRig, NoFileShowsTheResetValues)
{
    // Shows the state before the first read, so the gain of 1 further down must come from the
    // reset and not from construction.
    EXPECT_EQ(values.gCalGain1600(), 0.0f);
    form.读入标定电位电流();
    EXPECT_EQ(form.Text_标定零点1600, QStringLiteral("0.000"));
    EXPECT_EQ(form.Text_标定增益1600, QStringLiteral("1.000"));
    EXPECT_EQ(values.gain[0], 1.0f);
}

// A link to /dev/zero, a FIFO nobody writes and a file larger than the form's file can be
// are read as no file at all (the form's values reset), without waiting on them.
TEST_F(FormRig, DevicesFifosAndOversizedFilesCountAsNoFile)
{
    for (const kvn::test::HostileFile kind : kvn::test::kHostileFiles) {
        ASSERT_TRUE(kvn::test::plantHostileFile(kind, path, kPotCalFileMaxBytes)) << static_cast<int>(kind);
        // Set anew in each round; without it the reset of an earlier round would make the check
        // pass by itself.
        values.gain[0] = 1.5f;
        form.读入标定电位电流();
        EXPECT_EQ(values.gain[0], 1.0f) << static_cast<int>(kind);
        EXPECT_EQ(form.Text_标定增益1600, QStringLiteral("1.000")) << static_cast<int>(kind);
    }
}

TEST_F(FormRig, TrimsStopAtTheirBoundsAndActOnlyWithTheirBoxChecked)
{
    form.读入标定电位电流();
    form.Cmd_标定零点1600加_Click();
    form.Cmd_标定增益1600减_Click();
    EXPECT_TRUE(calls.empty()) << "nothing sent with both boxes clear";
    EXPECT_EQ(values.gCalZero1600(), 0.0f);

    form.Check_标定零点1600_Click(true);
    // Sampling is stopped and ten ticks pass before the potential is put out. The list compares
    // the order as well as the calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "wait 10", "output"}));
    ASSERT_EQ(potentials.size(), 1u);
    EXPECT_EQ(potentials[0], 0.0f);
    EXPECT_TRUE(form.zeroLit);
    calls.clear();
    // More presses than needed to reach the bound. The result must equal 0.001f exactly, so the
    // value is set to its limit rather than left near it by repeated addition.
    for (int i = 0; i < 150; ++i)
        form.Cmd_标定零点1600加_Click();
    EXPECT_EQ(values.gCalZero1600(), 0.001f);
    EXPECT_EQ(form.Text_标定零点1600, QStringLiteral("0.001"));
    // A press at the bound changes no value but still sends the potential, hence 150 calls. They
    // are changes without a stop or a wait, because the output is already on.
    EXPECT_EQ(calls.size(), 150u);
    EXPECT_EQ(calls.front(), "change");
    EXPECT_EQ(potentials.back(), 0.001f);
    form.Cmd_标定增益1600加_Click();
    EXPECT_EQ(values.gCalGain1600(), 1.0f) << "the gain box is clear";

    // Checking the gain box clears the zero box and its colour, and outputs gain x 1.6 + zero.
    calls.clear();
    form.Check_标定增益1600_Click(true);
    EXPECT_FALSE(form.Check_标定零点1600);
    EXPECT_FALSE(form.zeroLit);
    EXPECT_TRUE(form.gainLit);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "wait 10", "output"}));
    // The zero trim set before stays in force: 1.0 x 1.6 + 0.001 = 1.601.
    EXPECT_FLOAT_EQ(potentials.back(), 1.0f * 1.6f + 0.001f);
    int presses = 0;
    float last = values.gCalGain1600();
    // The limit of 100 ends the loop if the value never settles. The press that changes nothing is
    // counted before the break, so the total is one more than the presses that moved the gain.
    while (presses < 100) {
        form.Cmd_标定增益1600减_Click();
        ++presses;
        if (values.gCalGain1600() == last)
            break;
        last = values.gCalGain1600();
    }
    EXPECT_EQ(values.gCalGain1600(), 0.998f);
    EXPECT_EQ(presses, 22) << "the 21st press reaches the bound, the 22nd changes nothing";
    EXPECT_FLOAT_EQ(potentials.back(), 0.998f * 1.6f + 0.001f);

    // Unticking only restores the colour; the output stays.
    calls.clear();
    form.Check_标定增益1600_Click(false);
    EXPECT_FALSE(form.gainLit);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FormRig, SavedValuesReadBackForTheSameInstrumentOnly)
{
    form.读入标定电位电流();
    form.Check_标定增益1600_Click(true);
    for (int i = 0; i < 3; ++i)
        form.Cmd_标定增益1600加_Click();
    const PotentialCalibration saved = values;
    ASSERT_TRUE(form.Cmd_保存_Click());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 12);
    // Splitting at the line feed leaves the carriage return at the end of the line.
    EXPECT_EQ(lines[2], QByteArray("\"2024060113\"\r"));

    // Clears the values first, so that equality afterwards proves they came from the file.
    values.reset();
    form.读入标定电位电流();
    EXPECT_EQ(values, saved);
    // The file is the same, but the instrument now reports another serial, so the values read a
    // moment ago must give way to the reset ones.
    serial = QStringLiteral("2024060199");
    form.读入标定电位电流();
    EXPECT_EQ(values.gCalGain1600(), 1.0f);
    EXPECT_EQ(form.Text_标定增益1600, QStringLiteral("1.000"));
}

TEST_F(FormRig, AFailedSaveIsReported)
{
    // A folder that is a file: no user can write there.
    QFile blocker(dir.filePath(QStringLiteral("notafolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PotentialCalibrationForm nowhere(values, blocker.fileName() + QStringLiteral("/") + kPotCalFileName, host());
    EXPECT_FALSE(nowhere.Cmd_保存_Click());
    // Stops here when nothing was shown, because the next line reads the first entry. That line
    // compares just the start of the text, leaving the rest open.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("标定电位文件未能保存：")));
}

// A save that cannot be written keeps what lies in its way: here the previous calibration
// file stands where the target's folder should be, which no user can write into, the
// superuser neither.
TEST_F(FormRig, AnUnwritableTargetKeepsThePreviousFileByteForByte)
{
    ASSERT_TRUE(form.Cmd_保存_Click());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Makes the new content differ from the saved one; otherwise an overwrite could leave
    // identical bytes and pass unnoticed.
    values.gCalZero1600() = 0.0005f;
    PotentialCalibrationForm under(values, path + QStringLiteral("/") + kPotCalFileName, host());
    EXPECT_FALSE(under.Cmd_保存_Click());
    // The count also covers the first save, which succeeded and must have shown nothing.
    EXPECT_EQ(messages.shown.size(), 1u);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The folder may hold the old file alone: a failed save must not leave a temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{kPotCalFileName});
}

} // namespace
} // namespace kvn::service
