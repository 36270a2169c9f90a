/*
 * Checks the waiting side of the link, namely the wait for a reply, the timed pauses and the
 * opening of the serial port, on a simulated clock that moves only as the waits run. Replies are
 * slipped in from the clock's idle hook at a chosen tick, so both sides of the time-out can be hit
 * exactly. Message boxes, log lines and menu refreshes are recorded and compared with what the
 * user should see. A fake port stands in for the serial driver and refuses numbers by rule.
 */
#include "link/comm_port.h"
#include "link_fixture.h"

namespace kvn::test {
namespace {

class WaitTest : public LinkFixture {
protected:
    WaitTest()
    {
        link->host.DisplayLogLine = [this](const QString& t) { log.push_back(t); };
        link->host.RefreshMenu = [this] { ++refreshes; };
        run.f_Running = true;
    }

    // The instrument answers the hello so that the reply is there for the n-th tick.
    void answerAtTick(int n)
    {
        // Idle runs before the next timer fires: after tick n - 1, before tick n.
        const std::int64_t at = clock.nowMs() + 50 * (n - 1);
        // Idle can run many times once the moment has come; answered lets the reply through once.
        // For n = 3 it is put in from 100 ms on and found by the tick at 150 ms.
        clock.onIdle = [this, at] {
            if (clock.nowMs() >= at && !answered) {
                answered = true;
                reply(hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D"));
            }
        };
    }

    std::vector<QString> log;
    int refreshes = 0;
    bool answered = false;
};

// The wait lasts at most 20 ticks of 50 ms, that is 1000 ms, and a failed wait also ends the
// running state.
TEST_F(WaitTest, ReplyIsAcceptedWithinTheTimeOutOnly)
{
    struct Case {
        int tick;
        bool accepted;
    };
    // The tick that brings the reply counts down first: on the twentieth the wait is over.
    const Case cases[] = {{1, true}, {3, true}, {19, true}, {20, false}, {21, false}};
    for (const auto& c : cases) {
        messages.shown.clear();
        log.clear();
        refreshes = 0;
        // The idle hook sends nothing while this is still true from the previous row.
        answered = false;
        // A timed-out row leaves this false, so it is set again for each row.
        run.f_Running = true;
        // A reply that came too late may still be waiting and would be taken for the answer to the
        // next command.
        hostEnd->clearInput();
        link->sendCommand("wHellow");
        answerAtTick(c.tick);
        const std::int64_t t0 = clock.nowMs();
        EXPECT_EQ(link->WaitReply(), c.accepted) << c.tick;
        // Removes the hook so that it cannot answer after this wait is over.
        clock.onIdle = nullptr;
        if (c.accepted) {
            EXPECT_EQ(clock.nowMs() - t0, 50 * c.tick) << c.tick;
            EXPECT_TRUE(run.f_Running);
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(link->state.gReplyNumber, link->state.gCmdNumber);
            continue;
        }
        EXPECT_EQ(clock.nowMs() - t0, 1000) << c.tick;
        EXPECT_FALSE(run.f_Running);
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(log, std::vector<QString>{"通信超时2S"});
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, "联机测试");
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].text,
                  "电化学工作站仪器未联机！\r\n\r\n请检查：仪器是否开机、通信电缆是否可靠连接。"
                  "\r\n\r\n请通过菜单<系统设置_串口设置>正确选择串行端口，按<联机测试>。");
    }
}

// A reply already marked as done must not cost a tick, so the clock stands still.
TEST_F(WaitTest, ReplyCompletedBeforeTheCallReturnsAtOnce)
{
    link->state.gf_ReplyDone = true;
    const std::int64_t t0 = clock.nowMs();
    EXPECT_TRUE(link->WaitReply());
    EXPECT_EQ(clock.nowMs(), t0);
}

// One unit is two ticks of 50 ms: 5 units take 500 ms. Zero and negative counts return without
// waiting.
TEST_F(WaitTest, WaitTicksCountsTwoTimerTicksPerUnit)
{
    std::int64_t t0 = clock.nowMs();
    link->WaitTicks(0);
    EXPECT_EQ(clock.nowMs(), t0);
    link->WaitTicks(-3);
    EXPECT_EQ(clock.nowMs(), t0);
    link->WaitTicks(5);
    EXPECT_EQ(clock.nowMs() - t0, 500);
    EXPECT_EQ(link->state.gTickCount, 0);
}

