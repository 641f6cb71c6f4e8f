/*
 * Buffers received bytes and cuts them into messages for the sink. A caller reads into WriteSpace,
 * reports the count with Commit, then calls Frame, and Compact regains the consumed space. Login
 * input is framed in place in the raw buffer; game input is first decoded into a second buffer,
 * one message at a time. While grouping is on, messages stay at the head of the active buffer,
 * counted by m_held, until the closing marker or lack of room releases them in order. A sink that
 * returns false ends framing immediately, since the state may have been reset.
 */
#include "csocket/ReceiveStream.h"

#include "csocket/Huffman.h"
#include "csocket/PacketLengthTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ReceiveStream::ReceiveStream()
    : m_raw(new uint8_t[RAW_BUFFER_SIZE]), m_decoded(new uint8_t[DECODED_BUFFER_SIZE])
{
    BuildHuffmanTree();
}

void ReceiveStream::Reset()
{
    m_rawStart = m_rawLength = 0;
    m_bitPos = 0;
    m_decodedLength = 0;
    m_grouping = false;
    m_held = 0;
    m_heldMessages.clear();
    m_error.clear();
}

uint8_t* ReceiveStream::WriteSpace(uint32_t& count)
{
    // Framing only advances m_rawStart, so consumed bytes go on taking room here until Compact or
    // Reset.
    count = RAW_BUFFER_SIZE - m_rawLength;
    return m_raw.get() + m_rawLength;
}

void ReceiveStream::Commit(uint32_t count)
{
    m_rawLength += count <= RAW_BUFFER_SIZE - m_rawLength ? count : RAW_BUFFER_SIZE - m_rawLength;
}

void ReceiveStream::Compact()
{
    if (m_rawStart == 0)
        return;
    // Held offsets count from m_rawStart, so they stay valid after the move.
    std::memmove(m_raw.get(), m_raw.get() + m_rawStart, m_rawLength - m_rawStart);
    m_rawLength -= m_rawStart;
    m_rawStart = 0;
}

ReceiveStream::Result ReceiveStream::Fail(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_error = text;
    return Result::ProtocolError;
}

ReceiveStream::Result ReceiveStream::Frame(bool gameMode, IMessageSink& sink)
{
    return gameMode ? FrameGame(sink) : FrameLogin(sink);
}

ReceiveStream::Result ReceiveStream::FrameLogin(IMessageSink& sink)
{
    for (;;) {
        const uint32_t pending = m_rawLength - m_rawStart;
        // Held messages are still part of the pending bytes; the next message begins behind them.
        if (pending < m_held + 1)
            return Result::Ok;
        const uint8_t* msg = m_raw.get() + m_rawStart + m_held;
        const int id = msg[0];
        uint32_t length;
        if (!IsKnownPacketId(id)) {
            length = 1;
        } else if (IsVariablePacketId(id)) {
            if (pending < m_held + 3)
                return Result::Ok;
            length = ((uint32_t)msg[1] << 8) | msg[2];
            // A stated length of 0 to 2 would not cover the header, and 0 would never advance the
            // loop.
            if (length < 3)
                length = 3;
        } else {
            length = GetPacketLengthEntry(id);
        }
        // The group and this message can never fit in the buffer together, so waiting would stall.
        // The held messages go out early and the loop frames this one again at offset 0.
        if (m_held + length > RAW_BUFFER_SIZE) {
            m_grouping = false;
            if (!Release(false, sink))
                return Result::Ok;
            continue;
        }
        if (pending < m_held + length)
            return Result::Ok;
        // Read before delivery, because the handler of an opening marker may switch grouping on.
        // That marker was delivered, not held, and must still be consumed below.
        const bool wasGrouping = m_grouping;
        if (!DeliverOne(false, length, sink))
            return Result::Ok;
        if (!wasGrouping)
            m_rawStart += length;
    }
}

