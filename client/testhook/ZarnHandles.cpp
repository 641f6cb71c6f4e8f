/*
 * Gives the automation peer 32-bit numbers in place of pointers, and turns them back only while
 * what they stand for still exists. A handle carries its kind in the top byte and a running number
 * below; the table behind it is indexed by pointer, to reuse handles, and by anchor, to end them.
 * Handles of objects, windows and elements end when the pointer registry reports their anchor's
 * release, while macro handles are checked against the client's current list. Look-ups pass
 * through Find(), which drops a stale entry, and entries are removed singly through Drop(), which
 * keeps the indexes and the byte count in step.
 */
#include "testhook/ZarnHandles.h"

#include "core/KeptPtr.h"
#include "core/PointerRegistry.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "testhook/ZarnClient.h"
#include "world/Obj.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace zarnhandles {

// One handle's target. index is used by macros and their actions, sub by actions only, and bytes
// by buffers only.
struct Entry {
    ZarnKind kind = ZarnKind::None;
    // Kept as the exact CObj, CGump or GumpElement address, since the look-ups cast or compare it
    // as that same type.
    const void* pointer = nullptr;
    // The registered object whose release ends the handle: the object, the window, an element's
    // gump. Its identity is kept too, so that the handle ends even if its release went unseen.
    KeptPtr<const ValidatedObject> anchor;
    size_t index = 0;
    size_t sub = 0;
    std::unique_ptr<std::vector<uint8_t>> bytes;
};

class Observer : public PointerRegistryObserver {
public:
    void Released(const ValidatedObject* object) override;
};

struct State {
    std::unordered_map<uint32_t, Entry> entries;
    // Files only shared handles, so that asking again for the same kind and pointer yields the
    // same number. Actions and buffers are not in it.
    std::map<std::pair<int, const void*>, uint32_t> byPointer;
    // Looked up by address only, never read through.
    std::unordered_multimap<const ValidatedObject*, uint32_t> byAnchor; // kept raw: Released drops it
    // Stays within 1 to 0xFFFFFF, so the low 24 bits of a handle are never zero and 0 can mean
    // failure.
    uint32_t nextNumber = 1;
    // Sum of the sizes of the live buffers: NewBuffer() adds, Drop() subtracts, Clear() resets.
    // MAX_BUFFER_TOTAL is checked against it.
    size_t bufferBytes = 0;
    Observer observer;
    bool attached = false;
};

State& state()
{
    // Never destroyed, like the registry that keeps a pointer to its observer: objects made
    // before start-up or destroyed at the process's end still find it.
    static State* s = new State;
    return *s;
}

