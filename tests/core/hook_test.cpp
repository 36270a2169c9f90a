#include "core/hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvn;

namespace {

struct DemoHost {
    Hook<void(int)> shown{"DemoHost::shown"};
    Hook<int()> count{"DemoHost::count"};
};

struct Reports {
    Reports()
    {
        UnsetHooks::setReporter([this](const char* name) { names.emplace_back(name); });
    }
    ~Reports() { UnsetHooks::setReporter({}); }
    std::vector<std::string> names;
};

// Every way a caller reaches an unset hook reports it by name, and does nothing else.
TEST(Hook, EveryCallOfAnUnsetHookIsReportedByName)
{
    Reports r;
    DemoHost h;
    call(h.shown, 3);
    EXPECT_EQ(h.count(), 0); // a query answers the empty value
    if (h.shown)
        ADD_FAILURE() << "an unset hook tests as set";
    EXPECT_EQ(r.names, (std::vector<std::string>{"DemoHost::shown", "DemoHost::count", "DemoHost::shown"}));
}

// A set hook runs; asking quietly and chaining onto an empty earlier one report nothing.
TEST(Hook, SetHooksQuietQuestionsAndChainsReportNothing)
{
    Reports r;
    DemoHost h;
    EXPECT_FALSE(h.shown.isSet());
    int seen = 0;
    h.shown = [&seen, earlier = h.shown](int v) {
        callEarlier(earlier, v);
        seen += v;
    };
    call(h.shown, 2);
    h.shown(3);
    EXPECT_EQ(seen, 5);
    EXPECT_TRUE(r.names.empty()) << r.names.front();
}

// Assigning one host's hook to another's copies the callable, not the name: a later unset
// call still names the hook it was made on.
TEST(Hook, AssignmentKeepsTheHookItsOwnName)
{
    Reports r;
    DemoHost from, to;
    from.count = [] { return 7; };
    to.count = from.count;
    EXPECT_EQ(to.count(), 7);
    struct OtherHost {
        Hook<int()> total{"OtherHost::total"};
    } other;
    other.total = to.count;
    to.count = nullptr;
    to.count();
    EXPECT_EQ(other.total(), 7);
    EXPECT_EQ(other.total.name(), std::string("OtherHost::total"));
    EXPECT_EQ(r.names, (std::vector<std::string>{"DemoHost::count"}));
}

// Without a reporter (the shipped program) an unset call stays harmless.
TEST(Hook, WithoutAReporterAnUnsetCallDoesNothing)
{
    DemoHost h;
    call(h.shown, 1);
    EXPECT_EQ(h.count(), 0);
}

} // namespace
