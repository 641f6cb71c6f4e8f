/*
 * Keeps the messenger connection without blocking the main loop: PollMessenger drives one shared
 * socket through host look-up, connect, receiving, sending and splitting the bytes into lines.
 * Only the look-up runs on another thread, and its answer is fetched by a later Poll. Queue stores
 * outgoing lines until Flush sends them; complete incoming lines go to MessengerReceive. Failures
 * noticed while polling or sending pass through Lose, which closes the socket and asks Reconnect
 * for a new attempt, held back by a minimum interval.
 */
#include "messenger/GMSSock.h"

#include "core/VTReport.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/GumpManager.h"
#include "messenger/MailboxStore.h"
#include "messenger/Messenger.h"
#include "platform/Clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace gmssock {

State& state()
{
    static State s;
    return s;
}

} // namespace gmssock

namespace {

int64_t MonotonicMs()
{
    // The monotonic clock isn't moved by changes to the system time, which would distort the
    // time-outs. 2 s and 345678901 ns give 2345.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

// Shared by the socket and the look-up thread, each holding its own reference, so either may
// finish first. The mutex guards both the flag and the addresses.
struct CGMSSock::Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<uint32_t> addresses;
};

void CGMSSock::SetResolver(HostResolver resolver)
{
    // Null puts the built-in resolver back, so Connect always has one to call. A look-up already
    // running keeps the resolver it started with.
    gmssock::state().resolver = resolver ? resolver : &ResolveHostIPv4;
}

CGMSSock::CGMSSock()
    : CMeteredSocket(&GetTime), m_receive(new uint8_t[RECEIVE_SIZE]), m_send(new uint8_t[SEND_SIZE])
{
    VTReport::print("CGMSSock::CGMSSock(): begin.\n");
}

CGMSSock::~CGMSSock() = default;

void CGMSSock::Close()
{
    CMeteredSocket::Close();
    m_connecting = false;
    // A look-up still running finishes on its own; its answer is dropped.
    m_lookup.reset();
    // Half a line from a closed connection would be joined to the next connection's first one.
    m_receiveFill = 0;
}

uint32_t CGMSSock::Queue(const std::u16string& line)
{
    // Two bytes a unit plus the terminator: three units take 8 bytes. The line is stored whole or
    // not at all, with 0 as the refusal. The test on line.size() comes first so that a size too
    // large for 32 bits is refused before the shortened byte count matters.
    const uint32_t bytes = static_cast<uint32_t>((line.size() + 1) * 2);
    if (line.size() >= SEND_SIZE / 2 || bytes > SEND_SIZE - m_sendFill)
        return 0;
    uint8_t* out = m_send.get() + m_sendFill;
    for (char16_t c : line) {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>(c >> 8);
    }
    *out++ = 0;
    *out++ = 0;
    m_sendFill += bytes;
    return bytes;
}

// On return the socket may already be busy again, as Reconnect can start a new attempt at once.
// Callers therefore return, or look at the state afresh, instead of going on with the old
// connection.
void CGMSSock::Lose(const char* reason)
{
    Close();
    Reconnect(reason);
}

// True means that an attempt is under way, not that the connection stands; Poll completes it.
bool CGMSSock::Connect(uint16_t port)
{
    Close();
    const NetSettings& settings = NetSettings::state();
    if (settings.messengerHost.empty())
        return false;
    m_port = port;
    m_connecting = true;
    // Set once for look-up and connect together, so they share one time-out: with a limit of 5000
    // ms, a look-up that took 3000 leaves 2000 for the connect.
    m_connectStartedMs = MonotonicMs();
    in_addr numeric{};
    if (inet_pton(AF_INET, settings.messengerHost.c_str(), &numeric) == 1)
        return StartConnect(ntohl(numeric.s_addr));
    auto lookup = std::make_shared<Lookup>();
    m_lookup = lookup;
    try {
        // The thread captures copies and not this, because the socket may be closed or destroyed
        // while the resolver runs. The resolver is called before the lock is taken, so
        // FinishLookup never waits for a slow host look-up.
        std::thread([lookup, resolver = gmssock::state().resolver, host = settings.messengerHost] {
            std::vector<uint32_t> addresses = resolver(host);
            const std::lock_guard<std::mutex> hold(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->done = true;
        }).detach();
    } catch (const std::system_error&) {
        VTReport::warning("CGMSSock::Connect: no thread for the host look-up.\n");
        Close();
        return false;
    }
    return true;
}

// The look-up's answer, once there is one; a look-up that takes longer than the connect time-out
// is given up like a connect.
void CGMSSock::FinishLookup()
{
    std::vector<uint32_t> addresses;
    bool answered = false;
    {
        const std::lock_guard<std::mutex> hold(m_lookup->mutex);
        answered = m_lookup->done;
        if (answered)
            addresses = std::move(m_lookup->addresses);
        else if (MonotonicMs() - m_connectStartedMs <= NetSettings::state().connectTimeoutMs)
            return;
    }
    // Done after the lock is released, since this may destroy the mutex with the rest of the
    // look-up. It also comes before Lose, whose reconnect may store a new look-up here.
    m_lookup.reset();
    if (!answered) {
        VTReport::warning("CGMSSock::Connect: the messenger host was not found within %d ms.\n",
                          NetSettings::state().connectTimeoutMs);
        Lose("look-up time-out");
        return;
    }
    if (addresses.empty()) {
        VTReport::warning("CGMSSock::Connect: the messenger host does not resolve.\n");
        Lose("host not found");
        return;
    }
    if (!StartConnect(addresses.front()))
        Lose("connect failed");
}

bool CGMSSock::StartConnect(uint32_t address)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0) {
        Close();
        return false;
    }
    m_handle = handle;
    if (!SetNonBlocking()) {
        Close();
        return false;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(m_port);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        m_connecting = false;
        return true;
    }
    // An interrupted connect goes on in the background just like one in progress, so both are left
    // to FinishConnect.
    if (errno != EINPROGRESS && errno != EINTR) {
        Close();
        return false;
    }
    m_connecting = true;
    return true;
}

