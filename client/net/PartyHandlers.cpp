// The party's side of the extended command: the roster the server keeps, party texts and
// invitations coming in, and the player's answers to an invitation going out.
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"

#include <algorithm>

using namespace worldmsg;

namespace {

constexpr size_t MAX_PARTY_TEXT = 2048;
// "[" + a 31-character name + "]: " + the text.
constexpr size_t MAX_PARTY_LINE = MAX_PARTY_TEXT + 36;

std::u16string WidenPartyName(const std::string& text)
{
    std::u16string out;
    for (char c : text)
        out.push_back(UnicodeFromAsciiChar(c));
    return out;
}

bool PlayerLeads()
{
    const uint32_t leader = WorldMessages::state().party[0].serial;
    return leader != 0 && IsPlayerSerial(leader);
}

// Reads `count` serials (capped by what the message holds) into the roster from its start; each
// stored member is asked for its status. A list's caller moves the members' status windows.
void FillRoster(PacketReader& r, uint32_t count)
{
    WorldMessages::State& s = WorldMessages::state();
    count = std::min<uint32_t>(count, r.Remaining() / 4);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t serial = 0;
        if (!r.GetLong(serial))
            return;
        if (i >= WorldMessages::PARTY_SIZE)
            continue;
        s.party[i].serial = serial;
        if (!CObjectManager::GetObjBySerial(serial))
            s.party[i].name = "<Not Online>";
        SendStatusQuery(serial);
    }
}

void PartyList(PacketReader& r)
{
    uint8_t count = 0;
    WorldMessages::ClearParty();
    if (!r.GetByte(count))
        return;
    FillRoster(r, count);
    WorldMessages::state().playerLeads = PlayerLeads();
    WorldMessages::Services().partyChanged(true);
}

// A serial of 0 names no mobile, and closing the status windows of 0 closes all of them, the
// player's own included: a removal or a list from the shard never asks for that.
void CloseMemberStatus(WorldMessageServices& services, uint32_t serial)
{
    if (serial != 0)
        services.closeWindows(WindowKind::Status, serial);
}

void MemberRemoved(PacketReader& r)
{
    uint8_t count = 0;
    uint32_t removed = 0;
    if (!r.GetByte(count) || !r.GetLong(removed))
        return;
    WorldMessages::State& s = WorldMessages::state();
    WorldMessageServices& services = WorldMessages::Services();
    const uint32_t leader = s.party[0].serial;
    WorldMessages::ClearParty();
    if (removed != leader && !IsPlayerSerial(removed)) {
        CloseMemberStatus(services, removed);
        FillRoster(r, count);
        s.playerLeads = PlayerLeads();
    } else {
        // The leader left or the player was removed: the party is over.
        const uint32_t n = std::min<uint32_t>(count, r.Remaining() / 4);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t serial = 0;
            if (!r.GetLong(serial))
                break;
            CloseMemberStatus(services, serial);
        }
        s.playerLeads = true;
    }
    // The members still in the party keep their status windows where they are.
    services.partyChanged(false);
}

void PartyText(PacketReader& r)
{
    uint32_t sender = 0;
    if (!r.GetLong(sender))
        return;
    // The text is converted into its own buffer, never in place in the message.
    std::u16string text;
    for (size_t i = 0; i < MAX_PARTY_TEXT; ++i) {
        uint16_t unit = 0;
        if (!r.GetShort(unit) || unit == 0)
            break;
        text.push_back(static_cast<char16_t>(unit));
    }
    const int member = WorldMessages::PartyIndexOf(sender);
    if (member < 0) {
        VTReport::message("Party: a text from 0x%08X, who is not in the party, was dropped.\n", sender);
        return;
    }
    std::u16string line = u"[" + WidenPartyName(WorldMessages::state().party[member].name) + u"]: " + text;
    if (line.size() > MAX_PARTY_LINE)
        line.resize(MAX_PARTY_LINE);
    WorldMessages::Services().partyText(line, sender);
}

} // namespace

void HandlePartyCommand(PacketReader& r)
{
    uint8_t code = 0;
    if (!r.GetByte(code))
        return;
    switch (code) {
    case 1:
        PartyList(r);
        break;
    case 2:
        MemberRemoved(r);
        break;
    case 3:
    case 4:
    case 5:
        PartyText(r);
        break;
    case 7: {
        uint32_t inviter = 0;
        if (!r.GetLong(inviter))
            return;
        WorldMessages::state().inviter = inviter;
        WorldMessages::state().invitationPending = true;
        break;
    }
    default:
        break;
    }
}

void SendPartyAccept()
{
    WorldMessages::State& s = WorldMessages::state();
    BuildAndSend([&](PacketBuffer& b) { BuildPartyAccept(b, s.inviter); });
    BuildAndSend([&](PacketBuffer& b) { BuildPartyCanLoot(b, s.lootPermission); });
    s.invitationPending = false;
}

void SendPartyDecline()
{
    WorldMessages::State& s = WorldMessages::state();
    BuildAndSend([&](PacketBuffer& b) { BuildPartyDecline(b, s.inviter); });
    s.invitationPending = false;
}
