// The server's visual and environmental events and its small notices: graphic effects, mobile
// animations and deaths, effect sequences, light, the game clock, weather, sounds, charts and
// their pins, the data edits of a direct server, music, war mode, the paperdoll and sign
// windows, the combatant, the quest arrow, the season and the view range. What lies above the
// network (effects, sound, music, windows, the clock) is reached through EventMessageServices;
// its defaults do nothing, so the handlers run alone in tests and tools.
#pragma once

#include "core/ServiceSlot.h"
#include "net/PacketReader.h"
#include "net/TypedCommand.h"

#include <cstdint>
#include <string>

class CObj;
class CMobile;
class CMapObj;

// One graphic effect as the server describes it (0x70, 0xC0, 0xC7). Source and target are the
// mobiles the serials name, or null: the effect then uses the coordinates. A request lives only
// within its handler's call, so they stay raw; the effect keeps its mobiles with their identity.
struct GraphicEffectRequest {
    int kind = 0;              // 0 moving, 1 lightning, 2 fixed at the source cell, 3 fixed on the source
    CMobile* source = nullptr; // kept raw: lives within its handler call
    CMobile* target = nullptr; // kept raw: lives within its handler call
    int graphic = 0;
    int sourceX = 0, sourceY = 0, sourceZ = 0;
    int targetX = 0, targetY = 0, targetZ = 0;
    int speed = 0, duration = 0;
    bool reverse = false, bounce = false, fixedDirection = false, explode = false;
    bool hued = false;
    int32_t hue = 0, renderMode = 0;
};

class EventMessageServices {
public:
    virtual ~EventMessageServices() = default;

    // Effects and the sequence's refusals.
    virtual void graphicEffect(const GraphicEffectRequest& /*request*/) = 0;
    virtual void modalMessage(const char* /*text*/) = 0;

    // Surroundings.
    virtual void setGameClock(int /*hour*/, int /*minute*/, int /*steps*/) = 0;
    virtual void weather(int /*type*/, int /*count*/, int /*temperature*/) = 0;
    virtual void ambientSound(int /*soundId*/) = 0;
    virtual void soundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) = 0;

    // The chart window of a map item: whether one is open, opened, its pins changed, its editing
    // state.
    virtual bool chartShown(CMapObj* /*map*/) = 0;
    virtual void openChart(CMapObj* /*map*/, int /*art*/, int /*left*/, int /*top*/, int /*right*/,
                           int /*bottom*/, int /*width*/, int /*height*/) = 0;
    virtual void chartPinsChanged(CMapObj* /*map*/) = 0;
    virtual void chartEditing(CMapObj* /*map*/, bool /*editing*/) = 0;
    virtual void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) = 0;

    // A direct server's art edit: the record (null: clear it) of `length` bytes.
    virtual void updateArt(const uint8_t* /*record*/, uint32_t /*length*/, uint32_t /*artId*/,
                           uint32_t /*mode*/, uint32_t /*extra*/) = 0;

    // Notices.
    virtual void playMusic(int /*song*/) = 0;
    // The three bytes go back with the next war-mode request.
    virtual void warMode(int /*flag*/, uint8_t /*b1*/, uint8_t /*b2*/, uint8_t /*b3*/) = 0;
    virtual void openPaperdoll(CMobile* /*mobile*/, const std::string& /*title*/, uint8_t /*flags*/) = 0;
    virtual void openSign(uint32_t /*serial*/, int /*art*/, const std::string& /*first*/,
                          const std::string& /*second*/) = 0;
    virtual void openBrowser(const std::string& /*address*/) = 0;
    // The combatant changed; both serials are redrawn, the new one (when non-zero and known)
    // shows its target bar.
    virtual void combatantChanged(uint32_t /*previous*/, uint32_t /*current*/) = 0;
    virtual void questArrow(int /*x*/, int /*y*/, bool /*active*/) = 0;
    // After a season change that reached the desolation.
    virtual void seasonSound(int /*x*/, int /*y*/, int /*z*/) = 0;

    // A typed command 0xD7 from the server, for the automation hook.
    virtual void typedCommandEvent(uint16_t /*sub*/, uint32_t /*serial*/, const TypedArg& /*list*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullEventMessageServices : public EventMessageServices {
public:
    void graphicEffect(const GraphicEffectRequest& /*request*/) override {}
    void modalMessage(const char* /*text*/) override {}
    void setGameClock(int /*hour*/, int /*minute*/, int /*steps*/) override {}
    void weather(int /*type*/, int /*count*/, int /*temperature*/) override {}
    void ambientSound(int /*soundId*/) override {}
    void soundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) override {}
    void openChart(CMapObj* /*map*/, int /*art*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                   int /*width*/, int /*height*/) override
    {
    }
    bool chartShown(CMapObj* /*map*/) override { return false; }
    void chartPinsChanged(CMapObj* /*map*/) override {}
    void chartEditing(CMapObj* /*map*/, bool /*editing*/) override {}
    void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) override {}
    void updateArt(const uint8_t* /*record*/, uint32_t /*length*/, uint32_t /*artId*/, uint32_t /*mode*/,
                   uint32_t /*extra*/) override
    {
    }
    void playMusic(int /*song*/) override {}
    void warMode(int /*flag*/, uint8_t /*b1*/, uint8_t /*b2*/, uint8_t /*b3*/) override {}
    void openPaperdoll(CMobile* /*mobile*/, const std::string& /*title*/, uint8_t /*flags*/) override {}
    void openSign(uint32_t /*serial*/, int /*art*/, const std::string& /*first*/,
                  const std::string& /*second*/) override
    {
    }
    void openBrowser(const std::string& /*address*/) override {}
    void combatantChanged(uint32_t /*previous*/, uint32_t /*current*/) override {}
    void questArrow(int /*x*/, int /*y*/, bool /*active*/) override {}
    void seasonSound(int /*x*/, int /*y*/, int /*z*/) override {}
    void typedCommandEvent(uint16_t /*sub*/, uint32_t /*serial*/, const TypedArg& /*list*/) override {}
};

