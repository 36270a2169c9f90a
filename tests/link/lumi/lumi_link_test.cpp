/*
 * Takes LumiLink through the stages of a run on a simulated USB detector: opening, parameters,
 * start, averaging packets into the curve, end and closing. Plug events can come from another
 * thread, so they are posted to a queue and take effect when runPosted is called. A start needs
 * accepted parameters, recorded in mf_LumiParaOK; mLumiIndex then counts up from a negative value,
 * which keeps the first averages out of the curve. The last tests cover maintenance transfers and
 * reading the L board's memory.
 */
#include "link/lumi/lumi_link.h"

#include "link/boards/boards_fixture.h"
#include "link/frame.h"
#include "platform/usb/simulated_usb_detector.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

namespace kvn::lumi {
namespace {

using platform::SimulatedUsbDetector;
using platform::UsbDetectorLink;
using Bytes8 = SimulatedUsbDetector::Bytes;

// The detector link on a simulated detector, with the instrument link's waits on a
// virtual clock and a queue that stands in for the window thread's event queue.
class LumiLinkTest : public test::BoardsFixture {
protected:
    LumiLinkTest()
    {
        // Sample k has the value k, so a stored average tells which samples went into it. The
        // curve is filled with -1, which no average of unsigned samples can give, to mark slots
        // never written.
        detector.sample = [](std::int64_t k) { return static_cast<std::uint16_t>(k); };
        curve.assign(100, -1.0f);
    }

    // What the window thread runs when it lets events run.
    void runPosted()
    {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(postedMutex);
            // Taking the whole queue under the lock and running it afterwards leaves the mutex
            // free: a call that posts again would otherwise lock it twice on one thread. Whatever
            // is posted meanwhile waits for the next runPosted.
            now.swap(posted);
        }
        for (auto& call : now)
            call();
    }
    bool sawLog(const QString& text) const { return std::find(logLines.begin(), logLines.end(), text) != logLines.end(); }

