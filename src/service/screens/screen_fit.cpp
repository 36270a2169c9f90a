#include "service/screens/screen_fit.h"

#include "core/screen_room.h"

#include <QBoxLayout>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace kvn::service {

QScrollArea* addScrolledContent(QBoxLayout& windowLayout, int stretch)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new QWidget);
    windowLayout.addWidget(scroll, stretch);
    return scroll;
}

void fitToScreen(QWidget& window, QScrollArea& content, QWidget* below)
{
    const QScreen* screen = window.screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    QLayout* layout = window.layout();
    const QMargins m = layout ? layout->contentsMargins() : QMargins();
    const QSize inner = content.widget() ? content.widget()->sizeHint() : QSize();
    QSize want(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
    if (below) {
        want.rheight() += below->sizeHint().height() + (layout ? layout->spacing() : 0);
        want.rwidth() = std::max(want.width(), below->sizeHint().width() + m.left() + m.right());
    }
    const QSize bars(content.verticalScrollBar()->sizeHint().width(), content.horizontalScrollBar()->sizeHint().height());
    window.resize(windowSizeOnScreen(avail, window.frameGeometry().size() - window.size(), want, bars));
    window.move(windowPlaceOnScreen(avail, window.pos(), window.size()));
}

} // namespace kvn::service
