/*
 * Builds the impedance spectrum dialog: five plain fields, a grid of eleven frequency bands with
 * points and periods for each, a choice of display, and a run button that can wait for the
 * open-circuit reading. Typed text goes through change handlers that first rewrite it into an
 * allowed value and then recompute the run times shown. Activation copies the stored band settings
 * into the boxes; on confirmation readAll copies the boxes back into the globals, and requestRun
 * then marks the technique as pending. The functions at the end hold the band arithmetic and touch
 * no dialog.
 */
#include "dialogs/steps/impedance_dialog.h"

#include "core/number_text.h"
#include "core/run_state.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

// Must agree with the code in this form's row of the frame options table, as requestRun hands it
// over as the pending technique.
constexpr std::int16_t kCode = 131;

// The boxes carry no bounds: their limits are applied while they are typed and at 运行.
constexpr float kAny = 3.0e38f;
constexpr FieldIndex kQuiet = 0, kBias = 1, kInit = 2, kFinal = 3, kAmplitude = 4;
constexpr std::array<FieldDesc, 5> kFields{{
    field(kQuiet, "静置时间(S)", T::of(&P::pitimequiet), "0", -kAny, kAny),
    field(kBias, "偏置电位(V)", T::of(&P::EvBias), "0.####", -kAny, kAny),
    field(kInit, "起始频率(Hz)", T::of(&P::FreqInit), "0.#####", -kAny, kAny),
    field(kFinal, "终止频率(Hz)", T::of(&P::FreqFinal), "0.#####", -kAny, kAny),
    field(kAmplitude, "交流振幅(V)", T::of(&P::piEvAmplitude), "0.####", -kAny, kAny),
}};

// One row of the band grid.
struct BandRow {
    const char* range; // Label_F
    std::span<const std::int32_t> choices;
};
// Every entry divides 24, the number of nodes in a band, so 24 / count is a whole step: 8 points
// take every third node. Keep the lists in falling order, because nearestBandPoints relies on it
// for ties.
constexpr std::int32_t kChoicesLow[] = {24, 12, 8, 6, 4, 3, 2, 1};
constexpr std::int32_t kChoices10[] = {12, 6, 4, 3, 2, 1}; // even steps only: odd nodes are not made
constexpr std::int32_t kChoices11[] = {12, 6, 3, 2, 1};
// Indexed directly by band number; the empty row at index 0 is a filler, so that band 1 is
// kBands[1].
constexpr BandRow kBands[kLastBand + 1] = {
    {"", {}},
    {"0.00001Hz ~ 0.0001Hz", kChoicesLow},
    {"0.0001Hz  ~ 0.001Hz", kChoicesLow},
    {"0.001Hz   ~ 0.01Hz", kChoicesLow},
    {"0.01Hz    ~ 0.1Hz", kChoicesLow},
    {"0.1Hz     ~ 1Hz", kChoicesLow},
    {"1Hz       ~ 10Hz", kChoicesLow},
    {"10Hz      ~ 100Hz", kChoicesLow},
    {"100Hz     ~ 1kHz", kChoicesLow},
    {"1kHz      ~ 10kHz", kChoicesLow},
    {"10kHz     ~ 100kHz", kChoices10},
    {"100kHz    ~ 1MHz", kChoices11},
};

constexpr const char* kDispCaptions[7] = {
    "波特图 Bode    Log Z - Log Freq , Phase - Log Freq",
    "阻抗模-频率    Log Z - Log Freq",
    "辐角-频率      Phase - Log Freq",
    "阻抗分量-频率  Z'' - Log Freq , Z' - Log Freq",
    "导纳分量-频率  Y'' - Log Freq , Y' - Log Freq",
    "阻抗复平面     Nyquist:    Z'' - Z'",
    "导纳复平面     Admittance: Y'' - Y'",
};
const char* const kDispGroup = "Option_DispMode";
const char* const kBandFrame = "Frame_频率";
const char* const kDispFrame = "Frame_显示";

const QString kEnter = QStringLiteral("Cmd_Enter");
const QString kOpenE = QStringLiteral("Check_OpenE");
const QString kTimer = QStringLiteral("Text_TimerOpenE");
const QString kTotal = QStringLiteral("Label_TotalRunTime");
const QString kRun = QStringLiteral("运行");

