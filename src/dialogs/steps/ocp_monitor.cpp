/*
 * Measures the open-circuit potential inside a parameter dialog and can start the run at once,
 * after a countdown or when the potential has settled. Ticking the measure box zeroes the
 * converter, and refresh() then switches on a one-second timer. Each tick reads the instrument,
 * updates the ring of readings, the trace and the limits, and tests the armed start conditions.
 * The state of the dialog's boxes drives the control flow, so handlers often work by ticking or
 * clearing another box. All three ways of starting end in start(), which sets the global
 * confirmation state and hides the dialog.
 */
#include "dialogs/steps/ocp_monitor.h"

#include "core/number_text.h"
#include "core/run_state.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>

namespace kvn::dialogs {

namespace {

const QString kMeasure = QString::fromUtf8(kMeasureOpenE);
const QString kScale = QStringLiteral("Combo_VScale");
const QString kOpenE = QStringLiteral("Text_OpenE");
const QString kChange = QStringLiteral("Label_dOpenE0");
const QString kTimerBox = QStringLiteral("Check_Timer");
const QString kWait = QStringLiteral("Text_WaitOpenE");
const QString kStable = QStringLiteral("Check_Stable");
const QString kThreshold = QStringLiteral("Text_dOpenE");
const QString kAtOnce = QStringLiteral("Command_AtOnce");
const QString kToOpenE = QStringLiteral("Option_toOpenE");
const QString kToRefE = QStringLiteral("Option_toRefE");
const QString kAutoScale = QStringLiteral("Check_AutoScale");
const QString kTrace = QStringLiteral("P_dOpenE");
// 60 readings across, ±10 mV from the centre line.
constexpr PictureScale kTraceScale{0, 10, 60, -10};

constexpr std::uint32_t kArmed = 0x80FFFF;     // RGB(128, 255, 255)
constexpr std::uint32_t kButtonFace = 0xF0F0F0;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

// The sum is a double so that the mean keeps quarters of a count until it is rounded.
double sum(const std::array<std::uint16_t, 4>& w) { return double(w[0]) + w[1] + w[2] + w[3]; }

} // namespace

// The handlers given to the dialog capture this, so the monitor must live as long as the dialog
// can raise events.
OcpMonitor::OcpMonitor(ParamDialogModel& dialog, OcpInstrument& instrument, Clock& clock, RunState& run,
                       OcpMonitorOptions options)
    : mD(dialog), mInst(instrument), mRun(run), mOptions(options), mTimer(clock.createTimer())
{
    // The rest of the class counts ticks as seconds: the countdown, the 60 places of the ring and
    // the caption of the change all rely on this interval.
    mTimer->setInterval(1000);
    mTimer->setEnabled(false);
    mTimer->onTimeout = [this] { tick(); };
    mD.setText(kMeasure, QStringLiteral("测量开路电位"));
    mD.setText(kTimerBox, QStringLiteral("倒计时开始"));
    mD.setText(kStable, QStringLiteral("稳定后开始"));
    mD.setText(kAtOnce, QStringLiteral("立即开始"));
    mD.setText(kThreshold, QStringLiteral("2"));
    // Limits relative to the open-circuit potential, as the form is designed.
    mD.setChecked(kToOpenE, true);
    mD.onToggle(kMeasure, [this](bool on) { measureClick(on); });
    mD.onToggle(kTimerBox, [this](bool on) { timerBoxClick(on); });
    mD.onToggle(kStable, [this](bool on) { stableBoxClick(on); });
    mD.onClick(kAtOnce, [this] { atOnceClick(); });
    // The two options exclude each other by hand. Clearing the partner runs its handler with
    // false, which only refreshes, so the pair does not loop.
    mD.onToggle(kToOpenE, [this](bool on) {
        if (on)
            mD.setChecked(kToRefE, false);
        refresh();
    });
    mD.onToggle(kToRefE, [this](bool on) {
        if (on)
            mD.setChecked(kToOpenE, false);
        refresh();
    });
    mD.onTextChange(kWait, [this] { rewriteWholeText(kWait, 0, 10000, "10000"); });
    mD.onTextChange(kThreshold, [this] { rewriteWholeText(kThreshold, 1, 1000, "1"); });
    for (const char* box : {"Text_InitEtoOpenE", "Text_FinalEtoOpenE", "Text_InitEtoRefE", "Text_FinalEtoRefE"})
        mD.onTextChange(QString::fromUtf8(box), [this] { refresh(); });
}

// Detaches the callback, which holds a pointer to this object.
OcpMonitor::~OcpMonitor() { mTimer->onTimeout = nullptr; }

void OcpMonitor::rewriteWholeText(const QString& box, int low, int high, const char* fallback)
{
    // Writing the box raises its change event again; the flag ends that second call at once.
    if (mRewriting)
        return;
    mRewriting = true;
    // The sign is dropped, so -5 is taken as 5.
    const double v = std::fabs(readValueText(mD.text(box)));
    QString t = plainNumberText(v);
    // A wait of 12000 becomes 10000. In the threshold box, whose low limit is 1, both 0 and 2000
    // become 1. The text 0 is used only when the low limit is 0 or less.
    if (v > high || v < low)
        t = QString::fromUtf8(v > high || low > 0 ? fallback : "0");
    mD.setText(box, t);
    mRewriting = false;
}

void OcpMonitor::activate()
{
    mD.setText(kOpenE, QStringLiteral("0"));
    // Without a range supplied by the owner the list starts at 2.0.
    const float scale = mOptions.EvScale ? *mOptions.EvScale : 2.0f;
    mD.setItems(kScale, {QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("5.0"), QStringLiteral("10.0")});
    mD.setText(kScale, formatPicture(scale, QStringLiteral("#0.0")));
    restartTrace();
    // An armed start must not survive into the next showing, or the run could begin without a new
    // decision.
    mD.setChecked(kTimerBox, false);
    if (mOptions.stabilityStart)
        mD.setChecked(kStable, false);
    mD.setText(kWait, QString::fromUtf8(mOptions.countdown));
    mD.setText(kChange, QStringLiteral("60秒电位变化量"));
    mD.setChecked(kMeasure, false);
    refresh();
    // refresh() enables this button while measuring but does not disable it afterwards, so that is
    // done here.
    mD.setEnabled(kAtOnce, false);
}

void OcpMonitor::restartTrace()
{
    mTrace.clear();
    mRingIndex = 0;
    // Old readings stay in the ring, but mRingTop limits the search for maximum and minimum to
    // places written since the restart.
    mRingTop = 0;
    drawTrace();
}

void OcpMonitor::drawTrace()
{
    std::vector<PictureLine> lines;
    lines.reserve(mTrace.size());
    for (const TraceSegment& s : mTrace)
        lines.push_back({s.x0, s.y0, s.x1, s.y1, kRed});
    // The whole picture is sent again each time, because tick() also removes old segments.
    mD.setPicture(kTrace, kTraceScale, std::move(lines));
}

void OcpMonitor::refresh()
{
    // The box is the master switch: timer, colour and range list follow it. Code that clears the
    // box therefore calls refresh() afterwards.
    if (mD.checked(kMeasure)) {
        mD.setColor(kMeasure, kArmed);
        mTimer->setEnabled(true);
        mD.setEnabled(kScale, false);
        mD.setEnabled(kAtOnce, true);
    } else {
        mD.setColor(kMeasure, kButtonFace);
        mTimer->setEnabled(false);
        // The range is locked while measuring because mVoltsPerCount is worked out from it only
        // once, at the start.
        mD.setEnabled(kScale, true);
    }
    const bool toOpen = mD.checked(kToOpenE);
    for (const char* c : {"Label_toOpenE", "Text_InitEtoOpenE", "Text_FinalEtoOpenE"})
        mD.setEnabled(QString::fromUtf8(c), toOpen);
    for (const char* c : {"Label_toRefE", "Text_InitEtoRefE", "Text_FinalEtoRefE"})
        mD.setEnabled(QString::fromUtf8(c), !toOpen);
    // With an open-circuit potential of 0.2 V and an offset of 0.3 V the reference limit reads
    // 0.500. As each completed tick ends up here, the limits follow the measured potential.
    if (toOpen) {
        const float e = mD.number(kOpenE);
        mD.setText(QStringLiteral("Text_InitEtoRefE"),
                   formatPicture(e + mD.number(QStringLiteral("Text_InitEtoOpenE")), QStringLiteral("0.000#")));
        mD.setText(QStringLiteral("Text_FinalEtoRefE"),
                   formatPicture(e + mD.number(QStringLiteral("Text_FinalEtoOpenE")), QStringLiteral("0.000#")));
    }
    // Not every dialog has this box, so its presence is tested first.
    if (mD.has(kAutoScale)) {
        const bool manual = !mD.checked(kAutoScale);
        mD.setEnabled(QStringLiteral("Label_Scale"), manual);
        mD.setEnabled(QStringLiteral("Combo_AScale"), manual);
    }
}

void OcpMonitor::measureClick(bool on)
{
    if (on) {
        StartOcpMeasure();
        if (!mD.checked(kMeasure))
            return; // the zeroing failed and has switched the monitor off
        restartTrace();
    }
    // The timer starts here, after the zeroing, so no tick can use an unfinished zero value.
    refresh();
}

void OcpMonitor::StartOcpMeasure()
{
    mD.setEnabled(kScale, false);
    float scale = mD.number(kScale);
    std::uint8_t code = 0;
    if (scale == 1.0f)
        code = 0x51;
    else if (scale == 2.0f)
        code = 0x52;
    else if (scale == 5.0f)
        code = 0x55;
    else if (scale == 10.0f)
        code = 0x5A;
    else {
        // A range that is none of the four listed ones is replaced by 2 V, in the box as well, so
        // that text, code and factor agree.
        scale = 2.0f;
        mD.setText(kScale, QStringLiteral("2"));
        code = 0x52;
    }
    if (mOptions.EvScale)
        *mOptions.EvScale = scale;
    // For the 2 V range one count is 62.5 µV.
    mVoltsPerCount = scale / 32000;
    // The settings go out twice: with this value for the zero reading, then with 0x38 for the
    // readings of the potential.
    mRegA = 0x30;
    mRegB = 0x14;
    mInst.SendASetA({0x10, 0x20, mRegA, code, 0x91, 0xA7, 0xB1, 0x00});
    mInst.SendASetB({0x00, mRegB, 0x23, 0x91, 0x00, 0x00, 0x00, 0x00});
    mInst.WaitTicks(2);
    std::array<std::uint16_t, 4> words{};
    switch (mInst.readFourWords(words)) {
    case OcpInstrument::Read::NoReply:
        tell(QStringLiteral("仪器无回应，不能测量开路电位！"));
        mD.setChecked(kMeasure, false);
        refresh();
        return;
    case OcpInstrument::Read::Words:
        // A mean of 32778 gives a zero of 10 counts, which tick() subtracts from each reading.
        mInst.gVadZero() = roundToInt32(sum(words) / 4 - 32768);
        mInst.showVadZero(QStringLiteral("ADS8381零点 =") + signedNumberText(mInst.gVadZero()));
        break;
    case OcpInstrument::Read::WrongEcho:
        // A wrong echo does not stop the measurement; it goes on with no zero correction, and an
        // old value must not linger.
        mInst.gVadZero() = 0;
        tell(QStringLiteral("仪器回应出错，ADC校零不成功！"));
        break;
    }
    mRegA = 0x38;
    mInst.SendASetA({0x10, 0x20, mRegA, code, 0x91, 0xA7, 0xB1, 0x00});
    mInst.SendASetB({0x00, mRegB, 0x23, 0x91, 0x00, 0x00, 0x00, 0x00});
    mInst.WaitTicks(2);
}

void OcpMonitor::tick()
{
    // The reading waits for its reply while events run; a tick falling due meanwhile is
    // skipped, so that two readings never interleave.
    if (mTicking)
        return;
    mTicking = true;
    // Clears the flag on every way out, including the early returns; a flag left set would silence
    // all later ticks.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{mTicking};

    std::array<std::uint16_t, 4> words{};
    const OcpInstrument::Read read = mInst.readFourWords(words);
    if (read == OcpInstrument::Read::NoReply) {
        tell(QStringLiteral("仪器无回应，停止测量开路电位。"));
        mD.setChecked(kMeasure, false);
        refresh();
        return;
    }
    // After a wrong echo this block is skipped, and the potential still shown in the box is used
    // for the trace.
    if (read == OcpInstrument::Read::Words) {
        const std::int32_t raw = roundToInt32(sum(words) / 4);
        // On the 2 V range with a zero of 10, a raw mean of 35978 leaves 3200 counts, which is 0.2
        // V.
        mOcpE = float(raw - mInst.gVadZero() - 32768) * mVoltsPerCount;
        mOcpRing[std::size_t(mRingIndex)] = mOcpE;
        mD.setText(kOpenE, formatPicture(mOcpE, QStringLiteral("0.0000")));
        // Means near either end of the 16-bit span count as overflow. The measurement stops, which
        // unlocks the range list, and the focus moves there.
        if (raw > 65000 || raw < 500) {
            mD.setColor(kOpenE, kRed);
            tell(QStringLiteral("测量开路电位，溢出。请更换合适的<电压量程>！"));
            mD.setChecked(kMeasure, false);
            mD.setColor(kOpenE, kBlack);
            refresh();
            mD.requestFocus(kScale);
            return;
        }
        const auto first = mOcpRing.begin(), last = mOcpRing.begin() + mRingTop + 1;
        mOcpMax = *std::max_element(first, last);
        mOcpMin = *std::min_element(first, last);
    }
    // Taken from the text with four decimals, so the trace moves in steps of 0.1 mV.
    mOcpMv = mD.number(kOpenE) * 1000;

    const float x = float(mRingIndex);
    // Clears the segments starting at this place and the next, which leaves a gap between the new
    // line and the one from the previous pass.
    std::erase_if(mTrace, [x](const TraceSegment& s) { return s.x0 >= x && s.x0 < x + 2; });
    if (mRingIndex == 0) {
        // The first reading of each pass across the picture becomes the centre line.
        mTraceBase = mOcpMv;
        mTraceY = 0;
    } else {
        mTraceY = mOcpMv - mTraceBase;
        mTrace.push_back({x - 1, mTracePrevY, x, mTraceY});
    }
    // With a base of 100 mV, a reading of 112 is drawn at 12; then the base moves to 122 and the
    // line resumes from -10. The next reading is thus measured from the new base. The test below
    // cannot undo this, as -10 is not less than -10.
    if (mTraceY > 10) {
        mTraceBase = mOcpMv + 10;
        mTraceY = -10;
    }
    if (mTraceY < -10) {
        mTraceBase = mOcpMv - 10;
        mTraceY = 10;
    }
    mTracePrevY = mTraceY;
    drawTrace();
    mRingIndex = (mRingIndex + 1) % 60;
    // Grows to 59 and stays there, so from then on the whole ring is searched.
    mRingTop = std::max(mRingTop, mRingIndex);
    const float change = (mOcpMax - mOcpMin) * 1000;
    mD.setText(kChange, plainNumberText(mRingTop + 1) + QStringLiteral("秒电位变化量 = ") +
                            formatPicture(change, QStringLiteral("0.000")) + QStringLiteral("mV"));
    refresh();

    // With a threshold of 2 mV, a change of 1.5 mV starts the run. mRingTop holds this back until
    // 59 ticks have passed since the restart.
    if (mOptions.stabilityStart && mD.checked(kStable) && mRingTop == 59 &&
        std::fabs(mD.number(kThreshold)) > change) {
        start();
        return;
    }
    // A wait of 3 counts down to 0 in three ticks, and the fourth one starts the run.
    if (mD.checked(kTimerBox)) {
        const float n = mD.number(kWait);
        if (n > 0)
            mD.setText(kWait, plainNumberText(n - 1));
        else
            start();
    }
}

void OcpMonitor::start()
{
    // Without a startingOk callback nothing starts, whereas a missing armingOk lets the action
    // through.
    if (!startingOk || !startingOk())
        return; // its message is shown; the monitor goes on and an armed start tries again
    mRun.gPendingTechnic = 101;
    // The global state is set and the timer stopped before the dialog is hidden, so the code
    // behind onHide finds both settled.
    gParaState = ParaConfirmed;
    gParaDialogOK = -1;
    mTimer->setEnabled(false);
    if (mD.onHide)
        mD.onHide();
}

// The measure box stays ticked, so the next refresh() switches the timer on again.
void OcpMonitor::stopTimer() { mTimer->setEnabled(false); }

void OcpMonitor::atOnceClick()
{
    if (armingOk && !armingOk())
        return;
    // Disarms both automatic starts, so a start refused below is not repeated by the next tick.
    mD.setChecked(kTimerBox, false);
    if (mOptions.stabilityStart)
        mD.setChecked(kStable, false);
    start();
}

void OcpMonitor::timerBoxClick(bool on)
{
    // Clearing the box after a refused test runs this handler again.
    if (mArming)
        return;
    if (on && armingOk) {
        // Covers only the test and the clearing that may follow it; the handler works normally
        // again afterwards.
        mArming = true;
        const bool ok = armingOk();
        if (!ok)
            mD.setChecked(kTimerBox, false);
        mArming = false;
        if (!ok)
            return;
    }
    if (on) {
        if (mOptions.stabilityStart)
            mD.setChecked(kStable, false);
        mD.setColor(kTimerBox, kArmed);
        // A countdown needs the ticks of the measurement, so arming it switches the measurement
        // on.
        mD.setChecked(kMeasure, true);
    } else {
        mD.setColor(kTimerBox, kButtonFace);
    }
}

void OcpMonitor::stableBoxClick(bool on)
{
    if (on) {
        // Only one automatic start may be armed at a time; timerBoxClick clears this box in
        // return.
        mD.setChecked(kTimerBox, false);
        mD.setColor(kStable, kArmed);
        mD.setChecked(kMeasure, true);
    } else {
        mD.setColor(kStable, kButtonFace);
    }
}

} // namespace kvn::dialogs
