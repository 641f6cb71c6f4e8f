/*
 * Runs the client's end of one TCP connection: opens it without blocking, queues and enciphers
 * outgoing messages, and reads, deciphers and frames incoming ones. Connect must come first;
 * unless the server is set as direct, it sends a 4-byte seed in the clear and keys the ciphers
 * from it. QueuePacket then fills a fixed buffer that Flush drains, while Poll moves bytes both
 * ways and hands complete messages to HandleMessage through DeliverMessage. Handlers may close or
 * reopen the socket in the middle of a call, so a generation counter tells the old streams from
 * the new. The quiet flag and the stored seed are shared by all sockets of the process.
 */
#include "csocket/ClientSock.h"

#include "core/VTReport.h"
#include "csocket/PacketLengthTable.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace clientsock {

struct State {
    bool quiet = false;
    // A separate flag, because 0 is itself a storable seed.
    bool haveStoredSeed = false;
    uint32_t storedSeed = 0;
};

State& state()
{
    // Built on first use, so a caller running during static initialization still finds it ready.
    static State s;
    return s;
}

} // namespace clientsock

} // namespace

void CClientSock::SetQuiet(bool on)
{
    clientsock::state().quiet = on;
}

bool CClientSock::IsQuiet()
{
    return clientsock::state().quiet;
}

void CClientSock::SetStoredSeed(uint32_t seed)
{
    clientsock::state().storedSeed = seed;
    clientsock::state().haveStoredSeed = true;
}

// The next connect to a server that is not direct then takes its seed from the local address
// again.
void CClientSock::ClearStoredSeed()
{
    clientsock::state().haveStoredSeed = false;
    clientsock::state().storedSeed = 0;
}

CClientSock::CClientSock(TrafficClock clock) : CMeteredSocket(clock), m_send(new uint8_t[SEND_BUFFER_SIZE]) {}

CClientSock::~CClientSock() = default;

void CClientSock::OnConnectionLost(const char*) {}

void CClientSock::HandleMessage(const uint8_t*, uint32_t) {}

// Drops queued and half-received bytes together with the cipher state, since neither may carry
// over into another connection. Raising the generation tells a caller further up the stack that
// its stream is gone. The mode flags stay as they are; Reset clears those.
void CClientSock::ClearStreams()
{
    m_enciphered = 0;
    m_sendLength = 0;
    m_stream.Reset();
    m_cipher.Reset();
    m_pad.Reset();
    ++m_generation;
}

void CClientSock::Reset()
{
    CMeteredSocket::Reset();
    m_gameConnection = m_loginConfirmed = m_keyFlag = m_gameMode = m_encrypted = false;
    m_login.Reset();
    ClearStreams();
}

void CClientSock::LogSocketError(int code)
{
    VTReport::warning("CClientSock: socket error %d: %s\n", code, std::strerror(code));
}

// Closes before notifying, so the callback finds the socket closed and may connect again from
// inside it.
void CClientSock::LoseConnection(const char* reason)
{
    Close();
    OnConnectionLost(reason);
}

