// An older ".elc" file opened from the File menu of the running program, then listed in
// the data list window.

#include "../datafile/old_file_fixture.h"
#include "program_rig.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// Writes generated old-format files into the rig's home folder, queues their paths as answers for
// the file chooser and opens them through the File menu, then checks the globals, the main window
// and the data list. The rig's scripted chooser is the current one for the rig's lifetime, and the
// destructor resets the pointer to null. Both tests load the same sixty samples; the second then
// offers a changed copy that must be refused.
struct OldFileRig : ProgramRig {
    OldFileRig() { FileChooser::setCurrent(&chooser); }
    ~OldFileRig() { FileChooser::setCurrent(nullptr); }

    // The local QFile closes on return, so the bytes are on disk before the path is used.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = home.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList listing(QWidget& flist) const
    {
        auto* text = flist.findChild<QPlainTextEdit*>(QStringLiteral("Text_DataList"));
        EXPECT_NE(text, nullptr);
        // A missing text box gives an empty list, so callers check the size before indexing.
        return text ? text->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }

    ScriptedFileChooser chooser;
};

kvn::test::OldFile sixtySamples()
{
    kvn::test::OldFile f;
    f.ptWork = 60;
    // The samples are appended below, so x must start empty to match ptWork.
    f.x.clear();
    std::vector<float> y;
    for (int i = 0; i < 60; ++i) {
        // Sample 59 stores 5900 and is listed as 0.590, so one unit is 0.1 mV.
        f.x.push_back(100 * i); // 0.01 V steps
        y.push_back(1e-6f * static_cast<float>(i));
    }
    f.channels = {y, {}, {}, {}};
    return f;
}

TEST(ProgramOldFiles, OpenedFromTheFileMenuAndListedPageByPage)
{
    OldFileRig p;
    // The answer must be queued before the command runs, since the command asks the chooser for
    // the path.
    p.chooser.answers.push_back(p.write("old.elc", sixtySamples().bytes()));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    ASSERT_EQ(gTechnicPara.plptwork, 60);
    EXPECT_EQ(p.w.globals().gHeadLine, QStringLiteral("旧线性扫描"));
    EXPECT_FLOAT_EQ(p.exp().work.gWorkY[59], 59e-6f);

    // The first round closes the window on page two, so the second shows that the page is not
    // remembered.
    for (int opening = 0; opening < 2; ++opening) {
        p.withModal(QStringLiteral("menu_DataList"), [&](QWidget& flist) {
            EXPECT_EQ(flist.objectName(), QStringLiteral("FList"));
            EXPECT_EQ(flist.windowTitle(), QStringLiteral("数据列表"));
            // Every opening starts at the first page.
            QStringList l = p.listing(flist);
            // Two lines precede the samples, which puts sample 49 at index 51. A failed ASSERT
            // here leaves only the lambda.
            ASSERT_EQ(l.size(), 2 + 50 + 1);
            EXPECT_EQ(l[0], QStringLiteral("序号        电位(V)         电流(A)"));
            EXPECT_EQ(l[2], QStringLiteral("0        0.000        0.000000E+0"));
            EXPECT_EQ(l[51], QStringLiteral("49        0.490        4.900000E-5"));
            click(flist, "Command2");
            l = p.listing(flist);
            // Page two holds the remaining 60 - 50 = 10 samples.
            ASSERT_EQ(l.size(), 2 + 10 + 1);
            EXPECT_EQ(l[11], QStringLiteral("59        0.590        5.900000E-5"));
            click(flist, "Command3");
            EXPECT_EQ(p.listing(flist).size(), 2 + 50 + 1);
            click(flist, "Command2");
            click(flist, "Command1");
            EXPECT_FALSE(flist.isVisible());
        });
    }
}

// Refused, a file of another version leaves the experiment and its path as they were, and
// Open goes on with them: the tool tip, the caption and the cleared status panels name
// the file the experiment came from.
TEST(ProgramOldFiles, AnUnsupportedVersionLeavesTheExperimentAndOpenGoesOn)
{
    OldFileRig p;
    const QString readable = p.write("old.elc", sixtySamples().bytes());
    p.chooser.answers.push_back(readable);
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(gTechnicPara.plptwork, 60) << p.lastMessage();
    const QString caption = p.w.windowTitle();
    ASSERT_TRUE(caption.contains(readable)) << caption.toStdString();
    // Filled beforehand so that the empty panels checked below prove a clearing.
    p.w.setStatusPanel(1, QStringLiteral("before"));

    kvn::test::OldFile file = sixtySamples();
    file.formatWord = 0x0300;
    // A count other than 60 reveals a refused file that still overwrote the parameters.
    file.ptWork = 30;
    p.chooser.answers.push_back(p.write("v3.elc", file.bytes()));
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown[0].text, QStringLiteral("旧文件版本，不支持！"));
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    EXPECT_EQ(gTechnicPara.plptwork, 60);
    EXPECT_EQ(p.w.globals().config.gDataPath, readable);
    EXPECT_EQ(p.w.windowTitle(), caption);
    EXPECT_EQ(p.w.control(QStringLiteral("CkFb"), 0)->toolTip(), readable);
    for (int panel = 1; panel <= 4; ++panel)
        EXPECT_TRUE(p.w.statusPanel(panel).isEmpty()) << panel;
    EXPECT_EQ(gParaState, ParaConfirmed);
}

} // namespace
