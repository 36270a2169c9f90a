#include "analysis/capacitor_properties.h"

#include "core/number_text.h"
#include "technique/technic_para.h"
#include "view/host_call.h"

#include <cmath>

namespace kvn::analysis {

namespace {

float magnitude(const QString& text) { return std::fabs(static_cast<float>(readValueText(text))); }

} // namespace

CapacitorProperties::CapacitorProperties(TechnicPara& para, float& gElectrodeSystem, float& gActiveMass)
    : mPara(para), mSystem(gElectrodeSystem), mMass(gActiveMass)
{
}

void CapacitorProperties::changed() { call(onChanged); }

void CapacitorProperties::Form_Activate()
{
    Option_电极体系_Click(mSystem == kTwoElectrodes ? 1 : 0);
    Text_电极面积 = plainNumberText(mPara.piMultiArer);
    // Both boxes from the one mass: the box of the other system shows the same capacitor.
    const float mass = mMass;
    Text_电极体系[0] = plainNumberText(mass);
    Text_电极体系[1] = plainNumberText(2 * mass);
    changed();
}

void CapacitorProperties::Option_电极体系_Click(int k)
{
    option = k == 1 ? 1 : 0;
    mSystem = option == 1 ? kTwoElectrodes : kThreeElectrodes;
    changed();
}

void CapacitorProperties::Text_电极体系_Change(int k, const QString& text)
{
    const int box = k == 1 ? 1 : 0;
    if (Text_电极体系[static_cast<std::size_t>(box)] == text)
        return; // the echo of a box kept in step
    Text_电极体系[static_cast<std::size_t>(box)] = text;
    const float v = magnitude(text);
    mMass = box == 0 ? v : (v > 0 ? v / 2 : 0);
    // The box of the chosen system is the one typed into; the other follows it.
    if (option == 0)
        Text_电极体系[1] = plainNumberText(2 * mMass);
    else
        Text_电极体系[0] = plainNumberText(mMass);
    changed();
}

void CapacitorProperties::Cmd_确定_Click()
{
    mSystem = option == 0 ? kThreeElectrodes : kTwoElectrodes;
    if (mMass == 0)
        mMass = 1;
    const float area = magnitude(Text_电极面积);
    mPara.piMultiArer = area == 0 ? 1.0f : area;
    call(onHide);
    call(MakeTxtPara);
}

} // namespace kvn::analysis
