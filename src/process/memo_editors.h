#pragma once

// The memo editors: memo 1 (frmEditRemark1, "编辑备忘录1"), a free text of up to 32 lines
// drawn on the plot, and memo 2 (frmEditRemark2, "编辑备忘录2"), one line for each curve slot
// 0-8. What they write back (ApplyMemo1, ApplyMemo2) is kept apart from their windows.

#include "plot/plot_results.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn::process {

inline constexpr int kMemoLineChars = 30;
inline constexpr int kMemo2Rows = 9; // curve slots 0-8

// A font size box: the number rounded (halves to even), held to 8 .. 20.
std::int32_t memoFontSize(const QString& text);

// The memo-1 lines of a text, one a text line, each cut to 30 characters, at most 32;
// `count` the lines drawn (trailing empty lines dropped, line 0 never), `rows` the count
// before that (NumRemarkRow).
struct Memo1Lines {
    std::array<QString, 32> lines;
    std::int32_t count = 0;
    std::int32_t rows = 0;
};
Memo1Lines memo1Lines(const QString& text);

// What the editor's text gives back: one line a memo line, each followed by a line break.
QString memo1Text(const MemoState& memos);

// The grid of the graph settings that the memos want: "无网格" (0) while either memo shows,
// "虚线网格" (1) otherwise.
int memoGridOption(const MemoState& memos);

// ApplyMemo1: the flag, the font size and the lines into the memo state.
void ApplyMemo1(MemoState& memos, std::int32_t& NumRemarkRow, bool shown, const QString& text,
                const QString& fontText);
// ApplyMemo2: the flag, the font size and lines 0-8 (30 characters each); lines 9-15 stay.
void ApplyMemo2(MemoState& memos, bool shown, const std::array<QString, kMemo2Rows>& notes, const QString& fontText);

} // namespace kvn::process
