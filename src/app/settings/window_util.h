#pragma once

// Small helpers of the settings windows: controls named as the behaviour names them, and
// changes from code that do not count as the user's.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kvn::app::ui {

template <typename W, typename... Args>
W* named(const QString& name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// Element index of a control array: named "Name(index)", with the index again in the
// property "index".
template <typename W, typename... Args>
W* element(const QString& name, int index, Args&&... args)
{
    auto* w = named<W>(QStringLiteral("%1(%2)").arg(name).arg(index), std::forward<Args>(args)...);
    w->setProperty("index", index);
    return w;
}

inline void show(QAbstractButton* b, bool on)
{
    const QSignalBlocker block(b);
    b->setChecked(on);
}

inline void show(QLineEdit* e, const QString& text)
{
    if (e->text() == text)
        return;
    const QSignalBlocker block(e);
    e->setText(text);
}

// A colour of the store (0x00BBGGRR) as Qt's.
inline QColor qColor(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
inline std::int32_t bgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

inline void setBackColour(QWidget* w, std::int32_t colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qColor(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

inline void setForeColour(QWidget* w, std::int32_t colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, qColor(colour));
    p.setColor(QPalette::WindowText, qColor(colour));
    w->setPalette(p);
}

} // namespace kvn::app::ui
