#include "experiment/view_window.h"

namespace kvn {

void ViewWindow::makeExtentsConsistent()
{
    mDataXMin = mDataXMid - mDataXRange / 2;
    mDataXMax = mDataXMid + mDataXRange / 2;
    mDataYMin = mDataYMid - mDataYRange / 2;
    mDataYMax = mDataYMid + mDataYRange / 2;
}

} // namespace kvn
