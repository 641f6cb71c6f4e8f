/*
 * Carries out single macro steps on the running client: some act on local windows and options,
 * others build a message and send it to the server. The methods keep nothing between calls; they
 * read the player, the object lists, the pending target request and the held item from the shared
 * state each time. Because of that, two orders matter: a target has to be answered before
 * targeting is ended, and an item has to be noted as held while it still lies in its old place.
 * Windows are named by kind numbers that opening and finding share.
 */
#include "app/AppMacros.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/MainWindow.h"
#include "app/PlayerServices.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "gumps/YesNoGump.h"
#include "messenger/ChatGump.h"
#include "messenger/MailWindows.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "net/WorldMessages.h"
#include "platform/Window.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "windows/AbilityBookGump.h"
#include "windows/MenuBarGump.h"
#include "windows/PartyChatGump.h"
#include "windows/PartyGump.h"
#include "windows/SkillTable.h"
#include "windows/SpellTable.h"
#include "windows/SpellbookGump.h"
#include "windows/TargetGump.h"
#include "windows/WeaponAbilities.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

namespace {

// Null while there is no player object, so callers test the result before using it.
CPlayerMobile* Player()
{
    return CObjectManager::state().lists.player;
}

// The quit closes every window, this box's too: the main loop runs it once the box's handler is done.
void QuitYes(CGump* box)
{
    CloseGumpCallback(box);
    LoginControl::state().quitPending = true;
}

void QuitNo(CGump* box)
{
    CloseGumpCallback(box);
}

// The window kinds the macros name, by the window's own kind predicates.
bool IsKind(CGump* g, int kind, const CPlayerMobile* player)
{
    const CObj* playerObj = player;
    switch (kind) {
    case 0:
        return g->IsOptionsGump();
    case 1:
        // The player test matters: without it a null player would equal the null owner of an
        // ownerless window, and that window would pass as the player's own. The status window
        // below needs it for the same reason.
        return g->IsPaperdoll() && player && g->owner == playerObj;
    case 2:
        return g->IsStatusGump() && player && g->owner == playerObj;
    case 3:
        return g->IsTextGump();
    case 4:
        return g->IsSkillGump();
    case 5:
    case 12:
    case 13:
        // One window class serves three kinds, told apart by book type: kind 5 is type 1, kind 12
        // is type 2 and kind 13 is type 3. openGumpKind uses the same mapping, so the two must
        // change together.
        return g->IsSpellbookGump() && static_cast<CSpellbookGump*>(g)->GetBookType() == (kind == 5    ? 1
                                                                                          : kind == 12 ? 2
                                                                                                       : 3);
    case 6:
        return g->IsChatGump();
    case 7:
        // The owner is tested for null as well, since a player with an empty backpack layer would
        // otherwise match a container window without an owner.
        return g->IsContainerGump() && player && g->owner &&
               g->owner == player->GetLayerItem(CMobile::LAYER_BACKPACK);
    case 8:
        return g->IsRadarGump();
    case 9:
        return g == mailwindows::Mailbox();
    case 10:
        return g->IsPartyGump();
    case 11:
        // The party chat is no kind a window answers to: Close finds none; Minimize and Maximize
        // take the one open party chat window.
        return false;
    case 14:
        return g->IsAbilityBook();
    default:
        return false;
    }
}

} // namespace

bool AppMacroServices::inWorld()
{
    return CApp::InWorld();
}

void AppMacroServices::speak(std::u16string_view text, int mode)
{
    // A view need not end in a null character and its text belongs to the caller, so the speech
    // code is given a string of its own.
    QueueOrSendSpeech(std::u16string(text), mode);
}

void AppMacroServices::walk(int direction)
{
    // A step by macro ends following: the flag is cleared before the step is requested, and the
    // bark appears only if following was on.
    if (CPlayerMobile* player = Player(); player && player->followActive) {
        player->AddBark("Stopped following.", 0, 3, nullptr, false);
        player->followActive = 0;
    }
    WalkQueue::RequestStep(direction, -1, 1);
}

