// The identity rows of the factory console FZeroFull in the program on the simulated
// instrument: what they save is in the instrument and what the program reads back.

#include "core/paths.h"
#include "link/boards/eeprom_record.h"
#include "link/boards/identity.h"
#include "service/screens/zero_full_blank_file.h"
#include "service/screens/zero_full_records.h"
#include "program_rig.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace kvn::app::test {
namespace {

using Board = sim::Instrument::Board;

// Works through the identity rows in one window session, then reads the instrument again through
// the program's own Identity once the window is closed. The later checks depend on the last
// accepted save of each row, so the order of the steps matters.
TEST(ProgramZeroFull, SerialNumberAndModelRecordGoToTheInstrumentAndComeBack)
{
    ProgramRig p;
    std::vector<std::pair<std::uint8_t, std::int64_t>> writes; // record, virtual time
    // Notes the second data byte and the virtual time of each matching frame, so the test can
    // check which records a save touches, in what order and how far apart.
    p.sim.onFrame = [&](const sim::CommandFrame& f) {
        if (f.number == 0x3E01)
            writes.emplace_back(f.data[1], p.clock.nowMs());
    };
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& d) {
        click(d, "Cmd_ReadInstrumentSerialNum");
        const QString factory = lineEditText(d, "Text_InstrumentSerialNum");
        EXPECT_TRUE(factory.endsWith(service::kSerialHint)) << factory.toStdString();
        // The text shown after a failed read ends with the same hint, so the suffix check alone
        // would also pass on a failure.
        EXPECT_NE(factory, QStringLiteral("未知") + service::kSerialHint);
        typeText(d, "Text_InstrumentSerialNum", "1234567890");
        click(d, "Cmd_SaveInstrumentSerialNum");
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].first, 8);
        EXPECT_EQ(writes[1].first, 12);
        // One save is two record writes, 8 before 12, exactly 100 ms apart on the virtual clock.
        // Of the ten digits typed, the first eight come back.
        EXPECT_EQ(writes[1].second - writes[0].second, 100);
        EXPECT_TRUE(lineEditText(d, "Text_InstrumentSerialNum").startsWith(QStringLiteral("12345678")));
        EXPECT_TRUE(lineEditText(d, "Text_InstrumentSerialNum").endsWith(service::kSerialHint));
        typeText(d, "Text_InstrumentSerialNum", "123");
        click(d, "Cmd_SaveInstrumentSerialNum");
        // Three digits are too few for a serial number, and the fallback 09010101 is shown
        // instead. It is also what the instrument must still hold at the end of the test, since
        // the next save is refused.
        EXPECT_TRUE(lineEditText(d, "Text_InstrumentSerialNum").startsWith(QStringLiteral("09010101")));

        // The hint after a failed read is no serial number.
        writes.clear();
        typeText(d, "Text_InstrumentSerialNum", "未知        只需输入前8位，包含前导零。");
        click(d, "Cmd_SaveInstrumentSerialNum");
        EXPECT_TRUE(writes.empty());
        ASSERT_FALSE(p.messages.shown.empty());
        EXPECT_TRUE(p.messages.shown.back().text.startsWith(service::kNotANumber));

        // Model boxes as the window opens are no bytes.
        EXPECT_EQ(lineEditText(d, "Text_输入型号9"), QStringLiteral("H_E4"));
        // Snapshot of the four bytes from address 8 on board A, taken before the refused saves.
        // Comparing it afterwards shows that a refusal leaves the record untouched, not merely
        // that a message appeared.
        std::array<std::uint8_t, 4> modelBefore{};
        for (int k = 0; k < 4; ++k)
            modelBefore[k] = p.sim.instrument().eeprom(Board::A, 8 + k);
        click(d, "Cmd_aPutIntoEEType");
        EXPECT_EQ(p.messages.shown.back().text, service::kModelNotByte);
        // Each set has one bad part: 256 is one above a byte, G1 is not hexadecimal, 7.9 is not
        // whole, and 1E4 is too large for a byte when read as hexadecimal.
        for (auto [h, m, l] : {std::tuple{"E4", "79", "256"}, std::tuple{"G1", "79", "20"}, std::tuple{"E4", "7.9", "20"},
                               std::tuple{"1E4", "79", "20"}}) {
            // Cleared each round, so the message checked below must come from this set and not
            // from the one before.
            p.messages.shown.clear();
            typeText(d, "Text_输入型号9", h);
            typeText(d, "Text_输入型号A", m);
            typeText(d, "Text_输入型号B", l);
            click(d, "Cmd_aPutIntoEEType");
            ASSERT_FALSE(p.messages.shown.empty()) << h << " " << m << " " << l;
            EXPECT_EQ(p.messages.shown.back().text, service::kModelNotByte);
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p.sim.instrument().eeprom(Board::A, 8 + k), modelBefore[k]) << k;
        typeText(d, "Text_输入型号9", "c4");
        typeText(d, "Text_输入型号A", "79");
        typeText(d, "Text_输入型号B", "20");
        click(d, "Cmd_aPutIntoEEType");
        // The fourth box completes the sum to a multiple of 256: C4 is 196, and 196 + 79 + 20 =
        // 295, so 217 brings it to 512. The first box is hexadecimal in either case, the other two
        // decimal; 79 and 20 together read as model 7920.
        EXPECT_EQ(lineEditText(d, "Text_输入型号8"), QStringLiteral("217"));
        click(d, "Cmd_aGetIn51Type");
        EXPECT_EQ(lineEditText(d, "Text_aIn51Type"), QStringLiteral("7920D C4板"));

        // Remark and cell voltage.
        typeText(d, "Text_InstrumentRemark", "2147483648");
        click(d, "Cmd_SaveInstrumentRemark");
        EXPECT_EQ(lineEditText(d, "Text_InstrumentRemark"), QStringLiteral("2147483647"));
        p.messages.shown.clear();
        typeText(d, "Text_InstrumentRemark", "-5");
        click(d, "Cmd_SaveInstrumentRemark");
        ASSERT_FALSE(p.messages.shown.empty());
        EXPECT_EQ(p.messages.shown.back().text, service::kNegativeRemark);
        // The box is emptied so that the text checked next can come only from the read. Getting
        // 2147483647 back also shows that the refused -5 did not replace the stored remark.
        typeText(d, "Text_InstrumentRemark", "");
        click(d, "Cmd_ReadInstrumentRemark");
        EXPECT_EQ(lineEditText(d, "Text_InstrumentRemark"), QStringLiteral("2147483647"));
        // Both ends of the accepted range and their neighbours: 20 and 100 are stored as typed,
        // while 19 and 101 are stored as 0 without being clamped to the nearer limit.
        for (auto [entry, stored] : {std::pair{"19", "0"}, {"20", "20"}, {"100", "100"}, {"101", "0"}}) {
            typeText(d, "Text_槽压值", entry);
            click(d, "Cmd_写槽压值");
            typeText(d, "Text_槽压值", "");
            click(d, "Cmd_读槽压值");
            EXPECT_EQ(lineEditText(d, "Text_槽压值"), QString::fromUtf8(stored)) << entry;
        }
        p.messages.shown.clear();
        typeText(d, "Text_槽压值", "abc");
        click(d, "Cmd_写槽压值");
        ASSERT_FALSE(p.messages.shown.empty());
        EXPECT_TRUE(p.messages.shown.back().text.startsWith(service::kNotANumber));
        click(d, "Cmd_Exit");
    });
    boards::Identity& id = p.program.identity();
    ASSERT_TRUE(id.ReadSerialNumber());
    // The fallback number from the short entry, since the refused hint text after it wrote
    // nothing.
    EXPECT_TRUE(id.state.gSerialNumber.startsWith(QStringLiteral("09010101")));
    ASSERT_TRUE(id.ReadInstrumentType());
    EXPECT_EQ(id.state.gModelCode, 7920);
    EXPECT_EQ(id.state.gOptionByte, 0xC4);
}