QString bandName(const char* base, int b) { return indexedName(base, b); }
QString pointsBox(int b) { return bandName("Combo_FdotNum", b); }
QString periodsBox(int b) { return bandName("Text_ZhouBoNum", b); }
QString timeBox(int b) { return bandName("Text_RunTime", b); }

// The controls beside the fields, the eleven band rows made from the one row description.
std::vector<ControlDesc> makeControls()
{
    // A deque does not move its elements when it grows at the end. In a vector, reallocation would
    // move short strings and leave the c_str() pointers already handed out dangling.
    static std::deque<std::string> names; // the descriptions keep pointers into it
    const auto keep = [](const QString& s) { return names.emplace_back(s.toStdString()).c_str(); };
    std::vector<ControlDesc> c;
    c.push_back({kImpeAutoScaleBox, ControlKind::Check, "自动量程", "Frame_Run"});
    c.push_back({"Text_TimerOpenE", ControlKind::Text, nullptr, "Frame_Run"});
    c.push_back({kBandFrame, ControlKind::Frame, "频率", nullptr});
    c.push_back({"Label_频段", ControlKind::Label, "频段", kBandFrame});
    c.push_back({"Label_频点", ControlKind::Label, "频点/频段", kBandFrame});
    c.push_back({"Label_周波", ControlKind::Label, "周波/频点", kBandFrame});
    c.push_back({"Label_运行时间", ControlKind::Label, "运行时间/频段", kBandFrame});
    // Each row makes its four names with the same helpers the handlers use, so the controls and
    // the code that reads them cannot drift apart.
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        c.push_back({keep(bandName("Label_F", b)), ControlKind::Label, kBands[b].range, kBandFrame});
        c.push_back({keep(pointsBox(b)), ControlKind::Combo, nullptr, kBandFrame});
        c.push_back({keep(periodsBox(b)), ControlKind::Text, nullptr, kBandFrame});
        c.push_back({keep(timeBox(b)), ControlKind::Text, nullptr, kBandFrame});
    }
    c.push_back({"Label_TotalRunTime", ControlKind::Label, "总运行时间(S) =", kBandFrame});
    c.push_back({kDispFrame, ControlKind::Frame, "显示", nullptr});
    // The option values 0 to 6 are what selectedOption returns and what is stored in NumDispMode,
    // so the order of the captions matters to the display mode.
    for (int k = 0; k < 7; ++k)
        c.push_back({keep(bandName(kDispGroup, k)), ControlKind::Option, kDispCaptions[k], kDispFrame, kDispGroup, k});
    c.push_back({"Cmd_Default", ControlKind::Button, "出厂例子", nullptr});
    return c;
}

// Built once and kept for the whole program, so references to the descriptions remain valid after
// makeDesc has returned.
const std::vector<ControlDesc>& controls()
{
    static const std::vector<ControlDesc> c = makeControls();
    return c;
}

// Absolute values above `limit` become `replacement`.
void clampAbs(ParamDialogModel& m, FieldIndex i, float limit, const char* replacement)
{
    // The replacement is positive, so the sign is dropped: an amplitude of -20 becomes 12.8. That
    // suits the fields limited here, whose absolute values readAll stores; the bias voltage may be
    // negative and is limited separately on both sides.
    if (std::fabs(m.fieldValue(i)) > limit)
        m.setFieldText(i, QString::fromUtf8(replacement));
}

void showRunTime(ParamDialogModel& m)
{
    // Works from the boxes, not from the stored band settings, so the times follow the typing
    // before anything is confirmed.
    std::array<std::int32_t, kLastBand + 1> points{};
    std::array<float, kLastBand + 1> periods{};
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        points[b] = nearestBandPoints(b, m.number(pointsBox(b)));
        periods[b] = m.number(periodsBox(b));
    }
    const float a = m.fieldValue(kInit), z = m.fieldValue(kFinal);
    // The sweep may run up or down, so the two frequencies are sorted first; otherwise a start
    // above the end would leave no node inside the limits.
    const ImpedanceRunTime t = impedanceRunTime(gAcPointsPerPeriod, points, periods, std::min(a, z), std::max(a, z));
    for (int b = kFirstBand; b <= kLastBand; ++b)
        m.setText(timeBox(b), QString::number(t.band[b]));
    gTechnicPara.TimeAll = static_cast<float>(t.timeAll);
    m.setText(kTotal, QStringLiteral("总运行时间(S) =") + QString::number(t.timeAll));
}

