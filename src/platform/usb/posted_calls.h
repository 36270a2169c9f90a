#pragma once

#include <QObject>

#include <functional>

namespace kvn::platform {

// Calls handed from any thread to the thread of this object, through its event queue:
// where a device callback posts a window message, the program posts a call here and the
// window thread runs it when it next lets events run.
class PostedCalls : public QObject {
public:
    using QObject::QObject;
    // Thread-safe; the call runs later on this object's thread, never inside post().
    void post(std::function<void()> call);
};

} // namespace kvn::platform
