/*
 * Checks which technique codes an instrument model and version may use, and which column of the
 * support table a model falls in. MakeTechnicTable writes its answer into the global
 * gTechnicAvailable, where the index is the code and -1 means offered. offered() turns that array
 * into a set, which is compared with a full expected list, and a scripted message sink records the
 * warning for an unsupported model.
 */
#include "technique/technic_table.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <set>

using namespace kvn;

namespace {

// A mark other than -1 or 0 fails the test here, so it cannot pass unnoticed as a code that is not
// offered.
std::set<int> offered()
{
    std::set<int> out;
    for (int code = 0; code <= 512; ++code)
        if (gTechnicAvailable[code] == -1)
            out.insert(code);
        else
            EXPECT_EQ(gTechnicAvailable[code], 0) << code;
    return out;
}

const std::set<int> kTableCodes = {
    11, 12, 13, 181, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 91, 92,
    81, 82, 83, 111, 112, 113, 101, 131, 151, 152, 153, 155, 156, 84, 85, 206, 207, 141, 142, 143,
    171, 172, 132, 133, 211, 161, 220, 221, 106, 15, 261, 212, 71, 72, 73, 77, 86, 114, 115, 66,
    271, 272, 273, 274, 251, 166};

// The support table's codes less some, plus 200, which every model offers.
std::set<int> allBut(std::set<int> s, std::initializer_list<int> out)
{
    for (int c : out)
        s.erase(c);
    s.insert(200);
    return s;
}

} // namespace

TEST(MakeTechnicTable, ModelsAndVersions)
{
    // A set swallows duplicates, so a code typed twice or lost from the list shows as a wrong size
    // before the rows rely on it.
    ASSERT_EQ(kTableCodes.size(), 70u);
    // Several rows differ from a neighbour in one condition: 7540 gains 15 and 161 between
    // versions 2 and 5, 7786 has 84, 86, 155 and 156 beyond 7780, and 7930 loses 15 at version 2
    // but not at 3. With no model read, version 0 removes neither 15 nor 161.
    struct Row {
        const char* what;
        std::int32_t model, version;
        std::set<int> expected;
        bool message;
    } rows[] = {
        {"7720", 7720, 5,
         {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 81, 82, 83,
          91, 92, 101, 111, 112, 113, 131, 151, 152, 171, 172, 181, 207, 251, 200},
         false},
        {"7540 version 2", 7540, 2,
         {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 66, 71, 72,
          73, 77, 81, 82, 83, 84, 85, 91, 92, 101, 111, 112, 113, 114, 115, 131, 132, 141, 142, 143, 151,
          152, 153, 155, 156, 171, 172, 181, 220, 221, 251, 200},
         false},
        {"7540 version 5", 7540, 5,
         {11, 12, 13, 15, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 66, 71,
          72, 73, 77, 81, 82, 83, 84, 85, 91, 92, 101, 111, 112, 113, 114, 115, 131, 132, 141, 142, 143,
          151, 152, 153, 155, 156, 161, 171, 172, 181, 220, 221, 251, 200},
         false},
        {"7786 (family 778) plus its extras", 7786, 5,
         {11, 12, 13, 15, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 66, 71,
          72, 73, 77, 81, 82, 83, 91, 92, 101, 181, 206, 207, 220, 221, 251, 84, 86, 155, 156, 200},
         false},
        {"7780, same family without the extras", 7780, 5,
         {11, 12, 13, 15, 21, 22, 23, 31, 32, 33, 41, 42, 43, 44, 51, 52, 53, 54, 61, 62, 63, 64, 66, 71,
          72, 73, 77, 81, 82, 83, 91, 92, 101, 181, 206, 207, 220, 221, 251, 200},
         false},
        {"702x", 7020, 5, {11, 12, 13, 21, 22, 23, 41, 42, 43, 44, 91, 251, 200}, false},
        {"unsupported 9990", 9990, 5, {200}, true},
        {"no model read", 0, 0, allBut(kTableCodes, {166}), false},
        {"8530, widest column", 8530, 4, allBut(kTableCodes, {166, 161}), false},
        {"7930 (column 21) version 4: 161 goes, 15 stays", 7930, 4, allBut(kTableCodes, {166, 161}), false},
        {"7930 version 3", 7930, 3, allBut(kTableCodes, {166, 161}), false},
        {"7930 version 2", 7930, 2, allBut(kTableCodes, {166, 161, 15}), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gTechnicAvailable.fill(0);
        ScriptedMessages m;
        MakeTechnicTable(r.model, r.version, m);
        EXPECT_EQ(offered(), r.expected);
        // An assertion, because the next check indexes shown[0].
        ASSERT_EQ(m.shown.size(), r.message ? 1u : 0u);
        if (r.message) {
            EXPECT_EQ(m.shown[0].text, QStringLiteral("仪器型号 = KVN9990。本软件不支持该型号，请更换软件。"));
        }
    }
}

TEST(MakeTechnicTable, RebuildClearsWhatTheLastModelOffered)
{
    ScriptedMessages m;
    // Code 131 is offered without a model but not for 7020, while 11 is offered for both, so the
    // second call has to clear as well as set.
    MakeTechnicTable(0, 0, m);
    EXPECT_EQ(gTechnicAvailable[131], -1);
    MakeTechnicTable(7020, 5, m);
    EXPECT_EQ(gTechnicAvailable[131], 0);
    EXPECT_EQ(gTechnicAvailable[11], -1);
}

TEST(MakeTechnicTable, Columns)
{
    // 7721 shares column 10 with 7720, so the last digit need not match. Column 0 stands for no
    // match: 9990, 77 and 7 get it, whereas model 0 gets 21, the column of 7930.
    struct { std::int32_t model; int column; } rows[] = {
        {0, 21}, {7930, 21}, {7020, 13}, {7750, 13}, {7220, 15}, {7770, 15}, {7300, 4}, {7320, 6},
        {7420, 7}, {7520, 8}, {7540, 9}, {7550, 9}, {7820, 9}, {7720, 10}, {7780, 16}, {7790, 17},
        {7800, 18}, {7810, 19}, {7920, 20}, {7950, 20}, {7970, 20}, {8110, 20}, {8390, 26},
        {8530, 28}, {7721, 10}, {9990, 0}, {77, 0}, {7, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(technicTableColumn(r.model), r.column) << r.model;
}
