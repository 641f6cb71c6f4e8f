// The status and skill messages: the full status block, the attribute pairs, the skill lists and
// single skill changes, death and resurrection, and the follow and group notices. Values land in
// the mobiles and in the status record and skill tables the windows read.
#include "core/VTReport.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace worldmsg;

namespace {

using WorldMessages::SKILL_COUNT;

// The "has changed" line for one of the player's three statistics.
void ReportStatChange(const char* name, int32_t& remembered, uint16_t now, bool report)
{
    // A remembered value of -1 stands for none yet and gives no line; being 32 bits wide, the
    // field can hold it beside all 16-bit values. Going from 50 to 53 reports a change of 3. The
    // new value is stored by the caller, not here.
    if (report && remembered != -1 && remembered != now) {
        char text[96];
        std::snprintf(text, sizeof text, "Your %s has changed by %d.  It is now %d.", name, now - remembered,
                      now);
        WorldMessages::Services().systemMessage(368, 3, text);
    }
}

// The && chain reads the fields in wire order and stops at the first one missing, so reordering
// the terms would change which bytes land in which field.
bool ReadStatusVersion1(PacketReader& r, WorldMessages::StatusRecord& s)
{
    return r.GetByte(s.sex) && r.GetShort(s.strength) && r.GetShort(s.dexterity) &&
           r.GetShort(s.intelligence) && r.GetShort(s.stamina) && r.GetShort(s.staminaMax) &&
           r.GetShort(s.mana) && r.GetShort(s.manaMax) && r.GetLong(s.gold) && r.GetShort(s.armor) &&
           r.GetShort(s.weight);
}

// The reader gives unsigned shorts, so the signed fields go through v: 0xFFF6 is stored as -10.
bool ReadStatusVersion4(PacketReader& r, WorldMessages::StatusRecord& s)
{
    uint16_t v = 0;
    for (int16_t& d : s.defences) {
        if (!r.GetShort(v))
            return false;
        d = static_cast<int16_t>(v);
    }
    if (!r.GetShort(v))
        return false;
    s.further = static_cast<int16_t>(v);
    return r.GetShort(s.damageMin) && r.GetShort(s.damageMax) && r.GetLong(s.tithing);
}

// Reads the whole block; false (and the record untouched) when the message ends inside it.
bool ReadStatus(PacketReader& r, WorldMessages::StatusRecord& s)
{
    uint8_t rename = 0;
    const uint8_t* name = nullptr;
    if (!r.GetLong(s.serial) || !r.GetBytes(name, 30) || !r.GetShort(s.hits) || !r.GetShort(s.hitsMax) ||
        !r.GetByte(rename) || !r.GetByte(s.version))
        return false;
    // The name field need not be terminated in the message; the last byte is overwritten with NUL
    // so that the copy can be used as a C string.
    std::memcpy(s.name, name, sizeof s.name);
    s.name[sizeof s.name - 1] = 0;
    s.rename = rename != 0;
    // Defaults for blocks too old to carry the value: versions below 3 keep 5 followers, and
    // version 1 keeps the cap of 225 set further down.
    s.followersMax = 5;
    if (s.version == 0)
        return true;
    s.statCap = 225;
    if (!ReadStatusVersion1(r, s))
        return false;
    // Versions build on each other. A version 3 block holds the version 1 fields, then the stat
    // cap, then the two follower bytes, and stops before the version 4 fields.
    if (s.version >= 2 && !r.GetShort(s.statCap))
        return false;
    if (s.version >= 3 && !(r.GetByte(s.followers) && r.GetByte(s.followersMax)))
        return false;
    return s.version < 4 || ReadStatusVersion4(r, s);
}

// Takes the current value before the maximum in each pair, the reverse of the order in which the
// attribute messages carry them. Swapped arguments would compile unnoticed, as all are 16-bit
// numbers.
void SetPairs(CMobile* m, uint16_t hits, uint16_t hitsMax, uint16_t mana, uint16_t manaMax, uint16_t stamina,
              uint16_t staminaMax)
{
    m->hits = hits;
    m->hitsMax = hitsMax;
    m->mana = mana;
    m->manaMax = manaMax;
    m->stamina = stamina;
    m->staminaMax = staminaMax;
}

// The index is not checked here. Callers must keep it within 0 to SKILL_COUNT - 1, as both
// branches of HandleSkills do before calling.
void StoreSkill(WorldMessages::SkillEntry* table, int index, uint16_t value, uint16_t base, uint8_t lock,
                uint16_t cap)
{
    // The entry is filled by position, with the cap ahead of the lock, unlike the parameter list.
    table[index] = WorldMessages::SkillEntry{value, base, cap, lock};
}

} // namespace

