// The automation server of our own that takes the external library's place: it listens on a
// Unix-domain socket in the user folder, accepts one peer that runs as the same user, and does
// all its work inside Poll, without blocking and on the main thread.
//
// A frame is a 32-bit big-endian length (the bytes after it), then a 32-bit big-endian type:
// 1 a call (peer to client: the row's 16-byte identifier and its XDR request; client to peer:
// the XDR reply), 2 an event (client to peer: the code, the format as an XDR string, then each
// value by its letter: 'i' an integer, 's' a string, 'S' a count and that many strings, 'L' a
// typed list: a count, then per item its kind and an integer, an opaque or a nested list).
// A frame past MAX_FRAME, a call too short for its identifier or a frame of another type gets
// the refusal 1, 1, 1 and is passed over.
#pragma once

#include "testhook/ZarnServer.h"

#include <cstdint>
#include <string>
#include <vector>

class ZarnHost;

constexpr uint32_t ZARN_FRAME_CALL = 1;
constexpr uint32_t ZARN_FRAME_EVENT = 2;

// The socket's file name in the user folder.
constexpr const char* ZARN_SOCKET_NAME = "automation.sock";

// Only a peer of this very user may drive the client.
bool ZarnPeerAllowed(uint32_t peerUid, uint32_t userUid);

class ZarnSocketServer : public ZarnServer {
public:
    static constexpr uint32_t MAX_FRAME = 1 << 20;
    // Replies and events the peer has not read yet; past this the peer is dropped.
    static constexpr size_t MAX_PENDING_OUTPUT = size_t(16) << 20;
    // Frames run in one poll, so that a busy peer cannot hold up the main loop.
    static constexpr int FRAMES_PER_POLL = 64;
    // Bytes received and not yet run; while this much is held nothing more is read, so the
    // peer waits on its own side of the socket.
    static constexpr size_t MAX_HELD_INPUT = 2 * size_t(MAX_FRAME);

    ~ZarnSocketServer() override;

    // Binds and listens at `path`; false with a reason when the folder is not the user's alone,
    // the path holds something else than an old socket of the user's, or the socket fails.
    bool Listen(const std::string& path, std::string* error);
    bool HasPeer() const { return m_peer >= 0; }
    size_t HeldInput() const { return m_in.size() - m_inAt; }
    // The frames the last poll ran.
    int FramesLastPoll() const { return m_framesLastPoll; }
    // A peer is at work: the last poll ran a frame, or input is held or output queued. A peer
    // making one call at a time sends the next as soon as the answer is out, so the main loop
    // keeps to its short wait while this holds.
    bool Busy() const { return m_peer >= 0 && (m_framesLastPoll > 0 || HeldInput() > 0 || !m_out.empty()); }
    const std::string& Path() const { return m_path; }

    int32_t QueryInterface(const void* interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void RegisterStubs(const ZarnStubRow* table) override;
    void PostEventList(int code, const TypedArg& list) override;
    void PostEvent(int code, const char* format, const ZarnEventValue* values, size_t count) override;
    void Poll() override;

private:
    void Accept();
    void Receive();
    void RunFrames();
    bool CompleteFrameHeld() const;
    void Flush();
    void DropPeer(const char* why);
    void QueueFrame(uint32_t type, const uint8_t* payload, size_t size);

    int m_listen = -1;
    int m_peer = -1;
    std::string m_path;
    // The socket file this server made, told apart from one a later server made at the path.
    uint64_t m_inode = 0, m_device = 0;
    const ZarnStubRow* m_table = nullptr;
    // What was received; the frames before m_inAt have run, and a poll drops them in one move.
    std::vector<uint8_t> m_in;
    size_t m_inAt = 0;
    int m_framesLastPoll = 0;
    std::vector<uint8_t> m_out;
    // Bytes of an oversized frame still to pass over.
    uint64_t m_skip = 0;
    // The peer closed its side: nothing more is read, and it is let go once what it sent has run.
    bool m_peerDoneSending = false;
    uint32_t m_refs = 1;
};

// The factory: a socket server listening in the user folder, stored in the host.
bool CreateZarnSocketServer(ZarnHost& host);
