#pragma once

#include "app/menu_windows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace kvn::app {

// The windows that menu commands open, by name. Each window's own code registers its
// factory; a window is made on first use and then kept and hidden, never destroyed, so
// that other code may read its controls later. Its tag is the property "Tag".
class WindowRegistry : public WindowShower {
public:
    using Factory = std::function<QWidget*()>;

    void add(const QString& name, Factory factory);
    bool has(const QString& name) const { return mFactories.count(name) != 0; }
    // Every registered name, in order.
    QStringList names() const;
    // The window, made now if need be; nullptr when none is registered.
    QWidget* window(const QString& name);

    void show(const QString& window, ShowMode mode) override;
    QString tag(const QString& window) const override;
    void setTag(const QString& window, const QString& tag) override;

    // Destroys the windows made without a parent, which the registry owns; the objects
    // they show must outlive them.
    void clear();

private:
    std::map<QString, Factory> mFactories;
    std::map<QString, QWidget*> mMade;
    std::vector<std::unique_ptr<QWidget>> mOwned;
};

} // namespace kvn::app
