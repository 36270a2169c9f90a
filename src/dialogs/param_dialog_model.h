#pragma once

// The state and event handling of one parameter dialog, without a widget. It holds the state
// of every control by object name, so that the hidden dialog is read and written by the run and
// the macro runner exactly as its window would be, and the window only shows this state and
// forwards its events.

#include "core/ocp_readout.h"
#include "dialogs/param_dialog_desc.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kvn {
struct RunState;
}

namespace kvn::dialogs {

class OcpInstrument;

// Text colours of the fields (0xRRGGBB).
inline constexpr std::uint32_t kFieldBlue = 0x0000FF;  // after activation
inline constexpr std::uint32_t kFieldGreen = 0x008000; // passed its check
inline constexpr std::uint32_t kFieldRed = 0xFF0000;   // failed its check

// What a parameter dialog uses of the rest of the program.
class ParamDialogHost {
public:
    virtual ~ParamDialogHost() = default;
    virtual float& gFilterFreq() = 0;            // input filter frequency, 0 = off
    virtual QString gE2ModuleText() const = 0;   // "本仪器有E2模块" or not
    virtual bool engineeringMode() const = 0;    // the main window's Cmd_测J is visible
    virtual RunState& runState() = 0;            // gMonitorOpenE
    virtual void ShowHelpTopic(std::int32_t contextId) = 0;
    // Shows one of the program's modal dialogs by form name and returns once it has closed:
    // the manual filter dialog "frmSetPara000滤波器" (it sets gFilterFreq), the electrolytic
    // cell "frmSetPara000电解池", the capacitance form "frm_修改电容属性" ...
    virtual void showChildDialog(const QString& formName) = 0;
    // The instrument's version number (0 before it reported one) and the query that asks
    // the instrument for model, version and options.
    virtual std::int32_t instrumentVersion() const = 0;
    virtual void ReadInstrumentType() = 0;
    // Selects the main window's Option_ImpeDispMode of that index, as a click on it does.
    virtual void selectMainDisplayMode(int index) = 0;
    // Ticks Check_ImpeAutoScale of the AC impedance dialog, made first if it never was.
    virtual void tickImpedanceAutoRange() = 0;
    // The instrument that the open-circuit monitor of a corrosion dialog reads; none where
    // the dialog is used without one (the monitor is then left out).
    virtual OcpInstrument* ocpInstrument() { return nullptr; }
    // The main window's line-width choice Check_显示细中粗(k).
    virtual void chooseLineWidth(int /*k*/) {}
    // 启动旋转圆盘 of the analog output window: the rotating disk at rate ± amplitude rpm,
    // modulated at the frequency (0, 0, 1: the output at 0 V).
    virtual void startRotatingDisk(float /*rate*/, float /*amplitude*/, float /*frequency*/) {}
    // Uncovers a menu item of the main window that the instrument model keeps hidden.
    virtual void showMenuItem(const QString& /*name*/) {}
};

// What a dialog keeps of its own beside its controls (its form variables and helpers), made
// by its install hook and kept as long as the dialog.
struct FormPart {
    virtual ~FormPart() = default;
};

inline const QString kManualFilterDialog = QStringLiteral("frmSetPara000滤波器");

inline const QString kHasE2Module = QStringLiteral("本仪器有E2模块");

// A line drawn on a picture box, in the box's user scale; rgb 0xRRGGBB.
struct PictureLine {
    float x0, y0, x1, y1;
    std::uint32_t rgb;
};
// The user scale of a picture box: the coordinates of its left, top, right and bottom edges.
struct PictureScale {
    float left = 0, top = 0, right = 1, bottom = 1;
};

// The state of one control. Labels and buttons use `text` for their caption.
struct ControlState {
    QString text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::uint32_t color = 0;
    QStringList items; // combo boxes
    // Picture boxes: the scale and what is drawn on the white ground.
    PictureScale scale;
    std::vector<PictureLine> lines;
};

// The open-circuit read-out of the one-second monitor (gOcpDisplayForm) writes a dialog through
// the same three writes as any other code.
class ParamDialogModel : public OcpReadout {
public:
    ParamDialogModel(const DialogDesc& desc, ParamDialogHost& host);

    const DialogDesc& desc() const { return mDesc; }
    ParamDialogHost& host() { return mHost; }

    // ---- Control state ----
    const ControlState& control(const QString& name) const;
    bool has(const QString& name) const { return mControls.count(name) != 0; }
    QString text(const QString& name) const { return control(name).text; }
    bool checked(const QString& name) const { return control(name).checked; }
    bool enabled(const QString& name) const { return control(name).enabled; }
    bool visible(const QString& name) const { return control(name).visible; }
    // The names of field i's text box and label.
    QString boxOf(FieldIndex i) const;
    QString labelOf(FieldIndex i) const;
    QString fieldText(FieldIndex i) const { return text(boxOf(i)); }
    // The number at the start of a control's text; 0 for an empty or non-numeric text.
    float number(const QString& name) const;
    float fieldValue(FieldIndex i) const { return number(boxOf(i)); }
    int selectedOption(const char* group) const; // -1 when none is selected
    QString caption() const { return mCaption; }
    std::int32_t height() const { return mHeight; }
    std::int32_t width() const { return mWidth; }
    bool shown() const { return mShown; }
    bool mFieldOK = true;
    FieldIndex mFieldIndex = 0;