    SimulatedUsbDetector detector;
    std::vector<QString> logLines;
    std::vector<int> colours;
    std::vector<float> curve;
    std::mutex postedMutex;
    std::deque<std::function<void()>> posted;
    // Declared last, so that the detector, logs, curve and queue it uses are built before it and
    // destroyed after it.
    LumiLink lumi{detector, boards,
                  LumiHost{[this](const QString& s) { logLines.push_back(s); },
                           [this](int c) { colours.push_back(c); },
                           [this](std::function<void()> call) {
                               std::lock_guard lock(postedMutex);
                               posted.push_back(std::move(call));
                           },
                           [this] { return std::span<float>(curve); }, nullptr}};
};

TEST_F(LumiLinkTest, ParameterFrameAndItsAnswer)
{
    lumi.OpenUsbDevice();
    lumi.settings = {3, 2, 1, 1100};
    EXPECT_TRUE(lumi.SendLumiPara());
    const auto written = detector.written();
    ASSERT_EQ(written.size(), 1u);
    // The last setting goes out high byte first: 1100 is 0x044C, so 0x04 and then 0x4C.
    EXPECT_EQ(written[0], (Bytes8{0xAA, 0x01, 0x03, 0x02, 0x01, 0x04, 0x4C, 0x55}));

    detector.setParameterAnswerLength(64);
    EXPECT_FALSE(lumi.SendLumiPara()) << "an answer of a whole packet is no answer";
    detector.setParameterAnswerLength(7);
    EXPECT_FALSE(lumi.SendLumiPara());
    EXPECT_TRUE(messages.shown.empty());

    detector.setWritesFail(true);
    EXPECT_FALSE(lumi.SendLumiPara());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("发送命令失败。"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral(" 信息提示 "));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
}

TEST_F(LumiLinkTest, RunSetupTriesThreeTimes)
{
    lumi.OpenUsbDevice();
    run.f_Running = true;
    // Each attempt sends its frame and gets an answer of the wrong length, so three frames are on
    // record when the setup gives up and stops the run.
    detector.setParameterAnswerLength(64);
    EXPECT_FALSE(lumi.LumiRunSetup());
    EXPECT_EQ(detector.written().size(), 3u);
    EXPECT_TRUE(messages.sawText(QStringLiteral("发光检测仪设置参数失败")));
    EXPECT_FALSE(lumi.state.mf_LumiParaOK);
    EXPECT_FALSE(run.f_Running);

    detector.setParameterAnswerLength(8);
    run.f_Running = true;
    EXPECT_TRUE(lumi.LumiRunSetup());
    EXPECT_TRUE(sawLog(QStringLiteral("发光检测仪设置参数成功")));
    EXPECT_TRUE(lumi.state.mf_LumiParaOK);
    EXPECT_TRUE(run.f_Running);
    EXPECT_EQ(lumi.state.mLumiIndex, -2);
    EXPECT_EQ(detector.writeTimeout(), 500);
    EXPECT_EQ(detector.readTimeout(), 1000);
}

TEST_F(LumiLinkTest, ShutterDelayAtTheStart)
{
    struct Case {
        int emptyReads;
        int failedReads;
        bool starts;
        const char* attemptText;
    };
    // Five reads are allowed after the start command. Four empty ones leave the fifth for data and
    // the run starts; five empty or five failed ones end it, and the logged text tells the two
    // apart.
    const Case cases[] = {
        {4, 0, true, "等待打开遮光片："},
        {5, 0, false, "等待打开遮光片："},
        {0, 5, false, "等待打开遮光片，未回应："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyReads);
        lumi.OpenUsbDevice();
        lumi.mf_LumiOn = true;
        lumi.state.mf_LumiParaOK = true;
        logLines.clear();
        run.f_Running = true;
        lumi.NumOverSample = 10;
        detector.setEmptyReadsAfterStart(c.emptyReads);
        const std::int64_t t0 = clock.nowMs();
        const std::size_t frames = detector.written().size();
        detector.failReads(c.failedReads);
        EXPECT_EQ(lumi.LumiAcquisitionStart(), c.starts);
        EXPECT_EQ(detector.written()[frames], (Bytes8{0xAA, 0x02, 0x55}));
        EXPECT_EQ(run.f_Running, c.starts);
        // When the run starts, just the empty reads before the data are logged: four lines
        // counting 5, 4, 3, 2.
        const int attempts = c.starts ? c.emptyReads : 5;
        ASSERT_GE(logLines.size(), static_cast<std::size_t>(attempts));
        for (int i = 0; i < attempts; ++i)
            EXPECT_EQ(logLines[static_cast<std::size_t>(i)], QString::number(5 - i) + QString::fromUtf8(c.attemptText));
        if (c.starts) {
            EXPECT_EQ(lumi.state.mLumiIndex, -4);
            EXPECT_TRUE(detector.bufUpload());
            EXPECT_EQ(detector.readTimeout(), 0);
            EXPECT_EQ(detector.writeTimeout(), 500);
        } else {
            EXPECT_EQ(logLines.back(), QStringLiteral("遮光片未打开，实验无法开始。"));
            EXPECT_GE(clock.nowMs() - t0, 1000);
        }
        // Stops the stream, so that the next case begins with an idle detector.
        detector.writeData(Bytes8{0xAA, 0x03, 0x55});
    }
}

TEST_F(LumiLinkTest, AcquisitionDoesNothingWithoutAcceptedParameters)
{
    lumi.OpenUsbDevice();
    lumi.mf_LumiOn = true;
    lumi.state.mf_LumiParaOK = false;
    EXPECT_FALSE(lumi.LumiAcquisitionStart());
    EXPECT_TRUE(detector.written().empty());
}

TEST_F(LumiLinkTest, AveragingGroupsOfHalfTheOversampling)
{
    struct Case {
        std::int32_t NumOverSample;
        std::int32_t group;
    };
    // Half, rounded to even at .5; a count of 1 (half of it rounds to 0) makes a group of 1.
    const Case cases[] = {{10, 5}, {3, 2}, {5, 2}, {4, 2}, {7, 4}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NumOverSample);
        SimulatedUsbDetector fresh;
        fresh.sample = [](std::int64_t k) { return static_cast<std::uint16_t>(k * 3); };
        fresh.openDevice();
        fresh.writeData(Bytes8{0xAA, 0x02, 0x55});
        curve.assign(100, -1.0f);
        LumiLink l(fresh, boards, LumiHost{nullptr, nullptr, nullptr, [this] { return std::span<float>(curve); }, nullptr});
        l.NumOverSample = c.NumOverSample;
        // Four averages are counted off before slot 0 is reached. With groups of 5 the first one
        // stored covers samples 20 to 24, whose mean is 3 * 22 = 66.
        l.state.mLumiIndex = -4;
        l.ReadLumiPacket();
        EXPECT_EQ(fresh.samplesSent(), 62) << "two packets per call";
        EXPECT_EQ(l.state.averager.groupSize, c.group);
        // With groups of 5, 62 samples give 12 averages and the index ends at 8. Samples 60 and 61
        // are left over, with a total of 180 + 183 = 363.
        const int averages = 62 / c.group;
        EXPECT_EQ(l.state.mLumiIndex, averages - 4);
        for (int j = 4; j < averages; ++j) {
            double sum = 0;
            for (int k = j * c.group; k < (j + 1) * c.group; ++k)
                sum += 3.0 * k;
            EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(j - 4)], static_cast<float>(sum / c.group)) << "average " << j;
        }
        EXPECT_EQ(curve[static_cast<std::size_t>(averages - 4)], -1.0f);
        // What is left of a group waits in the total for the next packet.
        double rest = 0;
        for (int k = averages * c.group; k < 62; ++k)
            rest += 3.0 * k;
        EXPECT_FLOAT_EQ(l.state.averager.total, static_cast<float>(rest));
    }
}

