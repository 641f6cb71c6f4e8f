#include "core/PointerRegistry.h"

#include "core/MemoryManager.h"

PointerRegistry& PointerRegistry::state()
{
    // Never destroyed: static objects may unregister during the process's own teardown.
    static PointerRegistry* registry = new PointerRegistry;
    return *registry;
}

void PointerRegistry::Register(const ValidatedObject* object)
{
    if (object)
        m_live.insert(object);
}

void PointerRegistry::Unregister(const ValidatedObject* object)
{
    if (m_live.erase(object) && m_observer)
        m_observer->Released(object);
}

bool PointerRegistry::IsValid(const ValidatedObject* object) const
{
    return object && m_live.count(object) != 0;
}

ValidatedObject::ValidatedObject() : validationCode(MemoryManager::VALID_OBJECT_BIT_PATTERN)
{
    PointerRegistry::state().Register(this);
}

ValidatedObject::ValidatedObject(const ValidatedObject&) : ValidatedObject() {}

ValidatedObject::~ValidatedObject()
{
    validationCode = 0;
    PointerRegistry::state().Unregister(this);
}
