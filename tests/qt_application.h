#pragma once

// One QApplication for the whole test program, made before the first test and gone after
// the last: every window, dialog and modal loop needs it.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace kvn::test {

class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "kvn_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }

private:
    std::unique_ptr<QApplication> app;
};

inline const auto* const kQtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace kvn::test
