// The record cache: a region of the mapped cache file split into blocks, with first-fit
// allocation from a free list sorted by offset, neighbouring free blocks merged, and
// least-recently-used eviction. A hash of (file, chunk id) finds the block holding a chunk.
//
// Region layout (int32, little-endian): a 24-byte header {LRU head, LRU tail, free head, free
// tail, spare head, spare tail}, then N block headers {size, file, offset, next, previous, chunk
// id} of 24 bytes, then the data area. Every header is in exactly one of the LRU list, the free
// list or the list of spare headers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class RecordCache {
public:
    struct Header {
        int32_t lruHead, lruTail, freeHead, freeTail, spareHead, spareTail;
    };
    struct Block {
        int32_t size, file, offset, next, prev, chunk;
    };
    static constexpr int BUCKETS_PER_FILE = 4096;

    // Lays the empty cache out over `memory` (`size` bytes, `numHeaders` block headers).
    bool attach(uint8_t* memory, int64_t size, int32_t numHeaders, int numFiles);
    void detach();
    bool attached() const { return m_mem != nullptr; }

    // A block of exactly `size` bytes at the LRU head for (file, chunk); evicts as needed.
    // -1 when even the empty cache cannot hold `size` bytes (reported as a caching error).
    int32_t GetCacheSpace(int file, int chunk, int32_t size);
    // Returns block k to the free list; the free block that now contains it.
    int32_t FreeCacheSpace(int32_t k);
    void TouchBlock(int32_t k);

    // The block that holds (file, chunk), moved to the LRU head; -1 when not cached.
    int32_t Lookup(int file, int chunk);
    void Insert(int file, int chunk, int32_t block);
    // Forgets the chunk and frees its block.
    void Drop(int file, int chunk);

    uint8_t* blockData(int32_t k) { return m_mem + block(k).offset; }
    Block& block(int32_t k) { return m_blocks[k]; }
    Header& header() { return *m_header; }
    int32_t numHeaders() const { return m_numHeaders; }

    // Views for checks: blocks from LRU head to tail; (offset, size) of the free blocks in order.
    std::vector<int32_t> lruOrder() const;
    std::vector<std::pair<int32_t, int32_t>> freeList() const;

private:
    struct LookupNode {
        int32_t file, chunk, block, next, prev;
    };
    int bucketOf(int file, int chunk) const;
    int32_t findNode(int file, int chunk) const;
    void removeNode(int32_t node);
    bool evictOne();
    void unlink(int32_t k, int32_t& head, int32_t& tail);
    void pushHead(int32_t k, int32_t& head, int32_t& tail);

    uint8_t* m_mem = nullptr;
    int64_t m_size = 0;
    Header* m_header = nullptr;
    Block* m_blocks = nullptr;
    int32_t m_numHeaders = 0;
    int m_numFiles = 0;
    std::vector<int32_t> m_buckets;
    std::vector<LookupNode> m_nodes;
    int32_t m_freeNode = -1;
};
