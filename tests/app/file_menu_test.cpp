// The File menu of the running program: a cyclic voltammogram saved, the experiment
// cleared, the file opened again; the exit and the bitmap export.

#include "acquire/auto_backup.h"
#include "app/file_wiring.h"
#include "core/paths.h"
#include "datafile/old_reader.h"
#include "datafile/reader.h"
#include "hostile_files.h"
#include "link/boards/identity.h"
#include "program_rig.h"
#include "technique/parameter_panel.h"
#include "technique/technic_chooser_window.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct FileRig : ProgramRig {
    FileRig() { FileChooser::setCurrent(&chooser); }
    ~FileRig() { FileChooser::setCurrent(nullptr); }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    QString legendCaption() const
    {
        auto* box = qobject_cast<QCheckBox*>(w.control(QStringLiteral("CkFb"), 0));
        return box ? box->text() : QString();
    }

    // A short cyclic voltammogram on the simulated cell.

    ScriptedFileChooser chooser;
};

TEST(ProgramFiles, SaveNewAndOpenBringTheCurveBack)
{
    FileRig p;
    p.runCyclicVoltammogram();
    const TechnicPara ran = gTechnicPara;
    const auto n = static_cast<std::size_t>(ran.plptwork);
    const std::vector<float> y(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + static_cast<long>(n));
    const std::vector<float> x(p.exp().work.gWorkX.begin(), p.exp().work.gWorkX.begin() + static_cast<long>(n));
    const QString panel = p.textList();
    p.w.pub.run.mNeedSave = true;

    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.path("cv1.kv8"))) << p.lastMessage();
    EXPECT_FALSE(p.w.pub.run.mNeedSave);
    EXPECT_EQ(p.legendCaption(), QStringLiteral("cv1"));

    // Nothing unsaved: New asks nothing and the experiment is gone.
    const std::size_t shown = p.messages.shown.size();
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_EQ(p.messages.shown.size(), shown);
    EXPECT_EQ(gTechnicPara.plnumtechnic, 0);
    EXPECT_EQ(gTechnicPara.plptwork, 0);
    EXPECT_EQ(p.textList(), kNoTechnicName);
    EXPECT_TRUE(p.w.globals().config.gDataPath.endsWith(QStringLiteral("未命名.kv8")));

    p.chooser.answers.push_back(p.path("cv1.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13);
    EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork);
    EXPECT_EQ(gTechnicPara.piRatioScan, ran.piRatioScan);
    EXPECT_EQ(gTechnicPara.piEvIncrement, ran.piEvIncrement);
    EXPECT_EQ(gTechnicPara.plnumsegment, ran.plnumsegment);
    EXPECT_EQ(gParaState, ParaConfirmed);
    ASSERT_GE(p.exp().work.gWorkY.size(), n);
    EXPECT_EQ(std::vector<float>(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + static_cast<long>(n)), y);
    EXPECT_EQ(std::vector<float>(p.exp().work.gWorkX.begin(), p.exp().work.gWorkX.begin() + static_cast<long>(n)), x);
    EXPECT_EQ(p.textList(), panel);
    EXPECT_EQ(p.legendCaption(), QStringLiteral("cv1"));
    EXPECT_FALSE(p.w.pub.run.mNeedSave);
    EXPECT_EQ(p.w.globals().config.gDataPath, p.path("cv1.kv8"));
    // The graph shows the curve read: the view was fitted to it.
    EXPECT_GT(p.view().mDispYScale, 0.0f);

    // The same file named on the command line, read as Timer5 reads it.
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    ASSERT_EQ(gTechnicPara.plptwork, 0);
    CommandLineLoader loader;
    EXPECT_FALSE(loader.openDataFile(p.path("cv1.kv8"))); // before the files' wiring is given
    loader.use(&p.program.files());
    ASSERT_TRUE(loader.openDataFile(p.path("cv1.kv8")));
    p.w.hooks.AfterFileOpen();
    EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork);
    EXPECT_EQ(p.textList(), panel);
}

