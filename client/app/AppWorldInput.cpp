#include "app/AppWorldInput.h"

#include "app/AppGameWindows.h"
#include "app/AppGumpShell.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MouseManager.h"
#include "audio/SoundManager.h"
#include "gumps/DragGump.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "mahjong/MahjongBoard.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/DrawItem.h"
#include "windows/CourseGump.h"
#include "windows/MenuBarGump.h"
#include "windows/NewItemPropGump.h"
#include "windows/PartyRoster.h"
#include "windows/RadarGump.h"
#include "windows/StatusGump.h"
#include "world/Mobile.h"
#include "world/Obj.h"

namespace {

template <class Build> void SendInput(Build build)
{
    PacketBuffer buffer;
    build(buffer);
    SendPacket(buffer);
}

platform::Modifiers Keys()
{
    platform::Window* window = AppPlatform::GetWindow();
    return window ? window->modifiers() : platform::Modifiers{};
}

} // namespace

void AppWorldInput::sendLook(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildSingleClick(b, serial); });
}

void AppWorldInput::sendUse(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildDoubleClick(b, serial); });
}

void AppWorldInput::sendAttack(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildAttackRequest(b, serial); });
}

void AppWorldInput::sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container)
{
    SendInput([&](PacketBuffer& b) { BuildDropItem(b, serial, x, y, z, container); });
}

void AppWorldInput::sendEquip(uint32_t serial, uint8_t layer, uint32_t mobile)
{
    SendInput([&](PacketBuffer& b) { BuildEquipItem(b, serial, layer, mobile); });
}

void AppWorldInput::sendMobileQuery(uint8_t type, uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildMobileQuery(b, type, serial); });
}

void AppWorldInput::sendHelpRequest(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) {
        BuildObjectHelpRequest(b, serial, 0, LanguageManager::getUserLanguageCodeString());
    });
}

void AppWorldInput::sendPopupRequest(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildPopupRequest(b, serial); });
}

void AppWorldInput::sendPopupChoice(uint32_t serial, uint16_t tag)
{
    SendInput([&](PacketBuffer& b) { BuildPopupChoice(b, serial, tag); });
}

void AppWorldInput::hoverItemProperties(uint32_t serial)
{
    if (serial)
        CNewItemPropGump::ShowFor(serial, false, true);
    else
        CNewItemPropGump::Hide();
}

void AppWorldInput::showItemProperties(uint32_t serial)
{
    CNewItemPropGump::ShowFor(serial, true, true);
}

void AppWorldInput::pressPos(int& x, int& y)
{
    MouseManager::GetPressPos(x, y);
}

uint32_t AppWorldInput::pressSerial()
{
    return MouseManager::GetPressSerial();
}

bool AppWorldInput::shiftAtRelease()
{
    return MouseManager::ShiftAtRelease();
}

bool AppWorldInput::altHeld()
{
    return Keys().alt;
}

bool AppWorldInput::ctrlHeld()
{
    return Keys().ctrl;
}

int AppWorldInput::cursorKind()
{
    return MouseManager::GetCursor();
}

int AppWorldInput::pointerDirection(bool anyPosition)
{
    return MouseManager::GetDirection(anyPosition);
}

namespace {

// A client-side target (a named action, a macro) answers before the server's request.
bool ServerTargetAsked()
{
    return TheAppGumpShell().PendingTarget() == nullptr && WorldMessages::state().target.active;
}

} // namespace

bool AppWorldInput::targeting()
{
    return CApp::IsTargeting() && (TheAppGumpShell().PendingTarget() != nullptr || ServerTargetAsked());
}

int AppWorldInput::targetKind()
{
    return ServerTargetAsked() ? WorldMessages::state().target.type : 0;
}

int AppWorldInput::targetMode()
{
    return ServerTargetAsked() ? WorldMessages::state().target.cursorFlags : 0;
}

