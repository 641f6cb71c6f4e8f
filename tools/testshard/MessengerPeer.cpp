/*
 * Plays the server end of a line protocol over one loopback TCP connection, on the same thread as
 * the client it talks to. Accept must succeed before anything can be sent or read. Output goes
 * through SendRaw, while ReadSome appends what arrives to m_received, from whose front ExpectLine
 * and ReadLine take their lines, leaving later bytes for the next call. Waits alternate short
 * polls with the caller's pump, and a public call that fails returns false with the reason in
 * m_error.
 */
#include "testshard/MessengerPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testshard {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a change of the system time from cutting a wait short or stretching it.
bool Expired(Clock::time_point start, int ms)
{
    return Clock::now() - start > std::chrono::milliseconds(ms);
}

// Stops at the end of `bytes`, so a window reaching past it gives fewer pairs. Each pair leaves a
// space behind it: 0x41 0x00 becomes "41 00 ", which is why ExpectLine's message can put "got"
// right after it.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
        out += ' ';
    }
    return out;
}

} // namespace

// Does not throw: when any socket call that it checks fails, m_listen stays or becomes -1,
// Listening() is false and Accept fails at once.
MessengerPeer::MessengerPeer(int timeoutMs, uint16_t port) : m_timeoutMs(timeoutMs)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return;
    const int one = 1;
    // Lets a fixed port be bound again while connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    socklen_t len = sizeof sa;
    // getsockname comes after the bind because it overwrites `sa` with the port really bound; with
    // port 0 that is the only way to learn it.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_listen, 4) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(sa.sin_port);
}

MessengerPeer::~MessengerPeer()
{
    CloseClient();
    if (m_listen != -1)
        ::close(m_listen);
}

// The unread bytes go with the connection, so the next client's first line does not start with
// remains of the last one. Calling it without a connection is harmless.
void MessengerPeer::CloseClient()
{
    if (m_conn != -1)
        ::close(m_conn);
    m_conn = -1;
    m_received.clear();
}

bool MessengerPeer::Accept(const Pump& pump)
{
    const Clock::time_point start = Clock::now();
    while (m_listen != -1) {
        // The client runs on this thread, so without the pump it would never get to connect.
        if (pump)
            pump();
        pollfd pfd{m_listen, POLLIN, 0};
        if (::poll(&pfd, 1, 5) > 0) {
            // An earlier connection is dropped only once a new one is waiting; after a time-out it
            // is still there.
            CloseClient();
            m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_conn >= 0) {
                ++m_accepted;
                return true;
            }
        }
        if (Expired(start, m_timeoutMs))
            break;
    }
    m_error = "no messenger client connected";
    return false;
}

