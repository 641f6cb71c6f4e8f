/*
 * Serves remote calls and sends events to one local peer over non-blocking sockets. Poll drives
 * the input: it accepts a peer, receives into m_in, runs the complete frames through the
 * registered table and flushes the replies. The event methods queue into the same m_out and flush
 * at once, so replies and events leave in the order they were queued. Listen must succeed before
 * Poll does anything, and calls are refused until RegisterStubs has set a table. Queueing and
 * sending can both drop the peer, which is why m_peer is tested again after them.
 */
#include "testhook/ZarnSocketServer.h"

#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "core/XdrBuffer.h"
#include "net/TypedCommand.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnHost.h"
#include "testhook/ZarnStubTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// A bare name gives ".", "/a" gives "/" and "/run/a" gives "/run".
std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

void PutList(XdrBuffer& out, const TypedArg& list, int depth)
{
    // A list nested too deep is written as an empty one: its count still stands where the reader
    // expects it, so the items after it stay in step.
    if (depth > MAX_TYPED_ARG_DEPTH) {
        out.PutInt(0);
        return;
    }
    out.PutInt(int32_t(list.items.size()));
    for (const auto& item : list.items) {
        out.PutInt(item->kind);
        if (item->kind == TypedArg::INTEGER)
            out.PutInt(int32_t(item->Integer()));
        else if (item->kind == TypedArg::BYTES)
            out.PutOpaque(item->value.Data(), item->value.Size());
        else
            PutList(out, *item, depth + 1);
    }
}

} // namespace

bool ZarnPeerAllowed(uint32_t peerUid, uint32_t userUid)
{
    return peerUid == userUid;
}

ZarnSocketServer::~ZarnSocketServer()
{
    if (m_peer >= 0)
        close(m_peer);
    if (m_listen >= 0) {
        close(m_listen);
        // Only our own socket goes: another server may have taken the name since.
        struct stat st;
        if (lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == m_inode &&
            st.st_dev == m_device)
            unlink(m_path.c_str());
    }
}

bool ZarnSocketServer::Listen(const std::string& path, std::string* error)
{
    sockaddr_un address{};
    // The >= keeps one byte for the terminating zero, which comes from the zeroed address, as the
    // copy below takes only the path's own characters.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return Fail(error, "the socket path is empty or too long");
    struct stat st;
    const std::string folder = Folder(path);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(error, "no folder " + folder);
    // The mask 077 covers the group's and others' bits: mode 0700 passes, while 0750 leaves 050
    // and is refused.
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return Fail(error, "the folder " + folder + " is not the user's alone");
    // lstat looks at the name itself, so a symbolic link is refused and not followed. A leftover
    // socket has to go first, because bind fails on a name that exists.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return Fail(error, path + " exists and is not an old socket of the user's");
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(error, std::string("socket: ") + std::strerror(errno));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // Created readable and writable by the user alone, with no moment of a wider mode.
    const mode_t oldMask = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // The mask belongs to the whole process, so it is put back right after bind, whether or not
    // that succeeded.
    umask(oldMask);
    if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 1) != 0) {
        // The reason is copied before close and unlink, which may change errno.
        const std::string why = std::strerror(errno);
        close(fd);
        // Only a successful bind made the name; after a failed one, whatever lies there is not
        // ours to remove.
        if (bound == 0)
            unlink(path.c_str());
        return Fail(error, "bind or listen: " + why);
    }
    m_listen = fd;
    m_path = path;
    if (lstat(path.c_str(), &st) == 0) {
        m_inode = uint64_t(st.st_ino);
        m_device = uint64_t(st.st_dev);
    }
    return true;
}

int32_t ZarnSocketServer::QueryInterface(const void*, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE_CODE;
}

uint32_t ZarnSocketServer::AddRef()
{
    return ++m_refs;
}

// The count starts at 1 for the creator, and the release that brings it to 0 deletes the server,
// which closes its sockets. The result is therefore kept in a local, and a server handled this way
// must come from new.
uint32_t ZarnSocketServer::Release()
{
    const uint32_t count = --m_refs;
    if (count == 0)
        delete this;
    return count;
}

// Only the pointer is kept, so the table must stay alive while frames run. RunFrames finds its end
// by the null id.
void ZarnSocketServer::RegisterStubs(const ZarnStubRow* table)
{
    m_table = table;
}

void ZarnSocketServer::QueueFrame(uint32_t type, const uint8_t* payload, size_t size)
{
    // Without a peer the frame is discarded; nothing is saved up for the next one.
    if (m_peer < 0)
        return;
    // The 8 stands for the two header words. The length on the wire counts the type but not
    // itself: a payload of 12 bytes is announced as 16 and takes 20.
    if (m_out.size() + size + 8 > MAX_PENDING_OUTPUT) {
        DropPeer("it does not read what it is sent");
        return;
    }
    PutBe32(m_out, uint32_t(size + 4));
    PutBe32(m_out, type);
    m_out.insert(m_out.end(), payload, payload + size);
}

