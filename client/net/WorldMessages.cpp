/*
 * Keeps the one shared state of the world messages and connects message ids to their handlers. The
 * handlers read and change that state through state() and reach the windows through Services(),
 * which answers with do-nothing defaults until something is installed. Reset returns the
 * per-character part to its starting values at a login, and RegisterWorldHandlers fills the
 * dispatcher.
 */
#include "net/WorldMessages.h"

#include "net/BoardMessages.h"
#include "net/StaffMessages.h"

#include "net/EventMessages.h"
#include "net/PacketManager.h"
#include "net/WindowMessages.h"
#include "net/WorldHandlers.h"

namespace WorldMessages {

// Built on the first call, so it can be used during static initialization too.
State& state()
{
    static State s;
    return s;
}

void SetServices(WorldMessageServices* services)
{
    state().services.install(services);
}

WorldMessageServices& Services()
{
    return state().services.get();
}

// Leaves the installed services, the difference-list counts, statusBlockArriving and
// openSkillWindowOnReply as they are. A caller that wants to keep the last target must save it
// first.
void Reset()
{
    State& s = state();
    s.status = StatusRecord{};
    for (SkillEntry& e : s.skills)
        e = SkillEntry{};
    for (SkillEntry& e : s.otherSkills)
        e = SkillEntry{};
    for (SkillName& n : s.skillNames)
        n = SkillName{};
    s.skillNameCount = 0;
    ClearParty();
    s.inviter = 0;
    s.invitationPending = false;
    s.lootPermission = 1;
    s.playerLeads = true;
    s.target = TargetRequest{};
    s.lastTarget = LastTarget{};
    s.nameQueryPending = false;
    s.opponentSerial = 0;
    s.facingTargetSerial = 0;
    s.contentsBatch = false;
    s.dead = false;
}

int PartyIndexOf(uint32_t serial)
{
    // Serial 0 marks an empty slot: with slots 0 to 2 filled, a search for 0 would otherwise
    // return 3 as if it were a member.
    if (serial == 0)
        return -1;
    for (int i = 0; i < PARTY_SIZE; ++i)
        if (state().party[i].serial == serial)
            return i;
    return -1;
}

// Empties the roster only; the lead, the invitation and the loot permission are the caller's to
// reset.
void ClearParty()
{
    for (PartyMember& m : state().party)
        m = PartyMember{};
}

} // namespace WorldMessages

void RegisterWorldHandlers()
{
    // One handler may serve several ids, as with 0xA1 to 0xA3. Party messages have no row because
    // they arrive as a sub-command of 0xBF.
    static constexpr struct {
        uint8_t id;
        PacketHandler handler;
    } HANDLERS[] = {
        {0x11, HandleMobileStatus},
        {0x15, HandleFollow},
        {0x1A, HandleWorldItem},
        {0x1D, HandleDeleteObject},
        {0x20, HandlePlayerUpdate},
        {0x21, HandleMoveReject},
        {0x22, HandleMoveAck},
        {0x23, HandleMovingItemEffect},
        {0x24, HandleOpenContainer},
        {0x25, HandleContainerItem},
        {0x27, HandlePickUpRejected},
        {0x28, HandleDropRejected},
        {0x29, HandleDropAccepted},
        {0x2C, HandleDeathStatus},
        {0x2D, HandleMobileAttributes},
        {0x2E, HandleEquipItem},
        {0x2F, HandleFacingTarget},
        {0x30, HandleStoreObjectRef},
        {0x31, HandleClearObjectRef},
        {0x39, HandleGroupNotice},
        {0x3A, HandleSkills},
        {0x3B, HandleShopUpdate},
        {0x3C, HandleContainerContents},
        {0x4E, HandlePersonalLight},
        {0x6C, HandleTargetRequest},
        {0x77, HandleMobileMoving},
        {0x78, HandleMobileIncoming},
        {0x89, HandleCorpseEquipment},
        {0x98, HandleNameResponse},
        {0x99, HandleMultiTarget},
        {0xA1, HandleStatBarUpdate},
        {0xA2, HandleStatBarUpdate},
        {0xA3, HandleStatBarUpdate},
        {0xB4, HandleObjectList},
        {0xBF, HandleExtendedCommand},
        {0xC4, HandleConnectionObjectSet},
        {0xD2, HandleMobileMoving},
        {0xD3, HandleMobileIncoming},
    };
    for (const auto& h : HANDLERS)
        PacketManager::SetHandler(h.id, h.handler);
    // The other handler groups are installed from here, so one call covers them all.
    RegisterEventHandlers();
    RegisterWindowHandlers();
    RegisterBoardHandlers();
    RegisterStaffHandlers();
}
