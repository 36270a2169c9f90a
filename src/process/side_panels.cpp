/*
 * Runs three side panels over the main curve from one table row each: the row names the menu item,
 * frame, buttons and process operation, and the menu mark itself records whether a panel is open.
 * menuClick toggles a panel; execute and undo pass their events to runProcessEvent with the
 * panel's own undo copy, and executeBody does the arithmetic on the curve. Opening a panel first
 * closes the others, while finish closes its panel and then sends an event of its own.
 */
#include "process/side_panels.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "process/calculus.h"
#include "process/smooth.h"
#include "technique/technic_para.h"

namespace kvn::process {

namespace {

// The rows stand in the order of PanelId, since sidePanel indexes the table by the enumerator:
// Smooth is 2 and must stay the third row.
const SidePanelDesc kPanels[] = {
    {PanelId::Derivative, ProcessOp::DerivativePanel, u"Frame_Derivative", u"微分处理", u"menu_derivative", 32,
     u"Option_Derivative", u"Cmd_DerivativeExe", u"Cmd_DerivativeUndo", u"Cmd_DerivativeExit", true},
    {PanelId::Integral, ProcessOp::IntegralPanel, u"Frame_Integral", u"积分处理", u"menu_integration", 33,
     u"Option_Integral", u"Cmd_IntegralExe", u"Cmd_IntegralUnDo", u"Cmd_IntegralExit", true},
    {PanelId::Smooth, ProcessOp::SmoothPanel, u"Frame_Smooth", u"曲线平滑滤波", u"menu_Smooth", 34, u"Option_Smooth",
     u"Cmd_SmoothExe", u"cmd_SmoothUndo", u"Cmd_SmoothExit", false},
};

// The index goes unchanged into the calculation: 9 for smoothing gives SmoothCurve a half width of
// 4 and so a window of 9 samples, while 2 for the derivative is passed on as the order.
const PanelOption kOptions[] = {
    {u"Option_Smooth", 5, u"5点"},   {u"Option_Smooth", 7, u"7点"},   {u"Option_Smooth", 9, u"9点"},
    {u"Option_Smooth", 11, u"11点"}, {u"Option_Smooth", 13, u"13点"}, {u"Option_Smooth", 15, u"15点"},
    {u"Option_Smooth", 17, u"17点"}, {u"Option_Smooth", 19, u"19点"}, {u"Option_Smooth", 21, u"21点"},
    {u"Option_Derivative", 1, u"一阶微分"}, {u"Option_Derivative", 2, u"二阶微分"},
    {u"Option_Derivative", 3, u"三阶微分"}, {u"Option_Integral", 1, u"一阶积分"},
    {u"Option_Integral", 2, u"二阶积分"},   {u"Option_Integral", 3, u"三阶积分"},
};

// CloseProcessPanels looks at these items in this order; the first three are the panels
// here, the others close through their own Click.
constexpr const char16_t* kCloseOrder[] = {u"menu_derivative", u"menu_integration", u"menu_Smooth",
                                           u"menu_BackAdd", u"menu_MeasureData"};

std::size_t slot(PanelId id) { return static_cast<std::size_t>(id); }

} // namespace

const QString SidePanels::kZeroStepText =
    QStringLiteral("采样间隔或扫描速率为零，无法计算，曲线未作改变。");

std::span<const SidePanelDesc> sidePanelTable() { return kPanels; }
std::span<const PanelOption> panelOptionTable() { return kOptions; }

const SidePanelDesc& sidePanel(PanelId id) { return kPanels[slot(id)]; }

SidePanels::SidePanels(ProcessContext ctx, SidePanelUi& ui) : mCtx(ctx), mUi(ui) {}

bool SidePanels::isOpen(PanelId id) const { return mUi.menuChecked(sidePanel(id).item()); }

void SidePanels::enableExecute(const SidePanelDesc& p, bool on)
{
    mUi.setButtonEnabled(QString::fromUtf16(p.execute), on);
    mUi.setButtonEnabled(QString::fromUtf16(p.undo), !on);
}

void SidePanels::menuClick(PanelId id)
{
    const SidePanelDesc& p = sidePanel(id);
    if (!processRule(p.op).admits(mCtx.para))
        return;
    if (isOpen(id)) {
        mUi.setMenuChecked(p.item(), false);
        mUi.setToolButtonValue(p.toolButton, false);
        mUi.setFrameVisible(p.frameName(), false);
        mCtx.mDealling = 0;
        runProcessEvent(p.op, ProcessEvent::Close, mCtx, mUndo[slot(id)]);
        // Dropped after the Close event, which still receives the copy, so that the next opening
        // starts with a cleared one.
        mUndo[slot(id)].clear();
        mCtx.f1.RefreshMenu();
        return;
    }
    // Must come before this item is checked, or the loop would find this panel open and close it
    // again. The menuClick calls made from there meet a checked item and take the closing branch,
    // so they do not come back here.
    CloseProcessPanels();
    mUi.setMenuChecked(p.item(), true);
    mUi.setToolButtonValue(p.toolButton, true);
    mUi.setFrameVisible(p.frameName(), true);
    runProcessEvent(p.op, ProcessEvent::Open, mCtx, mUndo[slot(id)]);
    mCtx.mDealling = 1;
    mCtx.f1.RefreshMenu();
    if (p.oneResultPerOpening)
        enableExecute(p, true);
}

bool SidePanels::executeBody(PanelId id)
{
    const SidePanelDesc& p = sidePanel(id);
    const std::span<float> y = mCtx.curve.y();
    // This is 0 when no entry is selected; SmoothCurve then has a half width of 0 and leaves the
    // curve alone.
    const int choice = mUi.selectedOption(QString::fromUtf16(p.options));
    if (id == PanelId::Smooth) {
        SmoothCurve(y, static_cast<std::int16_t>(choice));
        return true;
    }
    const std::optional<float> step = id == PanelId::Derivative ? derivativeStep(mCtx.para) : integralStep(mCtx.para);
    // Without a step the user gets the message and the function returns before the curve or
    // mIntegralText is touched.
    if (!step) {
        UserMessages::current().inform(kZeroStepText, QString::fromUtf16(p.caption), MsgIcon::Warning);
        return false;
    }
    if (id == PanelId::Derivative) {
        DifferentiateCurve(y, *step, choice, derivativeTrim(mUi.text(QStringLiteral("Text_DerivativeDelSampleNum"))));
        return true;
    }
    // Cleared first so that the total of an earlier run does not outlive a second or third order
    // integration. For order 1 the last sample becomes the text; an empty curve has no last sample
    // to read.
    mCtx.mIntegralText.clear();
    IntegrateCurve(y, *step, choice);
    if (choice == 1 && !y.empty())
        mCtx.mIntegralText = signedNumberText(y.back());
    return true;
}

void SidePanels::execute(PanelId id)
{
    const SidePanelDesc& p = sidePanel(id);
    if (runProcessEvent(p.op, ProcessEvent::Execute, mCtx, mUndo[slot(id)], [this, id] { return executeBody(id); })
        && p.oneResultPerOpening)
        enableExecute(p, false);
}

void SidePanels::undo(PanelId id)
{
    const SidePanelDesc& p = sidePanel(id);
    if (runProcessEvent(p.op, ProcessEvent::Undo, mCtx, mUndo[slot(id)]) && p.oneResultPerOpening)
        enableExecute(p, true);
}

void SidePanels::finish(PanelId id)
{
    const SidePanelDesc& p = sidePanel(id);
    if (!isOpen(id))
        return;
    // The open panel makes this click a closing one; the undo copy is cleared there, before the
    // Finish event below receives it.
    menuClick(id);
    runProcessEvent(p.op, ProcessEvent::Finish, mCtx, mUndo[slot(id)]);
}

void SidePanels::CloseProcessPanels()
{
    for (const char16_t* name : kCloseOrder) {
        const QString item = QString::fromUtf16(name);
        if (!mUi.menuChecked(item))
            continue;
        bool ours = false;
        for (const SidePanelDesc& p : kPanels)
            if (p.item() == item) {
                menuClick(p.id);
                ours = true;
            }
        if (!ours)
            mUi.runMenuCommand(item);
    }
}

} // namespace kvn::process
