/*
 * Joins new text to a box's text, dropping the oldest characters beyond the bound.
 */
#include "service/screens/debug_texts.h"

namespace kvn::service {

QString appendKeepingNewest(const QString& text, const QString& more, int bound)
{
    const QString all = text + more;
    return all.size() > bound ? all.right(bound) : all;
}

} // namespace kvn::service
