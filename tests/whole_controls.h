#pragma once

// What a person sees of a window's controls: every shown control below `root` lies whole
// inside the widgets that hold it (up to the window), nothing painted above it covers any of
// it, and its caption fits the room its style gives the text. The faults come back as
// readable lines, one per control and cause.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace kvn::test {

inline QString controlName(const QWidget* w)
{
    const QVariant index = w->property("index");
    return index.isValid() && !w->objectName().contains(QLatin1Char('('))
               ? QStringLiteral("%1(%2)").arg(w->objectName()).arg(index.toInt())
               : w->objectName();
}

// The controls a user reads or works: buttons, labels, boxes; not the containers.
inline bool isControl(const QWidget* w)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

// The caption's room inside the control, as its style draws it; empty when it has no caption.
inline QStringList captionFaults(const QWidget* w)
{
    QStringList faults;
    const QFontMetrics fm = w->fontMetrics();
    auto tooNarrow = [&](int room, const QString& text) {
        const int need = fm.horizontalAdvance(text);
        if (room < need)
            faults << QStringLiteral("caption \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(room);
    };
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return faults;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QStyle::SubElement e = qobject_cast<const QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                                     : qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                            : QStyle::SE_PushButtonContents;
        const QRect room = b->style()->subElementRect(e, &opt, b);
        tooNarrow(room.width(), b->text());
        if (room.height() < fm.height())
            faults << QStringLiteral("caption %1 px high, has %2").arg(fm.height()).arg(room.height());
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty())
            return faults;
        const QRect room = l->contentsRect();
        const int need = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        if (!l->wordWrap())
            tooNarrow(room.width() + 2 * l->margin(), l->text());
        if (l->height() < need)
            faults << QStringLiteral("text \"%1\" needs %2 px of height, has %3").arg(l->text()).arg(need).arg(l->height());
    } else if (w->height() < w->minimumSizeHint().height()) {
        faults << QStringLiteral("%1 px high, needs %2").arg(w->height()).arg(w->minimumSizeHint().height());
    }
    return faults;
}

// The faults of one shown control: cut by a holder, covered by a widget stacked above it (a
// later sibling of it or of a holder), or a caption without room.
inline QStringList controlFaults(const QWidget* c)
{
    QStringList faults;
    const QString name = controlName(c);
    for (const QString& f : captionFaults(c))
        faults << name + QStringLiteral(": ") + f;
    QRect r(QPoint(0, 0), c->size());
    const QWidget* level = c;
    while (!level->isWindow()) {
        const QWidget* holder = level->parentWidget();
        r.translate(level->pos());
        if (!QRect(QPoint(0, 0), holder->size()).contains(r))
            faults << QStringLiteral("%1: cut by %2").arg(name, controlName(holder));
        const QObjectList& siblings = holder->children();
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings[i]);
            if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(r))
                faults << QStringLiteral("%1: covered by %2").arg(name, controlName(s).isEmpty() ? QStringLiteral("an unnamed widget") : controlName(s));
        }
        level = holder;
    }
    return faults;
}

// Every shown control at and below `root`.
inline QStringList wholeControlFaults(const QWidget* root)
{
    QStringList faults;
    auto check = [&](const QWidget* w) {
        if (w->isVisible() && isControl(w))
            faults << controlFaults(w);
    };
    check(root);
    for (const QWidget* w : root->findChildren<QWidget*>())
        check(w);
    return faults;
}

} // namespace kvn::test
