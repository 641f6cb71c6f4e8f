/*
 * Decodes the two page-queue messages from the server and builds the packet that escalates a call.
 * RegisterStaffHandlers ties the handlers to their message ids; each reads its fields in wire
 * order and passes the result to the services held in the shared state. A missing fixed-size field
 * ends a handler before that hand-over, so a window is not given a call with such fields unread.
 * Texts are more lenient and are shortened to what the message holds.
 */
#include "net/StaffMessages.h"

#include "core/VTReport.h"
#include "net/PacketManager.h"

#include <algorithm>
#include <string>

namespace StaffMessages {

State& state()
{
    static State s;
    return s;
}

void SetServices(StaffMessageServices* services)
{
    state().services.install(services);
}

StaffMessageServices& Services()
{
    return state().services.get();
}

} // namespace StaffMessages

namespace staffmessages_detail {

// `count` bytes bounded by the message, ended at a NUL, cut to `limit`.
std::string Counted(PacketReader& message, uint32_t count, size_t limit)
{
    // With a count of 40 and 12 bytes left, 12 are taken. Clamping first lets a short message
    // still yield its text.
    const uint32_t n = std::min(count, message.Remaining());
    const uint8_t* at = nullptr;
    if (n == 0 || !message.GetBytes(at, n))
        return {};
    const uint8_t* end = std::find(at, at + n, uint8_t(0));
    std::string text(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end));
    // The limit is applied to the copy, after all n bytes were taken from the message, so a cut
    // text does not shift the fields behind it.
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

} // namespace staffmessages_detail

void HandleGlobalQueueCount(PacketReader& message)
{
    uint16_t unused = 0;
    uint32_t calls = 0;
    if (!message.GetShort(unused) || !message.GetLong(calls))
        return;
    StaffMessages::Services().queueCount(calls);
}

void HandleGlobalQueueCall(PacketReader& message)
{
    using staffmessages_detail::Counted;
    StaffCall call;
    uint32_t unused = 0;
    uint16_t unused16 = 0;
    uint8_t nameLength = 0, shardLength = 0, sameShard = 0;
    if (!message.GetLong(unused) || !message.GetLong(call.callId))
        return;
    // An empty queue is passed on as a call too: the id alone is read and the other fields keep
    // their defaults.
    if (call.callId == StaffCall::NO_CALL) {
        StaffMessages::Services().showCall(call);
        return;
    }
    if (!message.GetLong(call.customerNumber) || !message.GetLong(call.customerNumber2) ||
        !message.GetLong(call.customerSerial) || !message.GetByte(nameLength)) {
        VTReport::warning("Page call cut short.\n");
        return;
    }
    call.name = Counted(message, nameLength, StaffCall::NAME_BYTES);
    if (!message.GetShort(unused16) || !message.GetByte(shardLength)) {
        VTReport::warning("Page call cut short.\n");
        return;
    }
    call.shard = Counted(message, shardLength, StaffCall::SHARD_BYTES);
    uint32_t z = 0;
    const uint8_t* tag = nullptr;
    uint16_t characters = 0;
    if (!message.GetLong(call.callTime) || !message.GetShort(call.facet) || !message.GetLong(call.x) ||
        !message.GetLong(call.y) || !message.GetLong(z) || !message.GetLong(call.volume) ||
        !message.GetLong(call.rank) || !message.GetLong(unused) || !message.GetLong(call.type) ||
        !message.GetByte(sameShard) || !message.GetBytes(tag, 3) || !message.GetShort(characters)) {
        VTReport::warning("Page call %u cut short.\n", call.callId);
        return;
    }
    // The reader delivers unsigned values; the cast brings back the sign, so 0xFFFFFFFB becomes
    // -5.
    call.z = static_cast<int32_t>(z);
    call.sameShard = sameShard != 0;
    call.tag.assign(reinterpret_cast<const char*>(tag), 3);
    // Without a NUL, find gives npos and the minimum keeps all 3 bytes; a NUL at index 1 leaves
    // one character.
    call.tag.resize(std::min(call.tag.find('\0'), call.tag.size()));
    // The text's length counts characters; the message bounds the bytes that are read.
    const uint32_t units = std::min<uint32_t>(characters, message.Remaining() / 2);
    const uint8_t* text = nullptr;
    // Joins two bytes per character, low byte first: 0x41 0x00 gives 0x0041. With 7 bytes left
    // there are 3 characters, and the odd byte is ignored.
    if (units > 0 && message.GetBytes(text, units * 2))
        for (uint32_t i = 0; i < units; ++i)
            call.text.push_back(char16_t(text[2 * i] | text[2 * i + 1] << 8));
    StaffMessages::Services().showCall(call);
}

void BuildEscalation(PacketBuffer& buffer, int code, const std::u16string& note)
{
    PacketStart(buffer, 0x12);
    PutByte(buffer, 0xEF);
    const std::string text = std::to_string(code);
    PutBytes(buffer, text.c_str(), text.size() + 1);
    // A note of 300 characters is cut to 255, so the length written is 510 bytes and matches the
    // characters that follow.
    const size_t n = std::min<size_t>(note.size(), 255);
    PutShort(buffer, static_cast<uint16_t>(n * 2));
    PutWideChars(buffer, note.data(), n);
}

void RegisterStaffHandlers()
{
    PacketManager::SetHandler(0xCB, HandleGlobalQueueCount);
    PacketManager::SetHandler(0xC3, HandleGlobalQueueCall);
}