void AppMacroServices::toggleWarMode()
{
    CApp::SetWarMode(-1);
}

void AppMacroServices::pasteFromClipboard()
{
    PasteFromClipboard();
}

void AppMacroServices::sendTextCommand(uint8_t type, const std::string& text)
{
    PlayerServices::SendTextCommand(type, text);
}

int AppMacroServices::spellCount()
{
    return GetSpellCount();
}

int AppMacroServices::spellIdByIndex(int index)
{
    return GetSpellIdByIndex(index);
}

std::string AppMacroServices::spellName(int spellId)
{
    return GetSpellName(spellId);
}

void AppMacroServices::castSpell(int spellId)
{
    // A macro's cast names no book and is not remembered for the spellbook's opening page.
    CastSpell(spellId, 0, false);
}

int AppMacroServices::lastSpell()
{
    // The spell table keeps 0 for none.
    const int32_t last = LastSpell();
    // Callers get -1 for none; any other id passes unchanged, so 0 becomes -1 and 12 stays 12.
    return last != 0 ? last : -1;
}

int AppMacroServices::lastSkill()
{
    return mobiles::state().lastSkillUsed;
}

void AppMacroServices::useLastObject()
{
    // Only the serial is remembered, and it is looked up anew here, so an object that has since
    // gone makes the macro do nothing instead of using a stale pointer.
    if (CDynamicObj* obj = CObjectManager::GetObjBySerial(CObjectManager::state().lastUsedSerial))
        CObjectManager::UseObject(obj);
}

void AppMacroServices::askQuit()
{
    // With a modal window up the request is dropped, not kept for later. Otherwise the box only
    // asks; the quit itself hangs on QuitYes.
    if (CGumpManager::GetModal())
        return;
    CGumpManager::AddGump(new CYesNoGump("Quit         Veltora Online?", QuitYes, QuitNo, nullptr), nullptr);
}

void AppMacroServices::requestAllNames()
{
    const CPlayerMobile* player = Player();
    const DrawManager::State& view = DrawManager::state();
    // The visible part of the world in draw coordinates: the view's offset plus the screen's size.
    // With an offset of 1000 and a width of 800 it runs from 1000 to 1800.
    const int left = view.viewOffsetX, top = view.viewOffsetY;
    const int right = left + render::GraphicManager::GetScreenWidth();
    const int bottom = top + render::GraphicManager::GetScreenHeight();
    auto onScreen = [&](const CObj* o) {
        const render::Rect& r = o->GetDrawRect();
        // Touching edges count as on screen. With right at 1800, a rectangle starting at 1800 is
        // taken and one starting at 1801 is not.
        return r.right >= left && r.left <= right && r.bottom >= top && r.top <= bottom;
    };
    WorldLists& lists = CObjectManager::state().lists;
    for (CMobile* m = lists.mobileList.head; m; m = m->nextMobile) {
        // Leaves out the player, mobiles with graphic 0 and those with status bit 0x80 set. Each
        // one that remains costs a message of its own, so a crowded screen sends many at once.
        if (m != player && m->graphic != 0 && !(m->statusFlags & 0x80) && onScreen(m))
            BuildAndSend([&](PacketBuffer& b) { BuildSingleClick(b, m->serial); });
    }
    for (CDynamicObj* o = lists.dynamicObjects.head; o; o = o->nextDynamic) {
        // Of the dynamic objects only corpses are asked for; other items on screen are passed
        // over.
        if (o->IsCorpse() && onScreen(o))
            BuildAndSend([&](PacketBuffer& b) { BuildSingleClick(b, o->serial); });
    }
}

