/*
 * Splits one stretch of memory supplied from outside into blocks and hands them out to chunks,
 * evicting the least recently used when room runs out. For a chunk that Lookup does not find,
 * GetCacheSpace supplies a block and Insert makes it findable. After attach no block header is
 * created or destroyed: they move between the LRU, free and spare lists, which share the same next
 * and prev fields, so a header must leave one list before it joins another. The lookup nodes live
 * outside the region, in vectors.
 */
#include "datafiles/RecordCache.h"

#include "core/VTReport.h"

// Starts empty whatever the memory held before. Two headers are the minimum, since block 0
// describes the whole free area and a split needs a spare one. With size 1000 and 4 headers,
// dataStart is 24 + 4 * 24 = 120 and block 0 covers 880 bytes from there. Offsets are 32-bit,
// hence the upper limit on size.
bool RecordCache::attach(uint8_t* memory, int64_t size, int32_t numHeaders, int numFiles)
{
    int64_t dataStart = 24 + static_cast<int64_t>(numHeaders) * 24;
    if (!memory || numHeaders < 2 || numFiles < 1 || size <= dataStart || size > 0x7FFFFFFF)
        return false;
    m_mem = memory;
    m_size = size;
    m_header = reinterpret_cast<Header*>(memory);
    m_blocks = reinterpret_cast<Block*>(memory + 24);
    m_numHeaders = numHeaders;
    m_numFiles = numFiles;

    Header& h = *m_header;
    h.lruHead = h.lruTail = -1;
    h.freeHead = h.freeTail = 0;
    h.spareHead = 1;
    h.spareTail = numHeaders - 1;
    m_blocks[0] = {static_cast<int32_t>(size - dataStart), -1, static_cast<int32_t>(dataStart), -1, -1, -1};
    for (int32_t k = 1; k < numHeaders; ++k)
        m_blocks[k] = {0, -1, 0, k + 1 < numHeaders ? k + 1 : -1, k - 1 >= 1 ? k - 1 : -1, -1};

    m_buckets.assign(static_cast<size_t>(numFiles) * BUCKETS_PER_FILE, -1);
    m_nodes.assign(static_cast<size_t>(numHeaders), {});
    // Unused nodes are chained through next. One node per block header suffices as long as a block
    // is inserted for one chunk at a time.
    for (int32_t i = 0; i < numHeaders; ++i)
        m_nodes[static_cast<size_t>(i)].next = i + 1 < numHeaders ? i + 1 : -1;
    m_freeNode = 0;
    return true;
}

void RecordCache::detach()
{
    m_mem = nullptr;
    m_header = nullptr;
    m_blocks = nullptr;
    m_buckets.clear();
    m_nodes.clear();
    m_freeNode = -1;
}

// head and tail must be those of the list k is in, because they change when k is its first or last
// element.
void RecordCache::unlink(int32_t k, int32_t& head, int32_t& tail)
{
    Block& b = m_blocks[k];
    if (b.prev >= 0)
        m_blocks[b.prev].next = b.next;
    else
        head = b.next;
    if (b.next >= 0)
        m_blocks[b.next].prev = b.prev;
    else
        tail = b.prev;
    b.next = b.prev = -1;
}

void RecordCache::pushHead(int32_t k, int32_t& head, int32_t& tail)
{
    Block& b = m_blocks[k];
    b.prev = -1;
    b.next = head;
    if (head >= 0)
        m_blocks[head].prev = k;
    head = k;
    if (tail < 0)
        tail = k;
}

int RecordCache::bucketOf(int file, int chunk) const
{
    // Each file has its own range of buckets: file 2, chunk 5000 gives 2 * 4096 + 904 = 9096. The
    // unsigned cast keeps a negative chunk id from giving a negative remainder.
    return file * BUCKETS_PER_FILE + static_cast<int>(static_cast<uint32_t>(chunk) % BUCKETS_PER_FILE);
}