// Checks that the window's two switches act on state outside the window, and that the four level
// buttons each send one frame with the expected code.
TEST(ProgramZeroFull, TheTwoSwitchesAreTheProgramsOwnAndTheDacLevelsGoOut)
{
    ProgramRig p;
    p.globals.gf_OnError = true;
    std::vector<std::int32_t> levels;
    p.sim.onFrame = [&](const sim::CommandFrame& f) {
        if (f.number == 0x5301)
            levels.push_back(static_cast<std::int32_t>(f.word(0)));
    };
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& d) {
        auto* recover = d.findChild<QCheckBox*>(QStringLiteral("Check_开启出错恢复"));
        ASSERT_NE(recover, nullptr);
        EXPECT_TRUE(recover->isChecked());
        recover->setChecked(false);
        // The switch takes effect as soon as it is unchecked, before the window is left.
        EXPECT_FALSE(p.globals.gf_OnError);
        auto* test850 = d.findChild<QCheckBox*>(QStringLiteral("Check_Test850"));
        ASSERT_NE(test850, nullptr);
        EXPECT_FALSE(test850->isChecked());
        test850->setChecked(true);
        for (const char* b : {"Cmd_8811零", "Cmd_8811Q", "Cmd_8811半", "Cmd_8811满"})
            click(d, b);
        click(d, "Cmd_Exit");
    });
    // Zero, a quarter, half and full of a 16-bit range, in click order: 65536 / 4 = 16384 and
    // 65536 / 2 = 32768, while full is 65535 because 65536 does not fit. Comparing the whole
    // vector also rules out extra or repeated frames.
    EXPECT_EQ(levels, (std::vector<std::int32_t>{0, 16384, 32768, 65535}));
    run::PhaseOptions o;
    ASSERT_TRUE(p.exp().host.readOptions);
    // Asked after the window has closed, so the tick must have been kept by the program and not
    // just by the check box.
    p.exp().host.readOptions(o);
    EXPECT_TRUE(o.test850);
}