void ZarnSocketServer::PostEventList(int code, const TypedArg& list)
{
    if (m_peer < 0)
        return;
    XdrBuffer out;
    out.PutInt(code);
    out.PutString("L");
    PutList(out, list, 0);
    QueueFrame(ZARN_FRAME_EVENT, out.Data(), out.Size());
    Flush();
}

void ZarnSocketServer::PostEvent(int code, const char* format, const ZarnEventValue* values, size_t count)
{
    if (m_peer < 0 || !format)
        return;
    XdrBuffer out;
    out.PutInt(code);
    out.PutString(format);
    // The loop ends at count or at the format's end, whichever comes first, but the format has
    // already gone out whole. The peer can decode the event only if there is one value per letter.
    for (size_t i = 0; i < count && format[i]; ++i) {
        const ZarnEventValue& v = values[i];
        switch (format[i]) {
        case 's':
            out.PutString(v.text ? v.text : "");
            break;
        case 'S':
            out.PutInt(v.texts ? int32_t(v.texts->size()) : 0);
            if (v.texts)
                for (const std::string& t : *v.texts)
                    out.PutString(t.c_str());
            break;
        default:
            // A value with a kind goes out as a handle, so its pointer never reaches the peer; one
            // without goes out as the plain integer.
            out.PutInt(v.kind != ZarnKind::None ? int32_t(ZarnHandles::For(v.kind, v.ref)) : v.integer);
            break;
        }
    }
    QueueFrame(ZARN_FRAME_EVENT, out.Data(), out.Size());
    Flush();
}

void ZarnSocketServer::Poll()
{
    if (m_listen < 0)
        return;
    if (m_peer < 0)
        Accept();
    if (m_peer < 0)
        return;
    if (!m_peerDoneSending)
        Receive();
    // This runs even if nothing new arrived, since an earlier poll may have stopped at
    // FRAMES_PER_POLL with complete frames still held.
    RunFrames();
    // What ran is dropped once it is as much as a full buffer's half: a move of what is held
    // after every poll would cost a poll that ran a few small frames the whole buffer.
    if (m_inAt == m_in.size()) {
        m_in.clear();
        m_inAt = 0;
    } else if (m_inAt >= MAX_HELD_INPUT / 2) {
        m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(m_inAt));
        m_inAt = 0;
    }
    Flush();
    // The peer stays until its complete frames have run and the output is sent. An incomplete tail
    // does not keep it, because the missing bytes can no longer come.
    if (m_peer >= 0 && m_peerDoneSending && !CompleteFrameHeld() && m_out.empty())
        DropPeer("it closed the connection");
}

bool ZarnSocketServer::CompleteFrameHeld() const
{
    if (HeldInput() < 4)
        return false;
    // A length of 100 needs 104 held bytes, as the length word does not count itself.
    const uint32_t length = Be32(m_in.data() + m_inAt);
    // A bad length is answered with a refusal at once, so it counts as a whole frame.
    return length > MAX_FRAME || length < 4 || HeldInput() >= 4 + size_t(length);
}

// Takes at most one connection, and Poll calls it only while there is no peer, so others wait in
// the listen queue.
void ZarnSocketServer::Accept()
{
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies these credentials, not the peer. If they cannot be read, the connection
    // is refused as well.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        !ZarnPeerAllowed(uint32_t(peer.uid), uint32_t(geteuid()))) {
        VTReport::warning("ZarnSocketServer: a peer of user %u was refused.\n", unsigned(peer.uid));
        close(fd);
        return;
    }
    m_peer = fd;
    m_in.clear();
    m_inAt = 0;
    m_out.clear();
    m_skip = 0;
    m_peerDoneSending = false;
    // A new peer starts with no names of the last one's.
    ZarnHandles::Clear();
    VTReport::message("ZarnSocketServer: a peer connected.\n");
}

