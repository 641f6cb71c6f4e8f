/*
 * Builds the shard's side of a secure trade and the answers expected from the client.
 * SetUpMessages introduces the mobiles and containers that the later messages name, so it has to
 * be sent before a trade is opened. Two trades exist side by side, one with the partner and one
 * with the ignored mobile, and the player's own container tells them apart.
 */
#include "testshard/TradeScenario.h"

#include "testshard/GameWindowFixtures.h"
#include "testshard/TestShard.h"

namespace testshard::trade {

namespace {

using Bytes = std::vector<uint8_t>;

// 0x78 of a mobile of body 400 standing at a cell, facing south, wearing nothing.
Bytes Mobile(uint32_t serial, uint16_t x, uint16_t y, int8_t z)
{
    Bytes m;
    AppendBe32(m, serial);
    AppendBe16(m, 400);
    AppendBe16(m, x);
    AppendBe16(m, y);
    m.push_back(uint8_t(z));
    m.push_back(4);
    AppendBe16(m, 0);
    m.push_back(0);
    m.push_back(1);
    // The zero ends the list of worn items at once, so the mobile wears nothing.
    AppendBe32(m, 0);
    return VariableMessage(0x78, m);
}

// 0x25: an item into a container (or a mobile) at a place.
Bytes IntoContainer(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, uint32_t container)
{
    // A fixed-size message of 20 bytes: the id comes first and no length follows, so
    // VariableMessage is not used.
    Bytes m{0x25};
    AppendBe32(m, serial);
    AppendBe16(m, graphic);
    m.push_back(0);
    AppendBe16(m, 1);
    AppendBe16(m, x);
    AppendBe16(m, y);
    AppendBe32(m, container);
    AppendBe16(m, 0);
    return m;
}

// What the client writes: id, length 17, action, the container, the value, 0 and a 0 byte.
Bytes ClientAction(uint8_t action, uint32_t container, uint32_t value)
{
    // The payload is 1 + 4 + 4 + 4 + 1 = 14 bytes, and the 3 bytes of id and length make 17.
    Bytes p{action};
    AppendBe32(p, container);
    AppendBe32(p, value);
    AppendBe32(p, 0);
    p.push_back(0);
    return VariableMessage(0x6F, p);
}

} // namespace

std::vector<Bytes> SetUpMessages(uint32_t player, uint16_t x, uint16_t y, int8_t z)
{
    // The order matters: mobiles come before the containers put into them, and the partner's
    // container before the item offered in it.
    return {
        Mobile(PARTNER, uint16_t(x + 1), y, z),
        Mobile(IGNORED_PARTNER, x, uint16_t(y + 1), z),
        IntoContainer(OWN_CONTAINER, CONTAINER_GRAPHIC, 0, 0, player),
        IntoContainer(OTHER_CONTAINER, CONTAINER_GRAPHIC, 0, 0, PARTNER),
        IntoContainer(IGNORED_OWN_CONTAINER, CONTAINER_GRAPHIC, 0, 0, player),
        IntoContainer(IGNORED_OTHER_CONTAINER, CONTAINER_GRAPHIC, 0, 0, IGNORED_PARTNER),
        IntoContainer(OFFERED_ITEM, OFFERED_GRAPHIC, OFFERED_X, OFFERED_Y, OTHER_CONTAINER),
    };
}

Bytes OpenMessage()
{
    return TradeOpenMessage(PARTNER, OWN_CONTAINER, OTHER_CONTAINER, PARTNER_NAME);
}

Bytes IgnoredOpenMessage()
{
    return TradeOpenMessage(IGNORED_PARTNER, IGNORED_OWN_CONTAINER, IGNORED_OTHER_CONTAINER, IGNORED_NAME);
}

Bytes AcceptMessage(bool own, bool other)
{
    // The trade is named by the player's container alone, as in the close message and the client's
    // answers.
    return TradeAcceptMessage(OWN_CONTAINER, own, other);
}

Bytes CloseMessage()
{
    return TradeCloseMessage(OWN_CONTAINER);
}

Bytes ExpectedAccept(bool on)
{
    return ClientAction(2, OWN_CONTAINER, on ? 1 : 0);
}

Bytes ExpectedCancel()
{
    return ClientAction(1, OWN_CONTAINER, 0);
}

Bytes ExpectedDecline()
{
    // This is the same action as the cancel; only the container differs, so a test can tell which
    // trade the client refused.
    return ClientAction(1, IGNORED_OWN_CONTAINER, 0);
}

} // namespace testshard::trade
