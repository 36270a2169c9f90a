// The impedance reference tools in the program on the simulated instrument: the settings
// and calibration dialogs from the menu, a calibration on standard resistors to the user
// file, the images written to the instrument, and an ordinary spectrum after it.

#include "app/settings/settings_windows.h"
#include "program_rig.h"
#include "link/boards/boards.h"
#include "service/calibration/impedance_transfer.h"
#include "service/screens/zero_full_window.h"
#include "service/screens/impedance_calibration.h"
#include "sim/cell.h"
#include "sim/eeprom_file.h"

#include <QAction>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace kvn::app::test {
namespace {

using service::CalibReference;

// The engineering mode, switched on in the graph settings as the service engineer does.
void engineeringMode(ProgramRig& p)
{
    GraphSettingsStore& fg = p.program.settings().FG;
    for (int i = 0; i < 4; ++i) {
        if (i == 3)
            fg.options.Text_XTitle = QStringLiteral("kvnPotential / V");
        fg.setY1000(!fg.options.Check_Y1000);
    }
}

// Runs `open`, which brings up a modal window over the one up now; `act` plays the user.
void withNextModal(const std::function<void()>& open, const std::function<void(QWidget&)>& act)
{
    QWidget* outer = QApplication::activeModalWidget();
    bool acted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == outer || acted)
            return;
        watch.stop();
        acted = true;
        act(*modal);
        if (modal->isVisible())
            modal->close();
    });
    watch.start(0);
    open();
    watch.stop();
    EXPECT_TRUE(acted) << "no modal window came up";
}

QPushButton* button(QWidget& w, const CalibReference r)
{
    return w.findChild<QPushButton*>(service::calibButtonTable()[static_cast<int>(r)].objectName());
}

std::vector<bool> enabledButtons(QWidget& w)
{
    std::vector<bool> on;
    for (const auto& row : service::calibButtonTable())
        on.push_back(w.findChild<QPushButton*>(row.objectName())->isEnabled());
    return on;
}

std::vector<bool> colouredButtons(QWidget& w)
{
    std::vector<bool> on;
    for (const auto& row : service::calibButtonTable())
        on.push_back(w.findChild<QPushButton*>(row.objectName())->styleSheet().contains(
            QStringLiteral("rgb(128, 255, 255)")));
    return on;
}

// The menu, FHighSet and frmCalibrate131 up; `act` plays the calibration dialog. With
// `series`, "串入100R" is ticked first.
void inCalibrationDialog(ProgramRig& p, const std::function<void(QWidget&)>& act, bool series = false)
{
    p.withModal(QStringLiteral("menu_HighSet"), [&](QWidget& high) {
        EXPECT_EQ(high.objectName(), service::kHighSetWindow);
        EXPECT_EQ(high.windowTitle(), QStringLiteral("阻抗基准设置"));
        if (series) {
            auto* box = high.findChild<QCheckBox*>(QStringLiteral("Check_串入100R"));
            ASSERT_NE(box, nullptr);
            box->setChecked(true);
        }
        withNextModal([&] { click(high, "Cmd_Calibrate131"); }, [&](QWidget& cal) {
            EXPECT_EQ(cal.objectName(), service::kCalibrate131Window);
            EXPECT_EQ(cal.windowTitle(), QStringLiteral("交流阻抗标校"));
            act(cal);
        });
    });
}

TEST(ProgramImpedanceReference, TheMenuOpensTheDialogsAndReadingTheInstrumentColoursItsReferences)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(900));
    QAction* menu = p.w.menuAction(QStringLiteral("menu_HighSet"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    engineeringMode(p);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());
    inCalibrationDialog(p, [&](QWidget& cal) {
        EXPECT_EQ(enabledButtons(cal), (std::vector<bool>{true, false, false, false, true, true}));
        EXPECT_EQ(colouredButtons(cal), std::vector<bool>(6, false));
        click(cal, "Cmd_ReadEEPROM");
        // The factory reference of the simulator has all six done.
        EXPECT_EQ(enabledButtons(cal), std::vector<bool>(6, true));
        EXPECT_EQ(colouredButtons(cal), std::vector<bool>(6, true));
        click(cal, "Cmd_Cancel");
    });
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    // Nothing was asked for: no run.
    EXPECT_FALSE(p.w.pub.run.f_Running);
    EXPECT_EQ(p.w.windows.tag(service::kHighSetWindow), QString());
}

