// The electrolytic cell dialog in the running program: opened from its menu item, its
// answer in the tag, and the values it stores carried by a saved run.

#include "dialogs/steps/cell_dialog.h"
#include "program_rig.h"

#include <QFile>
#include <QLineEdit>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// The constructor body runs after the members are built, so the address handed to FileChooser is
// that of a finished object. The destructor body runs before the members are destroyed, so the
// shared pointer is back to null before the chooser it referred to goes.
struct CellProgramRig : ProgramRig {
    CellProgramRig() { FileChooser::setCurrent(&chooser); }
    ~CellProgramRig() { FileChooser::setCurrent(nullptr); }
    QString tag() const { return w.windows.tag(dialogs::kCellDialog); }
    ScriptedFileChooser chooser;
};

TEST(ProgramCellDialog, ConfirmedValuesTravelWithTheNextRunsFile)
{
    CellProgramRig p;
    // The technique first: choosing it loads its factory example, area included.
    p.chooseTechnique(13);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{1, "1"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}});
        click(dialog, "Cmd_Enter");
    });
    p.withModal(QStringLiteral("设定电解池"), [](QWidget& d) {
        EXPECT_EQ(d.objectName(), dialogs::kCellDialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("请设定电解池参数，主要是电极面积！"));
        // This 1 comes from the factory example loaded with technique 13. The 2 typed below
        // therefore differs from it, and the later checks can tell a stored area from an untouched
        // one.
        EXPECT_EQ(lineEditText(d, QStringLiteral("Text_电极面积")), QStringLiteral("1"));
        EXPECT_EQ(lineEditText(d, QStringLiteral("Text_原子价")), QStringLiteral("2"));
        typeText(d, QStringLiteral("Text_电极面积"), "2");
        typeText(d, QStringLiteral("Text_克原子量"), "63.55");
        typeText(d, QStringLiteral("Text_原子价"), "2");
        typeText(d, QStringLiteral("Text_材料密度"), "8.96");
        typeText(d, QStringLiteral("Text_溶液名称"), "0.1M CuSO4");
        click(d, "Cmd_Enter");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(p.tag(), QStringLiteral("OK"));
    EXPECT_EQ(gTechnicPara.piMultiArer, 2.0f);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ASSERT_GT(gTechnicPara.plptwork, 100);
    // Checked between the run and the save, so a failure here points at the run and one after the
    // reopening points at the file.
    EXPECT_EQ(gTechnicPara.piMultiArer, 2.0f);
    // The answer has to be queued before the command, because the chooser is asked while
    // runMenuCommand is still executing.
    p.chooser.answers.push_back(p.home.filePath(QStringLiteral("cell.kv8")));
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(p.home.filePath(QStringLiteral("cell.kv8")))) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    // Four of the values are overwritten in memory so that finding 2, 63.55, 8.96 and the solution
    // name again after the opening can only come from cell.kv8.
    gTechnicPara.piMultiArer = 1;
    gTechnicPara.GramAtomicWt = 56;
    gTechnicPara.MaterialDensity = 7.8f;
    gTechnicPara.MaterialName.clear();
    p.chooser.answers.push_back(p.home.filePath(QStringLiteral("cell.kv8")));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13) << p.lastMessage();
    EXPECT_EQ(gTechnicPara.piMultiArer, 2.0f);
    // An exact comparison: the typed text has to become the same float as the literal and come
    // back from the file without rounding.
    EXPECT_EQ(gTechnicPara.GramAtomicWt, 63.55f);
    EXPECT_EQ(gTechnicPara.NumElectron, 2);
    EXPECT_EQ(gTechnicPara.MaterialDensity, 8.96f);
    EXPECT_EQ(gTechnicPara.MaterialName, QStringLiteral("0.1M CuSO4"));

    // The next showing: a cancel leaves the tag empty and nothing changed; so does the
    // close box.
    p.withModal(QStringLiteral("设定电解池"), [](QWidget& d) {
        EXPECT_EQ(lineEditText(d, QStringLiteral("Text_电极面积")), QStringLiteral("2"));
        EXPECT_EQ(lineEditText(d, QStringLiteral("Text_溶液名称")), QStringLiteral("0.1M CuSO4"));
        typeText(d, QStringLiteral("Text_电极面积"), "5");
        click(d, "Cmd_Cancel");
    });
    // The first showing left "OK" in the tag, so an empty tag means this showing's answer has
    // replaced it. The typed 5 is dropped and the area stays 2.
    EXPECT_EQ(p.tag(), QString());
    EXPECT_EQ(gTechnicPara.piMultiArer, 2.0f);
    p.withModal(QStringLiteral("设定电解池"), [](QWidget& d) { d.close(); });
    EXPECT_EQ(p.tag(), QString());
}

TEST(ProgramCellDialog, RefusedAreaKeepsTheDialogOpen)
{
    CellProgramRig p;
    p.withModal(QStringLiteral("设定电解池"), [&p](QWidget& d) {
        typeText(d, QStringLiteral("Text_电极面积"), "20000");
        click(d, "Cmd_Enter");
        EXPECT_TRUE(d.isVisible());
        // The refusal is checked from inside the modal callback, while the dialog is still up. The
        // same showing then takes 0.5, so a refused entry can be corrected without opening the
        // dialog again.
        EXPECT_TRUE(p.messages.sawText(dialogs::kCellAreaRefused));
        typeText(d, QStringLiteral("Text_电极面积"), "0.5");
        click(d, "Cmd_Enter");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(p.tag(), QStringLiteral("OK"));
    EXPECT_EQ(gTechnicPara.piMultiArer, 0.5f);
}

} // namespace
