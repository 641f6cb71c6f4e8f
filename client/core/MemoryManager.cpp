/*
 * Wraps malloc and free with size and pointer checks, and decides whether a raw pointer still
 * leads to a live object. The header's templates hand validate both the bare address and the
 * converted base pointer, and the address is judged before the object is read. A started flag
 * makes a repeated start or shutdown return early; allocation and validation do not consult it.
 */
#include "core/MemoryManager.h"

#include "core/VTReport.h"

#include <cstdlib>

namespace {

namespace memorymanager {

struct State {
    bool started = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace memorymanager

} // namespace

void MemoryManager::start()
{
    VTReport::print("MemoryManager::start\n");
    if (memorymanager::state().started)
        return;
    memorymanager::state().started = true;
    VTReport::print("MemoryManager::started\n");
}

void MemoryManager::shutdown()
{
    VTReport::print("MemoryManager::shutdown: stopping...\n");
    if (!memorymanager::state().started)
        return;
    VTReport::print("MemoryManager::report:\n");
    VTReport::print(" MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n");
    memorymanager::state().started = false;
    VTReport::print("MemoryManager::stopped.\n");
}

bool MemoryManager::isStarted()
{
    return memorymanager::state().started;
}

void* MemoryManager::GetMem(int size, const char* /*tag*/)
{
    // The zero-byte block may be null or a unique pointer, depending on the C library; FreeMem
    // takes either.
    if (size <= 0) {
        VTReport::error("MemoryManager::GetMem: size <= 0\n");
        // A negative size would otherwise become a huge request and a fatal exit.
        return std::malloc(0);
    }
    void* m = std::malloc(static_cast<size_t>(size));
    if (!m)
        VTReport::fatal("MemoryManager::GetMem: m == 0\n");
    return m;
}

void MemoryManager::FreeMem(void* p, const char* /*tag*/)
{
    // free() ignores null by itself, but the fill is no heap address and must not reach it.
    if (!p || isFreedFill(reinterpret_cast<uintptr_t>(p)))
        return;
    std::free(p);
}

bool MemoryManager::validate(uintptr_t raw, const ValidatedObject* object, const char* file, int line)
{
    // For null and the fill, object arrives as null, so raw alone tells the two apart: 0xDDDDDDDD
    // passes this test and stops at the next.
    if (!raw) {
        VTReport::warning("MemoryManager::validateRawPointer: p == 0, from file '%s', line '%d'\n", file,
                          line);
        return false;
    }
    if (isFreedFill(raw)) {
        VTReport::warning("MemoryManager::validateRawPointer: p == 0xdddddddd, from file '%s', line '%d'\n",
                          file, line);
        return false;
    }
    // The word is read only once the registry says the object is alive.
    if (!PointerRegistry::state().IsValid(object) || object->validationCode != VALID_OBJECT_BIT_PATTERN) {
        reportInvalidWord(file, line);
        return false;
    }
    return true;
}

void MemoryManager::reportInvalidWord(const char* file, int line)
{
    VTReport::warning("MemoryManager::validateRawPointer: validation_code != "
                      "MemoryManager::VALID_OBJECT_BIT_PATTERN, from file '%s', line '%d'\n",
                      file, line);
}