TEST(ProgramImpedanceReference, ARefusedButtonStaysInTheDialog)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(3.333));
    engineeringMode(p);
    inCalibrationDialog(p, [&](QWidget& cal) {
        button(cal, CalibReference::R3)->click();
        EXPECT_TRUE(cal.isVisible());
    });
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown[0].text, service::kRefusedOldModel);
    EXPECT_EQ(p.exp().impedanceRef.gCalibRefOhm, 3);
    EXPECT_FALSE(p.w.pub.run.f_Running);
}

TEST(ProgramImpedanceReference, DeletingTheUserFileNeedsTheCode)
{
    ProgramRig p;
    engineeringMode(p);
    ASSERT_TRUE(p.program.identity().MakeImpeRefFileName());
    const QString path = p.program.identity().state.gImpeRefFileName;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, '\0'));
    }
    const auto deleteWith = [&](const char* code) {
        p.withModal(QStringLiteral("menu_HighSet"), [&](QWidget& high) {
            withNextModal([&] { click(high, "Cmd_KillDiskRefTable"); }, [&](QWidget& login) {
                EXPECT_EQ(login.objectName(), service::kLoginWindow);
                typeText(login, QStringLiteral("txtPassword"), code);
                click(login, "cmdOK");
            });
            click(high, "Cmd_Enter");
        });
    };
    deleteWith("abc");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(p.messages.sawText(service::kLoginWrong));
    p.messages.answers.push_back(MsgAnswer::Yes);
    deleteWith("qoz");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(p.messages.sawText(QStringLiteral("已找到文件：") + path + QStringLiteral("，是否删除？")));
    // The exit button chose the factory reference.
    EXPECT_EQ(p.globals.config.gImpeRefChoice, cfg::kImpeRefFactory);
}

// A standard resistor at the electrodes, as the impedance measurement sees it.
std::unique_ptr<sim::Cell> standardResistor(double ohms)
{
    sim::ImpedanceCircuit c;
    c.kind = sim::ImpedanceCircuit::Kind::Resistor;
    c.rs = ohms;
    return std::make_unique<sim::ImpedanceCell>(c);
}

// One calibration button pressed in the dialog from the menu, the run to its end, and OK to
// the question of the user file.
// With `readFirst`, "读取EEPROM" first enables the buttons of the references the instrument
// holds.
void calibrate(ProgramRig& p, CalibReference reference, bool series, bool readFirst = false)
{
    p.messages.answers.push_back(MsgAnswer::Ok);
    inCalibrationDialog(
        p,
        [&](QWidget& cal) {
            if (readFirst)
                click(cal, "Cmd_ReadEEPROM");
            QPushButton* b = button(cal, reference);
            ASSERT_TRUE(b->isEnabled());
            b->click();
        },
        series);
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd(3600000)) << p.lastMessage();
}