// A pending connect is done when the handle turns writable; one that takes longer than the
// connect time-out is given up, so an unreachable host never holds the main loop.
void CGMSSock::FinishConnect()
{
    pollfd pfd{m_handle, POLLOUT, 0};
    const int r = ::poll(&pfd, 1, 0);
    if (r == 0) {
        if (MonotonicMs() - m_connectStartedMs > NetSettings::state().connectTimeoutMs) {
            VTReport::warning("CGMSSock::Connect: no answer within %d ms.\n",
                              NetSettings::state().connectTimeoutMs);
            Lose("connect time-out");
        }
        return;
    }
    // A failed connect also makes the handle ready, so readiness alone proves nothing; SO_ERROR
    // tells whether it succeeded.
    int error = 0;
    socklen_t len = sizeof error;
    if (r < 0 || getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
        Lose("connect failed");
        return;
    }
    m_connecting = false;
}

void CGMSSock::Poll()
{
    // The look-up comes first because no handle exists yet: the closed branch below would take
    // that for a lost connection and ask for a reconnect.
    if (m_lookup) {
        FinishLookup();
        if (!IsOpen())
            return;
    }
    if (!IsOpen()) {
        // Windows going away (a logout, the exit) must not start a connection the next moment drops.
        if (!CGumpManager::InTeardown())
            Reconnect("closed");
        return;
    }
    if (m_connecting) {
        FinishConnect();
        if (!IsOpen() || m_connecting)
            return;
    }
    // Writability is asked for only with bytes queued, and the time-out of 0 makes the call return
    // at once.
    pollfd pfd{m_handle, static_cast<short>(POLLIN | POLLPRI | (m_sendFill > 0 ? POLLOUT : 0)), 0};
    if (::poll(&pfd, 1, 0) < 0)
        return;
    if (pfd.revents & (POLLERR | POLLNVAL)) {
        Lose("exception");
        return;
    }
    // A hang-up also goes to Receive, as bytes that arrived before it may still be waiting to be
    // read.
    if (pfd.revents & (POLLIN | POLLHUP | POLLPRI)) {
        Receive();
        if (!IsOpen())
            return;
    }
    if (pfd.revents & POLLOUT)
        Flush();
    if (IsOpen() && m_receiveFill > 0)
        SplitLines();
}