// "A" becomes 41 00 00 00, and an empty line is the zero unit alone. A zero unit inside `line`
// would end it early for a reader.
std::vector<uint8_t> MessengerPeer::Encode(const std::u16string& line)
{
    std::vector<uint8_t> out;
    out.reserve(line.size() * 2 + 2);
    for (char16_t c : line) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// With 10 bytes and splits {3}, the chunks are bytes 0 to 2 and 3 to 9; without splits everything
// is one chunk. Offsets are checked as they are reached, so the chunks before a bad one have
// already gone out.
bool MessengerPeer::SendRaw(const std::vector<uint8_t>& bytes, const std::vector<size_t>& splits,
                            const Pump& pump)
{
    size_t from = 0;
    std::vector<size_t> ends = splits;
    ends.push_back(bytes.size());
    for (size_t end : ends) {
        if (end < from || end > bytes.size()) {
            m_error = "bad split";
            return false;
        }
        while (from < end) {
            // MSG_DONTWAIT matters because the client empties the socket on this same thread: a
            // send blocked on a full buffer would keep it from ever doing so. MSG_NOSIGNAL turns a
            // closed connection into an error instead of a SIGPIPE that ends the process.
            const ssize_t n = ::send(m_conn, bytes.data() + from, end - from, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                from += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                if (pump)
                    pump();
                continue;
            }
            m_error = "send to the messenger client failed";
            return false;
        }
        // Give the chunk time to land and the client a pass to read it on its own.
        pollfd pfd{m_conn, POLLIN, 0};
        ::poll(&pfd, 1, 5);
        if (pump)
            pump();
    }
    return true;
}

// True does not mean that bytes came, only that the caller may go on waiting; a quiet poll returns
// true as well. False means there is no connection or the client has ended its side.
bool MessengerPeer::ReadSome(int ms)
{
    if (m_conn == -1)
        return false;
    pollfd pfd{m_conn, POLLIN, 0};
    if (::poll(&pfd, 1, ms) <= 0)
        return true;
    uint8_t buffer[65536];
    const ssize_t n = ::recv(m_conn, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0)
        return false;
    if (n > 0)
        m_received.insert(m_received.end(), buffer, buffer + n);
    return true;
}

// Waits for a number of bytes, not for a zero unit: "AB" needs 6. A shorter line with nothing
// after it therefore ends in the time-out, whose message shows what did come. After a mismatch the
// bytes stay in m_received.
bool MessengerPeer::ExpectLine(const std::u16string& line, const Pump& pump)
{
    const std::vector<uint8_t> expected = Encode(line);
    const Clock::time_point start = Clock::now();
    while (m_received.size() < expected.size()) {
        if (pump)
            pump();
        if (!ReadSome(5)) {
            m_error = "the messenger client closed before the line";
            return false;
        }
        if (Expired(start, m_timeoutMs)) {
            m_error = "no line within the time-out; received " + Hex(m_received, 0, 64);
            return false;
        }
    }
    for (size_t i = 0; i < expected.size(); ++i)
        if (m_received[i] != expected[i]) {
            m_error = "byte " + std::to_string(i) + " differs: expected " + Hex(expected, i, 16) + "got " +
                      Hex(m_received, i, 16);
            return false;
        }
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    return true;
}

// Looks for the end in whole units, two bytes at a time from the line's start. For "A" followed by
// U+0100 the bytes are 41 00 00 01, and the two zeros in the middle belong to different units, so
// they end nothing.
bool MessengerPeer::ReadLine(std::u16string& line, const Pump& pump)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        // Zero units between lines are no lines.
        size_t from = 0;
        while (from + 1 < m_received.size() && m_received[from] == 0 && m_received[from + 1] == 0)
            from += 2;
        for (size_t i = from; i + 1 < m_received.size(); i += 2)
            if (m_received[i] == 0 && m_received[i + 1] == 0) {
                line.clear();
                for (size_t k = from; k < i; k += 2)
                    line.push_back(static_cast<char16_t>(m_received[k] | m_received[k + 1] << 8));
                // Takes the skipped leading zero units, the line and its own zero unit in one go.
                m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(i + 2));
                return true;
            }
        if (pump)
            pump();
        if (!ReadSome(5)) {
            // An unfinished line is dropped here too.
            CloseClient();
            m_error = "the messenger client closed";
            return false;
        }
        if (Expired(start, m_timeoutMs)) {
            m_error = "no line within the time-out";
            return false;
        }
    }
}

// Bytes that arrive meanwhile are no failure; they are buffered and then dropped with the
// connection. Without a connection it returns true on the first pass.
bool MessengerPeer::WaitForClose(const Pump& pump)
{
    const Clock::time_point start = Clock::now();
    while (!Expired(start, m_timeoutMs)) {
        if (pump)
            pump();
        if (!ReadSome(5)) {
            CloseClient();
            return true;
        }
    }
    m_error = "the messenger client stayed connected";
    return false;
}

// Each expected line starts a time-out of its own, so a long script may run longer than
// m_timeoutMs in all.
bool MessengerPeer::Run(const std::vector<Step>& script, const Pump& pump)
{
    for (const Step& step : script)
        if (!(step.kind == Step::SEND ? SendLine(step.line, pump) : ExpectLine(step.line, pump)))
            return false;
    return true;
}

} // namespace testshard
