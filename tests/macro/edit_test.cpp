// The editing buttons of the macro window on the step table: add, delete, up and down.
#include "macro/macro_form.h"
#include "macro/macro_library.h"
#include "macro/macro_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kvn::macro {
namespace {

enum class Op { Add, Delete, Up, Down };

constexpr int kFromLibrary = -1; // a step with the library's defaults, added by the edit
constexpr int kFull = -2;        // all 101 steps, of code 11

// Step i of a case's table carries 1000 + i as its first value, to tell the steps apart.
std::vector<int> allSteps() { return std::vector<int>(kMacroSteps, 11); }

void append(MacroSteps& steps, int code, int marker)
{
    const int n = steps.appendFromLibrary(macroLibrary(), code);
    ASSERT_GE(n, 0);
    if (marker != kFromLibrary)
        steps.gMacroStepValue[1][static_cast<std::size_t>(n)] = 1000.0f + static_cast<float>(marker);
}

struct Edits : ::testing::Test {
    // The window after the user selected step `selected` of a table of these codes.
    void begin(const std::vector<int>& codes, int selected)
    {
        steps->clear();
        formPtr = std::make_unique<MacroForm>(*steps, scriptPath, MacroForm::Services{});
        for (std::size_t i = 0; i < codes.size(); ++i)
            append(*steps, codes[i], static_cast<int>(i));
        for (const QString& name : macroMethodListNames())
            form().List_方法库.items << name;
        form().List_工作步骤.items = steps->methodNames();
        form().List_工作步骤_Click(selected);
    }
    void press(Op op)
    {
        switch (op) {
        case Op::Add: form().Cmd_添加方法_Click(); break;
        case Op::Delete: form().Cmd_删除工作步骤_Click(); break;
        case Op::Up: form().Cmd_上移_Click(); break;
        case Op::Down: form().Cmd_下移_Click(); break;
        }
    }
    struct Shown {
        QStringList steps, params;
        int step, param;
        QString label;
        bool operator==(const Shown&) const = default;
    };
    Shown shown()
    {
        return {form().List_工作步骤.items, form().List_参数.items, form().List_工作步骤.ListIndex, form().List_参数.ListIndex,
                form().Label_工作步骤};
    }

