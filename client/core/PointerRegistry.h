// Validity of the raw pointers that windows and world objects keep to each other.
//
// Every such object derives from ValidatedObject: its constructor registers the object as live
// in the PointerRegistry and writes the validity word, its destructor clears the word and
// unregisters it. A pointer is valid while the registry knows it; the word is read only after
// that, so a check never reads through a pointer whose object is gone.
//
// The registry answers "is an object of this family alive at this address"; an object made later
// at the address of a deleted one is alive again, so holders still drop their pointers when told
// that their object goes away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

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
    // The process's registry. It lives until the process ends, so objects made before start-up
    // or destroyed after shutdown still register and unregister safely.
    static PointerRegistry& state();

    void Register(const ValidatedObject* object);
    void Unregister(const ValidatedObject* object);
    // True only for a registered (live) object; null and the freed-memory fill are never live.
    bool IsValid(const ValidatedObject* object) const;
    size_t Count() const { return m_live.size(); }
    // One observer at a time; null removes it.
    void SetObserver(PointerRegistryObserver* observer) { m_observer = observer; }

private:
    std::unordered_set<const ValidatedObject*> m_live;
    PointerRegistryObserver* m_observer = nullptr;
};

// Base of every object that others keep raw pointers to and check before use. Derive without
// virtual inheritance, so that converting a possibly dangling pointer to this base never reads
// through it.
class ValidatedObject {
public:
    // MemoryManager::VALID_OBJECT_BIT_PATTERN from construction to destruction, then 0.
    uint32_t validationCode;

protected:
    ValidatedObject();
    ValidatedObject(const ValidatedObject& other);
    ValidatedObject& operator=(const ValidatedObject&) { return *this; }
    ~ValidatedObject();
};