// The limits of a box as it is typed.
void fieldChange(ParamDialogModel& m, FieldIndex i)
{
    switch (i) {
    case kQuiet: clampAbs(m, i, 1000000, "1000000"); break;
    case kBias:
        if (m.fieldValue(i) > 12.8f)
            m.setFieldText(i, QStringLiteral("12.8"));
        else if (m.fieldValue(i) < -12.8f)
            m.setFieldText(i, QStringLiteral("-12.8"));
        break;
    case kInit:
    case kFinal:
        // The oldest instruments make no frequency above 139 kHz.
        if (m.host().instrumentVersion() < 6)
            clampAbs(m, i, 139000, "139000");
        else
            clampAbs(m, i, 1390000, "1000000");
        showRunTime(m);
        break;
    case kAmplitude: clampAbs(m, i, 12.8f, "12.8"); break;
    default: break;
    }
}

// A typed count outside the band's list is written back as the listed value nearest to it.
void pointsChange(ParamDialogModel& m, int b)
{
    // The text is compared, not the value, so a different spelling of a listed number is also
    // rewritten to the plain form.
    const QString nearest = QString::number(nearestBandPoints(b, readValueText(m.text(pointsBox(b)))));
    if (m.text(pointsBox(b)) != nearest) {
        m.setText(pointsBox(b), nearest); // runs this change again, with a listed value
        return;
    }
    showRunTime(m);
}

void periodsChange(ParamDialogModel& m, int b)
{
    // Settles in up to three passes, since each correction writes the box and leaves, and the
    // write runs this handler again. In band 7, -20 first becomes 20, then 16, and only the third
    // pass computes the run time.
    const QString box = periodsBox(b);
    const float n = std::fabs(m.number(box));
    const QString absolute = plainNumberText(n);
    if (m.text(box) != absolute) {
        m.setText(box, absolute);
        return;
    }
    const float limited = bandPeriodLimit(b, n, gAcPointsPerPeriod);
    if (limited != n) {
        m.setText(box, plainNumberText(limited));
        return;
    }
    showRunTime(m);
}

void showCountdown(ParamDialogModel& m)
{
    // The text of the timer box is only the signal; the remaining seconds come from the run state.
    // The run button is released when the count reaches zero.
    const std::int32_t left = m.host().runState().gOpenEWaitCount;
    m.setEnabled(kEnter, left == 0);
    m.setText(kEnter, left == 0 ? kRun : QStringLiteral("请等待") + QString::number(left) + QStringLiteral("秒"));
}

void openEClick(ParamDialogModel& m, bool on)
{
    // Ticking the box starts the open-circuit reading and blocks the run button at once, without
    // waiting for the first timer change; afterwards showCountdown keeps the button up to date.
    RunState& run = m.host().runState();
    run.gMonitorOpenE = on;
    if (on) {
        run.gOpenEWaitCount = 4;
        m.setEnabled(kEnter, false);
        m.setText(kEnter, QStringLiteral("请等待 3秒"));
    } else {
        m.setEnabled(kEnter, true);
        m.setText(kEnter, kRun);
    }
}

void install(ParamDialogModel& m)
{
    ParamDialogModel* d = &m;
    m.setText(QStringLiteral("Frame_Run"), QStringLiteral("设定参数"));
    m.setText(kEnter, kRun);
    m.setText(QStringLiteral("Cmd_Cancel"), QStringLiteral("退出"));
    // 出厂例子 is its own button here, with the impedance example.
    m.setVisible(QStringLiteral("Cmd_re"), false);
    // Hidden because it exists only to deliver a change event for each step of the countdown.
    m.setVisible(kTimer, false);
    // The band number is captured by value, so each handler keeps its own row after the loop has
    // moved on.
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        m.onTextChange(pointsBox(b), [d, b] { pointsChange(*d, b); });
        m.onTextChange(periodsBox(b), [d, b] { periodsChange(*d, b); });
        m.setEnabled(timeBox(b), false); // shown, not edited
    }
    m.onToggle(kOpenE, [d](bool on) { openEClick(*d, on); });
    m.onTextChange(kTimer, [d] { showCountdown(*d); });
    // The example has to be loaded first, because activation copies the stored band settings into
    // the boxes.
    m.onClick(QStringLiteral("Cmd_Default"), [d] {
        SetDefaultAc();
        d->activate();
    });
}

