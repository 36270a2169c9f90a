/*
 * Runs a luminescence detector over USB beside the instrument and averages its packets into the
 * points of a curve. OpenUsbDevice comes first; a run then goes through LumiRunSetup,
 * LumiAcquisitionStart, repeated ReadLumiPacket calls and LumiRunEnd. Plug events and interrupt
 * reports are posted to the window, where they update the shared state. Detector frames and
 * packets use one output and one input buffer in that state, so exchanges must not overlap. The
 * maintenance code at the end also reaches the instrument's own memory, through the board commands
 * and the instrument link.
 */
#include "link/lumi/lumi_link.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>

namespace kvn::lumi {

namespace {

using platform::UsbDetectorLink;

constexpr std::size_t kPacket = kLumiPacket;
constexpr int kSamplesPerPacket = 31;
constexpr std::size_t kParameterAnswer = 8;
constexpr int kParameterTries = 3;
constexpr int kShutterTries = 5;
constexpr int kOpenColour = 10;
constexpr int kClosedColour = 7;
// A drain ends after this many packets even if the detector still streams.
constexpr int kDrainLimit = 4096;
constexpr int kRamBlocks = 2;
constexpr int kRamWords = 256;
constexpr int kEepromEnd = 188;
const QString kInfoTitle = QStringLiteral("信息提示");

} // namespace

LumiLink::LumiLink(UsbDetectorLink& usb, boards::Boards& boards, LumiHost host)
    : mf_LumiOn(boards.link().run.mf_LumiOn), mUsb(usb), mBoards(boards), mHost(std::move(host))
{
}

LumiLink::~LumiLink()
{
    // No new callback after this; one already posted finds the link gone.
    mUsb.setDeviceNotify(nullptr);
    mUsb.setIntRoutine(nullptr);
    *mAlive = false;
}

void LumiLink::log(const QString& text)
{
    if (mHost.DisplayLogLine)
        mHost.DisplayLogLine(text);
}

void LumiLink::warn(const QString& text)
{
    UserMessages::current().inform(text, state.mUsbTitle, MsgIcon::Warning);
}

void LumiLink::postToWindow(std::function<void()> call)
{
    // The posted call holds only a weak reference, so it neither keeps the link alive nor touches
    // it once it is gone. This works as long as posted calls run on the thread that destroys the
    // link.
    std::weak_ptr<bool> alive = mAlive;
    auto guarded = [alive, call = std::move(call)] {
        if (auto a = alive.lock(); a && *a)
            call();
    };
    // Without a post hook the call runs at once, on whichever thread raised it.
    if (mHost.post)
        mHost.post(std::move(guarded));
    else
        guarded();
}

// --- Opening, plugging, the interrupt ---------------------------------------------------

void LumiLink::OpenUsbDevice()
{
    state.gUsbIndex = 0;
    // 255 means that no value has arrived: UsbInterruptRoutine masks its values to 0-63 and cannot
    // produce it.
    state.gUsbIntValue = 255;
    // Set before anything can fail below, because warn takes its title from here.
    state.mUsbTitle = QStringLiteral(" 信息提示 ");
    state.mUsbHandle = UsbDetectorLink::kNoDevice;
    // A refusal costs only the plug events; opening goes on.
    if (!mUsb.setDeviceNotify([this](int event) { UsbDeviceNotify(event); }))
        warn(QStringLiteral("设置监视CH372/CH375设备插拔失败"));
    state.mUsbHandle = mUsb.openDevice();
    if (state.mUsbHandle == UsbDetectorLink::kNoDevice) {
        // Both outcomes go through the plug handler, so the open flag and the status colour are
        // set in one place. With no handle held, the removal branch closes nothing.
        pnpproce_KeyUp(UsbDetectorLink::kDeviceRemoved);
        return;
    }
    pnpproce_KeyUp(UsbDetectorLink::kDeviceArrived);
    mUsb.setBufUpload(false);
    mUsb.setTimeout(500, 1000);
    if (!InstallUsbInterrupt())
        UserMessages::current().inform(QStringLiteral("无法调用中断") + QStringLiteral("False"), kInfoTitle,
                                       MsgIcon::Critical);
}

bool LumiLink::InstallUsbInterrupt()
{
    return mUsb.setIntRoutine([this](std::span<const std::uint8_t> data) { UsbInterruptRoutine(data); });
}

void LumiLink::UsbDeviceNotify(int event)
{
    // The library's thread only hands the event on.
    postToWindow([this, event] { pnpproce_KeyUp(event); });
}

void LumiLink::UsbInterruptRoutine(std::span<const std::uint8_t> data)
{
    // Both bytes are read below, so a shorter report is dropped.
    if (data.size() < 2)
        return;
    const std::uint8_t kind = data[0];
    // Copied out now, because the posted call may run after the callback's data is gone.
    const std::uint8_t value = data[1];
    // The key messages the routine posts are handled by nobody; only the value stays.
    if (kind == 1)
        postToWindow([this, value] { state.gUsbIntValue = value & 0x3F; });
}

void LumiLink::pnpproce_KeyUp(int keyCode)
{
    if (keyCode == UsbDetectorLink::kDeviceArrived) {
        // Opens only when no handle is held, so an arrival reported twice, or the one from
        // OpenUsbDevice, does not open the device again.
        if (state.mUsbHandle == UsbDetectorLink::kNoDevice) {
            state.mUsbHandle = mUsb.openDevice();
            if (state.mUsbHandle == UsbDetectorLink::kNoDevice) {
                UserMessages::current().inform(QStringLiteral("无法打开CH375设备"), kInfoTitle,
                                               MsgIcon::Critical);
                // The open flag and the status colour keep their old values.
                return;
            }
        }
        if (mHost.setStatusColour)
            mHost.setStatusColour(kOpenColour);
        state.mf_UsbOpen = true;
    } else if (keyCode == UsbDetectorLink::kDeviceRemoved) {
        // A repeated removal finds no handle and does not close twice.
        if (state.mUsbHandle != UsbDetectorLink::kNoDevice) {
            mUsb.closeDevice();
            state.mUsbHandle = UsbDetectorLink::kNoDevice;
        }
        state.mf_UsbOpen = false;
        if (mHost.setStatusColour)
            mHost.setStatusColour(kClosedColour);
    }
}

void LumiLink::CloseUsbDevice()
{
    // The callbacks go first, so the library raises no new plug event while the device is being
    // closed. The status colour is not touched here.
    mUsb.setDeviceNotify(nullptr);
    mUsb.setIntRoutine(nullptr);
    mUsb.closeDevice();
    state.mUsbHandle = UsbDetectorLink::kNoDevice;
    state.mf_UsbOpen = false;
}

// --- Frames -------------------------------------------------------------------------------

bool LumiLink::SendLumiFrame(std::int32_t length)
{
    // A length outside the buffer is cut to its bounds; a negative one becomes an empty write.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, kUsbBufferSize));
    return mUsb.writeData(std::span<const std::uint8_t>(state.UsbOutBuf.data(), n));
}

bool LumiLink::SendLumiPara()
{
    auto& out = state.UsbOutBuf;
    // Higher bits are dropped silently, unlike toByte of the instrument link, which throws: 300
    // becomes 44.
    const auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    out[0] = 0xAA;
    out[1] = 0x01;
    out[2] = byte(settings.gLumiGain);
    out[3] = byte(settings.gLumiFilter);
    out[4] = byte(settings.gLumiSetting3);
    // High byte first: a bias of 700 is sent as 2 and 188.
    out[5] = byte(settings.gLumiBias / 256);
    out[6] = byte(settings.gLumiBias % 256);
    out[7] = 0x55;
    if (!SendLumiFrame(8)) {
        warn(QStringLiteral("发送命令失败。"));
        // Only a refused write is reported here; a missing or wrong answer just returns false, and
        // LumiRunSetup retries.
        return false;
    }
    state.UsbInBuf = state.UsbOutBuf;
    std::size_t length = 0;
    // The answer's content means nothing to the host; its length does.
    return readPacket(length) && length == kParameterAnswer;
}

// A failed write is only shown to the user. LumiAcquisitionStart notices it by the packets that do
// not come.
void LumiLink::发光检测开始()
{
    state.UsbOutBuf[0] = 0xAA;
    state.UsbOutBuf[1] = 0x02;
    state.UsbOutBuf[2] = 0x55;
    if (!SendLumiFrame(3))
        warn(QStringLiteral("发送开始停止命令失败。"));
}

void LumiLink::发光检测停止()
{
    state.UsbOutBuf[0] = 0xAA;
    state.UsbOutBuf[1] = 0x03;
    state.UsbOutBuf[2] = 0x55;
    if (!SendLumiFrame(3))
        warn(QStringLiteral("发送开始停止命令失败。"));
}

// Asks for a full packet but may succeed with fewer bytes, so callers have to compare length as
// well as the result.
bool LumiLink::readPacket(std::size_t& length)
{
    return mUsb.readData(std::span<std::uint8_t>(state.UsbInBuf.data(), kPacket), length);
}

void LumiLink::DrainUsb()
{
    for (int i = 0; i < kDrainLimit; ++i) {
        std::size_t length = 0;
        if (!readPacket(length)) {
            // A detector that does not answer has nothing to drain; reading on would
            // never end while it is gone.
            log(QStringLiteral("读空USB，未回应。"));
            mBoards.link().WaitTicks(2);
            return;
        }
        // A successful read of nothing means the detector's queue is empty.
        if (length == 0)
            return;
    }
}

// --- Data packets -------------------------------------------------------------------------

void LumiLink::averagePacket()
{
    // The running sum and position live in the state because groups cross packet ends. With groups
    // of 4 starting fresh, 31 samples give 7 averages and carry 3 samples into the next packet.
    LumiAverager& a = state.averager;
    const std::span<float> curve = mHost.gWorkY2 ? mHost.gWorkY2() : std::span<float>();
    const auto size = static_cast<std::int64_t>(curve.size());
    const auto& in = state.UsbInBuf;
    for (int k = 0; k < kSamplesPerPacket; ++k) {
        // High byte first, after one leading byte that is skipped: 1 and 44 give 300. The last
        // sample uses bytes 61 and 62.
        const float sample = static_cast<float>(in[2 * k + 1] * 256 + in[2 * k + 2]);
        a.lastSample = sample;
        a.total += sample;
        // groupSize must be at least 1 here; ReadLumiPacket sets it so before each packet.
        a.position = (a.position + 1) % a.groupSize;
        if (a.position != 0)
            continue;
        a.lastAverage = a.total / static_cast<float>(a.groupSize);
        a.total = 0;
        // The curve ends at its array: averages beyond it are not stored.
        if (state.mLumiIndex >= size)
            continue;
        // While the index is negative, averages are counted but not stored, which drops the start
        // of the run. From -4, four averages are lost and the fifth becomes point 0.
        if (state.mLumiIndex >= 0)
            curve[static_cast<std::size_t>(state.mLumiIndex)] = a.lastAverage;
        ++state.mLumiIndex;
    }
}

bool LumiLink::ReadPacket64()
{
    std::size_t length = 0;
    return readPacket(length) && length == kPacket;
}

void LumiLink::ReadLumiPacket()
{
    // Two conversions of the sweep make one point of the curve; a count of 1 would give
    // a group of none, so it makes a group of one sample.
    state.averager.groupSize = std::max(1, roundToInt32(NumOverSample / 2.0));
    std::size_t length = 0;
    const bool ok = readPacket(length);
    if (ok && length == kPacket)
        averagePacket();
    // A short packet ends the call. After a full one a second is tried, so one call takes at most
    // 62 samples and a backlog can shrink.
    if (length != kPacket)
        return;
    if (readPacket(length) && length == kPacket)
        averagePacket();
}

// --- The run of technique 251 -------------------------------------------------------------

bool LumiLink::LumiRunSetup()
{
    state.mLumiIndex = -2;
    mUsb.setTimeout(500, 1000);
    // Packets left from an earlier run would otherwise be read as the answer to the settings.
    DrainUsb();
    for (int i = 0; i < kParameterTries; ++i) {
        if (SendLumiPara()) {
            log(QStringLiteral("发光检测仪设置参数成功"));
            state.mf_LumiParaOK = true;
            return true;
        }
    }
    UserMessages::current().inform(QStringLiteral("发光检测仪设置参数失败"), state.mUsbTitle, MsgIcon::Warning);
    // Besides stopping the run, this makes LumiAcquisitionStart refuse while the detector is in
    // use.
    state.mf_LumiParaOK = false;
    mBoards.link().run.f_Running = false;
    return false;
}

bool LumiLink::LumiAcquisitionStart()
{
    if (mf_LumiOn && !state.mf_LumiParaOK)
        return false;
    发光检测开始();
    bool open = false;
    // The first full packet is the sign that the shutter is open. It is used up by this test and
    // not averaged. The logged number counts down from 5 to 1.
    for (int attempt = kShutterTries; attempt >= 1 && !open; --attempt) {
        std::size_t length = 0;
        const bool ok = readPacket(length);
        if (ok && length == kPacket) {
            open = true;
        } else {
            log(plainNumberText(attempt) +
                (ok ? QStringLiteral("等待打开遮光片：") : QStringLiteral("等待打开遮光片，未回应：")));
        }
    }
    if (!open) {
        log(QStringLiteral("遮光片未打开，实验无法开始。"));
        mBoards.link().WaitTicks(10);
        mBoards.link().run.f_Running = false;
        return false;
    }
    // At least 1, since it divides below.
    const std::int32_t count = std::max<std::int32_t>(1, NumOverSample);
    // Sets how many averages are dropped: a count of 10 starts at -4, a count of 100 at 0.
    state.mLumiIndex = roundToInt32(-40.0 / count);
    // Switched on only after the shutter test; LumiRunEnd switches it off again and restores the
    // time-outs.
    mUsb.setBufUpload(true);
    mUsb.setTimeout(500, 0);
    return true;
}

void LumiLink::LumiRunEnd()
{
    if (!mf_LumiOn)
        return;
    mUsb.setTimeout(500, 1000);
    发光检测停止();
    mUsb.setBufUpload(false);
}

// --- Maintenance --------------------------------------------------------------------------

QString LumiLink::FormatHexByte(std::int32_t value)
{
    // 10 gives "0A " and 300 gives "12C ". A negative value prints as its 32-bit pattern, so -1
    // gives "FFFFFFFF ".
    QString text = QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
    if (value >= 0 && value < 16)
        text.prepend(QLatin1Char('0'));
    return text + QLatin1Char(' ');
}

bool LumiLink::writeCommand(std::uint8_t first, std::uint8_t second, std::int32_t length)
{
    // The length travels high byte first, 300 as 1 and 44; the last three bytes stay 0.
    const std::array<std::uint8_t, 7> command{first, second, static_cast<std::uint8_t>(length >> 8),
                                              static_cast<std::uint8_t>(length & 0xFF), 0, 0, 0};
    return mUsb.writeData(command);
}

bool LumiLink::UsbDownData(const QByteArray& text, std::int32_t length)
{
    if (length > kBlockLimit) {
        warn(QStringLiteral("单次下传数据长度超过4096字节"));
        return false;
    }
    // Never more than the text holds, so the count announced in the command equals the bytes that
    // follow. The limit above tests the requested length, even when the text is shorter.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(text.size())));
    if (!writeCommand(0xA2, 0x5D, static_cast<std::int32_t>(n))) {
        warn(QStringLiteral("CH375WriteData 发送命令失败,DEF_CMD_DOWN_DATA"));
        return false;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.constData());
    if (!mUsb.writeData(std::span<const std::uint8_t>(p, n))) {
        warn(QStringLiteral("CH375WriteData 下传数据失败"));
        return false;
    }
    return true;
}

bool LumiLink::UsbUpData(QByteArray& text, std::int32_t length)
{
    if (length > kBlockLimit) {
        warn(QStringLiteral("单次上传数据长度超过4096字节"));
        return false;
    }
    const std::int32_t n = std::max<std::int32_t>(0, length);
    // Both commands carry the same length and must precede the read, in this order.
    if (!writeCommand(0xA0, 0x5F, n)) {
        warn(QStringLiteral("CH375WriteData 发送命令失败,DEF_CMD_CLEAR_UP"));
        return false;
    }
    if (!writeCommand(0xA1, 0x5E, n)) {
        warn(QStringLiteral("CH375WriteData 发送命令失败,DEF_CMD_UP_DATA"));
        return false;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n));
    std::size_t got = 0;
    if (!mUsb.readData(buffer, got)) {
        warn(QStringLiteral("CH375ReadData 上传数据失败"));
        return false;
    }
    // Sized by the bytes received, which may be fewer than requested. On every failure above, text
    // keeps its old content.
    text = QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(got));
    return true;
}

