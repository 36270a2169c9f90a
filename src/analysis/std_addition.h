#pragma once

// The standard addition calculator FAdd: the concentration of a sample from its peak
// height before and after a known standard is added. A stand-alone calculator; it reads
// nothing of the experiment and stores nothing.

#include "analysis/calculator_box.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
class UserMessages;
}

namespace kvn::analysis {

inline constexpr std::int32_t kStdAdditionHelpId = 2070600;

inline const QString kVolumeError = QStringLiteral("体积错误！");
inline const QString kNoSolution = QStringLiteral("无解！");
inline const QString kHeightError = QStringLiteral(" 峰高数据错误！");
inline const QString kCalcDone = QStringLiteral("计算成功！");
inline const QString kSeeExample = QStringLiteral("可按<察看例子>");

class StdAddition {
public:
    enum Input { Vx, hx, Vs, Cs, Hm, InputCount };
    // Control names of the inputs, in the order of Input.
    static constexpr std::array<const char16_t*, InputCount> kInputNames = {
        u"Text_Vx", u"Text_hx", u"Text_Vs", u"Text_Cs", u"Text_Hm"};

    std::array<TextBox, InputCount> inputs;
    QString Text_Cx = QStringLiteral("0");
    QString Text_Vm = QStringLiteral("0");
    QString Text_Cm = QStringLiteral("0");
    TextBox Text_Prompt;
    // The control that takes the focus next (its name); the window moves it there.
    QString focus;

    void Form_Load();
    void GotFocus(Input input);
    void Cmd_Calc_Click();
    void Cmd_Clear_Click(UserMessages& messages);
    void Cmd_Example_Click(UserMessages& messages);
};

} // namespace kvn::analysis
