#include "app/AppWorldInput.h"

#include "app/AppGameWindows.h"
#include "app/AppGumpShell.h"
#include "app/AppHouses.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/MouseManager.h"
#include "app/PlayerServices.h"
#include "audio/SoundManager.h"
#include "core/PointerRegistry.h"
#include "gumps/BarkGump.h"
#include "gumps/DragGump.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/MapGump.h"
#include "gumps/TextManager.h"
#include "mahjong/MahjongBoard.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/WindowBuilders.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/DrawItem.h"
#include "windows/ContainerGump.h"
#include "windows/CourseGump.h"
#include "windows/MenuBarGump.h"
#include "windows/NewItemPropGump.h"
#include "windows/PartyRoster.h"
#include "windows/RadarGump.h"
#include "windows/StatusGump.h"
#include "windows/TradeGump.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

namespace {

platform::Modifiers Keys()
{
    platform::Window* window = AppPlatform::GetWindow();
    return window ? window->modifiers() : platform::Modifiers{};
}

bool WorldLive(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

constexpr int STATIC_NAME_HUE = 995;

// An object help request names the language by the user's language record, whose code is lower
// case; the configured code keeps the case it was written in.
void SendObjectHelpRequest(uint32_t serial)
{
    const LanguageCode* user = LanguageManager::getUserLanguage();
    const char* language = user ? user->code : LanguageManager::getUserLanguageCodeString();
    BuildAndSend([&](PacketBuffer& b) { BuildObjectHelpRequest(b, serial, 0, language); });
}

// Closes a window at the next safe point. Its owner may be destroyed before then, so the two
// forget each other now.
void CloseObjectWindow(CGump* window)
{
    if (!WorldLive(window))
        return;
    if (CObj* owner = window->owner; owner && owner->IsDynamic()) {
        auto* dynamic = static_cast<CDynamicObj*>(owner);
        for (KeptPtr<CGump>* field : {&dynamic->statusGump, &dynamic->messageGump, &dynamic->stackGump})
            if (*field == window)
                *field = nullptr;
        if (owner->IsContainer() && static_cast<CContainerObj*>(owner)->containerGump == window)
            static_cast<CContainerObj*>(owner)->containerGump = nullptr;
    }
    window->owner = nullptr;
    CGumpManager::DeleteLater(window);
}

} // namespace

void AppWorldInput::sendLook(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildSingleClick(b, serial); });
}

void AppWorldInput::sendUse(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildDoubleClick(b, serial); });
}

void AppWorldInput::sendAttack(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildAttackRequest(b, serial); });
}

void AppWorldInput::sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container)
{
    BuildAndSend([&](PacketBuffer& b) { BuildDropItem(b, serial, x, y, z, container); });
}

void AppWorldInput::sendEquip(uint32_t serial, uint8_t layer, uint32_t mobile)
{
    BuildAndSend([&](PacketBuffer& b) { BuildEquipItem(b, serial, layer, mobile); });
}

void AppWorldInput::sendMobileQuery(uint8_t type, uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildMobileQuery(b, type, serial); });
}

// Nothing in the client calls a window's help request (CGump::OnHelpRequest), so the world
// view's, the one caller of this, never runs; a key or command that asked a window for help would
// show it, as the server would then get the object's help request.
void AppWorldInput::sendHelpRequest(uint32_t serial)
{
    SendObjectHelpRequest(serial);
}

void AppWorldInput::sendPopupRequest(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildPopupRequest(b, serial); });
}

void AppWorldInput::sendPopupChoice(uint32_t serial, uint16_t tag)
{
    BuildAndSend([&](PacketBuffer& b) { BuildPopupChoice(b, serial, tag); });
}

void AppWorldInput::hoverItemProperties(uint32_t serial)
{
    if (!serial) {
        CNewItemPropGump::Hide();
        return;
    }
    // The pointer reports the same object at every update while it rests or moves on it: only a
    // new one is asked for, or the window would be raised and placed again at the pointer.
    const CNewItemPropGump::State& s = CNewItemPropGump::state();
    const CNewItemPropGump* window = CNewItemPropGump::Find();
    const bool shown = window && !window->minimised && s.current == serial;
    const bool waiting = s.pendingSet && s.pending == serial;
    if (!shown && !waiting)
        CNewItemPropGump::ShowFor(serial, false, true);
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

bool NamedActionAsked()
{
    return TheAppGumpShell().PendingTarget() == nullptr && PlayerServices::state().actionPending;
}

// A client-side target (a window's, a named action's) answers before the server's request.
bool ServerTargetAsked()
{
    return TheAppGumpShell().PendingTarget() == nullptr && !PlayerServices::state().actionPending &&
           WorldMessages::state().target.active;
}

} // namespace

