#pragma once

#include <QString>

namespace kvn {

// The form that shows the live open-circuit potential while the one-second monitor runs
// (gOcpDisplayForm): a parameter dialog that asked for it, or the macro's countdown window.
// Controls are named as on the form; a numbered text box of a control array by its index.
class OcpReadout {
public:
    virtual ~OcpReadout() = default;
    virtual void setText(const QString& control, const QString& text) = 0;
    virtual void setChecked(const QString& control, bool on) = 0;
    virtual void setFieldText(int index, const QString& text) = 0;
};

} // namespace kvn
