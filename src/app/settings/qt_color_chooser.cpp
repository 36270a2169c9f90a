/*
 * Asks for a colour in Qt's dialog, converting from and to the integer form.
 */
#include "app/settings/qt_color_chooser.h"

#include "app/settings/window_util.h"

#include <QColorDialog>

namespace kvn::app {

std::optional<std::int32_t> QtColorChooser::chooseColor(std::int32_t initial)
{
    const QColor c = QColorDialog::getColor(ui::qColor(initial), mParent);
    // Cancelling the dialog gives an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return ui::bgr(c);
}

} // namespace kvn::app
