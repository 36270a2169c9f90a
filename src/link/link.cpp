/*
 * Builds instrument command frames in buffers shared through the link state, sends them, and waits
 * for the answers. Sending clears gf_ReplyDone; a 50 ms timer then reads the port, feeds the reply
 * parser and counts gTickCount down. The waits run on the caller's thread and only pump events, so
 * they depend on that timer for both the answer and the time-out. While a scan is acquiring, the
 * timer gives the incoming bytes to the stream decoder instead of the reply parser, then runs the
 * data mode's sample handler, the plot and the status line.
 */
#include "link/link.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/command_descs.h"
#include "link/comm_port.h"
#include "link/frame.h"
#include "link/reply_parser.h"
#include "link/stream_decoder.h"

#include <QTime>

#include <stdexcept>

namespace kvn {

namespace {

Link* gCurrentLink = nullptr;

constexpr int kTimer1IntervalMs = 50;
// Loaded straight into gTickCount, so it counts timer ticks, not the doubled units of WaitTicks.
constexpr std::int16_t kReplyTimeoutTicks = 20;

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

Link::Link(Transport& port, RunState& runState, LinkHost linkHost)
    : host(std::move(linkHost)), run(runState), mPort(&port),
      mTimer1(Clock::current().createTimer())
{
    timeOfDay = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
    InitCommandTable();
    mTimer1->setInterval(kTimer1IntervalMs);
    // The callback keeps a bare this. That holds because the link owns the timer and cannot be
    // copied.
    mTimer1->onTimeout = [this] { Timer1(); };
    mTimer1->setEnabled(true);
}

Link::~Link()
{
    // Destroying a link that is not the installed one leaves the installed one in place.
    if (gCurrentLink == this)
        gCurrentLink = nullptr;
}

Link& Link::current()
{
    // Callers get a reference and need no null check, so a missing link has to throw here.
    if (!gCurrentLink)
        throw std::logic_error("no link installed");
    return *gCurrentLink;
}

void Link::setCurrent(Link* link) { gCurrentLink = link; }

// --- Command table ---

void Link::InitCommandTable()
{
    // Without this reset a second call would append to the 160 entries already there and throw at
    // the 201-entry limit.
    state.table = CommandTable{};
    for (const auto& c : kCommands)
        AddCommand(c.number, c.name);
}

void Link::AddCommand(std::int32_t number, std::string_view name)
{
    auto& t = state.table;
    // The count is a public field, so both ends are checked before it indexes the arrays.
    if (t.gCmdCount < 0 || t.gCmdCount >= kCommandCapacity)
        throw RangeError("command table full");
    t.gCmdNames[t.gCmdCount] = std::string(name);
    t.gCmdNumbers[t.gCmdCount] = number;
    ++t.gCmdCount;
}

void Link::SetCommand(std::string_view name)
{
    // 0 doubles as "not found", so no table entry may use it as its number.
    state.gCmdNumber = 0;
    // Entries not yet filled hold an empty name and number 0, so an empty name finds one
    // of them and counts as not found.
    for (int i = 0; i < kCommandCapacity; ++i) {
        // The first match wins if a name was entered twice.
        if (state.table.gCmdNames[i] == name) {
            state.gCmdNumber = state.table.gCmdNumbers[i];
            break;
        }
    }
    if (state.gCmdNumber == 0)
        UserMessages::current().inform(QStringLiteral("未找到通信命令号！"), QString(),
                                       MsgIcon::None);
    auto& h = state.gCmdHeader;
    h[3] = kFrameCommand;
    // High byte first: number 0x1234 puts 0x12 in byte 4 and 0x34 in byte 5.
    h[4] = static_cast<std::uint8_t>((state.gCmdNumber >> 8) & 0xFF);
    h[5] = static_cast<std::uint8_t>(state.gCmdNumber & 0xFF);
    h[6] = 1;
    // Arguments of the previous command would otherwise travel in the bytes this one leaves unset.
    ClearFrameData();
}

// --- Frames ---

void Link::writeOut(std::span<const std::uint8_t> bytes)
{
    // A refused write (port closed) is not reported here; the missing reply shows as the
    // time-out of the following WaitReply.
    if (mPort->isOpen())
        mPort->write(bytes);
}

// Fills in only the sync bytes, the checks and the end byte; header bytes 3-6 must already be set
// by the caller.
void Link::sendFramed(std::span<const std::uint8_t> data)
{
    auto& h = state.gCmdHeader;
    h[0] = kSync1;
    h[1] = kSync2;
    h[2] = kSync3;
    // Covers bytes 0-6, so it comes after all of them. For a run-state header F7 74 79 03 01 0F 01
    // the sum is 504, which is 248 modulo 256, and the check is 8.
    h[7] = checkByte(std::span(h).first(7));
    state.gCmdTrailer[0] = checkByte(data);
    state.gCmdTrailer[1] = kEndByte;
    // Cleared before the first byte leaves, so the completion of an earlier command is not taken
    // for this one's.
    state.gf_ReplyDone = false;
    writeOut(h);
    writeOut(data);
    writeOut(state.gCmdTrailer);
}

void Link::SendFrame() { sendFramed(state.gCmdData); }

void Link::SendBlockFrame() { sendFramed(state.gBlockData); }

void Link::ClearFrameData() { state.gCmdData.fill(0); }

// Writes the header directly because the number is not in the command table. gCmdNumber therefore
// keeps the value of the last SetCommand.
void Link::SendRunState(std::uint8_t runState)
{
    auto& h = state.gCmdHeader;
    h[3] = kFrameRunState;
    h[4] = kRunStateCommand >> 8;
    h[5] = kRunStateCommand & 0xFF;
    h[6] = 1;
    ClearFrameData();
    state.gCmdData[0] = runState;
    SendFrame();
}

void Link::SendScanDirection(std::uint8_t direction)
{
    auto& h = state.gCmdHeader;
    h[3] = kFrameRunState;
    h[4] = kRunStateCommand >> 8;
    h[5] = kRunStateCommand & 0xFF;
    h[6] = 1;
    ClearFrameData();
    state.gCmdData[0] = 8; // scan-direction sub-command of the run-state frame
    state.gCmdData[7] = direction;
    SendFrame();
}

bool Link::SendSampleRun(std::uint8_t mode, std::int32_t count)
{
    auto& h = state.gCmdHeader;
    h[3] = kFrameCommand;
    h[4] = kSampleRunCommand >> 8;
    h[5] = kSampleRunCommand & 0xFF;
    h[6] = 1;
    ClearFrameData();
    state.gCmdData[1] = mode;
    try {
        // Only the low 16 bits of the count travel; the remainder keeps the sign of the
        // count, so a negative count does not fit its bytes.
        const std::int32_t low = count % 65536;
        // Count 70000 leaves 4464, sent as 17 and 112. Count -1 fails at the second byte, while
        // -65536 leaves 0 and is sent.
        state.gCmdData[2] = toByte(low / 256);
        state.gCmdData[3] = toByte(low % 256);
    } catch (const RangeError&) {
        return false;
    }
    SendFrame();
    return true;
}

bool Link::sendCommand(std::string_view name,
                       const std::function<void(std::array<std::uint8_t, 8>&)>& fill)
{
    // Must run before fill, because it clears the data bytes.
    SetCommand(name);
    if (fill) {
        try {
            fill(state.gCmdData);
        } catch (const RangeError&) {
            // The buffers and gCmdNumber already hold the new command, but gf_ReplyDone still
            // describes the previous one.
            return false;
        }
    }
    SendFrame();
    return true;
}

// --- Waits and port ---

void Link::WaitTicks(std::int16_t n)
{
    // One unit is two timer ticks, nominally 100 ms, so n = 10 loads 20. The doubled value must
    // fit 16 bits, which limits n to 16383.
    state.gTickCount = static_cast<std::int16_t>(2 * n);
    // The clock is already overwritten here, so a call with 0 also ends any other wait running on
    // it.
    if (n <= 0)
        return;
    // Timer1 runs from these events; without them the count would never fall.
    while (state.gTickCount > 0)
        processPendingEvents();
}

void Link::WaitSeconds(float seconds)
{
    const double t0 = timeOfDay();
    for (;;) {
        double d = timeOfDay() - t0;
        // Started at 86399.5 and read at 0.5, d is -86399 and becomes 1 second. The margin of 10
        // keeps a small backward clock correction from counting as midnight.
        if (d < -10)
            d += 86400; // the day changed
        if (d > seconds)
            return;
        processPendingEvents();
    }
}

bool Link::WaitReply()
{
    state.gTickCount = kReplyTimeoutTicks;
    while (state.gTickCount > 0) {
        // Tested before any event is processed, so a reply that is already complete returns at
        // once.
        if (state.gf_ReplyDone)
            return true;
        processPendingEvents();
    }
    if (host.DisplayLogLine)
        host.DisplayLogLine(QStringLiteral("通信超时2S"));
    UserMessages::current().inform(
        QStringLiteral("电化学工作站仪器未联机！") + kCrLf + kCrLf +
            QStringLiteral("请检查：仪器是否开机、通信电缆是否可靠连接。") + kCrLf + kCrLf +
            QStringLiteral("请通过菜单<系统设置_串口设置>正确选择串行端口，按<联机测试>。"),
        QStringLiteral("联机测试"), MsgIcon::Warning);
    // A time-out also ends the run. The flag changes before RefreshMenu, which shows the state
    // that follows from it.
    run.f_Running = false;
    if (host.RefreshMenu)
        host.RefreshMenu();
    return false;
}

bool Link::OpenCommPort()
{
    // Null for a transport without port numbers; it is then opened as it is, and a failure is
    // reported as an invalid port.
    auto* numbered = dynamic_cast<CommPort*>(mPort);
    // Choosing the port of an open port is refused and the refusal ignored: an open port
    // stays open on its current number.
    if (numbered && !numbered->isOpen())
        numbered->setCommPort(commPort());
    if (mPort->isOpen() || mPort->open())
        return true;
    const int error = numbered ? numbered->openError() : kErrInvalidPort;
    const QString reason =
        error == kErrInvalidPort
            ? QStringLiteral(" 该端口无效！请通过菜单 [系统设置\\串口设置] 重新选择。")
            : QStringLiteral(" ( Error =") + QString::number(error) + QStringLiteral(" )");
    UserMessages::current().inform(QStringLiteral("无法打开串行口 COM") +
                                       QString::number(commPort()) + QStringLiteral("，") +
                                       reason,
                                   QStringLiteral("串口检测"), MsgIcon::Warning);
    return false;
}

void Link::ReadCommEmpty()
{
    if (mPort->isOpen())
        mPort->read(0);
}

// --- Receive timer ---

void Link::Timer1()
{
    // Counted before the port is checked, so that waits also end while the port is closed.
    if (state.gTickCount > 0)
        --state.gTickCount;
    if (!mPort->isOpen())
        return;
    std::size_t waiting = mPort->bytesWaiting();
    if (waiting == 0)
        return;
    if (waiting > kInputBufferSize)
        waiting = kInputBufferSize;
    if (run.mRTScanStatus != ScanAcquiring) {
        const Bytes bytes = mPort->read(waiting);
        parseReplyBytes(bytes, parser, state, host);
        return;
    }
    acquireTick(waiting);
}

void Link::acquireTick(std::size_t waiting)
{
    auto decoded = takeStreamRecords(*mPort, waiting, run.mTMode, readings, inputs, state.gVadZero);
    // Without a decoder result the whole tick is skipped, plot and status line included.
    if (!decoded)
        return;
    if (decoded->lastWord && inputs.gf_EngineerMode && *inputs.gf_EngineerMode && host.showTestAdc)
        host.showTestAdc(QString::number(*decoded->lastWord, 16).toUpper());

    // A local copy, because the hook takes the count by reference and may change it.
    std::int16_t count = decoded->count;
    // Each switch is reached through a pointer that may be unset, which reads as off.
    const bool wave = inputs.gShowResistWave && *inputs.gShowResistWave;
    const bool drift = inputs.gSuppressDrift && *inputs.gSuppressDrift;
    if (auto handler = sampleHandlerFor(run.mMonit, wave, drift);
        handler && host.takeSamples) {
        host.takeSamples(*handler, count);
        if (*handler == SampleHandler::TakeSamples17 && run.mf_LumiOn && host.ReadLumiPacket)
            host.ReadLumiPacket();
    }
    // Only exactly 0 flushes; the initial -1 means no backup is due.
    if (readings.mBackupCountdown == 0 && host.FlushAutoBackup)
        host.FlushAutoBackup();
    // The spectrum draws its points itself, one behind, after smoothing or blending them.
    if (!inputs.plnumtechnic || *inputs.plnumtechnic != 131) {
        if (run.mRingMode) {
            if (host.PlotRingSegments)
                host.PlotRingSegments();
        } else if (host.PlotCurve) {
            host.PlotCurve();
        }
    }
    showStatus();
}

void Link::showStatus()
{
    auto& r = readings;
    r.mStatusText.clear();
    if (r.mf_WindowOverflow) {
        // The pulse handlers report over-range only inside their sampling window.
        if (r.mf_WindowOverflow1)
            r.mStatusText += QStringLiteral("溢出F！ ");
        if (r.mf_WindowOverflow2)
            r.mStatusText += QStringLiteral("E2溢出F！");
    } else {
        if (r.mf_Overflow)
            r.mStatusText += QStringLiteral("溢出! ");
        if (r.mf_OverflowE2)
            r.mStatusText += QStringLiteral("E2溢出!");
        // Cleared once shown, so the text lasts only for ticks that saw an overflow. The window
        // flags above are left to their owners.
        r.mf_Overflow = false;
        r.mf_OverflowE2 = false;
    }
    if (run.mMonit == 10153) {
        const float current = r.mBatteryReading / inputs.RhScale;
        const float voltage = host.lastWorkY ? host.lastWorkY() : 0.0f;
        r.mStatusText += QStringLiteral("电量：") + formatPicture(r.mChargeAh, QStringLiteral("0.000000###")) +
                         QStringLiteral("  电流：") + formatPicture(current, QStringLiteral("0.000000###")) +
                         QStringLiteral("  电压：") + formatPicture(voltage, QStringLiteral("0.000000"));
    }
    // Sent even when empty, which removes the previous tick's text.
    if (host.showStatusText)
        host.showStatusText(r.mStatusText);
}

// --- Sample handlers by data mode ---

std::optional<SampleHandler> sampleHandlerFor(std::int32_t mMonit, bool showResistWave,
                                              bool suppressDrift)
{
    using H = SampleHandler;
    struct Entry {
        std::int32_t mode;
        H handler;
    };
    static constexpr Entry kHandlers[] = {
        {17, H::TakeSamples17},     {22, H::TakeSamples22},     {24, H::TakeSamples24},
        {33, H::TakeSamples33},     {34, H::TakeSamples34},     {35, H::TakeSamples35},
        {51, H::TakeSamples51},     {52, H::TakeSamples52},     {54, H::TakeSamples54},
        {55, H::TakeSamples55},     {153, H::TakeSamples153},   {170, H::TakeSamples170},
        {177, H::TakeSamples177},   {178, H::TakeSamples178},   {179, H::TakeSamples179},
        {193, H::TakeSamples193},   {209, H::TakeSamples209},   {211, H::TakeSamples211},
        {8209, H::TakeSamples8209}, {8225, H::TakeSamples8225}, {8226, H::TakeSamples8226},
        {8243, H::TakeSamples8243}, {10153, H::TakeSamples10153},
    };
    // Kept out of the table because its handler depends on the switches; the wave display wins
    // when both are on.
    if (mMonit == 271)
        return showResistWave ? H::TakeSamples271Wave
               : suppressDrift ? H::TakeSamples271Drift
                               : H::TakeSamples271;
    for (const auto& e : kHandlers)
        if (e.mode == mMonit)
            return e.handler;
    // With no handler, acquireTick stores no samples but still plots and updates the status.
    return std::nullopt;
}

} // namespace kvn
