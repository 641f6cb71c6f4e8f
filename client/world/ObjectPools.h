// Block pools for the objects that come and go by the thousand: statics, plain dynamic items and
// the land tiles. A pool allocates storage for whole blocks and never gives a block back; each
// hand-out constructs the object afresh in a free slot and each release destroys it, so a reused
// object starts from its defaults and a pointer kept past the release fails the validity check.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T, size_t BLOCK> class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The client's one pool of this kind.
    static ObjectPool& state()
    {
        static ObjectPool pool;
        return pool;
    }

    template <class... Args> T* New(Args&&... args)
    {
        if (!m_free)
            grow();
        Slot* slot = m_free;
        m_free = slot->next;
        --m_freeCount;
        return new (slot->storage) T(std::forward<Args>(args)...);
    }

    // obj must come from this pool's New.
    void Delete(T* obj)
    {
        obj->~T();
        Slot* slot = reinterpret_cast<Slot*>(obj);
        slot->next = m_free;
        m_free = slot;
        ++m_freeCount;
    }

    size_t BlockCount() const { return m_blocks.size(); }
    size_t FreeCount() const { return m_freeCount; }
    static constexpr size_t BlockSize() { return BLOCK; }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    // Slots 1..N-1 go onto the free list in address order; slot 0 is handed out next.
    void grow()
    {
        m_blocks.push_back(std::make_unique<Slot[]>(BLOCK));
        Slot* block = m_blocks.back().get();
        for (size_t i = BLOCK; i-- > 0;) {
            block[i].next = m_free;
            m_free = &block[i];
        }
        m_freeCount += BLOCK;
    }

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot* m_free = nullptr;
    size_t m_freeCount = 0;
};

class CObj;
class CDynamicObj;

constexpr size_t STATIC_POOL_BLOCK = 512;
constexpr size_t DYNAMIC_POOL_BLOCK = 64;
constexpr size_t LAND_POOL_BLOCK = 128;

// A static of a map block: defaults, the seasonal remapping, the tile-data amount and hue, and the
// art-remapping display graphic and draw hue.
CObj* NewStaticObj(int graphic);
// A plain item at the head of the dynamic-object list; the caller sets hue, amount and position.
CDynamicObj* NewDynamicObj(uint32_t serial, int graphic, int increment);
// A bare static for a multi component; the multi code gives it its graphic and hue.
CObj* NewMultiComponentObj();
void ReleaseStaticObj(CObj* obj);
void ReleaseDynamicObj(CDynamicObj* obj);

struct PoolStats {
    size_t blocks;
    size_t free;
};
PoolStats StaticPoolStats();
PoolStats DynamicPoolStats();
