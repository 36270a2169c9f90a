/*
 * Keeps a fixed table of the callbacks that may stay unset, with a reason for each, and answers
 * whether a given name is in it. A hook and its table entry meet only through the text of the
 * name, so both have to be spelled alike.
 */
#include "app/empty_hooks.h"

#include <algorithm>
#include <array>

namespace kvn::app {

namespace {

// F1StartUi::detectorOnline, for example, is the very string that hook is constructed with;
// renaming the hook alone would make its lookup fail.
constexpr std::array kEmptyHooks{
    EmptyHook{"MainWindowHooks::Form_KeyPress",
              "the key preview: set only while the scan demonstration runs, which takes the keys"},
    EmptyHook{"MainWindowHooks::endProcess",
              "set by the program's main to end the process with the main window; a program made "
              "inside another process (the program tests) leaves that process running"},
    EmptyHook{"MainWindowHooks::Form_Unload",
              "only the detector closes on unload; the detector's wiring sets it, a program without "
              "the detector library has nothing to close"},
    EmptyHook{"TechniqueWiring::OpenUsbDevice",
              "set by the detector's wiring, which a program without the detector library does not make"},
    EmptyHook{"F1StartUi::detectorOnline",
              "set by the detector's wiring; without the detector library no detector is on line"},
    EmptyHook{"LumiHost::post",
              "the detector library here delivers its events on the window thread already"},
    EmptyHook{"DataFileHost::letEventsRun", "the reader and the writer run the pending events themselves"},
    EmptyHook{"AutoBackupHost::letEventsRun", "the backup runs the pending events itself"},
    EmptyHook{"PlotHost::processPendingEvents", "the plot engine runs the clock's pending events itself"},
    EmptyHook{"FileWiring::makePrinter",
              "unset, printing goes to the system's default printer; only a test replaces the printer"},
};

} // namespace

// The table has static storage, so the span stays valid for the whole run of the program.
std::span<const EmptyHook> emptyHooks() { return kEmptyHooks; }

bool isEmptyOnPurpose(std::string_view name)
{
    // Only an exact, case-sensitive match counts; an empty or partial name gives false.
    return std::ranges::any_of(kEmptyHooks, [name](const EmptyHook& h) { return h.name == name; });
}

} // namespace kvn::app