void activated(ParamDialogModel& m)
{
    // Version 0 is taken as not yet read. Left at 0 it would count as below 6 in fieldChange and
    // hold the frequencies to 139 kHz.
    if (m.host().instrumentVersion() == 0)
        m.host().ReadInstrumentType(); // the frequency limit needs the version
    // A box that is already ticked has had no click in this showing, so the waiting state of the
    // button is set here.
    if (m.checked(kOpenE)) {
        m.setEnabled(kEnter, false);
        m.setText(kEnter, QStringLiteral("请等待 3秒"));
    }
}

void afterActivation(ParamDialogModel& m)
{
    // Filling the rows can run the change handlers while later rows still hold old text, so the
    // times are only final after the showRunTime call at the end.
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        m.setItems(pointsBox(b), bandPointChoices(b));
        m.setText(pointsBox(b), QString::number(gAcBandPoints[static_cast<std::size_t>(b)]));
        m.setText(periodsBox(b), QString::number(gAcBandCycles[static_cast<std::size_t>(b)]));
    }
    // The buttons are one group with one of them always selected.
    if (m.selectedOption(kDispGroup) < 0) {
        // A stored mode outside 0 to 6 falls back to the first option instead of leaving the group
        // unselected.
        const std::int32_t mode = gTechnicPara.NumDispMode;
        m.selectOption(kDispGroup, mode >= 0 && mode <= 6 ? mode : 0);
    }
    showRunTime(m);
}

// 运行, steps 1 to 5: nothing here shows a range message.
bool readAll(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The corrected values are written back to the boxes as well as stored, so the user sees the
    // settings taken over. A period count of 0.3 rounds to 0 and is raised to 1.
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        const auto i = static_cast<std::size_t>(b);
        gAcBandPoints[i] = nearestBandPoints(b, m.number(pointsBox(b)));
        m.setText(pointsBox(b), QString::number(gAcBandPoints[i]));
        // A point of no period has nothing to evaluate: one period at least.
        gAcBandCycles[i] = std::max(roundToInt32(m.number(periodsBox(b))), 1);
        m.setText(periodsBox(b), QString::number(gAcBandCycles[i]));
    }
    // Tiny values of either sign are raised to a positive minimum: 0 V becomes 0.0001 V. For the
    // frequencies the minimum is the lower edge of band 1.
    if (std::fabs(m.fieldValue(kAmplitude)) < 0.0001f)
        m.setFieldText(kAmplitude, QStringLiteral("0.0001"));
    for (FieldIndex f : {kInit, kFinal})
        if (std::fabs(m.fieldValue(f)) < 0.00001f)
            m.setFieldText(f, QStringLiteral("0.00001"));
    // The bias is the only value of the five fields that keeps its sign.
    p.pitimequiet = std::fabs(m.fieldValue(kQuiet));
    p.EvBias = m.fieldValue(kBias);
    p.FreqInit = std::fabs(m.fieldValue(kInit));
    p.FreqFinal = std::fabs(m.fieldValue(kFinal));
    p.piEvAmplitude = std::fabs(m.fieldValue(kAmplitude));
    p.piIaScale = m.number(QStringLiteral("Combo_AScale"));
    // A count of 12 becomes 6, which is also in this band's list, so every fourth node is used
    // instead of every second.
    if (p.FreqInit > 200000 && gAcBandPoints[11] > 6)
        gAcBandPoints[11] = 6;
    // No selected option is reported as a negative number and is stored as mode 0.
    const int mode = std::max(m.selectedOption(kDispGroup), 0);
    p.NumDispMode = mode;
    m.host().selectMainDisplayMode(mode);
    return true;
}

// 运行, steps 6 and 7: the run is asked to start at the next second.
bool requestRun(ParamDialogModel& m)
{
    RunState& run = m.host().runState();
    // Without the open-circuit reading the user must agree explicitly, with No as the default
    // answer. Nothing in the run state has been changed yet, so a refusal leaves it as it was.
    if (!run.gMonitorOpenE) {
        const MsgAnswer a = UserMessages::current().ask(
            QStringLiteral("未开启<开路电位>测量，<偏置电位>与<开路电位>不相等，是否运行？"), QString(),
            MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
        if (a != MsgAnswer::Yes)
            return false;
    }
    // The open-circuit reading is ended before the technique is made pending; the start itself is
    // left to whoever reads gPendingTechnic.
    run.gMonitorOpenE = false;
    run.gPendingTechnic = kCode;
    gParaState = ParaConfirmed;
    return true;
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kImpedanceSpectrumForm;
    s.fields = kFields;
    s.baseHeight = 9000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.extraControls = controls();
    s.install = install;
    s.activated = activated;
    s.afterActivation = afterActivation;
    s.onChange = fieldChange;
    s.checkAll = readAll;
    s.derive = requestRun;
    s.loadFactory = [](int) { SetDefaultAc(); };
    s.entryChecks = true;
    s.width = 9600;
    // Comes last because it needs formName and overwrites codes, titles, help and frames from the
    // form's row.
    return withFrameOptions(s);
}

} // namespace