// Exit asks the save prompt; its Cancel keeps the program open, the curve unsaved.
TEST(ProgramFiles, ExitWithUnsavedDataCancelledKeepsTheWindow)
{
    FileRig p;
    p.w.pub.run.mNeedSave = true;
    p.messages.answers.push_back(MsgAnswer::Yes); // save: then the Save As dialog is cancelled
    p.w.runMenuCommand(QStringLiteral("menu_exit"));
    EXPECT_TRUE(p.w.isVisible());
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    EXPECT_EQ(p.chooser.calls, 1);
}

// New asks the main window's save prompt: a Yes saves through Save As, a save the file
// system refuses keeps the curve and the experiment, and the engineering button asks nothing.
TEST(ProgramFiles, NewSavesThroughTheWindowsPromptFirst)
{
    FileRig p;
    p.runCyclicVoltammogram();
    p.w.pub.run.mNeedSave = true;

    p.messages.answers.push_back(MsgAnswer::Yes);
    p.chooser.answers.push_back(p.path("no such folder/x.kv8"));
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_TRUE(p.messages.sawText(QStringLiteral("未能存盘")));
    EXPECT_TRUE(p.w.pub.run.mNeedSave);
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13);

    p.messages.answers.push_back(MsgAnswer::Yes);
    p.chooser.answers.push_back(p.path("kept")); // typed without an extension
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_TRUE(QFile::exists(p.path("kept.kv8"))) << p.lastMessage();
    EXPECT_FALSE(p.w.pub.run.mNeedSave);
    EXPECT_EQ(gTechnicPara.plnumtechnic, 0);

    p.w.pub.run.mNeedSave = true;
    p.w.control(QStringLiteral("Cmd_测J"))->show();
    const std::size_t shown = p.messages.shown.size();
    const int chosen = p.chooser.calls;
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    EXPECT_EQ(p.messages.shown.size(), shown);
    EXPECT_EQ(p.chooser.calls, chosen);
    EXPECT_FALSE(p.w.pub.run.mNeedSave);
}

TEST(ProgramFiles, BitmapExportWritesTheComposedGraph)
{
    FileRig p;
    p.chooser.answers.push_back(p.path("graph.bmp"));
    p.w.runMenuCommand(QStringLiteral("menu_SaveImage"));
    QImage image;
    ASSERT_TRUE(image.load(p.path("graph.bmp"), "BMP"));
    EXPECT_EQ(image.size(), p.w.control(QStringLiteral("Pic"))->contentsRect().size());
    // A cancelled dialog writes nothing and leaves the data file's path alone.
    const QString dataPath = p.w.globals().config.gDataPath;
    p.w.runMenuCommand(QStringLiteral("menu_SaveImage"));
    EXPECT_EQ(p.w.globals().config.gDataPath, dataPath);
}

} // namespace

namespace {

TEST(ProgramFiles, PrintGoesThroughThePrintSettingsAndACancelPrintsNothing)
{
    FileRig p;
    QString output;
    p.program.files().makePrinter = [&output] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        return printer;
    };
    output = p.path("cancelled.pdf");
    p.withModal(QStringLiteral("menu_PrintPicture"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("FPrintSet"));
        click(dialog, "Cmd_Cancel");
    });
    EXPECT_FALSE(QFile::exists(output));

    output = p.path("graph.pdf");
    p.withModal(QStringLiteral("menu_PrintPicture"), [](QWidget& dialog) { click(dialog, "Cmd_Print"); });
    QFile pdf(output);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << p.lastMessage();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

