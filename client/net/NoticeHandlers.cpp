// The small notices of the game server: music, keep-alive answers, war mode, the paperdoll and
// sign windows, a web page, walk resynchronisation, the combatant, the quest arrow, the season,
// the map-block check switch and the view range.
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "net/ConnectionManager.h"
#include "net/EventMessages.h"
#include "net/WorldHandlerUtil.h"
#include "world/MapManager.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

#include <string>

namespace {

// A NUL-padded 8-bit text of `width` bytes, cut at its first NUL.
std::string FixedText(const uint8_t* bytes, size_t width)
{
    size_t n = 0;
    while (n < width && bytes[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// A text with its 16-bit length before it; the length is bounded by the message.
bool LengthText(PacketReader& r, std::string& out)
{
    uint16_t length = 0;
    const uint8_t* bytes = nullptr;
    if (!r.GetShort(length) || !r.GetBytes(bytes, length))
        return false;
    out = FixedText(bytes, length);
    return true;
}

} // namespace

void HandlePlayMusic(PacketReader& r)
{
    uint16_t song = 0;
    if (r.GetShort(song))
        EventMessages::Services().playMusic(song);
}

void HandlePingReply(PacketReader& r)
{
    uint8_t value = 0;
    r.GetByte(value);
}

void HandleWarMode(PacketReader& r)
{
    uint8_t flag = 0;
    uint8_t bytes[3] = {};
    if (!r.GetByte(flag) || !r.GetByte(bytes[0]) || !r.GetByte(bytes[1]) || !r.GetByte(bytes[2]))
        return;
    EventMessages::Services().warMode(flag, bytes[0], bytes[1], bytes[2]);
}

void HandleOpenPaperdoll(PacketReader& r)
{
    uint32_t serial = 0;
    const uint8_t* title = nullptr;
    uint8_t flags = 0;
    if (!r.GetLong(serial) || !r.GetBytes(title, 60) || !r.GetByte(flags))
        return;
    if (CMobile* mobile = worldmsg::FindMobile(serial))
        EventMessages::Services().openPaperdoll(mobile, FixedText(title, 60), flags);
}

void HandleSignGump(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t art = 0;
    std::string first, second;
    if (!r.GetLong(serial) || !r.GetShort(art) || !LengthText(r, first) || !LengthText(r, second))
        return;
    EventMessages::Services().openSign(serial, art, first, second);
}

void HandleWalkResync(PacketReader& r)
{
    uint8_t direction = 0;
    if (r.GetByte(direction))
        WalkQueue::ForcedStep(direction);
}

void HandleOpenBrowser(PacketReader& r)
{
    const uint8_t* bytes = nullptr;
    const uint32_t length = r.Remaining();
    if (!r.GetBytes(bytes, length))
        return;
    const std::string address = FixedText(bytes, length);
    if (!address.empty())
        EventMessages::Services().openBrowser(address);
}

void HandleCombatant(PacketReader& r)
{
    uint32_t serial = 0;
    if (!r.GetLong(serial))
        return;
    uint32_t& combatant = EventMessages::state().combatant;
    const uint32_t previous = combatant;
    combatant = serial;
    EventMessages::Services().combatantChanged(previous, serial);
}

void HandleQuestArrow(PacketReader& r)
{
    uint8_t active = 0;
    uint16_t x = 0, y = 0;
    if (r.GetByte(active) && r.GetShort(x) && r.GetShort(y))
        EventMessages::Services().questArrow(x, y, active != 0);
}

void HandleSeason(PacketReader& r)
{
    uint8_t season = 0, flag = 0;
    if (!r.GetByte(season) || !r.GetByte(flag))
        return;
    const bool desolation = Options::state().Desolation != 0;
    const int current = MapManager::Season();
    ConnectionRecord* record = GetServicedRecord();
    if (record && record->socket != GetCurrentGameSocket()) {
        // A second shard's connection keeps its own season until it becomes the current one.
        if ((record->season == EventMessages::SEASON_DESOLATION && flag) ||
            current != EventMessages::SEASON_DESOLATION)
            record->season = EventMessages::NextSeason(record->season, season, true, desolation);
        return;
    }
    const int next = EventMessages::NextSeason(current, season, flag != 0, desolation);
    if (next == current)
        return;
    if (record)
        record->season = next;
    MapManager::ChangeSeason(next);
    CPlayerMobile* player = worldmsg::Player();
    if (next == EventMessages::SEASON_DESOLATION && player && !player->detached)
        EventMessages::Services().seasonSound(player->locX, player->locY, player->locZ);
}

void HandleOneFlag(PacketReader&)
{
    MapManager::EnableBlockCheck();
}

void HandleUpdateRange(PacketReader& r)
{
    uint8_t range = 0;
    // A message of only the id byte counts as the largest range.
    UpdateRange::Apply(r.GetByte(range) ? range : UpdateRange::MAX_RANGE);
}
