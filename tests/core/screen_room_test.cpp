/*
 * Checks, on one fixed screen area, how large a window may be and where it may stand.
 */
#include "core/screen_room.h"

#include <gtest/gtest.h>

using namespace kvn;

// A 1366 x 768 screen with a 40-pixel panel at its bottom; frames of 2 pixels a side.
TEST(ScreenRoom, AWindowKeepsRoomForItsTitleBarAndScrollsWhatDoesNotFit)
{
    const QRect avail(0, 0, 1366, 728);
    const QSize frame(4, 4);
    const QSize bars(15, 12);
    struct Case {
        const char* what;
        QSize want;
        QSize size;
    };
    // The room is 1366 - 4 = 1362 wide and 728 - 40 - 4 = 684 high, with 40 kept for the title
    // bar. A side that is cut needs a scroll bar, which adds its thickness to the other side if
    // there is room: 800 + 15 = 815.
    const Case cases[] = {
        {"fits: as asked", {800, 600}, {800, 600}},
        {"as high as the room", {800, 684}, {800, 684}},
        {"too high: the room's height, the vertical bar's width more", {800, 685}, {815, 684}},
        {"too wide: the room's width, the horizontal bar's height more", {1400, 600}, {1362, 612}},
        {"both", {1400, 900}, {1362, 684}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowSizeOnScreen(avail, frame, c.want, bars), c.size) << c.what;
}

TEST(ScreenRoom, AWindowIsPlacedOnTheScreenBelowItsTitleBar)
{
    const QRect avail(0, 0, 1366, 728);
    struct Case {
        const char* what;
        QPoint pos;
        QSize size;
        QPoint place;
    };
    // Moved in from the right and bottom, the window lands at 1366 - 800 = 566 and 728 - 600 =
    // 128.
    const Case cases[] = {
        {"on the screen: stays", {100, 100}, {800, 600}, {100, 100}},
        {"under the title bar's room: moved down", {100, 10}, {800, 600}, {100, 40}},
        {"past the right and the bottom: moved in", {1000, 500}, {800, 600}, {566, 128}},
        {"left of the screen: moved in", {-50, 100}, {800, 600}, {0, 100}},
        {"larger than the room: its top left corner stays on the screen", {300, 300}, {1500, 800}, {0, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowPlaceOnScreen(avail, c.pos, c.size), c.place) << c.what;
}
