// What the memo editors write back: the memo-1 lines of a text, the font sizes, the grid the
// memos want and the memo-2 lines.

#include "process/memo_editors.h"

#include <gtest/gtest.h>

namespace kvn::process {
namespace {

// A text is split at its line breaks, each line is cut to 30 characters and at most 32 lines are
// kept. rows counts the kept lines with the empty ones at the end, count without them: "a\nb\n\n"
// splits into a, b and two empty lines, so rows is 4 and count 2.
TEST(MemoEditors, TheLinesOfAMemoText)
{
    const QString forty(40, QLatin1Char('x'));
    QString thirtyThree;
    for (int k = 0; k < 33; ++k)
        thirtyThree += QStringLiteral("L%1\n").arg(k);
    // Without its last break the text has exactly 33 lines, L0 to L32, one more than is kept.
    thirtyThree.chop(1);
    struct Case {
        QString text;
        std::int32_t count, rows;
        QString line0, line1;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), 1, 1, QStringLiteral("abc"), QString()},
        {QString(), 0, 0, QString(), QString()},
        // Line 0 is never dropped as trailing, so the empty line after it stays counted.
        {QStringLiteral("abc\n"), 2, 2, QStringLiteral("abc"), QString()},
        {QStringLiteral("abc\r\ndef"), 2, 2, QStringLiteral("abc"), QStringLiteral("def")},
        {QStringLiteral("a\nb\n\n"), 2, 4, QStringLiteral("a"), QStringLiteral("b")},
        {forty, 1, 1, QString(30, QLatin1Char('x')), QString()},
        {thirtyThree, 32, 32, QStringLiteral("L0"), QStringLiteral("L1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(12).toStdString());
        const Memo1Lines m = memo1Lines(c.text);
        EXPECT_EQ(m.count, c.count);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.lines[0], c.line0);
        EXPECT_EQ(m.lines[1], c.line1);
    }
    EXPECT_EQ(memo1Lines(thirtyThree).lines[31], QStringLiteral("L31"));
}

TEST(MemoEditors, FontSizesGridAndTheSecondMemo)
{
    struct Font {
        const char* text;
        std::int32_t size;
    };
    // Sizes are bounded to 8 to 20, and an empty text gives 8. Halves go to the even neighbour:
    // 12.5 to 12, 13.5 to 14.
    for (const Font f : {Font{"5", 8}, Font{"25", 20}, Font{"", 8}, Font{"12.5", 12}, Font{"13.5", 14}})
        EXPECT_EQ(memoFontSize(QString::fromUtf8(f.text)), f.size) << f.text;

    MemoState memos;
    // -1 is no row count, so the 2 checked below must come from the call.
    std::int32_t rows = -1;
    ApplyMemo1(memos, rows, true, QStringLiteral("abc\ndef"), QStringLiteral("25"));
    EXPECT_TRUE(memos.gf_Memo1);
    EXPECT_EQ(memos.gMemo1FontSize, 20);
    EXPECT_EQ(memos.gMemo1Count, 2);
    EXPECT_EQ(rows, 2);
    // Each line gets a break, the last one too, so the text comes back one break longer than it
    // was typed.
    EXPECT_EQ(memo1Text(memos), QStringLiteral("abc\ndef\n"));
    EXPECT_EQ(memoGridOption(memos), 0); // a shown memo: no grid
    ApplyMemo1(memos, rows, false, QStringLiteral("abc"), QStringLiteral("10"));
    EXPECT_EQ(memoGridOption(memos), 1);

    // The old texts show which lines ApplyMemo2 writes: 0 to 8 take the notes, cut from 35 to 30
    // characters, and 9 to 15 stay.
    for (std::size_t i = 0; i < memos.gMemo2Lines.size(); ++i)
        memos.gMemo2Lines[i] = QStringLiteral("old%1").arg(i);
    std::array<QString, kMemo2Rows> notes;
    for (std::size_t i = 0; i < notes.size(); ++i)
        notes[i] = QString(35, QLatin1Char('a' + static_cast<char>(i)));
    ApplyMemo2(memos, true, notes, QStringLiteral("9"));
    EXPECT_TRUE(memos.gf_Memo2);
    EXPECT_EQ(memos.gMemo2FontSize, 9);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(memos.gMemo2Lines[i], QString(30, QLatin1Char('a' + static_cast<char>(i)))) << i;
    for (std::size_t i = 9; i < 16; ++i)
        EXPECT_EQ(memos.gMemo2Lines[i], QStringLiteral("old%1").arg(i)) << i;
    // Memo 1 is hidden by now, so memo 2 alone is enough to turn the grid off.
    EXPECT_EQ(memoGridOption(memos), 0);
}

} // namespace
} // namespace kvn::process
