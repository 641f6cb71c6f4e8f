// XdrBuffer: a ByteBuffer that writes and reads the External Data Representation: big-endian
// 32-bit integers, strings and opaque data as a length, the bytes and zero padding to a
// multiple of 4. It carries the typed argument lists of extended commands, macros and the
// automation hook's remote calls.
#pragma once

#include "core/ByteBuffer.h"

class XdrBuffer;

// Holder of one typed value: it gives the size and address of its value for writing, and
// decodes itself from a buffer after its tag word has been read.
class XDRType {
public:
    virtual ~XDRType() = default;
    virtual uint32_t GetSize() const = 0;
    virtual const void* GetAddress() const = 0;
    virtual void Set(XdrBuffer& buffer, int32_t tag) = 0;
};

class XdrBuffer : public ByteBuffer {
public:
    XdrBuffer& PutInt(int32_t value);
    // Fewer than 4 bytes held: out becomes 0, nothing is consumed and the failed flag is set.
    XdrBuffer& GetInt(int32_t& out);
    // A null text is the length -1 alone.
    XdrBuffer& PutString(const char* text);
    void PutOpaque(const void* bytes, uint32_t length);
    // The holder's value bytes, then zero padding.
    void PutValue(const XDRType& holder);
    // Reads the tag word and lets the holder decode its value; nothing when no tag is left.
    void GetValue(XDRType& holder);

private:
    void PutPadded(const void* bytes, uint32_t length);
};