void LumiLink::ReadRamBlocks()
{
    Link& link = mBoards.link();
    const std::span<float> curve = mHost.gWorkY ? mHost.gWorkY() : std::span<float>();
    const float scale = link.readings.mCurrentScale;
    mBoards.SendLSetPtRd(0);
    for (int block = 0; block < kRamBlocks; ++block) {
        mBoards.SendLReadRamN8(64);
        // The reply must echo the number of the command just sent. After a time-out or a foreign
        // reply the points already stored remain.
        if (!link.WaitReply() || link.state.gReplyNumber != link.state.gCmdNumber)
            return;
        const auto& r = link.state.ReplyBuffer;
        for (int w = 0; w < kRamWords; ++w) {
            // Block 1, word 3 is point 259; both blocks together fill points 0-511. A shorter
            // curve ends the whole read.
            const std::size_t index = static_cast<std::size_t>(block * kRamWords + w);
            if (index >= curve.size())
                return;
            // Two bytes, high first, with 32768 as zero: 128 and 0 give 0, 144 and 0 give 4096
            // times the scale.
            const int word = r[static_cast<std::size_t>(2 * w)] * 256 + r[static_cast<std::size_t>(2 * w + 1)];
            curve[index] = static_cast<float>(word - 32768) * scale;
        }
    }
}

void LumiLink::ClearEEPROM()
{
    // Steps of 4 from 0 to 188 make 48 commands, each writing zeros.
    for (int address = 0; address <= kEepromEnd; address += 4) {
        mBoards.SendYSaveQqEEPROM4(0, static_cast<std::uint8_t>(address), 0, 0, 0, 0, 0, 0);
        // Spaces the writes by two timer ticks, about 100 ms, so the whole pass takes roughly 5
        // seconds. Events are processed meanwhile, and no reply is checked.
        mBoards.link().WaitTicks(1);
    }
}

} // namespace kvn::lumi