// The kind numbers are those of IsKind, so a new kind needs a case in both. Some kinds open their
// window at once, while others only send a request, so a caller can't count on findGumpKind
// finding the window straight after this returns.
void AppMacroServices::openGumpKind(int kind)
{
    CPlayerMobile* player = Player();
    switch (kind) {
    case 0:
        CGumpManager::OpenGump(nullptr, 5000, nullptr, false, false);
        break;
    case 1:
        RequestOwnPaperdoll();
        break;
    case 2:
        if (player) {
            // The window opens first and the query follows, so the player sees it without waiting
            // for the server's figures.
            CGumpManager::OpenGump(player, 8, nullptr, false, true);
            BuildAndSend([&](PacketBuffer& b) { BuildMobileQuery(b, 4, player->serial); });
        }
        break;
    case 3:
        CGumpManager::OpenGump(nullptr, 7, nullptr, false, false);
        break;
    case 4:
        if (player) {
            BuildAndSend([&](PacketBuffer& b) { BuildMobileQuery(b, 5, player->serial); });
            // No window is opened here. The flag marks the coming skill reply as one that should
            // open it, which sets this request apart from a skill update that arrives by itself.
            SkillTable::SetOpenSkillGumpOnReply(true);
        }
        break;
    case 7:
        if (player) {
            // Opening the backpack is a double click on the worn item, sent to the server. With no
            // player or no backpack nothing is sent.
            if (CObj* pack = player->GetLayerItem(CMobile::LAYER_BACKPACK))
                BuildAndSend(
                    [&](PacketBuffer& b) { BuildDoubleClick(b, static_cast<CDynamicObj*>(pack)->serial); });
        }
        break;
    case 5:
    case 12:
    case 13:
        RequestOpenSpellbook(kind == 5 ? 1 : kind == 12 ? 2 : 3);
        break;
    case 8:
        CGumpManager::OpenGump(nullptr, 5010, nullptr, false, false);
        break;
    case 9:
        OpenMailbox();
        break;
    case 6:
        // The server answers the request with the chat window when none is open; an open one
        // comes to the front so the player sees it at once.
        if (ChatGump* chat = ChatGump::Current())
            chat->BringToFront(false);
        BuildAndSend([](PacketBuffer& b) { BuildOpenChatRequest(b, u""); });
        break;
    case 10:
        OpenPartyGump();
        break;
    case 11:
        OpenPartyChatGump();
        break;
    case 14:
        CGumpManager::OpenGump(nullptr, CAbilityBookGump::GUMP_ID, nullptr, false, false);
        break;
    default:
        // An unknown kind is reported and otherwise ignored, so a bad macro does no harm to the
        // ones after it.
        VTReport::message("MacroPlayer: there is no window of kind %d.\n", kind);
        break;
    }
}

CGump* AppMacroServices::findGumpKind(int kind)
{
    const CPlayerMobile* player = Player();
    // Walks from the head of the window list and takes the first match; if several windows of a
    // kind are open, the others are reached only once that one is gone or has moved in the list.
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (IsKind(g, kind, player))
            return g;
    }
    return nullptr;
}

CGump* AppMacroServices::findSizedGumpKind(int kind)
{
    if (kind == 9)
        return mailwindows::Mailbox();
    // Has to be caught before the general search, because IsKind answers false for kind 11 and the
    // search would return null.
    if (kind == 11)
        return PartyChatGump::Current();
    return findGumpKind(kind);
}

bool AppMacroServices::targetCursorUp()
{
    return CApp::IsTargeting();
}

void AppMacroServices::answerTarget(uint8_t type, uint32_t serial, int x, int y, int z, uint32_t graphic)
{
    // The cursor's id and flags are echoed from the server's pending request, so this must run
    // before endTargeting, which sets the flags to 0.
    const WorldMessages::TargetRequest& request = WorldMessages::state().target;
    BuildAndSend([&](PacketBuffer& b) {
        // The casts keep the low 16 bits. A negative height goes out in two's complement: z = -5
        // is sent as 65531 (0xFFFB).
        BuildTargetReply(b, type, request.cursorId, request.cursorFlags, serial, static_cast<uint16_t>(x),
                         static_cast<uint16_t>(y), static_cast<uint16_t>(z), static_cast<uint16_t>(graphic));
    });
}

