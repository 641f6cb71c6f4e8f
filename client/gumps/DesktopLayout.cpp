/*
 * Saves the player's open windows as records and brings them back later. RestoreDesktop picks the
 * file and LoadDesktop walks its records: some windows are made at once, while those the server
 * opens get a request and an entry with their saved place in the reopen table. Containers and
 * spellbooks also wait in a queue, where Update requests the front one at intervals and Remove
 * takes it out and places its window. CollectDesktop builds the records for SaveDesktop. All of
 * this shares one State, and windows of other modules are reached through Services.
 */
#include "gumps/DesktopLayout.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/FileManager.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "world/Mobile.h"
#include "world/MultiCache.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace {

CPlayerMobile* LayoutPlayer()
{
    return CObjectManager::state().lists.player;
}

// Gives 0 while there is no player, so a layout with a real serial does not match then.
uint32_t PlayerSerial()
{
    const CPlayerMobile* p = LayoutPlayer();
    return p ? p->serial : 0;
}

void SendDoubleClick(uint32_t serial)
{
    PacketBuffer buffer;
    BuildDoubleClick(buffer, serial);
    SendPacket(buffer);
}

void SendMobileQuery(uint8_t type)
{
    PacketBuffer buffer;
    BuildMobileQuery(buffer, type, PlayerSerial());
    SendPacket(buffer);
}

// Steps from an object up its chain of enclosing containers to the player; 0 when it does not
// lie inside the player (the chain is bounded, a loop never hangs the writer).
int DepthInPlayer(const CObj* obj)
{
    const CPlayerMobile* player = LayoutPlayer();
    int depth = 0;
    // The backpack worn by the player gives 1, a pouch in it 2. An object without a container,
    // such as one on the ground, gives 0, and so does everything while there is no player.
    for (const CObj* o = obj; o && depth < 64; ++depth) {
        const CObj* up = o->GetContainer();
        if (!up)
            return 0;
        if (up == static_cast<const CObj*>(player))
            return depth + 1;
        o = up;
    }
    return 0;
}

bool OwnedByPlayer(const CGump* g)
{
    const CPlayerMobile* player = LayoutPlayer();
    return player && g->owner == static_cast<const CObj*>(player);
}

DesktopRecord Place(uint8_t kind, const CGump* g)
{
    DesktopRecord d;
    d.kind = kind;
    d.x = g->x;
    d.y = g->y;
    d.minimised = g->IsMinimized();
    return d;
}

// The reopen-table entry of a record of the paperdoll, a container, the skills window or a book;
// the fields a kind does not carry read as 0.
DesktopLayout::ReopenEntry EntryOf(const DesktopRecord& d)
{
    DesktopLayout::ReopenEntry e;
    e.kind = d.kind;
    e.serial = d.serial;
    e.minimised = d.minimised;
    e.page = d.page;
    e.width = d.width;
    e.height = d.height;
    e.x = d.x;
    e.y = d.y;
    return e;
}

// With the table full a record of a window the server opens is read and ignored: nothing could
// place the window that the request would bring.
bool ReopenFull()
{
    return DesktopLayout::state().reopen.size() >= static_cast<size_t>(DesktopLayout::MAX_REOPEN);
}

// The loader tests ReopenFull itself before it sends a request, since a full table drops the entry
// here without a word.
void AddReopen(const DesktopLayout::ReopenEntry& entry)
{
    if (!ReopenFull())
        DesktopLayout::state().reopen.push_back(entry);
}

// Serials are requested later by DesktopReopenQueue::Update, in the order they were added. Nothing
// is queued for a ghost.
void Enqueue(uint32_t serial)
{
    DesktopLayout::State& s = DesktopLayout::state();
    const CPlayerMobile* player = LayoutPlayer();
    if (player && player->IsGhost())
        return;
    s.queue.push_back(serial);
    s.queueIdle = false;
}

// A game-window record holds the size of a game area that was shown; an empty one is damage. The
// shell holds any other size to what its display can show.
bool GameAreaSizeShown(int width, int height)
{
    return width > 0 && height > 0;
}

// A window made from a record: minimised when it was, at its saved place.
void PlaceWindow(CGump* g, const DesktopRecord& d)
{
    // The place is set after Minimize, so that the saved x and y have the last word. The window
    // must not be null.
    if (d.minimised)
        g->Minimize();
    g->x = d.x;
    g->y = d.y;
}

} // namespace

