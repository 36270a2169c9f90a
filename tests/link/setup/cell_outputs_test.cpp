/*
 * Checks what the set-up puts on the cell: potentials, current ranges, control bits, sweep points
 * and the scan template. A case fills the rig's parameters and set-up state, calls a set-up method
 * and compares the frames sent, the register image, the reading scale or the simulated
 * instrument's memory. Codes per volt and the DAC zero enter the codes that are sent, so they are
 * set before the call. The template tests also hook the device's frame callback to count pages and
 * to end a run in mid-download.
 */
#include "setup_rig.h"

#include "core/number_text.h"

#include <algorithm>

namespace kvn::test {
namespace {

// 3200 mV full scale, 10000 codes a volt, scan DAC zero 32770.
void scanScale(SetupRig& r)
{
    r.para.NumVScanRange = 3200;
    r.setup.state.mDacPerVolt = &kDacPerVolt3200;
    // The zero is mid-scale plus both parts: 32768 + 2 + 0 = 32770.
    r.setup.globals.gZeroScanSelf = 2;
    r.setup.globals.gZeroScanSys = 0;
}

int word(const Bytes& data) { return data.at(0) * 256 + data.at(1); }

TEST(CellOutputs, QuietPotentialStopsTheStirrerAndLoadsDac1WithinItsRange)
{
    // The code is 32770 + 10000 * volts, held to 0..65535: -0.2 V gives 32770 - 2000 = 30770, 4 V
    // would be 72770 and -4 V would be -7230.
    const struct {
        float volts;
        int code;
    } cases[] = {{-0.2f, 30770}, {0.0f, 32770}, {4.0f, 65535}, {-4.0f, 0}, {3.2f, 64770}};
    for (const auto& c : cases) {
        SetupRig r;
        scanScale(r);
        QStringList log;
        r.link->host.DisplayLogLine = [&log](const QString& t) { log << t; };
        // Both bits start on, so the 1 expected below proves that the stirrer's 2 is cleared
        // alone.
        r.setup.state.mAuxBits = 3;
        r.setup.OutputQuietPotential(c.volts);
        const auto frames = r.named();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, "fAuxControl");
        EXPECT_EQ(frames[0].second[0], 1); // the amplifier supply stays on
        EXPECT_EQ(frames[1].first, "wLoadDac1");
        EXPECT_EQ(word(frames[1].second), c.code) << c.volts;
        EXPECT_EQ(log, QStringList{QStringLiteral("输出静置电位  电极接通")});
    }
}

TEST(CellOutputs, AuxBitsKeepEachOther)
{
    SetupRig r;
    r.setup.SetStirrer(true);
    r.setup.微流放供电(true);
    r.setup.SetStirrer(false);
    r.setup.微流放供电(false);
    std::vector<int> sent;
    for (const auto& d : r.dataOf("fAuxControl"))
        sent.push_back(d[0]);
    EXPECT_EQ(sent, (std::vector<int>{2, 3, 1, 0}));
}

TEST(CellOutputs, ScaledEnrichmentTakesTheRangeAboveTheTechniques)
{
    // The range ends at 0.5 A, so scales of 0.005, 0.5 and 2 A share it. Register 8 holds 178 for
    // 0.05 A as well; the reading scale tells the two apart.
    const struct {
        float scale;
        float range;
        int reg, value;
    } cases[] = {{0.005f, 0.5f, 8, 178},  {0.5f, 0.5f, 8, 178},   {2.0f, 0.5f, 8, 178},
                 {0.001f, 0.05f, 8, 178}, {5E-05f, 0.005f, 8, 177}, {1E-06f, 0.0005f, 7, 167}};
    for (const auto& c : cases) {
        SetupRig r;
        scanScale(r);
        r.para.piIaScale = c.scale;
        r.para.NumCurrentSign = -1;
        r.para.NumStir = 1;
        r.setup.SetupEnrichOutputScaled();
        EXPECT_TRUE(r.run.f_Running) << c.scale;
        EXPECT_EQ(r.setup.state.image.reg[static_cast<std::size_t>(c.reg)], c.value) << c.scale;
        EXPECT_FLOAT_EQ(r.link->readings.mCurrentScale, c.range / 32000.0f) << c.scale;
        EXPECT_TRUE(r.setup.state.mf_ElectrodeOn);
        EXPECT_EQ(r.dataOf("fAuxControl").back()[0], 2);
    }
}

TEST(CellOutputs, EnrichmentZeroesThenOutputsAndConnects)
{
    SetupRig r;
    scanScale(r);
    r.para.piEvEnrich = -0.5f;
    r.para.NumCurrentSign = 1;
    QStringList log;
    r.link->host.DisplayLogLine = [&log](const QString& t) { log << t; };
    r.setup.SetupEnrichOutput();
    QStringList names;
    for (const auto& [name, data] : r.named())
        names << name;
    // The read between the two groups of register frames takes the converter zero. It has to come
    // before DAC1 gets the enrichment potential and the second group connects the cell, or cell
    // current would enter the zero.
    EXPECT_EQ(names, (QStringList{"wLoadDac0", "aSetA", "aSetA", "aSetB", "lRead80mS4Byte", "wLoadDac1",
                                  "aSetA", "aSetA", "aSetB", "fAuxControl"}));
    EXPECT_EQ(r.setup.state.image.reg[1], 64);
    EXPECT_EQ(r.setup.state.image.mBiasRangeCode, 32);
    EXPECT_EQ(word(r.dataOf("wLoadDac1").at(0)), 27770);
    EXPECT_FLOAT_EQ(r.link->readings.mCurrentScale, -0.1f / 32000.0f);
    EXPECT_EQ(log, QStringList{QStringLiteral("输出富集电位 电极接通")});
    EXPECT_EQ(r.device->instrument().registers()[0], 50); // 0.1 A is on the large path
}

TEST(CellOutputs, QuietRangeMapsTheMicroCurrentAmplifier)
{
    // The range is chosen for piIaScale times the gain, and the reading scale is divided by the
    // gain again: 1E-09 A at gain 1000 uses the 1E-06 A range. 1E-12 A would need 1E-09 A, which
    // is below the lowest range, so it gets 5E-09 A.
    const struct {
        float scale, gain;
        int technique, sign;
        float range, currentScale;
    } cases[] = {
        {1E-09f, 1000, 11, 1, 1E-06f, -1E-06f / 32000 / 1000},
        {1E-12f, 1000, 11, 1, 5E-09f, -5E-09f / 32000 / 1000},
        {1E-06f, 1, 11, -1, 1E-06f, 1E-06f / 32000},
        {1E-06f, 1, 15, -1, 1E-06f, -1E-06f / 32000}, // technique 15 ignores the sign
        {1E-10f, 1, 11, 1, 5E-09f, -5E-09f / 32000},  // never below the lowest range
    };
    for (const auto& c : cases) {
        SetupRig r;
        scanScale(r);
        r.microAmpGain = c.gain;
        r.para.piIaScale = c.scale;
        r.para.plnumtechnic = c.technique;
        r.para.NumCurrentSign = c.sign;
        r.setup.SetRangeAndQuietPotential();
        EXPECT_TRUE(r.run.f_Running) << c.scale;
        EXPECT_EQ(r.setup.state.image.reg[7], setup::findCurrentRange(c.range)->value) << c.scale;
        EXPECT_FLOAT_EQ(r.link->readings.mCurrentScale, c.currentScale) << c.scale;
        EXPECT_TRUE(r.setup.state.mf_ElectrodeOn);
    }
}

TEST(SweepPoints, SegmentsRunOutAndBack)
{
    // A turning point is shared by the segments that meet there, so x has segments * points + 1
    // values: 2 * 4 + 1 = 9. The increment is 0.1 throughout; the direction comes from init and
    // final, so 0.5 to 0.2 runs downwards.
    const struct {
        int segments, points;
        float init, final;
        std::vector<float> x;
    } cases[] = {
        {2, 4, 0.0f, 0.4f, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.1f, 0}},
        {3, 4, 0.0f, 0.4f, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 0.1f, 0.2f, 0.3f, 0.4f}},
        {1, 3, 0.5f, 0.2f, {0.5f, 0.4f, 0.3f, 0.2f}},
        {2, 2, 0.3f, 0.3f, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
        {0, 4, 0.7f, 0.9f, {0.7f}},
    };
    for (const auto& c : cases) {
        SetupRig r;
        r.para.piEvInit = c.init;
        r.para.piEvFinal = c.final;
        r.para.piEvIncrement = 0.1f;
        r.setup.MakeSweepPoints(c.segments, c.points);
        ASSERT_EQ(r.gWorkX.size(), c.x.size() + 10);
        for (std::size_t i = 0; i < c.x.size(); ++i)
            EXPECT_NEAR(r.gWorkX[i], c.x[i], 1e-6) << c.segments << " point " << i;
    }
}