TEST_F(LumiLinkTest, AveragesStopAtTheEndOfTheCurve)
{
    lumi.OpenUsbDevice();
    detector.writeData(Bytes8{0xAA, 0x02, 0x55});
    curve.assign(3, -1.0f);
    // This gives groups of one sample, so two calls bring 124 averages for three slots. The index
    // has to stop at 3, or later averages would be written past the end of the curve.
    lumi.NumOverSample = 1;
    lumi.state.mLumiIndex = 0;
    lumi.ReadLumiPacket();
    lumi.ReadLumiPacket();
    EXPECT_EQ(curve, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(lumi.state.mLumiIndex, 3);
}

TEST_F(LumiLinkTest, ShortPacketIsDroppedWholeAndEndsTheCall)
{
    lumi.OpenUsbDevice();
    detector.writeData(Bytes8{0xAA, 0x02, 0x55});
    // The queued packet is read before any streamed sample. That no sample was sent shows that the
    // call ended there and did not go on to its second packet.
    detector.queueRead(Bytes8(32, 7));
    lumi.NumOverSample = 2;
    lumi.state.mLumiIndex = 0;
    lumi.ReadLumiPacket();
    EXPECT_EQ(detector.samplesSent(), 0);
    EXPECT_EQ(lumi.state.mLumiIndex, 0);
    EXPECT_EQ(curve[0], -1.0f);
}

TEST_F(LumiLinkTest, PlugInAndOutReachTheWindowThroughItsQueue)
{
    lumi.OpenUsbDevice();
    EXPECT_TRUE(lumi.state.mf_UsbOpen);
    EXPECT_EQ(colours.back(), 10);
    EXPECT_EQ(detector.writeTimeout(), 500);
    EXPECT_EQ(detector.readTimeout(), 1000);
    EXPECT_FALSE(detector.bufUpload());

    // The join makes sure the event has been delivered before the state is checked, so an
    // unchanged state is not just a matter of timing.
    std::thread([this] { detector.unplug(); }).join();
    EXPECT_TRUE(lumi.state.mf_UsbOpen) << "the library's thread changes nothing itself";
    runPosted();
    EXPECT_FALSE(lumi.state.mf_UsbOpen);
    EXPECT_EQ(lumi.state.mUsbHandle, UsbDetectorLink::kNoDevice);
    EXPECT_EQ(colours.back(), 7);

    std::thread([this] { detector.plugIn(); }).join();
    runPosted();
    EXPECT_TRUE(lumi.state.mf_UsbOpen);
    EXPECT_NE(lumi.state.mUsbHandle, UsbDetectorLink::kNoDevice);
    EXPECT_TRUE(detector.isOpen());

    const std::size_t shown = colours.size();
    lumi.pnpproce_KeyUp(1);
    EXPECT_TRUE(lumi.state.mf_UsbOpen);
    EXPECT_EQ(colours.size(), shown);

    // An arrival that cannot be opened leaves the state as it was.
    lumi.pnpproce_KeyUp(0);
    detector.setRefusals(false, false);
    {
        SimulatedUsbDetector absent;
        absent.unplug();
        LumiLink other(absent, boards);
        // Event 3 leads to an opening attempt. This link has no host callbacks at all, so it must
        // also cope without them.
        other.pnpproce_KeyUp(3);
        EXPECT_TRUE(messages.sawText(QStringLiteral("无法打开CH375设备")));
        EXPECT_FALSE(other.state.mf_UsbOpen);
        other.OpenUsbDevice();
        EXPECT_FALSE(other.state.mf_UsbOpen);
    }
}

TEST_F(LumiLinkTest, InterruptValueAndRefusals)
{
    detector.setRefusals(true, true);
    lumi.OpenUsbDevice();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("设置监视CH372/CH375设备插拔失败"));
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("无法调用中断False"));
    EXPECT_EQ(messages.shown[1].title, QStringLiteral("信息提示"));
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Critical);
    EXPECT_TRUE(lumi.state.mf_UsbOpen) << "the opening goes on";

    detector.setRefusals(false, false);
    lumi.OpenUsbDevice();
    EXPECT_EQ(lumi.state.gUsbIntValue, 255);
    detector.raiseInterrupt({1, 0xFF});
    detector.raiseInterrupt({2, 0x01});
    runPosted();
    EXPECT_EQ(lumi.state.gUsbIntValue, 0x3F);
}

