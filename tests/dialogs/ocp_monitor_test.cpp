/*
 * Runs the open-circuit potential monitor against a scripted converter and a virtual clock, so
 * that minutes of measuring pass at once. Ticking Check_MeasureOpenE zeroes the converter with one
 * read and programs the range; after that, each second of clock time takes one further answer from
 * the queue. Answers queued before the tick therefore serve the zeroing first, and those queued
 * after it serve the readings. Results show in the dialog's texts, the trace, the timer state and
 * the pending technique of the host.
 */
#include "dialogs/steps/ocp_monitor.h"

#include "core/virtual_clock.h"
#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

using Read = OcpInstrument::Read;

// Converter readings as the instrument answers them, one per read.
struct FakeInstrument : OcpInstrument {
    // The words are handed over whatever the status is, so the monitor has to judge by the status
    // before it uses them.
    struct Answer {
        Read read;
        std::array<std::uint16_t, 4> words;
    };
    std::deque<Answer> answers;
    std::vector<std::array<std::uint8_t, 8>> setA, setB;
    // A value that no zeroing here produces, which lets a test see whether the zero was left
    // alone.
    std::int32_t zero = 7;
    QString zeroText;
    int reads = 0;

    void SendASetA(const std::array<std::uint8_t, 8>& d) override { setA.push_back(d); }
    void SendASetB(const std::array<std::uint8_t, 8>& d) override { setB.push_back(d); }
    void WaitTicks(int) override {}
    Read readFourWords(std::array<std::uint16_t, 4>& w) override
    {
        ++reads;
        // Mid-scale in all four words reads as 0 V once the zero is 0, so a test that queues
        // nothing still zeroes and measures.
        if (answers.empty()) // a steady cell at the zero
            return w = {32768, 32768, 32768, 32768}, Read::Words;
        const Answer a = answers.front();
        answers.pop_front();
        w = a.words;
        return a.read;
    }
    std::int32_t& gVadZero() override { return zero; }
    void showVadZero(const QString& t) override { zeroText = t; }

    // A reading of e volts on the 2 V range with the zero at 0.
    void potential(double e)
    {
        // 32000 counts span 2 V, so one count is 62.5 µV and 0.1 V becomes 32768 + 1600 = 34368.
        // The result matches only while the range is 2 V and the zero is 0.
        const auto raw = static_cast<std::uint16_t>(32768 + std::lround(e / (2.0 / 32000)));
        answers.push_back({Read::Words, {raw, raw, raw, raw}});
    }
};

constexpr std::array<std::int16_t, 1> kCodes{101};
DialogDesc standIn()
{
    DialogDesc s{};
    s.formName = "frmStandInMonitor";
    s.codes = kCodes;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.factory = FactoryOnActivation::NoLoad;
    return s;
}

// The monitor and the model are declared after the objects handed to them. Destruction runs in
// reverse, so the monitor goes first, then the model, and only then the instrument, the clock and
// the host.
struct Monitor {
    DialogWorld world;
    FakeDialogHost host;
    VirtualClock clock;
    DialogDesc desc = standIn();
    FakeInstrument inst;
    float evScale = 2;
    std::unique_ptr<ParamDialogModel> model;
    std::unique_ptr<OcpMonitor> monitor;
    bool okPasses = true;
    int hidden = 0;
    std::vector<QString> focused;

    Monitor()
    {
        model = std::make_unique<ParamDialogModel>(desc, host);
        monitor = std::make_unique<OcpMonitor>(*model, inst, clock, host.run, OcpMonitorOptions{true, "30", &evScale});
        // The flag is read at each call, so a test can make OK fail after construction. The
        // lambdas capture this, so a Monitor must stay where it was built.
        monitor->startingOk = [this] { return okPasses; };
        model->onHide = [this] { ++hidden; };
        model->onFocus = [this](const QString& n) { focused.push_back(n); };
        inst.zero = 0;
        monitor->activate();
    }
    ParamDialogModel& d() { return *model; }
    void on() { d().setChecked(QStringLiteral("Check_MeasureOpenE"), true); }
    // One reading falls due per 1000 ms of virtual time.
    void readings(int n) { clock.advance(1000 * n); }
    QString lastMessage() const { return world.messages.shown.empty() ? QString() : world.messages.shown.back().text; }
};

