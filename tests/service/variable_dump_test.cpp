// The variable dump's lines: groups by name, arrays by index, at most 64 elements.

#include "service/screens/variable_dump.h"

#include <gtest/gtest.h>

namespace kvn::service {
namespace {

// Holds everything a dump reads; the tests call source() afresh for each dump. Values a test does
// not set must start at 0, as the expected texts list them that way.
struct Values {
    TechnicPara para;
    WorkCurves work;
    OldFileBlocks old;
    UnitExponents prog, disk;
    std::array<std::int32_t, elc::kBlockHeadHeld> xb{};
    bool onError = false;
    DumpSource source() { return {para, work, old, prog, disk, xb, onError}; }
};

// The exact texts pin the order of the lines as well as the format: -0.2f is not shown as
// -0.200000003, 1.5e-5f becomes 1.5E-05, and the integer 0xF6 prints in decimal as 246.
TEST(VariableDump, GroupsListEveryValueUnderItsName)
{
    Values v;
    v.para.piEvInit = -0.2f;
    v.para.piEvFinal = 0.6f;
    v.para.piEvFinish = 1.5e-5f;
    v.para.plnumtechnic = 13;
    v.para.piIaScale = 1e-5f;
    v.para.plptwork = 402;
    v.old.gTTemp4 = -4;
    v.old.gTTemp6 = 0xF6;
    v.old.gN[7] = 17;
    v.old.gV[3] = 1.5f;
    v.disk.Speed = -3;
    v.prog.XExp = 2;
    EXPECT_EQ(dumpGroupText(DumpGroup::gE, v.source()),
              QStringLiteral("piEvInit = -0.2\r\npiEvFinal = 0.6\r\npiEvEnrich = 0\r\npiEvQuiet = 0\r\n"
                             "piEvIncrement = 0\r\npiEvAmplitude = 0\r\npiEvStart = 0\r\npiEvFinish = 1.5E-05\r\n"));
    EXPECT_EQ(dumpGroupText(DumpGroup::gT, v.source()),
              QStringLiteral("piIaScale = 1E-05\r\nplnumtechnic = 13\r\nplNumXdirection = 0\r\nplNumydirection = 0\r\n"
                             "gT.temp4 = -4\r\ngT.temp5 = 0\r\ngT.temp6 = 246\r\nplptwork = 402\r\n"));
    const QString n = dumpGroupText(DumpGroup::gN, v.source());
    EXPECT_TRUE(n.startsWith(QStringLiteral("gN.N0 = 0\r\n")));
    EXPECT_TRUE(n.endsWith(QStringLiteral("gN.N7 = 17\r\n")));
    // The leading line break makes sure that gV.E3 starts its line.
    EXPECT_TRUE(dumpGroupText(DumpGroup::gV, v.source()).contains(QStringLiteral("\r\ngV.E3 = 1.5\r\n")));
    EXPECT_EQ(dumpGroupText(DumpGroup::gDiskUnit, v.source()),
              QStringLiteral("gDiskUnit.Electro = 0\r\ngDiskUnit.Period = 0\r\ngDiskUnit.Speed = -3\r\ngDiskUnit.Time = 0\r\n"));
    EXPECT_TRUE(dumpGroupText(DumpGroup::gProgUnit, v.source()).endsWith(QStringLiteral("gProgUnit.XExp = 2\r\n")));
    struct Count {
        DumpGroup g;
        int lines;
    };
    // Each value's line ends in a line break, so counting the breaks counts the values.
    for (const Count& c : {Count{DumpGroup::gP, 8}, Count{DumpGroup::gS, 8}, Count{DumpGroup::gProgUnit, 5}})
        EXPECT_EQ(dumpGroupText(c.g, v.source()).count(QStringLiteral("\r\n")), c.lines);
    EXPECT_EQ(onErrorText(false), QStringLiteral("gf_OnError =False"));
    EXPECT_EQ(onErrorText(true), QStringLiteral("gf_OnError =True"));
}

TEST(VariableDump, WorkArraysShowTheirBoundAndAtMost64Elements)
{
    Values v;
    ReDimCurveArrays(v.work, 0); // indices 0 .. 9
    for (std::size_t i = 0; i < v.work.gWorkX.size(); ++i)
        v.work.gWorkX[i] = 0.5f * static_cast<float>(i);
    QString expected = QStringLiteral("UBound(gWorkX) =9\r\n");
    // The halves are spelled out with integer arithmetic: i = 3 gives 1.5 from 3 / 2 = 1, and i =
    // 4 gives 2 without decimals.
    for (int i = 0; i <= 9; ++i)
        expected += QStringLiteral("%1 %2\r\n").arg(i).arg(i % 2 ? QStringLiteral("%1.5").arg(i / 2) : QString::number(i / 2));
    EXPECT_EQ(dumpArrayText(DumpArray::gWorkX, v.source()), expected);

    // 1280001 elements make the last index 1280000. The bound is shown in full though only
    // elements 0 to 63 follow, which with the bound line makes 65 lines.
    v.work.gWorkY.assign(1280001, 0.25f);
    const QString y = dumpArrayText(DumpArray::gWorkY, v.source());
    EXPECT_TRUE(y.startsWith(QStringLiteral("UBound(gWorkY) =1280000\r\n0 0.25\r\n")));
    EXPECT_TRUE(y.endsWith(QStringLiteral("\r\n63 0.25\r\n")));
    EXPECT_EQ(y.count(QStringLiteral("\r\n")), 65);

    v.work.gWorkYY.assign(3, {});
    // The element index comes first here and the five columns second, so column 2 of the three
    // elements reads 30, 31, 32.
    for (std::size_t i = 0; i < 3; ++i)
        v.work.gWorkYY[i] = {10.0f + i, 20.0f + i, 30.0f + i, 40.0f + i, 50.0f + i};
    EXPECT_EQ(dumpArrayText(DumpArray::gWorkYY, v.source(), 2),
              QStringLiteral("UBound(gWorkYY, 2) =2\r\n0 30\r\n1 31\r\n2 32\r\n"));
    // The bound is the size minus one, so no elements must yield -1; left in unsigned arithmetic,
    // the subtraction would wrap.
    v.work.gWorkX.clear();
    EXPECT_EQ(dumpArrayText(DumpArray::gWorkX, v.source()), QStringLiteral("UBound(gWorkX) =-1\r\n"))
        << "an empty array shows its bound and nothing else";
}

TEST(VariableDump, FixedArraysShowAll64)
{
    Values v;
    v.old.gManageX[63] = -7;
    // Here the column is the first index and the element the second, the reverse of gWorkYY, so
    // the 12 shows at element 0 of column 3 and not in column 2.
    v.old.gManageYY[3][0] = 12;
    const QString x = dumpArrayText(DumpArray::gManageX, v.source());
    EXPECT_TRUE(x.startsWith(QStringLiteral("0 0\r\n1 0\r\n")));
    EXPECT_TRUE(x.endsWith(QStringLiteral("\r\n63 -7\r\n")));
    // Fixed arrays get no bound line, so 64 elements give exactly 64 lines.
    EXPECT_EQ(x.count(QStringLiteral("\r\n")), 64);
    EXPECT_TRUE(dumpArrayText(DumpArray::gManageYY, v.source(), 3).startsWith(QStringLiteral("0 12\r\n1 0\r\n")));
    EXPECT_TRUE(dumpArrayText(DumpArray::gManageYY, v.source(), 2).startsWith(QStringLiteral("0 0\r\n")));
    // Matching the space as well keeps values that merely end in 0 from counting.
    EXPECT_EQ(dumpArrayText(DumpArray::gManageXb, v.source()).count(QStringLiteral(" 0\r\n")), 64);
}

} // namespace
} // namespace kvn::service
