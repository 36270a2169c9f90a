// The memo editors in the running program: written from "备忘录1(...)" and "备忘录2(...)",
// drawn, kept with the file, and shown again as the open file has them.

#include "app/legend_boxes.h"
#include "app/settings/color_chooser.h"
#include "app/settings/settings_windows.h"
#include "plot/plot_engine.h"
#include "program_rig.h"

#include <QPlainTextEdit>

namespace kvn::app::test {
namespace {

struct MemoRig : ProgramRig {
    // Both choosers are members, so they exist before this body hands out their addresses. The
    // destructor takes them back before they are destroyed.
    MemoRig()
    {
        FileChooser::setCurrent(&chooser);
        dialog = program.settings().FG.colors;
        program.settings().FG.colors = &colours;
    }
    ~MemoRig()
    {
        program.settings().FG.colors = dialog;
        FileChooser::setCurrent(nullptr);
    }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    // The name is queued first, because the command asks for it while it runs. `open` relies on
    // the same order.
    void save(const char* name)
    {
        chooser.answers.push_back(path(name));
        w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    }
    void open(const char* name)
    {
        chooser.answers.push_back(path(name));
        w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    }
    static QPlainTextEdit* memoText(QWidget& editor)
    {
        return editor.findChild<QPlainTextEdit*>(QStringLiteral("Text_备忘录1"));
    }
    // Counts on surface P1 alone, through its own pixel() so that the result compares directly
    // with a Colour; the image only supplies the size.
    int pixelsOf(Colour c) const
    {
        const PlotSurface& p1 = plot.surfaces().P1;
        const QImage image = p1.image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += p1.pixel(x, y) == c;
        return n;
    }
    MemoState& memos() { return plot.inputs().memos; }

    ScriptedFileChooser chooser;
    ScriptedColorChooser colours;
    ColorChooser* dialog = nullptr;
};

TEST(MemoEditorsProgram, MemoOneIsWrittenDrawnKeptAndShownAsTheOpenFileHasIt)
{
    MemoRig r;
    std::vector<float> x, y;
    for (int i = 0; i < 50; ++i) {
        x.push_back(0.01f * static_cast<float>(i));
        y.push_back(1e-6f * static_cast<float>(i % 10));
    }
    r.writeCurveAndReopen(r.chooser, r.path("memo-a.kv8"), 11, x, y);
    const Colour ink = rgbColour(230, 20, 40);
    // One answer for each press of the colour button: the first is a cancel and must leave the
    // colour at 0, the second is the ink.
    r.colours.answers = {std::nullopt, ink};
    // The ink must be absent beforehand, otherwise the count after the edit would not prove that
    // the memo was drawn.
    ASSERT_EQ(r.pixelsOf(ink), 0);

    r.withModal(QStringLiteral("menu_编辑备注1"), [&](QWidget& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("编辑备忘录1"));
        EXPECT_EQ(editor.findChild<QPlainTextEdit*>(QStringLiteral("Text_原始参数"))->toPlainText(), r.textList());
        EXPECT_EQ(lineEditText(editor, QStringLiteral("Text_文字大小")), QStringLiteral("10"));
        // "=>" takes the parameters and puts the memo at the view's centre.
        click(editor, "Cmd_复制参数");
        EXPECT_EQ(r.memoText(editor)->toPlainText(), r.textList());
        EXPECT_EQ(r.memos().gMemo1X, r.view().mDispXCenter);
        // Replaces the copied parameters with a text of known lines. The position set by the copy
        // button is not touched by this.
        r.memoText(editor)->setPlainText(QStringLiteral("KVN memo\nsecond line of it"));
        typeText(editor, QStringLiteral("Text_文字大小"), "14");
        click(editor, "Cmd_颜色"); // cancelled
        EXPECT_EQ(r.memos().gMemo1Color, Colour{0});
        click(editor, "Cmd_颜色");
        EXPECT_EQ(r.memos().gMemo1Color, ink);
        click(editor, "Cmd_确定");
        EXPECT_FALSE(editor.isVisible());
    });
    // A reference to the live state, not a copy, so the checks after a later open read what that
    // file brought in.
    const MemoState& m = r.memos();
    EXPECT_TRUE(m.gf_Memo1);
    EXPECT_EQ(m.gMemo1Count, 2);
    EXPECT_EQ(m.gMemo1Lines[1], QStringLiteral("second line of it"));
    EXPECT_EQ(m.gMemo1FontSize, 14);
    EXPECT_EQ(gTechnicPara.NumRemarkRow, 2);
    EXPECT_TRUE(r.program.settings().FG.options.grid == 0) << "a shown memo switches the grid off";
    EXPECT_GT(r.pixelsOf(ink), 0);
    r.save("memo-a.kv8");