namespace DesktopLayout {

State& state()
{
    static State s;
    return s;
}

// Goes back to the state before any layout was read. The installed services stay in place.
void Reset()
{
    State& s = state();
    s.reopen.clear();
    s.restoring = false;
    s.queue.clear();
    s.queueIdle = true;
    s.lastStep = 0;
    s.starterLayout = s.paperdollBesideView = s.windowPositionPending = s.layoutLoaded = false;
    s.restoredRadar = s.restoredStatus = nullptr;
    s.helpX = s.helpY = 0;
    s.helpPlaceKnown = false;
    s.chat = s.gmChat = s.messengerPage = s.mailbox = SavedRect{};
}

void SetServices(DesktopServices* services)
{
    state().services.install(services);
}

DesktopServices& Services()
{
    return state().services.get();
}

// Empty until both the shard and the character name are known; loading and saving then turn to the
// slot file.
std::string CharacterDesktopPath()
{
    const LoginConfig::State& login = LoginConfig::state();
    if (login.ShardName.empty() || login.CharacterName.empty())
        return {};
    return PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, "desktop.vts");
}

std::string SlotDesktopPath(int slot)
{
    // Slots 0 to 4 give desktop.vt1 to desktop.vt5; any other slot has no file, which the callers
    // see as an empty path.
    if (slot < 0 || slot > 4)
        return {};
    return "desktop.vt" + std::to_string(slot + 1);
}

// Hands out the entries of one kind in file order, each of them once. The match is by kind and not
// by serial, so with several containers saved the first one left in the table is given. Taking the
// last entry of any kind ends the restoring state, after which every call returns false.
bool TakeReopenEntry(uint8_t kind, ReopenEntry& out)
{
    State& s = state();
    if (!s.restoring)
        return false;
    auto it =
        std::find_if(s.reopen.begin(), s.reopen.end(), [&](const ReopenEntry& e) { return e.kind == kind; });
    if (it == s.reopen.end())
        return false;
    out = *it;
    s.reopen.erase(it);
    if (s.reopen.empty())
        s.restoring = false;
    return true;
}

void KeepReachable(CGump* window)
{
    // The distance is zero: the call is made only for the limits MoveBy puts on a window's place.
    // A child window is left where it stands in its parent.
    if (window && !window->parent)
        window->MoveBy(0, 0, true, nullptr, true);
}