namespace {

// Clears both indexes and the byte count before erasing the entry, because they are found through
// its fields. An unknown handle is ignored.
void Drop(uint32_t handle)
{
    State& s = state();
    auto it = s.entries.find(handle);
    if (it == s.entries.end())
        return;
    Entry& e = it->second;
    auto key = std::make_pair(int(e.kind), e.pointer);
    auto byPtr = s.byPointer.find(key);
    if (byPtr != s.byPointer.end() && byPtr->second == handle)
        s.byPointer.erase(byPtr);
    if (e.bytes)
        s.bufferBytes -= e.bytes->size();
    // By the address it was filed under: a released anchor no longer answers get().
    if (e.anchor.held()) {
        auto range = s.byAnchor.equal_range(static_cast<const ValidatedObject*>(e.anchor.address()));
        for (auto a = range.first; a != range.second; ++a)
            if (a->second == handle) {
                // The erase invalidates the iterator, and a handle is filed under one anchor once,
                // so the search stops here.
                s.byAnchor.erase(a);
                break;
            }
    }
    s.entries.erase(it);
}

// Macros have no anchor, so they are compared with the list as it is now. A handle made for index
// 2 is stale once the list has only two macros or another macro sits at index 2; an action is
// stale too when its macro has become too short. The index is checked before macroAt() is asked.
bool Stale(const Entry& e)
{
    if (e.anchor.stale())
        return true;
    if (e.kind == ZarnKind::Macro || e.kind == ZarnKind::MacroAction) {
        ZarnClientServices& client = ZarnClient::Services();
        if (e.index >= client.macroCount() || client.macroAt(e.index) != e.pointer)
            return true;
        return e.kind == ZarnKind::MacroAction && e.sub >= client.macroActionCount(e.index);
    }
    return false;
}

// Room for `count` more entries: stale ones are swept when the table is full.
bool Room(size_t count)
{
    State& s = state();
    if (s.entries.size() + count <= ZarnHandles::MAX_HANDLES)
        return true;
    // Collected first and dropped afterwards, since Drop() erases from the map this loop walks.
    std::vector<uint32_t> stale;
    for (const auto& [handle, e] : s.entries)
        if (Stale(e))
            stale.push_back(handle);
    for (uint32_t h : stale)
        Drop(h);
    return s.entries.size() + count <= ZarnHandles::MAX_HANDLES;
}

// A fresh handle of the kind: the running number wraps past 24 bits and skips numbers in use.
uint32_t NextHandle(ZarnKind kind)
{
    State& s = state();
    for (;;) {
        // A kind of value 2 with number 5 gives 0x02000005.
        const uint32_t handle = uint32_t(kind) << 24 | s.nextNumber;
        s.nextNumber = s.nextNumber >= 0xFFFFFF ? 1 : s.nextNumber + 1;
        if (!s.entries.count(handle))
            return handle;
    }
}

// Files an entry and returns its handle, or 0 when the pointer is null or the table stays full
// after a sweep. With shared set, a live handle for the same kind and pointer is returned instead
// of a second one.
uint32_t Add(Entry entry, bool shared)
{
    State& s = state();
    if (!entry.pointer)
        return 0;
    const auto key = std::make_pair(int(entry.kind), entry.pointer);
    if (shared) {
        auto it = s.byPointer.find(key);
        if (it != s.byPointer.end()) {
            if (!Stale(s.entries[it->second]))
                return it->second;
            // The same address may now belong to a new object, which must not inherit the old
            // handle.
            Drop(it->second);
        }
    }
    if (!Room(1))
        return 0;
    const uint32_t handle = NextHandle(entry.kind);
    if (const ValidatedObject* anchor = entry.anchor.get()) {
        // The observer is needed from the first anchored entry on; without it, a release would not
        // drop the entry.
        ZarnHandles::Attach();
        s.byAnchor.emplace(anchor, handle);
    }
    if (shared)
        s.byPointer[key] = handle;
    // Moved last, because the kind and the anchor are read from the entry above.
    s.entries[handle] = std::move(entry);
    return handle;
}

// Answers null for a handle of another kind, an unknown one or a stale one. The result points into
// the table and holds only until that entry is dropped.
const Entry* Find(uint32_t handle, ZarnKind kind)
{
    State& s = state();
    if (ZarnHandles::Kind(handle) != uint32_t(kind))
        return nullptr;
    auto it = s.entries.find(handle);
    if (it == s.entries.end() || it->second.kind != kind)
        return nullptr;
    if (Stale(it->second)) {
        Drop(handle);
        return nullptr;
    }
    return &it->second;
}

// Converting to the registered base may shift the address, so the anchor is kept apart from
// Entry::pointer, which holds the derived address.
const ValidatedObject* AsRegistered(const CObj* object)
{
    return object;
}

const ValidatedObject* AsRegistered(const CGump* window)
{
    return window;
}

} // namespace

void Observer::Released(const ValidatedObject* object)
{
    State& s = state();
    auto range = s.byAnchor.equal_range(object);
    // One release can end several handles, such as a window's own and those of its elements. They
    // are copied out first because Drop() erases from byAnchor and would break the iteration.
    std::vector<uint32_t> handles;
    for (auto it = range.first; it != range.second; ++it)
        handles.push_back(it->second);
    for (uint32_t h : handles)
        Drop(h);
}

} // namespace zarnhandles

using zarnhandles::Entry;

namespace zarnhandles {

// A handle of something whose life is that of a registered object (itself, or its gump).
uint32_t Anchored(ZarnKind kind, const void* pointer, const ValidatedObject* anchor)
{
    if (!pointer || !PointerRegistry::state().IsValid(anchor))
        return 0;
    Entry e;
    e.kind = kind;
    e.pointer = pointer;
    e.anchor = anchor;
    return Add(std::move(e), true);
}

} // namespace zarnhandles