// Covers the limits on an import: a missing file, more pairs than are taken, loose separators with
// an odd number left over, and an array shorter than the file.
TEST(ProgramZeroFull, ImportYTakesWholePairsIntoTheElementsTheArrayHolds)
{
    ProgramRig p;
    auto& y = p.exp().work.gWorkY;
    // Runs one import from a known state. A null file means none exists, and any earlier file is
    // removed first. The inner scope closes the new file, which flushes it, before the window
    // reads it. Filling the array with -1 makes every element the import did not write
    // recognisable.
    const auto import = [&](const QByteArray* file, std::size_t size) {
        QFile::remove(dataFile(service::kBlankFileName));
        if (file) {
            QFile f(dataFile(service::kBlankFileName));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*file);
        }
        y.assign(size, -1.0f);
        p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& d) {
            click(d, "Cmd_导入Y值");
            click(d, "Cmd_Exit");
        });
    };
    import(nullptr, 50);
    EXPECT_EQ(y, std::vector<float>(50, -1.0f)) << "no file: nothing stored";
    QByteArray pairs;
    for (int i = 0; i < 45; ++i)
        pairs += QByteArray::number(i) + ',' + QByteArray::number(i * 0.5) + "\r\n";
    import(&pairs, 50);
    // Pair 40 carries 40 * 0.5 = 20. Pair 41 would carry 20.5, but its element keeps the -1 fill
    // although the array has room for it.
    EXPECT_FLOAT_EQ(y[40], 20.0f);
    EXPECT_FLOAT_EQ(y[41], -1.0f) << "41 pairs at most";
    // Comma and line break separate numbers alike, so 3 and 0.75 on separate lines still form the
    // third pair. The final 4 has no partner and stores nothing.
    const QByteArray three = "1,0.25\n2,0.5\n3\n0.75\n4";
    import(&three, 50);
    EXPECT_FLOAT_EQ(y[0], 0.25f);
    EXPECT_FLOAT_EQ(y[2], 0.75f);
    EXPECT_FLOAT_EQ(y[3], -1.0f) << "a lone number is no pair";
    import(&pairs, 5);
    // The array is not grown to fit the 45 pairs; its last element takes pair 4, 4 * 0.5 = 2.
    EXPECT_EQ(y.size(), 5u);
    EXPECT_FLOAT_EQ(y[4], 2.0f);
}

