// Every current range the program sets up, run through its windows on the simulated
// instrument with a resistor as the cell: a potential step reads E / R and a current step
// reads I x R, near each range's full scale and near a tenth of it, for the models, the
// current extender, the micro-current amplifier and the high cell voltage.

#include "program_rig.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

struct Fitting {
    int model;
    bool extender;
    bool highCell;
    bool microAmp; // the amplifier ticked for the ranges below 5 nA
};

std::string nameOf(const Fitting& f)
{
    return std::to_string(f.model) + (f.extender ? "Extender" : "") + (f.highCell ? "HighCellVoltage" : "") +
           (f.microAmp ? "MicroAmp" : "");
}

void PrintTo(const Fitting& f, std::ostream* os) { *os << nameOf(f); }

// The program on an instrument of the fitting, its options ticked in their windows.
std::unique_ptr<ProgramRig> rigFor(const Fitting& f)
{
    sim::InstrumentConfig c;
    c.modelCode = f.model;
    c.extenderFitted = f.extender;
    c.cellVoltage = f.highCell ? 22 : 0;
    c.microAmpFitted = f.microAmp;
    auto p = std::make_unique<ProgramRig>(std::make_unique<sim::ResistorCell>(1000.0), c);
    if (f.extender)
        tickOption(*p, "menu_扩展器设置", "Check_启用扩展器");
    if (f.highCell)
        tickOption(*p, "menu_仪器槽压设置", "Check_启用高槽压");
    return p;
}

// The mean of the work curve over the second half of the samples [from, to), less the last
// two: clear of the step between the levels, wherever its sample falls.
double plateau(ProgramRig& p, std::int32_t from, std::int32_t to)
{
    const auto& y = p.exp().work.gWorkY;
    const std::int32_t start = from + (to - from) / 2, end = std::max(start + 1, to - 2);
    double sum = 0;
    for (std::int32_t k = start; k < end; ++k)
        sum += y[std::size_t(k)];
    return sum / (end - start);
}

// Runs the parameters confirmed; false (with a failure) when the run did not end cleanly.
bool runQuietly(ProgramRig& p, const std::string& what)
{
    const std::size_t shown = p.messages.shown.size();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    if (!p.w.pub.run.f_Running) {
        ADD_FAILURE() << what << ": the run did not start: " << p.lastMessage();
        return false;
    }
    if (!p.runToEnd()) {
        ADD_FAILURE() << what << ": the run did not end";
        return false;
    }
    p.w.pub.run.mNeedSave = false;
    if (p.messages.shown.size() != shown) {
        ADD_FAILURE() << what << ": " << p.lastMessage();
        return false;
    }
    return true;
}

// A new experiment of technique `code`, its dialog typed into, a range box set and confirmed.
void confirm(ProgramRig& p, int code, std::initializer_list<std::pair<const char*, const char*>> named,
             const char* rangeBox, const QString& range)
{
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    p.chooseTechnique(code);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
        ProgramRig::typeInto(d, named);
        auto* combo = d.findChild<QComboBox*>(QString::fromUtf8(rangeBox));
        ASSERT_NE(combo, nullptr) << rangeBox;
        combo->setEditText(range);
        click(d, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
}

// The ranges of the range box (the dialog of technique 51), in its order.
QStringList offeredRanges(ProgramRig& p)
{
    QStringList entries;
    p.withModal(QStringLiteral("menu_SetPara"), [&entries](QWidget& d) {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("Combo_AScale"));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        click(d, "Cmd_Cancel");
    });
    return entries;
}

class RangeTable : public testing::TestWithParam<Fitting> {};