uint32_t ZarnHandles::ForObject(const CObj* object)
{
    return zarnhandles::Anchored(ZarnKind::Object, object, zarnhandles::AsRegistered(object));
}

uint32_t ZarnHandles::ForWindow(const CGump* window)
{
    return zarnhandles::Anchored(ZarnKind::Window, window, zarnhandles::AsRegistered(window));
}

// The gump is the anchor, so closing it ends the element's handle as well.
uint32_t ZarnHandles::ForElement(const GenericGump* gump, const GumpElement* element)
{
    if (!gump)
        return 0;
    return zarnhandles::Anchored(ZarnKind::Element, element,
                                 zarnhandles::AsRegistered(static_cast<const CGump*>(gump)));
}

// A macro that moved from index 3 to 1 gets a fresh handle: the old entry no longer matches index
// 3, so Add() drops it.
uint32_t ZarnHandles::ForMacro(size_t index)
{
    ZarnClientServices& client = ZarnClient::Services();
    if (index >= client.macroCount())
        return 0;
    Entry e;
    e.kind = ZarnKind::Macro;
    e.pointer = client.macroAt(index);
    e.index = index;
    return zarnhandles::Add(std::move(e), true);
}

// Returns the first handle of the run, or 0 when the macro is missing, has no actions or finds no
// room. Runs are not shared, so each successful call makes new entries.
uint32_t ZarnHandles::ForMacroActions(size_t macroIndex)
{
    ZarnClientServices& client = ZarnClient::Services();
    if (macroIndex >= client.macroCount() || client.macroActionCount(macroIndex) == 0)
        return 0;
    const size_t count = client.macroActionCount(macroIndex);
    if (!zarnhandles::Room(count))
        return 0;
    // One run of consecutive numbers, so that the peer steps from the first action to the next.
    zarnhandles::State& s = zarnhandles::state();
    for (;;) {
        // The run may not carry into the kind byte: three actions starting at 0xFFFFFE would, so
        // the search restarts at 1.
        if (s.nextNumber + count > 0xFFFFFF)
            s.nextNumber = 1;
        bool free = true;
        for (size_t i = 0; i < count && free; ++i)
            free = !s.entries.count(uint32_t(ZarnKind::MacroAction) << 24 | uint32_t(s.nextNumber + i));
        if (free)
            break;
        // Some number in the run is taken, so the whole run is tried again one number further on.
        ++s.nextNumber;
    }
    const uint32_t first = uint32_t(ZarnKind::MacroAction) << 24 | s.nextNumber;
    for (size_t i = 0; i < count; ++i) {
        Entry e;
        e.kind = ZarnKind::MacroAction;
        e.pointer = client.macroAt(macroIndex);
        e.index = macroIndex;
        e.sub = i;
        // Not filed in byPointer, since all actions of a macro share its pointer and could not be
        // told apart there.
        s.entries[first + uint32_t(i)] = std::move(e);
    }
    s.nextNumber += uint32_t(count);
    return first;
}

// Serves only the kinds that a pointer alone identifies; an element also needs its gump, and a
// macro its index. The pointer must have been made from a CObj or CGump pointer respectively.
uint32_t ZarnHandles::For(ZarnKind kind, const void* pointer)
{
    switch (kind) {
    case ZarnKind::Object:
        return ForObject(static_cast<const CObj*>(pointer));
    case ZarnKind::Window:
        return ForWindow(static_cast<const CGump*>(pointer));
    default:
        return 0;
    }
}

CObj* ZarnHandles::Object(uint32_t handle)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::Object);
    return e ? const_cast<CObj*>(static_cast<const CObj*>(e->pointer)) : nullptr;
}

CGump* ZarnHandles::Window(uint32_t handle)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::Window);
    return e ? const_cast<CGump*>(static_cast<const CGump*>(e->pointer)) : nullptr;
}

