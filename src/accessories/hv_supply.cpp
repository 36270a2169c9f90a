/*
 * Runs an external high-voltage supply over a serial port and draws the current it reports. A
 * start sets the tick counts and enables the timer, whose ticks then step phase from 0 to 4,
 * sending commands at the changes and querying the current in between. Replies are parsed into
 * readings, and count is both the number stored and the index of the next one. The trace can be
 * redrawn from that store at any scale. The port number is shared with the owner through a
 * reference, so a choice made here is seen there.
 */
#include "accessories/hv_supply.h"

#include "core/gbk.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_files.h"
#include "core/user_messages.h"
#include "plot/plot_state.h"

#include <QDir>

#include <algorithm>

namespace kvn::accessories {

namespace {

constexpr std::int32_t kStopVolts = 500;
constexpr int kTickMs = 500;
constexpr std::uint8_t kCr = 13;
constexpr int kReplyLength = 5; // four digits and CR
constexpr std::int32_t kLeastScale = 2;
constexpr std::int32_t kMostScale = 16384;
constexpr int kZeroLineColour = 8;

struct FieldRule {
    std::int32_t HvSupply::*value;
    std::int32_t low, high, fallback;
};

const FieldRule& ruleOf(HvField f)
{
    // Indexed by the enum's value, so the rows must stay in the order of HvField. The member
    // pointer lets entryChanged and load set a field without a case for each.
    static const FieldRule rules[] = {
        {&HvSupply::injectionVoltage, 0, 5000, 500},
        {&HvSupply::injectionTime, 1, 100, 5},
        {&HvSupply::separationVoltage, 0, 5000, 2000},
        {&HvSupply::separationTime, 1, 10000, 2000},
    };
    return rules[static_cast<int>(f)];
}

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

QString secondsText(std::int32_t k) { return formatPicture(k / 2.0, QStringLiteral("0.0")); }

} // namespace

QByteArray hvVoltageCommand(std::int32_t volts)
{
    // 500 becomes "U10500" and CR: the 1 belongs to the command, the volts are the 0500 after it.
    QByteArray digits = QByteArray::number(volts).rightJustified(4, '0');
    return "U1" + digits.right(4) + char(kCr);
}

QByteArray hvSwitchCommand(char output) { return QByteArray("S") + output + char(kCr); }

HvSupply::HvSupply(CommPort& port, std::int16_t& gHvCommPort, HvSupplyHost host)
    : Pic(400, 512), mPort(port), mHvCommPort(gHvCommPort), mHost(std::move(host)),
      mTimer(Clock::current().createTimer())
{
    Pic.setScale(0, 0, kTraceWidth, 2 * kZeroLine);
    mTimer->setInterval(kTickMs);
    mTimer->onTimeout = [this] { Timer高压_Timer(); };
    // Comes last because it draws the empty trace, which needs the scale of Pic set above.
    load();
}

HvSupply::~HvSupply() { mTimer->onTimeout = nullptr; }

QString HvSupply::defaultText(HvField field) { return plainNumberText(ruleOf(field).fallback); }

QString HvSupply::entryChanged(HvField field, const QString& text)
{
    const FieldRule& rule = ruleOf(field);
    double v = 0;
    // Text that is no number stores the default, so "abc" as injection time gives 5, while "250"
    // is a number and is held to 100. The returned text gives itself when entered again, so the
    // window's write-back settles after one more pass.
    if (!isNumericText(text, &v)) {
        this->*rule.value = rule.fallback;
        return defaultText(field);
    }
    const std::int32_t n = std::clamp(roundToInt32(v), rule.low, rule.high);
    this->*rule.value = n;
    return plainNumberText(n);
}

void HvSupply::send(const QByteArray& bytes)
{
    // A closed port takes nothing; the supply then simply does not follow.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    mPort.write(std::span<const std::uint8_t>(p, static_cast<std::size_t>(bytes.size())));
}

void HvSupply::sendVoltageAndSwitch(std::int32_t volts, char output)
{
    send(hvVoltageCommand(volts));
    // The supply needs a second to settle on the voltage before the output switches.
    if (mHost.WaitTicks)
        mHost.WaitTicks(10);
    send(hvSwitchCommand(output));
}

void HvSupply::Cmd_停止_Click()
{
    // The timer goes off first: the wait between the two commands lets window events run, and a
    // tick in it would carry the run on.
    mTimer->setEnabled(false);
    sendVoltageAndSwitch(kStopVolts, '0');
}

void HvSupply::Cmd_加样_Click() { sendVoltageAndSwitch(injectionVoltage, '1'); }
void HvSupply::Cmd_分离_Click() { sendVoltageAndSwitch(separationVoltage, '2'); }

void HvSupply::Cmd_开始_Click()
{
    count = 0;
    phase = 0;
    // Two ticks make a second, so 5 s is 10 readings. The times are fixed here, and editing them
    // later does not change a run under way; the voltages are read when their phase sends them.
    injectionTicks = injectionTime * 2;
    separationTicks = separationTime * 2;
    clearTrace();
    mTimer->setInterval(kTickMs);
    mTimer->setEnabled(true);
    changed();
}

void HvSupply::Timer高压_Timer()
{
    // A tick does one phase's work. With 10 injection ticks, tick 1 switches the injection on,
    // ticks 2 to 11 query, tick 12 finds the count at 0 and only moves the phase on, and tick 13
    // switches to separation. Phase 4 sends the stop, which also ends the ticks.
    switch (phase) {
    case 0:
        Cmd_加样_Click();
        phase = 1;
        break;
    case 1:
        if (injectionTicks <= 0) {
            phase = 2;
        } else {
            ReadHvCurrent();
            --injectionTicks;
        }
        break;
    case 2:
        Cmd_分离_Click();
        phase = 3;
        break;
    case 3:
        if (separationTicks <= 0) {
            phase = 4;
        } else {
            ReadHvCurrent();
            --separationTicks;
        }
        break;
    default:
        Cmd_停止_Click();
        break;
    }
}

std::vector<std::int32_t> hvReadingsOf(std::span<const std::uint8_t> in)
{
    std::vector<std::int32_t> out;
    std::size_t i = 0;
    // The search for CR starts after four bytes, so a CR among those four does not end a reply.
    // From "23", CR, "0456", CR, "0789", CR the first four bytes are not all digits, everything up
    // to the second CR is dropped, and 789 is the one reading. A tail without CR gives nothing.
    while (i + 4 <= in.size()) {
        std::size_t cr = i + 4;
        while (cr < in.size() && in[cr] != kCr)
            ++cr;
        if (cr >= in.size())
            break;
        // Bytes out of step with the pattern are passed over up to the next CR; a reply
        // that is not four digits is no reading.
        if (std::all_of(in.begin() + static_cast<std::ptrdiff_t>(i), in.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        isDigit))
            out.push_back((in[i] - '0') * 1000 + (in[i + 1] - '0') * 100 + (in[i + 2] - '0') * 10 + (in[i + 3] - '0'));
        i = cr + 1;
    }
    return out;
}

void HvSupply::ReadHvCurrent()
{
    send(QByteArray("I"));
    const std::size_t waiting = mPort.bytesWaiting();
    if (waiting < kReplyLength)
        return; // the reply to this query comes in at a later tick
    // Whole replies are taken and the rest stays in the port: of 12 bytes waiting, 10 are read and
    // 2 wait for the remainder of their reply.
    const Bytes in = mPort.read(waiting - waiting % kReplyLength);
    // The store holds indices 0-10000: a longer run keeps its first readings.
    for (const std::int32_t reading : hvReadingsOf(in)) {
        if (count >= kReadingCapacity)
            break;
        readings[static_cast<std::size_t>(count)] = reading;
        // Plots at index count, so it must run after the reading is stored and before count moves
        // on.
        PlotHvPoint();
        ++count;
    }
}

void HvSupply::clearTrace()
{
    Pic.cls();
    Pic.line(0, kZeroLine, kTraceWidth, kZeroLine, PaletteColor(kZeroLineColour));
    Pic.setCurrentX(0);
    Pic.setCurrentY(kZeroLine);
}

void HvSupply::drawPoint(std::int32_t k)
{
    const std::int32_t v = readings[static_cast<std::size_t>(k)];
    const double x = k % kTraceWidth;
    // At full scale 64 a reading of 32 lies at 512 - 256 = 256 and one of 64 at the top edge, 0.
    // Reading 1605 falls at x = 5 in colour slot 2.
    const double y = roundToInt32(kZeroLine - static_cast<double>(v) * kZeroLine / fullScale);
    // Each sweep of 800 readings (400 s) has its own colour; the pen runs on across the
    // wrap, so a new sweep starts with a line back to the left.
    const int slot = (k / kTraceWidth) % 8;
    Pic.lineTo(x, y, mHost.slotColor ? mHost.slotColor(slot) : gCurveColor()[static_cast<std::size_t>(slot)]);
}

void HvSupply::PlotHvPoint()
{
    const std::int32_t k = count;
    Text_XY = QStringLiteral("X=") + secondsText(k) + QStringLiteral("  Y=") +
              signedNumberText(readings[static_cast<std::size_t>(k)]);
    drawPoint(k);
    changed();
}

void HvSupply::RedrawHvPlot()
{
    Text_图框最大值 = plainNumberText(fullScale);
    Text_HF = plainNumberText(fullScale / 2);
    Text_Zero = QStringLiteral("0");
    clearTrace();
    for (std::int32_t k = 0; k < count; ++k)
        drawPoint(k);
    changed();
}

void HvSupply::Cmd_M_Click()
{
    // From the start value 64, halving and doubling between 2 and 16384 stay on powers of two, so
    // a step up undoes a step down except at the limits.
    fullScale = std::max(kLeastScale, roundToInt32(fullScale / 2.0));
    RedrawHvPlot();
}

void HvSupply::Cmd_P_Click()
{
    fullScale = std::min(kMostScale, fullScale * 2);
    RedrawHvPlot();
}

QString HvSupply::exportText() const
{
    QString text;
    for (std::int32_t k = 0; k < count; ++k)
        text += secondsText(k) + signedNumberText(readings[static_cast<std::size_t>(k)]) +
                QStringLiteral(" \r\n");
    return text;
}

QString HvSupply::exportPath() { return dataFile(kHvExportName); }

bool HvSupply::Cmd_导出文本_Click()
{
    if (replaceFile(exportPath(), toGbk(exportText())))
        return true;
    // The readings are still in the window; the user learns that the file is not there.
    UserMessages::current().inform(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(exportPath()),
                                   QStringLiteral("高压电源"), MsgIcon::Warning);
    return false;
}

void HvSupply::Option_chuankou_Click(int p)
{
    if (p < 1 || p > 16)
        return;
    checkedPort = static_cast<std::int16_t>(p);
    mHvCommPort = static_cast<std::int16_t>(p);
    // The port is closed before its number changes, as a port that is open may refuse a new
    // number.
    mPort.close();
    mPort.setCommPort(static_cast<std::int16_t>(p));
    mPort.open();
    changed();
}

void HvSupply::Form_Activate()
{
    // The supply's own port is closed first: an open port would make every probe fail.
    mPort.close();
    for (int p = 16; p >= 1; --p) {
        mPort.setCommPort(static_cast<std::int16_t>(p));
        portEnabled[static_cast<std::size_t>(p)] = mPort.open();
        mPort.close();
    }
    // The probing leaves the port closed and set to number 1, so the chosen number is put back.
    // Option_chuankou_Click opens the port itself, hence the isOpen test before a second attempt.
    if (mHvCommPort >= 1 && mHvCommPort <= 16) {
        mPort.setCommPort(mHvCommPort);
        if (checkedPort != mHvCommPort)
            Option_chuankou_Click(mHvCommPort);
        if (!mPort.isOpen())
            mPort.open();
    }
    changed();
}

void HvSupply::Cmd_释放工作站串口_Click()
{
    // Must come before the probing, which would otherwise find the instrument's port taken and
    // mark it as not available.
    if (mHost.closeInstrumentPort)
        mHost.closeInstrumentPort();
    Form_Activate();
}

void HvSupply::Cmd_退出_Click()
{
    mTimer->setEnabled(false);
    mPort.close();
    load();
}

void HvSupply::load()
{
    for (HvField f : {HvField::InjectionVoltage, HvField::InjectionTime, HvField::SeparationVoltage,
                      HvField::SeparationTime}) {
        const FieldRule& rule = ruleOf(f);
        this->*rule.value = rule.fallback;
    }
    fullScale = kStartScale;
    phase = 0;
    injectionTicks = 0;
    separationTicks = 0;
    // Cleared before the redraw below, which then draws just the zero line. The checked port is
    // not reset, so the choice outlives a closing of the window.
    count = 0;
    readings.fill(0);
    Text_XY.clear();
    RedrawHvPlot();
}

void HvSupply::changed()
{
    if (onChanged)
        onChanged();
}

} // namespace kvn::accessories
