// MemoryManager: the thin heap layer for window bitmaps, text buffers and bookkeeping, and the
// validity check that guards the raw pointers windows and world objects keep to each other.
//
// A check is VALIDATE_RAW_POINTER(p): true when p is a live ValidatedObject whose validity word
// holds the pattern; otherwise a warning naming the case and the calling source line, and false.
// The caller then reports what it drops and carries on.
#pragma once

#include "core/KeptPtr.h"
#include "core/PointerRegistry.h"

#include <cstdint>

class MemoryManager {
public:
    static constexpr uint32_t VALID_OBJECT_BIT_PATTERN = 0xFEEDBEEF;
    // The fill a debugging heap writes over freed memory; a pointer with this value is dangling.
    static constexpr uint32_t FREED_MEMORY_FILL = 0xDDDDDDDD;

    static void start();
    static void shutdown();
    static bool isStarted();

    // size bytes from the heap, not cleared; the tag names the owner for the reader of the code.
    // A size of 0 or less is reported and gives a zero-byte block; heap exhaustion is fatal.
    static void* GetMem(int size, const char* tag);
    // Frees p unless it is null or the freed-memory fill.
    static void FreeMem(void* p, const char* tag);

    template <class T> static bool validateRawPointer(const T* p, const char* file, int line)
    {
        const uintptr_t raw = reinterpret_cast<uintptr_t>(p);
        // Null and the fill are refused on the address alone: converting them is undefined.
        return validate(raw, raw && !isFreedFill(raw) ? toBase(p) : nullptr, file, line);
    }

    // A kept pointer: null when nothing was kept; an object that is gone, or that another object
    // replaced at its address, is reported as the validity word reports a freed one.
    template <class T> static bool validateRawPointer(const KeptPtr<T>& p, const char* file, int line)
    {
        if (p.held() && !p.get()) {
            reportInvalidWord(file, line);
            return false;
        }
        return validateRawPointer(p.get(), file, line);
    }

    static constexpr bool isFreedFill(uintptr_t raw)
    {
        // The 32-bit fill, and the same byte over a whole 64-bit word.
        return raw == FREED_MEMORY_FILL || raw == static_cast<uintptr_t>(0xDDDDDDDDDDDDDDDDull);
    }

private:
    template <class T> static const ValidatedObject* toBase(const T* p) { return AsValidatedObject(p); }
    static void reportInvalidWord(const char* file, int line);
    static bool validate(uintptr_t raw, const ValidatedObject* object, const char* file, int line);
};

#define VALIDATE_RAW_POINTER(p) MemoryManager::validateRawPointer((p), __FILE__, __LINE__)
