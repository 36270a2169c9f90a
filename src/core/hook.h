#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace kvn {

// Told of every call of a host callback that nobody set. The shipped program installs none,
// so an unset call stays harmless there; the program tests install one that fails the test
// with the callback's name, since the wiring sets every callback the program calls (those
// left empty on purpose are listed in src/app/empty_hooks.cpp).
class UnsetHooks {
public:
    using Reporter = std::function<void(const char* name)>;
    static void setReporter(Reporter reporter) { reporterSlot() = std::move(reporter); }
    static void report(const char* name)
    {
        if (auto& r = reporterSlot())
            r(name ? name : "<unnamed hook>");
    }

private:
    static Reporter& reporterSlot()
    {
        static Reporter reporter;
        return reporter;
    }
};

template <typename Sig>
class Hook;

// A callback a subsystem calls on its host, named "Host::member" so that a call of it
// unset can be reported. Asking whether it is set (`if (host.x)`) is how the callers decide
// to call it, so asking about an unset one is reported as a call; `isSet()` asks quietly,
// for the wiring that chains onto an earlier callback.
template <typename R, typename... A>
class Hook<R(A...)> : public std::function<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    explicit Hook(const char* name) : mName(name) {}
    Hook() = default;
    Hook(const Hook&) = default;
    Hook(Hook&&) noexcept = default;
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Hook> && std::is_constructible_v<Function, F>)
    Hook(F&& f) : Function(std::forward<F>(f))
    {
    }
    // Assigning sets the callable; the hook keeps its own name.
    Hook& operator=(const Hook& other)
    {
        Function::operator=(static_cast<const Function&>(other));
        return *this;
    }
    Hook& operator=(Hook&& other) noexcept
    {
        Function::operator=(std::move(static_cast<Function&>(other)));
        return *this;
    }
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Hook> && std::is_assignable_v<Function&, F>)
    Hook& operator=(F&& f)
    {
        Function::operator=(std::forward<F>(f));
        return *this;
    }

    bool isSet() const noexcept { return static_cast<bool>(static_cast<const Function&>(*this)); }
    explicit operator bool() const
    {
        if (isSet())
            return true;
        UnsetHooks::report(mName);
        return false;
    }
    R operator()(A... a) const
    {
        if (!isSet()) {
            UnsetHooks::report(mName);
            if constexpr (std::is_void_v<R>)
                return;
            else if constexpr (std::is_default_constructible_v<R>)
                return R{};
            else
                throw std::bad_function_call();
        }
        return Function::operator()(std::forward<A>(a)...);
    }
    const char* name() const noexcept { return mName; }

private:
    const char* mName = nullptr;
};

// Runs a host callback; an unset one does nothing (and is reported, see UnsetHooks).
template <typename F, typename... A>
void call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

// Runs the callback a hook held before the wiring chained onto it: the first of a chain finds
// none, which is no fault.
template <typename H, typename... A>
void callEarlier(const H& earlier, A&&... a)
{
    if (earlier.isSet())
        earlier(std::forward<A>(a)...);
}

} // namespace kvn
