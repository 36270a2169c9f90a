#pragma once

// The description of a parameter dialog as data: its fields, frames, check trigger and the few
// functions that make one dialog differ from the others. One ParamDialogModel runs any of these
// descriptions headless; one ParamDialogWidget builds its window from the same description.
//
// Adding a dialog: a table of FieldDesc in the order 确定 checks the fields, a DialogDesc with
// its frames, help topics and hooks (derive for the cross-field tests and the sampling plan,
// postRule for a field's own clamp or rounding, install for the handlers of its extra
// controls), and a line in its family's add...Dialogs. The framework does the rest: activation,
// filling, the range message, the E2, filter, automatic-range, quiet-potential and
// open-circuit boxes, 确定 / 应用 / 取消 / 出厂例子 / 帮助, and the window.
//
// Object names: every control carries the name the dialogs have always used. An element of a
// control array is named with its index in brackets, exactly as the run and macro code address
// it: text box T(4) is "T(4)", its label "L(4)", option button Option_E2模式(2) is
// "Option_E2模式(2)", preset button Cmd_终检(20) is "Cmd_终检(20)". The widget also gives each
// such control the property "index" with the number.

#include "technique/technic_para.h"

#include <QString>

#include <cstdint>
#include <span>

namespace kvn::dialogs {

class ParamDialogModel;

// Index of a text box: T(0) .. T(9) in Frame_Run, T(100) and T(101) in Frame_Enrich.
using FieldIndex = int;

inline QString indexedName(const char* base, int index)
{
    return QString::fromUtf8(base) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}
inline QString fieldName(FieldIndex i) { return indexedName("T", i); }
inline QString labelName(FieldIndex i) { return indexedName("L", i); }

// Where a field's checked value goes.
struct FieldTarget {
    float TechnicPara::*single = nullptr;
    std::int32_t TechnicPara::*integer = nullptr; // the value rounded, halves to even
    int stepValue = -1;                           // an element of gStepValue
    // An element of gStepTime, in samples: seconds ÷ piperiodP (halves to even) stored,
    // piperiodP × n shown; with atLeastOne a count of 0 or less is stored as 1.
    int stepTime = -1;
    bool atLeastOne = false;

