/*
 * Copies the view's scales and centre and the window size between the live ViewWindow and the
 * DisplayState store, leaving sizing and repainting to the host.
 */
#include "view/personal_view.h"

#include "view/host_call.h"

namespace kvn {

PersonalView::PersonalView(ViewWindow& view, DisplayState& store, PersonalViewHost h)
    : host(std::move(h)), mView(view), mStore(store)
{
}

void PersonalView::menu_存储个性化显图_Click()
{
    mStore.gViewXScale = mView.mDispXScale;
    mStore.gViewYScale = mView.mDispYScale;
    mStore.gViewXCenter = mView.mDispXCenter;
    mStore.gViewYCenter = mView.mDispYCenter;
    // Without this query the size stored earlier stays, while the view values above are replaced
    // all the same.
    if (host.windowSize) {
        const WindowSize s = host.windowSize();
        mStore.gViewWidth = s.width;
        mStore.gViewHeight = s.height;
    }
}

void PersonalView::menu_读取个性化显图_Click()
{
    // Nothing stored yet (or a span of zero) cannot be shown: the present view stays.
    if (mStore.gViewXScale != 0 && mStore.gViewYScale != 0) {
        mView.mDispXScale = mStore.gViewXScale;
        mView.mDispYScale = mStore.gViewYScale;
        mView.mDispXCenter = mStore.gViewXCenter;
        mView.mDispYCenter = mStore.gViewYCenter;
    }
    call(host.ReDrawCurve);
    // A zero width or height means none was stored. The default is written into the store itself,
    // so it stays there afterwards.
    if (mStore.gViewWidth == 0)
        mStore.gViewWidth = kDefaultViewWidth;
    if (mStore.gViewHeight == 0)
        mStore.gViewHeight = kDefaultViewHeight;
    call(host.placeWindowCentred, mStore.gViewWidth, mStore.gViewHeight);
}

void PersonalView::menu_恢复默认显图_Click()
{
    // The resize lays the graph out again, so the fit follows it. The store is not touched, and a
    // stored view can still be read back.
    call(host.placeWindowCentred, kDefaultViewWidth, kDefaultViewHeight);
    call(host.menu_ZoomFull_Click);
}

} // namespace kvn
