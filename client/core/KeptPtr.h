// KeptPtr<T>: a pointer to a window or world object that is kept across calls.
//
// It holds the object's identity beside its address and hands the pointer out only while that
// same object is alive: once it is deleted, the handle answers null, even when a new object has
// since been made at the same address (the optimised build's allocator does that at once). A
// pointer used within one call, with nothing deleted in between, can stay a raw T*; one that
// outlives the call is kept in a KeptPtr.
//
// It reads like the raw pointer it replaces: it converts to T* (null once the object is gone),
// compares with pointers through that conversion, and VALIDATE_RAW_POINTER takes it, reporting an
// object that was replaced as the validity word would report a freed one.
#pragma once

#include "core/PointerRegistry.h"

#include <cstddef>
#include <cstdint>

// The conversion to the base (never a virtual one) only adjusts the address, so nothing is read
// through a pointer whose object is gone; the sanitizer's dynamic-type check of it would read.
template <class T>
__attribute__((no_sanitize("vptr"))) inline const ValidatedObject* AsValidatedObject(const T* p)
{
    return p;
}

template <class T> class KeptPtr {
public:
    KeptPtr() = default;
    KeptPtr(std::nullptr_t) {}
    // Taking a pointer to an object that is not alive keeps null.
    explicit KeptPtr(T* object) { reset(object); }
    template <class U> explicit KeptPtr(const KeptPtr<U>& other) { reset(other.get()); }
    KeptPtr& operator=(T* object)
    {
        reset(object);
        return *this;
    }
    KeptPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset(T* object = nullptr)
    {
        m_object = object;
        m_identity = object ? PointerRegistry::state().IdentityAt(AsValidatedObject(object))
                            : PointerRegistry::NO_IDENTITY;
        if (m_identity == PointerRegistry::NO_IDENTITY)
            m_object = nullptr;
    }

    // The object while it lives, else null.
    T* get() const
    {
        return m_object && PointerRegistry::state().IsSame(AsValidatedObject(m_object), m_identity) ? m_object
                                                                                                    : nullptr;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // True when a pointer was kept, whether or not its object still lives.
    bool held() const { return m_object != nullptr; }
    // True when a pointer was kept and its object is gone: the holder was not told.
    bool stale() const { return m_object && !get(); }
    // The address as it was kept, for comparison and messages; never to be followed.
    const void* address() const { return m_object; }
    uint64_t identity() const { return m_identity; }

private:
    T* m_object = nullptr;
    uint64_t m_identity = PointerRegistry::NO_IDENTITY;
};
