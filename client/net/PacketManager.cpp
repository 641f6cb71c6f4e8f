/*
 * Routes each complete message through one process-wide table indexed by the id byte.
 * HandleMessage notes the serviced connection, filters by id, has the socket record the message
 * and then gives the handler a PacketReader over it.
 */
#include "net/PacketManager.h"

#include "core/VTReport.h"
#include "csocket/PacketLengthTable.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"

namespace {

namespace packetmanager {

struct State {
    // One slot for each value of a uint8_t id, so no index needs a range check; null means no
    // handler.
    PacketHandler handlers[256] = {};
};

State& state()
{
    static State s;
    return s;
}

} // namespace packetmanager

// Ids that are known and meant to have no effect; these are dropped without a log line.
bool IsSilentId(uint8_t id)
{
    // Consulted only after the table, so a handler installed for one of these ids still runs.
    return id == 0x0E || id == 0x35 || id == 0xCD;
}

} // namespace

namespace PacketManager {

void startup()
{
    VTReport::print("PacketManager::startup: begin.\n");
}

void shutdown()
{
    ClearHandlers();
}

void SetHandler(uint8_t id, PacketHandler handler)
{
    packetmanager::state().handlers[id] = handler;
}

PacketHandler GetHandler(uint8_t id)
{
    return packetmanager::state().handlers[id];
}

void ClearHandlers()
{
    for (PacketHandler& h : packetmanager::state().handlers)
        h = nullptr;
}

bool IsRestrictedSetId(uint8_t id)
{
    static constexpr uint8_t RESTRICTED[] = {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C,
                                             0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};
    for (uint8_t r : RESTRICTED)
        if (r == id)
            return true;
    return false;
}

void HandleMessage(CGameSock& socket, const uint8_t* message, uint32_t length)
{
    if (length == 0)
        return;
    // Set before the handler runs, because handlers such as HandleSeason ask for the serviced
    // record to tell a second connection from the current one.
    SetServicedRecord(FindConnectionRecord(&socket));
    const uint8_t id = message[0];
    if (&socket != GetCurrentGameSocket() && socket.GameMode() && !IsRestrictedSetId(id))
        return;
    socket.RecordReceived(message, length);
    // Handled here, ahead of the table, so a handler installed for 0x33 is not called. A zero or
    // absent second byte leaves grouping as it was.
    if (id == 0x33) {
        if (length >= 2 && message[1] != 0)
            socket.SetGrouping(true);
        return;
    }
    PacketHandler handler = packetmanager::state().handlers[id];
    if (handler) {
        PacketReader reader(message, length);
        handler(reader);
        // Known only once the handler has returned; whatever it did with the fields read before
        // the end stands.
        if (reader.Failed())
            VTReport::warning("PacketManager: message 0x%02X (%u bytes) ended early, rest ignored.\n", id,
                              length);
        return;
    }
    if (!IsSilentId(id))
        VTReport::message("PacketManager: no handler for message 0x%02X (%u bytes), dropped.\n", id, length);
}

} // namespace PacketManager