    std::unique_ptr<MacroSteps> steps = std::make_unique<MacroSteps>();
    QString scriptPath;
    std::unique_ptr<MacroForm> formPtr = std::make_unique<MacroForm>(*steps, scriptPath, MacroForm::Services{});
    MacroForm& form() { return *formPtr; }
};

TEST_F(Edits, EachEditGivesTheTableTheListAndTheSelectionTheirNewState)
{
    std::vector<int> hundred;
    for (int i = 1; i < kMacroSteps; ++i)
        hundred.push_back(i);
    std::vector<int> all = hundred;
    all.insert(all.begin(), 0);
    const struct {
        const char* what;
        std::vector<int> codes; // {kFull}: all 101 steps
        int selected;
        Op op;
        int method; // the selected line of List_方法库 for Add, -1 none
        std::vector<int> want; // the former step numbers in their new order
        int wantSelected;
    } cases[] = {
        {"delete the only step", {200}, 0, Op::Delete, 0, {}, -1},
        {"delete the last of three", {11, 13, 101}, 2, Op::Delete, 0, {0, 1}, 1},
        {"delete in the middle", {11, 13, 101}, 1, Op::Delete, 0, {0, 2}, 1},
        {"delete the first of a full table", {kFull}, 0, Op::Delete, 0, hundred, 0},
        {"delete without a selection", {11, 13}, -1, Op::Delete, 0, {0, 1}, -1},
        {"the first step up", {11, 13, 101}, 0, Op::Up, 0, {0, 1, 2}, 0},
        {"the last step down", {11, 13, 101}, 2, Op::Down, 0, {0, 1, 2}, 2},
        {"down without a selection", {11, 13}, -1, Op::Down, 0, {0, 1}, -1},
        {"up swaps all parameters", {101, 200}, 1, Op::Up, 0, {1, 0}, 0},
        {"down swaps all parameters", {200, 101, 11}, 0, Op::Down, 0, {1, 0, 2}, 1},
        {"add appends whatever step is selected", {200, 11}, 0, Op::Add, 5, {0, 1, kFromLibrary}, 2},
        {"add refused when 101 steps are in use", {kFull}, 5, Op::Add, 5, all, 5},
        {"add without a method selected", {200, 11}, 1, Op::Add, -1, {0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> codes = c.codes == std::vector<int>{kFull} ? allSteps() : c.codes;
        begin(codes, c.selected);
        form().List_方法库.ListIndex = c.method;
        const Shown before = shown();
        const bool changes = c.wantSelected != c.selected || c.want.size() != codes.size()
                             || !std::is_sorted(c.want.begin(), c.want.end());
        press(c.op);

        auto want = std::make_unique<MacroSteps>();
        for (int former : c.want)
            append(*want, former == kFromLibrary ? 13 : codes[static_cast<std::size_t>(former)], former);
        EXPECT_TRUE(*steps == *want); // all 21 names and values of every step, step 100 too
        EXPECT_EQ(form().List_工作步骤.items, steps->methodNames());
        EXPECT_EQ(form().List_工作步骤.ListIndex, c.wantSelected);
        EXPECT_TRUE(form().unsaved());
        if (!changes) {
            EXPECT_TRUE(shown() == before);
        } else if (c.wantSelected < 0) {
            EXPECT_TRUE(form().List_参数.items.isEmpty());
        } else {
            EXPECT_EQ(form().Label_工作步骤, QStringLiteral("工作步骤 = ") + QString::number(c.wantSelected));
            int named = 1;
            while (named < kMacroParams && !steps->name(named, c.wantSelected).isEmpty())
                ++named;
            ASSERT_EQ(form().List_参数.items.size(), named);
            EXPECT_EQ(form().List_参数.items[0], kMethodLine + steps->name(0, c.wantSelected));
        }
    }
}

// The parameter dialog opens only for a selected step, after which the step is shown anew.
TEST_F(Edits, TheParameterDialogOpensForTheSelectedStep)
{
    begin({200, 11}, 1);
    std::vector<int> opened;
    form().Cmd_修改参数_Click([&](int step) {
        opened.push_back(step);
        steps->gMacroStepValue[1][1] = 7; // what the dialog stored
    });
    EXPECT_EQ(opened, std::vector<int>{1});
    EXPECT_TRUE(form().unsaved());
    EXPECT_EQ(form().List_参数.items[1], macroParamLine(QStringLiteral("静置时间"), 7));

    form().List_工作步骤_Click(-1);
    form().Cmd_修改参数_Click([&](int step) { opened.push_back(step); });
    EXPECT_EQ(opened.size(), 1u);
}

// While a macro runs the step table is the runner's: no edit reaches it.
TEST_F(Edits, ALockedEditorChangesNothing)
{
    begin({200, 11, 13}, 1);
    form().List_方法库.ListIndex = 3;
    form().LockMacroEditor();
    const Shown before = shown();
    const auto table = std::make_unique<MacroSteps>(*steps);
    bool opened = false;
    for (Op op : {Op::Add, Op::Delete, Op::Up, Op::Down})
        press(op);
    form().Cmd_修改参数_Click([&](int) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(*steps == *table);
    EXPECT_TRUE(shown() == before);
    EXPECT_FALSE(form().unsaved());

    form().UnlockMacroEditor();
    form().Cmd_上移_Click();
    EXPECT_EQ(form().List_工作步骤.ListIndex, 0);
    EXPECT_EQ(steps->value(0, 0), 11.0f);
}

} // namespace
} // namespace kvn::macro
