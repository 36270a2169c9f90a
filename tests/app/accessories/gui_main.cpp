#include <QApplication>

#include <gtest/gtest.h>

// The windows of the accessories are built in some tests (offscreen).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