void CGMSSock::Receive()
{
    // A full buffer must not reach recv: with no space it could return 0, which would be taken for
    // the peer closing.
    while (m_receiveFill < RECEIVE_SIZE) {
        const uint32_t space = RECEIVE_SIZE - m_receiveFill;
        const ssize_t n = ::recv(m_handle, m_receive.get() + m_receiveFill, space, 0);
        if (n > 0) {
            CountReceived(static_cast<uint32_t>(n));
            m_receiveFill += static_cast<uint32_t>(n);
            // A short read means that nothing more is waiting for now. Returning here lets Poll
            // split these bytes into lines before a later read finds the connection closed and
            // empties the buffer.
            if (static_cast<uint32_t>(n) < space)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer closed, or the connection failed.
        Lose(n == 0 ? "closed by the peer" : "receive error");
        return;
    }
}

// Returns whether bytes are still queued, not whether the send succeeded.
bool CGMSSock::Flush()
{
    if (m_lookup)
        return m_sendFill > 0;
    if (!IsOpen()) {
        if (!CGumpManager::InTeardown())
            Reconnect("closed");
        return m_sendFill > 0;
    }
    if (m_connecting || m_sendFill == 0)
        return m_sendFill > 0;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which would by default end the process.
    const ssize_t n = ::send(m_handle, m_send.get(), m_sendFill, MSG_NOSIGNAL);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return true;
        Lose("send error");
        return m_sendFill > 0;
    }
    const uint32_t sent = static_cast<uint32_t>(n);
    // A send may take only part of the queue: of 100 bytes with 60 sent, the other 40 move to the
    // front and wait for the next call.
    std::memmove(m_send.get(), m_send.get() + sent, m_sendFill - sent);
    m_sendFill -= sent;
    CountSent(sent);
    return m_sendFill > 0;
}

void CGMSSock::SplitLines()
{
    uint32_t at = 0;
    // Steps by whole 16-bit units, so a zero high byte followed by a zero low byte isn't taken for
    // a terminator. For 41 00 00 00 00 00 42 00 the line is the first 4 bytes with its terminator,
    // the extra zero unit is skipped, and 42 00 stays as the start of the next line.
    while (m_receiveFill >= 2 && at + 1 < m_receiveFill) {
        const uint8_t* buffer = m_receive.get();
        if (buffer[at] != 0 || buffer[at + 1] != 0) {
            at += 2;
            continue;
        }
        // Copied out first: the handler may close this socket, which empties the buffer.
        const std::vector<uint8_t> line(buffer, buffer + at + 2);
        uint32_t next = at + 2;
        while (next + 1 < m_receiveFill && buffer[next] == 0 && buffer[next + 1] == 0)
            next += 2;
        // An odd trailing byte stays at the front as the first half of the next unit.
        std::memmove(m_receive.get(), buffer + next, m_receiveFill - next);
        m_receiveFill -= next;
        at = 0;
        MessengerReceive(line.data(), line.size());
        if (!IsOpen())
            return;
    }
    if (m_receiveFill == RECEIVE_SIZE) {
        // Nothing more could arrive behind a full buffer without a terminator.
        VTReport::warning(
            "CGMSSock: a line filled the receive buffer without its end; the connection is dropped.\n");
        Lose("receive buffer full");
    }
}

void CGMSSock::Reconnect(const char*)
{
    // Set before the checks below, so the mailbox counts as unavailable even when no attempt
    // follows.
    MailboxStore::state().mailboxState = MAILBOX_UNAVAILABLE;
    MessengerServices& services = messenger::Services();
    if (!services.inGame())
        return;
    gmssock::State& s = gmssock::state();
    const int64_t now = services.now();
    // The interval must be exceeded, not just reached. An attempt refused here isn't lost, as a
    // later Poll that finds the socket closed asks again.
    if (!(now - RECONNECT_SECONDS > s.lastAttempt))
        return;
    if (!s.socket)
        s.socket = std::make_unique<CGMSSock>();
    s.socket->Connect(NetSettings::state().messengerPort);
    // Recorded whatever Connect returned, so an attempt that fails at once waits out the interval
    // too.
    s.lastAttempt = now;
}

CGMSSock* GetMessengerSocket()
{
    return gmssock::state().socket.get();
}

void CreateMessengerSocket()
{
    // Makes the object only; a Poll that finds it closed starts the connection through Reconnect.
    gmssock::State& s = gmssock::state();
    if (!s.socket)
        s.socket = std::make_unique<CGMSSock>();
}

void RecreateMessengerSocket()
{
    gmssock::State& s = gmssock::state();
    // Pointers from GetMessengerSocket are invalid from here on. The time of the last attempt is
    // kept, so the new socket still observes the reconnect interval.
    s.socket.reset();
    MailboxStore::DeleteAllMessages();
    MailboxStore::DeleteAllAddresses();
    s.socket = std::make_unique<CGMSSock>();
}

void PollMessenger()
{
    if (CGMSSock* socket = GetMessengerSocket())
        socket->Poll();
}
