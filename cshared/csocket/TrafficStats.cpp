/*
 * Counts metered traffic in one-second buckets and in totals per id. The buckets stand for the
 * seconds from m_first up to but not including m_next, so Add fills skipped seconds with zeros to
 * keep index and second in step.
 */
#include "csocket/TrafficStats.h"

RateMeter::RateMeter(uint32_t now)
{
    m_first = m_next = now / BUCKET_MS;
}

void RateMeter::Add(uint32_t byteCount, uint32_t now)
{
    const uint32_t t = now / BUCKET_MS;
    if (byteCount == 0 || t < m_first)
        return;
    // Compared as sums, not differences: bucket numbers near the clock's start would wrap.
    if ((uint64_t)t >= (uint64_t)m_next + WINDOW_BUCKETS) {
        m_first = m_next = t;
        m_buckets.clear();
    }
    if (t >= m_next) {
        if (m_first == m_next)
            m_first = m_next = t;
        while (m_next <= t) {
            m_buckets.push_back(0);
            ++m_next;
        }
    }
    m_buckets[t - m_first] += byteCount;
    // Trims the oldest seconds: with buckets for 100 to 159, an add in second 165 makes m_next
    // 166, drops 6 buckets and moves m_first to 106.
    if ((uint64_t)m_next > (uint64_t)m_first + WINDOW_BUCKETS) {
        const uint32_t drop = m_next - WINDOW_BUCKETS - m_first;
        m_buckets.erase(m_buckets.begin(), m_buckets.begin() + drop);
        m_first = m_next - WINDOW_BUCKETS;
    }
}

void CTrafficStats::Record(uint8_t id, uint32_t length)
{
    Entry& e = m_byId[id];
    e.count += 1;
    e.bytes += length;
    m_seen.insert(id);
    m_any = true;
}

void TrafficTotals::Add(uint32_t length, TrafficClock clock)
{
    bytes += length;
    messages += 1;
    if (firstRecordTime == 0)
        firstRecordTime = clock();
}
