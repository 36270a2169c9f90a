#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace kvn::app {

// Qt's own texts (the standard buttons, the common open and save dialogs, the context
// menus of the edit boxes) in Chinese, like the program's, whatever the system's locale.
// The default locale becomes Chinese so that the common dialogs follow. Returns the
// installed translator (owned by app), or null when Qt's Chinese file is not in dir: the
// program then runs with Qt's English texts.
QTranslator* installQtChinese(QCoreApplication& app,
                              const QString& dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace kvn::app
