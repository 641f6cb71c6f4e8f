// A call to a function object the caller keeps alive, for the kit's painters: a std::function
// for each of the hundreds of lambdas that draw the kit's pictures cost the compiler a manager, an
// invoker and their copies in every build, where this costs one small trampoline.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace datakit {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    // Refers to `f`, which must outlive every call (a lambda passed straight to a painter does).
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          m_call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {
    }

    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object;
    R (*m_call)(void*, Args...);
};

} // namespace datakit