    // ---- Writes as a user or as other code makes them ----
    // Writes a text box's text; a change runs its Change handling.
    void setFieldText(FieldIndex i, const QString& text) override;
    // Combo boxes, labels and text boxes outside the field table; a change runs the handler
    // given with onTextChange.
    void setText(const QString& name, const QString& text) override;
    void setItems(const QString& name, const QStringList& items); // a combo box's list
    // A combo box filled with the current ranges, showing the present one (FillCurrentScaleCombo).
    void fillCurrentRanges(const QString& name);
    // Ticks or unticks a box; a change runs its Click handling.
    void setChecked(const QString& name, bool on) override;
    // Selects an option of a group ("Option_E2模式"); a change runs its Click handling.
    void selectOption(const char* group, int index);
    void setEnabled(const QString& name, bool on);
    void setVisible(const QString& name, bool on);
    void setColor(const QString& name, std::uint32_t rgb);
    // A picture box's scale and drawing, replacing what it showed.
    void setPicture(const QString& name, PictureScale scale, std::vector<PictureLine> lines);
    // A button's Click handling.
    void click(const QString& name);
    // The text box lost the focus to another control of the dialog.
    void lostFocus(FieldIndex i);

    // ---- The pattern's procedures ----
    void activate();          // Form_Activate: on show, after 出厂例子, after a child dialog of ours
    void fillFields();        // fills every field from the parameter set
    void checkField(FieldIndex i);
    float checkFieldValue(float min, float max);
    bool checkAllFields();    // in the description's order, stopping at the first failure
    bool applyFields();       // check all, E2 rule, fill, derive (确定 without the verdict)
    void confirm();           // Cmd_Enter
    void cancel();            // Cmd_Cancel; the close box too
    void calcFilterFreq();
    void showFilterFreq();
    // The mains rounding of the scan rate; false, with a message and nothing changed, when the
    // increment rounds to 0 (the box that asked for it is then to be unticked).
    bool mainsRounding();
    // A child dialog of ours, modal; the dialog is active again afterwards.
    void showChildDialog(const QString& formName);
    const FieldDesc* fieldDesc(FieldIndex i) const;
    // One entry check of the dialog's own with gEntryControl on field i's box.
    bool withEntry(FieldIndex i, const std::function<bool()>& check);
    // Moves the focus to a control the user can reach.
    void requestFocus(const QString& name);

    // A dialog's own handlers for its extra controls.
    void onClick(const QString& name, std::function<void()> handler);
    void onToggle(const QString& name, std::function<void(bool)> handler);
    void onTextChange(const QString& name, std::function<void()> handler);
    // Click of an option of an extra option array, with the index chosen.
    void onSelect(const QString& group, std::function<void(int)> handler);

    // The window: state changed, a control asks for the focus, the dialog hides itself, a
    // child dialog of ours closed (the window re-activates itself then).
    std::function<void()> onChanged;
    std::function<void(const QString& name)> onFocus;
    std::function<void()> onHide;

    // Called by the window when it is shown and hidden.
    void setShown(bool on) { mShown = on; }

    std::unique_ptr<FormPart> formPart;

private:
    ControlState& state(const QString& name);
    void changed();
    void build();
    void fieldChange(FieldIndex i);
    void storeFieldValue(const FieldDesc& f, float v);
    bool entryCheck(const FieldDesc& f);
    void afterAnyField();
    void selectE2Mode(int i);
    void autoRangeClick();
    void filterEnableClick(bool on);
    void filterAutoClick(bool on);
    void manualFilterClick();
    void presetClick(int i);
    bool hasFrame(Frame f) const { return (mDesc.frames & f) != 0; }

    const DialogDesc& mDesc;
    ParamDialogHost& mHost;
    std::map<QString, ControlState> mControls;
    std::map<QString, std::function<void()>> mClicks;
    std::map<QString, std::function<void(bool)>> mToggles;
    std::map<QString, std::function<void()>> mTextChanges;
    std::map<QString, int> mOptions; // selected index by group
    std::map<QString, std::function<void(int)>> mSelects;
    QString mCaption = QStringLiteral("设定电化学参数");
    std::int32_t mHeight = 0;
    std::int32_t mWidth = 0;
    bool mShown = false;
    bool mAutoRangeBusy = false; // Check_自动量程 unticks itself
    bool mE2Shown = false;       // the E2 frame as decided at load (DialogDesc::e2AtLoad)
};

// The filter frequency the sweeps choose for a scan rate (Hz).
float autoFilterFrequency(float scanRate);
// The mains rounding of a sweep: the points per second a whole multiple of 50, or the point
// period a whole multiple of 20 ms. False, and nothing changed, when the increment rounds to
// 0 or the rate is not positive.
bool roundScanForMains(float& scanRate, float& increment);

} // namespace kvn::dialogs
