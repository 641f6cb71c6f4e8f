/*
 * Measures round trips by writing the send time into each probe and subtracting it from the clock
 * when the echo returns, so no list of outstanding probes is kept. Poll runs one cycle under the
 * state's lock, called by the worker thread or, after Start(false), by the caller. The other calls
 * reach the records under the same lock, while the stop and refresh flags are atomics. Start must
 * come before AddServer, since it empties the list.
 */
#include "net/ShardPinger.h"

#include "core/VTReport.h"
#include "platform/Clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Opens the pinger's socket, bound to its local port and non-blocking; -1 when it cannot be had
// (another client may hold the port; the next cycle tries again).
int OpenPingSocket(uint16_t port)
{
    // Non-blocking because Poll receives while holding the lock; a waiting recvfrom would stall
    // every other call that needs it.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

void SendProbe(ShardPinger::State& st, int index, uint32_t now)
{
    ShardPinger::Server& server = st.servers[index];
    uint8_t datagram[ShardPinger::DATAGRAM_SIZE] = {};
    // Bytes 0-1 hold the port high byte first (12000 gives 0x2E, 0xE0), byte 2 the record index
    // and bytes 3-6 the send time low byte first. ReceiveReplies reads the index and time back
    // from these places.
    datagram[0] = ShardPinger::PING_PORT >> 8;
    datagram[1] = ShardPinger::PING_PORT & 0xFF;
    datagram[2] = (uint8_t)index;
    for (int i = 0; i < 4; ++i)
        datagram[3 + i] = (uint8_t)(now >> (8 * i));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(server.address);
    target.sin_port = htons(st.ports.server);
    if (::sendto(st.socket, datagram, sizeof datagram, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&target),
                 sizeof target) == (ssize_t)sizeof datagram) {
        // Only a complete send restarts the interval; after a failed one the server stays due and
        // the next Poll tries again.
        server.lastProbe = now;
        ++server.probesSent;
    }
}

// Counts the waiting replies; true when any was taken. A reply counts only when it comes from the
// address and port its record was probed at.
bool ReceiveReplies(ShardPinger::State& st, uint32_t now)
{
    bool any = false;
    for (;;) {
        uint8_t datagram[ShardPinger::DATAGRAM_SIZE];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(st.socket, datagram, sizeof datagram, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return any;
        any = true;
        // Seven bytes reach to the end of the send time, the last field read here.
        if (n < 7)
            continue;
        // Indexes run from 0 to 127 and fit a signed byte; 0x80 and above turn negative and are
        // dropped.
        const int8_t index = (int8_t)datagram[2];
        if (index < 0 || index >= st.count)
            continue;
        ShardPinger::Server& server = st.servers[index];
        if (from.sin_family != AF_INET || ntohl(from.sin_addr.s_addr) != server.address ||
            ntohs(from.sin_port) != st.ports.server)
            continue;
        uint32_t sent = 0;
        for (int i = 0; i < 4; ++i)
            sent |= (uint32_t)datagram[3 + i] << (8 * i);
        // Unsigned subtraction stays right when the clock wraps: sent at 0xFFFFFFF0 and received
        // at 0x10 gives 32 ms.
        const uint32_t t = now - sent;
        server.minimum = std::min(server.minimum, t);
        server.maximum = std::max(server.maximum, t);
        // Running mean, rounded down: 3 replies with mean 40 and a new time of 60 give (60 + 120)
        // / 4 = 45. The 64-bit product keeps a long run from overflowing, and replies must be
        // raised only afterwards.
        server.mean = (uint32_t)((t + (uint64_t)server.replies * server.mean) / (server.replies + 1));
        ++server.replies;
    }
}

void Worker()
{
    ShardPinger::State& st = ShardPinger::state();
    while (!st.stop.load()) {
        ShardPinger::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

ShardPinger::State& ShardPinger::state()
{
    static State s;
    return s;
}

ShardPinger::Ports& ShardPinger::ports()
{
    // Handed out without the lock, so set the ports while no worker runs. The local port takes
    // effect when a socket is next opened.
    return state().ports;
}

void ShardPinger::Start(bool thread)
{
    // The old worker must be joined first, as assigning to a std::thread that is still joinable
    // ends the program.
    Stop();
    State& st = state();
    {
        std::lock_guard<std::mutex> hold(st.lock);
        st.count = 0;
        st.lastRefresh = GetTime();
        st.running = true;
    }
    // Cleared before the thread is created; a worker that still saw the flag set would leave its
    // loop at once.
    st.stop = false;
    st.refresh = false;
    if (thread)
        st.worker = std::thread(Worker);
}

void ShardPinger::Stop()
{
    State& st = state();
    st.stop = true;
    // Joined before the lock is taken: the worker needs that lock in Poll, so joining while
    // holding it could deadlock.
    if (st.worker.joinable())
        st.worker.join();
    std::lock_guard<std::mutex> hold(st.lock);
    if (st.socket != -1)
        ::close(st.socket);
    st.socket = -1;
    st.count = 0;
    st.running = false;
}

bool ShardPinger::Running()
{
    State& st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    return st.running;
}

int ShardPinger::AddServer(uint32_t address)
{
    State& st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    if (!st.running || st.count >= MAX_SERVERS)
        return -1;
    Server& server = st.servers[st.count];
    // Slots are reused after a restart, so the figures of the earlier server are wiped.
    server = Server();
    server.address = address;
    // Counts as just probed, so the first probe goes out more than 5000 ms after the server is
    // added.
    server.lastProbe = GetTime();
    // The count is one above the new record's index: the first server returns 1 and is read with
    // GetServer(0).
    return ++st.count;
}

bool ShardPinger::GetServer(int index, Server& out)
{
    State& st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    if (index < 0 || index >= st.count)
        return false;
    out = st.servers[index];
    return true;
}

int ShardPinger::Count()
{
    State& st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    return st.count;
}

bool ShardPinger::TakeRefresh()
{
    // Reads and clears in one step, so a mark set by the worker in between is not lost.
    return state().refresh.exchange(false);
}

void ShardPinger::Poll()
{
    State& st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    if (!st.running)
        return;
    if (st.socket == -1) {
        st.socket = OpenPingSocket(st.ports.local);
        if (st.socket == -1)
            return;
    }
    const uint32_t now = GetTime();
    for (int i = 0; i < st.count; ++i)
        if (now - st.servers[i].lastProbe > PROBE_INTERVAL_MS)
            SendProbe(st, i, now);
    const bool replies = ReceiveReplies(st, now);
    const uint32_t since = now - st.lastRefresh;
    // Replies raise the mark at most once per 500 ms. One arriving 300 ms after the last mark
    // raises none, but its figures are already in the record for the next. Without replies the
    // mark comes after more than 5000 ms.
    if ((replies && since >= REFRESH_AFTER_REPLY_MS) || since > REFRESH_IDLE_MS) {
        st.lastRefresh = now;
        st.refresh = true;
    }
}
