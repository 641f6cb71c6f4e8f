// The automation socket's framing: a stream of fuzz-chosen bytes goes to the server's real
// listening socket from a connected peer, in writes the input splits with polls between them, and
// the replies the peer reads must be exactly what a plain reading of the whole stream expects, in
// order, however the stream was cut. The server runs a table of two rows of this target's own (the
// real table's requests are the zarn_request target's), so every reply tells whether its frame
// reached the right row with its own bytes: one row echoes the request, the other answers its
// length.
//
// The input is a run of pieces, each a tag byte and its fields:
//   tag % 4 == 0  bytes: a count byte, then that many bytes as they stand;
//   tag % 4 == 1  run: a 16-bit count and a byte, that many of the byte;
//   tag % 4 == 2  frame: a row byte (the echo row, the length row, an identifier of no row), a
//                 24-bit request length and a fill byte (never zero); bit 2 of the tag makes it an
//                 event frame;
//   tag % 4 == 3  poll: the server polls 1 + byte % 4 times before the next bytes are written.
// The stream stops at the held-input bound and a frame's worth more. Zeros read as a flood of
// empty frames, each refused on its own, so they are kept to what shows the flood: the runs of an
// input write RUN_LIMIT bytes at most, and a frame's request, which reaches any size from a small
// input, is never filled with zeros (one read out of step would be hundreds of thousands of frames,
// seconds of an input).
#include "fuzz/FuzzSupport.h"

#include "core/XdrBuffer.h"
#include "testhook/ZarnSocketServer.h"
#include "testhook/ZarnStubTable.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzz_zarn_framing {