ReceiveStream::Result ReceiveStream::FrameGame(IMessageSink& sink)
{
    for (;;) {
        const HuffmanStatus status =
            HuffmanDecodeMessage(m_raw.get() + m_rawStart, m_rawLength - m_rawStart, m_bitPos,
                                 m_decoded.get(), DECODED_BUFFER_SIZE, m_decodedLength);
        // Whole bytes move into m_rawStart and the odd bits stay: 21 bits consumed become 2 bytes
        // and 5 bits.
        m_rawStart += m_bitPos >> 3;
        m_bitPos &= 7;
        if (status == HuffmanStatus::NeedMore)
            return Result::Ok;
        if (status == HuffmanStatus::Full) {
            if (m_held == 0)
                return Fail("a message of more than %u bytes", DECODED_BUFFER_SIZE);
            // The held messages make room: deliver them now, the unfinished one moves down.
            m_grouping = false;
            if (!Release(true, sink))
                return Result::Ok;
            continue;
        }
        if (m_decodedLength == m_held)
            continue; // an empty message: nothing to frame
        const uint8_t* msg = m_decoded.get() + m_held;
        const uint32_t length = m_decodedLength - m_held;
        const int id = msg[0];
        if (!IsKnownPacketId(id))
            return Fail("unknown message id 0x%02X", id);
        // The end symbol already fixed the real length, so the table or header must agree with it
        // exactly. A variable message under 3 bytes gets 0 and always fails.
        uint32_t expected = GetPacketLengthEntry(id);
        if (expected == PACKET_VARIABLE)
            expected = length >= 3 ? ((uint32_t)msg[1] << 8) | msg[2] : 0;
        if (expected != length)
            return Fail("message 0x%02X states %u bytes but carries %u", id, expected, length);
        const bool wasGrouping = m_grouping;
        if (!DeliverOne(true, length, sink))
            return Result::Ok;
        if (!wasGrouping)
            m_decodedLength = 0;
    }
}

bool ReceiveStream::DeliverOne(bool gameMode, uint32_t length, IMessageSink& sink)
{
    uint8_t* base = Active(gameMode);
    uint8_t* msg = base + m_held;
    if (!m_grouping)
        return sink.DeliverMessage(msg, length);
    // The table gives id 0x33 a length of 2, so msg[1] is present. A zero there closes the group;
    // the marker is counted into m_held to be skipped, not delivered.
    if (msg[0] == GROUP_MARKER_ID && msg[1] == 0) {
        m_grouping = false;
        m_held += 2;
        return Release(gameMode, sink);
    }
    if (msg[0] == GROUP_MARKER_ID) {
        // A second opener inside a group is dropped from the stream.
        uint32_t& end = gameMode ? m_decodedLength : m_rawLength;
        // m_rawLength is an offset from the buffer start, while m_held counts from m_rawStart; the
        // subtraction brings both to the same base.
        const uint32_t activeEnd = gameMode ? end : end - m_rawStart;
        std::memmove(msg, msg + 2, activeEnd - m_held - 2);
        end -= 2;
        return true;
    }
    m_heldMessages.push_back({m_held, length});
    m_held += length;
    return true;
}

bool ReceiveStream::Release(bool gameMode, IMessageSink& sink)
{
    uint8_t* base = Active(gameMode);
    for (size_t i = 0; i < m_heldMessages.size(); ++i) {
        const Held h = m_heldMessages[i];
        // On false nothing more is touched, because a reset has already emptied the list and the
        // counters.
        if (!sink.DeliverMessage(base + h.offset, h.length))
            return false;
    }
    m_heldMessages.clear();
    if (gameMode) {
        // An unfinished message behind the group slides to the front, where decoding goes on
        // appending to it.
        std::memmove(m_decoded.get(), m_decoded.get() + m_held, m_decodedLength - m_held);
        m_decodedLength -= m_held;
    } else {
        m_rawStart += m_held;
    }
    m_held = 0;
    return true;
}
