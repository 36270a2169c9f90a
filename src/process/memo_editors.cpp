/*
 * Converts between the text of the memo editors and the stored memo state, without touching a
 * window. ApplyMemo1 and ApplyMemo2 bound the font size and line lengths on the way in, memo1Text
 * rebuilds the editor text on the way out, and memoGridOption reads the flags that the two apply
 * functions set.
 */
#include "process/memo_editors.h"

#include "core/number_text.h"

#include <algorithm>

namespace kvn::process {

namespace {

constexpr std::int32_t kSmallestFont = 8, kLargestFont = 20;

} // namespace

std::int32_t memoFontSize(const QString& text)
{
    return std::clamp(roundToInt32(readValueText(text)), kSmallestFont, kLargestFont);
}

Memo1Lines memo1Lines(const QString& text)
{
    Memo1Lines m;
    // A line break the text box gives ends a line; the text itself ends with one.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The added break closes the last line, so the loop needs no special case for it.
    t += QLatin1Char('\n');
    qsizetype start = 0;
    for (std::size_t k = 0; k < m.lines.size(); ++k) {
        const qsizetype end = t.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            break;
        m.lines[k] = t.mid(start, std::min<qsizetype>(end - start, kMemoLineChars));
        m.count = static_cast<std::int32_t>(k + 1);
        start = end + 1;
    }
    if (m.count == 1 && m.lines[0].isEmpty())
        m.count = 0;
    m.rows = m.count;
    for (std::int32_t k = m.count - 1; k >= 1; --k)
        if (!m.lines[static_cast<std::size_t>(k)].isEmpty()) {
            m.count = k + 1;
            break;
        }
    return m;
}

QString memo1Text(const MemoState& memos)
{
    QString t;
    // A stored count outside the array is bounded, so 40 yields 32 lines and -1 an empty text.
    const std::int32_t n = std::clamp<std::int32_t>(memos.gMemo1Count, 0, static_cast<std::int32_t>(memos.gMemo1Lines.size()));
    for (std::int32_t k = 0; k < n; ++k)
        t += memos.gMemo1Lines[static_cast<std::size_t>(k)] + QLatin1Char('\n');
    return t;
}

int memoGridOption(const MemoState& memos) { return memos.gf_Memo1 || memos.gf_Memo2 ? 0 : 1; }

void ApplyMemo1(MemoState& memos, std::int32_t& NumRemarkRow, bool shown, const QString& text, const QString& fontText)
{
    memos.gf_Memo1 = shown;
    memos.gMemo1FontSize = memoFontSize(fontText);
    const Memo1Lines m = memo1Lines(text);
    // Replaces the whole array, so no line of a longer earlier memo survives.
    memos.gMemo1Lines = m.lines;
    memos.gMemo1Count = m.count;
    NumRemarkRow = m.rows;
}

void ApplyMemo2(MemoState& memos, bool shown, const std::array<QString, kMemo2Rows>& notes, const QString& fontText)
{
    memos.gf_Memo2 = shown;
    memos.gMemo2FontSize = memoFontSize(fontText);
    for (std::size_t i = 0; i < notes.size(); ++i)
        memos.gMemo2Lines[i] = notes[i].left(kMemoLineChars);
}

} // namespace kvn::process