// A potential step from 0.1 V to 1 V on a resistor that takes 0.9 of the range at 1 V: the
// current before the step is near a tenth of the range, after it near its full scale.
TEST_P(RangeTable, APotentialStepReadsEOverR)
{
    const Fitting f = GetParam();
    auto rig = rigFor(f);
    ProgramRig& p = *rig;
    p.chooseTechnique(51);
    const QStringList ranges = offeredRanges(p);
    ASSERT_GE(ranges.size(), 36);
    QStringList failed;
    bool ampOn = false;
    for (const QString& text : ranges) {
        const double range = text.toDouble();
        // Below 5 nA the program measures on its 5 nA range unless the amplifier is on.
        const bool needsAmp = range < 5e-9 * 0.999;
        if (needsAmp && !f.microAmp)
            continue;
        if (needsAmp && !ampOn) {
            tickOption(p, "menu_gOption", "Check_开启微电流放大器");
            ampOn = true;
        }
        const std::string what = "range " + text.toStdString();
        SCOPED_TRACE(what);
        const double ohms = 1.0 / (0.9 * range);
        p.sim.instrument().setCell(std::make_unique<sim::ResistorCell>(ohms));
        confirm(p, 51,
                {{"Text_PeriodP", "0.001"}, {"Text_QuietEEEE", "0.1"}, {"Text_QuietTime", "0"},
                 {"Check_BeforeJump", "1"}, {"Text_Step0Time", "0.02"}, {"Text_Step1Eeee", "1"},
                 {"Text_Step1Time", "0.02"}},
                "Combo_AScale", text);
        if (HasFatalFailure())
            return;
        ASSERT_FLOAT_EQ(gTechnicPara.piIaScale, float(range));
        if (!runQuietly(p, what)) {
            failed << text;
            continue;
        }
        const std::int32_t before = gStepTime[0] + 1;
        // The current as the display's sign convention shows it.
        const double sign = gTechnicPara.NumCurrentSign;
        const double low = sign * plateau(p, 0, before), high = sign * plateau(p, before, gTechnicPara.plptwork);
        const bool ok = std::fabs(low - 0.1 / ohms) <= 0.01 * 0.1 / ohms && std::fabs(high - 1.0 / ohms) <= 0.01 / ohms;
        EXPECT_TRUE(ok) << "read " << low << " and " << high << " A for " << 0.1 / ohms << " and " << 1.0 / ohms;
        if (!ok)
            failed << text;
    }
    EXPECT_TRUE(failed.isEmpty()) << "ranges off: " << failed.join(QStringLiteral(", ")).toStdString();
}

// The excitation ranges a current step takes, by the largest current it asks for: at 0.9
// of the current each range is chosen up to, and at a tenth of that.
TEST_P(RangeTable, ACurrentStepReadsIR)
{
    const Fitting f = GetParam();
    auto rig = rigFor(f);
    ProgramRig& p = *rig;
    struct Row {
        double upTo; // the largest current the range is chosen for, A
        float range;
    };
    std::vector<Row> rows;
    if (f.extender)
        rows.push_back({10, 10.0f});
    if (f.model % 10 == 2 && !f.extender)
        rows.push_back({2, 2.56f});
    if (f.model % 10 >= 1 && !f.extender)
        rows.push_back({1, 1.28f});
    for (const Row r : {Row{0.5, 0.64f}, Row{0.32, 0.32f}, Row{0.032, 0.032f}, Row{0.0032, 0.0032f},
                        Row{3.2e-4, 3.2e-4f}, Row{3.2e-5, 3.2e-5f}, Row{3.2e-6, 3.2e-6f}, Row{3.2e-7, 3.2e-7f}})
        // The high cell voltage raises every current up to 3.3 mA to its 32 mA range and
        // is switched off below 0.1 mA.
        if (!f.highCell || r.range >= 0.032f)
            rows.push_back(r);
    QStringList failed;
    for (const Row& r : rows) {
        const std::string what = "range " + std::to_string(r.range);
        SCOPED_TRACE(what);
        const double full = 0.9 * r.upTo, tenth = full / 10;
        const double ohms = 0.9 / full;
        p.sim.instrument().setCell(std::make_unique<sim::ResistorCell>(ohms));
        const std::string restText = QString::number(tenth, 'g', 6).toStdString();
        const std::string stepText = QString::number(full, 'g', 6).toStdString();
        confirm(p, 81,
                {{"Text_Left(0)", restText.c_str()}, {"Text_Left(1)", "0.02"}, {"Text_Left(2)", stepText.c_str()},
                 {"Text_Left(3)", "0.02"}, {"Text_Left(4)", "0.001"}},
                "Combo_VScale", QStringLiteral("1.0"));
        if (HasFatalFailure())
            return;
        ASSERT_FLOAT_EQ(gTechnicPara.piIaScale, r.range);
        if (!runQuietly(p, what)) {
            failed << QString::number(r.range);
            continue;
        }
        const std::int32_t before = gStepTime[0] + 1;
        // The current flows the way the display's sign convention says.
        const double sign = gTechnicPara.NumCurrentSign;
        const double low = sign * plateau(p, 0, before), high = sign * plateau(p, before, gTechnicPara.plptwork);
        const bool ok = std::fabs(low - 0.09) <= 0.01 * 0.09 && std::fabs(high - 0.9) <= 0.01 * 0.9;
        EXPECT_TRUE(ok) << "read " << low << " and " << high << " V for 0.09 and 0.9";
        if (!ok)
            failed << QString::number(r.range);
    }
    EXPECT_TRUE(failed.isEmpty()) << "ranges off: " << failed.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fittings, RangeTable,
                         testing::Values(Fitting{7720, false, false, true}, Fitting{7721, false, false, true},
                                         Fitting{7722, false, false, true}, Fitting{7720, true, false, false},
                                         Fitting{7721, true, false, false}, Fitting{7722, true, false, false},
                                         Fitting{7720, false, true, false}, Fitting{7721, false, true, false},
                                         Fitting{7722, false, true, false}, Fitting{7722, true, true, false}),
                         [](const testing::TestParamInfo<Fitting>& i) { return nameOf(i.param); });