// The restore of the automatic backup ends as a file read does: parameters confirmed, the
// panel and the legend rebuilt, the view fitted to the samples it brought back.
TEST(ProgramFiles, RestoringTheBackupBringsTheRunBackAsAFileReadDoes)
{
    FileRig p;
    p.runCyclicVoltammogram();
    const std::int32_t n = gTechnicPara.plptwork;
    const std::vector<float> y(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + n);
    const QString panel = p.textList();
    p.w.pub.run.mNeedSave = false;
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    ASSERT_EQ(gTechnicPara.plptwork, 0);
    const std::size_t shown = p.messages.shown.size();

    p.messages.answers.push_back(MsgAnswer::Yes);
    p.w.runMenuCommand(QStringLiteral("menu_恢复自动备份数据"));
    ASSERT_EQ(p.messages.shown.size(), shown + 1) << p.lastMessage(); // only the question
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13);
    ASSERT_EQ(gTechnicPara.plptwork, n);
    EXPECT_EQ(std::vector<float>(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + n), y);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(p.textList(), panel);
    EXPECT_GT(p.view().mDispYScale, 0.0f);
    // The backup's head names the instrument as a saved file does.
    const auto& identity = p.program.identity().state;
    ASSERT_FALSE(identity.gModelText.isEmpty());
    ASSERT_FALSE(identity.gSerialNumber.isEmpty());
    EXPECT_EQ(gTechnicPara.InstrumentType, identity.gModelText);
    EXPECT_EQ(gTechnicPara.InstrumentSerial, identity.gSerialNumber);
}

// What is no data file at a data file's name: a link to /dev/zero, a FIFO nobody writes and
// a file larger than the format can hold. Each reader refuses it with its own message,
// without waiting on it or reading it, and the experiment on the screen stays as it was.
TEST(ProgramFiles, DevicesFifosAndOversizedFilesAreRefusedByEveryReader)
{
    FileRig p;
    p.runCyclicVoltammogram();
    const std::int32_t n = gTechnicPara.plptwork;
    const std::vector<float> y(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + n);
    p.w.pub.run.mNeedSave = false;
    CommandLineLoader loader;
    loader.use(&p.program.files());

    struct Reader {
        const char* name;
        QString path;
        std::int64_t limit;
        std::function<void(const QString&)> open;
    };
    const Reader readers[] = {
        {"kv8 menu", p.path("outside.kv8"), kv8::kMaxFileBytes,
         [&](const QString& path) {
             p.chooser.answers.push_back(path);
             p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
         }},
        {"kv8 command line", p.path("outside.kv8"), kv8::kMaxFileBytes,
         [&](const QString& path) { EXPECT_FALSE(loader.openDataFile(path)); }},
        {"elc menu", p.path("outside.elc"), elc::kMaxFileBytes,
         [&](const QString& path) {
             p.chooser.answers.push_back(path);
             p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
         }},
        {"backup restore", dataFile(backup::kFileName), backup::kMaxFileBytes,
         [&](const QString&) {
             p.messages.answers.push_back(MsgAnswer::Yes);
             p.w.runMenuCommand(QStringLiteral("menu_恢复自动备份数据"));
         }},
    };
    for (const Reader& r : readers)
        for (const kvn::test::HostileFile kind : kvn::test::kHostileFiles) {
            const std::string what = std::string(r.name) + " #" + std::to_string(static_cast<int>(kind));
            ASSERT_TRUE(kvn::test::plantHostileFile(kind, r.path, r.limit)) << what;
            const std::size_t shown = p.messages.shown.size();
            r.open(r.path);
            ASSERT_GT(p.messages.shown.size(), shown) << what;
            EXPECT_EQ(p.messages.shown.back().icon, MsgIcon::Warning) << what << " " << p.lastMessage();
            EXPECT_EQ(gTechnicPara.plnumtechnic, 13) << what;
            ASSERT_EQ(gTechnicPara.plptwork, n) << what;
            EXPECT_EQ(std::vector<float>(p.exp().work.gWorkY.begin(), p.exp().work.gWorkY.begin() + n), y) << what;
        }
    for (const Reader& r : readers)
        QFile::remove(r.path);
}

} // namespace