TEST_F(LumiLinkTest, DrainEndsOnAnEmptyOrAFailedRead)
{
    lumi.OpenUsbDevice();
    detector.queueRead(Bytes8(64, 1));
    detector.queueRead(Bytes8(8, 1));
    lumi.DrainUsb();
    std::array<std::uint8_t, 64> buffer{};
    // Starts at 1 so that the 0 below must come from the read. A read that succeeds with no bytes
    // means that nothing is waiting.
    std::size_t length = 1;
    EXPECT_TRUE(detector.readData(buffer, length));
    EXPECT_EQ(length, 0u) << "both answers were read away";

    detector.failReads(100);
    const std::int64_t t0 = clock.nowMs();
    lumi.DrainUsb();
    EXPECT_TRUE(sawLog(QStringLiteral("读空USB，未回应。")));
    EXPECT_GE(clock.nowMs() - t0, 200);

    // A detector that streams without end does not hold the drain for ever.
    detector.failReads(0);
    detector.writeData(Bytes8{0xAA, 0x02, 0x55});
    // That the call returns at all shows the limit at work; the sample count shows that it did
    // read from the stream.
    lumi.DrainUsb();
    EXPECT_GT(detector.samplesSent(), 0);
}

TEST_F(LumiLinkTest, RunEndStopsTheDetector)
{
    lumi.OpenUsbDevice();
    lumi.mf_LumiOn = true;
    // Recreates what a successful start leaves behind: a streaming detector, buffered upload and a
    // read timeout of 0. setTimeout takes the write timeout first, then the read timeout.
    detector.writeData(Bytes8{0xAA, 0x02, 0x55});
    detector.setBufUpload(true);
    detector.setTimeout(500, 0);
    lumi.LumiRunEnd();
    EXPECT_FALSE(detector.streaming());
    EXPECT_FALSE(detector.bufUpload());
    EXPECT_EQ(detector.readTimeout(), 1000);

    lumi.CloseUsbDevice();
    EXPECT_FALSE(detector.isOpen());
    EXPECT_FALSE(lumi.state.mf_UsbOpen);
    detector.unplug();
    runPosted();
    EXPECT_TRUE(posted.empty()) << "the notification was removed";
}

