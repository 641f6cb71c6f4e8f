#include "app/WorldShell.h"

#include "app/CApp.h"
#include "app/EventShell.h"
#include "app/PlayerServices.h"
#include "core/PointerRegistry.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpManagerState.h"
#include "gumps/PopupMenu.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlers.h"
#include "world/ItemPropManager.h"
#include "world/Obj.h"

namespace {

struct State {
    AppWorldMessageServices world;
    AppWalkServices walk;
    AppUpdateRangeServices range;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

bool AppWorldMessageServices::openGump(CDynamicObj* obj, uint32_t serial, int gumpId, bool container)
{
    VTReport::message("World: window %d for 0x%08X%s.\n", gumpId, serial, container ? " (container)" : "");
    return CGumpManager::OpenGump(obj, gumpId, nullptr, container, false) != nullptr;
}

void AppWorldMessageServices::openSpellbook(CDynamicObj* book)
{
    VTReport::message("World: the spellbook window of 0x%08X waits for the game windows.\n",
                      book ? book->serial : 0);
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
    CGump* modal = CGumpManager::state().modal;
    if (modal && PointerRegistry::state().IsValid(modal))
        delete modal;
}

void AppWorldMessageServices::systemMessage(int hue, int font, const char* text)
{
    TextManager::SystemMessage(hue, font, text);
}

void AppWorldMessageServices::beginTargeting()
{
    PlayerServices::BeginTargeting();
}

void AppWorldMessageServices::endTargeting()
{
    PlayerServices::EndTargeting();
}

void AppWorldMessageServices::extendedMessage(uint16_t sub, const uint8_t* message, uint32_t length,
                                              uint32_t offset)
{
    if (sub == 0x14 && offset <= length)
        CPopupMenuMgr::HandleMenuMessage(message + offset, length - offset);
}

void AppWorldMessageServices::itemPropertyRevision(uint32_t serial, uint32_t revision)
{
    CItemPropManager::HandleRevision(serial, revision);
}

bool AppWalkServices::hasGameSocket()
{
    return GetCurrentGameSocket() != nullptr;
}

void AppWalkServices::sendWalkRequest(uint8_t direction, uint8_t sequence, uint32_t key)
{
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
    WorldMessages::SetServices(&state().world);
    WalkQueue::SetServices(&state().walk);
    UpdateRange::SetServices(&state().range);
    EventShell::Install();
    RegisterWorldHandlers();
}

void Uninstall()
{
    WorldMessages::SetServices(nullptr);
    WalkQueue::SetServices(nullptr);
    UpdateRange::SetServices(nullptr);
    EventShell::Uninstall();
}

} // namespace WorldShell
