#pragma once

#include <span>
#include <string_view>

namespace kvn::app {

// A host callback the program's wiring leaves empty on purpose, with the reason.
struct EmptyHook {
    std::string_view name; // "Host::member", as the hook names itself
    std::string_view reason;
};

// Every callback the wiring leaves empty on purpose; any other one the program calls unset
// is a wiring fault (the program tests fail on it).
std::span<const EmptyHook> emptyHooks();
bool isEmptyOnPurpose(std::string_view name);

} // namespace kvn::app
