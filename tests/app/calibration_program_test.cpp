// The potential calibration in the program: its dialog from the settings menu on the
// simulated instrument, its file kept for that instrument, and the pitting-potential files
// and set-up that carry it.

#include "core/paths.h"
#include "link/frame.h"
#include "datafile/file_menu.h"
#include "program_rig.h"
#include "service/calibration/potential_calibration.h"
#include "technique/factory_examples.h"

#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kvn::app::test {
namespace {

QString boxText(QWidget& w, const char* name)
{
    auto* box = w.findChild<QLineEdit*>(QString::fromUtf8(name));
    return box ? box->text() : QStringLiteral("<none>");
}

constexpr double kDacStep = 3.2 / 65536; // V, the 1600 mV range

// The two 1600 mV texts the dialog shows when it opens.
std::pair<QString, QString> shownAtOpening(ProgramRig& p)
{
    std::pair<QString, QString> shown;
    p.withModal(QStringLiteral("menu_标定电位电流"), [&shown](QWidget& d) {
        shown = {boxText(d, "Text_标定零点1600"), boxText(d, "Text_标定增益1600")};
    });
    return shown;
}

TEST(ProgramPotentialCalibration, TrimsAgainstTheCellAndKeepsTheFileForItsInstrument)
{
    QTemporaryDir home;
    QString serial;
    {
        ProgramRig p(ProgramRig::InHome{home.path()});
        sim::Instrument& cell = p.sim.instrument();
        // The names of the frames the instrument hears.
        std::vector<std::string> heard;
        p.sim.onFrame = [&p, &heard](const sim::CommandFrame& f) {
            const auto& t = p.link.state.table;
            std::string name = f.type == kFrameRunState ? "RunState" : "?";
            for (int i = 0; i < t.gCmdCount; ++i)
                if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number && f.type != kFrameRunState)
                    name = t.gCmdNames[static_cast<std::size_t>(i)];
            heard.push_back(name);
        };
        p.withModal(QStringLiteral("menu_标定电位电流"), [&](QWidget& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("frm标定电位电流"));
            EXPECT_EQ(boxText(d, "Text_标定零点1600"), QStringLiteral("0.000"));
            EXPECT_EQ(boxText(d, "Text_标定增益1600"), QStringLiteral("1.000"));
            heard.clear();
            click(d, "Check_标定增益1600");
            ASSERT_FALSE(heard.empty());
            auto heardOf = [&heard](const char* name) { return std::count(heard.begin(), heard.end(), name); };
            EXPECT_GE(heardOf("aSetA"), 1) << "the 1600 mV range is set up";
            EXPECT_GE(heardOf("wLoadDac1"), 1) << "the point's potential";
            EXPECT_TRUE(cell.electrodeConnected());
            EXPECT_NEAR(cell.appliedPotential(), 1.6, kDacStep);
            const Bytes range = cell.lastData("aSetA");
            const auto registers = cell.registers();
            heard.clear();
            for (int i = 0; i < 3; ++i)
                click(d, "Cmd_标定增益1600加");
            EXPECT_EQ(heard, std::vector<std::string>(3, "wLoadDac1")) << "a trim sends only the DAC";
            EXPECT_NEAR(cell.appliedPotential(), 1.6 * std::pow(1.0001, 3), kDacStep);
            EXPECT_GT(cell.appliedPotential(), 1.6 + kDacStep) << "three gain steps move it";
            EXPECT_EQ(cell.lastData("aSetA"), range);
            EXPECT_EQ(cell.registers(), registers);
            EXPECT_EQ(boxText(d, "Text_标定增益1600"), QStringLiteral("1.0003"));
            click(d, "Cmd_保存");
            click(d, "Cmd_退出");
        });
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        serial = p.program.identity().state.gSerialNumber;
        EXPECT_EQ(serial.size(), 10);
        QFile f(dataFile(service::kPotCalFileName));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_GE(lines.size(), 12);
        EXPECT_EQ(lines[2], QByteArray("\"") + serial.toLatin1() + "\"\r");
        EXPECT_TRUE(p.sim.instrument().electrodeConnected()) << "leaving the dialog keeps the cell connected";
    }
    {
        ProgramRig again(ProgramRig::InHome{home.path()});
        EXPECT_EQ(shownAtOpening(again), std::pair(QStringLiteral("0.000"), QStringLiteral("1.0003")));
    }
    {
        sim::InstrumentConfig other;
        other.serialLow = 8;
        ProgramRig elsewhere(ProgramRig::InHome{home.path()}, other);
        EXPECT_EQ(shownAtOpening(elsewhere), std::pair(QStringLiteral("0.000"), QStringLiteral("1.000")));
    }
}

// The pitting-potential set-up reads the file as it is on disk now; its data files carry
// the calibration in force and put it in force again when opened.
TEST(ProgramPotentialCalibration, PittingFilesAndSetUpCarryTheCalibration)
{
    ProgramRig p;
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    const QString serial = (p.program.identity().ReadSerialNumber(), p.program.identity().state.gSerialNumber);
    service::PotentialCalibration onDisk;
    onDisk.reset();
    onDisk.gCalZero1600() = 0.0004f;
    onDisk.gain[0] = 1.0011f;
    QFile f(dataFile(service::kPotCalFileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(service::writePotCalFile(onDisk, serial, QDateTime::currentDateTime()));
    f.close();

    run::PhaseHost& phases = p.exp().host;
    ASSERT_TRUE(phases.readPotentialCalibration);
    phases.readPotentialCalibration();

    // A pitting curve saved now carries the file's values in gBatLimit 0, 4, ... 60.
    gTechnicPara.plnumtechnic = 106;
    SetDefaultPara(106);
    gTechnicPara.plptwork = 3;
    ReDimCurveArrays(p.exp().work, 3);
    p.w.pub.run.mNeedSave = true;
    const QString path = p.home.filePath(QStringLiteral("pit.kv8"));
    chooser.answers.push_back(path);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(path)) << p.lastMessage();
    const auto& limits = gBatLimit;
    const auto values = onDisk.interleaved();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(limits[4 * i], values[i]) << i;

    // Another calibration on disk and in force; opening the file puts the saved one back,
    // which the dialog's next read would replace from the file again.
    service::PotentialCalibration other;
    other.reset();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(service::writePotCalFile(other, serial, QDateTime::currentDateTime()));
    f.close();
    phases.readPotentialCalibration();
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    chooser.answers.push_back(path);
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(gTechnicPara.plnumtechnic, 106) << p.lastMessage();
    // Saving the reopened curve stores what the file put in force, not the disk's reset values.
    const QString again = p.home.filePath(QStringLiteral("pit2.kv8"));
    p.w.pub.run.mNeedSave = true;
    chooser.answers.push_back(again);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(again)) << p.lastMessage();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(limits[4 * i], values[i]) << i;
    FileChooser::setCurrent(nullptr);
}

} // namespace
} // namespace kvn::app::test