TEST_F(WaitTest, WaitSecondsSurvivesMidnight)
{
    const std::int64_t start = clock.nowMs();
    // The first start is two seconds before midnight, so the time of day falls back to 0 during
    // the wait and ends near 3. The second, at noon, is the plain case.
    for (double startOfDay : {86398.0, 43200.0}) {
        const std::int64_t base = clock.nowMs();
        link->timeOfDay = [&, startOfDay, base] {
            double t = startOfDay + (clock.nowMs() - base) / 1000.0;
            return t >= 86400 ? t - 86400 : t;
        };
        link->WaitSeconds(5);
        const std::int64_t waited = clock.nowMs() - base;
        // The wait ends on the first tick past five seconds, so up to one 50 ms period is added.
        EXPECT_GT(waited, 5000) << startOfDay;
        EXPECT_LE(waited, 5050) << startOfDay;
    }
    (void)start;
}

// A port with a number, for the open and its refusals.
class FakeCommPort : public LoopbackEnd, public CommPort {
public:
    // An open port keeps its number and reports an error, which the last row of the open test
    // relies on.
    int setCommPort(std::int16_t n) override
    {
        if (isOpen())
            return kErrPortAlreadyOpen;
        number = n;
        return 0;
    }
    std::int16_t commPort() const override { return number; }
    int openError() const override { return error; }
    // Counts each attempt, failed ones included. Only workingPort opens; numbers outside 1 to 16
    // give the invalid-port error, the rest 8010.
    bool open() override
    {
        ++opens;
        if (number != workingPort) {
            error = number > 16 || number < 1 ? kErrInvalidPort : 8010;
            return false;
        }
        error = 0;
        return LoopbackEnd::open();
    }
    // The calls below name LoopbackEnd explicitly, since an unqualified call would run this
    // override again without end.
    void close() override { LoopbackEnd::close(); }
    bool isOpen() const override { return LoopbackEnd::isOpen(); }
    std::size_t bytesWaiting() override { return LoopbackEnd::bytesWaiting(); }
    Bytes read(std::size_t n) override { return LoopbackEnd::read(n); }
    bool write(std::span<const std::uint8_t> b) override { return LoopbackEnd::write(b); }
    void clearInput() override { LoopbackEnd::clearInput(); }
    void clearOutput() override {}

    std::int16_t number = 0;
    std::int16_t workingPort = 3;
    int error = 0;
    int opens = 0;
};

TEST_F(WaitTest, OpenCommPortReportsWhyThePortDidNotOpen)
{
    FakeCommPort port;
    link->setPort(static_cast<CommPort&>(port));
    struct Case {
        std::int16_t number;
        bool opened;
        const char* text;
    };
    // The rows build on each other: the fourth finds the port that the third one opened.
    const Case cases[] = {
        {17, false, "无法打开串行口 COM17， 该端口无效！请通过菜单 [系统设置\\串口设置] 重新选择。"},
        {2, false, "无法打开串行口 COM2， ( Error =8010 )"},
        {3, true, nullptr},
        // Already open: stays open on its own port.
        {5, true, nullptr},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        const std::int16_t gCommPort = c.number;
        // The link is given the address of a variable of this iteration, so it has to be set anew
        // for each row.
        link->useCommPort(&gCommPort);
        EXPECT_EQ(link->OpenCommPort(), c.opened) << c.number;
        if (c.text) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(messages.shown[0].title, "串口检测");
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
    EXPECT_EQ(port.commPort(), 3);
    // Rows 17, 2 and 3 each try to open once; the row for 5 finds the port open and makes no
    // attempt.
    EXPECT_EQ(port.opens, 3);
}

TEST_F(WaitTest, ReadCommEmptyDiscardsWaitingBytes)
{
    reply(hex("01 02 03"));
    link->ReadCommEmpty();
    EXPECT_EQ(hostEnd->bytesWaiting(), 0u);
}

} // namespace
} // namespace kvn::test