namespace {

constexpr size_t STREAM_LIMIT = ZarnSocketServer::MAX_HELD_INPUT + ZarnSocketServer::MAX_FRAME + 4096;
constexpr size_t RUN_LIMIT = size_t(256) << 10;
// Polls without any progress before the server counts as stuck.
constexpr int STUCK_POLLS = 10000;

constexpr ZarnStubId ECHO_ROW_ID = {
    {'f', 'r', 'a', 'm', 'i', 'n', 'g', ' ', 'e', 'c', 'h', 'o', ' ', 'r', 'o', 'w'}, 1};
constexpr ZarnStubId LENGTH_ROW_ID = {
    {'f', 'r', 'a', 'm', 'i', 'n', 'g', ' ', 's', 'i', 'z', 'e', ' ', 'r', 'o', 'w'}, 2};
constexpr ZarnStubId NO_ROW_ID = {
    {'f', 'r', 'a', 'm', 'i', 'n', 'g', ' ', 'n', 'o', 'n', 'e', ' ', 'r', 'o', 'w'}, 3};

// The request stays in the buffer: the reply is the request itself.
void EchoRow(XdrBuffer&) {}

void LengthRow(XdrBuffer& buffer)
{
    const uint32_t size = buffer.Size();
    buffer.Consume(nullptr, size);
    buffer.PutInt(int32_t(size));
}

constexpr ZarnStubRow FRAMING_ROWS[] = {
    {&ECHO_ROW_ID, EchoRow}, {&LENGTH_ROW_ID, LengthRow}, {nullptr, nullptr}};

uint32_t ReadBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void AppendBe32(fuzz::Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void AppendReply(fuzz::Bytes& out, const uint8_t* payload, size_t size)
{
    const uint32_t length = uint32_t(size + 4);
    const uint8_t header[8] = {
        uint8_t(length >> 24),   uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0, 0, 0,
        uint8_t(ZARN_FRAME_CALL)};
    out.insert(out.end(), header, header + 8);
    out.insert(out.end(), payload, payload + size);
}

void AppendRefusal(fuzz::Bytes& out)
{
    constexpr uint8_t refusal[20] = {0, 0, 0, 16, 0, 0, 0, uint8_t(ZARN_FRAME_CALL), 0, 0, 0, 1, 0,
                                     0, 0, 1, 0,  0, 0, 1};
    out.insert(out.end(), refusal, refusal + sizeof(refusal));
}

// What a peer reads back for the whole stream, read front to back with no regard to how it came.
fuzz::Bytes ExpectedReplies(const fuzz::Bytes& stream)
{
    fuzz::Bytes out;
    size_t at = 0;
    while (stream.size() - at >= 4) {
        const uint32_t length = ReadBe32(stream.data() + at);
        const size_t rest = stream.size() - at - 4;
        // Refused at its length alone; its bytes are passed over, also those yet to come.
        if (length > ZarnSocketServer::MAX_FRAME || length < 4) {
            AppendRefusal(out);
            at += 4 + std::min<size_t>(rest, length);
            continue;
        }
        if (rest < length)
            break;
        const uint8_t* frame = stream.data() + at + 4;
        const uint8_t* request = frame + 20;
        const bool call = ReadBe32(frame) == ZARN_FRAME_CALL && length >= 20;
        if (call && std::memcmp(frame + 4, ECHO_ROW_ID.id, 16) == 0) {
            AppendReply(out, request, length - 20);
        } else if (call && std::memcmp(frame + 4, LENGTH_ROW_ID.id, 16) == 0) {
            uint8_t word[4] = {uint8_t((length - 20) >> 24), uint8_t((length - 20) >> 16),
                               uint8_t((length - 20) >> 8), uint8_t(length - 20)};
            AppendReply(out, word, 4);
        } else {
            AppendRefusal(out);
        }
        at += 4 + length;
    }
    return out;
}

struct State {
    std::string folder;
    ZarnSocketServer* server = nullptr;
};

State& state()
{
    static State s;
    return s;
}

void Start()
{
    State& s = state();
    // The server listens only in a folder that is the user's alone, as mkdtemp makes it.
    std::string pattern = fuzz::ScratchFolder() + "/zarnXXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    s.folder = pattern;
    s.server = new ZarnSocketServer;
    s.server->RegisterStubs(FRAMING_ROWS);
    std::string error;
    if (!s.server->Listen(s.folder + "/" + ZARN_SOCKET_NAME, &error)) {
        std::fprintf(stderr, "zarn_framing: %s\n", error.c_str());
        std::abort();
    }
}

// One peer's run: it writes the stream as the input cuts it, reading its replies as it goes.
class Peer {
public:
    explicit Peer(ZarnSocketServer& server) : m_server(server)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string& path = server.Path();
        std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof(address.sun_path) - 1));
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            std::abort();
        m_server.Poll();
        if (!m_server.HasPeer())
            __builtin_trap();
    }
    ~Peer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    void Write(const uint8_t* bytes, size_t size)
    {
        int stuck = 0;
        while (size > 0) {
            const ssize_t n = send(m_fd, bytes, size, MSG_NOSIGNAL);
            if (n > 0) {
                bytes += n;
                size -= size_t(n);
                stuck = 0;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                __builtin_trap();
            // The socket is full: only the server's reading makes room.
            if (!PollOnce() && ++stuck > STUCK_POLLS)
                __builtin_trap();
        }
    }

    // One poll and the replies it sent; true when anything moved.
    bool PollOnce()
    {
        m_server.Poll();
        // The peer reads everything it is sent, so it is never dropped, and a poll holds and runs
        // no more than the server's bounds.
        if (!m_server.HasPeer() || m_server.HeldInput() > ZarnSocketServer::MAX_HELD_INPUT ||
            m_server.FramesLastPoll() > ZarnSocketServer::FRAMES_PER_POLL)
            __builtin_trap();
        return Read() > 0 || m_server.FramesLastPoll() > 0;
    }

    // Polls until the server has read all the peer wrote, run every whole frame and sent every reply.
    void Settle()
    {
        for (int polls = 0; polls < STUCK_POLLS; ++polls) {
            const bool moved = PollOnce();
            int unread = 0;
            if (ioctl(m_fd, SIOCOUTQ, &unread) != 0)
                std::abort();
            if (!moved && unread == 0)
                return;
        }
        __builtin_trap();
    }

    // The peer leaves; the server notices at its next poll and is free for the next peer.
    void Leave()
    {
        close(m_fd);
        m_fd = -1;
        for (int polls = 0; polls < 4 && m_server.HasPeer(); ++polls)
            m_server.Poll();
        if (m_server.HasPeer())
            __builtin_trap();
    }

    const fuzz::Bytes& Received() const { return m_received; }

private:
    size_t Read()
    {
        uint8_t chunk[65536];
        size_t total = 0;
        for (ssize_t n; (n = recv(m_fd, chunk, sizeof(chunk), 0)) > 0;) {
            m_received.insert(m_received.end(), chunk, chunk + n);
            total += size_t(n);
        }
        return total;
    }

    ZarnSocketServer& m_server;
    int m_fd = -1;
    fuzz::Bytes m_received;
};