    // Another file with another memo; the first one opened again shows its own.
    r.withModal(QStringLiteral("menu_编辑备注1"), [&](QWidget& editor) {
        // Only the text changes here, so memo-b differs from memo-a in its lines and the position
        // should be the same in both.
        r.memoText(editor)->setPlainText(QStringLiteral("other"));
        click(editor, "Cmd_确定");
    });
    r.save("memo-b.kv8");
    const float memoX = m.gMemo1X;
    r.open("memo-a.kv8");
    EXPECT_EQ(m.gMemo1Lines[0], QStringLiteral("KVN memo"));
    EXPECT_EQ(m.gMemo1X, memoX);
    r.withModal(QStringLiteral("menu_编辑备注1"), [&](QWidget& editor) {
        // The editor rebuilds the text from the stored lines and ends each with a line break, so
        // it has one more at the end than was typed. Pressing OK on it must still leave the first
        // line as it was.
        EXPECT_EQ(r.memoText(editor)->toPlainText(), QStringLiteral("KVN memo\nsecond line of it\n"));
        EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("Check_显示备忘录1"))->isChecked());
        EXPECT_EQ(lineEditText(editor, QStringLiteral("Text_文字大小")), QStringLiteral("14"));
        click(editor, "Cmd_确定");
    });
    EXPECT_EQ(m.gMemo1Lines[0], QStringLiteral("KVN memo"));

    // "显示位置": applied, hidden, and the rectangle to place it with.
    r.withModal(QStringLiteral("menu_编辑备注1"), [&](QWidget& editor) { click(editor, "Cmd_位置"); });
    QWidget* shape = r.w.control(QStringLiteral("Pic"))->findChild<QWidget*>(QStringLiteral("Shape_Remark"));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->isVisible());
}

TEST(MemoEditorsProgram, MemoTwoTakesTheLegendNamesAndComesBackWithTheFile)
{
    // The curve is only a carrier: four points are enough to give slot 0 a legend caption to copy.
    MemoRig r;
    std::vector<float> x{0, 1, 2, 3}, y{1, 2, 1, 2};
    r.writeCurveAndReopen(r.chooser, r.path("legend.kv8"), 11, x, y);
    const LegendBoxes legends(r.w);
    const QString name = legends.caption(0);
    // With an empty caption the comparisons below would hold even if the copy button did nothing.
    ASSERT_FALSE(name.isEmpty());
    r.withModal(QStringLiteral("menu_编辑备注2"), [&](QWidget& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("编辑备忘录2"));
        EXPECT_EQ(lineEditText(editor, QStringLiteral("Text_文件名(0)")), name);
        click(editor, "Cmd_复制文件名(0)");
        EXPECT_EQ(lineEditText(editor, QStringLiteral("Text_曲线备注(0)")), name);
        typeText(editor, QStringLiteral("Text_曲线备注(3)"), "a note of more than thirty characters in all");
        click(editor, "Cmd_确定");
    });
    const MemoState& m = r.memos();
    EXPECT_TRUE(m.gf_Memo2);
    EXPECT_EQ(m.gMemo2Lines[0], name.left(30));
    EXPECT_EQ(m.gMemo2Lines[3], QStringLiteral("a note of more than thirty cha"));
    r.save("legend-2.kv8");
    // New comes between saving and opening, so the memo is read back into a fresh experiment
    // instead of over the one just edited.
    r.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    r.open("legend-2.kv8");
    EXPECT_TRUE(m.gf_Memo2);
    EXPECT_EQ(m.gMemo2Lines[3], QStringLiteral("a note of more than thirty cha"));
    // No step of this test places the memo, so its position is expected at the centre of the view.
    EXPECT_EQ(m.gMemo2X, r.view().mDispXCenter);
    r.withModal(QStringLiteral("menu_编辑备注2"), [&](QWidget& editor) {
        EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("Check_显示备忘录2"))->isChecked());
        EXPECT_EQ(lineEditText(editor, QStringLiteral("Text_曲线备注(3)")), QStringLiteral("a note of more than thirty cha"));
        typeText(editor, QStringLiteral("Text_曲线备注(4)"), "placed");
        click(editor, "Cmd_位置");
        EXPECT_FALSE(editor.isVisible());
    });
    // "显示位置": the rectangle to place it with, and the edit applied.
    EXPECT_EQ(m.gMemo2Lines[4], QStringLiteral("placed"));
    QWidget* shape = r.w.control(QStringLiteral("Pic"))->findChild<QWidget*>(QStringLiteral("Shape_Remark"));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->isVisible());
}

} // namespace
} // namespace kvn::app::test