// Every read button of the zero and gain rows shows the simulator's factory record.
TEST(ProgramZeroFull, EveryReadButtonShowsTheFactoryRecord)
{
    const sim::InstrumentConfig c;
    // Expected values keyed by record address, taken from a default simulator configuration and
    // not from the console's row tables. A row whose address is missing here fails the count check
    // before at() could throw.
    const std::map<std::uint8_t, int> zeros = {
        {32, c.zeroScanSelf}, {36, c.zeroScanSys},  {48, c.zeroBias},     {60, c.zeroE2Const}, {64, c.zeroDeBias},
        {72, c.zeroControl},  {76, c.zeroE2Scan},   {80, c.softZero8381}, {96, c.softZero850}};
    const std::map<std::uint8_t, double> gains = {
        {88, c.softGain8381},  {104, c.softGain850}, {108, c.gainE2},     {128, c.gainRange05A},
        {132, c.gainRange1A}, {136, c.gainRange2A}, {140, c.gainRange5A}};
    ProgramRig p;
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        for (const auto& row : service::zeroRowTable()) {
            click(zf, row.readButton);
            ASSERT_EQ(zeros.count(row.address), 1u) << int(row.address);
            EXPECT_EQ(lineEditText(zf, QString::fromUtf16(row.codeBox)), QString::number(zeros.at(row.address)))
                << row.readButton << " " << int(row.address);
        }
        for (const auto& row : service::gainRowTable()) {
            click(zf, row.readButton);
            ASSERT_EQ(gains.count(row.address), 1u) << int(row.address);
            // A gain is shown as a fixed-point number with 23 fractional bits: 1.0 is 8388608, or
            // 800000 h. One step is about 1.2e-7, so the 1e-6 tolerance on the decimal box allows
            // for rounding.
            const long n = std::lround(gains.at(row.address) * 8388608.0);
            EXPECT_EQ(lineEditText(zf, QString::fromUtf16(row.hexBox)), QString::number(n, 16).toUpper() + " h")
                << row.readButton;
            EXPECT_NEAR(lineEditText(zf, QString::fromUtf16(row.valueBox)).toDouble(), gains.at(row.address), 1e-6)
                << row.readButton;
        }
        click(zf, "Cmd_Exit");
    });
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

// The record of a Y address as the simulator holds it.
boards::EepromRecord simRecord(ProgramRig& p, std::uint8_t address)
{
    // Takes the bytes straight from the simulated EEPROM, bypassing the link and the console, so a
    // wrong write cannot be hidden by an equally wrong read.
    boards::EepromRecord r{};
    for (int k = 0; k < 4; ++k)
        r[k] = p.sim.instrument().eeprom(Board::Y, address + k);
    return r;
}