// Gives the texts for a band's combo box in the order of its list, largest first, and an empty
// list for a band outside the grid.
QStringList bandPointChoices(int band)
{
    QStringList list;
    if (band >= kFirstBand && band <= kLastBand)
        for (std::int32_t n : kBands[band].choices)
            list << QString::number(n);
    return list;
}

std::int32_t nearestBandPoints(int band, double typed)
{
    // Written as a negated comparison so that NaN is caught together with zero and negative input;
    // all of them give one point.
    if (band < kFirstBand || band > kLastBand || !(typed > 0))
        return 1;
    // The negative distance means that nothing has been compared yet. For a typed 7 in band 1, the
    // entries 8 and 6 are both 1 away and the result is 8; a typed 100 gives 24.
    std::int32_t best = 1;
    double distance = -1;
    for (std::int32_t n : kBands[band].choices) {
        const double d = std::fabs(typed - n);
        // The lists run downwards, so a tie keeps the larger value found first.
        if (distance < 0 || d < distance) {
            best = n;
            distance = d;
        }
    }
    return best;
}

float bandPeriodLimit(int band, float n, const AcGrid& pointsPerPeriod)
{
    // The first node of the band stands for the whole band. This lookup precedes the range tests,
    // so the caller must pass a valid band number.
    const float perPeriod = static_cast<float>(pointsPerPeriod[static_cast<std::size_t>(acNode(band, 0))]);
    if (band >= 1 && band <= 6)
        return n > 1000 ? 1000.0f : n;
    if (band == 7)
        return n > 16 ? 16.0f : n;
    const float most = band == 8 ? 8000.0f : 16000.0f;
    // From band 8 on, periods times points per period is limited. With 100 points per period in
    // band 8, 100 periods would make 10000 points and are cut to 8000 / 100 = 80. A grid entry of
    // zero skips the limit and so avoids the division.
    if (band >= 8 && band <= 11 && perPeriod > 0 && n * perPeriod > most)
        return std::floor(most / perPeriod);
    return n;
}

ImpedanceRunTime impedanceRunTime(const AcGrid& pointsPerPeriod, const std::array<std::int32_t, kLastBand + 1>& points,
                                  const std::array<float, kLastBand + 1>& periods, float fmin, float fmax)
{
    ImpedanceRunTime r;
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        double t = 0;
        const std::int32_t count = points[static_cast<std::size_t>(b)];
        // The step over the 24 nodes: 8 points give 3, hence nodes 0, 3, up to 21. A count of zero
        // or less gives step 0, which skips the loop; without that test it would never end.
        const std::int32_t step = count > 0 ? roundToInt32(24.0 / count) : 0;
        const double c = periods[static_cast<std::size_t>(b)];
        for (int p = 0; step > 0 && p <= 23; p += step) {
            const float f = AcNominalFrequency(b, p);
            // Both limits are inclusive, and a band wholly outside them keeps a time of 0.
            if (f < fmin || f > fmax)
                continue;
            // Each node costs its periods in seconds plus half a second: 4 periods at 2 Hz take 2
            // + 0.5 = 2.5 s. Above 10 Hz a share proportional to the number of sampled points is
            // added.
            t += c / f + 0.5;
            if (f > 10)
                t += c * pointsPerPeriod[static_cast<std::size_t>(acNode(b, p))] * 0.000694;
        }
        r.band[static_cast<std::size_t>(b)] = roundToInt32(t);
        // The total adds the unrounded times, so it can differ from the sum of the rows: two bands
        // of 1.4 s show 1 each, but total 2.8, which gives 3 + 3 = 6 in timeAll.
        r.total += t;
    }
    r.timeAll = roundToInt32(r.total) + 3;
    return r;
}

const DialogDesc& impedanceSpectrumDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
