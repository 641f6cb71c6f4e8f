/*
 * Keeps the one State the event handlers share, the combatant and the slot of installed services,
 * and ties message ids to handlers. Handlers reach the layers above the network through
 * Services(), so a set installed later than a message does not see that message.
 * RegisterEventHandlers fills the dispatcher's table, and NextSeason is a pure rule that works
 * only on its arguments.
 */
#include "net/EventMessages.h"
#include "net/HouseDesignMessage.h"

#include "net/ItemPropMessages.h"
#include "net/PacketManager.h"

namespace EventMessages {

State& state()
{
    // Built on the first call, so code running before main may use it in any order.
    static State s;
    return s;
}

void SetServices(EventMessageServices* services)
{
    state().services.install(services);
}

EventMessageServices& Services()
{
    return state().services.get();
}

void Reset()
{
    State& s = state();
    // The installed services stay in place; only the combatant is forgotten.
    s.combatant = 0;
}

int NextSeason(int current, int season, bool flag, bool desolation)
{
    // The desolation is left only when the server insists.
    if (current == SEASON_DESOLATION && !flag)
        return current;
    // Tested after the desolation rule: with current 4 and no flag, season 7 still gives 4, while
    // from season 1 it gives 0.
    if (season > SEASON_DESOLATION)
        return 0;
    // With the option off the desolation is refused, so current 2 stays 2.
    if (season == SEASON_DESOLATION && !desolation)
        return current;
    return season;
}

} // namespace EventMessages

void RegisterEventHandlers()
{
    static constexpr struct {
        uint8_t id;
        PacketHandler handler;
    } HANDLERS[] = {
        {0x38, HandlePathfindRequest},  {0x3E, HandleOldDataPatch},    {0x3F, HandleOldDataPatch},
        {0x40, HandleOldDataPatch},     {0x41, HandleTileDataUpdate},  {0x42, HandleArtUpdate},
        {0x43, HandleOldDataPatch},     {0x44, HandleOldDataPatch},    {0x45, HandleOldDataPatch},
        {0x4F, HandleGlobalLight},      {0x54, HandleSoundEffect},     {0x56, HandleMapPins},
        {0x57, HandleRegionRecord},     {0x5B, HandleGameTime},        {0x5C, HandleIgnoredMessage},
        {0x65, HandleWeather},          {0x69, HandleIgnoredMessage},  {0x6A, HandleIgnoredMessage},
        {0x6D, HandlePlayMusic},        {0x6E, HandleMobileAnimation}, {0x70, HandleGraphicEffect},
        {0x72, HandleWarMode},          {0x73, HandlePingReply},       {0x7B, HandleSequenceStart},
        {0x88, HandleOpenPaperdoll},    {0x8B, HandleSignGump},        {0x90, HandleMapDisplay},
        {0x92, HandleVersionedMulti},   {0x94, HandleVersionedData},   {0x97, HandleWalkResync},
        {0xA5, HandleOpenBrowser},      {0xAA, HandleCombatant},       {0xAF, HandleDeathAnimation},
        {0xB5, HandlePingReply},        {0xBA, HandleQuestArrow},      {0xBB, HandleIgnoredMessage},
        {0xBC, HandleSeason},           {0xC0, HandleGraphicEffectEx}, {0xC6, HandleOneFlag},
        {0xC7, HandleGraphicEffectEx2}, {0xC8, HandleUpdateRange},     {0xC9, HandleIgnoredMessage},
        {0xCA, HandleIgnoredMessage},   {0xD6, HandleItemProperties},  {0xD7, HandleTypedCommand},
        {0xD8, HandleHouseDesign},
    };
    // Ids may share a handler, as 0x73 and 0xB5 do.
    for (const auto& h : HANDLERS)
        PacketManager::SetHandler(h.id, h.handler);
}