// The console's writes on a simulator that keeps its EEPROM in a file: in the EEPROM with a
// right check and read back, used by the next run, and still there when the program and the
// simulator start again.
TEST(ProgramZeroFull, WritesOnAFileBackedSimulatorOutliveARestartAndTheNextRunUsesThem)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("sim-eeprom.bin"));
    std::uint16_t factoryStart = 0;
    // 5.5 mV measured at 6.5536 codes a millivolt-tenth: a self zero of 36 (the factory one is 12).
    const std::int32_t savedZero = 36;
    // 1.002 * 8388608 = 8405385.2, kept as 8405385 or 804189 hex. The expected gain is built from
    // that rounded code, since the exact 1.002 is not what the record holds.
    const float savedGain = static_cast<float>(0x804189 / 8388608.0);
    {
        // The enclosing block destroys this rig before the second one opens the same home and
        // EEPROM file.
        ProgramRig p(ProgramRig::InHome{home.path(), file});
        EXPECT_TRUE(p.eepromRefusal.isEmpty()) << p.eepromRefusal.toStdString();
        p.runCyclicVoltammogram();
        // A fatal assertion inside the helper returns only from the helper, so the test has to
        // check for it and stop itself.
        if (HasFatalFailure())
            return;
        EXPECT_EQ(p.exp().runStart.calibration.gZeroScanSelf, 12);
        ASSERT_FALSE(p.sim.instrument().played().empty());
        // The first level played with the factory zero is the baseline for both later runs. It is
        // compared as a difference, so the test needs no absolute code.
        factoryStart = p.sim.instrument().played().front().code;
        p.w.pub.run.mNeedSave = false; // the curve is not kept

        p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
            // 5.5 * 6.5536 = 36.04, which is saved as 36.
            typeText(zf, QStringLiteral("Text_实测Vscan"), "5.5");
            typeText(zf, QStringLiteral("Text_gVScan0Sys"), "-6");
            click(zf, "Cmd_SaveScanZero");
            typeText(zf, QStringLiteral("Text_SoftK8381"), "1.002");
            click(zf, "Cmd_SaveSoftK8381");
            typeText(zf, QStringLiteral("Text_InstrumentSerialNum"), "20270102");
            click(zf, "Cmd_SaveInstrumentSerialNum");
            typeText(zf, QStringLiteral("Text_输入型号9"), "c4");
            typeText(zf, QStringLiteral("Text_输入型号A"), "79");
            typeText(zf, QStringLiteral("Text_输入型号B"), "20");
            click(zf, "Cmd_aPutIntoEEType");
            // Both boxes are emptied so that the typed or computed values cannot pass for what the
            // read buttons bring back.
            typeText(zf, QStringLiteral("Text_gVScan0Self"), "");
            typeText(zf, QStringLiteral("Text_SoftK8381"), "");
            click(zf, "Cmd_ReadScanZero");
            EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_gVScan0Self")), QString::number(savedZero));
            click(zf, "Cmd_ReadSoftK8381");
            EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_SoftK8381Hex")), QStringLiteral("804189 h"));
            click(zf, "Cmd_Exit");
        });
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        // Checks the stored bytes themselves: a value that reads back correctly in the window
        // could still carry a bad check.
        for (std::uint8_t address : {boards::yrec::kScanSelfZero, boards::yrec::kSoftGain8381})
            EXPECT_TRUE(boards::recordCheckOk(simRecord(p, address))) << int(address);
        EXPECT_EQ(boards::zeroRecordValue(simRecord(p, boards::yrec::kScanSelfZero)), savedZero);

        // The next voltammogram starts from the saved zero: its first level moves by the
        // difference.
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        // The run must pick the new calibration up from the instrument without a restart of the
        // program.
        EXPECT_EQ(p.exp().runStart.calibration.gZeroScanSelf, savedZero);
        EXPECT_FLOAT_EQ(p.exp().runStart.calibration.gSoftGain8381, savedGain);
        // The start code rises by 36 - 12 = 24, so the saved zero reaches the output and not just
        // the calibration fields.
        EXPECT_EQ(p.sim.instrument().played().front().code, factoryStart + (savedZero - 12));
        p.w.pub.run.mNeedSave = false;
    }

    // Both started again: the simulator answers from its file.
    ProgramRig p(ProgramRig::InHome{home.path(), file});
    EXPECT_TRUE(p.eepromRefusal.isEmpty()) << p.eepromRefusal.toStdString();
    // Checked before the program reads identity or starts a run, which shows that the file alone
    // restored the record.
    EXPECT_EQ(boards::zeroRecordValue(simRecord(p, boards::yrec::kScanSelfZero)), savedZero);
    boards::Identity& id = p.program.identity();
    ASSERT_TRUE(id.ReadSerialNumber());
    EXPECT_TRUE(id.state.gSerialNumber.startsWith(QStringLiteral("20270102"))) << id.state.gSerialNumber.toStdString();
    ASSERT_TRUE(id.ReadInstrumentType());
    EXPECT_EQ(id.state.gModelCode, 7920);
    EXPECT_EQ(id.state.gOptionByte, 0xC4);
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(p.exp().runStart.calibration.gZeroScanSelf, savedZero);
    EXPECT_FLOAT_EQ(p.exp().runStart.calibration.gSoftGain8381, savedGain);
    // The same shift of 24 codes from the factory baseline as before the restart, now with a
    // calibration loaded entirely from the kept EEPROM.
    EXPECT_EQ(p.sim.instrument().played().front().code, factoryStart + (savedZero - 12));
    p.w.pub.run.mNeedSave = false;
}

} // namespace
} // namespace kvn::app::test