void AppMacroServices::endTargeting()
{
    PlayerServices::EndTargeting();
    // The answer closes the server's request too; the world input's target kind and mode read
    // it, and a request left open would outlive the cursor that answered it.
    WorldMessages::TargetRequest& request = WorldMessages::state().target;
    request.type = 0;
    request.cursorFlags = 0;
    request.active = false;
}

uint32_t AppMacroServices::playerSerial()
{
    const CPlayerMobile* player = Player();
    return player ? player->serial : 0;
}

void AppMacroServices::playerPlace(int& x, int& y, int& z, uint32_t& body)
{
    // Cleared first, so that without a player the caller gets zeros and not whatever its variables
    // held before.
    x = y = z = 0;
    body = 0;
    if (const CPlayerMobile* player = Player()) {
        x = player->locX;
        y = player->locY;
        z = player->locZ;
        body = player->graphic;
    }
}

void AppMacroServices::mobileSerials(std::vector<uint32_t>& out)
{
    out.clear();
    // Nothing is filtered here: the player's own serial is included if the list holds it, unlike
    // in requestAllNames, which skips the player. The order is that of the list.
    for (CMobile* m = CObjectManager::state().lists.mobileList.head; m; m = m->nextMobile)
        out.push_back(m->serial);
}

void AppMacroServices::showLastTarget(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    // A serial that is unknown or belongs to an item leaves the last target as it was.
    if (!obj || !obj->IsMobile())
        return;
    ShowLastTargetGump(static_cast<CMobile*>(static_cast<CObj*>(obj)));
    // The mobile is the last target as one the player targeted would be, so LastTarget answers
    // the next cursor with it.
    WorldMessages::state().lastTarget.kind = 1;
}

void AppMacroServices::attack(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildAttackRequest(b, serial); });
}

uint32_t AppMacroServices::playerLayerItem(int layer)
{
    const CPlayerMobile* player = Player();
    // No player and an empty layer both end as serial 0, so the caller can't tell them apart.
    // backpackSerial relies on this too.
    const CObj* item = player ? player->GetLayerItem(layer) : nullptr;
    return item ? static_cast<const CDynamicObj*>(item)->serial : 0;
}

uint32_t AppMacroServices::backpackSerial()
{
    return playerLayerItem(CMobile::LAYER_BACKPACK);
}

bool AppMacroServices::objectExists(uint32_t serial)
{
    return CObjectManager::GetObjBySerial(serial) != nullptr;
}

bool AppMacroServices::holdingItem()
{
    return CObjectManager::state().held.lifted;
}

void AppMacroServices::holdItem(uint32_t serial)
{
    // Noted as a lift by the mouse notes it, so a refused pick-up puts the item back where it was;
    // the drop or equip request follows at once, so nothing hangs on the cursor.
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return;
    HeldObject& held = CObjectManager::state().held;
    // Starts from a fresh record so that no source mobile, layer or container of an earlier lift
    // survives. The sourceLayer test at the end depends on this, since it reads the default unless
    // a layer matches.
    held = HeldObject{};
    held.x = obj->locX;
    held.y = obj->locY;
    held.z = obj->locZ;
    held.graphic = obj->graphic;
    held.displayGraphic = obj->displayGraphic;
    held.graphicInc = obj->graphicInc;
    held.serial = obj->serial;
    held.hue = obj->hue;
    held.drawHue = obj->drawHue;
    held.amount = obj->amount;
    held.statusFlags = obj->statusFlags;
    // Where it lies: worn by a mobile, or in a container (a re-armed weapon waits in the backpack,
    // and a refused lift must put it back there, not on the ground at its place in the pack).
    if (CContainerObj* parent = obj->container) {
        if (parent->IsMobile()) {
            const auto* mobile = static_cast<const CMobile*>(static_cast<CObj*>(parent));
            // Finds the layer by comparing pointers, starting at 1, so an item in slot 0 would not
            // be found.
            for (int layer = 1; layer < CMobile::LAYER_COUNT; ++layer) {
                if (mobile->layers[layer] == obj) {
                    held.sourceMobile = mobile->serial;
                    held.sourceLayer = layer;
                }
            }
        }
        // Reached with the layer still unset when the parent is no mobile, or is a mobile none of
        // whose searched layers holds the item. An item without a parent gets neither source, and
        // only its copied x, y and z tell where it lay.
        if (held.sourceLayer < 0)
            held.sourceContainer = parent->serial;
    }
}

