#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

// Text on the plot surfaces needs the font database of a GUI application (offscreen).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
