// The remote-call table: 157 rows, each a 16-byte identifier the peer selects a function by and
// the handler that decodes the request from the front of a buffer and appends the reply.
//
// Request (XDR integers): the reply form (0 integer, 1 text, 2 raw bytes), the byte count (form 2
// only), the object word (a handle, 0 for functions on no object), then each argument as a type
// word and its value. Reply: 1, 1, then 1 (refused) or 0 (done) followed, for a function with a
// result, by the form and the result in that form. A request that cannot be decoded in full, or
// whose object word or reference arguments do not name a live object of the kind the function
// needs, is refused without running anything and leaves exactly the reply in the buffer.
#pragma once

#include "core/XdrBuffer.h"

#include <cstddef>
#include <cstdint>

struct ZarnStubId {
    uint8_t id[16];
    uint32_t word;
};

using ZarnStubHandler = void (*)(XdrBuffer& buffer);

struct ZarnStubRow {
    const ZarnStubId* id;
    ZarnStubHandler handler;
};

constexpr size_t ZARN_STUB_ROWS = 157;

// The rows in position order, then one row of two nulls.
const ZarnStubRow* ZarnStubTable();
// The position of the row with this identifier, or -1.
int FindZarnStub(const uint8_t id[16]);
// Runs the row at a position on the request in `buffer`; an unknown position is refused.
void RunZarnStub(int position, XdrBuffer& buffer);
// The refusal alone: 1, 1, 1.
void PutZarnRefusal(XdrBuffer& buffer);
