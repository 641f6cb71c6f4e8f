/*
 * Carries requests from network events, sequences and the weather to the sound, music, gump, world
 * and clock code that fulfils them. Three service objects share one static holder. Install hands
 * their addresses to EventMessages, CSequence and WeatherManager, which then call back through
 * them, and Uninstall withdraws the pointers again. The methods keep no data of their own: what
 * they change lives in the state of the managers they forward to.
 */
#include "app/EventShell.h"

#include "app/AppGameWindows.h"
#include "app/CApp.h"
#include "app/FrameClock.h"
#include "app/MainWindow.h"
#include "app/PlayerServices.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/VTReport.h"
#include "gumps/GumpManager.h"
#include "gumps/MissileGump.h"
#include "gumps/TextManager.h"
#include "render/DrawItem.h"
#include "render/GraphicManager.h"
#include "testhook/ZarnEvents.h"
#include "windows/CourseGump.h"
#include "windows/FightingGump.h"
#include "windows/PointerGump.h"
#include "windows/SignGump.h"
#include "windows/TargetGump.h"
#include "windows/WeatherManager.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <climits>

namespace {

namespace eventshell {

// The adapters sit together here because their consumers are given plain pointers to them, which
// must stay valid from Install until Uninstall.
struct State {
    AppEventServices events;
    AppSequenceServices sequences;
    AppWeatherServices weather;
};

State& state()
{
    // Built on the first call and kept until the program exits, so the addresses handed out by
    // Install do not move.
    static State s;
    return s;
}

} // namespace eventshell

// Shared by the event, season, weather and sequence sounds. Coordinates are narrowed to 16 bits
// without a range check, so an x of 70000 would be played at 4464.
void PlayPositionedSound(int soundId, int x, int y, int z)
{
    SoundPosition at;
    at.x = static_cast<int16_t>(x);
    at.y = static_cast<int16_t>(y);
    at.z = static_cast<int16_t>(z);
    SoundManager::PlaySoundAt(soundId, at, 1.0f, false, 0, false);
}

} // namespace

void AppEventServices::graphicEffect(const GraphicEffectRequest& e)
{
    // Hue and render mode travel only with a hued request; the plain call drops both, whatever the
    // request holds in them.
    if (e.hued)
        CreateGraphicEffectHued(e.kind, e.source, e.target, e.graphic, e.sourceX, e.sourceY, e.sourceZ,
                                e.targetX, e.targetY, e.targetZ, e.speed, e.duration, e.reverse, e.bounce,
                                e.fixedDirection, e.explode, e.hue, e.renderMode);
    else
        CreateGraphicEffect(e.kind, e.source, e.target, e.graphic, e.sourceX, e.sourceY, e.sourceZ, e.targetX,
                            e.targetY, e.targetZ, e.speed, e.duration, e.reverse, e.bounce, e.fixedDirection,
                            e.explode);
}

void AppEventServices::modalMessage(const char* text)
{
    CGumpManager::OpenModalMessage(text, nullptr, false, false, false);
}

void AppEventServices::setGameClock(int hour, int minute, int steps)
{
    // All three fields are overwritten unchecked, and AdvanceGameClock counts on from them, so
    // callers must keep to the ranges given for GameClockState.
    GameClockState& clock = FrameClock::state().gameClock;
    clock.hours = hour;
    clock.minutes = minute;
    clock.steps = steps;
}

// A temperature of 251 arrives as an int and becomes -5 through the narrowing cast.
void AppEventServices::weather(int type, int count, int temperature)
{
    // The temperature byte is signed.
    WeatherManager::SetWeather(type, count, static_cast<int8_t>(temperature));
}

void AppEventServices::ambientSound(int soundId)
{
    SoundManager::SetAmbientSound(soundId);
}

void AppEventServices::soundAt(int soundId, int x, int y, int z)
{
    PlayPositionedSound(soundId, x, y, z);
}

bool AppEventServices::chartShown(CMapObj* map)
{
    return CCourseGump::Of(map) != nullptr;
}

void AppEventServices::openChart(CMapObj* map, int art, int left, int top, int right, int bottom, int width,
                                 int height)
{
    // One chart per map: a second request raises the window already open and ignores the new art,
    // bounds and size.
    if (CCourseGump* open = CCourseGump::Of(map)) {
        open->BringToFront(false);
        return;
    }
    CGumpManager::AddGump(new CCourseGump(0, 0, art, map, left, top, right, bottom, width, height), nullptr);
}

void AppEventServices::chartPinsChanged(CMapObj* map)
{
    // A map without an open chart has nothing to redraw, so the change is passed over.
    if (CCourseGump* chart = CCourseGump::Of(map))
        chart->Redraw();
}

void AppEventServices::chartEditing(CMapObj* map, bool editing)
{
    if (CCourseGump* chart = CCourseGump::Of(map))
        chart->SetEditing(editing);
}

void AppEventServices::systemMessage(int hue, int font, const char* text)
{
    TextManager::SystemMessage(hue, font, text);
}

