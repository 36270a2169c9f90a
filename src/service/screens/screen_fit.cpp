#include "service/screens/screen_fit.h"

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
    // Room for the window manager's title bar above the window.
    constexpr int kTitleBar = 40;
    const QScreen* screen = window.screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    // The frame the window manager adds, once known, and a title bar.
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize room(avail.width() - frame.width(), avail.height() - frame.height() - kTitleBar);
    QLayout* layout = window.layout();
    const QMargins m = layout ? layout->contentsMargins() : QMargins();
    const QSize inner = content.widget() ? content.widget()->sizeHint() : QSize();
    QSize want(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
    if (below) {
        want.rheight() += below->sizeHint().height() + (layout ? layout->spacing() : 0);
        want.rwidth() = std::max(want.width(), below->sizeHint().width() + m.left() + m.right());
    }
    if (want.height() > room.height())
        want.rwidth() += content.verticalScrollBar()->sizeHint().width();
    if (want.width() > room.width())
        want.rheight() += content.horizontalScrollBar()->sizeHint().height();
    window.resize(want.boundedTo(room));
    window.move(std::clamp(window.pos().x(), avail.left(), avail.right() + 1 - window.width()),
                std::clamp(window.pos().y(), avail.top() + kTitleBar, avail.bottom() + 1 - window.height()));
}

} // namespace kvn::service
