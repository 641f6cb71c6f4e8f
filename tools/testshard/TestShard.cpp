/*
 * Runs one end of a TCP connection for a test, on blocking sockets whose waits are bounded by
 * poll. The constructor listens, Accept takes a client and sets up the ciphers from its seed, and
 * then Encode with SendRaw writes while Receive reads and deciphers. The phase flag selects the
 * coding in both directions, so the test must switch it at the same point in the stream as the
 * client does. Failures of the sending and receiving calls return false and leave a reason in
 * m_error. The free functions at the end build and read message fields.
 */
#include "testshard/TestShard.h"

#include "testshard/HuffmanEncoder.h"

#include "csocket/PacketLengthTable.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testshard {

TestShard::TestShard() : TestShard(Options()) {}

// A failure does not throw: m_listen stays or becomes -1, which Listening() reports.
TestShard::TestShard(const Options& options) : m_options(options)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return;
    const int one = 1;
    // Lets a fixed port be bound again while connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(LOOPBACK);
    sa.sin_port = htons(options.port);
    socklen_t len = sizeof(sa);
    // With port 0 the system chooses the port at bind, so getsockname has to read back the real
    // one for Port().
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0 || ::listen(m_listen, 4) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(sa.sin_port);
}

TestShard::~TestShard()
{
    CloseClient();
    if (m_listen != -1)
        ::close(m_listen);
}

// Watches the client once there is one, otherwise the listening socket. A hang-up or socket error
// also counts as true, since poll reports those unasked; the following recv or send then finds
// out. An interrupted wait starts again with the full time.
bool TestShard::WaitFor(short events, int timeoutMs)
{
    const int fd = m_conn != -1 ? m_conn : m_listen;
    pollfd pfd{fd, events, 0};
    int r;
    do {
        r = ::poll(&pfd, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

bool TestShard::Accept()
{
    if (m_listen == -1)
        return false;
    pollfd pfd{m_listen, POLLIN, 0};
    if (::poll(&pfd, 1, m_options.timeoutMs) <= 0) {
        m_error = "no client connected";
        return false;
    }
    m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_conn < 0) {
        m_error = "accept failed";
        return false;
    }
    // Every new connection begins in the login phase with a fresh pad, whatever the previous one
    // reached.
    m_game = false;
    m_pad.Reset();
    // Direct-server mode has no seed and so no keystreams; Encode and Receive test the same option
    // and skip theirs.
    if (!m_options.expectSeed)
        return true;
    uint8_t seed[4];
    size_t got = 0;
    // TCP may deliver the four bytes in pieces, so they are gathered until complete.
    while (got < 4) {
        if (!WaitFor(POLLIN, m_options.timeoutMs)) {
            m_error = "no seed";
            return false;
        }
        const ssize_t n = ::recv(m_conn, seed + got, 4 - got, 0);
        if (n <= 0) {
            m_error = "connection closed before the seed";
            return false;
        }
        got += (size_t)n;
    }
    // The seed is big-endian: 7F 00 00 01 gives 0x7F000001.
    m_seed = ((uint32_t)seed[0] << 24) | ((uint32_t)seed[1] << 16) | ((uint32_t)seed[2] << 8) | seed[3];
    m_login.Init(m_seed, m_options.keys);
    m_cipher.Init(CPacketCipher::KeyWordForSeed(m_seed, m_options.keyFlag, m_options.keys.k4));
    // The pad is made from the cipher's table, so the cipher must be initialized first.
    m_pad.Init(m_cipher.GetTable(), CPacketCipher::TABLE_SIZE);
    return true;
}

std::vector<uint8_t> TestShard::Encode(const std::vector<std::vector<uint8_t>>& messages)
{
    std::vector<uint8_t> out;
    for (const auto& m : messages) {
        // Each message is compressed by its own call, while the pad below runs over the joined
        // result. Without a seed the game phase is still compressed but not padded.
        if (m_game)
            HuffmanCompress(m.data(), m.size(), out);
        else
            out.insert(out.end(), m.begin(), m.end());
    }
    if (m_game && m_options.expectSeed)
        m_pad.Apply(out.data(), out.size());
    return out;
}

bool TestShard::SendRaw(const std::vector<uint8_t>& bytes, const std::vector<size_t>& splits)
{
    if (m_conn == -1)
        return false;
    size_t start = 0;
    std::vector<size_t> cuts(splits);
    // The end of the data serves as the last cut, so the tail is always attempted. Ten bytes with
    // splits {3, 7} go out as 3, 4 and 3 bytes.
    cuts.push_back(bytes.size());
    for (size_t cut : cuts) {
        // A cut past the end or behind the current start is skipped, and its bytes go with the
        // next chunk.
        if (cut > bytes.size() || cut < start)
            continue;
        size_t done = start;
        while (done < cut) {
            // MSG_NOSIGNAL makes a closed client an error return instead of a SIGPIPE that would
            // end the test process. A send may take only part of the chunk, hence the loop.
            const ssize_t n = ::send(m_conn, bytes.data() + done, cut - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, m_options.timeoutMs))
                continue;
            if (n <= 0) {
                m_error = "send to the client failed";
                return false;
            }
            done += (size_t)n;
        }
        start = cut;
    }
    return true;
}

// The time limit applies to each wait, not to the whole read. On failure `out` is cut to the bytes
// that did arrive, already deciphered.
bool TestShard::Receive(size_t count, std::vector<uint8_t>& out)
{
    out.assign(count, 0);
    size_t got = 0;
    while (got < count) {
        if (m_conn == -1 || !WaitFor(POLLIN, m_options.timeoutMs)) {
            m_error = "timed out after " + std::to_string(got) + " of " + std::to_string(count) + " bytes";
            out.resize(got);
            return false;
        }
        const ssize_t n = ::recv(m_conn, out.data() + got, count - got, 0);
        if (n <= 0) {
            m_error = "the client closed after " + std::to_string(got) + " bytes";
            out.resize(got);
            return false;
        }
        uint8_t* at = out.data() + got;
        // Only the new bytes are deciphered. The keystream moves on with them, so each byte must
        // pass through exactly once and in order.
        if (m_options.expectSeed) {
            if (m_game)
                m_cipher.Apply(at, (size_t)n);
            else
                m_login.Apply(at, (size_t)n);
        }
        got += (size_t)n;
    }
    return true;
}

// Stops at the first difference, but all the compared bytes have been consumed by then.
bool TestShard::Expect(const std::vector<uint8_t>& expected)
{
    std::vector<uint8_t> got;
    if (!Receive(expected.size(), got))
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (got[i] != expected[i]) {
            char text[96];
            std::snprintf(text, sizeof(text), "byte %zu is 0x%02X, expected 0x%02X", i, got[i], expected[i]);
            m_error = text;
            return false;
        }
    }
    return true;
}

