// The map-block check the server can switch on (message 0xC6): each map block the map manager
// reads is checked once against the value a built-in table expects for its block number, and a
// block that differs is reported to the server with its bytes.
#pragma once

#include <cstdint>

namespace mapblockcheck {

// A block's 4-bit check value: the high half of the first byte of the MD5 digest of its 196
// bytes.
int CheckValue(const uint8_t* block);
// The table's value for a block number, two to a byte (an even block in the high half): false
// for a block beyond the table, which is not checked.
bool ExpectedValue(int32_t block, int& value);

} // namespace mapblockcheck
