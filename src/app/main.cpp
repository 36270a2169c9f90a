#include "core/qt_clock.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvn::QtClock clock;
    kvn::Clock::setCurrent(&clock);
    QMainWindow w;
    w.setObjectName("F1");
    w.setWindowTitle(QString::fromUtf8("KVN7720电化学工作站"));
    w.show();
    return app.exec();
}