bool AppWorldInput::targeting()
{
    return CApp::IsTargeting() &&
           (TheAppGumpShell().PendingTarget() != nullptr || NamedActionAsked() || ServerTargetAsked());
}

bool AppWorldInput::houseDesignerTargeting()
{
    return CApp::IsTargeting() && TheAppGumpShell().PendingTarget() == HouseDesignerTarget;
}

int AppWorldInput::targetKind()
{
    if (NamedActionAsked())
        return PlayerServices::state().pendingAction.kind == 1 ? 1 : 0;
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
    if (NamedActionAsked()) {
        if (!candidate) {
            cancelTarget();
            return;
        }
        const bool mobile = candidate->IsMobile();
        const uint32_t serial = mobile ? static_cast<CMobile*>(candidate)->serial : 0;
        PlayerServices::TargetChosen(mobile, serial, candidate->locX, candidate->locY, candidate->locZ);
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
    if (NamedActionAsked()) {
        PlayerServices::state().actionPending = false;
        PlayerServices::EndTargeting();
    } else if (ServerTargetAsked())
        SendTargetCancel();
    else
        CApp::SetTargeting(false);
}

bool AppWorldInput::warMode()
{
    return CApp::IsWarMode();
}

void AppWorldInput::showLabel(CObj* object, const char* text)
{
    if (WorldLive(object) && text)
        object->AddBark(text, 0, 3, nullptr, false);
}

// no test sees this: the pulled-out status bar follows the pointer through the mouse capture it
// takes, and nothing reads the mouse manager's record of it (MouseManager::DraggedStatus); a
// reader of that record would show it.
void AppWorldInput::setDraggedStatus(CGump* window, CMobile* mobile)
{
    MouseManager::SetDraggedStatus(window, WorldLive(mobile) ? mobile->serial : 0);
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
    if (CStatusGump* open = StatusWindows::FindBySerial(mobile->serial)) {
        // An open bar is pulled out as well: it takes its party slot where one is due and is dragged
        // from here on, so it comes to the pointer instead of staying where it was.
        open->MoveToPartySlot();
        open->buttonDown = true;
        open->dragStarted = true;
        return open;
    }
    // A bar pulled out of the world follows the pointer from its first move: the press is pending.
    auto* window = new CStatusGump(mobile, true);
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
    BuildAndSend([&](PacketBuffer& b) { BuildDoubleClick(b, serial); });
}

void AppObjectServices::sendLift(uint32_t serial, uint16_t amount)
{
    BuildAndSend([&](PacketBuffer& b) { BuildPickUpItem(b, serial, amount); });
}

void AppObjectServices::sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container)
{
    BuildAndSend([&](PacketBuffer& b) { BuildDropItem(b, serial, x, y, z, container); });
}

bool AppObjectServices::dragPictureShown()
{
    return CDragGump::Current() != nullptr;
}

void AppObjectServices::removeDragPicture()
{
    CDragGump::DeleteCurrent();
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

void AppObjectServices::useByType(const char* kind, int type, uint32_t serial)
{
    PlayerServices::UseByType(kind ? kind : "", type, static_cast<int>(serial));
}

void AppObjectServices::systemMessage(int hue, int font, const char* text)
{
    TextManager::SystemMessage(hue, font, text ? text : "");
}

void AppObjectServices::objectRemoved(CDynamicObj* obj)
{
    if (!obj)
        return;
    MahjongTableObjectRemoved(obj->serial);
    CGump* status = obj->statusGump;
    if (status && status->IsStatusGump() && (obj->IsPlayer() || PartyRoster::IsMember(obj->serial)))
        return;
    // A bulletin-board line leaves its board through containerChanged and stays the item's.
    if (!status || !status->IsBBLineGump()) {
        CloseObjectWindow(status);
        obj->statusGump = nullptr;
    }
    for (KeptPtr<CGump>* field : {&obj->messageGump, &obj->stackGump}) {
        CloseObjectWindow(*field);
        *field = nullptr;
    }
}

void AppObjectServices::objectGone(CDynamicObj* obj)
{
    if (!obj)
        return;
    for (CGump* window : {obj->statusGump.get(), obj->messageGump.get()})
        if (window && window->owner == obj)
            window->owner = nullptr;
    // A container window showing the object, at the top level or as a pane of a trade.
    auto shows = [obj](CGump* g) { return g->IsContainerGump() && g->owner == obj; };
    bool dropped = false;
    for (CGump* g = CGumpManager::Head(); g && !dropped; g = g->next) {
        if (shows(g)) {
            g->owner = nullptr;
            dropped = true;
        } else if (g->IsTradeGump()) {
            for (CGump* pane = g->firstChild; pane && !dropped; pane = pane->next)
                if (shows(pane)) {
                    pane->owner = nullptr;
                    dropped = true;
                }
        }
    }
    if (CMapGump* view = CMapGump::Current(); view && view->hoveredObject == obj)
        view->hoveredObject = nullptr;
}

void AppObjectServices::mobileGone(CMobile* mobile)
{
    if (!mobile)
        return;
    if (CGump* window = mobile->tradeGump; window && window->IsTradeGump()) {
        auto* trade = static_cast<CTradeGump*>(window);
        if (GetCurrentGameSocket()) {
            BuildAndSend([&](PacketBuffer& b) { BuildTradeAction(b, 1, trade->ownContainerSerial, 0, 0); });
        }
        trade->partner = nullptr;
        mobile->tradeGump = nullptr;
        CloseObjectWindow(trade);
    }
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (WorldLive(player) && player != mobile && player->followActive &&
        player->followSerial == mobile->serial)
        player->followActive = 0;
    if (CMapGump* view = CMapGump::Current(); view && view->highlightedMobile == mobile)
        view->highlightedMobile = nullptr;
}

void AppObjectServices::closeOwnedWindows(CMobile* mobile)
{
    if (!mobile)
        return;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->ShownObject() == mobile && !g->closing)
            CloseObjectWindow(g);
}

