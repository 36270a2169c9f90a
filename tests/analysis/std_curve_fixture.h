#pragma once

#include "analysis/std_curve.h"
#include "core/user_messages.h"

#include <QImage>

#include <array>
#include <utility>

namespace kvn::analysis::test {

// The window's example, answered Yes.
inline void loadExample(StdCurve& f)
{
    ScriptedMessages yes;
    yes.answers = {MsgAnswer::Yes};
    f.Cmd_Example_Click(yes);
}

// Rows typed as a user types them: concentration and height texts, the rest left empty.
inline void typeRows(StdCurve& f, std::initializer_list<std::pair<const char*, const char*>> rows)
{
    for (int i = 0; i < kStdRows; ++i) {
        f.Text_C[i].text.clear();
        f.Text_P[i].text.clear();
    }
    int i = 0;
    for (const auto& [c, p] : rows) {
        f.Text_C[i].text = QString::fromUtf8(c);
        f.Text_P[i].text = QString::fromUtf8(p);
        ++i;
    }
}

inline bool allBackground(const PlotSurface& s)
{
    for (int y = 0; y < s.pixelHeight(); ++y)
        for (int x = 0; x < s.pixelWidth(); ++x)
            if (s.pixel(x, y) != s.backColor())
                return false;
    return true;
}

} // namespace kvn::analysis::test