// The smallest potentials read as exactly as the large ones: 10 mV on 1 kohm is 10 uA on the
// 1e-05 range, with no zero of the DAC or of the converter left over.
TEST(RangeTableZero, TenMillivoltsOnAKiloohmReadTenMicroamperes)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(1000.0));
    confirm(p, 51,
            {{"Text_PeriodP", "0.001"}, {"Text_QuietEEEE", "0"}, {"Text_QuietTime", "0"}, {"Check_BeforeJump", "1"},
             {"Text_Step0Time", "0.02"}, {"Text_Step1Eeee", "0.01"}, {"Text_Step1Time", "0.05"}},
            "Combo_AScale", QStringLiteral("1e-05"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runQuietly(p, "10 mV"));
    const double sign = gTechnicPara.NumCurrentSign;
    const std::int32_t before = gStepTime[0] + 1;
    EXPECT_NEAR(sign * plateau(p, 0, before), 0.0, 1e-8);
    EXPECT_NEAR(sign * plateau(p, before, gTechnicPara.plptwork), 1e-5, 1e-7);
}

// With the extender enabled on a 7722, a 5 A step on 0.1 ohm holds 0.5 V in the file saved.
TEST(ExtenderProgram, AFiveAmpereStepOnATenthOfAnOhmReadsHalfAVoltInTheSavedFile)
{
    auto rig = rigFor({7722, true, false, false});
    ProgramRig& p = *rig;
    p.sim.instrument().setCell(std::make_unique<sim::ResistorCell>(0.1));
    p.chooseTechnique(81);
    p.confirmParameters({}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.05"}, {"Text_Left(2)", "5"},
                             {"Text_Left(3)", "0.2"}, {"Text_Left(4)", "0.001"}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FLOAT_EQ(gTechnicPara.piIaScale, 10.0f);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("five.kv8")));
    FileChooser::setCurrent(nullptr);
    ASSERT_EQ(gTechnicPara.plnumtechnic, 81);
    const std::int32_t before = gStepTime[0] + 1;
    ASSERT_GT(gTechnicPara.plptwork, before + 100);
    // The current flows the way the sign convention of the display says.
    const double sign = gTechnicPara.NumCurrentSign;
    EXPECT_NEAR(plateau(p, 0, before), 0.0, 0.005);
    EXPECT_NEAR(sign * plateau(p, before, gTechnicPara.plptwork), 0.5, 0.005);
}

} // namespace
