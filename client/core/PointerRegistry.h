// Validity of the raw pointers that windows and world objects keep to each other.
//
// Every such object derives from ValidatedObject: its constructor registers the object as live
// in the PointerRegistry and writes the validity word, its destructor clears the word and
// unregisters it. A pointer is valid while the registry knows it; the word is read only after
// that, so a check never reads through a pointer whose object is gone.
//
// An address alone does not say which object lives there: the optimised build's allocator hands
// a freed block to the next object of its size at once. So every object also gets an identity, a
// number that is never given twice, and the registry answers for an address which identity lives
// there now. A pointer kept across calls is kept as a KeptPtr (core/KeptPtr.h), which holds the
// identity beside the address and answers null once that object is gone, whatever took its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class ValidatedObject;

// Told of every object that leaves the registry, before its memory can be reused, so that a holder
// of indirect names for objects (the automation hook's handles) drops them at once.
class PointerRegistryObserver {
public:
    virtual ~PointerRegistryObserver() = default;
    virtual void Released(const ValidatedObject* object) = 0;
};

class PointerRegistry {
public:
    // No live object has this identity.
    static constexpr uint64_t NO_IDENTITY = 0;

    // The process's registry. It lives until the process ends, so objects made before start-up
    // or destroyed after shutdown still register and unregister safely.
    static PointerRegistry& state();

    void Register(const ValidatedObject* object);
    void Unregister(const ValidatedObject* object);
    // True only for a registered (live) object; null and the freed-memory fill are never live.
    bool IsValid(const ValidatedObject* object) const;
    // The identity of the object that lives at this address now, NO_IDENTITY when none does.
    uint64_t IdentityAt(const ValidatedObject* object) const;
    // True only while the object with this identity still lives at this address.
    bool IsSame(const ValidatedObject* object, uint64_t identity) const
    {
        return identity != NO_IDENTITY && IdentityAt(object) == identity;
    }
    size_t Count() const { return m_live.size(); }
    // One observer at a time; null removes it.
    void SetObserver(PointerRegistryObserver* observer) { m_observer = observer; }

    // The test switch for address reuse: while on, a validated object allocated with new takes the
    // block the last deleted object of the same size left, as the optimised build's allocator
    // mostly does, so that a test sees a pointer that outlived its object pass an address check.
    // The environment variable VT_REUSE_ADDRESSES=1 turns it on for a whole process.
    static void SetAddressReuse(bool on);
    static bool AddressReuse();

private:
    std::unordered_map<const ValidatedObject*, uint64_t> m_live; // kept raw: only compared, never followed
    PointerRegistryObserver* m_observer = nullptr;
};

// Base of every object that others keep raw pointers to and check before use. Derive without
// virtual inheritance, so that converting a possibly dangling pointer to this base never reads
// through it.
class ValidatedObject {
public:
    // MemoryManager::VALID_OBJECT_BIT_PATTERN from construction to destruction, then 0.
    uint32_t validationCode;

    // Never shared by two objects of one process, and never NO_IDENTITY.
    uint64_t Identity() const { return m_identity; }

    // Allocation goes through the registry so that the address reuse switch can hand out a
    // freed block again; otherwise these are the global operators.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    // Objects built in storage of their own (the world object pools) are placed, not allocated.
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

protected:
    ValidatedObject();
    ValidatedObject(const ValidatedObject& other);
    ValidatedObject& operator=(const ValidatedObject&) { return *this; }
    ~ValidatedObject();

private:
    uint64_t m_identity;
};
