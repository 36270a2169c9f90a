#pragma once

#include <QString>

namespace kvn::service {

// How much of a received-bytes box is kept: the newest part, so that an echo left on
// during a long run never stalls its window.
inline constexpr int kReceivedTextBound = 16384;

// text and more, cut to the newest `bound` characters.
QString appendKeepingNewest(const QString& text, const QString& more, int bound = kReceivedTextBound);

} // namespace kvn::service