int32_t RecordCache::findNode(int file, int chunk) const
{
    if (file < 0 || file >= m_numFiles)
        return -1;
    for (int32_t n = m_buckets[static_cast<size_t>(bucketOf(file, chunk))]; n >= 0;
         n = m_nodes[static_cast<size_t>(n)].next)
        if (m_nodes[static_cast<size_t>(n)].file == file && m_nodes[static_cast<size_t>(n)].chunk == chunk)
            return n;
    return -1;
}

void RecordCache::removeNode(int32_t n)
{
    LookupNode& node = m_nodes[static_cast<size_t>(n)];
    int32_t& bucket = m_buckets[static_cast<size_t>(bucketOf(node.file, node.chunk))];
    if (node.prev >= 0)
        m_nodes[static_cast<size_t>(node.prev)].next = node.next;
    else
        bucket = node.next;
    if (node.next >= 0)
        m_nodes[static_cast<size_t>(node.next)].prev = node.prev;
    node = {-1, -1, -1, m_freeNode, -1};
    m_freeNode = n;
}

int32_t RecordCache::Lookup(int file, int chunk)
{
    if (!m_mem)
        return -1;
    int32_t n = findNode(file, chunk);
    if (n < 0)
        return -1;
    int32_t k = m_nodes[static_cast<size_t>(n)].block;
    TouchBlock(k);
    return k;
}

void RecordCache::Insert(int file, int chunk, int32_t block)
{
    if (!m_mem || file < 0 || file >= m_numFiles || m_freeNode < 0)
        return;
    int32_t n = m_freeNode;
    LookupNode& node = m_nodes[static_cast<size_t>(n)];
    // The chain of unused nodes must move on before the node is overwritten, because next is about
    // to become a bucket link.
    m_freeNode = node.next;
    int32_t& bucket = m_buckets[static_cast<size_t>(bucketOf(file, chunk))];
    node = {file, chunk, block, bucket, -1};
    if (bucket >= 0)
        m_nodes[static_cast<size_t>(bucket)].prev = n;
    bucket = n;
}

void RecordCache::Drop(int file, int chunk)
{
    if (!m_mem)
        return;
    int32_t n = findNode(file, chunk);
    if (n < 0)
        return;
    int32_t k = m_nodes[static_cast<size_t>(n)].block;
    removeNode(n);
    // The block has to leave the LRU list first, as FreeCacheSpace reuses its links for the free
    // list.
    unlink(k, m_header->lruHead, m_header->lruTail);
    FreeCacheSpace(k);
}

void RecordCache::TouchBlock(int32_t k)
{
    Header& h = *m_header;
    if (h.lruHead == k)
        return;
    unlink(k, h.lruHead, h.lruTail);
    pushHead(k, h.lruHead, h.lruTail);
}

bool RecordCache::evictOne()
{
    Header& h = *m_header;
    int32_t k = h.lruTail;
    if (k < 0)
        return false;
    // A block taken from GetCacheSpace but not passed to Insert has no node; it can be evicted all
    // the same.
    int32_t n = findNode(m_blocks[k].file, m_blocks[k].chunk);
    if (n >= 0)
        removeNode(n);
    unlink(k, h.lruHead, h.lruTail);
    FreeCacheSpace(k);
    return true;
}

