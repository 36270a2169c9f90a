#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

// The supply's chart is drawn on a plot surface, whose text needs the font database of a
// GUI application (offscreen).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