// Zeroing: the rounded mean minus mid-scale (halves to even), the range code, the register
// bytes in their order; a range that is not offered becomes 2 V.
TEST(OcpMonitor, ZeroesAndProgramsTheRange)
{
    Monitor m;
    m.d().setText(QStringLiteral("Combo_VScale"), QStringLiteral("0.5"));
    // The mean is 32769.5, which rounds to the even 32770 and gives a zero of 2. Cutting off the
    // half would give 1.
    m.inst.answers.push_back({Read::Words, {32769, 32770, 32769, 32770}});
    m.on();
    EXPECT_EQ(m.inst.zero, 2);
    EXPECT_EQ(m.inst.zeroText, QStringLiteral("ADS8381零点 = 2"));
    EXPECT_EQ(m.d().text(QStringLiteral("Combo_VScale")), QStringLiteral("2"));
    EXPECT_FLOAT_EQ(m.evScale, 2.0f);
    using B = std::array<std::uint8_t, 8>;
    // The two transfers differ in their third byte alone, so their order matters as much as their
    // content.
    ASSERT_EQ(m.inst.setA.size(), 2u);
    EXPECT_EQ(m.inst.setA[0], (B{0x10, 0x20, 0x30, 0x52, 0x91, 0xA7, 0xB1, 0x00}));
    EXPECT_EQ(m.inst.setA[1], (B{0x10, 0x20, 0x38, 0x52, 0x91, 0xA7, 0xB1, 0x00}));
    EXPECT_EQ(m.inst.setB[1], (B{0x00, 0x14, 0x23, 0x91, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(m.monitor->timer().enabled());
    EXPECT_FALSE(m.d().enabled(QStringLiteral("Combo_VScale")));
    EXPECT_TRUE(m.d().enabled(QStringLiteral("Command_AtOnce")));
    // The first reading comes one interval later.
    EXPECT_EQ(m.inst.reads, 1);
    m.readings(1);
    EXPECT_EQ(m.inst.reads, 2);
}

// The drift trace: no line at the first reading, the centre set again at the 61st, and a
// rise beyond the top edge continues from the bottom with the centre 10 mV above it.
TEST(OcpMonitor, TraceCentresAndWraps)
{
    Monitor m;
    // The queue is still empty here, so the zeroing reads mid-scale and sets the zero to 0.
    // Potentials queued earlier would be used up by it.
    m.on();
    m.inst.potential(0.1);
    m.inst.potential(0.115);
    m.readings(1);
    EXPECT_TRUE(m.monitor->trace().empty());
    // The centre is the first reading in millivolts, 0.1 V being 100.
    EXPECT_FLOAT_EQ(m.monitor->mTraceBase, 100.0f);
    m.readings(1);
    ASSERT_EQ(m.monitor->trace().size(), 1u);
    // 115 mV lies 15 above the centre of 100 and past the edge at +10. The line still ends at 15;
    // then the centre moves to 115 + 10 = 125, which puts the next starting point at 115 - 125 =
    // -10.
    EXPECT_FLOAT_EQ(m.monitor->trace()[0].y1, 15.0f);
    EXPECT_FLOAT_EQ(m.monitor->mTraceBase, 125.0f);
    EXPECT_FLOAT_EQ(m.monitor->mTraceY, -10.0f);
    EXPECT_EQ(m.d().text(QStringLiteral("Label_dOpenE0")), QStringLiteral("3秒电位变化量 = 15.000mV"));
    for (int k = 3; k <= 60; ++k)
        m.inst.potential(0.115);
    m.readings(58);
    // Sixty readings give 59 lines, because the first one has no predecessor to be joined to.
    EXPECT_EQ(m.monitor->trace().size(), 59u);
    EXPECT_EQ(m.d().text(QStringLiteral("Label_dOpenE0")), QStringLiteral("60秒电位变化量 = 15.000mV"));
    m.inst.potential(0.12);
    m.readings(1); // the 61st
    // The new centre is the 61st reading itself, 0.12 V. The list shrinks from 59 to 57 lines at
    // this point, so code that draws it must not expect it to grow steadily.
    EXPECT_FLOAT_EQ(m.monitor->mTraceBase, 120.0f);
    EXPECT_EQ(m.monitor->trace().size(), 57u);
    // The ring holds sixty readings, so the 61st leaves the index at 61 - 60 = 1.
    EXPECT_EQ(m.monitor->mRingIndex, 1);
}

// The start conditions: a countdown of N at the (N+1)-th reading, stability only from the
// 59th reading and strictly below the threshold.
TEST(OcpMonitor, StartConditions)
{
    // With 62.5 µV per count, 30 counts apart make 1.875 mV, below the threshold of 2, and 32
    // counts make exactly 2 mV, which must not start the run.
    struct Case {
        const char* box;
        const char* value;
        int countsApart; // the readings alternate between 0 and this
        int startsAt;    // 0: no start within 70 readings
    };
    const Case cases[] = {
        {"Check_Timer", "0", 0, 1},
        {"Check_Timer", "30", 0, 31},
        {"Check_Stable", "2", 30, 59}, // 1.875 mV
        {"Check_Stable", "2", 32, 0},  // 2.000 mV
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.value);
        Monitor m;
        // 80 answers outlast the 70 readings, so the steady default never replaces the
        // alternation.
        for (int k = 0; k < 80; ++k) {
            const auto raw = static_cast<std::uint16_t>(32768 + (k % 2) * c.countsApart);
            m.inst.answers.push_back({Read::Words, {raw, raw, raw, raw}});
        }
        // Put in front, this answer is spent on the zeroing and the alternation begins with the
        // first reading.
        m.inst.answers.push_front({Read::Words, {32768, 32768, 32768, 32768}}); // the zeroing
        m.d().setText(QString::fromUtf8(c.box) == QStringLiteral("Check_Timer") ? QStringLiteral("Text_WaitOpenE")
                                                                                : QStringLiteral("Text_dOpenE"),
                      QString::fromUtf8(c.value));
        // Ticking a start mode also ticks the measuring box and so starts the monitor, which is
        // why the value is typed beforehand.
        m.d().setChecked(QString::fromUtf8(c.box), true);
        EXPECT_TRUE(m.d().checked(QStringLiteral("Check_MeasureOpenE")));
        int startedAt = 0;
        // The clock moves one reading at a time, so the loop learns the exact reading that placed
        // the request.
        for (int k = 1; k <= 70 && !startedAt; ++k) {
            m.readings(1);
            if (m.host.run.gPendingTechnic == 101)
                startedAt = k;
        }
        EXPECT_EQ(startedAt, c.startsAt);
        if (startedAt) {
            // The start check supplied by the fixture merely returns true, so the confirmed state,
            // the answer of -1, the stopped timer and the single hide belong to the start itself.
            EXPECT_EQ(gParaState, ParaConfirmed);
            EXPECT_EQ(gParaDialogOK, -1);
            EXPECT_FALSE(m.monitor->timer().enabled());
            EXPECT_EQ(m.hidden, 1);
        }
    }
}

// The limits against the reference electrode follow the potential while they are relative.
TEST(OcpMonitor, RelativeLimits)
{
    Monitor m;
    m.d().setText(QStringLiteral("Text_OpenE"), QStringLiteral("-0.3012"));
    m.d().setText(QStringLiteral("Text_InitEtoOpenE"), QStringLiteral("-0.1"));
    m.d().setText(QStringLiteral("Text_FinalEtoOpenE"), QStringLiteral("0.1"));
    m.d().setChecked(QStringLiteral("Option_toRefE"), true);
    EXPECT_FALSE(m.d().checked(QStringLiteral("Option_toOpenE")));
    EXPECT_TRUE(m.d().enabled(QStringLiteral("Text_InitEtoRefE")));
    // Going back to relative limits recomputes both from the potential: -0.3012 - 0.1 = -0.4012
    // and -0.3012 + 0.1 = -0.2012. The fields lock again because their values are now derived.
    m.d().setChecked(QStringLiteral("Option_toOpenE"), true);
    EXPECT_EQ(m.d().text(QStringLiteral("Text_InitEtoRefE")), QStringLiteral("-0.4012"));
    EXPECT_EQ(m.d().text(QStringLiteral("Text_FinalEtoRefE")), QStringLiteral("-0.2012"));
    EXPECT_FALSE(m.d().enabled(QStringLiteral("Text_InitEtoRefE")));
    // The entry fields of the start modes.
    m.d().setText(QStringLiteral("Text_WaitOpenE"), QStringLiteral("-12"));
    // A minus sign is dropped, not clamped to zero. The waiting time stops at 10000 and the drift
    // threshold does not go below 1.
    EXPECT_EQ(m.d().text(QStringLiteral("Text_WaitOpenE")), QStringLiteral("12"));
    m.d().setText(QStringLiteral("Text_WaitOpenE"), QStringLiteral("20000"));
    EXPECT_EQ(m.d().text(QStringLiteral("Text_WaitOpenE")), QStringLiteral("10000"));
    m.d().setText(QStringLiteral("Text_dOpenE"), QStringLiteral("0.5"));
    EXPECT_EQ(m.d().text(QStringLiteral("Text_dOpenE")), QStringLiteral("1"));
}

// What goes wrong: each row's message and the state it leaves.
TEST(OcpMonitor, Failures)
{
    struct Case {
        const char* name;
        bool atZeroing;
        Read read;
        std::uint16_t word;
        const char* message; // null: none
        bool running;
    };
    const Case cases[] = {
        {"no reply at zeroing", true, Read::NoReply, 0, "仪器无回应，不能测量开路电位！", false},
        {"wrong echo at zeroing", true, Read::WrongEcho, 0, "仪器回应出错，ADC校零不成功！", true},
        {"no reply at a reading", false, Read::NoReply, 0, "仪器无回应，停止测量开路电位。", false},
        {"wrong echo at a reading", false, Read::WrongEcho, 0, nullptr, true},
        {"overflow", false, Read::Words, 65001, "测量开路电位，溢出。请更换合适的<电压量程>！", false},
        {"underflow", false, Read::Words, 499, "测量开路电位，溢出。请更换合适的<电压量程>！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Monitor m;
        // Starting from 7 separates the two zeroing failures: no reply keeps the old zero, a wrong
        // echo resets it to 0.
        m.inst.zero = 7;
        const FakeInstrument::Answer a{c.read, {c.word, c.word, c.word, c.word}};
        if (c.atZeroing) {
            m.inst.answers.push_back(a);
        } else {
            // One good zeroing and one good reading of 0.05 V come first, so the fault meets the
            // second reading with a potential already on display.
            m.inst.answers.push_back({Read::Words, {32768, 32768, 32768, 32768}});
            m.inst.potential(0.05);
            m.inst.answers.push_back(a);
        }
        m.on();
        if (!c.atZeroing)
            m.readings(2);
        EXPECT_EQ(m.lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_EQ(m.d().checked(QStringLiteral("Check_MeasureOpenE")), c.running);
        EXPECT_EQ(m.monitor->timer().enabled(), c.running);
        // The row's name selects the extra checks here and below. Renaming a row without changing
        // these comparisons would silently skip them.
        if (QString::fromUtf8(c.name) == QStringLiteral("no reply at zeroing")) {
            EXPECT_EQ(m.inst.zero, 7);
        }
        if (QString::fromUtf8(c.name) == QStringLiteral("wrong echo at zeroing")) {
            EXPECT_EQ(m.inst.zero, 0);
        }
        // The faulty reading still advances the ring to 2, while the display keeps the last good
        // potential.
        if (c.read == Read::WrongEcho && !c.atZeroing) {
            EXPECT_EQ(m.d().text(QStringLiteral("Text_OpenE")), QStringLiteral("0.0500"));
            EXPECT_EQ(m.monitor->mRingIndex, 2);
        }
        // The overflow rows alone carry a nonzero word. They send the focus to the range box,
        // where the user has to choose another range.
        if (c.word > 0) {
            ASSERT_FALSE(m.focused.empty());
            EXPECT_EQ(m.focused.back(), QStringLiteral("Combo_VScale"));
        }
    }
    // A start whose OK fails leaves no request and the monitor running.
    Monitor m;
    m.okPasses = false;
    // Command_AtOnce is enabled once the monitor runs, so measuring has to begin before the click.
    m.on();
    m.d().click(QStringLiteral("Command_AtOnce"));
    EXPECT_EQ(m.host.run.gPendingTechnic, 0);
    EXPECT_TRUE(m.monitor->timer().enabled());
    EXPECT_EQ(m.hidden, 0);
}

} // namespace
