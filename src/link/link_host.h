#pragma once

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kvn {

// The sample handlers of the data modes (one per mode; 271 has three variants).
enum class SampleHandler {
    TakeSamples17, TakeSamples22, TakeSamples24, TakeSamples33, TakeSamples34,
    TakeSamples35, TakeSamples51, TakeSamples52, TakeSamples54, TakeSamples55,
    TakeSamples153, TakeSamples170, TakeSamples177, TakeSamples178, TakeSamples179,
    TakeSamples193, TakeSamples209, TakeSamples211,
    TakeSamples271, TakeSamples271Drift, TakeSamples271Wave,
    TakeSamples8209, TakeSamples8225, TakeSamples8226, TakeSamples8243, TakeSamples10153,
};

// The handler that takes the readings of data mode mMonit, or none for a mode without.
std::optional<SampleHandler> sampleHandlerFor(std::int32_t mMonit, bool showResistWave,
                                              bool suppressDrift);

// What the link needs of the main window. Every member may be left empty; an empty one
// does nothing (an empty check box reader reads "not ticked").
struct LinkHost {
    // Log line to the debug log and status bar panel 2.
    Hook<void(const QString&)> DisplayLogLine{"LinkHost::DisplayLogLine"};
    // Menu and tool-bar state after the run flag changed.
    Hook<void()> RefreshMenu{"LinkHost::RefreshMenu"};
    // Calls the handler with the number of records decoded this tick (may be 0).
    Hook<void(SampleHandler, std::int16_t& count)> takeSamples{"LinkHost::takeSamples"};
    // Luminescence packet after the sweep handler while the detector is in use.
    Hook<void()> ReadLumiPacket{"LinkHost::ReadLumiPacket"};
    Hook<void()> FlushAutoBackup{"LinkHost::FlushAutoBackup"};
    Hook<void()> PlotCurve{"LinkHost::PlotCurve"};
    Hook<void()> PlotRingSegments{"LinkHost::PlotRingSegments"};
    // Status bar panel 4.
    Hook<void(const QString&)> showStatusText{"LinkHost::showStatusText"};
    // gWorkY(plptwork - 1), the last voltage of the battery technique.
    Hook<float()> lastWorkY{"LinkHost::lastWorkY"};
    // Engineering mode: the main window's Text_TestADC shows the last converter word.
    Hook<void(const QString&)> showTestAdc{"LinkHost::showTestAdc"};
    // Debug window D1: Text_Rec receives the hexadecimal echo of every received byte.
    Hook<void(const QString&)> appendRxHex{"LinkHost::appendRxHex"};
    // Debug window D3: Check_显示接收 ticked, and its Text_Rec.
    Hook<bool()> replyEchoOn{"LinkHost::replyEchoOn"};
    Hook<void(const QString&)> appendReplyEcho{"LinkHost::appendReplyEcho"};
};

} // namespace kvn
