/*
 * Checks the entries of emptyHooks() against the hook names declared in the program's sources,
 * which are scanned as text when the test runs. Each entry must name a declared hook, give a
 * reason and appear only once.
 */
#include "app/empty_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

using namespace kvn::app;

namespace {

// The names the program's hooks give themselves (`Hook<...> member{"Host::member"}`), read
// from the sources, so that the list cannot name a hook the program no longer declares.
std::set<std::string> declaredHookNames()
{
    std::set<std::string> names;
    // Captures the quoted name, so Hook<void()> a{"B::c"} yields B::c. Matching goes line by line
    // and the first .* is greedy: a declaration must fit on one line, and of two on a line only
    // the last is found.
    const std::regex declaration(R"re(Hook<.*>\s*[^\s{}]+\s*\{\s*"([^"]+)"\s*\})re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KVN_SOURCE_DIR "/src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (line.find("Hook<") != std::string::npos)
                for (std::sregex_iterator m(line.begin(), line.end(), declaration), end; m != end; ++m)
                    names.insert((*m)[1].str());
    }
    return names;
}

} // namespace

TEST(EmptyHooks, EveryListedNameIsAHookTheProgramDeclares)
{
    const std::set<std::string> declared = declaredHookNames();
    // Stops early when the scan found nothing useful, instead of failing once for every listed
    // hook.
    ASSERT_TRUE(declared.contains("MainWindowHooks::Form_KeyPress")) << "no hook declarations found under "
                                                                      << KVN_SOURCE_DIR "/src";
    std::set<std::string_view> seen;
    for (const EmptyHook& h : emptyHooks()) {
        EXPECT_TRUE(declared.contains(std::string(h.name))) << h.name << " names no hook of the program";
        EXPECT_FALSE(h.reason.empty()) << h.name << " is listed without its reason";
        EXPECT_TRUE(seen.insert(h.name).second) << h.name << " is listed twice";
    }
}