bool LoadDesktop(const DesktopFile& file)
{
    State& s = state();
    DesktopServices& services = Services();
    if (!file.hasSerial)
        return false;
    // A layout is taken only by the character it was saved for, because its serials mean nothing
    // to another one. The starter layout is shared by all characters, so its serial is not
    // compared. A refusal leaves the reopen table as it was.
    if (file.playerSerial != PlayerSerial() && !s.starterLayout) {
        VTReport::message("CGumpManager::LoadDesktop: the layout belongs to another character.\n");
        return false;
    }
    // TakeReopenEntry gives nothing while this is false, so it is set before the first request
    // goes out. Entries left from an earlier load are dropped, or they could be given to the new
    // windows.
    s.restoring = true;
    s.reopen.clear();
    // The windows made here, kept within reach once the whole file is read: the game-window record
    // that gives the screen its size stands after them.
    std::vector<KeptPtr<CGump>> made;
    const auto keep = [&made](CGump* g) {
        // A null from a failed open is put in the list too; KeepReachable passes over it.
        made.emplace_back(g);
        return g;
    };
    for (const DesktopRecord& d : file.records) {
        switch (d.kind) {
        case DSK_PAPERDOLL: {
            if (ReopenFull())
                break;
            AddReopen(EntryOf(d));
            // The paperdoll is asked for with the top bit of the serial set; the queue sends plain
            // serials. The entry is already in the table, ready for the window that the reply
            // brings.
            SendDoubleClick(PlayerSerial() | 0x80000000u);
            break;
        }
        case DSK_STATUS:
            if (CGump* g = keep(services.makeWindow(d))) {
                g->x = d.x;
                g->y = d.y;
                s.restoredStatus = g;
            } else {
                VTReport::message("CGumpManager::LoadDesktop: no status window, its record is skipped.\n");
            }
            // The query is sent even when no status window could be made.
            SendMobileQuery(4);
            break;
        case DSK_TEXT:
            if (CGump* g = keep(CGumpManager::OpenGump(nullptr, 7, nullptr, false, false))) {
                // The size is set first, so that PlaceWindow minimises and places a window that
                // already has its saved size.
                g->OnResize(d.width, d.height, 0);
                PlaceWindow(g, d);
            } else {
                VTReport::warning(
                    "CGumpManager::LoadDesktop, case 'DSK_TEXT': Prevented client crash by testing "
                    "for return value from 'CGumpManager::OpenGump(NULL,7,NULL,FALSE);'. It is "
                    "NULL!\n");
            }
            break;
        case DSK_CONTAINER: {
            ReopenEntry e = EntryOf(d);
            // The serial in the shared starter file cannot name this character's bag, so the
            // player's own backpack takes its place. Without a backpack the record is skipped.
            if (s.starterLayout) {
                const CPlayerMobile* player = LayoutPlayer();
                e.serial = player ? SerialOf(player->GetLayerItem(CMobile::LAYER_BACKPACK)) : 0;
                if (e.serial == 0)
                    break;
            }
            if (ReopenFull())
                break;
            AddReopen(e);
            // No request is sent from here. Containers and spellbooks go through the queue, which
            // spaces the requests out and checks that the object lies inside the player.
            Enqueue(e.serial);
            break;
        }
        case DSK_SKILLS: {
            if (ReopenFull())
                break;
            AddReopen(EntryOf(d));
            SendMobileQuery(5);
            // The skills query can have other uses, so the window is ordered separately for when
            // its reply comes.
            services.openSkillWindowOnReply();
            break;
        }
        case DSK_SPELLBOOK: {
            const ReopenEntry e = EntryOf(d);
            if (ReopenFull())
                break;
            AddReopen(e);
            Enqueue(e.serial);
            break;
        }
        case DSK_CLIENTCFG:
            if (CGump* g = keep(CGumpManager::OpenGump(nullptr, 5000, nullptr, false, false)))
                PlaceWindow(g, d);
            else
                VTReport::warning(
                    "CGumpManager::LoadDesktop, case 'DSK_CLIENTCFG': Prevented client crash by "
                    "testing for return value from 'CGumpManager::OpenGump(NULL,5000,NULL,FALSE);'. "
                    "It is NULL!\n");
            break;
        case DSK_FIGHTING:
        case DSK_SPELLICON:
        case DSK_SKILLICON:
        case DSK_ABILITYICON:
            if (!keep(services.makeWindow(d)))
                VTReport::message("CGumpManager::LoadDesktop: no window of record kind %d, skipped.\n",
                                  d.kind);
            break;
        case DSK_HELPTEXT:
            // No window is made from this record. The place is only remembered, and CollectDesktop
            // writes it back.
            s.helpX = d.x;
            s.helpY = d.y;
            s.helpPlaceKnown = true;
            break;
        case DSK_CHAT:
            // The rectangle is stored whether or not the chat was open, and before openChat, so
            // that it is already there when the window is made.
            s.chat = {d.x, d.y, d.wide, d.high, d.panel1, d.panel2, d.minimised};
            if (d.open && !services.chatOpen())
                services.openChat();
            break;
        case DSK_GAMEWINDOW:
        case DSK_GAMEWINDOW_EX:
            if (!GameAreaSizeShown(d.screenWidth, d.screenHeight)) {
                VTReport::warning("CGumpManager::LoadDesktop: a screen of %d x %d cannot be shown; the game "
                                  "window record is skipped.\n",
                                  d.screenWidth, d.screenHeight);
                break;
            }
            // RestoreDesktop sets windowPositionPending before the load; only a record that was
            // really applied clears it. A skipped or refused one leaves it set.
            if (services.applyGameWindow(d))
                s.windowPositionPending = false;
            break;
        case DSK_GMCHAT:
            // The record has no panel values, so fixed ones are filled in. Its open value is not
            // used: this window is not opened by the load.
            s.gmChat = {d.x, d.y, d.wide, d.high, 200, 120, d.minimised};
            break;
        case DSK_MSGRPAGE:
        case DSK_MAILBOX:
            (d.kind == DSK_MSGRPAGE ? s.messengerPage : s.mailbox) = {d.x, d.y, d.wide,     d.high,
                                                                      200, 120, d.minimised};
            // The openers find an open window themselves and raise it.
            if (d.open && services.messengerUp()) {
                if (d.kind == DSK_MSGRPAGE)
                    services.openMessengerPage();
                else
                    services.openMailbox();
            }
            break;
        case DSK_RADAR:
            // Number 1 selects gump 5010 and any other value 5011, the reverse of what
            // CollectDesktop writes from artId.
            if (CGump* g = keep(
                    CGumpManager::OpenGump(nullptr, d.number == 1 ? 5010 : 5011, nullptr, false, false))) {
                g->x = d.x;
                g->y = d.y;
                s.restoredRadar = g;
            }
            break;
        case DSK_ABILITYBOOK:
            // This window is not put in the list of made windows; it is clamped to the screen
            // right here, after its page is set.
            if (CGump* g = CGumpManager::OpenGump(nullptr, 11010, nullptr, false, false);
                g && g->IsAbilityBook()) {
                if (d.minimised)
                    g->Minimize();
                g->x = d.x;
                g->y = d.y;
                services.setBookPage(g, d.page);
                g->ClampToScreen();
            }
            break;
        case DSK_ITEMPROPS:
            services.setItemPropsPosition(d.x, d.y);
            break;
        default:
            break;
        }
    }
    // With no entry waiting, no TakeReopenEntry call would ever end the restoring state, so it
    // ends here.
    if (s.reopen.empty())
        s.restoring = false;
    for (const KeptPtr<CGump>& window : made)
        KeepReachable(window.get());
    return true;
}

