// The two concentration calculators as the program opens them from its menus.
#include "analysis/std_addition.h"
#include "analysis/std_curve_window.h"
#include "experiment/file_paths.h"
#include "app/detector_chooser.h"
#include "platform/help_viewer.h"
#include "program_rig.h"

#include "core/number_text.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace kvn::app::test {
namespace {

// Opens the standard addition and standard curve windows through menu commands and works them by
// object name, reading results back from their text boxes. The fixture puts a recording help
// viewer and a scripted file chooser in place, so help ids and file requests can be checked
// afterwards. Answers to messages and file requests are queued before the click that uses them. A
// box that is not found fails the test but reads as empty text, so the remaining checks still run.
QString text(QWidget& window, const QString& name)
{
    auto* box = window.findChild<QLineEdit*>(name);
    EXPECT_NE(box, nullptr) << name.toStdString();
    return box ? box->text() : QString();
}

double number(QWidget& window, const QString& name)
{
    double v = 0;
    EXPECT_TRUE(isNumericText(text(window, name), &v)) << name.toStdString() << ": " << text(window, name).toStdString();
    return v;
}

// The chooser is registered through a static call and is a member here, so the destructor body
// unregisters it before the member is destroyed.
struct Calculators : ::testing::Test {
    Calculators()
    {
        rig.w.setHelpViewer(&help);
        FileChooser::setCurrent(&chooser);
    }
    ~Calculators() override { FileChooser::setCurrent(nullptr); }
    // Runs the menu command first and then looks the window up by name, so a second call can show
    // whether the program reused the same window.
    QWidget& open(const char* menuItem, const char* window)
    {
        rig.w.runMenuCommand(QString::fromUtf8(menuItem));
        QWidget* w = rig.w.windows.window(QString::fromUtf8(window));
        EXPECT_NE(w, nullptr) << window;
        EXPECT_TRUE(w && w->isVisible()) << window;
        return *w;
    }