uint32_t U24(fuzz::InputReader& in)
{
    const uint32_t low = in.u16();
    return low | uint32_t(in.byte()) << 16;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    State& s = state();
    fuzz::InputReader in(data, size);
    fuzz::Bytes stream;
    Peer peer(*s.server);
    fuzz::Bytes piece;
    size_t runBytes = 0;
    while (in.remaining() > 0 && stream.size() < STREAM_LIMIT) {
        const uint8_t tag = in.byte();
        piece.clear();
        switch (tag % 4) {
        case 0: {
            const std::string_view bytes = in.take(in.byte());
            piece.assign(bytes.begin(), bytes.end());
            break;
        }
        case 1: {
            const size_t count = std::min<size_t>(in.u16(), RUN_LIMIT - runBytes);
            piece.assign(count, in.byte());
            runBytes += count;
            break;
        }
        case 2: {
            const uint8_t row = in.byte();
            const uint32_t request = U24(in);
            const uint8_t fill = std::max<uint8_t>(in.byte(), 1);
            const ZarnStubId& id = row % 3 == 0 ? ECHO_ROW_ID : row % 3 == 1 ? LENGTH_ROW_ID : NO_ROW_ID;
            AppendBe32(piece, 4 + 16 + request);
            AppendBe32(piece, (tag & 4) ? ZARN_FRAME_EVENT : ZARN_FRAME_CALL);
            piece.insert(piece.end(), id.id, id.id + 16);
            piece.resize(std::min<size_t>(piece.size() + request, STREAM_LIMIT - stream.size()), fill);
            break;
        }
        default: {
            const int polls = 1 + in.byte() % 4;
            for (int i = 0; i < polls; ++i)
                peer.PollOnce();
            break;
        }
        }
        piece.resize(std::min(piece.size(), STREAM_LIMIT - stream.size()));
        stream.insert(stream.end(), piece.begin(), piece.end());
        peer.Write(piece.data(), piece.size());
    }
    peer.Settle();
    if (peer.Received() != ExpectedReplies(stream))
        __builtin_trap();
    peer.Leave();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    auto frame = [](fuzz::Bytes& out, uint8_t tag, uint8_t row, uint32_t request, uint8_t fill) {
        out.insert(out.end(),
                   {tag, row, uint8_t(request), uint8_t(request >> 8), uint8_t(request >> 16), fill});
    };
    auto poll = [](fuzz::Bytes& out, uint8_t times) { out.insert(out.end(), {3, times}); };
    auto bytes = [](fuzz::Bytes& out, const fuzz::Bytes& literal) {
        out.push_back(0);
        out.push_back(uint8_t(literal.size()));
        out.insert(out.end(), literal.begin(), literal.end());
    };
    auto run = [](fuzz::Bytes& out, uint16_t count, uint8_t value) {
        out.insert(out.end(), {1, uint8_t(count), uint8_t(count >> 8), value});
    };
    const uint32_t atLimit = ZarnSocketServer::MAX_FRAME - 20;

    fuzz::Bytes calls;
    frame(calls, 2, 0, 8, 0x11);
    frame(calls, 2, 1, 0, 0);
    frame(calls, 2, 2, 4, 0x22);
    frame(calls, 6, 0, 4, 0x33);
    seeds.add("zarn_framing_calls", calls);

    // Each frame cut in two, with polls between the halves.
    fuzz::Bytes split;
    bytes(split, {0, 0, 0, 28, 0, 0});
    poll(split, 0);
    bytes(split, {0, 1});
    bytes(split, fuzz::Bytes(ECHO_ROW_ID.id, ECHO_ROW_ID.id + 16));
    poll(split, 1);
    bytes(split, {1, 2, 3, 4, 5, 6, 7, 8});
    frame(split, 2, 1, 40000, 0x44);
    poll(split, 2);
    seeds.add("zarn_framing_split", split);

    // A whole frame at the bound, one past it, and the call after each.
    fuzz::Bytes limits;
    frame(limits, 2, 0, atLimit, 0x55);
    frame(limits, 2, 1, 0, 0);
    frame(limits, 2, 1, atLimit + 1, 0x66);
    frame(limits, 2, 1, 0, 0);
    seeds.add("zarn_framing_limits", limits);

    // Lengths the server refuses by their value alone: below a type word and past the bound.
    fuzz::Bytes lengths;
    bytes(lengths, {0, 0, 0, 0, 0, 0, 0, 3, 9, 9, 9});
    frame(lengths, 2, 0, 4, 0x77);
    bytes(lengths, {0, 0x10, 0, 1, 0xAA, 0xBB});
    poll(lengths, 0);
    // The rest of that frame, whatever it holds: here a whole frame's bytes.
    frame(lengths, 2, 0, ZarnSocketServer::MAX_FRAME + 1 - 2 - 24, 0xCC);
    frame(lengths, 2, 0, 4, 0x77);
    seeds.add("zarn_framing_lengths", lengths);

    // Many small frames in one read, past what a poll runs, then whole frames past the held bound.
    fuzz::Bytes many;
    for (int i = 0; i < 100; ++i)
        frame(many, 2, uint8_t(i), uint32_t(i % 7), uint8_t(i));
    for (int i = 0; i < 3; ++i)
        frame(many, 2, uint8_t(i), atLimit - uint32_t(i), uint8_t(0x90 + i));
    run(many, 4096, 0);
    frame(many, 2, 0, 12, 0x88);
    seeds.add("zarn_framing_many", many);
}

const fuzz::Target target("zarn_framing", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_zarn_framing