// Letter E with "串入100R" ticked calibrates its low references in the series mode, on the
// standard resistors of the button captions: each with the lead's 16.667 ohm is the node
// of its reference (40, 25, 20 and 17 ohm), so every point reads the factory gain's ratio 1.
TEST(ProgramImpedanceReference, LetterECalibratesItsLowReferencesInTheSeriesModeOnTheCaptionResistors)
{
    const struct {
        CalibReference reference;
        double ohms;
        std::uint8_t flag;
    } cases[] = {{CalibReference::R20, 23.333, 0x04},
                 {CalibReference::R5, 8.333, 0x02},
                 {CalibReference::R3, 3.333, 0x20},
                 {CalibReference::R0, 0.333, 0x10}};
    sim::InstrumentConfig letterE;
    letterE.version = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ohms << " ohm");
        ProgramRig p(standardResistor(c.ohms), letterE);
        engineeringMode(p);
        std::vector<int> setC;
        p.sim.onFrame = [&](const sim::CommandFrame& f) {
            if (f.number == 0x5113 && p.w.pub.run.f_Running)
                setC.push_back(f.at(0));
        };
        calibrate(p, c.reference, true, true);
        p.sim.onFrame = nullptr;
        if (HasFatalFailure())
            return;
        // The series mode was in while the points were measured.
        ASSERT_GE(setC.size(), 2u);
        EXPECT_EQ(setC[setC.size() - 2], 0);
        const service::ImpedanceReference& ref = p.exp().impedanceRef;
        EXPECT_EQ(ref.gEepromImageA[0] & c.flag, c.flag);
        const auto& table = p.exp().impedance.run.table;
        ASSERT_GT(table.count(), 3);
        for (int i = 0; i < table.count(); ++i) {
            const int node = service::calIndex(table.mFreqPtBand[i], table.mFreqPtPoint[i]);
            EXPECT_NEAR(ref.mod(c.reference)[node], 1.0f, 0.01f) << i;
            EXPECT_NEAR(ref.pha(c.reference)[node], 0.0f, 0.01f) << i;
            // What the run showed of the point: the modulus in per cent.
            EXPECT_NEAR(p.exp().work.gWorkY[i], 100.0f, 1.0f) << i;
        }
    }
}

