// The peer's side of the automation socket, as a test tool speaks it: connect, send a call by
// row position, and read frames while the client is pumped (the client works only inside its
// poll, so the driver turns the client's wheel while it waits).
#pragma once

#include "core/XdrBuffer.h"
#include "testhook/ZarnSocketServer.h"
#include "testhook/ZarnStubTable.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A request's XDR integers, built in order.
inline XdrBuffer Xdr(std::initializer_list<int32_t> words)
{
    XdrBuffer b;
    for (int32_t w : words)
        b.PutInt(w);
    return b;
}

inline std::vector<int32_t> Words(const XdrBuffer& b)
{
    std::vector<int32_t> out;
    for (uint32_t i = 0; i + 4 <= b.Size(); i += 4) {
        const uint8_t* p = b.Data() + i;
        out.push_back(int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]));
    }
    return out;
}

struct ZarnFrame {
    uint32_t type = 0;
    XdrBuffer payload;
};

class ZarnDriver {
public:
    ~ZarnDriver() { Close(); }

    bool Connect(const std::string& path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
        return m_fd >= 0 && connect(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    // Closes the sending side only: the answers can still be read.
    void FinishSending() { shutdown(m_fd, SHUT_WR); }
    void SendRaw(const std::vector<uint8_t>& bytes) { (void)!write(m_fd, bytes.data(), bytes.size()); }

    // Reads whatever the client has sent so far without looking at it; the bytes read.
    size_t Drain()
    {
        uint8_t chunk[65536];
        size_t total = 0;
        for (ssize_t n; (n = recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0;)
            total += size_t(n);
        return total;
    }

    void SendCall(int position, const XdrBuffer& request)
    {
        std::vector<uint8_t> f;
        const uint32_t length = 4 + 16 + request.Size();
        for (uint32_t v : {length, ZARN_FRAME_CALL})
            for (int s = 24; s >= 0; s -= 8)
                f.push_back(uint8_t(v >> s));
        const uint8_t* id = ZarnStubTable()[position].id->id;
        f.insert(f.end(), id, id + 16);
        f.insert(f.end(), request.Data(), request.Data() + request.Size());
        SendRaw(f);
    }

    // The next frame of a type; events that come first are kept. `pump` runs the client.
    bool Next(uint32_t type, ZarnFrame& out, const std::function<void()>& pump, int passes = 2000)
    {
        for (int i = 0; i < passes; ++i) {
            for (size_t k = 0; k < m_frames.size(); ++k)
                if (m_frames[k].type == type) {
                    out.type = type;
                    out.payload = m_frames[k].payload;
                    m_frames.erase(m_frames.begin() + std::ptrdiff_t(k));
                    return true;
                }
            pump();
            Read();
        }
        return false;
    }

    // A call and its reply words, or an empty list when none came.
    std::vector<int32_t> Call(int position, const XdrBuffer& request, const std::function<void()>& pump)
    {
        SendCall(position, request);
        ZarnFrame reply;
        return Next(ZARN_FRAME_CALL, reply, pump) ? Words(reply.payload) : std::vector<int32_t>{};
    }

    // An event's code and, for formats of integers only, its values.
    struct Event {
        int32_t code = -1;
        std::string format;
        std::vector<int32_t> integers;
    };
    bool NextEvent(int32_t code, Event& out, const std::function<void()>& pump, int passes = 2000)
    {
        for (int i = 0; i < passes; ++i) {
            ZarnFrame frame;
            if (!Next(ZARN_FRAME_EVENT, frame, pump, 1))
                continue;
            int32_t c = 0, n = 0;
            frame.payload.GetInt(c).GetInt(n);
            std::string format(reinterpret_cast<const char*>(frame.payload.Data()), size_t(std::max(n, 0)));
            frame.payload.Consume(nullptr, uint32_t((n + 3) & ~3));
            if (c != code)
                continue;
            out.code = c;
            out.format = format;
            out.integers.clear();
            if (format.find_first_not_of('i') == std::string::npos)
                for (size_t k = 0; k < format.size(); ++k) {
                    int32_t v = 0;
                    frame.payload.GetInt(v);
                    out.integers.push_back(v);
                }
            return true;
        }
        return false;
    }

private:
    void Read()
    {
        uint8_t chunk[65536];
        for (;;) {
            const ssize_t n = recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n <= 0)
                break;
            m_in.insert(m_in.end(), chunk, chunk + n);
        }
        while (m_in.size() >= 8) {
            const uint32_t length =
                uint32_t(m_in[0]) << 24 | uint32_t(m_in[1]) << 16 | uint32_t(m_in[2]) << 8 | m_in[3];
            if (m_in.size() < 4 + size_t(length))
                break;
            ZarnFrame f;
            f.type = uint32_t(m_in[4]) << 24 | uint32_t(m_in[5]) << 16 | uint32_t(m_in[6]) << 8 | m_in[7];
            f.payload.Append(m_in.data() + 8, length - 4);
            m_frames.push_back(f);
            m_in.erase(m_in.begin(), m_in.begin() + 4 + std::ptrdiff_t(length));
        }
    }

    int m_fd = -1;
    std::vector<uint8_t> m_in;
    std::vector<ZarnFrame> m_frames;
};
