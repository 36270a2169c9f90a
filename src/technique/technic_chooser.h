#pragma once

// Choosing the technique: the logic of the chooser FT ("选择电化学实验方法"), the main
// window's technique command and ApplyTechView, which fits the main window's display frames
// to the chosen technique.

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {

inline const QString kLumiDetectorOn = QStringLiteral("启用发光检测仪");
inline const QString kLumiDetectorOff = QStringLiteral("未用发光检测仪");

// What the chooser needs of the instrument link and the main window.
class ChooserHost {
public:
    virtual ~ChooserHost() = default;
    virtual void ReadInstrumentType() = 0; // refreshes gModelCode and gInstrumentVersion
    virtual void ReadSerialNumber() = 0;
    virtual std::int32_t gModelCode() const = 0;
    virtual std::int32_t gInstrumentVersion() const = 0;
    // Menu items of the main window by name (menu_输出模拟电压, menu_高压电源).
    virtual void setMenuVisible(const QString& name, bool visible) = 0;
    virtual bool menuVisible(const QString& name) const = 0;
    virtual QString gLumiDetector() const = 0;
    virtual void setLumiDetector(const QString& text) = 0;
    virtual void setHeadLine(const QString& text) = 0; // gHeadLine
    virtual void ShowHelpTopic(std::int32_t contextId) = 0;
};

// The state and event handlers of FT; the window shows this state and forwards its events.
class TechnicChooser {
public:
    explicit TechnicChooser(ChooserHost& host) : mHost(host) {}

    void Form_Load();
    void Form_Activate();
    void OP_Click(int code);
    void Check_启用发光检测仪_Click(bool ticked);
    void Com_Enter_Click(); // the window hides afterwards
    void Cmd_Cancel_Click(); // likewise
    void Cmd_Help_Click();
    // Shows only the techniques the connected model offers.
    void 显示本仪器有效方法();

    // Whether the chooser has an option button for a code.
    static bool hasOption(int code);
    bool optionVisible(int code) const;

    std::int32_t mEntryTechnic = 0;    // the technique when the chooser became active
    std::int32_t mSelectedTechnic = 0; // the option button last selected
    QString Tag;                       // "Enter" or "Cancel"
    bool Check_启用发光检测仪 = false;
    std::int32_t HelpContextID = 0;

private:
    ChooserHost& mHost;
    std::array<bool, 277> mVisible{}; // option buttons by code 0-276
};

// The main window's display frames, one per family of techniques; each view shows at most
// one, the opening of a file hides them all first.
inline constexpr const char* kDisplayFrames[] = {"Frame_Impedance", "Frame_阻抗电位", "Frame_阻抗时间",
                                                 "Frame_电容频率",  "Frame_电偶腐蚀", "Frame_恒流循环充放电"};

// What ApplyTechView and the technique command need of the main window.
class TechViewHost {
public:
    virtual ~TechViewHost() = default;
    // Named controls of the main window; index is the entry of a control array.
    virtual void setControlChecked(const QString& name, bool checked) = 0;
    virtual void setControlVisible(const QString& name, bool visible) = 0;
    virtual void setControlCaption(const QString& name, int index, const QString& caption) = 0;
    virtual void setTimeAxis(bool gf_XIsTime, bool mf_LumiOn) = 0;
    virtual void OpenUsbDevice() = 0;
    virtual void SelectTimeAxis() = 0;
    virtual void Form_Resize() = 0;
    virtual void ClearPeak() = 0;
    virtual void menu_ZoomFull_Click() = 0;
    virtual void RefreshMenu() = 0;

    // The technique command.
    virtual void clearInputFilter() = 0;  // gFilterFreq = 0
    virtual void hideNotice() = 0;        // frm提示通知
    virtual bool AskSaveData() = 0;       // false when the user cancelled
    virtual QString showChooserModal() = 0; // shows FT modally; its Tag afterwards
};

// The main window's display frames for plnumtechnic.
void ApplyTechView(TechViewHost& host);

// menu_SetTech Click: the chooser, then the view of the chosen technique.
void menu_SetTech_Click(TechViewHost& host);

} // namespace kvn