TEST(ProgramImpedanceReference, CalibratedOnStandardResistorsToTheFileThenTheInstrument)
{
    QTemporaryDir home;
    QString path;
    service::EepromImages calibrated;
    {
        ProgramRig p(ProgramRig::InHome{home.path()});
        // Letter D measures through its own 100 ohm, switched in by "串入100R": the 1000 ohm
        // reference is 900 ohm outside, the 100 ohm one a short.
        p.sim.instrument().setCell(standardResistor(900));
        engineeringMode(p);
        calibrate(p, CalibReference::R1000, true);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(p.messages.sawText(QStringLiteral("是否将1000欧姆基准存入：阻抗基准用户标校文件？")))
            << p.lastMessage();
        ASSERT_TRUE(p.program.identity().MakeImpeRefFileName());
        path = p.program.identity().state.gImpeRefFileName;
        ASSERT_EQ(QFileInfo(path).size(), service::kImpeRefFileSize);
        const service::ImpedanceReference& ref = p.exp().impedanceRef;
        EXPECT_EQ(ref.gEepromImageA[0], 0x80);
        EXPECT_EQ(ref.gEepromImageA[3], 3);
        // 900 ohm and the lead's 100 ohm read as 1000 ohm: the simulator's own gain, as its
        // factory image holds it.
        const float gain = ref.mod(CalibReference::R1000)[service::calIndex(9, 0)];
        EXPECT_NEAR(gain, 0.5f, 0.005f);

        p.sim.instrument().setCell(standardResistor(1e-3));
        calibrate(p, CalibReference::R100, true);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(p.messages.sawText(QStringLiteral("是否将100欧姆基准追加到：阻抗基准用户标校文件？")));
        EXPECT_EQ(ref.gEepromImageA[0], 0x88);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto images = service::ImagesOfRefFile(f.readAll());
        ASSERT_TRUE(images);
        EXPECT_EQ(images->a, ref.gEepromImageA);
        EXPECT_EQ(images->y, ref.gEepromImageY);
        EXPECT_EQ(images->qq, ref.gEepromImageQq);
        calibrated = *images;

    }
    // A new start of the program reads the same images back from the file, and the factory
    // console writes them into the instrument, its model record kept.
    ProgramRig p(ProgramRig::InHome{home.path()});
    service::ImpedanceReference& ref = p.exp().impedanceRef;
    using B = sim::Instrument::Board;
    std::array<std::uint8_t, 4> model{};
    for (int k = 0; k < 4; ++k)
        model[k] = p.sim.instrument().eeprom(B::A, 8 + k);
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        click(zf, "Cmd_DiskToImage");
        EXPECT_EQ(ref.gEepromImageA, calibrated.a);
        EXPECT_EQ(ref.gEepromImageY, calibrated.y);
        EXPECT_EQ(ref.gEepromImageQq, calibrated.qq);
        click(zf, "Cmd_ImageToEEPROM");
        EXPECT_TRUE(p.messages.sawText(service::kEepromWriteDone)) << p.lastMessage();
        click(zf, "Cmd_Exit");
    });
    for (int at = 0; at < 512; ++at) {
        EXPECT_EQ(p.sim.instrument().eeprom(B::A, at), at >= 8 && at < 12 ? model[at - 8] : calibrated.a[at]) << at;
        if (at >= 192) {
            EXPECT_EQ(p.sim.instrument().eeprom(B::Y, at), calibrated.y[at]) << at;
        }
    }

    // The next spectrum, set in its dialog and started by its 运行, reads them from the
    // instrument and measures another resistor.
    const double ohms = 500;
    p.sim.instrument().setCell(standardResistor(ohms));
    p.messages.shown.clear();
    bool firstRunLogged = false;
    const auto logChanged = p.w.hooks.logChanged;
    p.w.hooks.logChanged = [&](const QString& text) {
        firstRunLogged = firstRunLogged || text.contains(QStringLiteral("首次运行，读取配置，请稍等。"));
        if (logChanged)
            logChanged(text);
    };
    p.chooseTechnique(131);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("frmSetPara131交流阻抗"));
        auto* autoRange = d.findChild<QCheckBox*>(QStringLiteral("Check_ImpeAutoScale"));
        ASSERT_NE(autoRange, nullptr);
        autoRange->setChecked(true);
        ProgramRig::typeInto(d, {{2, "10000"}, {3, "1000"}});
        p.messages.answers.push_back(MsgAnswer::Yes);
        click(d, "Cmd_Enter");
    });
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    bool versionShown = false;
    ASSERT_TRUE(p.clock.advanceUntil(
        [&] {
            versionShown = versionShown || p.w.statusPanel(3) == QStringLiteral("Ver =3 +100R");
            return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0;
        },
        600000))
        << p.lastMessage();
    p.w.hooks.logChanged = logChanged;
    EXPECT_TRUE(firstRunLogged);
    EXPECT_TRUE(versionShown);
    // The question of 运行 with no open-circuit measurement, answered Yes, and nothing else.
    for (const auto& m : p.messages.shown)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("未开启<开路电位>测量"))) << m.text.toStdString();
    // Unpacked from what was written: the calibration's own 1000 ohm gain.
    EXPECT_TRUE(p.program.identity().state.gImpeRefLoaded);
    EXPECT_EQ(ref.gImpeCalVersion, 3);
    EXPECT_EQ(ref.ImpeRefFlags, 0x88);
    EXPECT_EQ(service::ImageWord(ref.mod(CalibReference::R1000)[service::calIndex(9, 0)]),
              calibrated.a[208] << 8 | calibrated.a[209]);
    const auto& table = p.exp().impedance.run.table;
    ASSERT_GT(table.count(), 3);
    EXPECT_EQ(gTechnicPara.plptwork, table.count());
    // The resistor's own modulus and no phase, within the whole-run tests' 1 %.
    const auto& work = p.exp().work;
    for (int i = 0; i < gTechnicPara.plptwork; ++i) {
        EXPECT_NEAR(1 / work.gWorkY[i], ohms, 0.01 * ohms) << i << " at " << work.gWorkX[i] << " Hz";
        EXPECT_NEAR(work.gWorkY2[i], 0, 0.01) << i;
    }
}

} // namespace
} // namespace kvn::app::test

namespace kvn::app::test {
namespace {

QString boxText(QWidget& w, const char* name)
{
    auto* t = w.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    return t ? t->toPlainText() : QStringLiteral("<none>");
}

QString instrumentDump(ProgramRig& p, sim::Instrument::Board b)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < 512; ++at)
        bytes.push_back(p.sim.instrument().eeprom(b, at));
    return service::hexDump(bytes);
}

