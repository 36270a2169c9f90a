/*
 * Computes an unknown concentration from peak heights measured before and after a known standard
 * is added, taking height as proportional to concentration. The handlers work only on text,
 * colours and a focus name held in the object; the window copies its boxes in before a handler and
 * shows the result after it.
 */
#include "analysis/std_addition.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <cmath>

namespace kvn::analysis {

void StdAddition::Form_Load() { Text_Prompt.text = kSeeExample; }

void StdAddition::GotFocus(Input input) { inputs[input].color = palette::Magenta; }

void StdAddition::Cmd_Calc_Click()
{
    std::array<float, InputCount> v{};
    // Signs are dropped, and a successful pass writes the values back below, so the user sees the
    // numbers actually used.
    for (int i = 0; i < InputCount; ++i)
        v[i] = std::fabs(toSingle(readValueText(inputs[i].text)));
    const float vx = v[Vx], h = v[hx], vs = v[Vs], cs = v[Cs], hm = v[Hm];

    Text_Cx = QStringLiteral("0");
    Text_Cm = QStringLiteral("0");
    const float vm = vx + vs;
    Text_Prompt.text.clear();
    // Without both volumes there is nothing to compute: reporting success after the
    // volume error would show a concentration from a volume the user never gave.
    if (!(vx > 0) || !(vs > 0)) {
        Text_Prompt.color = palette::Red;
        Text_Prompt.text = kVolumeError;
        return;
    }

    // From hx / Hm = Cx / Cm. The built-in example gives 3e-5 * 0.011 - 0.01 * 2e-5 = 1.3e-7, so
    // Cx = 2e-11 / 1.3e-7, about 1.54e-4. Zero or less means Hm is no higher than dilution alone
    // would leave it.
    const float d = hm * vm - vx * h;
    float cx = 0;
    bool solved = true;
    if (d > 0) {
        cx = h * vs * cs / d;
        Text_Prompt.color = palette::Black;
        Text_Prompt.text = kCalcDone;
    } else {
        if (d == 0) {
            Text_Cx = kNoSolution;
            // Keeps the no-solution text from being overwritten by a number further down.
            solved = false;
        } else {
            cx = h * vs * cs / d;
        }
        Text_Prompt.color = palette::Red;
        Text_Prompt.text += kHeightError;
    }
    const float cm = (cx * vx + cs * vs) / vm;

    for (int i = 0; i < InputCount; ++i) {
        inputs[i].color = palette::Grey;
        inputs[i].text = signedNumberText(v[i]);
    }
    if (solved)
        Text_Cx = signedNumberText(cx);
    Text_Cm = signedNumberText(cm);
    Text_Vm = signedNumberText(vm);
}

void StdAddition::Cmd_Clear_Click(UserMessages& messages)
{
    if (messages.ask(kClearQuestion, kClearTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    for (TextBox& box : inputs)
        box = {QString(), palette::Magenta};
    // The results go back to zero with the inputs; answering anything but Yes leaves everything as
    // it was.
    Text_Cx = Text_Vm = Text_Cm = QStringLiteral("0");
    Text_Prompt.text = kSeeExample;
    focus = QString::fromUtf16(kInputNames[Vx]);
}

void StdAddition::Cmd_Example_Click(UserMessages& messages)
{
    if (messages.ask(kExampleQuestion, kExampleTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    static const std::array<const char*, InputCount> example = {"10E-3", "2E-5", "1E-3", "0.001", "3e-05"};
    for (int i = 0; i < InputCount; ++i)
        inputs[i] = {QString::fromLatin1(example[i]), palette::Magenta};
    // Old results would not belong to the example's inputs, so the output boxes ask for a
    // calculation until one is run.
    Text_Cx = Text_Vm = Text_Cm = Text_Prompt.text = kPressCalc;
    focus = QStringLiteral("Cmd_Calc");
}

} // namespace kvn::analysis