void RestoreDesktop(uint32_t now)
{
    State& s = state();
    DesktopServices& services = Services();
    // The queue measures its interval from here, so its first request waits one full
    // REOPEN_INTERVAL.
    s.lastStep = now;
    s.windowPositionPending = true;
    MultiCache::Load();
    // Start-up read the common hues: only now is the character known whose own copy to read.
    CharData::Load();

    std::string bytes;
    bool read = false;
    const std::string own = CharacterDesktopPath();
    if (!own.empty())
        read = ReadWholeFile(UserPath(own), bytes);
    // The character's own file comes first, then the file of the slot: with slot 2 and no own
    // file, desktop.vt3 is tried. The starter layout is used only when neither can be read.
    if (!read) {
        const std::string slot = SlotDesktopPath(LoginConfig::state().CurrentCharSlot);
        read = !slot.empty() && ReadWholeFile(UserPath(slot), bytes);
    }
    s.layoutLoaded = read;
    if (read) {
        // Cleared before the load, because LoadDesktop compares the serial and keeps the saved
        // container serials only when this flag is off.
        s.starterLayout = false;
        s.paperdollBesideView = false;
        s.restoredRadar = s.restoredStatus = nullptr;
        LoadDesktop(ParseDesktopFile(bytes));
        return;
    }
    s.restoredRadar = s.restoredStatus = nullptr;
    // Set before the load, which needs it to accept the shared file. It stays on afterwards, so
    // that Remove puts the containers that open later beside the game view.
    s.starterLayout = true;
    s.paperdollBesideView = true;
    services.starterLayoutChosen();
    std::vector<uint8_t> starter;
    if (FileManager::isStarted() && FileManager::load(STARTER_DESKTOP, starter))
        LoadDesktop(ParseDesktopFile(std::string(starter.begin(), starter.end())));
}