void HandleMobileStatus(PacketReader& r)
{
    // The block is read into a local record, so a message that ends early leaves the shared status
    // as it was.
    WorldMessages::StatusRecord s;
    if (!ReadStatus(r, s))
        return;
    WorldMessages::State& state = WorldMessages::state();
    WorldMessageServices& services = WorldMessages::Services();
    // The shared record is replaced whichever mobile the block describes, not just for the player.
    state.status = s;
    CDynamicObj* obj = CObjectManager::GetObjBySerial(s.serial);
    const bool isPlayer = IsPlayerSerial(s.serial);
    CPlayerMobile* player = Player();
    // A version 0 block ends before the statistics, so it must not overwrite the player's. The
    // comparisons have to run before the assignments below, or the old values would be gone and no
    // change reported.
    if (isPlayer && player && s.version >= 1) {
        const bool report = services.statReport();
        ReportStatChange("strength", player->strength, s.strength, report);
        ReportStatChange("dexterity", player->dexterity, s.dexterity, report);
        ReportStatChange("intelligence", player->intelligence, s.intelligence, report);
        player->strength = s.strength;
        player->dexterity = s.dexterity;
        player->intelligence = s.intelligence;
    }
    if (isPlayer && player && s.version >= 4)
        player->tithingPoints = s.tithing;
    // Version 0 brings hits but neither mana nor stamina. The pairs are stored together or not at
    // all, so such a block leaves the mobile's hits alone as well.
    if (CMobile* mobile = AsMobile(obj); mobile && s.version != 0)
        SetPairs(mobile, s.hits, s.hitsMax, s.mana, s.manaMax, s.stamina, s.staminaMax);
    if (int i = WorldMessages::PartyIndexOf(s.serial); i >= 0)
        state.party[i].name.assign(s.name, strnlen(s.name, sizeof s.name));
    // The flag is up just for the duration of the call below, letting code reached from
    // statusChanged tell a full status block from the smaller updates. An early return between the
    // two assignments would leave it set.
    state.statusBlockArriving = true;
    services.statusChanged(s.serial, obj != nullptr, s.rename, STATUS_PAIRS_ALL);
    state.statusBlockArriving = false;
}

void HandleMobileAttributes(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t hitsMax = 0, hits = 0, manaMax = 0, mana = 0, staminaMax = 0, stamina = 0;
    // Each maximum precedes its current value in this message. All fields are read before the
    // mobile is looked up, so a short message changes nothing.
    if (!r.GetLong(serial) || !r.GetShort(hitsMax) || !r.GetShort(hits) || !r.GetShort(manaMax) ||
        !r.GetShort(mana) || !r.GetShort(staminaMax) || !r.GetShort(stamina))
        return;
    CMobile* mobile = FindMobile(serial);
    if (!mobile)
        return;
    SetPairs(mobile, hits, hitsMax, mana, manaMax, stamina, staminaMax);
    WorldMessages::Services().statusChanged(serial, true, false, STATUS_PAIRS_ALL);
}

void HandleStatBarUpdate(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t maximum = 0, current = 0;
    if (!r.GetLong(serial) || !r.GetShort(maximum) || !r.GetShort(current))
        return;
    CMobile* mobile = FindMobile(serial);
    if (!mobile)
        return;
    int pair = STATUS_PAIR_STAMINA;
    // One handler covers several message ids and tells them apart here. Any id other than 0xA1 and
    // 0xA2 counts as stamina, which is why pair starts with that value.
    switch (r.Id()) {
    case 0xA1:
        mobile->hits = current;
        mobile->hitsMax = maximum;
        pair = STATUS_PAIR_HITS;
        break;
    case 0xA2:
        mobile->mana = current;
        mobile->manaMax = maximum;
        pair = STATUS_PAIR_MANA;
        break;
    default:
        mobile->stamina = current;
        mobile->staminaMax = maximum;
        break;
    }
    // Only hits reach the target bars; mana and stamina leave them as they are.
    WorldMessages::Services().statusChanged(serial, true, false, pair);
}