void AppMacroServices::sendPickUp(uint32_t serial)
{
    BuildAndSend([&](PacketBuffer& b) { BuildPickUpItem(b, serial, 0); });
}

void AppMacroServices::sendDropInto(uint32_t serial, uint32_t container)
{
    // Position and height are fixed, so the caller chooses only the container.
    BuildAndSend([&](PacketBuffer& b) { BuildDropItem(b, serial, 0xFFFF, 0xFFFF, 0, container); });
}

void AppMacroServices::sendEquip(uint32_t serial, int layer, uint32_t mobile)
{
    BuildAndSend([&](PacketBuffer& b) { BuildEquipItem(b, serial, static_cast<uint8_t>(layer), mobile); });
}

void AppMacroServices::toggleCircleTrans()
{
    Options::State& o = Options::state();
    o.UseCircleTrans = !o.UseCircleTrans;
    // The option is only read when something is drawn, so the whole view is redrawn to show the
    // change at once.
    DrawManager::RedrawAll();
}

bool AppMacroServices::toggleAlwaysRun()
{
    Options::State& o = Options::state();
    o.AlwaysRun = !o.AlwaysRun;
    // Returns the state after the flip, so the caller can tell the player which way it went.
    return o.AlwaysRun != 0;
}

void AppMacroServices::closeAllGumps()
{
    CGumpManager::CloseAllGumps();
}

void AppMacroServices::saveDesktop()
{
    CGumpManager::SaveDesktop();
}

void AppMacroServices::emptyReopenQueue()
{
    DesktopReopenQueue::Clear();
}

bool AppMacroServices::newerAbilities()
{
    return ClientFeatureFlags::ItemPropertiesOn();
}

void AppMacroServices::primaryAbility(bool newer)
{
    // The flag comes from the caller, who can get it from newerAbilities. The newer way sets the
    // ability through the client's own ability state; the older one sends a bare request that
    // names no ability.
    if (newer)
        SetActiveAbility(GetPrimaryAbility());
    else
        BuildAndSend([](PacketBuffer& b) { BuildPrimaryAbility(b); });
}

void AppMacroServices::secondaryAbility(bool newer)
{
    if (newer)
        SetActiveAbility(GetSecondaryAbility());
    else
        BuildAndSend([](PacketBuffer& b) { BuildSecondaryAbility(b); });
}

void AppMacroServices::updateRange(int kind, int value)
{
    // The value counts only for kinds 37 and 38 and is ignored for the rest. Kinds 41 and 43 do
    // the same thing. Unlike in openGumpKind, an unknown kind passes without a report.
    switch (kind) {
    case 37:
        UpdateRange::SetDesired(value);
        break;
    case 38:
        UpdateRange::Change(value);
        break;
    case 39:
        UpdateRange::Increase();
        break;
    case 40:
        UpdateRange::Decrease();
        break;
    case 41:
    case 43:
        UpdateRange::SetMaximum();
        break;
    case 42:
        UpdateRange::SetMinimum();
        break;
    case 44:
        UpdateRange::Report();
        break;
    case 45:
        UpdateRange::EnableOutOfRangeColor();
        break;
    case 46:
        UpdateRange::DisableOutOfRangeColor();
        break;
    case 47:
        UpdateRange::ToggleOutOfRangeColor();
        break;
    default:
        break;
    }
}

void AppMacroServices::systemMessage(const char* text)
{
    TextManager::SystemMessage(0, 3, text);
}

void AppMacroServices::label(const char* text)
{
    // The label belongs to no object, and the pointer Create returns is not kept, so it can't be
    // moved or closed from here.
    CBarkGump::Create(nullptr, text, 0, 3, nullptr, false);
}