GumpElement* ZarnHandles::Element(uint32_t handle, GenericGump** gumpOut)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::Element);
    if (!e)
        return nullptr;
    // The anchor is live, so the gump may be asked whether the element is still in its tree.
    auto* gump =
        const_cast<GenericGump*>(static_cast<const GenericGump*>(static_cast<const CGump*>(e->anchor.get())));
    // An element can leave the tree while its gump lives on, so the stored address is only
    // compared with those in the tree and never read through. If it is gone, the handle is
    // dropped.
    GumpElement* found = nullptr;
    gump->ForEachElement([&](const GumpElement& element) {
        if (&element == e->pointer)
            found = const_cast<GumpElement*>(&element);
    });
    if (!found) {
        zarnhandles::Drop(handle);
        return nullptr;
    }
    if (gumpOut)
        *gumpOut = gump;
    return found;
}

// On failure index keeps the caller's value; Action() treats its two outputs the same way.
bool ZarnHandles::MacroOf(uint32_t handle, size_t& index)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::Macro);
    if (e)
        index = e->index;
    return e != nullptr;
}

bool ZarnHandles::Action(uint32_t handle, size_t& macroIndex, size_t& actionIndex)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::MacroAction);
    if (e) {
        macroIndex = e->index;
        actionIndex = e->sub;
    }
    return e != nullptr;
}

// Buffers start zeroed and have no anchor, so they last until they are freed or the table is
// cleared.
uint32_t ZarnHandles::NewBuffer(uint32_t size)
{
    zarnhandles::State& s = zarnhandles::state();
    if (size == 0 || size > MAX_BUFFER_BYTES || s.bufferBytes + size > MAX_BUFFER_TOTAL ||
        !zarnhandles::Room(1))
        return 0;
    Entry e;
    e.kind = ZarnKind::Buffer;
    e.bytes = std::make_unique<std::vector<uint8_t>>(size, 0);
    // The vector sits on the heap, so this address stays right when the entry is moved into the
    // table.
    e.pointer = e.bytes.get();
    s.bufferBytes += size;
    const uint32_t handle = zarnhandles::NextHandle(ZarnKind::Buffer);
    s.entries[handle] = std::move(e);
    return handle;
}

// The entry keeps ownership; the pointer is dead after FreeBuffer(), Clear() or Detach().
std::vector<uint8_t>* ZarnHandles::Buffer(uint32_t handle)
{
    const Entry* e = zarnhandles::Find(handle, ZarnKind::Buffer);
    return e ? e->bytes.get() : nullptr;
}

bool ZarnHandles::FreeBuffer(uint32_t handle)
{
    // The look-up also refuses handles of other kinds, and a second free of the same buffer
    // returns false.
    if (!Buffer(handle))
        return false;
    zarnhandles::Drop(handle);
    return true;
}

// Numbering starts again at 1, so a number given out earlier can come to stand for something new.
// The observer stays attached.
void ZarnHandles::Clear()
{
    zarnhandles::State& s = zarnhandles::state();
    s.entries.clear();
    s.byPointer.clear();
    s.byAnchor.clear();
    s.bufferBytes = 0;
    s.nextNumber = 1;
}

// Includes stale entries that no look-up or sweep has dropped yet.
size_t ZarnHandles::Count()
{
    return zarnhandles::state().entries.size();
}

void ZarnHandles::Attach()
{
    zarnhandles::State& s = zarnhandles::state();
    if (!s.attached) {
        PointerRegistry::state().SetObserver(&s.observer);
        s.attached = true;
    }
}

// Attaching is undone and the table emptied together; the next anchored handle attaches the
// observer again.
void ZarnHandles::Detach()
{
    zarnhandles::State& s = zarnhandles::state();
    if (s.attached) {
        PointerRegistry::state().SetObserver(nullptr);
        s.attached = false;
    }
    Clear();
}

namespace ZarnClient {

State& state()
{
    static State* s = new State;
    return *s;
}

// With the base installed macroCount() is 0, so existing macro and action handles turn stale.
void SetServices(ZarnClientServices* services)
{
    state().services.install(services);
}

ZarnClientServices& Services()
{
    return state().services.get();
}

} // namespace ZarnClient
