/*
 * Pins the technique catalogue: sampled rows by caption, dialog, family and enrich flag, then the
 * table's size, some of its gaps and its code limit. Lookups go through findTechnic, which gives a
 * pointer to an entry, or null for a code that has none.
 */
#include "technique/technic_catalogue.h"

#include <gtest/gtest.h>

using namespace kvn;

TEST(TechnicCatalogue, CodesCaptionsDialogsFamilies)
{
    struct Row { int code; const char* caption; const char* dialog; TechnicFamily family; bool enrich; };
    const Row rows[] = {
        {0, "电池阻抗谱(电流激励)", nullptr, TechnicFamily::BatteryImpedance, false},
        {12, "线性扫描溶出伏安法", "frmSetPara011线性扫描Iv", TechnicFamily::Sweep, true},
        {27, "采样电流法", "frmSetPara021阶梯Iv", TechnicFamily::Staircase, false},
        {92, "电位溶出E-t曲线", "frmSetPara092电位溶出Et", TechnicFamily::PotentialTime, true},
        {101, "塔菲尔图", "frmSetPara101塔菲尔2", TechnicFamily::Corrosion, false},
        {166, "恒电位间歇滴定(PITT)", "frmSetPara166恒电位间歇滴定", TechnicFamily::TitrationCapacitance, false},
        {200, "断开电极等待", nullptr, TechnicFamily::Disconnect, false},
        {276, "高阻材料电阻测量", nullptr, TechnicFamily::Resistance, false},
    };
    for (const Row& r : rows) {
        const TechnicInfo* t = findTechnic(r.code);
        ASSERT_NE(t, nullptr) << r.code;
        EXPECT_EQ(technicCaption(*t), QString::fromUtf8(r.caption)) << r.code;
        // A technique without a dialog must give an empty name. QString equality treats null and
        // empty as equal, so either passes.
        EXPECT_EQ(technicDialog(*t), r.dialog ? QString::fromUtf8(r.dialog) : QString()) << r.code;
        EXPECT_EQ(t->family, r.family) << r.code;
        EXPECT_EQ(t->enrich, r.enrich) << r.code;
    }
    EXPECT_EQ(technicCatalogue().size(), 80u);
    for (int missing : {1, 16, 65, 158, 513, -1})
        EXPECT_EQ(findTechnic(missing), nullptr) << missing;

    int enrich = 0;
    for (const TechnicInfo& t : technicCatalogue()) {
        EXPECT_LE(t.code, kTechnicCodeMax);
        // The bool adds 0 or 1, so the sum counts flagged techniques over the whole table, not
        // just the sampled rows.
        enrich += t.enrich;
    }
    EXPECT_EQ(enrich, 9); // 12, 22, 32, 42, 63, 64, 83, 92, 112
}