    ProgramRig rig;
    platform::RecordingHelpViewer help;
    ScriptedFileChooser chooser;
};

TEST_F(Calculators, StandardAdditionComputesTheExampleAndKeepsItsBoxesWhenHidden)
{
    QWidget& fadd = open("menu_StdAdd", "FAdd");
    EXPECT_EQ(fadd.windowTitle(), QStringLiteral("标准加入法计算"));
    EXPECT_EQ(text(fadd, "Text_Prompt"), analysis::kSeeExample);
    rig.messages.answers = {MsgAnswer::Yes};
    click(fadd, "Cmd_Example");
    click(fadd, "Cmd_Calc");
    EXPECT_EQ(text(fadd, "Text_Vm"), QStringLiteral(" .011"));
    // Cm is 1.5 times Cx here; the tolerance of 1e-9 checks each to about five significant digits.
    EXPECT_NEAR(number(fadd, "Text_Cx"), 1.53846e-4, 1e-9);
    EXPECT_NEAR(number(fadd, "Text_Cm"), 2.30769e-4, 1e-9);
    EXPECT_EQ(text(fadd, "Text_Prompt"), analysis::kCalcDone);

    click(fadd, "Cmd_Help");
    EXPECT_EQ(help.ids, std::vector<std::int32_t>{analysis::kStdAdditionHelpId});

    const QString cx = text(fadd, "Text_Cx");
    click(fadd, "Cmd_Exit");
    EXPECT_FALSE(fadd.isVisible());
    QWidget& again = open("menu_StdAdd", "FAdd");
    // Compares addresses: leaving only hid the window, so reopening must give the same object with
    // its results still in the boxes.
    EXPECT_EQ(&again, &fadd);
    EXPECT_EQ(text(again, "Text_Cx"), cx);
}

TEST_F(Calculators, TheDetectorExperimentsThirdChoiceOpensStandardAddition)
{
    // Queued before the menu command because the chooser has to be answered while that command has
    // it open; the zero timer fires once an event loop runs.
    QTimer::singleShot(0, [&] {
        QWidget* chooser = rig.w.windows.window(kDetectorChooser);
        ASSERT_NE(chooser, nullptr);
        chooser->findChild<QPushButton*>(QStringLiteral("Cmd_标准加入法计算"))->click();
    });
    rig.w.runMenuCommand(QStringLiteral("menu_设定多功能检测器实验"));
    QWidget* fadd = rig.w.windows.window(QStringLiteral("FAdd"));
    ASSERT_NE(fadd, nullptr);
    EXPECT_TRUE(fadd->isVisible());
}

TEST_F(Calculators, StandardCurveFitsSavesClearsAndReadsBack)
{
    QWidget& fstd = open("menu_StdCurve", "FStd1");
    EXPECT_EQ(fstd.windowTitle(), QStringLiteral("标准曲线法计算"));
    rig.messages.answers = {MsgAnswer::Yes};
    click(fstd, "Cmd_Example");
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(text(fstd, QStringLiteral("Text_C(%1)").arg(i)).isEmpty()) << i;
    // The example fills six points, indexes 0 to 5, so the seventh box marks where its data ends.
    EXPECT_TRUE(text(fstd, "Text_C(6)").isEmpty());
    const QString result = text(fstd, "Text_Result");
    EXPECT_TRUE(result.startsWith(QStringLiteral("斜率：k = .011"))) << result.toStdString();
    auto* picture = fstd.findChild<QWidget*>(QStringLiteral("PStd"));
    ASSERT_NE(picture, nullptr);
    // A reference to the window's live model, so the later checks see the state after each click.
    // The cast is unchecked and relies on FStd1 being a StdCurveWindow.
    auto& model = static_cast<analysis::StdCurveWindow&>(fstd).model();
    EXPECT_TRUE(model.plotted());

    const QString target = rig.home.filePath(QStringLiteral("curve.StdL"));
    EXPECT_FALSE(fstd.findChild<QPushButton*>(QStringLiteral("Cmd_StdSave"))->isEnabled());
    // Saving is still disabled after the example; the curve goes through Modify and Make before it
    // is saved.
    click(fstd, "Cmd_Modify");
    click(fstd, "Cmd_Make");
    // A deep copy, so that clearing and redrawing the picture cannot change the image kept for
    // comparison.
    const QImage plot = model.PStd.image().copy(); // the line without the example's conversion
    chooser.answers = {target};
    click(fstd, "Cmd_StdSave");
    EXPECT_EQ(QFile(target).size(), 256);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].name, analysis::kStdFileName);
    // The request must start in the directory of the configured data path, although the scripted
    // answer lies in the rig's home.
    EXPECT_EQ(chooser.requests[0].dir, GetFileDir(rig.globals.config.gDataPath));

    rig.messages.answers = {MsgAnswer::Yes};
    click(fstd, "Cmd_Clear");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(text(fstd, QStringLiteral("Text_C(%1)").arg(i)).isEmpty()) << i;
    EXPECT_FALSE(model.plotted());

    chooser.answers = {target};
    click(fstd, "Cmd_StdRead");
    // The text captured after the example must return from the file alone, since Clear has emptied
    // the point boxes and the plot.
    EXPECT_EQ(text(fstd, "Text_Result"), result);
    EXPECT_EQ(text(fstd, "Text_C(5)"), QStringLiteral("8.000000E-03"));
    // QImage compares contents, so the redrawn plot must match the one before saving pixel for
    // pixel.
    EXPECT_TRUE(model.PStd.image() == plot);
    fstd.findChild<QLineEdit*>(QStringLiteral("Text_PInput"))->setText(QStringLiteral("5.6789E-5"));
    click(fstd, "Cmd_Calc");
    // Agrees with the fitted slope of about .011: 5.6789E-5 divided by 5.1089e-3 is roughly .0111.
    EXPECT_NEAR(number(fstd, "Text_COutput"), 5.1089e-3, 1e-6);

    click(fstd, "Cmd_Help");
    EXPECT_EQ(help.ids, std::vector<std::int32_t>{analysis::kStdCurveHelpId});
    click(fstd, "Cmd_Exit");
    EXPECT_FALSE(fstd.isVisible());
}

} // namespace
} // namespace kvn::app::test
