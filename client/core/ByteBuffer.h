// ByteBuffer: a growable byte queue. Bytes are appended at the end and consumed from the front;
// the capacity starts at 1024 bytes, grows by a quarter at a time and never shrinks.
//
// A request to consume more than the buffer holds, or to grow it past 4 GiB, is refused: the
// buffer stays unchanged and its failed flag is set, so that a reader can run a whole decode
// and check once at the end.
#pragma once

#include <cstdint>

class ByteBuffer {
public:
    static constexpr uint32_t INITIAL_CAPACITY = 1024;

    ByteBuffer();
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    virtual ~ByteBuffer();

    void Append(const void* bytes, uint32_t length);
    // Copies the first length bytes to dst (null skips them), moves the rest to the front and
    // returns the new size.
    uint32_t Consume(void* dst, uint32_t length);

    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }
    uint32_t Capacity() const { return m_capacity; }
    bool Failed() const { return m_failed; }
    void ClearFailed() { m_failed = false; }

private:
    uint8_t* m_data;
    uint32_t m_size = 0;
    uint32_t m_capacity = INITIAL_CAPACITY;
    bool m_failed = false;
};
