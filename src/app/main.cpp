#include "app/program.h"
#include "app/qt_chinese.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvn7720"));
    kvn::app::installQtChinese(app);
    // Qt has taken its own options out of argv; what remains after the program name is
    // the data file of the command line.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return kvn::app::runProgram(arguments);
}
