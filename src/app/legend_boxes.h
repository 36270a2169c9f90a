#pragma once

#include "app/main_window.h"

#include <QCheckBox>
#include <QString>

namespace kvn::app {

// The legend boxes CkFb(0..8) of the overlay panel, by slot: the file flow and the panel
// both caption, tick and annotate them. A slot without a box reads empty and unticked.
class LegendBoxes {
public:
    explicit LegendBoxes(const MainWindow& f1) : f1(f1) {}

    QCheckBox* box(int k) const { return qobject_cast<QCheckBox*>(f1.control(QStringLiteral("CkFb"), k)); }
    QString caption(int k) const
    {
        const QCheckBox* b = box(k);
        return b ? b->text() : QString();
    }
    void setCaption(int k, const QString& text) const
    {
        if (QCheckBox* b = box(k))
            b->setText(text);
    }
    bool ticked(int k) const
    {
        const QCheckBox* b = box(k);
        return b && b->isChecked();
    }
    void setTicked(int k, bool on) const
    {
        if (QCheckBox* b = box(k))
            b->setChecked(on);
    }
    void setToolTip(int k, const QString& text) const
    {
        if (QCheckBox* b = box(k))
            b->setToolTip(text);
    }

private:
    const MainWindow& f1;
};

} // namespace kvn::app
