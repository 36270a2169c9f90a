#include "experiment/curve_slots.h"

#include <gtest/gtest.h>

using namespace kvn;

TEST(CurveSlots, StartUpTablesAndStaging)
{
    CurveSlots s;
    EXPECT_EQ(s.gSlotColor[0], rgbColour(255, 0, 0));
    EXPECT_EQ(s.gSlotColor[4], rgbColour(255, 128, 0));
    EXPECT_EQ(s.gSlotColor[8], 0);
    const std::array<std::int32_t, 9> shapes = {13, 23, 64, 56, 66, 31, 18, 76, 55};
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(s.gSlotShape[k], shapes[k]);

    // Staging copies a slot whole, bounds included, beyond its count.
    s.X[3] = {1, 2, 3, 4, 5};
    s.Y[3] = {6, 7, 8, 9, 10};
    s.Y2[3] = {0, 0, 0, 0, 1};
    s.gSlotCount[3] = 2;
    s.gStageX = {42};
    s.StageSlot(3);
    EXPECT_EQ(s.gStageX, s.X[3]);
    EXPECT_EQ(s.gStageY, s.Y[3]);
    EXPECT_EQ(s.gStageY2, s.Y2[3]);
    // Slots 0 and 15 are never staged.
    for (int k : {0, 15, 10, -1}) {
        s.StageSlot(k);
        EXPECT_EQ(s.gStageX.size(), 5u) << k;
    }
}