void ZarnSocketServer::Receive()
{
    uint8_t chunk[16384];
    // The bytes passed over count too, so an oversized frame takes many polls, not one long one.
    size_t read = 0;
    while (HeldInput() < MAX_HELD_INPUT && read < MAX_HELD_INPUT) {
        // The room is capped so that the held input never passes its limit. That limit is twice
        // MAX_FRAME, so the largest accepted frame and its length word fit, and a full buffer
        // always has something to run.
        const size_t room = std::min({sizeof(chunk), MAX_HELD_INPUT - HeldInput(), MAX_HELD_INPUT - read});
        const ssize_t n = recv(m_peer, chunk, room, 0);
        if (n > 0) {
            read += size_t(n);
            size_t at = 0;
            // An oversized frame is passed over as it arrives, never held.
            if (m_skip) {
                // With m_skip at 100 and 300 bytes received, the first 100 are dropped and the
                // other 200 begin the next frame.
                const size_t skipped = size_t(std::min<uint64_t>(m_skip, uint64_t(n)));
                m_skip -= skipped;
                at = skipped;
            }
            m_in.insert(m_in.end(), chunk + at, chunk + n);
            continue;
        }
        // A peer may close its sending side and wait for the answers to what it already sent: those
        // calls still run, and the peer goes once they have and their answers are out.
        if (n == 0) {
            m_peerDoneSending = true;
            return;
        }
        // These three codes mean only that nothing could be read now; the peer stays and the next
        // poll tries again.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            DropPeer(std::strerror(errno));
        return;
    }
}

// A frame is taken by moving m_inAt, so however many small frames the peer packs in, a poll moves
// no bytes for them.
void ZarnSocketServer::RunFrames()
{
    m_framesLastPoll = 0;
    for (; m_peer >= 0 && m_framesLastPoll < FRAMES_PER_POLL && HeldInput() >= 4; ++m_framesLastPoll) {
        const uint32_t length = Be32(m_in.data() + m_inAt);
        // A length below 4 cannot even cover the type word.
        if (length > MAX_FRAME || length < 4) {
            XdrBuffer refusal;
            PutZarnRefusal(refusal);
            QueueFrame(ZARN_FRAME_CALL, refusal.Data(), refusal.Size());
            const size_t now = std::min<size_t>(HeldInput() - 4, length);
            m_inAt += 4 + now;
            // The part that has not arrived is left to Receive: if 1,000 of 2,000,000 bytes are
            // held, m_skip becomes 1,999,000.
            m_skip = length - now;
            continue;
        }
        // m_inAt has not moved, so the partial frame is looked at again from its length word once
        // more has come.
        if (HeldInput() < 4 + size_t(length))
            return;
        const uint8_t* frame = m_in.data() + m_inAt + 4;
        const uint32_t type = Be32(frame);
        XdrBuffer buffer;
        int position = -1;
        // The smallest call is 20 bytes, 4 for the type and 16 for the identifier; its request is
        // then empty.
        if (type == ZARN_FRAME_CALL && length >= 4 + 16) {
            for (int i = 0; m_table && m_table[i].id; ++i)
                if (std::memcmp(m_table[i].id->id, frame + 4, 16) == 0) {
                    position = i;
                    break;
                }
            if (position >= 0)
                buffer.Append(frame + 20, length - 20);
        }
        // This moves before the handler runs. If the handler posts an event and that drops the
        // peer, m_in is emptied and m_inAt reset, and a later addition would point past the empty
        // buffer. The request was copied already, so the frame is no longer needed.
        m_inAt += 4 + size_t(length);
        if (position >= 0) {
            // The same buffer carries the request in and the reply out, so whatever the handler
            // leaves in it is sent.
            m_table[position].handler(buffer);
        } else {
            PutZarnRefusal(buffer);
        }
        QueueFrame(ZARN_FRAME_CALL, buffer.Data(), buffer.Size());
    }
}

void ZarnSocketServer::Flush()
{
    while (m_peer >= 0 && !m_out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error, which drops the peer below,
        // where a SIGPIPE could end the process. A partial send removes just the bytes taken; the
        // rest waits for the next Flush.
        const ssize_t n = send(m_peer, m_out.data(), m_out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.erase(m_out.begin(), m_out.begin() + n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            DropPeer(std::strerror(errno));
        return;
    }
}

// Resets everything tied to the byte stream: a leftover half frame or m_skip would misplace the
// next peer's first length word. Clearing m_in also invalidates pointers into it. The listening
// socket stays open, so a later Poll can accept again.
void ZarnSocketServer::DropPeer(const char* why)
{
    if (m_peer < 0)
        return;
    VTReport::message("ZarnSocketServer: the peer was dropped: %s.\n", why);
    close(m_peer);
    m_peer = -1;
    m_in.clear();
    m_inAt = 0;
    m_out.clear();
    m_skip = 0;
    m_peerDoneSending = false;
}

bool CreateZarnSocketServer(ZarnHost& host)
{
    auto* server = new ZarnSocketServer;
    std::string error;
    if (!server->Listen(UserPath(ZARN_SOCKET_NAME), &error)) {
        VTReport::warning("ZarnSocketServer: no automation socket: %s.\n", error.c_str());
        // The count goes from 1 to 0 here, which deletes the server; the host is left unchanged.
        server->Release();
        return false;
    }
    VTReport::message("ZarnSocketServer: listening on '%s'.\n", server->Path().c_str());
    host.server = server;
    return true;
}
