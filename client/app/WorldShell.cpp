/*
 * Hands the client's windows, text, sound, effects and sockets to the code that handles world
 * messages, walking, the update range and mobile drawing. Those four each take a service object,
 * and one static state owns all of the objects; WorldShell::Install passes out their addresses and
 * registers the packet handlers, and Uninstall takes the addresses back. Most methods forward a
 * single call, so the rules worth knowing sit in the few that decide something: matching windows
 * to a serial, cutting up extended messages, choosing a moving effect and applying diff lists.
 * Calls run one way, from a handler or the walk code through a service to a window or manager.
 * Install has to come before the first world message or walk step.
 */
#include "app/WorldShell.h"

#include "app/AppDrawServices.h"
#include "app/AppGameWindows.h"
#include "app/AppGumpShell.h"
#include "app/CApp.h"
#include "app/EventShell.h"
#include "app/MouseManager.h"
#include "app/PlayerServices.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "gumps/BarkGump.h"
#include "gumps/DamageNumbersGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/DragGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpManagerState.h"
#include "gumps/InputControlGump.h"
#include "gumps/MissileGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieceWindows.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/Messenger.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "net/PacketManager.h"
#include "net/PacketReader.h"
#include "net/WorldHandlers.h"
#include "render/WorldFrame.h"
#include "windows/ContainerGump.h"
#include "windows/GameWindowServices.h"
#include "windows/ItemPropGump.h"
#include "windows/PartyChatGump.h"
#include "windows/PartyGump.h"
#include "windows/ProfileGump.h"
#include "windows/RadarGump.h"
#include "windows/ShopGump.h"
#include "windows/SkillGump.h"
#include "windows/SpellbookGump.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"
#include "windows/WeaponAbilities.h"
#include "windows/WeatherManager.h"
#include "world/ItemPropManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/Obj.h"

namespace {

namespace worldshell {

// The service objects keep their place for the whole run, because Install gives out raw pointers
// to them.
struct State {
    AppWorldMessageServices world;
    AppWalkServices walk;
    AppUpdateRangeServices range;
    AppDrawServices draw;
};

State& state()
{
    // Made on the first call and kept until the process ends, so pointers given out by Install
    // outlive Uninstall, and a second Install in the same process hands out the same objects
    // again.
    static State s;
    return s;
}

// The windows the server names by kind when it closes them; Status, Party and Profile have
// their own closing rules.
bool IsWindowOfKind(CGump* g, WindowKind kind)
{
    switch (kind) {
    case WindowKind::Paperdoll:
        return g->IsPaperdoll();
    case WindowKind::Status:
        return g->IsStatusGump();
    case WindowKind::Text:
        return g->IsTextGump();
    case WindowKind::Skill:
        return g->IsSkillGump();
    case WindowKind::Spellbook:
        return g->IsSpellbookGump();
    case WindowKind::Options:
        return g->IsOptionsGump();
    case WindowKind::Radar:
        return g->IsRadarGump();
    case WindowKind::Chat:
        return g->IsChatGump();
    case WindowKind::Shop:
        return g->IsShopGump();
    case WindowKind::Container:
        return g->IsContainerGump();
    // A kind without a case matches no window, so closing it does nothing. Party and Profile would
    // end here, but closeWindows deals with both before asking; Status does come through this
    // switch.
    default:
        return false;
    }
}

} // namespace worldshell

} // namespace

void AppWorldMessageServices::closeShopWindows(uint32_t vendor)
{
    CShopGump::CloseFor(vendor);
}

void AppWorldMessageServices::refreshShopWindows(uint32_t vendor)
{
    CShopGump::RefreshFor(vendor);
}

bool AppWorldMessageServices::openGump(CDynamicObj* obj, uint32_t serial, int gumpId, bool container)
{
    // Written before the attempt, so the log names the window even when none opens; the result
    // tells the caller which it was.
    VTReport::message("World: window %d for 0x%08X%s.\n", gumpId, serial, container ? " (container)" : "");
    return CGumpManager::OpenGump(obj, gumpId, nullptr, container, false) != nullptr;
}

void AppWorldMessageServices::closeRadar()
{
    CRadarGump::Close();
}

bool AppWorldMessageServices::reopenQueueWaiting()
{
    return !DesktopReopenQueue::Idle();
}