void HandleSkills(PacketReader& r)
{
    uint8_t type = 0;
    if (!r.GetByte(type))
        return;
    WorldMessages::State& s = WorldMessages::state();
    WorldMessageServices& services = WorldMessages::Services();
    // A single change: 0xDF carries a cap, while 0xFF does not and stores 1000. The number is the
    // table index itself here, whereas the lists further down count from 1.
    if (type == 0xFF || type == 0xDF) {
        uint16_t number = 0, value = 0, base = 0, cap = 1000;
        uint8_t lock = 0;
        if (!r.GetShort(number) || !r.GetShort(value) || !r.GetShort(base) || !r.GetByte(lock))
            return;
        if (type == 0xDF && !r.GetShort(cap))
            return;
        if (number >= SKILL_COUNT) {
            VTReport::warning("World: skill %u is outside the skill table.\n", number);
            return;
        }
        // Announced before the store, while the table still holds the old value, so the receiver
        // can compare the two.
        services.skillValueArriving(number, value);
        StoreSkill(s.skills, number, value, base, lock, cap);
        services.skillsChanged(type);
        Event(17, {number, value, base, lock, cap});
        return;
    }
    if (type == 0xFE) {
        uint16_t count = 0;
        if (!r.GetShort(count))
            return;
        // Counts the names kept, not the entries announced. If the message ends early, the loop
        // stops and the names read so far remain valid.
        int stored = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t usable = 0, length = 0;
            const uint8_t* name = nullptr;
            if (!r.GetByte(usable) || !r.GetByte(length) || !r.GetBytes(name, length))
                break;
            // Entries beyond the table are read but dropped.
            if (stored >= SKILL_COUNT)
                continue;
            // A name ends at its first NUL, at its stated length or after 79 bytes, whichever
            // comes first.
            const size_t kept = strnlen(reinterpret_cast<const char*>(name), std::min<size_t>(length, 79));
            s.skillNames[stored].name.assign(reinterpret_cast<const char*>(name), kept);
            s.skillNames[stored].useFlags = usable;
            ++stored;
        }
        // Entries past this count are not cleared and may still hold names from a longer earlier
        // list.
        s.skillNameCount = stored;
        services.skillsChanged(type);
        return;
    }
    // Lists: types 0 and 2 are the player's own, 1 and 3 another mobile's shown apart; 2 and 3
    // carry caps.
    const bool own = type == 0 || type == 2;
    const bool known = type <= 3;
    const bool caps = type == 2 || type == 3;
    // The table is emptied first, so a skill the list omits ends up with default values instead of
    // stale ones. This also holds for a list that is cut short.
    if (own)
        std::fill(std::begin(s.skills), std::end(s.skills), WorldMessages::SkillEntry{});
    else if (known)
        std::fill(std::begin(s.otherSkills), std::end(s.otherSkills), WorldMessages::SkillEntry{});
    for (int i = 0; i < SKILL_COUNT; ++i) {
        uint16_t number = 0, value = 0, base = 0, cap = 1000;
        uint8_t lock = 0;
        // A skill number of 0 ends the list. Numbers therefore start at 1, and number 1 goes to
        // index 0 below.
        if (!r.GetShort(number) || number == 0)
            break;
        if (!r.GetShort(value) || !r.GetShort(base) || !r.GetByte(lock))
            break;
        if (caps && !r.GetShort(cap))
            break;
        // The entry's bytes have been read by now, so skipping it keeps the reader in step with
        // the next one.
        if (!known || number > SKILL_COUNT)
            continue;
        StoreSkill(own ? s.skills : s.otherSkills, number - 1, value, base, lock, cap);
    }
    // A list of a type the client does not read still answers the player's request for the window.
    services.skillsChanged(type);
    // Cleared after the notification, so that skillsChanged can still see that the window was
    // asked for.
    s.openSkillWindowOnReply = false;
}

void HandleDeathStatus(PacketReader& r)
{
    uint8_t action = 0;
    if (!r.GetByte(action))
        return;
    WorldMessageServices& services = WorldMessages::Services();
    services.closeTransientGumps();
    services.closeModalMessage();
    // Action 1 brings the player back to life; every other value is handled as death. The gumps
    // and the modal message are closed in both cases.
    if (action == 1) {
        WorldMessages::state().dead = false;
        return;
    }
    services.deleteDragGump();
    // Set ahead of the calls below, so the death effect and the war mode change already find the
    // player marked dead.
    WorldMessages::state().dead = true;
    services.startDeathEffect();
    services.setWarModeOff();
}

void HandleFollow(PacketReader& r)
{
    uint32_t first = 0, second = 0;
    if (!r.GetLong(first) || !r.GetLong(second))
        return;
    CPlayerMobile* player = Player();
    WorldMessageServices& services = WorldMessages::Services();
    // While the server leads the player, a step of its own is drawn only once the server has
    // confirmed it.
    if (first == 0 || second == 0) {
        // A zero in either serial ends the following. The walk queue is released even when there
        // is no player object, or steps would go on waiting for confirmation.
        if (player) {
            services.label(player, "No longer following.", 0, 3);
            player->followActive = 0;
        }
        WalkQueue::state().waitForConfirmation = false;
    }
    // Following starts only if the object is known to the client; otherwise there is no label, and
    // steps are not made to wait.
    if (CDynamicObj* target = CObjectManager::GetObjBySerial(second)) {
        services.label(target, "Now following.", 0, 3);
        if (player) {
            player->followActive = 1;
            player->followSerial = second;
        }
        WalkQueue::state().waitForConfirmation = true;
    }
}

void HandleGroupNotice(PacketReader& r)
{
    uint32_t first = 0, second = 0;
    if (!r.GetLong(first) || !r.GetLong(second))
        return;
    CPlayerMobile* player = Player();
    WorldMessageServices& services = WorldMessages::Services();
    // With a first serial of 0 the second is a code: 0 for an illegal group, 1 for removal. Larger
    // codes are ignored.
    if (first == 0 && second <= 1) {
        if (player)
            services.label(player, second == 0 ? "Illegal group." : "Removed from group.", 0, 3);
    } else if (first != 0 && IsPlayerSerial(first)) {
        // The label goes over the other member, and only when the first serial is the player's
        // own.
        if (CDynamicObj* other = CObjectManager::GetObjBySerial(second))
            services.label(other, "Now grouped.", 0, 3);
    }
}
