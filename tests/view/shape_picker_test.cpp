// The marker and colour picker: what its boxes show after each step, what it writes into
// the slot tables and when, and a swatch's click told from its double click on the clock.

#include "core/virtual_clock.h"
#include "plot/plot_state.h"
#include "view/deferred_click.h"
#include "view/shape_picker.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <vector>

using namespace kvn;

namespace {

// Expected colours are compared exactly: the tests look for kGrey in the unselected boxes, and
// kWhite is the background that inkOf leaves out.
const Colour kGrey = PaletteColor(7);
const Colour kWhite = PaletteColor(15);

// The colours a box shows apart from its white background.
std::set<Colour> inkOf(const PlotSurface& box)
{
    // A set keeps one entry per colour however many pixels carry it, so an empty result means that
    // the box is still entirely white.
    std::set<Colour> ink;
    for (int y = 0; y < box.pixelHeight(); ++y)
        for (int x = 0; x < box.pixelWidth(); ++x)
            if (box.pixel(x, y) != kWhite)
                ink.insert(box.pixel(x, y));
    return ink;
}

struct Picker : ::testing::Test {
    // gShapeSlot lives outside the fixture and would carry a value such as 5 from one test into
    // the next, so it goes back to 0 before the form loads.
    void SetUp() override
    {
        gShapeSlot = 0;
        // Plays the colour dialog. It records the colour it was opened with and whether the
        // buttons were enabled at that moment, then hands out the next scripted answer. With no
        // answer queued it returns nullopt, which stands for a cancel.
        picker.host.chooseColour = [this](Colour initial) -> std::optional<Colour> {
            initials.push_back(initial);
            enabledWhileAsked.push_back(enabled);
            if (answers.empty())
                return std::nullopt;
            // The answer is copied before pop_front, because front() returns a reference that the
            // pop invalidates.
            const std::optional<Colour> a = answers.front();
            answers.pop_front();
            return a;
        };
        picker.host.enableButtons = [this](bool on) { enabled = on; };
        picker.host.hide = [this] { ++hidden; };
        picker.Form_Load(33, 25);
    }
    // Box `selected` in `colour` with no grey left, every other box grey (a few markers add
    // a tint of their own inside).
    void expectShown(std::int32_t selected, Colour colour)
    {
        for (std::int32_t k = picker::kFirstShape; k <= picker::kLastShape; ++k) {
            const std::set<Colour> ink = inkOf(*picker.Ps(k));
            // With expectShown(13, blue), box 13 must hold blue and no grey, while box 45 must
            // hold grey and no blue. Passing kGrey as the colour could not succeed, since it would
            // have to be present and absent at once.
            const Colour shown = k == selected ? colour : kGrey, absent = k == selected ? kGrey : colour;
            EXPECT_EQ(ink.count(shown), 1u) << "box " << k;
            EXPECT_EQ(ink.count(absent), 0u) << "box " << k;
        }
    }