// Takes a window that has just opened off the desktop's reopen queue. The window is looked up by
// its owner's serial; when no container or spellbook window belongs to that serial, the queue is
// left as it was.
void AppWorldMessageServices::desktopWindowOpened(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        const CObj* owner = g->owner;
        // The order of the tests matters: a window may have no owner, and the serial can be read
        // only after IsDynamic has shown that the cast is valid.
        if (!owner || !owner->IsDynamic() || static_cast<const CDynamicObj*>(owner)->serial != serial)
            continue;
        // The same object can own other kinds of window, such as a status bar; those are passed
        // over and the search goes on.
        if (g->IsContainerGump() || g->IsSpellbookGump()) {
            // The window goes into the argument for its kind and the other one stays null, so a
            // spellbook is passed as (serial, null, window).
            DesktopReopenQueue::Remove(serial, g->IsContainerGump() ? g : nullptr,
                                       g->IsSpellbookGump() ? g : nullptr);
            // Only the first match in list order is reported; one call stands for one opened
            // window.
            return;
        }
    }
}

void AppWorldMessageServices::openSpellbook(CDynamicObj* book)
{
    OpenSpellbookWindow(book);
}

void AppWorldMessageServices::clearActiveAbility()
{
    ClearActiveAbility();
}

void AppWorldMessageServices::containerContentsChanged(CDynamicObj* container)
{
    GameWindowHooks::ContainerContentsChanged(container);
}

void AppWorldMessageServices::closeTransientGumps()
{
    CGumpManager::CloseTransientGumps();
}

void AppWorldMessageServices::closeGenericGump(uint32_t gumpId, uint32_t buttonId)
{
    CGumpManager::CloseGenericGump(gumpId, buttonId);
}

void AppWorldMessageServices::closeModalMessage()
{
    // Deleted on the spot, not through DeleteLater as in closeWindows, so no caller may still be
    // using the modal window when this returns. With nothing modal it does nothing.
    if (CGump* modal = CGumpManager::state().modal)
        delete modal;
}

void AppWorldMessageServices::systemMessage(int hue, int font, const char* text)
{
    TextManager::SystemMessage(hue, font, text);
}

void AppWorldMessageServices::beginTargeting()
{
    // The server's request takes over a target the client started itself (a window's, a named
    // action's): the player's next answer is the server's, or the server would wait behind a target
    // that ends without answering it.
    TheAppGumpShell().DropPendingTarget();
    // The client's own target is dropped before this point and the server's begins after it, so
    // the drop cannot touch the new target.
    PlayerServices::state().actionPending = false;
    PlayerServices::BeginTargeting();
}

void AppWorldMessageServices::endTargeting()
{
    PlayerServices::EndTargeting();
}

// no test sees this: only a text field that picks a mobile asks the server for a name, and no
// window of this client makes such a field yet (nothing sets targetMobile), so no answer is ever
// awaited; a window with one would show it: the field taking the name the 0x98 answer carries.
void AppWorldMessageServices::nameAnswer(const std::string& name)
{
    CInputControlGump::AnswerNameQuery(name);
}

void AppWorldMessageServices::extendedMessage(uint16_t sub, const uint8_t* message, uint32_t length,
                                              uint32_t offset)
{
    // The lengths are unsigned: without the test, length 5 and offset 7 would give a remainder of
    // 4294967294 instead of -2. An offset equal to the length passes and hands over zero bytes.
    if (sub == 0x14 && offset <= length)
        CPopupMenuMgr::HandleMenuMessage(message + offset, length - offset);
    // Help receives the whole message with its offset, where the popup menu receives a pointer
    // already moved forward.
    if (sub == 0x17)
        ContextHelpManager::HandleHelpMessage(message, length, offset);
    // The offset counts from the start of the message, but the reader is moved on from the end of
    // its header, so the header size comes off first: with a header of 3 and an offset of 5, two
    // bytes are skipped. An offset inside the header, or a skip that fails, drops the message.
    if (sub == 0x22) {
        PacketReader damage(message, length);
        if (offset >= damage.HeaderSize() && damage.Skip(offset - damage.HeaderSize()))
            OnDamageMessage(damage);
    }
}

void AppWorldMessageServices::label(CObj* obj, const char* text, int hue, int font)
{
    // A missing object or text is ignored. Hue and font keep only their low 16 bits, so 0x10005
    // would arrive as 5.
    if (obj && text)
        obj->AddBark(text, static_cast<uint16_t>(hue), static_cast<uint16_t>(font), nullptr, false);
}

bool AppWorldMessageServices::statReport()
{
    return Options::state().StatReport != 0;
}

bool AppWorldMessageServices::showIncomingNames()
{
    return Options::state().ShowIncomingNames != 0;
}

void AppWorldMessageServices::loadDiffLists()
{
    // The counts come from the state of the world messages, so the message that carries them must
    // have been stored there before this is called.
    const WorldMessages::State& s = WorldMessages::state();
    for (int facet = 0; facet < 4; ++facet)
        CDHDCache::SetDiffCounts(facet, static_cast<int>(s.staticsDiffs[facet]),
                                 static_cast<int>(s.mapDiffs[facet]));
    // Loaded once, after the counts of all four facets (0 to 3) are set.
    CDHDCache::LoadDiffLists();
    // Blocks already read came from the files without the patches.
    if (CApp::InWorld())
        MapManager::ReloadTerrain();
}