bool TestShard::ExpectSilence(int ms)
{
    if (m_conn == -1)
        return true;
    pollfd pfd{m_conn, POLLIN, 0};
    if (::poll(&pfd, 1, ms) == 0)
        return true;
    // Readable because the client closed is silence too; any byte is not.
    uint8_t byte;
    // Peeking leaves the byte queued and undeciphered, so a later Receive still reads it in step
    // with the keystream.
    return ::recv(m_conn, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

bool TestShard::ReceiveMessage(std::vector<uint8_t>& out)
{
    out.clear();
    std::vector<uint8_t> head;
    if (!Receive(1, head))
        return false;
    const uint16_t entry = GetPacketLengthEntry(head[0]);
    if (entry == 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "unknown message id 0x%02X", head[0]);
        m_error = text;
        return false;
    }
    uint32_t total = entry;
    std::vector<uint8_t> more;
    if (entry == PACKET_VARIABLE) {
        if (!Receive(2, more))
            return false;
        head.insert(head.end(), more.begin(), more.end());
        // The length includes the id and the length field itself: 00 0D means 13 bytes, of which
        // 10 are still to come. A value under 3 would make the subtraction below wrap around.
        total = (uint32_t)more[0] << 8 | more[1];
        if (total < 3) {
            m_error = "variable message shorter than its header";
            return false;
        }
    }
    if (!Receive(total - head.size(), more))
        return false;
    out = head;
    out.insert(out.end(), more.begin(), more.end());
    return true;
}

bool TestShard::Readable(int ms)
{
    // The connection is tested first because WaitFor would otherwise watch the listening socket.
    return m_conn != -1 && WaitFor(POLLIN, ms);
}

bool TestShard::WaitForClose(int ms)
{
    // A fixed deadline keeps a client that goes on sending from stretching the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_conn != -1) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{m_conn, POLLIN, 0};
        if (::poll(&pfd, 1, (int)left.count()) <= 0)
            continue;
        uint8_t bytes[512];
        // The dropped bytes do not advance the keystream, so this call belongs at the end of a
        // connection.
        const ssize_t n = ::recv(m_conn, bytes, sizeof(bytes), 0);
        if (n <= 0 && !(n < 0 && errno == EINTR)) {
            CloseClient();
            return true;
        }
    }
    return true;
}

void TestShard::CloseClient()
{
    if (m_conn != -1) {
        ::close(m_conn);
        // Resetting the handle makes a second call, such as the destructor's, do nothing.
        m_conn = -1;
    }
}

void AppendBe16(std::vector<uint8_t>& to, uint16_t value)
{
    to.push_back(uint8_t(value >> 8));
    to.push_back(uint8_t(value));
}

void AppendBe32(std::vector<uint8_t>& to, uint32_t value)
{
    AppendBe16(to, uint16_t(value >> 16));
    AppendBe16(to, uint16_t(value));
}

uint16_t ReadBe16(const std::vector<uint8_t>& m, size_t at)
{
    return at + 2 <= m.size() ? uint16_t(m[at] << 8 | m[at + 1]) : 0;
}

uint32_t ReadBe32(const std::vector<uint8_t>& m, size_t at)
{
    // All four bytes are checked together, so a number cut off by the message's end reads as 0 and
    // not as its upper half.
    return at + 4 <= m.size() ? uint32_t(ReadBe16(m, at)) << 16 | ReadBe16(m, at + 2) : 0;
}

// With width 4, "ab" gives 61 62 00 00 and "abcde" gives 61 62 63 64; a text that fills the width
// has no NUL.
void AppendText(std::vector<uint8_t>& to, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        to.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

void AppendWide(std::vector<uint8_t>& to, const std::u16string& text)
{
    for (char16_t c : text)
        AppendBe16(to, c);
    AppendBe16(to, 0);
}

std::vector<uint8_t> VariableMessage(uint8_t id, const std::vector<uint8_t>& payload)
{
    // The three bytes are the id and the length field. The length is 16 bits wide, so a payload
    // may hold at most 65532 bytes.
    const size_t total = payload.size() + 3;
    std::vector<uint8_t> m{id, (uint8_t)(total >> 8), (uint8_t)total};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

} // namespace testshard
