/*
 * Keeps descriptions, models and windows in three maps keyed by form name and fills the last two
 * on demand. A window request first obtains the model, and a model can be made only from a
 * registered description. Lookups that miss return null. Run options are read only from models
 * that already exist, so asking for them creates no dialog.
 */
#include "dialogs/param_dialogs.h"

#include "technique/technic_catalogue.h"

namespace kvn::dialogs {

const DialogDesc* dialogForCode(std::span<const DialogDesc* const> descs, int code)
{
    // The first match in span order wins if two descriptions list the same code.
    for (const DialogDesc* s : descs)
        for (const std::int16_t c : s->codes)
            if (c == code)
                return s;
    return nullptr;
}

// Only the address is kept, so the description must outlive its use here. Adding the same form
// name again redirects later lookups but does not rebuild a model already made.
void ParamDialogRegistry::addDesc(const DialogDesc& desc) { mDescs[QString::fromUtf8(desc.formName)] = &desc; }

void ParamDialogRegistry::addDescs(std::span<const DialogDesc* const> descs)
{
    for (const DialogDesc* s : descs)
        addDesc(*s);
}

const DialogDesc* ParamDialogRegistry::desc(const QString& formName) const
{
    auto it = mDescs.find(formName);
    return it == mDescs.end() ? nullptr : it->second;
}

ParamDialogModel* ParamDialogRegistry::model(const QString& formName)
{
    if (ParamDialogModel* m = existingModel(formName))
        return m;
    const DialogDesc* s = desc(formName);
    if (!s)
        return nullptr;
    // The slot is made only after the description is found, so an unknown name leaves no null
    // entry behind.
    auto& slot = mModels[formName];
    slot = std::make_unique<ParamDialogModel>(*s, mHost);
    return slot.get();
}

ParamDialogModel* ParamDialogRegistry::existingModel(const QString& formName) const
{
    auto it = mModels.find(formName);
    return it == mModels.end() ? nullptr : it->second.get();
}

ParamDialogWindow* ParamDialogRegistry::window(const QString& formName)
{
    auto it = mWindows.find(formName);
    if (it != mWindows.end())
        return it->second.get();
    // The model is created even when no factory is set, and it stays after the null return.
    ParamDialogModel* m = model(formName);
    if (!m || !mFactory)
        return nullptr;
    std::unique_ptr<ParamDialogWindow> w = mFactory(*m);
    ParamDialogWindow* raw = w.get();
    // A null window is not stored, so the next request calls the factory again.
    if (raw)
        mWindows[formName] = std::move(w);
    return raw;
}

SweepRunOptions ParamDialogRegistry::sweepRunOptions(int code) const
{
    // The four flags below are filled whatever the code; only autoRange depends on it.
    SweepRunOptions o;
    // A dialog never created has its boxes as its form is designed.
    if (const ParamDialogModel* cv = existingModel(QStringLiteral("frmSetPara013线性扫描循环Iv")))
        o.endlessCycling = cv->checked(QStringLiteral("Check_无限循环"));
    if (const ParamDialogModel* q = existingModel(QStringLiteral("frmSetPara066控制电位电解库仑法")))
        o.coulometryQuiet = q->checked(QStringLiteral("Check_Quiet"));
    if (const ParamDialogModel* n = existingModel(QStringLiteral("frmSetPara212电化学噪声")))
        o.autoDeBias = n->checked(QStringLiteral("Check_自动去偏"));
    if (const ParamDialogModel* c = existingModel(QStringLiteral("frmSetPara161恒流限压快速循环充放电")))
        o.fastMonitor = c->checked(QStringLiteral("Check_快速监测"));
    switch (code) {
    case 11: case 12: case 13: case 15: case 101: case 106:
        // The corrosion dialogs name their box differently, and their forms are designed with
        // it ticked: a run before the dialog was ever made ranges automatically.
        o.autoRange = code >= 101;
        // An existing model overrides the default: without one, code 13 gives false and 106 gives
        // true.
        if (const TechnicInfo* t = findTechnic(code); t && t->dialog)
            if (const ParamDialogModel* m = existingModel(technicDialog(*t)))
                o.autoRange = m->checked(code >= 101 ? QStringLiteral("Check_AutoScale")
                                                     : QStringLiteral("Check_自动量程"));
        break;
    case 131: case 172: case 132: case 133: case 171:
        // The impedance runs all read the spectrum dialog's box, whichever dialog set them.
        if (const ParamDialogModel* m = existingModel(QStringLiteral("frmSetPara131交流阻抗")))
            o.autoRange = m->checked(QStringLiteral("Check_ImpeAutoScale"));
        break;
    default:
        break;
    }
    return o;
}

} // namespace kvn::dialogs