void AppWorldMessageServices::helpMail(const std::string& address, const std::string& name,
                                       const std::string& subject, const std::string& body)
{
    MessengerHelpMail(address, name, subject, body);
}

void AppWorldMessageServices::itemPropertyLabel(CDynamicObj* obj, uint32_t header,
                                                const std::vector<ItemPropertyEntry>& entries, bool brackets)
{
    ShowItemPropertyLabel(obj, header, entries, brackets);
}

void AppWorldMessageServices::skillsChanged(int type)
{
    SkillWindows::SkillsChanged(type);
}

void AppWorldMessageServices::skillValueArriving(int skill, uint16_t value)
{
    SkillWindows::SkillValueArriving(skill, value);
}

void AppWorldMessageServices::itemPropertyRevision(uint32_t serial, uint32_t revision)
{
    CItemPropManager::HandleRevision(serial, revision);
}

void AppWorldMessageServices::movingEffect(int graphic, CMobile* from, int fx, int fy, int fz, CMobile* to,
                                           int tx, int ty, int tz)
{
    // The item flies at speed 5, unturned, and does not explode.
    constexpr int SPEED = 5;
    // An end that has a mobile is tied to that mobile and its coordinates are ignored; an end
    // without one uses them. With only the target known, the item starts at fx, fy, fz and ends at
    // the mobile.
    if (from && to)
        CreateMovingEffectObjToObj(graphic, from, to, SPEED, true, false);
    else if (from)
        CreateMovingEffectObjToLoc(graphic, from, tx, ty, tz, SPEED, true, false);
    else if (to)
        CreateMovingEffectLocToObj(graphic, fx, fy, fz, to, SPEED, true, false);
    else
        CreateMovingEffectLocToLoc(graphic, fx, fy, fz, tx, ty, tz, SPEED, true, false);
}

bool AppWorldMessageServices::hasStatusWindow(CMobile* mobile)
{
    return mobile && StatusWindows::FindBySerial(mobile->serial) != nullptr;
}

// Serial 0 closes every window of the kind; any other serial closes only the windows that belong
// to it.
void AppWorldMessageServices::closeWindows(WindowKind kind, uint32_t serial)
{
    switch (kind) {
    case WindowKind::Party:
        // The party window shows no object, so only a close naming no serial reaches it.
        if (PartyGump* party = PartyGump::Current(); party && serial == 0)
            CGumpManager::DeleteLater(party);
        break;
    case WindowKind::Profile:
        // Profiles are matched by the serial stored in the window itself, not by a shown object as
        // in the default case.
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsProfileGump() && (serial == 0 || static_cast<CProfileGump*>(g)->serial == serial))
                CGumpManager::DeleteLater(g);
        break;
    default:
        // DeleteLater leaves the window in place while the loop still needs its next pointer; a
        // direct delete here would make the step to the next window read freed memory.
        for (CGump* g = CGumpManager::Head(); g; g = g->next) {
            if (!worldshell::IsWindowOfKind(g, kind))
                continue;
            // A window matches a serial by the object it shows; one whose object went (a party
            // member's status bar kept while the member is out of sight) shows none.
            const CObj* shown = g->ShownObject();
            // With serial 0 the rest is not looked at, so windows without an object close too.
            // With a serial such as 0x1234, a window that shows nothing, or something that is not
            // dynamic, stays open.
            if (serial != 0 &&
                (!shown || !shown->IsDynamic() || static_cast<const CDynamicObj*>(shown)->serial != serial))
                continue;
            CGumpManager::DeleteLater(g);
        }
        break;
    }
}

void AppWorldMessageServices::statusChanged(uint32_t serial, bool objectKnown, bool rename, int pairs)
{
    StatusWindows::StatusChanged(serial, objectKnown, rename, pairs);
}

void AppWorldMessageServices::statLocksChanged(CMobile* mobile, int str, int dex, int intel)
{
    if (mobile)
        StatusWindows::StatLocksChanged(mobile->serial, str, dex, intel);
}

// The argument is unnamed because it has no effect: the bars close whatever value is passed.
void AppWorldMessageServices::closeTargetBars(uint32_t)
{
    // Every kind of bar goes, the combatant's too, not only the last target's; kind 3 is closed as
    // well though this client opens no bar of it.
    for (int kind = CTargetGump::LAST_TARGET; kind <= 3; ++kind)
        CloseTargetGumpOfKind(kind);
}

void AppWorldMessageServices::showLastTargetBar(CMobile* mobile)
{
    ShowLastTargetGump(mobile);
}

void AppWorldMessageServices::partyChanged(bool memberWindows)
{
    PartyWindows::PartyChanged(memberWindows);
}

