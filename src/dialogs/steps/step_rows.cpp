/*
 * Keeps a dialog's table of step rows consistent and turns its ticked rows into sample counts.
 * Tick clicks hold the ticked rows to one unbroken run from row 1 and enable the boxes of just
 * those rows. The checks share gTechnicPara and gStepTime: checkStepSamples needs piperiodP
 * already set and fills one gStepTime entry, and CheckStepTotals sums those entries, so it has to
 * run after the ticked rows have been converted. CheckStepMultiples works from the box values
 * alone.
 */
#include "dialogs/steps/step_rows.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/entry_check.h"
#include "technique/technic_para.h"

namespace kvn::dialogs {

namespace {

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

FieldIndex valueField(const StepRows& r, int i) { return r.firstValue + i - 1; }
FieldIndex timeField(const StepRows& r, int i) { return r.firstTime + i - 1; }

// Both boxes red, the focus to the second one, the message.
bool refuseBoth(ParamDialogModel& m, FieldIndex a, FieldIndex b, const QString& text)
{
    m.setColor(m.boxOf(a), kEntryRed);
    m.setColor(m.boxOf(b), kEntryRed);
    m.requestFocus(m.boxOf(b));
    tell(text);
    return false;
}

} // namespace

QString tickName(const StepRows& rows, int i) { return indexedName(rows.tickBase, i); }

void installStepRows(ParamDialogModel& m, const StepRows& rows)
{
    // The handlers keep the addresses of the model and of rows, not copies, so the StepRows passed
    // in must stay alive as long as the handlers can run.
    ParamDialogModel* model = &m;
    const StepRows* r = &rows;
    for (int k = 1; k <= rows.count; ++k)
        m.onToggle(tickName(rows, k), [model, r, k](bool) { stepTickClick(*model, *r, k); });
    m.setChecked(tickName(rows, 1), true);
}

void stepTickClick(ParamDialogModel& m, const StepRows& rows, int k)
{
    // The handlers of the boxes ticked or unticked here run again for their own rows; they
    // find the run already in place and only refresh.
    m.setChecked(tickName(rows, 1), true);
    // Row 1 was ticked again just above, so a click on it ends up in this branch with an empty
    // loop and leaves the other rows alone. With 6 rows, ticking 4 also ticks 3 and 2; unticking 3
    // clears 3 to 6.
    if (m.checked(tickName(rows, k))) {
        for (int i = k; i >= 2; --i)
            m.setChecked(tickName(rows, i), true);
    } else {
        for (int i = k; i <= rows.count; ++i)
            m.setChecked(tickName(rows, i), false);
    }
    RefreshStepFields(m, rows);
}

void RefreshStepFields(ParamDialogModel& m, const StepRows& rows)
{
    // The period and the repeat count go black too, which clears the red left by a refused check.
    for (const FieldDesc& f : m.desc().fields)
        m.setColor(fieldName(f), kEntryBlack);
    for (int i = 1; i <= rows.count; ++i) {
        const bool on = m.checked(tickName(rows, i));
        for (const FieldIndex f : {valueField(rows, i), timeField(rows, i)}) {
            m.setEnabled(m.labelOf(f), on);
            m.setEnabled(m.boxOf(f), on);
        }
    }
}

int tickedRun(const ParamDialogModel& m, const StepRows& rows)
{
    int n = 0;
    while (n < rows.count && m.checked(tickName(rows, n + 1)))
        ++n;
    return n;
}

bool checkStepSamples(ParamDialogModel& m, const StepRows& rows, int i)
{
    const FieldIndex f = timeField(rows, i);
    if (!m.withEntry(f, [] { return CheckEntryNumeric(); }))
        return false;
    // 0.5 s at a period of 0.1 s gives a quotient just under 5, since 0.1 in single precision is
    // slightly large; rounding makes it 5 samples.
    const double q = double(m.fieldValue(f)) / double(gTechnicPara.piperiodP);
    // A zero period gives no finite count; it is refused like an overlong step.
    std::int32_t n = q <= double(rows.maxStepSamples) ? roundToInt32(q) : rows.maxStepSamples + 1;
    if (q != q)
        n = rows.maxStepSamples + 1;
    if (n <= 0)
        n = 1;
    if (n > rows.maxStepSamples) {
        m.setColor(m.boxOf(f), kEntryRed);
        m.requestFocus(m.boxOf(f));
        tell(QStringLiteral("该阶跃的样点数 =") + signedNumberText(q == q ? roundHalfEven(q) : q) +
             QStringLiteral("，已超限(") + plainNumberText(rows.maxStepSamples) +
             QStringLiteral("点)！请减少<阶跃时间>或增大<采样间隔>。"));
        return false;
    }
    gStepTime[std::size_t(i)] = n;
    return true;
}

bool CheckStepTotals(ParamDialogModel& m, const StepRows& rows)
{
    TechnicPara& p = gTechnicPara;
    if (!m.withEntry(rows.segments, [&p] {
            return CheckEntryLong(p.plnumsegment, 1, 65000, QStringLiteral("<重复次数>超限"));
        }))
        return false;
    const int n = tickedRun(m, rows);
    std::int64_t perSegment = 0;
    for (int i = 1; i <= n; ++i)
        perSegment += gStepTime[std::size_t(i)];
    // gStepTime[0] counts once, outside the repeats: steps of 5 and 10 samples, 3 repeats and 20
    // in entry 0 give 15 * 3 + 20 + 1 = 66.
    const std::int64_t total = perSegment * p.plnumsegment + gStepTime[0] + 1;
    p.NumSaPerSegment = std::int32_t(perSegment);
    // Beyond 32 bits the total is refused below; the stored count is then capped, not wrapped.
    p.NumSaInCurve = std::int32_t(std::min<std::int64_t>(total, INT32_MAX));
    p.TimeAll = p.piperiodP * float(total);
    QString text;
    // The counts and TimeAll are already stored here, so a refused total still leaves its numbers
    // in gTechnicPara.
    if (p.piperiodP < 0.001f && total > 65000)
        text = QStringLiteral("总采样点数 =") + signedNumberText(total) +
               QStringLiteral("。当采样间隔小于0.001S时，总采样点数应小于65000！请减小<重复次数>、或增大<采样间隔>、或减小<阶跃时间>。");
    else if (total > 1280000)
        text = QStringLiteral("总采样点数 =") + signedNumberText(total) +
               QStringLiteral("。总采样点数应小于1280000！请减小<重复次数>、或增大<采样间隔>、或减小<阶跃时间>。");
    if (text.isEmpty())
        return true;
    return refuseBoth(m, rows.period, rows.segments, text);
}

bool CheckStepMultiples(ParamDialogModel& m, const StepRows& rows)
{
    const float p = m.fieldValue(rows.period);
    for (int i = 1; i <= rows.count; ++i) {
        if (!m.checked(tickName(rows, i)))
            continue;
        const FieldIndex f = timeField(rows, i);
        const float t = m.fieldValue(f);
        if (p > t)
            return refuseBoth(m, rows.period, f,
                              QStringLiteral("<阶跃时间>应大于<采样间隔>！请增大<阶跃时间>，或减小<采样间隔>。"));
        const double ratio = double(t) / double(p);
        const double whole = roundHalfEven(ratio);
        // Narrowing to float drops the small error of decimal input: 0.3 / 0.1 is about 3.00000007
        // in double but 3 in float, and passes. 0.25 / 0.1 gives 2.5 against a whole of 2 and is
        // refused, with 0.2 suggested.
        if (double(float(ratio)) != whole)
            return refuseBoth(m, rows.period, f,
                              QStringLiteral("<阶跃时间>应是<采样间隔>的整数倍！如：") +
                                  plainNumberText(float(double(p) * whole)) + QStringLiteral("，或调整<采样间隔>。"));
    }
    return true;
}

} // namespace kvn::dialogs
