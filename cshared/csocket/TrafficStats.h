// Traffic figures a metered socket keeps per direction: bytes per second over the last minute,
// a per-message-id count with byte totals, and running totals. The time of each figure is handed
// in (a millisecond tick count), so this layer reads no clock of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>

// The millisecond tick source a metered socket is given by its owner.
using TrafficClock = uint32_t (*)();

class RateMeter {
public:
    static constexpr uint32_t BUCKET_MS = 1000;
    static constexpr uint32_t WINDOW_BUCKETS = 60;

    // Counting starts in the bucket of `now`; earlier adds are ignored.
    explicit RateMeter(uint32_t now);
    void Add(uint32_t byteCount, uint32_t now);

    uint32_t FirstBucket() const { return m_first; }
    uint32_t NextBucket() const { return m_next; }
    const std::deque<uint32_t>& Buckets() const { return m_buckets; }

private:
    uint32_t m_first;
    uint32_t m_next;
    std::deque<uint32_t> m_buckets;
};

class CTrafficStats {
public:
    struct Entry {
        uint32_t count = 0;
        uint32_t bytes = 0;
    };

    void Record(uint8_t id, uint32_t length);
    const std::map<uint8_t, Entry>& ById() const { return m_byId; }
    const std::set<uint8_t>& SeenIds() const { return m_seen; }
    bool Any() const { return m_any; }

private:
    std::map<uint8_t, Entry> m_byId;
    std::set<uint8_t> m_seen;
    bool m_any = false;
};

struct TrafficTotals {
    uint32_t firstRecordTime = 0;
    uint32_t messages = 0;
    uint32_t bytes = 0;

    // The clock is read for the first message only: every message passes here.
    void Add(uint32_t length, TrafficClock clock);
};
