// The socket layer's base classes over POSIX sockets: library start (kept for the start-up
// order), the handle holder, the metered base of every client socket, and IPv4 host look-ups.
#pragma once

#include "csocket/TrafficStats.h"

#include <cstdint>
#include <string>
#include <vector>

class CNetInfo {
public:
    CNetInfo();
    virtual ~CNetInfo();
};

class CSocket {
public:
    CSocket() = default;
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    virtual void Reset();
    virtual ~CSocket();
    virtual void Close();

    bool IsOpen() const { return m_handle != -1; }
    bool SetNonBlocking();
    bool SetBlocking();
    int Handle() const { return m_handle; }

protected:
    int m_handle = -1;
};

class CMeteredSocket : public CSocket {
public:
    enum Direction { RECEIVED = 0, SENT = 1 };

    explicit CMeteredSocket(TrafficClock clock)
        : m_clock(clock), m_rate{RateMeter(clock()), RateMeter(clock())}
    {
    }

    void CountSent(uint32_t n)
    {
        m_rate[SENT].Add(n, m_clock());
        m_bytesMoved += n;
    }
    void CountReceived(uint32_t n)
    {
        m_rate[RECEIVED].Add(n, m_clock());
        m_bytesMoved += n;
    }
    // Bytes sent and received so far: a change between two looks means the socket was busy.
    uint64_t BytesMoved() const { return m_bytesMoved; }

    const RateMeter& Rate(Direction d) const { return m_rate[d]; }
    const CTrafficStats& Stats(Direction d) const { return m_stats[d]; }
    const TrafficTotals& Totals(Direction d) const { return m_totals[d]; }

protected:
    TrafficClock m_clock;
    RateMeter m_rate[2];
    CTrafficStats m_stats[2];
    TrafficTotals m_totals[2];
    uint64_t m_bytesMoved = 0;
};

// The first IPv4 address of the local host name, host order; 0 when it cannot be resolved.
uint32_t GetLocalAddress();

// A host name's IPv4 addresses in host order (a dotted address resolves to itself).
std::vector<uint32_t> ResolveHostIPv4(const std::string& host);

// Hands out a host name's addresses in turn, so repeated connects spread over all of them.
class CHostAddressCycle {
public:
    // Resolves again when the name changes or every address has been handed out once.
    // Returns 0 when the name has no IPv4 address.
    uint32_t Next(const std::string& host);

private:
    std::string m_host;
    std::vector<uint32_t> m_addresses;
    size_t m_next = 0;
};
