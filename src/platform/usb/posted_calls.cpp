#include "platform/usb/posted_calls.h"

#include <QMetaObject>

namespace kvn::platform {

void PostedCalls::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

} // namespace kvn::platform