// k must be in no list on entry. The walk finds p, the last free block at or before k, and s, the
// one after it. With (120, 100) and (300, 50) free as (offset, size), freeing (220, 80) extends p
// to 180 bytes, which then reaches s at 300; the result is one block (120, 230) and two more spare
// headers.
int32_t RecordCache::FreeCacheSpace(int32_t k)
{
    Header& h = *m_header;
    Block& kb = m_blocks[k];
    int32_t p = -1;
    for (int32_t f = h.freeHead; f >= 0 && m_blocks[f].offset <= kb.offset; f = m_blocks[f].next)
        p = f;
    int32_t s = p >= 0 ? m_blocks[p].next : h.freeHead;
    auto toSpare = [&](int32_t x) {
        m_blocks[x] = {0, -1, 0, -1, -1, -1};
        pushHead(x, h.spareHead, h.spareTail);
    };
    if (p >= 0 && m_blocks[p].offset + m_blocks[p].size == kb.offset) {
        m_blocks[p].size += kb.size;
        toSpare(k);
        if (s >= 0 && m_blocks[p].offset + m_blocks[p].size == m_blocks[s].offset) {
            m_blocks[p].size += m_blocks[s].size;
            unlink(s, h.freeHead, h.freeTail);
            toSpare(s);
        }
        return p;
    }
    // Also when a non-adjacent predecessor exists: leaving the two apart would fragment an
    // otherwise empty cache until nothing large fits any more.
    if (s >= 0 && kb.offset + kb.size == m_blocks[s].offset) {
        // s keeps its place in the sorted list, since its new offset still lies beyond p.
        m_blocks[s].offset = kb.offset;
        m_blocks[s].size += kb.size;
        toSpare(k);
        return s;
    }
    kb.file = -1;
    kb.chunk = -1;
    kb.prev = p;
    kb.next = s;
    if (p >= 0)
        m_blocks[p].next = k;
    else
        h.freeHead = k;
    if (s >= 0)
        m_blocks[s].prev = k;
    else
        h.freeTail = k;
    return k;
}

namespace recordcache {

// The player is told in a box of its own, and the client ends.
void StopForCachingError()
{
    constexpr const char* TEXT = "Cache is entirely filled with versioned data.  Please increase your cache "
                                 "size, or buy an updated cd.";
    VTReport::error("RecordCache: %s\n", TEXT);
    VTReport::Services().showMessageBox(TEXT, "Caching Error");
    VTReport::Services().exitProcess(1);
}

} // namespace recordcache

int32_t RecordCache::GetCacheSpace(int file, int chunk, int32_t size)
{
    if (!m_mem) {
        VTReport::warning("CDHDCache::GetCacheSpace: code would have crashed. returning 0 instead.\n");
        return -1;
    }
    Header& h = *m_header;
    if (size <= 0 || size > m_size) {
        recordcache::StopForCachingError();
        return -1;
    }
    while (true) {
        int32_t f = h.freeHead;
        while (f >= 0 && m_blocks[f].size < size)
            f = m_blocks[f].next;
        if (f < 0 || (m_blocks[f].size != size && h.spareHead < 0)) {
            // Nothing fits, or the split needs a header and none is spare: the oldest chunk goes.
            if (!evictOne()) {
                recordcache::StopForCachingError();
                return -1;
            }
            // The search starts over because the freed block may have merged into one that is
            // large enough. Each pass evicts one block, so the loop ends with a fit or with an
            // empty LRU list.
            continue;
        }
        int32_t k;
        if (m_blocks[f].size == size) {
            unlink(f, h.freeHead, h.freeTail);
            k = f;
        } else {
            k = h.spareHead;
            unlink(k, h.spareHead, h.spareTail);
            // The piece is cut from the end, so the free block keeps its offset and its place in
            // the sorted list. Taking 100 bytes from (120, 880) leaves (120, 780) and puts the new
            // block at 900.
            m_blocks[f].size -= size;
            m_blocks[k].offset = m_blocks[f].offset + m_blocks[f].size;
            m_blocks[k].size = size;
        }
        m_blocks[k].file = file;
        m_blocks[k].chunk = chunk;
        pushHead(k, h.lruHead, h.lruTail);
        return k;
    }
}

std::vector<int32_t> RecordCache::lruOrder() const
{
    std::vector<int32_t> out;
    for (int32_t k = m_header ? m_header->lruHead : -1; k >= 0; k = m_blocks[k].next)
        out.push_back(k);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> RecordCache::freeList() const
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = m_header ? m_header->freeHead : -1; k >= 0; k = m_blocks[k].next)
        out.emplace_back(m_blocks[k].offset, m_blocks[k].size);
    return out;
}