TEST(ProgramFactoryConsole, TheImageToolsShowReadAndRewriteTheInstrumentsImages)
{
    sim::InstrumentConfig letterE;
    letterE.version = 5;
    ProgramRig p(letterE);
    using B = sim::Instrument::Board;
    const QString factoryA = instrumentDump(p, B::A), factoryY = instrumentDump(p, B::Y),
                  factoryQq = instrumentDump(p, B::YSecond);
    std::size_t writes = 0;
    p.sim.onFrame = [&](const sim::CommandFrame& f) { writes += sim::Instrument::isEepromSave(f.number); };
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        EXPECT_EQ(zf.objectName(), service::kZeroFullWindow);
        EXPECT_EQ(zf.windowTitle(), QStringLiteral("零点满度配置"));
        EXPECT_EQ(boxText(zf, "Text_Aee"), service::kDumpInitial);
        // The start asks the instrument nothing: the screen's own model button reads the
        // version letter that the dumps and the image format follow.
        click(zf, "Cmd_aGetIn51Type");
        click(zf, "Cmd_EEpromToImage");
        click(zf, "Cmd_DispImage");
        EXPECT_EQ(boxText(zf, "Text_Aee"), factoryA);
        click(zf, "cmd_LookAee");
        EXPECT_EQ(boxText(zf, "Text_Aee"), factoryA);
        click(zf, "cmd_LookYee");
        EXPECT_EQ(boxText(zf, "Text_Yee"), factoryY);
        click(zf, "cmd_LookQQYee");
        EXPECT_EQ(boxText(zf, "Text_QqYee"), factoryQq);

        const std::int64_t before = p.clock.nowMs();
        click(zf, "Cmd_ImageToEEPROM");
        EXPECT_EQ(writes, 327u);
        EXPECT_NEAR(static_cast<double>(p.clock.nowMs() - before), 32800, 500);
        EXPECT_TRUE(p.messages.sawText(service::kEepromWriteDone)) << p.lastMessage();
        EXPECT_EQ(instrumentDump(p, B::A), factoryA);
        EXPECT_EQ(instrumentDump(p, B::Y), factoryY);
        EXPECT_EQ(instrumentDump(p, B::YSecond), factoryQq);

        // "不检": cleared images go in as they are, only the model record stays.
        click(zf, "Cmd_ClearImage");
        click(zf, "Cmd_ImageToEEPROM");
        EXPECT_EQ(writes, 2 * 327u);
        EXPECT_FALSE(p.messages.sawText(QStringLiteral("AImage，校验错误！")));
        click(zf, "Cmd_Exit");
        EXPECT_FALSE(zf.isVisible());
    });
    p.sim.onFrame = nullptr;
    const QString zeros = QStringLiteral("00 ");
    EXPECT_EQ(instrumentDump(p, B::A), zeros.repeated(8) + factoryA.mid(3 * 8, 3 * 4) + zeros.repeated(500));
    EXPECT_EQ(instrumentDump(p, B::Y), factoryY.left(3 * 192) + zeros.repeated(320));
    EXPECT_EQ(instrumentDump(p, B::YSecond), factoryQq.left(3 * 32) + zeros.repeated(480));
}

// The lines a dump box shows its text in: each line's text.
QStringList shownLines(QWidget& w, const char* name)
{
    auto* box = w.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    QStringList lines;
    if (!box)
        return lines;
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next())
        for (int k = 0; b.layout() && k < b.layout()->lineCount(); ++k) {
            const QTextLine line = b.layout()->lineAt(k);
            lines << b.text().mid(line.textStart(), line.textLength());
        }
    return lines;
}

