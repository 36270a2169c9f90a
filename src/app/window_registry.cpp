/*
 * Runs a named factory the first time its window is asked for and hands out the same pointer from
 * then on. Showing a window may create it, while hiding it or touching its tag works only on one
 * already made and otherwise does nothing. Windows the factory left without a parent are also held
 * in mOwned, which deletes them in clear().
 */
#include "app/window_registry.h"

#include "core/clock.h"

#include <QDialog>
#include <QVariant>
#include <QWidget>

namespace kvn::app {

void WindowRegistry::add(const QString& name, Factory factory) { mFactories[name] = std::move(factory); }

QStringList WindowRegistry::names() const
{
    QStringList all;
    for (const auto& [name, factory] : mFactories)
        all << name;
    return all;
}

QWidget* WindowRegistry::window(const QString& name)
{
    auto made = mMade.find(name);
    if (made != mMade.end())
        return made->second;
    auto f = mFactories.find(name);
    if (f == mFactories.end() || !f->second)
        return nullptr;
    QWidget* w = f->second();
    if (w && w->objectName().isEmpty())
        w->setObjectName(name);
    if (w && !w->parent())
        mOwned.emplace_back(w);
    // A null result is stored too, so a factory that returned nullptr is not called again until
    // clear().
    mMade[name] = w;
    return w;
}

void WindowRegistry::show(const QString& name, ShowMode mode)
{
    if (mode == ShowMode::Hide) {
        auto made = mMade.find(name);
        if (made != mMade.end() && made->second)
            made->second->hide();
        return;
    }
    QWidget* w = window(name);
    if (!w)
        return;
    if (mode == ShowMode::Modeless) {
        w->show();
        w->raise();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec(); // returns once its own buttons hide it
        return;
    }
    // A plain window shown modally: the command waits until it is hidden again.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    while (w->isVisible())
        processPendingEvents();
    // Qt ignores a modality change on a visible window; the loop ends with it hidden, so a later
    // modeless show() does not block the others.
    w->setWindowModality(Qt::NonModal);
}

void WindowRegistry::clear()
{
    mMade.clear();
    mOwned.clear();
}

QString WindowRegistry::tag(const QString& name) const
{
    auto made = mMade.find(name);
    return made != mMade.end() && made->second ? made->second->property("Tag").toString() : QString();
}

void WindowRegistry::setTag(const QString& name, const QString& tag)
{
    auto made = mMade.find(name);
    if (made != mMade.end() && made->second)
        made->second->setProperty("Tag", tag);
}

} // namespace kvn::app