void AppWorldInput::answerTarget(CDrawItem* candidate)
{
    if (GumpTargetCallback target = TheAppGumpShell().PendingTarget()) {
        target(candidate && candidate->IsObject() ? static_cast<CObj*>(candidate) : nullptr);
        return;
    }
    if (WorldMessages::state().target.active)
        SendTargetObject(candidate);
}

void AppWorldInput::suspendTargeting()
{
    // The handler stays: the confirmation's YES answers through it.
    CApp::SetTargeting(false);
}

void AppWorldInput::cancelTarget()
{
    if (ServerTargetAsked())
        SendTargetCancel();
    else
        CApp::SetTargeting(false);
}

bool AppWorldInput::warMode()
{
    return CApp::IsWarMode();
}

void AppWorldInput::requestOwnPaperdoll()
{
    RequestOwnPaperdoll();
}

bool AppWorldInput::isPartyMember(uint32_t serial)
{
    return PartyRoster::IsMember(serial);
}

CGump* AppWorldInput::statusWindowFor(CMobile* mobile)
{
    if (!mobile)
        return nullptr;
    if (CStatusGump* open = StatusWindows::FindBySerial(mobile->serial))
        return open;
    // A bar pulled out of the world follows the pointer from its first move: the press is pending.
    auto* window = new CStatusGump(mobile, !mobile->IsPlayer());
    // Painted once while still shown, so the bar has its background when the world view shows it.
    window->Redraw();
    window->visible = false;
    window->clickState = 1;
    window->buttonDown = true;
    window->clickTime = GetTime();
    CGumpManager::AddGump(window, nullptr);
    return window;
}

void AppObjectServices::sendUse(uint32_t serial)
{
    SendInput([&](PacketBuffer& b) { BuildDoubleClick(b, serial); });
}

void AppObjectServices::sendLift(uint32_t serial, uint16_t amount)
{
    SendInput([&](PacketBuffer& b) { BuildPickUpItem(b, serial, amount); });
}

void AppObjectServices::startDrag(CDynamicObj*)
{
    // The picture registers itself and lives until a drop is sent or the holding ends.
    new CDragGump();
}

void AppObjectServices::containerChanged(CContainerObj* container, CDynamicObj* item)
{
    GameWindowHooks::ContainerChanged(container, item);
}

void AppObjectServices::containerGone(CContainerObj* container)
{
    GameWindowHooks::ContainerGone(container);
}

void AppObjectServices::chartGone(CMapObj* map)
{
    if (CCourseGump* chart = CCourseGump::Of(map)) {
        // The window must not read the map item that is being destroyed.
        map->chartGump = nullptr;
        chart->owner = nullptr;
        CGumpManager::DeleteLater(chart);
    }
}

bool AppObjectServices::bringChartToFront(CMapObj* map)
{
    CCourseGump* chart = CCourseGump::Of(map);
    if (!chart)
        return false;
    chart->BringToFront(false);
    return true;
}

void AppObjectServices::objectRemoved(CDynamicObj* obj)
{
    if (obj)
        MahjongTableObjectRemoved(obj->serial);
}

void AppObjectServices::paperdollChanged(CMobile* mobile)
{
    GameWindowHooks::PaperdollChanged(mobile);
}

bool AppObjectServices::openAmountWindow(CDynamicObj* item)
{
    return GameWindowHooks::OpenAmountWindow(item);
}

void AppObjectServices::mapCentreSet()
{
    CGumpManager::DeleteEffectGumps();
}

void AppObjectServices::radarChanged()
{
    if (CRadarGump* radar = CRadarGump::Current())
        radar->Render();
}

void AppObjectServices::reportMapBlock(int32_t block, const uint8_t* data)
{
    PacketBuffer buffer;
    BuildMapBlockReport(buffer, static_cast<uint32_t>(block), 0, data);
    SendPacket(buffer);
}

void AppWorldInput::playSound(int soundId)
{
    SoundManager::PlaySound(soundId, 0, 0, false, 0, true);
}

AppObjectServices& TheAppObjectServices()
{
    static AppObjectServices instance;
    return instance;
}

AppWorldInput& TheAppWorldInput()
{
    static AppWorldInput instance;
    return instance;
}
