/*
 * Keeps a table from live object addresses to identities, filled by the ValidatedObject
 * constructor and emptied by its destructor, so validity checks are lookups that never touch the
 * object. The class's operator new and delete go through a cache of freed blocks, used only while
 * address reuse is on. Table, cache and identity counter are process-wide and have no lock, so
 * calls must not overlap between threads.
 */
#include "core/PointerRegistry.h"

#include "core/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_REGISTRY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VT_REGISTRY_ASAN 1
#endif
#ifdef VT_REGISTRY_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

namespace pointerregistry {

// Freed blocks kept for the address reuse switch, by size, the last freed at the back.
struct ReuseCache {
    bool on = false;
    std::unordered_map<size_t, std::vector<void*>> freed;
};

// The environment variable is read once, on the first call; later changes come through
// SetAddressReuse.
ReuseCache& reuse()
{
    // Never destroyed: objects are deleted during the process's own teardown too.
    static ReuseCache* cache = [] {
        auto* c = new ReuseCache;
        const char* env = std::getenv("VT_REUSE_ADDRESSES");
        c->on = env && std::strcmp(env, "1") == 0;
        return c;
    }();
    return *cache;
}

// Holds the last number given out. The constructor increments before use, so the first object gets
// 1 and NO_IDENTITY stays free.
uint64_t& lastIdentity()
{
    static uint64_t last = PointerRegistry::NO_IDENTITY;
    return last;
}

// A block in the cache is nobody's: the address sanitizer reports any access to it.
void Poison(void* block, size_t size)
{
#ifdef VT_REGISTRY_ASAN
    ASAN_POISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

void Unpoison(void* block, size_t size)
{
#ifdef VT_REGISTRY_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

} // namespace pointerregistry

} // namespace

PointerRegistry& PointerRegistry::state()
{
    // Never destroyed: static objects may unregister during the process's own teardown.
    static PointerRegistry* registry = new PointerRegistry;
    return *registry;
}

void PointerRegistry::Register(const ValidatedObject* object)
{
    if (object)
        m_live[object] = object->Identity();
}

void PointerRegistry::Unregister(const ValidatedObject* object)
{
    // The entry goes first, so an observer that asks IsValid about the object already gets false.
    // An object that was not registered is not reported.
    if (m_live.erase(object) && m_observer)
        m_observer->Released(object);
}

bool PointerRegistry::IsValid(const ValidatedObject* object) const
{
    return object && m_live.count(object) != 0;
}

uint64_t PointerRegistry::IdentityAt(const ValidatedObject* object) const
{
    if (!object)
        return NO_IDENTITY;
    const auto it = m_live.find(object);
    return it == m_live.end() ? NO_IDENTITY : it->second;
}

void PointerRegistry::SetAddressReuse(bool on)
{
    pointerregistry::ReuseCache& cache = pointerregistry::reuse();
    cache.on = on;
    if (on)
        return;
    for (auto& [size, blocks] : cache.freed)
        for (void* block : blocks) {
            // A poisoned block has to be opened again before the global delete takes it back.
            pointerregistry::Unpoison(block, size);
            ::operator delete(block);
        }
    cache.freed.clear();
}

bool PointerRegistry::AddressReuse()
{
    return pointerregistry::reuse().on;
}

void* ValidatedObject::operator new(size_t size)
{
    pointerregistry::ReuseCache& cache = pointerregistry::reuse();
    if (cache.on) {
        // Only a block of exactly the same size is reused, the last one freed first.
        auto it = cache.freed.find(size);
        if (it != cache.freed.end() && !it->second.empty()) {
            void* block = it->second.back();
            it->second.pop_back();
            pointerregistry::Unpoison(block, size);
            return block;
        }
    }
    return ::operator new(size);
}

void ValidatedObject::operator delete(void* block, size_t size)
{
    if (!block)
        return;
    pointerregistry::ReuseCache& cache = pointerregistry::reuse();
    if (cache.on) {
        pointerregistry::Poison(block, size);
        // Blocks come from the global operator new in either mode, so one allocated before the
        // switch went on can be kept here too.
        cache.freed[size].push_back(block);
        return;
    }
    ::operator delete(block);
}

ValidatedObject::ValidatedObject()
    : validationCode(MemoryManager::VALID_OBJECT_BIT_PATTERN), m_identity(++pointerregistry::lastIdentity())
{
    PointerRegistry::state().Register(this);
}

// A copy is an object of its own: it registers its own address under a new identity and takes
// nothing from the source.
ValidatedObject::ValidatedObject(const ValidatedObject&) : ValidatedObject() {}

ValidatedObject::~ValidatedObject()
{
    validationCode = 0;
    PointerRegistry::state().Unregister(this);
}