// Converts unsigned fields to the signed ones UpdateArt takes. An artId above INT_MAX becomes -1
// instead of wrapping to some other negative number.
void AppEventServices::updateArt(const uint8_t* record, uint32_t length, uint32_t artId, uint32_t mode,
                                 uint32_t extra)
{
    // Ids outside the art's range go to UpdateArt, which refuses them itself.
    const int id = artId > INT_MAX ? -1 : static_cast<int>(artId);
    // A count of -1 means there is no record: either the mode is 0xFFFFFFFF or the pointer is
    // null. A real length is capped at INT_MAX, so the cast cannot turn it negative and have it
    // mistaken for that marker. A length of 0 with a record stays 0 and still passes the pointer.
    const int bytes =
        mode == 0xFFFFFFFFu || !record ? -1 : static_cast<int>(std::min<uint32_t>(length, INT_MAX));
    render::GraphicManager::UpdateArt(bytes < 0 ? nullptr : record, id, bytes, static_cast<int32_t>(extra));
}

void AppEventServices::playMusic(int song)
{
    MusicManager::PlayRegionSong(song);
}

void AppEventServices::warMode(int flag, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // The bytes are stored both here and in the fighting window's state before the mode is
    // applied, so whatever ApplyWarMode sets off finds the new values in place.
    CApp::SetWarModeBytes(b1, b2, b3);
    // The same three bytes are the fighting style the window opens with next.
    CFightingGump::state().remembered = CFightingGump::Choice{b1, b2, b3};
    CApp::ApplyWarMode(flag);
}

void AppEventServices::openPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags)
{
    // The event is posted only if a window came back, and only then is the mobile's serial read.
    // Bit 0 of the flags is passed on as a bool: 0x03 gives true, 0x02 gives false.
    if (CGump* window = GameWindowHooks::OpenPaperdoll(mobile, title, flags))
        ZarnEvents::PostPaperdoll(window, mobile->serial, title, (flags & 0x01) != 0);
}

// The first string is deliberately left unnamed; only the second reaches the sign window.
void AppEventServices::openSign(uint32_t serial, int art, const std::string&, const std::string& second)
{
    CSignGump::Open(serial, art, second);
}

void AppEventServices::openBrowser(const std::string& address)
{
    // Full screen is left before the page is requested, so that the browser has a desktop to
    // appear on.
    LeaveFullScreen();
    PlayerServices::OpenWebPage(address);
}

void AppEventServices::combatantChanged(uint32_t previous, uint32_t current)
{
    // Both the old and the new combatant are marked for redrawing, since each may look different
    // after the change. Serial 0 means nobody and skips the lookup; a serial with no object is
    // skipped too.
    for (uint32_t serial : {previous, current})
        if (CDynamicObj* obj = serial ? CObjectManager::GetObjBySerial(serial) : nullptr)
            DirtyRect_DrawItem(obj);
    // The IsMobile test must come before the downcast, because a serial can also resolve to an
    // object that is not a mobile.
    if (CDynamicObj* obj = current ? CObjectManager::GetObjBySerial(current) : nullptr;
        obj && obj->IsMobile())
        ShowCombatantGump(static_cast<CMobile*>(static_cast<CObj*>(obj)));
}

void AppEventServices::questArrow(int x, int y, bool active)
{
    PointerArrow::Show(x, y, active);
}

void AppEventServices::seasonSound(int x, int y, int z)
{
    PlayPositionedSound(EventMessages::SEASON_SOUND, x, y, z);
}

void AppEventServices::typedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list)
{
    // The event is handled before it is logged, and the log gives the number of arguments, not
    // their values.
    HandleTypedCommandEvent(sub, serial, list);
    VTReport::message("World: typed command %u for 0x%08X with %zu arguments.\n", sub, serial,
                      list.items.size());
}

void AppWeatherServices::playSound(int soundId)
{
    SoundManager::PlaySound(soundId, 0, 0, false, 0, false);
}

void AppWeatherServices::playSoundAt(int soundId, int x, int y, int z)
{
    PlayPositionedSound(soundId, x, y, z);
}

bool AppSequenceServices::playEffect(CSequence* sequence, int type, const SequenceEffectData& data)
{
    return PlaySequenceEffect(sequence, type, data);
}

void AppSequenceServices::playSound(int soundId, int x, int y, int z)
{
    PlayPositionedSound(soundId, x, y, z);
}

namespace EventShell {

void Install()
{
    // Services are set before WeatherManager starts, so a sound it asks for during startup already
    // has a receiver.
    EventMessages::SetServices(&eventshell::state().events);
    CSequence::SetServices(&eventshell::state().sequences);
    WeatherManager::SetServices(&eventshell::state().weather);
    WeatherManager::startup();
}

// The order differs by consumer: the weather shuts down while its services are still set, whereas
// CSequence and EventMessages are reset after theirs are withdrawn, so those resets cannot call
// back into the client.
void Uninstall()
{
    EventMessages::SetServices(nullptr);
    CSequence::SetServices(nullptr);
    CSequence::Reset();
    WeatherManager::shutdown();
    WeatherManager::SetServices(nullptr);
    EventMessages::Reset();
}

} // namespace EventShell
