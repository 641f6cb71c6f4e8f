// The names by which the automation peer refers to the client's objects: 32-bit handles, the
// kind in the top byte and a running number below it, never addresses. A handle is looked up in
// the table and its object checked before use: world objects and windows must still be the object
// the handle was given for (the live-object registry's release notice drops their handles, and each
// keeps its object's identity, so an object made later at the same address gets a new one),
// elements must still be in their live gump's tree, macros and
// actions in the macro list, buffers in the hook's own store. A stale handle, one of another
// kind, or 0 where an object is needed resolves to null.
#pragma once

#include "testhook/ZarnServer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CGump;
class CObj;
class GenericGump;
class GumpElement;

class ZarnHandles {
public:
    // Entries the table holds at most; past it stale ones are swept, and with none stale no new
    // handle is given (0), so a peer cannot grow the client without bound.
    static constexpr size_t MAX_HANDLES = 1 << 16;
    // Bytes one buffer may hold, and all buffers together.
    static constexpr uint32_t MAX_BUFFER_BYTES = 1 << 16;
    static constexpr size_t MAX_BUFFER_TOTAL = 1 << 22;

    static uint32_t Kind(uint32_t handle) { return handle >> 24; }

    // The handle of a live object (the same one each time while it lives); 0 for null or a dead one.
    static uint32_t ForObject(const CObj* object);
    static uint32_t ForWindow(const CGump* window);
    static uint32_t ForElement(const GenericGump* gump, const GumpElement* element);
    static uint32_t ForMacro(size_t index);
    // `count` consecutive handles for the actions of a macro from its first; 0 when it has none.
    static uint32_t ForMacroActions(size_t macroIndex);
    // A reference of an event.
    static uint32_t For(ZarnKind kind, const void* pointer);

    static CObj* Object(uint32_t handle);
    static CGump* Window(uint32_t handle);
    static GumpElement* Element(uint32_t handle, GenericGump** gump = nullptr);
    // The macro's index in the list, and an action's macro and place.
    static bool MacroOf(uint32_t handle, size_t& index);
    static bool Action(uint32_t handle, size_t& macroIndex, size_t& actionIndex);

    // A zeroed buffer of `size` bytes (1 to MAX_BUFFER_BYTES) held for the peer; 0 when refused.
    static uint32_t NewBuffer(uint32_t size);
    static std::vector<uint8_t>* Buffer(uint32_t handle);
    static bool FreeBuffer(uint32_t handle);

    // Every handle and buffer dropped (a new peer, shutdown, tests).
    static void Clear();
    static size_t Count();
    // Watches the live-object registry while handles of its objects exist.
    static void Attach();
    static void Detach();
};