// The dumps have no line breaks of their own: a fixed-pitch font and the boxes' width show
// them in lines of 16 bytes, the 512 bytes of an image in 32 lines, whatever room the screen
// leaves the window.
TEST(ProgramFactoryConsole, TheDumpsWrapAtSixteenBytesALine)
{
    sim::InstrumentConfig letterE;
    letterE.version = 5;
    ProgramRig p(letterE);
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        QCoreApplication::processEvents();
        for (const char* name : {"Text_Aee", "Text_Yee", "Text_QqYee"}) {
            SCOPED_TRACE(name);
            auto* box = zf.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
            EXPECT_EQ(shownLines(zf, name), QStringList{service::kDumpInitial});
        }
        for (const char* command : {"Cmd_ClearImage", "Cmd_EEpromToImage", "cmd_LookAee", "cmd_LookYee", "cmd_LookQQYee"}) {
            click(zf, command);
            QCoreApplication::processEvents();
            for (const char* name : {"Text_Aee", "Text_Yee", "Text_QqYee"}) {
                SCOPED_TRACE(std::string(command) + " " + name);
                const QStringList lines = shownLines(zf, name);
                ASSERT_EQ(lines.size(), 32);
                for (const QString& line : lines)
                    EXPECT_EQ(line.size(), 16 * 3) << line.toStdString();
            }
        }
        click(zf, "Cmd_Exit");
    });
}

} // namespace
} // namespace kvn::app::test

namespace kvn::app::test {
namespace {

// "Image -> EEPROM 不检" on a simulator that keeps its EEPROM in a file: after "EEPROM ->
// Image 检验" it writes the same bytes back in 32.8 s, keeps a model record saved since the
// read, and the file holds the result for the next start.
TEST(ProgramFactoryConsole, ImageToEepromOnAFileBackedSimulatorRewritesTheSameBytesAndKeepsTheModel)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("sim-eeprom.bin"));
    sim::InstrumentConfig letterE;
    letterE.version = 5;
    QByteArray before;
    {
        ProgramRig p(ProgramRig::InHome{home.path(), file}, letterE);
        std::size_t writes = 0;
        p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
            click(zf, "Cmd_aGetIn51Type"); // the version letter of the image format
            click(zf, "Cmd_EEpromToImage");
            typeText(zf, QStringLiteral("Text_输入型号9"), "c4");
            typeText(zf, QStringLiteral("Text_输入型号A"), "79");
            typeText(zf, QStringLiteral("Text_输入型号B"), "20");
            click(zf, "Cmd_aPutIntoEEType");
            before = sim::eepromFileBytes(p.sim.instrument());
            p.sim.onFrame = [&](const sim::CommandFrame& f) { writes += sim::Instrument::isEepromSave(f.number); };
            const std::int64_t start = p.clock.nowMs();
            click(zf, "Cmd_ImageToEEPROM");
            EXPECT_NEAR(static_cast<double>(p.clock.nowMs() - start), 32800, 500);
            p.sim.onFrame = nullptr;
            click(zf, "Cmd_Exit");
        });
        EXPECT_EQ(writes, 327u);
        EXPECT_TRUE(p.messages.sawText(service::kEepromWriteDone)) << p.lastMessage();
        EXPECT_EQ(sim::eepromFileBytes(p.sim.instrument()), before);
        p.clock.advance(sim::EepromFile::kWriteBackMs);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    ProgramRig p(ProgramRig::InHome{home.path(), file}, letterE);
    EXPECT_EQ(sim::eepromFileBytes(p.sim.instrument()), before);
    ASSERT_TRUE(p.program.identity().ReadInstrumentType());
    EXPECT_EQ(p.program.identity().state.gModelCode, 7920);
    EXPECT_EQ(p.program.identity().state.gOptionByte, 0xC4);
}

TEST(ProgramFactoryConsole, ZeroAndGainRowsReadIntoTheRunStartsValuesAndSaveRecords)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        click(zf, "Cmd_ReadScanZero");
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_gVScan0Self")), QStringLiteral("12"));
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_gVScan0Sys")), QStringLiteral("-6"));
        EXPECT_EQ(p.exp().runStart.calibration.gZeroScanSelf, 12);
        typeText(zf, QStringLiteral("Text_SoftK8381"), "1.002");
        click(zf, "Cmd_SaveSoftK8381");
        click(zf, "Cmd_ReadSoftK8381");
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_SoftK8381Hex")), QStringLiteral("804189 h"));
        click(zf, "Cmd_Exit");
    });
    EXPECT_FLOAT_EQ(p.exp().runStart.calibration.gSoftGain8381, static_cast<float>(0x804189 / 8388608.0));
}

} // namespace
} // namespace kvn::app::test