// Collecting also changes the state: the saved rectangles of the chat and messenger windows are
// brought up to date from the open windows. The order of the records matters, since the loader
// acts on them one by one.
DesktopFile CollectDesktop()
{
    State& s = state();
    DesktopServices& services = Services();
    DesktopFile file;
    file.playerSerial = PlayerSerial();
    file.hasSerial = true;
    bool chatSeen = false;
    // A window is taken by the first branch that fits it. An icon whose number the services cannot
    // give falls through to the later tests and gets no record as an icon.
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        uint8_t number = 0;
        if (g->IsPaperdoll() && OwnedByPlayer(g)) {
            file.records.push_back(Place(DSK_PAPERDOLL, g));
        } else if (g->IsStatusGump() && OwnedByPlayer(g)) {
            file.records.push_back(Place(DSK_STATUS, g));
        } else if (g->IsTextGump()) {
            DesktopRecord d = Place(DSK_TEXT, g);
            // The file holds these sizes in 16 bits, so only the low 16 bits are kept.
            d.width = static_cast<uint16_t>(g->width);
            d.height = static_cast<uint16_t>(g->height);
            file.records.push_back(d);
        } else if ((g->IsSpellIcon() || g->IsAbilityIcon() || g->IsSkillIcon()) &&
                   services.iconNumber(g, number)) {
            DesktopRecord d = Place(g->IsSpellIcon()     ? DSK_SPELLICON
                                    : g->IsAbilityIcon() ? DSK_ABILITYICON
                                                         : DSK_SKILLICON,
                                    g);
            d.minimised = false;
            d.number = number;
            file.records.push_back(d);
        } else if (g->IsSkillGump() && services.isMainSkillWindow(g)) {
            DesktopRecord d = Place(DSK_SKILLS, g);
            d.width = static_cast<uint16_t>(g->width);
            d.height = static_cast<uint16_t>(g->height);
            file.records.push_back(d);
        } else if (g->IsOptionsGump()) {
            file.records.push_back(Place(DSK_CLIENTCFG, g));
        } else if (g->IsFightingGump()) {
            file.records.push_back(Place(DSK_FIGHTING, g));
        } else if (const uint8_t kind = services.messengerRecordKind(g)) {
            // A kind of 0 means that the window is not one of the messenger's. That number belongs
            // to the paperdoll, so it cannot be mistaken for one of the three kinds told apart
            // here.
            SavedRect& saved = kind == DSK_GMCHAT     ? s.gmChat
                               : kind == DSK_MSGRPAGE ? s.messengerPage
                                                      : s.mailbox;
            saved = {g->x, g->y, g->width, g->height, 200, 120, g->IsMinimized()};
            DesktopRecord d = Place(kind, g);
            d.wide = g->width;
            d.high = g->height;
            d.open = 1;
            file.records.push_back(d);
        } else if (g->IsChatGump()) {
            // The panel values are carried over from the state, as the window's own fields do not
            // hold them.
            s.chat = {g->x, g->y, g->width, g->height, s.chat.panel1, s.chat.panel2, g->IsMinimized()};
            chatSeen = true;
        } else if (g->IsRadarGump()) {
            DesktopRecord d = Place(DSK_RADAR, g);
            d.minimised = false;
            d.number = g->artId == 5010 ? 1 : 0;
            file.records.push_back(d);
        }
    }
    // One chat record is always written, so that the place of a closed chat is not lost. It comes
    // from the state, which the loop has just refreshed if the chat was open, and the open value
    // tells the two cases apart.
    DesktopRecord chat;
    chat.kind = DSK_CHAT;
    chat.x = s.chat.x;
    chat.y = s.chat.y;
    chat.wide = s.chat.width;
    chat.high = s.chat.height;
    chat.panel1 = s.chat.panel1;
    chat.panel2 = s.chat.panel2;
    chat.minimised = s.chat.minimised;
    chat.open = chatSeen ? 1 : 0;
    file.records.push_back(chat);

    DesktopRecord game;
    game.kind = DSK_GAMEWINDOW_EX;
    // The screen size is filled in before gameWindowRecord gets the record, so the services can
    // build on it or replace it.
    game.screenWidth = CGumpManager::ScreenWidth();
    game.screenHeight = CGumpManager::ScreenHeight();
    services.gameWindowRecord(game);
    file.records.push_back(game);

    // Containers by depth, so that a container's record stands after its holder's. The ability
    // book and the item-property window are written in the first pass only: one record each.
    for (int depth = 1;; ++depth) {
        // With the backpack and a pouch in it open, pass 1 writes the backpack, pass 2 the pouch,
        // and pass 3 finds nothing and ends the loop. On the next load the queue then asks for the
        // backpack before the pouch.
        bool wroteContainer = false;
        for (CGump* g = CGumpManager::Head(); g; g = g->next) {
            if ((g->IsContainerGump() || g->IsSpellbookGump()) && g->owner &&
                DepthInPlayer(g->owner) == depth) {
                DesktopRecord d = Place(g->IsContainerGump() ? DSK_CONTAINER : DSK_SPELLBOOK, g);
                d.serial = SerialOf(g->owner);
                d.page = services.bookPage(g);
                file.records.push_back(d);
                // A spellbook alone does not call for another pass; only containers lead to a
                // deeper level.
                wroteContainer = wroteContainer || g->IsContainerGump();
            } else if (depth > 1) {
                continue;
            } else if (g->IsAbilityBook()) {
                DesktopRecord d = Place(DSK_ABILITYBOOK, g);
                d.page = services.bookPage(g);
                file.records.push_back(d);
            } else if (g->IsNewItemPropGump()) {
                DesktopRecord d;
                d.kind = DSK_ITEMPROPS;
                // The window's own place is the starting value, which the services may replace
                // through the two references.
                int x = g->x, y = g->y;
                services.itemPropsPosition(x, y);
                d.x = x;
                d.y = y;
                file.records.push_back(d);
            }
        }
        // The limit of 64 is the greatest depth that DepthInPlayer can return, so a further pass
        // could not match anything.
        if (!wroteContainer || depth >= 64)
            break;
    }
    DesktopRecord help;
    help.kind = DSK_HELPTEXT;
    help.x = s.helpX;
    help.y = s.helpY;
    file.records.push_back(help);
    return file;
}

