#include <QCoreApplication>

#include <gtest/gtest.h>

// Posted calls need an application's event queue.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