TEST(SweepPoints, SweepTechniquesGetTheirTimeAxis)
{
    SetupRig r;
    r.para.plnumtechnic = 13;
    r.para.piEvInit = 0;
    r.para.piEvFinal = 1;
    r.para.piEvIncrement = 0.001f;
    r.para.piRatioScan = 0.1f;
    r.setup.MakeSweepPoints(2, 100);
    EXPECT_EQ(r.gWorkPotential, r.gWorkX);
    // Through the decimal texts 0.001 / 0.1 is exactly 0.01 a point.
    for (int i : {0, 1, 3, 7, 200, 201, 202})
        EXPECT_EQ(r.gWorkTime[static_cast<std::size_t>(i)], static_cast<float>(0.001 * i / 0.1)) << i;
    // The 201 sweep points end at index 200; the time axis runs on to 202 and is zero after that.
    EXPECT_EQ(r.gWorkTime[203], 0.0f);

    // Technique 21 gets no time axis; the ramp of technique 13 would put 0.05 at entry 5.
    SetupRig pulse;
    pulse.para.plnumtechnic = 21;
    pulse.para.piEvIncrement = 0.001f;
    pulse.para.piRatioScan = 0.1f;
    pulse.setup.MakeSweepPoints(1, 10);
    EXPECT_EQ(pulse.gWorkTime[5], 0.0f);
}