void SaveDesktop()
{
    // The player keeps the layout of the file as it stands.
    if (!Options::state().SaveDesktop)
        return;
    // Names that are known lead to the character's own file, even if the layout was read from the
    // slot file. The next load then finds the own file first.
    std::string path = CharacterDesktopPath();
    if (path.empty())
        path = SlotDesktopPath(LoginConfig::state().CurrentCharSlot);
    if (path.empty())
        return;
    Services().saveCharacterSettings();
    MultiCache::Save();
    const std::string full = UserPath(path);
    // Only the part before the last slash is made as a folder; a path without a slash needs none.
    // The windows are collected after that step succeeds, so a failure there leaves the saved
    // rectangles in the state untouched.
    const size_t slash = full.rfind('/');
    // A layout that cannot be written keeps the old file; the player is told and plays on.
    if ((slash != std::string::npos && !MakeFolders(full.substr(0, slash))) ||
        !WriteFileAtomic(full, FormatDesktopFile(CollectDesktop()))) {
        VTReport::warning("CGumpManager::SaveDesktop: cannot write '%s'.\n", full.c_str());
        CGumpManager::OpenModalMessage("Your window layout could not be saved.", nullptr, false, false, true);
    }
    Services().layoutSaved();
}

} // namespace DesktopLayout

namespace DesktopReopenQueue {

// Only the requests are dropped. The reopen table keeps its entries, and the restoring state does
// not change.
void Clear()
{
    DesktopLayout::State& s = DesktopLayout::state();
    s.queue.clear();
    s.queueIdle = true;
}

bool Idle()
{
    return DesktopLayout::state().queueIdle;
}

void Update(uint32_t now)
{
    DesktopLayout::State& s = DesktopLayout::state();
    // At most one serial is handled per interval. The time is noted before the other tests, so a
    // call that finds nothing to do also starts a new interval.
    if (now < s.lastStep + DesktopLayout::REOPEN_INTERVAL)
        return;
    s.lastStep = now;
    // Outside the world no request can be answered, so the whole queue is given up.
    if (!ConnectionManager::state().inWorldFlag) {
        Clear();
        return;
    }
    if (s.queue.empty())
        return;
    const uint32_t serial = s.queue.front();
    const CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    // The serial stays at the front after the request and is sent again each interval until Remove
    // takes it out when its window arrives. This also keeps a pouch waiting until the backpack
    // before it is open. An object that is unknown or no longer inside the player is dropped
    // without a request.
    if (obj && DepthInPlayer(obj) > 0)
        SendDoubleClick(serial);
    else
        s.queue.pop_front();
}

// Returns false for a serial that is not queued and leaves the window alone, so a container the
// player opens by hand is not moved to an old place. Pass the new window as container or spellbook
// and null for the other; if both are given, the spellbook is placed.
bool Remove(uint32_t serial, CGump* container, CGump* spellbook)
{
    DesktopLayout::State& s = DesktopLayout::state();
    auto it = std::find(s.queue.begin(), s.queue.end(), serial);
    if (it == s.queue.end())
        return false;
    s.queue.erase(it);
    if (s.queue.empty())
        s.queueIdle = true;
    // The entries are only read here; taking them out of the table is left to TakeReopenEntry. A
    // serial without an entry leaves the window where it opened. If two entries share the serial,
    // both are applied and the later one decides the place.
    for (const DesktopLayout::ReopenEntry& e : s.reopen) {
        if (e.serial != serial)
            continue;
        // Minimising arranges the window; the saved place is where it stood minimised.
        if (spellbook) {
            if (e.minimised)
                spellbook->Minimize();
            spellbook->x = e.x;
            spellbook->y = e.y;
            DesktopLayout::Services().setBookPage(spellbook, e.page);
            spellbook->ClampToScreen();
        } else if (container) {
            if (e.minimised)
                container->Minimize();
            container->x = e.x;
            container->y = e.y;
            // In a starter layout the place beside the game view replaces the saved x and y.
            // Otherwise the saved place stands, within the limits of KeepReachable.
            if (s.starterLayout)
                container->PlaceBesideGameView();
            else
                DesktopLayout::KeepReachable(container);
        }
    }
    return true;
}

} // namespace DesktopReopenQueue
