#include "dialogs/steps/resistance_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;

const DialogDesc& dialogOf(int code)
{
    const DialogDesc* s = resistanceDialog(code);
    EXPECT_NE(s, nullptr) << code;
    return *s;
}

void setBox(Opened& d, const char* box, const char* text)
{
    d.model->setText(QString::fromUtf8(box), QString::fromUtf8(text));
}

// The interval in two even phases, the warm-up limited, the count held to 2 .. 30000; what
// the next activation shows.
TEST(ResistanceDialogs, TimingFieldsAndLimits)
{
    struct Case {
        const char* warmup;
        const char* interval;
        const char* count;
        std::int32_t t0, w, n;
        const char* warmupShown;
        const char* intervalShown;
    };
    const Case cases[] = {
        {"0", "1", "3", 0, 500, 3, "0.", "1."},
        {"0", "0.31", "1", 0, 154, 2, "0.", "0.308"},
        {"0", "0.05", "-5", 0, 50, 5, "0.", "0.1"},
        {"250", "200", "50000", 64000, 32000, 30000, "64.", "64."},
        {"-3", "1", "2", 0, 500, 2, "0.", "1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.warmup) + " " + c.interval);
        Opened d(dialogOf(271), 271);
        gTechnicPara.piperiodP = 0.001f;
        setBox(d, "Text_预热时间", c.warmup);
        setBox(d, "Text_样点间隔", c.interval);
        setBox(d, "Text_样点数量", c.count);
        d.model->selectOption("Option_IR", 6);
        const bool accepted = d.ok();
        if (std::string(c.warmup) == "250") {
            EXPECT_EQ(d.text("Text_预热时间"), QStringLiteral("200"));
        }
        EXPECT_EQ(gStepTime[0], c.t0);
        EXPECT_EQ(gStepTime[1], c.w);
        EXPECT_EQ(gStepTime[2], c.w);
        EXPECT_EQ(gTechnicPara.plnumsegment, c.n);
        (void)accepted;
        gParaState = ParaConfirmed;
        d.model->activate();
        EXPECT_EQ(d.text("Text_预热时间"), QString::fromUtf8(c.warmupShown));
        EXPECT_EQ(d.text("Text_样点间隔"), QString::fromUtf8(c.intervalShown));
    }
}

// The first sample and the curve length with and without drift suppression.
TEST(ResistanceDialogs, FirstSampleAndCurve)
{
    for (const bool drift : {false, true}) {
        Opened d(dialogOf(271), 271);
        gTechnicPara.piperiodP = 0.001f;
        setBox(d, "Text_预热时间", "0");
        setBox(d, "Text_样点间隔", "1");
        setBox(d, "Text_样点数量", "6");
        d.model->selectOption("Option_IR", 6);
        d.model->setChecked(QStringLiteral("Check_抑制漂移"), drift);
        d.model->setChecked(QStringLiteral("Check_测阻波形图"), true);
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gResistFirstSa, drift ? 250 : 1000);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, drift ? 6000 : 7000);
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, drift ? 6 : 7);
        EXPECT_EQ(gSuppressDrift, drift);
        EXPECT_TRUE(gShowResistWave);
        EXPECT_EQ(gResistPeriodSa, 500);
        EXPECT_EQ(gTechnicPara.NumSpringLevel, 2);
        // -I, +I, -I as control voltages.
        EXPECT_FLOAT_EQ(gStepValue[0], -gStepValue[1]);
        EXPECT_FLOAT_EQ(gStepValue[2], -gStepValue[1]);
        EXPECT_FLOAT_EQ(gStepValue[1], 0.001f * gTechnicPara.RhScale);
    }
}

// The voltage range by the excitation option and the source; the option a stored current
// selects; the large currents by the model's last digit.
TEST(ResistanceDialogs, RangesOptionsAndModel)
{
    struct Case {
        int option, source;
        float evScale;
    };
    for (const Case c : {Case{12, 0, 5}, Case{12, 3, 10}, Case{0, 1, 2}, Case{6, 2, 5}}) {
        Opened d(dialogOf(271), 271);
        gTechnicPara.piperiodP = 0.001f;
        setBox(d, "Text_样点间隔", "1");
        setBox(d, "Text_样点数量", "3");
        d.model->selectOption("Option_IR", c.option);
        d.model->selectOption("Option_E", c.source);
        d.ok();
        EXPECT_FLOAT_EQ(gTechnicPara.EvScale, c.evScale) << c.option << ' ' << c.source;
    }
    EXPECT_EQ(excitationOptionFor(0.0033f, 0.5f), 5);
    EXPECT_EQ(excitationOptionFor(0.1f, 0.5f), 4);
    EXPECT_EQ(excitationOptionFor(1e-8f, 5), 12);
    EXPECT_EQ(excitationOptionFor(1e-8f, 2), -1);

    struct Model {
        std::int32_t code;
        bool large2, large1;
    };
    for (const Model mc : {Model{7930, false, false}, Model{7931, false, true}, Model{7932, true, true}}) {
        Opened d(dialogOf(271), 271);
        d.world.range.model = mc.code;
        d.model->activate();
        EXPECT_EQ(d.model->enabled(QStringLiteral("Option_IR(0)")), mc.large2) << mc.code;
        EXPECT_EQ(d.model->enabled(QStringLiteral("Option_IR(1)")), mc.large1) << mc.code;
        // The material members never offer them.
        Opened wire(dialogOf(272), 272);
        wire.world.range.model = mc.code;
        wire.model->activate();
        EXPECT_FALSE(wire.model->enabled(QStringLiteral("Option_IR(0)")));
    }
}

// Under high cell voltage the raised current drives both directions.
TEST(ResistanceDialogs, HighCellVoltageKeepsTheExcitationSymmetric)
{
    Opened d(dialogOf(271), 271);
    d.world.range.highCellVoltage = true;
    gTechnicPara.piperiodP = 0.001f;
    setBox(d, "Text_样点间隔", "1");
    setBox(d, "Text_样点数量", "3");
    d.model->selectOption("Option_IR", 6); // 1 mA, raised to 3.3 mA
    ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
    EXPECT_FLOAT_EQ(gStepValue[1] / gTechnicPara.RhScale, 0.0033f);
    EXPECT_FLOAT_EQ(gStepValue[0], -gStepValue[1]);
    EXPECT_FLOAT_EQ(gStepValue[2], -gStepValue[1]);
}

// The geometry of the material members, read as magnitudes.
TEST(ResistanceDialogs, Geometry)
{
    Opened d(dialogOf(274), 274);
    gTechnicPara.piperiodP = 0.001f;
    setBox(d, "Text_样点间隔", "1");
    setBox(d, "Text_样点数量", "3");
    setBox(d, "Text_材料长度", "100");
    setBox(d, "Text_材料宽度", "-50");
    setBox(d, "Text_材料厚度", "0.05");
    d.model->selectOption("Option_IR", 4);
    ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
    EXPECT_FLOAT_EQ(gMaterialLength, 100);
    EXPECT_FLOAT_EQ(gMaterialWidth, 50);
    EXPECT_FLOAT_EQ(gMaterialThickness, 0.05f);
}

} // namespace
