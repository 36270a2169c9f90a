#pragma once

#include <utility>

namespace kvn {

// Runs a host callback when it is set; an unset one does nothing, as every host here allows.
template <typename F, typename... A>
void call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

} // namespace kvn
