// What a client socket has received and not yet delivered: the raw bytes as read (pad already
// removed), the Huffman-decoded game-phase messages, and the messages held back between a pair
// of grouping markers (0x33). Framing cuts the stream into messages by the packet length table
// and hands each complete one to a sink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Returns false when the connection was closed or reset during the call; framing then stops
    // at once and touches nothing more.
    virtual bool DeliverMessage(const uint8_t* message, uint32_t length) = 0;
};

class ReceiveStream {
public:
    static constexpr uint32_t RAW_BUFFER_SIZE = 524288;
    static constexpr uint32_t DECODED_BUFFER_SIZE = 65536;
    static constexpr uint8_t GROUP_MARKER_ID = 0x33;

    enum class Result { Ok, ProtocolError };

    ReceiveStream();
    void Reset();

    // Where the next read may go and how much fits there.
    uint8_t* WriteSpace(uint32_t& count);
    void Commit(uint32_t count);
    // Moves the unconsumed raw bytes to the front; done once per poll, not per message.
    void Compact();

    // Frames and delivers every complete message. Game mode: input is Huffman-coded and a
    // malformed message cannot be skipped, so it ends the stream with ProtocolError.
    Result Frame(bool gameMode, IMessageSink& sink);
    const std::string& ErrorText() const { return m_error; }

    bool Grouping() const { return m_grouping; }
    void SetGrouping(bool on) { m_grouping = on; }

    uint32_t RawPending() const { return m_rawLength - m_rawStart; }
    uint32_t DecodedLength() const { return m_decodedLength; }
    uint32_t HeldBytes() const { return m_held; }
    size_t HeldCount() const { return m_heldMessages.size(); }

private:
    struct Held {
        uint32_t offset;
        uint32_t length;
    };

    Result FrameLogin(IMessageSink& sink);
    Result FrameGame(IMessageSink& sink);
    // False when the sink reported the connection gone.
    bool DeliverOne(bool gameMode, uint32_t length, IMessageSink& sink);
    bool Release(bool gameMode, IMessageSink& sink);
    uint8_t* Active(bool gameMode) { return gameMode ? m_decoded.get() : m_raw.get() + m_rawStart; }
    Result Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::unique_ptr<uint8_t[]> m_raw;
    std::unique_ptr<uint8_t[]> m_decoded;
    uint32_t m_rawStart = 0;  // first unconsumed raw byte
    uint32_t m_rawLength = 0; // end of the raw bytes held
    uint32_t m_bitPos = 0;    // bits of the raw bytes from m_rawStart the decoder has consumed
    uint32_t m_decodedLength = 0;
    bool m_grouping = false;
    uint32_t m_held = 0; // bytes at the head of the active buffer taken by held messages
    std::vector<Held> m_heldMessages;
    std::string m_error;
};
