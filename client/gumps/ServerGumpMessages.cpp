/*
 * Turns the bytes of two server messages into windows and help texts. The dispatcher calls a
 * handler with a reader that only moves forward, so fields must be taken in wire order.
 * HandleServerGump has ReadServerGump decode the whole message into a ServerGumpMessage before it
 * builds a GenericGump from the parts. The replaceable services and the report-once flag live in
 * one shared state object.
 */
#include "core/ServiceSlot.h"
#include "gumps/ServerGumpMessages.h"

#include "core/VTReport.h"
#include "gumps/GenericGump.h"
#include "gumps/HelpTextGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/PacketReader.h"
#include "world/ObjectManager.h"

namespace ServerGumpMessages {

struct State {
    ServiceSlot<ServerGumpServices, NullServerGumpServices> services;
    bool automationReported = false;
};

State& state()
{
    static State s;
    return s;
}

// UTF-16 units, big-endian, up to `count` or the end of the message; a 0 unit ends the text.
std::u16string ReadUnits(PacketReader& message, uint32_t count)
{
    // The clamp comes before the doubling below, so count * 2 cannot overflow; with 7 bytes left
    // at most 3 units are read.
    count = std::min(count, message.Remaining() / 2);
    const uint8_t* bytes = nullptr;
    if (!message.GetBytes(bytes, count * 2))
        return std::u16string();
    std::u16string text;
    text.reserve(count);
    // All count * 2 bytes are already consumed, so a 0 unit that ends the text early still leaves
    // the reader at the next field.
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t unit = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

} // namespace ServerGumpMessages

void NullServerGumpServices::Send(const PacketBuffer& message)
{
    SendPacket(message);
}

void NullServerGumpServices::GumpOpened(GenericGump*, const std::string&)
{
    // The flag is a reference into the shared state, so the report is printed for the first gump
    // only.
    bool& reported = ServerGumpMessages::state().automationReported;
    if (!reported)
        VTReport::print("GenericGump: no automation hook takes the new-gump event.\n");
    reported = true;
}

ServerGumpServices& ServerGumpServices::Get()
{
    return ServerGumpMessages::state().services.get();
}

void InstallServerGumpServices(ServerGumpServices* services)
{
    ServerGumpMessages::state().services.install(services);
}

bool ReadServerGump(PacketReader& message, ServerGumpMessage& out)
{
    uint32_t x = 0, y = 0;
    uint16_t layoutLength = 0;
    if (!message.GetLong(out.serial) || !message.GetLong(out.gumpId) || !message.GetLong(x) ||
        !message.GetLong(y) || !message.GetShort(layoutLength))
        return false;
    // Positions travel as unsigned values but may be negative: 0xFFFFFFF6 becomes -10.
    out.x = static_cast<int32_t>(x);
    out.y = static_cast<int32_t>(y);
    const uint32_t length = std::min<uint32_t>(layoutLength, message.Remaining());
    const uint8_t* layout = nullptr;
    if (message.GetBytes(layout, length))
        out.layout.assign(reinterpret_cast<const char*>(layout), length);
    uint16_t count = 0;
    // A message that ends after the layout still counts as read and gives a gump without text
    // lines.
    if (!message.GetShort(count))
        return true;
    // Each line takes at least its two length bytes.
    const uint32_t lines = std::min<uint32_t>(count, message.Remaining() / 2);
    // The reserve follows the bytes present, not the claimed count: a count of 65535 with 10 bytes
    // left reserves 5.
    out.lines.reserve(lines);
    for (uint32_t i = 0; i < lines; ++i) {
        uint16_t units = 0;
        if (!message.GetShort(units))
            break;
        // An empty line is stored too, so positions in out.lines match the message.
        out.lines.push_back(ServerGumpMessages::ReadUnits(message, units));
    }
    return true;
}

void HandleServerGump(PacketReader& message)
{
    ServerGumpMessage m;
    if (!ReadServerGump(message, m)) {
        VTReport::warning("HandleServerGump: the message is too short for its header.\n");
        return;
    }
    new GenericGump(m.x, m.y, m.layout, m.lines, m.serial, m.gumpId);
}

void HandleHelpText(PacketReader& message)
{
    uint32_t serial = 0;
    if (!message.GetLong(serial))
        return;
    const std::u16string text = ServerGumpMessages::ReadUnits(message, message.Remaining() / 2);
    if (!CObjectManager::GetObjBySerial(serial))
        return;
    ShowServerHelpText(text);
}

void RegisterServerGumpHandlers()
{
    PacketManager::SetHandler(0xB0, HandleServerGump);
    PacketManager::SetHandler(0xB7, HandleHelpText);
}
