/*
 * Makes Chinese the default locale, then loads and installs Qt's base translation; the locale
 * change stays even when the load fails.
 */
#include "app/qt_chinese.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kvn::app {

QTranslator* installQtChinese(QCoreApplication& app, const QString& dir)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(&app);
    // Looks for names such as qtbase_zh_CN, then shorter ones.
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace kvn::app
