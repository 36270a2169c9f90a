/*
 * Lets the user pick a technique among those the connected instrument offers, commits the choice
 * to gTechnicPara and arranges the main window for it. Activation records the technique in force,
 * option clicks change just the pending selection, and Enter compares the two before writing
 * anything. ApplyTechView reads the code back from gTechnicPara, so it has to run after the
 * commit; menu_SetTech_Click keeps that order.
 */
#include "technique/technic_chooser.h"

#include "core/user_messages.h"
#include "technique/factory_examples.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_para.h"
#include "technique/technic_table.h"

#include <vector>

namespace kvn {

namespace {

// Selected when no technique is in force, and when 251 is hidden while it is selected.
constexpr int kDefaultTechnic = 11;
constexpr int kLumiTechnic = 251;
constexpr int kHighVoltageTechnic = 166;
constexpr int kDisconnectTechnic = 200;
// Highest code with an option. The visibility loop runs up to and including it, so mVisible and
// gTechnicAvailable need at least 277 entries.
constexpr int kLastOption = 276;

} // namespace

// The range test keeps the code usable as an index into mVisible, and the catalogue test rejects
// gaps: 16 is in range but has no option, while 0 has one.
bool TechnicChooser::hasOption(int code) { return code >= 0 && code <= kLastOption && findTechnic(code); }

// The && stops before the array access for a code without an option, so callers may pass any int.
bool TechnicChooser::optionVisible(int code) const
{
    return hasOption(code) && mVisible[static_cast<std::size_t>(code)];
}

void TechnicChooser::Form_Load() { Check_启用发光检测仪 = mHost.gLumiDetector() == kLumiDetectorOn; }

// mEntryTechnic keeps the raw code even when the default is preselected. With 0 in force, 11 is
// selected but the entry stays 0, so pressing Enter straight away counts as a change and loads the
// defaults of 11.
void TechnicChooser::Form_Activate()
{
    mEntryTechnic = gTechnicPara.plnumtechnic;
    const std::int32_t code = mEntryTechnic == 0 ? kDefaultTechnic : mEntryTechnic;
    if (hasOption(code))
        OP_Click(code); // selecting a button from the program has the effect of its click
    else
        mSelectedTechnic = code;
    // Comes after the selection is set, because the refresh may move it from 251 to 11.
    显示本仪器有效方法();
}

void TechnicChooser::OP_Click(int code) { mSelectedTechnic = code; }

void TechnicChooser::Check_启用发光检测仪_Click(bool ticked)
{
    // Stored before the refresh, which reads it to decide on 251.
    Check_启用发光检测仪 = ticked;
    显示本仪器有效方法();
}

void TechnicChooser::显示本仪器有效方法()
{
    mHost.ReadInstrumentType();
    const std::int32_t model = mHost.gModelCode();
    if (model != 0) {
        mHost.ReadSerialNumber();
    } else {
        // Unticked here directly: running the box's click again would ask the instrument and
        // show this message a second time.
        Check_启用发光检测仪 = false;
        UserMessages::current().inform(
            QStringLiteral("仪器未连接，型号未知，因此本界面显示的电化学方法仅供参考。"), QString(), MsgIcon::None);
    }
    MakeTechnicTable(model, mHost.gInstrumentVersion());
    mHost.setMenuVisible(QStringLiteral("menu_输出模拟电压"), model == 8110);

    // Visits the gaps too, so no result of an earlier refresh survives. The special cases for 251,
    // 166 and 200 below overwrite what this loop sets and must stay after it.
    for (int code = 0; code <= kLastOption; ++code)
        mVisible[static_cast<std::size_t>(code)] = hasOption(code) && gTechnicAvailable[code] == -1;

    if (Check_启用发光检测仪) {
        mVisible[kLumiTechnic] = gTechnicAvailable[kLumiTechnic] == -1;
        mHost.setLumiDetector(kLumiDetectorOn);
    } else {
        // A hidden option must not remain selected, or Enter would commit it.
        if (mSelectedTechnic == kLumiTechnic)
            OP_Click(kDefaultTechnic);
        mVisible[kLumiTechnic] = false;
        mHost.setLumiDetector(kLumiDetectorOff);
    }
    // The titration needs the external high-voltage supply.
    mVisible[kHighVoltageTechnic] = mHost.menuVisible(QStringLiteral("menu_高压电源"));
    // 200 has a catalogue row, so the loop above may have shown it; it is not offered to the user
    // here.
    mVisible[kDisconnectTechnic] = false;
}

void TechnicChooser::Com_Enter_Click()
{
    Tag = QStringLiteral("Enter");
    TechnicPara& p = gTechnicPara;
    // Confirming the technique already in force keeps its headline and parameters. Going from 11
    // to 13 clears the headline, marks the parameters as not loaded and takes the defaults of 13.
    if (mSelectedTechnic != mEntryTechnic) {
        mHost.setHeadLine(QString());
        gParaState = ParaNotLoaded;
        p.plnumtechnic = mSelectedTechnic;
        if (p.plnumtechnic == 131 || p.plnumtechnic == 172)
            SetDefaultAc();
        else
            SetDefaultPara(static_cast<std::int16_t>(p.plnumtechnic));
    }
    // Done after the defaults and also for an unchanged technique, so the flag follows the
    // catalogue in both cases. A code without a row gives 0.
    const TechnicInfo* t = findTechnic(p.plnumtechnic);
    p.NumEnrich = t && t->enrich ? 1 : 0;
}

void TechnicChooser::Cmd_Cancel_Click() { Tag = QStringLiteral("Cancel"); }

void TechnicChooser::Cmd_Help_Click() { mHost.ShowHelpTopic(HelpContextID); }

namespace {

// The display frame, point markers and captions of a technique's main window.
struct TechView {
    // Both ends are included: the row 271 to 276 covers six codes.
    int from, to;
    const char* frame; // nullptr: none
    bool markers;      // Check_显示样点
    const char* frameCaption = nullptr;
    std::array<const char*, 3> options{}; // Option_电偶腐蚀 captions
};

// Built on the first call and then shared by reference.
const std::vector<TechView>& techViews()
{
    static const std::vector<TechView> views = {
        {131, 131, "Frame_Impedance", true},
        {132, 132, "Frame_阻抗电位", true},
        {133, 133, "Frame_阻抗时间", true},
        {172, 172, "Frame_电容频率", true},
        {143, 143, "Frame_恒流循环充放电", false},
        {153, 153, "Frame_恒流循环充放电", false},
        {161, 161, "Frame_恒流循环充放电", false},
        // 211 takes its design caption back after 212 has renamed the shared frame.
        {211, 211, "Frame_电偶腐蚀", false, "显示", {"电偶电流 电偶电位", "电偶电流", "电偶电位"}},
        {212, 212, "Frame_电偶腐蚀", false, "电化学噪声", {"电流-时间、电压-时间", "电流-时间(I-t)", "电压-时间(U-t)"}},
        {271, 276, nullptr, true},
    };
    return views;
}


} // namespace

void ApplyTechView(TechViewHost& host)
{
    const std::int32_t code = gTechnicPara.plnumtechnic;
    const QString timeAxis = QStringLiteral("Check_X_时间轴");
    // The other branch switches the time axis off again, so the setting made for 251 does not
    // carry over to the next technique.
    if (code == kLumiTechnic) {
        host.setTimeAxis(true, true);
        host.setControlChecked(timeAxis, true);
        host.OpenUsbDevice();
    } else {
        host.setTimeAxis(false, false);
        host.setControlChecked(timeAxis, false);
    }
    host.SelectTimeAxis();
    host.Form_Resize();

    // The rows below only show frames, so going from 131 to 132 would otherwise leave both
    // visible. A technique without a row, such as 11, ends with no frame and no markers.
    for (const char* frame : kDisplayFrames)
        host.setControlVisible(QString::fromUtf8(frame), false);
    const QString markers = QStringLiteral("Check_显示样点");
    host.setControlChecked(markers, false);

    for (const TechView& v : techViews()) {
        if (code < v.from || code > v.to)
            continue;
        if (v.frame) {
            const QString frame = QString::fromUtf8(v.frame);
            host.setControlVisible(frame, true);
            if (v.frameCaption)
                host.setControlCaption(frame, 0, QString::fromUtf8(v.frameCaption));
        }
        host.setControlChecked(markers, v.markers);
        // Entries left null keep the captions the options already have.
        for (int i = 0; i < 3; ++i)
            if (v.options[static_cast<std::size_t>(i)])
                host.setControlCaption(QStringLiteral("Option_电偶腐蚀"), i,
                                       QString::fromUtf8(v.options[static_cast<std::size_t>(i)]));
        break;
    }

    host.ClearPeak();
    host.menu_ZoomFull_Click();
    host.RefreshMenu();
}

void menu_SetTech_Click(TechViewHost& host)
{
    host.clearInputFilter();
    host.hideNotice();
    // Asked before the chooser opens, since Enter there already overwrites gTechnicPara. A refusal
    // leaves technique and view as they are.
    if (!host.AskSaveData())
        return;
    // Any result but Cancel reapplies the view, even when the same technique was confirmed.
    if (host.showChooserModal() != QStringLiteral("Cancel"))
        ApplyTechView(host);
}

} // namespace kvn