TEST_F(LumiLinkTest, MaintenanceOperations)
{
    EXPECT_EQ(LumiLink::FormatHexByte(5), QStringLiteral("05 "));
    EXPECT_EQ(LumiLink::FormatHexByte(0xAB), QStringLiteral("AB "));
    EXPECT_EQ(LumiLink::FormatHexByte(0x1234), QStringLiteral("1234 "));

    lumi.OpenUsbDevice();
    EXPECT_FALSE(lumi.UsbDownData(QByteArray(4097, 'x'), 4097));
    EXPECT_TRUE(messages.sawText(QStringLiteral("单次下传数据长度超过4096字节")));
    QByteArray up;
    EXPECT_FALSE(lumi.UsbUpData(up, 4097));
    EXPECT_TRUE(messages.sawText(QStringLiteral("单次上传数据长度超过4096字节")));
    EXPECT_TRUE(detector.written().empty());
    EXPECT_TRUE(lumi.UsbDownData("abc", 3));
    const auto w = detector.written();
    // A command packet goes first and the data follow in a write of their own. The second command
    // byte is the complement of the first: 0xA2 + 0x5D = 0xFF.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0][0], 0xA2);
    EXPECT_EQ(w[0][1], 0x5D);
    EXPECT_EQ(w[1], (Bytes8{'a', 'b', 'c'}));
    detector.setWritesFail(true);
    EXPECT_FALSE(lumi.UsbUpData(up, 10));
    EXPECT_TRUE(messages.sawText(QStringLiteral("CH375WriteData 发送命令失败,DEF_CMD_CLEAR_UP")));

    (void)sent();
    lumi.ClearEEPROM();
    const auto frames = sentFrames();
    // One save for each four-byte record: 48 of them cover addresses 0 to 191, with the record
    // address in data byte 1.
    ASSERT_EQ(frames.size(), 48u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].number, number("ySaveQqEEPROM4"));
        EXPECT_EQ(frames[i].data[1], 4 * i);
    }
}

// The L board's memory, answered block by block as the board does.
TEST_F(LumiLinkTest, RamBlocksIntoTheCurrentCurve)
{
    // Two blocks of 256 values fill 512 slots; the spare ones would show a write past the second
    // block.
    std::vector<float> workY(600, -1.0f);
    LumiLink l(detector, boards, LumiHost{nullptr, nullptr, nullptr, nullptr, [&] { return std::span<float>(workY); }});
    // A value is the word's distance from 32768 times this scale, so 32778 becomes 10 * 0.5 = 5.
    link->readings.mCurrentScale = 0.5f;
    // Builds one block as a reply: an 8-byte header echoing the command number, then 64 groups of
    // four words, high byte first, each group closed by its own check and end byte. That makes 8 +
    // 64 * 10 = 648 bytes for 256 words.
    const auto replyBlock = [this](int block) {
        const std::int32_t echo = number("lReadRamN8");
        Bytes out{kSync1, kSync2, kSync3, 0, static_cast<std::uint8_t>(echo >> 8),
                  static_cast<std::uint8_t>(echo), 64};
        out.push_back(checkByte(out));
        for (int g = 0; g < 64; ++g) {
            std::array<std::uint8_t, 8> group{};
            for (int w = 0; w < 4; ++w) {
                const int k = g * 4 + w;
                const int word = block == 0 ? 32768 + k : 32768 - k;
                group[2 * w] = static_cast<std::uint8_t>(word >> 8);
                group[2 * w + 1] = static_cast<std::uint8_t>(word & 0xFF);
            }
            out.insert(out.end(), group.begin(), group.end());
            out.push_back(checkByte(group));
            out.push_back(kEndByte);
        }
        return out;
    };
    // In the second round the second request goes unanswered: the first block must still reach the
    // curve, while the slots of the second keep their -1.
    for (int blocksAnswered : {2, 1}) {
        SCOPED_TRACE(blocksAnswered);
        workY.assign(600, -1.0f);
        int reads = 0;
        Bytes pending; // a frame leaves the host in parts
        instrument->onBytesArrived = [&] {
            const Bytes in = instrument->read(0);
            pending.insert(pending.end(), in.begin(), in.end());
            while (pending.size() >= 18) {
                // Bytes 4 and 5 of a frame hold the command number. Other commands, and reads
                // beyond the allowed count, are taken out without a reply.
                if (pending[4] * 256 + pending[5] == number("lReadRamN8") && reads < blocksAnswered)
                    reply(replyBlock(reads++));
                pending.erase(pending.begin(), pending.begin() + 18);
            }
        };
        l.ReadRamBlocks();
        // The callback refers to reads and pending, which end with this round, so it must not stay
        // installed.
        instrument->onBytesArrived = nullptr;
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(workY[static_cast<std::size_t>(k)], 0.5f * k);
            EXPECT_EQ(workY[static_cast<std::size_t>(256 + k)], blocksAnswered == 2 ? -0.5f * k : -1.0f);
        }
        EXPECT_EQ(workY[512], -1.0f);
    }
    EXPECT_TRUE(messages.sawText(QStringLiteral("电化学工作站仪器未联机！"))) << "the missing block timed out";
}

} // namespace
} // namespace kvn::lumi