void AppWorldMessageServices::partyText(const std::u16string& line, uint32_t)
{
    PartyChatMessage(line);
    // Seen whether or not the party chat window is open.
    UnicodeSystemMessage(Options::state().PartyMessageColor, 3, line, "ENU");
}

void AppWorldMessageServices::deleteDragGump()
{
    CDragGump::DeleteCurrent();
}

void AppWorldMessageServices::closeBankBox()
{
    CContainerGump::CloseBankWindow();
}

void AppWorldMessageServices::startDeathEffect()
{
    // Starts the dead screen whose counter deathScreenRunning reports to the walk code.
    WorldFrame::StartDeadScreen();
    DeleteWorldAndSystemLabels();
    MusicManager::PlaySong(MusicManager::DEATH_SONG, true, true);
}

void AppWorldMessageServices::setWarModeOff()
{
    // Tested first, so a call in peace mode changes nothing and SetWarMode is not run for it.
    if (CApp::IsWarMode())
        CApp::SetWarMode(0);
}

bool AppWalkServices::hasGameSocket()
{
    return GetCurrentGameSocket() != nullptr;
}

void AppWalkServices::viewMoved(int dx, int dy)
{
    // Effect windows and weather particles shift by the same step as the view, so that they keep
    // their place relative to the world.
    CGumpManager::MoveEffectGumps(dx, dy);
    WeatherManager::ShiftParticles(dx, dy);
    // Labels sit on the screen, not in the world: placed again now, or they trail their objects
    // by the step's slide until the next world step.
    PlaceSpeechLabels();
}

bool AppWalkServices::pointerOutsideWalkRange()
{
    return !MouseManager::InWalkRange();
}

void AppWalkServices::closeUnreachableContainers()
{
    CContainerGump::CloseOutOfReach();
}

void AppWalkServices::overheadText(CMobile* mobile, const char* text, bool speechHue)
{
    if (!mobile || !text)
        return;
    // Hue 0 and font 3 are the plain look; the speech settings are asked for only when the caller
    // wants the text to look like speech.
    uint16_t hue = 0, font = 3;
    if (speechHue)
        SpeechHueAndFont(false, hue, font);
    mobile->AddBark(text, hue, font, nullptr, false);
}

void AppWalkServices::playSound(int soundId)
{
    SoundManager::PlaySound(soundId, 0, 0, false, 0, false);
}

bool AppWalkServices::deathScreenRunning()
{
    return WorldFrame::DeadScreenCounter() != 0;
}

// Part of the world message services, though it stands among the walk methods.
void AppWorldMessageServices::weatherClear()
{
    WeatherManager::Clear();
}

void AppWalkServices::sendWalkRequest(uint8_t direction, uint8_t sequence, uint32_t key)
{
    // Sequence and key are sent just as the walk code gives them; nothing is kept here, so
    // counting steps and using up keys is the caller's job.
    PacketBuffer buffer(16);
    BuildWalkRequest(buffer, direction, sequence, key);
    SendPacket(buffer);
}

void AppWalkServices::sendResyncRequest()
{
    PacketBuffer buffer(8);
    BuildResyncRequest(buffer);
    SendPacket(buffer);
}

bool AppUpdateRangeServices::inGameWorld()
{
    return CApp::InWorld();
}

void AppUpdateRangeServices::sendUpdateRange(int range)
{
    PacketBuffer buffer(8);
    // Sent as one byte, so the caller must keep the range within 0 to 255: 18 goes out as 18, but
    // 256 would go out as 0.
    BuildUpdateRange(buffer, static_cast<uint8_t>(range));
    SendPacket(buffer);
}

void AppUpdateRangeServices::systemMessage(const char* text)
{
    TextManager::SystemMessage(0, 3, text);
}

namespace WorldShell {

void Install()
{
    // The services are set before any handler is registered, so a handler that runs finds them in
    // place.
    WorldMessages::SetServices(&worldshell::state().world);
    WalkQueue::SetServices(&worldshell::state().walk);
    UpdateRange::SetServices(&worldshell::state().range);
    mobiledraw::SetServices(&worldshell::state().draw);
    EventShell::Install();
    RegisterWorldHandlers();
    PacketManager::SetHandler(0xB8, HandleProfile);
    RegisterMahjongHandlers();
    InstallMahjongPieceWindows();
    GameWindows::Install();
}

void Uninstall()
{
    // Clears the pointers only; the objects live on in the static state, and the packet handlers
    // are not taken back here. WinMain calls this after the main loop has ended and the
    // connections are shut down, when no world message is being handled any more.
    WorldMessages::SetServices(nullptr);
    WalkQueue::SetServices(nullptr);
    UpdateRange::SetServices(nullptr);
    GameWindows::Uninstall();
    mobiledraw::SetServices(nullptr);
    EventShell::Uninstall();
}

} // namespace WorldShell