// The scan template as the simulated W board stores it.
struct TemplateRun {
    explicit TemplateRun(std::int32_t count, std::int32_t stopAfterPages = -1)
    {
        rig.setup.state.mDacPerVolt = &kDacPerVolt3200;
        // The rig's own recorder is kept and called first, so named() still sees the frames. The
        // hook captures this, so a TemplateRun has to stay where it was built.
        auto log = rig.device->onFrame;
        rig.device->onFrame = [this, log, stopAfterPages](const sim::CommandFrame& f) {
            log(f);
            if (f.type == kFramePage && ++pages == stopAfterPages)
                rig.run.f_Running = false;
        };
        result = rig.setup.DownloadScanTemplate(1000, 0.001f, count);
    }
    SetupRig rig;
    int pages = 0;
    bool result = false;
};

TEST(ScanTemplate, SendsTheWholePagesOfTheCount)
{
    // The pages are count / 256 rounded up, while the template has count + 1 words: 255 just fills
    // one page, and at 256 the word at entry 256 lies beyond the one page sent.
    const struct {
        std::int32_t count;
        int pages;
    } cases[] = {{0, 0}, {1, 1}, {255, 1}, {256, 1}, {257, 2}, {511, 2}, {512, 2}, {513, 3}, {65536, 256}};
    for (const auto& c : cases) {
        TemplateRun t(c.count);
        EXPECT_TRUE(t.result);
        EXPECT_EQ(t.pages, c.pages) << c.count;
        const auto& sim = t.rig.device->instrument();
        for (std::int32_t i = 0; i < std::min(c.pages * 256, 1024); ++i) {
            // A step is 0.001 V * 10000 = 10 codes; the rest of the last page is zero.
            const int expected = i <= c.count ? std::min(1000 + 10 * i, 65535) : 0;
            ASSERT_EQ(sim.ram(static_cast<std::size_t>(i)), expected) << c.count << " entry " << i;
        }
        if (c.pages > 0) {
            EXPECT_EQ(t.rig.panels[3], " 0");
        }
        EXPECT_EQ(t.rig.panels[2], QStringLiteral("正在下载扫描模板，请稍等。"));
        EXPECT_FALSE(t.rig.setup.state.mf_TemplateLoading);
        const auto frames = t.rig.named();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].first, "wSet3PtUD");
        EXPECT_EQ(frames[0].second, (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
    }
}

TEST(ScanTemplate, StopsWhenTheRunStopsOrThePageIsNotAnswered)
{
    TemplateRun stopped(1000, 2);
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.pages, 2);
    EXPECT_FALSE(stopped.rig.setup.state.mf_TemplateLoading);
    EXPECT_EQ(stopped.rig.panels[3], " 3"); // only page 0 of 0..3 went through

    sim::FaultSwitches silent;
    silent.noReply = true;
    SetupRig r({}, silent);
    r.setup.state.mDacPerVolt = &kDacPerVolt3200;
    EXPECT_FALSE(r.setup.DownloadScanTemplate(0, 0.001f, 1000));
    int pages = 0;
    for (const auto& f : r.frames)
        pages += f.type == kFramePage;
    // A page waits for its answer before the next goes out, so silence ends the download after one
    // of four.
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(r.setup.state.mf_TemplateLoading);
}

TEST(ScanTemplate, WordsAreHeldToTheDacRange)
{
    // Steps are 10 codes: 65530 + 10 is held at 65535, and 15 - 20 = -5 is held at 0. v[3] is past
    // the count of 2.
    const auto v = setup::scanTemplate(65530, 0.001f, 10000, 2);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{65530, 65535, 65535, 0}));
    const auto down = setup::scanTemplate(15, -0.001f, 10000, 2);
    EXPECT_EQ((std::vector<int>{down[0], down[1], down[2]}), (std::vector<int>{15, 5, 0}));
    // 2.5 codes a step: halves go to the even neighbour.
    const auto half = setup::scanTemplate(0, 0.5f, 5, 3);
    // Words are rounded from the start plus i steps, not from the word before: 2.5, 5, 7.5 become
    // 2, 5, 8, where a rounded step would drift to 2, 4, 6.
    EXPECT_EQ((std::vector<int>{half[1], half[2], half[3]}), (std::vector<int>{2, 5, 8}));
}

TEST(ScanTemplate, TheWholeDacRamFitsThePageNumbers)
{
    // The page number is one header byte: a 257th page would land on page 0.
    TemplateRun t(65536);
    EXPECT_TRUE(t.result);
    EXPECT_EQ(t.pages, 256);
    EXPECT_EQ(t.rig.device->instrument().ram(0), 1000);
}

} // namespace
} // namespace kvn::test
