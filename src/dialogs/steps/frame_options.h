#pragma once

// The frame options of the step, impedance, corrosion, battery and resistance dialogs as one
// table, read by one routine when a dialog's description is made.

#include "dialogs/param_dialog_desc.h"

#include <array>
#include <cstdint>
#include <span>

namespace kvn::dialogs {

// The open-circuit box: none, Check_OpenE, or Check_OpenE whose tick the parameter menu
// hands to the run's open-circuit read-out before showing.
enum class OpenEBox : std::uint8_t { None, Box, HandedOver };

// Range combo boxes of a dialog.
enum RangeCombo : std::uint8_t {
    RangeA = 1u << 0,       // Combo_AScale
    RangeV = 1u << 1,       // Combo_VScale
    RangeE2 = 1u << 2,      // Combo_E2量程
    RangeVolts = 1u << 3,   // Combo_电压量程
    RangeCurrent = 1u << 4, // Combo_电流量程
};

struct FrameOptions {
    const char* form;
    std::array<std::int16_t, 2> codes; // 0: unused
    FactoryOnActivation factory;
    TitleKind title;
    bool e2Frame;
    OpenEBox openE;
    const char* apply;    // Cmd_Apply / Cmd_应用, or null
    const char* quietBox; // the dialog's own quiet-potential box, or null
    std::uint8_t ranges;
    std::int32_t helpId;  // 0: none
    std::int8_t xDirection, yDirection;
    const char* caption;  // the form's own caption
    bool help = true;     // Cmd_Help present
};

std::span<const FrameOptions> frameOptionsTable();
// The row of a form; null when the table has none.
const FrameOptions* frameOptions(const char* form);
// A description with the frame options of its form's row: codes, factory example, title and
// caption, E2 frame, open-circuit box, apply button, range combos, help button and id and axis
// directions. A form without a row keeps what it has.
DialogDesc withFrameOptions(DialogDesc s);

} // namespace kvn::dialogs