// Returns 0 on success, otherwise an errno value. The handle stays non-blocking afterwards, which
// the read loop in Poll and the partial sends in Flush depend on.
int CClientSock::ConnectWithTimeout(int handle, uint32_t address, uint16_t port)
{
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0)
        return 0;
    // Either code leaves the connect running in the background, so its outcome is awaited below
    // rather than by calling connect again.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    pollfd pfd{handle, POLLOUT, 0};
    int r;
    do {
        r = ::poll(&pfd, 1, NetSettings::state().connectTimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return errno;
    if (r == 0)
        return ETIMEDOUT;
    // A socket also turns writable when its connect failed; the pending socket error tells the two
    // apart.
    int error = 0;
    socklen_t len = sizeof(error);
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return errno;
    return error;
}

// Sends past the queue and waits for room when the socket is full, each wait bounded by the
// connect timeout. False can mean that part of the data has already gone out.
bool CClientSock::SendAll(const uint8_t* data, uint32_t length)
{
    uint32_t done = 0;
    while (done < length) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the process.
        const ssize_t n = ::send(m_handle, data + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += (uint32_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{m_handle, POLLOUT, 0};
            if (::poll(&pfd, 1, NetSettings::state().connectTimeoutMs) > 0)
                continue;
        }
        return false;
    }
    return true;
}

int CClientSock::Connect(uint32_t address, uint16_t port)
{
    if (IsOpen())
        Close();
    ClearStreams();
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int error = handle < 0 ? errno : ConnectWithTimeout(handle, address, port);
    if (error != 0) {
        // The callers only learn that the connect failed; why (refused, unreachable, no answer)
        // is what tells a server that is down from a wrong address or a local fault.
        char text[INET_ADDRSTRLEN] = "?";
        const in_addr in{htonl(address)};
        inet_ntop(AF_INET, &in, text, sizeof text);
        if (error == ETIMEDOUT)
            VTReport::warning("CClientSock::Connect: cannot connect to %s:%u: no answer within %d ms.\n",
                              text, unsigned(port), NetSettings::state().connectTimeoutMs);
        else
            VTReport::warning("CClientSock::Connect: cannot connect to %s:%u: %s (error %d).\n", text, unsigned(port),
                              std::strerror(error), error);
        if (handle >= 0)
            ::close(handle);
        return 0;
    }
    m_handle = handle;
    const NetSettings& settings = NetSettings::state();
    if (settings.directServer) {
        m_encrypted = false;
        return 1;
    }
    m_encrypted = true;
    // The seed taken here is stored, so later connections reuse it until it is replaced or
    // cleared.
    if (!clientsock::state().haveStoredSeed)
        SetStoredSeed(GetLocalAddress());
    const uint32_t seed = clientsock::state().storedSeed;
    m_login.Init(seed, settings.keys);
    // High byte first: seed 0x0A000102 goes out as 0A 00 01 02. It bypasses the queue so that it
    // precedes every message and no cipher touches it.
    const uint8_t wire[4] = {(uint8_t)(seed >> 24), (uint8_t)(seed >> 16), (uint8_t)(seed >> 8),
                             (uint8_t)seed};
    if (!SendAll(wire, sizeof(wire))) {
        LoseConnection("socket error in send");
        return 0;
    }
    CountSent(sizeof(wire));
    // The key flag enters the key word, so it has to be set before connecting. The pad is built
    // from the cipher's table and therefore has to follow the cipher's Init.
    m_cipher.Init(CPacketCipher::KeyWordForSeed(seed, m_keyFlag, settings.keys.k4));
    m_pad.Init(m_cipher.GetTable(), CPacketCipher::TABLE_SIZE);
    return 1;
}

void CClientSock::QueuePacket(const uint8_t* message, uint32_t available)
{
    const uint32_t n = PacketLength(message, available);
    if (n == 0 || n > available) {
        VTReport::error("CClientSock::QueuePacket: message 0x%02X is shorter than its length, dropped.\n",
                        available ? message[0] : 0);
        return;
    }
    m_stats[SENT].Record(message[0], n);
    m_totals[SENT].Add(n, m_clock);
    // Written as a subtraction from the room left, which cannot wrap because the queue never
    // exceeds the buffer. The test precedes the login cipher, so a message dropped here does not
    // advance it.
    if (n > SEND_BUFFER_SIZE - m_sendLength) {
        VTReport::warning("CClientSock::QueuePacket: send queue full, message 0x%02X dropped.\n", message[0]);
        return;
    }
    uint8_t* at = m_send.get() + m_sendLength;
    std::memcpy(at, message, n);
    // Login messages are enciphered as they are queued; in game mode the bytes stay plain until
    // Flush.
    if (!NetSettings::state().directServer && !m_gameMode)
        m_login.Apply(at, n);
    m_sendLength += n;
}

// True means bytes are still waiting. False covers an empty queue, a closed socket and a
// connection lost during the send, so callers needing the difference must check IsOpen.
bool CClientSock::Flush()
{
    if (!IsOpen()) {
        if (!clientsock::state().quiet)
            OnConnectionLost("dunno, select with invalid socket");
        return false;
    }
    // Enciphers just the tail added since the last call; bytes left over from a partial send are
    // already done, and a second pass would garble them.
    if (m_encrypted && m_gameMode && m_enciphered < m_sendLength) {
        m_cipher.Apply(m_send.get() + m_enciphered, m_sendLength - m_enciphered);
        m_enciphered = m_sendLength;
    }
    if (m_sendLength == 0)
        return false;
    ssize_t n;
    do {
        n = ::send(m_handle, m_send.get(), m_sendLength, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        LogSocketError(errno);
        LoseConnection("socket error in send");
        return false;
    }
    if (n > 0) {
        const uint32_t k = (uint32_t)n;
        std::memmove(m_send.get(), m_send.get() + k, m_sendLength - k);
        m_sendLength -= k;
        // The mark moves down with the data. With 100 bytes enciphered and 60 sent, both counts
        // become 40; a 20-byte message queued next is enciphered from offset 40.
        m_enciphered = m_enciphered > k ? m_enciphered - k : 0;
        CountSent(k);
    }
    return m_sendLength != 0;
}

void CClientSock::FlushAll()
{
    while (Flush()) {
        // Wait for room rather than spinning while a non-blocking socket is full.
        pollfd pfd{m_handle, POLLOUT, 0};
        // A timeout or failed wait ends the attempt and leaves the remainder queued.
        if (::poll(&pfd, 1, NetSettings::state().connectTimeoutMs) <= 0)
            break;
    }
}

// Never waits for the socket: it takes what is ready and returns. Sending precedes delivery, so
// replies queued by handlers go out on a later flush.
void CClientSock::Poll()
{
    if (!IsOpen()) {
        if (!clientsock::state().quiet)
            OnConnectionLost("dunno, select with invalid socket");
        return;
    }
    pollfd pfd{m_handle, (short)(POLLIN | (m_sendLength > 0 ? POLLOUT : 0)), 0};
    if (::poll(&pfd, 1, 0) < 0)
        return;
    // A hang-up counts as readable so that bytes sent before the close are still collected; recv
    // then reports the end with 0.
    const bool readable = (pfd.revents & (POLLIN | POLLHUP)) != 0;
    if (!readable && (pfd.revents & (POLLERR | POLLNVAL))) {
        LoseConnection("exception state on socket");
        return;
    }
    bool peerClosed = false;
    if (readable) {
        m_stream.Compact();
        for (;;) {
            uint32_t space = 0;
            uint8_t* at = m_stream.WriteSpace(space);
            // With the buffer full, the rest stays in the system's socket buffer until the next
            // call.
            if (space == 0)
                break;
            const ssize_t k = ::recv(m_handle, at, space, 0);
            if (k < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                LogSocketError(errno);
                LoseConnection("Exiting due to closed connection.");
                return;
            }
            if (k == 0) {
                peerClosed = true;
                break;
            }
            // Deciphered once, in arrival order and before framing, since the message lengths are
            // read from plain bytes.
            if (m_encrypted && m_gameMode)
                m_pad.Apply(at, (size_t)k);
            m_stream.Commit((uint32_t)k);
            CountReceived((uint32_t)k);
        }
    }
    if (pfd.revents & POLLOUT) {
        Flush();
        if (!IsOpen())
            return;
    }
    // Taken before delivery: a handler may reconnect, and the close noted above would then belong
    // to the old connection, not the new one.
    const uint32_t generation = m_generation;
    if (m_stream.RawPending() > 0) {
        if (m_stream.Frame(m_gameMode, *this) == ReceiveStream::Result::ProtocolError) {
            VTReport::error("CClientSock: protocol error, %s; closing the connection.\n",
                            m_stream.ErrorText().c_str());
            LoseConnection("protocol error");
            return;
        }
    }
    // Handled after framing, so messages that arrived just ahead of the close are still delivered.
    if (peerClosed && IsOpen() && generation == m_generation) {
        VTReport::message("CClientSock: the server closed the connection.\n");
        LoseConnection("connection closed by the server");
    }
}

bool CClientSock::DeliverMessage(const uint8_t* message, uint32_t length)
{
    const uint32_t generation = m_generation;
    HandleMessage(message, length);
    // An open socket alone is not enough: a handler that reconnects leaves it open, but the raised
    // generation shows that the stream being framed was cleared.
    return IsOpen() && generation == m_generation;
}

void CClientSock::RecordReceived(const uint8_t* message, uint32_t length)
{
    m_stats[RECEIVED].Record(message[0], length);
    m_totals[RECEIVED].Add(length, m_clock);
}