    static constexpr FieldTarget of(float TechnicPara::*m) { return {m, nullptr, -1}; }
    static constexpr FieldTarget of(std::int32_t TechnicPara::*m) { return {nullptr, m, -1}; }
    static constexpr FieldTarget step(int i) { return {nullptr, nullptr, i}; }
    static constexpr FieldTarget samples(int i, bool atLeastOne = false)
    {
        return {nullptr, nullptr, -1, i, atLeastOne};
    }
};

// The shared entry checks of src/technique/entry_check.h, run through gEntryControl with their
// own messages, in place of the range test of the sweeps.
enum class EntryCheck : std::uint8_t {
    None,         // the range test of the frame ("参数超限." with the bounds)
    SamplePeriod, // CheckSamplePeriod into piperiodP
    QuietE,       // CheckQuietE into piEvQuiet
    QuietTime,    // CheckQuietTime into pitimequiet
    EnrichE,      // CheckEnrichE into piEvEnrich
    EnrichTime,   // CheckEnrichTime into piTimeEnrich
    StepE,        // CheckStepE into the gStepValue entry
    StepPoints,   // CheckStepPoints into the gStepTime entry
    Real,         // CheckEntryReal within [min, max] into the target, with entryLabel
    Long,         // CheckEntryLong within [min, max] into the integer target, with entryLabel
    Range,        // CheckEntryRange within [min, max] into the target, with entryLabel
};

struct FieldDesc {
    FieldIndex index;
    const char* label;  // caption of L(index), UTF-8
    FieldTarget target;
    const char* picture; // number picture of the filled text
    float min, max;      // inclusive, compared in single precision
    float minE2, maxE2;  // bounds while NumE2Mode is not 0
    // Codes for which the field is visible; null: always. Hidden fields are still checked.
    bool (*shownFor)(int code) = nullptr;
    // Caption by code where it differs from `label`; null or a null answer: `label`.
    const char* (*labelFor)(int code) = nullptr;
    // After the checked value is stored (clamps, rounding rules of the field).
    void (*postRule)(ParamDialogModel&) = nullptr;
    // The field's value is later divided by: a value of 0 or less is refused like a value out
    // of its bounds, whatever the bounds say.
    bool divisor = false;
    // Checked by the confirmation; a field only shown (27's T(8)) is not.
    bool checked = true;
    // The names of the text box and its label where the dialog does not use T(i) / L(i).
    const char* box = nullptr;
    const char* labelBox = nullptr;
    EntryCheck entry = EntryCheck::None;
    // Filled by the activation and by 确定 (a box that only the user or the open-circuit
    // read-out writes is not).
    bool filled = true;
    const char* entryLabel = nullptr; // "<阶跃电位>超限" for Real and Long
    // The check box whose tick enables the field and its label (null: always enabled); with
    // onlyWhileEnabled the confirmation tests the field only while the box is ticked.
    const char* enabledBy = nullptr;
    bool onlyWhileEnabled = false;
};

constexpr FieldDesc field(FieldIndex i, const char* label, FieldTarget t, const char* picture, float min,
                          float max)
{
    return FieldDesc{i, label, t, picture, min, max, min, max};
}

constexpr FieldDesc divisor(FieldDesc f)
{
    f.divisor = true;
    return f;
}
constexpr FieldDesc withE2Bounds(FieldDesc f, float minE2, float maxE2)
{
    f.minE2 = minE2;
    f.maxE2 = maxE2;
    return f;
}
constexpr FieldDesc shownOnlyFor(FieldDesc f, bool (*shown)(int code))
{
    f.shownFor = shown;
    return f;
}
constexpr FieldDesc captionFor(FieldDesc f, const char* (*caption)(int code))
{
    f.labelFor = caption;
    return f;
}
constexpr FieldDesc named(FieldDesc f, const char* box, const char* labelBox)
{
    f.box = box;
    f.labelBox = labelBox;
    return f;
}
inline QString fieldName(const FieldDesc& f) { return f.box ? QString::fromUtf8(f.box) : fieldName(f.index); }
inline QString labelName(const FieldDesc& f)
{
    return f.labelBox ? QString::fromUtf8(f.labelBox) : labelName(f.index);
}
constexpr FieldDesc checkedBy(FieldDesc f, EntryCheck check, const char* label = nullptr)
{
    f.entry = check;
    f.entryLabel = label;
    return f;
}
// A named box tested by an entry check, with a rule after it is stored.
constexpr FieldDesc entryBox(FieldDesc f, const char* box, const char* label, EntryCheck check,
                             void (*post)(ParamDialogModel&) = nullptr)
{
    f.box = box;
    f.labelBox = label;
    f.entry = check;
    f.postRule = post;
    return f;
}
constexpr FieldDesc enabledBy(FieldDesc f, const char* box)
{
    f.enabledBy = box;
    return f;
}
constexpr FieldDesc notChecked(FieldDesc f)
{
    f.checked = false;
    return f;
}

// When the fields are checked. Dialogs that read all their boxes at once (the AC dialogs) or
// store into tables of their own (pulsed amperometric detection) take ApplyAndOk and put
// their own reading in DialogDesc::checkAll.
enum class CheckTrigger {
    LostFocusAndOk, // each field as it loses the focus, all of them on 确定 (the sweeps)
    ApplyAndOk,     // only on 应用 and 确定 (staircase, square wave, pulse)
};

// What 确定 does with gEvE2.
enum class E2OnOk {
    None,
    ByMode,        // modes 1 and 3 take Text_E2电位, modes 0 and 2 give 0; before the derive step
    // 应用 takes Text_E2电位 whatever the mode, before the fill; 确定 then applies the mode
    // rule after the derive step.
    ByModeOnEnter,
    // 应用 and 确定 take Text_E2电位 whatever the mode (modes 0 and 2 have set it to "0").
    Box,
};

// The optional frames and boxes the framework builds and runs.
enum Frame : std::uint32_t {
    FrameEnrich = 1u << 0,   // Frame_Enrich "沉积参数" with T(100), T(101), shown when NumEnrich = 1
    FrameE2 = 1u << 1,       // Frame_E2, shown when the instrument has the E2 module
    FrameFilter = 1u << 2,   // Frame2 "滤波器"
    FrameAutoRange = 1u << 3, // Check_自动量程
    FrameOpenE = 1u << 4,    // Check_OpenE
    FrameApply = 1u << 5,    // Cmd_应用
    FrameQuietE = 1u << 6,   // Check_QuietE: the quiet potential follows another member when unticked
    FrameStir = 1u << 7,     // Check_Stir, taken into NumStir on 确定
    FramePresets = 1u << 8,  // Frame1 "范围" with the preset buttons, uncovered in engineering mode
    FrameVScale = 1u << 9,   // Combo_VScale: the potential ranges, its number into EvScale on 确定
};

// What an activation does with the factory example while gParaState is 0.
enum class FactoryOnActivation : std::uint8_t {
    LoadAndMark, // load it and mark the set as loaded (gParaState 1)
    LoadOnly,    // load it, gParaState stays 0
    NoLoad,      // never
};

// Where the technique's caption from the chooser goes.
enum class TitleKind : std::uint8_t {
    WindowCaption, // "设定参数--" + caption as the window caption
    TitleLabel,    // Label_Titel; the window keeps its form's caption
    None,
};

struct HelpTopic {
    std::int16_t code;
    std::int32_t context;
};

// A button of the preset frame: the texts it writes and its caption.
struct PresetDesc {
    const char* caption;
    const char* texts[6]; // T(0) .. T(5)
    const char* range;    // Combo_AScale
};

// A control a dialog adds to what the framework builds. A Frame holds the controls that name
// it; an Option is one button of an option array: name "Option_放大倍数(2)", group
// "Option_放大倍数", index 2, handled through ParamDialogModel::onSelect.
// A Text is a text box outside the field table (its changes reach ParamDialogModel::onTextChange),
// a Combo an editable combo box, a Radio an option button of its own name (not an array).
// A Picture's labels (those that name it as their frame) stand beside it as its scale, spread
// from its top edge to its bottom edge. A Field makes no control: it is the place of the field
// whose box it names, with its label, in that frame (the run frame too) among the other
// controls, led by a caption-less check, radio or option button just before it; a field
// without one stands in the run frame, before the controls (the deposition frame for T(100)
// and T(101)).
enum class ControlKind { Check, Button, Label, Frame, Option, Text, Combo, Radio, Picture, Field };
struct ControlDesc {
    const char* name;
    ControlKind kind;
    const char* caption;
    const char* frame; // "Frame_Run", "Frame_E2", ... or nullptr for the dialog itself
    const char* group = nullptr; // options only
    int index = -1;              // options only
    // A tick that leads the row of this field (its box's name) wherever the field stands: the
    // box that enables it.
    const char* leads = nullptr;
};

struct DialogDesc;
// The frame that holds field f of the dialog: the run frame, "Frame_Enrich" or one of its own.
QString frameOfField(const DialogDesc& desc, const FieldDesc& f);

struct DialogDesc {
    const char* formName;
    std::span<const std::int16_t> codes;
    std::span<const FieldDesc> fields; // in the order 确定 checks them
    std::int32_t baseHeight;           // twips, before the frames are fitted
    std::span<const HelpTopic> help;
    CheckTrigger trigger;
    E2OnOk e2OnOk;
    std::uint32_t frames;
    // Unticked Check_QuietE: piEvQuiet takes this member (piEvInit or piEvStart).
    float TechnicPara::*quietFollows = &TechnicPara::piEvInit;
    // The scan-rate field that the automatic-range rules read.
    FieldIndex rateField = -1;
    std::span<const PresetDesc> presets;
    std::span<const ControlDesc> extraControls;
    // Captions of Option_E2模式(0..3) where they differ from the sweep dialog's (null: the same).
    std::span<const char* const> e2OptionCaptions;
    // After every field check (011: plnumsegment = 1).
    void (*afterField)(ParamDialogModel&) = nullptr;
    // Before the fields are filled (boxes that the fill derives from the values, as
    // Check_QuietE) and after (run-time lines, special boxes).
    void (*beforeFill)(ParamDialogModel&) = nullptr;
    void (*afterFill)(ParamDialogModel&) = nullptr;
    // Every activation, before the fields are filled (boxes each opening resets), and once
    // the activation is done (a plan derived from the boxes as they were filled).
    void (*activated)(ParamDialogModel&) = nullptr;
    void (*afterActivation)(ParamDialogModel&) = nullptr;
    // 确定 and 应用 once every field passed, before the fill: the rules whose results the
    // filled boxes show (a capped width).
    void (*afterChecks)(ParamDialogModel&) = nullptr;
    // Replaces the check of the fields in the description's order; false stops the confirmation.
    bool (*checkAll)(ParamDialogModel&) = nullptr;
    // Change of a field's text, after the framework's own handling.
    void (*onChange)(ParamDialogModel&, FieldIndex) = nullptr;
    // The derive step of 确定 and 应用 once every field passed: cross-field tests and the
    // sampling plan. False stops the confirmation (it has told the user why).
    bool (*derive)(ParamDialogModel&) = nullptr;
    // Handlers of the extra controls.
    void (*install)(ParamDialogModel&) = nullptr;
    // A field lost the focus, after the framework's check and fill (a mains rounding box of the
    // dialog's own).
    void (*afterLostFocus)(ParamDialogModel&, FieldIndex) = nullptr;
    // 确定 has passed (confirmed) or 取消 / the close box ran, before the dialog hides.
    void (*closing)(ParamDialogModel&, bool confirmed) = nullptr;
    // Factory example; null: SetDefaultPara(plnumtechnic).
    void (*loadFactory)(int code) = nullptr;
    FactoryOnActivation factory = FactoryOnActivation::LoadAndMark;
    TitleKind title = TitleKind::WindowCaption;
    // The form's own caption, kept where the title goes elsewhere.
    const char* formCaption = "设定电化学参数";
    // The fields are tested by their entry checks: black at activation and again at each
    // 确定 / 应用 before the tests, red when refused (the step, impedance and battery dialogs).
    bool entryChecks = false;
    // The E2 frame is decided once, when the dialog is first loaded, and activation leaves the
    // option buttons as the user left them.
    bool e2AtLoad = false;
    // Frame_Enrich is shown whatever NumEnrich says.
    bool enrichAlwaysShown = false;
    // The frame the run's fields, range and boxes stand in, as the form names and captions
    // it (an empty caption: a frame without one).
    const char* runFrame = "Frame_Run";
    const char* runFrameCaption = "运行参数";
    // The apply button's name ("Cmd_Apply" in the step dialogs).
    const char* applyButton = "Cmd_应用";
    // Combo_AScale with its label and caption; the galvanostatic dialogs choose the current
    // range from their currents and the resistance dialogs from their excitation, so they have
    // none.
    bool currentRange = true;
    const char* scaleLabel = "Label_Scale";
    const char* scaleCaption = "量程(A)";
    // Cmd_Help "帮助"; the dialogs without a help page have no button.
    bool helpButton = true;
    // One help context id for every code of the dialog (0: by code from `help`).
    std::int32_t helpId = 0;
    // plNumXdirection and plNumydirection at each fill.
    std::int8_t xDirection = 1;
    std::int8_t yDirection = -1;
    // The dialog's own frames a row (0: by their number, below the framework's); a tall run
    // frame keeps small frames beside it in one column.
    std::int8_t framesPerRow = 0;
    // Width in twips in engineering mode (presets uncovered) and otherwise.
    std::int32_t widthEngineering = 0;
    std::int32_t heightEngineering = 0;
    std::int32_t width = 7600;
};

} // namespace kvn::dialogs
