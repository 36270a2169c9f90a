#pragma once

#include <functional>
#include <string>
#include <utility>

namespace kvn {

// Told of a command or a control asked for by a name that nothing answers to: a menu command
// that nobody registered, a dialog button without a handler. The shipped program installs no
// reporter, so such a name does nothing there, as a click on a dead button does; the tests
// install one that fails the test, so that a misspelt name cannot pass for a command that
// quietly did nothing.
class UnknownNames {
public:
    using Reporter = std::function<void(const std::string& what)>;
    static void setReporter(Reporter reporter) { reporterSlot() = std::move(reporter); }
    static void report(const std::string& what)
    {
        if (auto& r = reporterSlot())
            r(what);
    }

private:
    static Reporter& reporterSlot()
    {
        static Reporter reporter;
        return reporter;
    }
};

} // namespace kvn