namespace EventMessages {

constexpr int MAX_SOUND_ID = 1237;
constexpr int SEASON_DESOLATION = 4;
constexpr int SEASON_SOUND = 581;

struct State {
    uint32_t combatant = 0;
    ServiceSlot<EventMessageServices, NullEventMessageServices> services;
};
State& state();

void SetServices(EventMessageServices* services);
EventMessageServices& Services();
void Reset();

// The season rule for a message on connection state (current season, flag, new season, the
// "Desolation" option): the season that results.
int NextSeason(int current, int season, bool flag, bool desolation);

} // namespace EventMessages

// Effects, animations and sequences.
void HandleGraphicEffect(PacketReader& message);    // 0x70
void HandleGraphicEffectEx(PacketReader& message);  // 0xC0
void HandleGraphicEffectEx2(PacketReader& message); // 0xC7
void HandleMobileAnimation(PacketReader& message);  // 0x6E
void HandleDeathAnimation(PacketReader& message);   // 0xAF
void HandleSequenceStart(PacketReader& message);    // 0x7B

// Surroundings and the data edits.
void HandleGlobalLight(PacketReader& message);     // 0x4F
void HandleGameTime(PacketReader& message);        // 0x5B
void HandleWeather(PacketReader& message);         // 0x65
void HandleSoundEffect(PacketReader& message);     // 0x54
void HandlePathfindRequest(PacketReader& message); // 0x38
void HandleMapDisplay(PacketReader& message);      // 0x90
void HandleMapPins(PacketReader& message);         // 0x56
void HandleRegionRecord(PacketReader& message);    // 0x57
void HandleIgnoredMessage(PacketReader& message);  // 0x5C, 0x69, 0x6A, 0xBB, 0xC9, 0xCA
void HandleTileDataUpdate(PacketReader& message);  // 0x41
void HandleArtUpdate(PacketReader& message);       // 0x42
void HandleVersionedMulti(PacketReader& message);  // 0x92
void HandleVersionedData(PacketReader& message);   // 0x94
void HandleOldDataPatch(PacketReader& message);    // 0x3E, 0x3F, 0x40, 0x43, 0x44, 0x45

// Notices.
void HandlePlayMusic(PacketReader& message);     // 0x6D
void HandlePingReply(PacketReader& message);     // 0x73, 0xB5
void HandleWarMode(PacketReader& message);       // 0x72
void HandleOpenPaperdoll(PacketReader& message); // 0x88
void HandleSignGump(PacketReader& message);      // 0x8B
void HandleWalkResync(PacketReader& message);    // 0x97
void HandleOpenBrowser(PacketReader& message);   // 0xA5
void HandleCombatant(PacketReader& message);     // 0xAA
void HandleQuestArrow(PacketReader& message);    // 0xBA
void HandleSeason(PacketReader& message);        // 0xBC
void HandleOneFlag(PacketReader& message);       // 0xC6
void HandleUpdateRange(PacketReader& message);   // 0xC8

// The typed command 0xD7 from the server.
void HandleTypedCommand(PacketReader& message);

// Installs every handler above in the dispatcher.
void RegisterEventHandlers();
