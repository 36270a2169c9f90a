// A luminescence voltammogram (technique 251) saved and brought back by each way a data file
// comes into the program, then run again on the detector; and a sweep file opened while 251
// is chosen, which runs without the detector.

#include "app/detector_wiring.h"
#include "app/file_wiring.h"
#include "link/lumi/lumi_link.h"
#include "program_rig.h"

#include <QAbstractButton>

#include <algorithm>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct LumiFileRig : ProgramRig {
    LumiFileRig() : ProgramRig(sim::InstrumentConfig{}, {}, true) { FileChooser::setCurrent(&chooser); }
    ~LumiFileRig() { FileChooser::setCurrent(nullptr); }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    lumi::LumiLink& detector() { return program.detector()->link(); }
    // The spread of the second trace after the detector's running mean has filled.
    float lightSpread()
    {
        const auto& y2 = exp().work.gWorkY2;
        const auto n = static_cast<std::ptrdiff_t>(gTechnicPara.plptwork);
        if (n <= 10 || static_cast<std::ptrdiff_t>(y2.size()) < n)
            return 0;
        const auto [lo, hi] = std::minmax_element(y2.begin() + 10, y2.begin() + n);
        return *hi - *lo;
    }
    void openWithTheMenu(const QString& file)
    {
        chooser.answers.push_back(file);
        w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    }

    ScriptedFileChooser chooser;
};

TEST(LuminescenceFiles, A251FileRunsOnTheDetectorHoweverItIsOpened)
{
    struct Way {
        const char* name;
        std::function<void(LumiFileRig&, const QString&)> open;
    };
    const Way ways[] = {
        {"打开", [](LumiFileRig& p, const QString& file) { p.openWithTheMenu(file); }},
        {"the command line, as Timer5 reads it",
         [](LumiFileRig& p, const QString& file) {
             CommandLineLoader loader;
             loader.use(&p.program.files());
             ASSERT_TRUE(loader.openDataFile(file));
             p.w.hooks.AfterFileOpen();
         }},
        {"恢复自动备份数据",
         [](LumiFileRig& p, const QString&) {
             p.messages.answers.push_back(MsgAnswer::Yes);
             p.w.runMenuCommand(QStringLiteral("menu_恢复自动备份数据"));
         }},
    };

    LumiFileRig p;
    p.chooseLuminescence();
    p.confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ASSERT_GT(p.lightSpread(), 100.0f);
    const QString file = p.path("light.kv8");
    p.chooser.answers.push_back(file);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(file)) << p.lastMessage();

    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Another technique, the detector closed and the experiment emptied, as in a new
        // session: only the file brings the luminescence back.
        p.w.pub.run.mNeedSave = false;
        p.chooseTechnique(13);
        p.detector().CloseUsbDevice();
        p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
        ASSERT_FALSE(p.usb->isOpen());

        way.open(p, file);
        ASSERT_EQ(gTechnicPara.plnumtechnic, 251) << p.lastMessage();
        EXPECT_TRUE(p.usb->isOpen());
        const std::size_t shown = p.messages.shown.size();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
        EXPECT_GT(p.lightSpread(), 100.0f) << "the run read the detector's packets";
    }
}

// With 251 chosen and the detector open, a cyclic voltammogram's file brings its own
// technique: its run takes no packet of the detector's light.
TEST(LuminescenceFiles, ASweepFileOpenedWhile251IsChosenRunsWithoutTheDetector)
{
    LumiFileRig p;
    p.runCyclicVoltammogram();
    const QString file = p.path("cv.kv8");
    p.chooser.answers.push_back(file);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(file)) << p.lastMessage();

    p.chooseLuminescence();
    ASSERT_TRUE(p.usb->isOpen());
    p.openWithTheMenu(file);
    ASSERT_EQ(gTechnicPara.plnumtechnic, 13) << p.lastMessage();
    // Light waiting at the detector, which a run reading the detector would take.
    platform::SimulatedUsbDetector::Bytes packet(64, 0x12);
    for (int i = 0; i < 40; ++i)
        p.usb->queueRead(packet);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ASSERT_GT(gTechnicPara.plptwork, 100);
    const auto& y2 = p.exp().work.gWorkY2;
    EXPECT_TRUE(std::all_of(y2.begin(), y2.begin() + gTechnicPara.plptwork, [](float v) { return v == 0; }));
}

} // namespace