    // Members are initialised in declaration order, so curves has to stand before the picker that
    // is constructed from it.
    CurveSlots curves;
    ShapePicker picker{curves};
    std::deque<std::optional<Colour>> answers;
    std::vector<Colour> initials;
    std::vector<bool> enabledWhileAsked;
    bool enabled = true;
    int hidden = 0;
};

TEST_F(Picker, ShowsTheSlotsMarkerInItsColourAndTheOthersGrey)
{
    for (std::int32_t k = picker::kFirstShape; k <= picker::kLastShape; ++k)
        EXPECT_TRUE(inkOf(*picker.Ps(k)).empty()) << "loading draws nothing, box " << k;
    // The slot is filled before Form_Activate, the call that takes the slot's marker and colour
    // over into mShape and mColor.
    gShapeSlot = 3;
    curves.gSlotShape[3] = 13;
    curves.gSlotColor[3] = rgbColour(0, 90, 200);
    picker.Form_Activate();
    EXPECT_EQ(picker.mShape, 13);
    EXPECT_EQ(picker.mColor, rgbColour(0, 90, 200));
    expectShown(13, rgbColour(0, 90, 200));
    // A number without a box gives null, so a caller has to stay within the marker range or check
    // the pointer.
    EXPECT_EQ(picker.Ps(9), nullptr);
    EXPECT_EQ(picker.Ps(80), nullptr);
}

TEST_F(Picker, CancelWritesNothingAndTheNextShowingStartsAfresh)
{
    curves.gSlotShape[0] = 13;
    picker.Form_Activate();
    picker.Ps_Click(45);
    // A click moves only the marker; the colour is still the one of slot 0.
    expectShown(45, curves.gSlotColor[0]);
    answers.push_back(rgbColour(1, 2, 3));
    picker.Cmd_Color_Click();
    picker.Cmd_Cancel_Click();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(curves.gSlotShape[0], 13);
    EXPECT_EQ(curves.gSlotColor[0], gCurveColor()[0]);

    // The second showing reads the slot again, so the abandoned marker 45 and colour (1, 2, 3)
    // must not survive in mShape and mColor.
    picker.Form_Activate();
    EXPECT_EQ(picker.mShape, 13);
    EXPECT_EQ(picker.mColor, gCurveColor()[0]);
    expectShown(13, gCurveColor()[0]);
}

TEST_F(Picker, OkWritesTheChosenMarkerAndColourIntoTheSlot)
{
    // A slot other than 0 shows that OK writes where gShapeSlot points; slot 4 is checked below
    // for a stray write.
    gShapeSlot = 5;
    picker.Form_Activate();
    picker.Ps_Click(45);
    answers.push_back(rgbColour(10, 200, 30));
    picker.Cmd_Color_Click();
    // One entry means the dialog opened once, starting from the slot's present colour.
    EXPECT_EQ(initials, std::vector<Colour>{gCurveColor()[5]});
    expectShown(45, rgbColour(10, 200, 30));
    picker.Cmd_Enter_Click();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(curves.gSlotShape[5], 45);
    EXPECT_EQ(curves.gSlotColor[5], rgbColour(10, 200, 30));
    EXPECT_EQ(curves.gSlotShape[4], kStartShapes[4]);
}

TEST_F(Picker, DefaultColourIsTheStartUpColourNotAStoredOne)
{
    curves.gSlotColor[0] = rgbColour(0, 0, 99); // as a data file left it
    picker.Form_Activate();
    // Three distinct colours tell the sources apart: blue is stored, green is chosen in the dialog
    // and red is the start-up colour of slot 0.
    answers.push_back(rgbColour(0, 255, 0));
    picker.Cmd_Color_Click();
    picker.Cmd_默认色_Click();
    EXPECT_EQ(picker.mColor, rgbColour(255, 0, 0));
    expectShown(curves.gSlotShape[0], rgbColour(255, 0, 0));
    EXPECT_EQ(curves.gSlotColor[0], rgbColour(0, 0, 99)) << "nothing written before OK";
    picker.Cmd_Enter_Click();
    EXPECT_EQ(curves.gSlotColor[0], rgbColour(255, 0, 0));
}

TEST_F(Picker, DoubleClickSelectsAndAsksForAColourWithTheButtonsHeld)
{
    picker.Form_Activate();
    const Colour before = picker.mColor;
    // The framework's click comes first, then the double click.
    picker.Ps_Click(27);
    // No answer is queued, so this dialog is cancelled: marker 27 stays selected while the colour
    // keeps its old value.
    picker.Ps_DblClick(27);
    EXPECT_EQ(initials, std::vector<Colour>{before});
    EXPECT_EQ(enabledWhileAsked, std::vector<bool>{false});
    EXPECT_TRUE(enabled) << "the buttons come back after a cancel";
    EXPECT_EQ(picker.mShape, 27);
    EXPECT_EQ(picker.mColor, before);
    expectShown(27, before);

    answers.push_back(rgbColour(200, 0, 200));
    picker.Ps_Click(30);
    picker.Ps_DblClick(30);
    // Two entries after two click and double click pairs show that the single click opens no
    // dialog.
    EXPECT_EQ(enabledWhileAsked, (std::vector<bool>{false, false}));
    EXPECT_TRUE(enabled);
    expectShown(30, rgbColour(200, 0, 200));
}

struct Clicks : ::testing::Test {
    void SetUp() override { Clock::setCurrent(&clock); }
    // The clock is a member of the fixture, so the current clock is cleared before it is
    // destroyed.
    void TearDown() override { Clock::setCurrent(nullptr); }
    VirtualClock clock;
    std::vector<int> single, twice;
    // Declared last, so it is destroyed before the vectors its callbacks write to.
    DeferredClick clicks{[] { return 400; }, [this](int k) { single.push_back(k); },
                         [this](int k) { twice.push_back(k); }};
};

TEST_F(Clicks, AClickCountsOnceTheDoubleClickIntervalHasPassed)
{
    clicks.clicked(3);
    clock.advance(399);
    EXPECT_TRUE(single.empty());
    EXPECT_TRUE(clicks.pending());
    // 399 + 1 reaches exactly 400 ms, and the click counts at that moment, not one step later.
    clock.advance(1);
    EXPECT_EQ(single, std::vector<int>{3});
    clock.advance(2000);
    EXPECT_EQ(single, std::vector<int>{3}) << "once";
    EXPECT_TRUE(twice.empty());
}

TEST_F(Clicks, ADoubleClickDropsItsClick)
{
    clicks.clicked(5);
    // 150 ms is inside the 400 ms interval, so click 5 is still waiting when the double click
    // arrives and can be dropped.
    clock.advance(150);
    clicks.doubleClicked(5);
    EXPECT_EQ(twice, std::vector<int>{5});
    clock.advance(2000);
    EXPECT_TRUE(single.empty());
    EXPECT_FALSE(clicks.pending());
    // A later click of its own still counts.
    clicks.clicked(6);
    clock.advance(400);
    EXPECT_EQ(single, std::vector<int>{6});
}

} // namespace