bool AppObjectServices::hasLabels(const CObj* obj)
{
    return obj && obj->barks != nullptr;
}

std::vector<OrphanBark> AppObjectServices::takeLabels(CObj* obj)
{
    std::vector<OrphanBark> kept;
    if (!obj)
        return kept;
    // Newest first: they come back from the oldest on, each made in front of those before it,
    // so the object shows them again in the order they were made.
    for (auto* label = static_cast<CBarkGump*>(obj->barks.get()); label; label = label->Older()) {
        OrphanBark bark;
        bark.kind = label->IsAsciiBark() ? 1 : 0;
        if (bark.kind == 1)
            bark.text = label->Text();
        else
            bark.unicodeText = static_cast<CUnicodeBarkGump*>(label)->UnicodeText();
        bark.language = label->Language();
        bark.hue = static_cast<uint16_t>(label->Hue());
        bark.font = static_cast<uint16_t>(label->Font());
        bark.placement[0] = label->PlacedX();
        bark.placement[1] = label->PlacedY();
        kept.push_back(std::move(bark));
    }
    return kept;
}

void AppObjectServices::restoreLabel(CObj* obj, const OrphanBark& bark)
{
    if (!obj)
        return;
    const bool suppressed = TextManager::JournalSuppressed();
    TextManager::SetJournalSuppressed(true);
    CBarkGump* label = nullptr;
    if (bark.kind == 1)
        label = static_cast<CBarkGump*>(obj->AddBark(bark.text, bark.hue, bark.font, nullptr, false));
    else
        label = AddUnicodeBark(obj, bark.unicodeText, bark.hue, bark.font, bark.language.c_str(), nullptr);
    TextManager::SetJournalSuppressed(suppressed);
    if (WorldLive(label))
        label->SetPlaced(bark.placement[0], bark.placement[1]);
}

void AppObjectServices::showStaticName(CObj* obj)
{
    if (obj)
        AddUnicodeBark(obj, obj->GetLocalizedName(), STATIC_NAME_HUE, 3,
                       LanguageManager::getUserLanguageCodeString(), nullptr);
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
    BuildAndSend([&](PacketBuffer& b) { BuildMapBlockReport(b, static_cast<uint32_t>(block), 0, data); });
}

void AppObjectServices::clearGameView()
{
    ClearGameView();
}

void AppObjectServices::playerWarFlagSet(bool war)
{
    CApp::FollowPlayerWarFlag(war);
}

// The windows' plain sounds: one still playing is not started again, so windows closed together
// (or a second bag opened at once) are heard once.
void AppWorldInput::playSound(int soundId)
{
    SoundManager::PlaySound(soundId, 0, 0, false, 0, false);
}

uint32_t AppMouseServices::pickDynamicObject(int x, int y)
{
    CMapGump* view = CMapGump::Current();
    if (!WorldLive(view) || !view->visible)
        return 0;
    view->ScreenToGumpCoords(x, y);
    if (!view->HitTest(x, y))
        return 0;
    CObj* obj = CObjectManager::GetObjAtScreenLoc(x, y);
    return obj && obj->IsDynamic() ? static_cast<CDynamicObj*>(obj)->serial : 0;
}

void AppMouseServices::requestPopupHelp(uint32_t serial)
{
    SendObjectHelpRequest(serial);
}

AppMouseServices& TheAppMouseServices()
{
    static AppMouseServices instance;
    return instance;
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
