// The saved window layout of a character: which windows were open, where, minimised or not, and
// the main window's and game area's geometry. It is written when the layout is saved and read once
// after entering the world. Windows whose contents come from the server (the paperdoll, the skills
// window, containers and spellbooks) are asked for; the window the server then opens takes its saved
// place from the reopen table, and containers are asked for one at a time by the reopen queue.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"
#include "gumps/DesktopFile.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CGump;

// What the layout asks of the shell and the game windows above the framework. The defaults make
// no window and do nothing, so the framework reads and writes layouts alone.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // The per-character settings saved before the layout is written (macros, skill groups, the
    // configuration); the world-entry set-up reads them before the layout is read.
    virtual void saveCharacterSettings() = 0;
    // The starter layout was chosen: "NewbieDesktop" on, full screen left for a window.
    virtual void starterLayoutChosen() = 0;

    // The windows of the game-window kinds (status, fighting style, spell, skill and ability icons)
    // made from their records and registered; null when none is made.
    virtual CGump* makeWindow(const DesktopRecord& /*record*/) = 0;
    // The number an icon window stands for (spell number - 1, skill, ability); false when the
    // window is no icon the shell knows.
    virtual bool iconNumber(CGump* /*icon*/, uint8_t& /*number*/) = 0;
    // The open page of a spellbook or the ability book.
    virtual uint8_t bookPage(CGump* /*book*/) = 0;
    virtual void setBookPage(CGump* /*book*/, uint8_t /*page*/) = 0;
    // The skill list's reply opens the skills window.
    virtual void openSkillWindowOnReply() = 0;
    // The player's own skills window, the one the layout keeps; another mobile's copy is not saved.
    virtual bool isMainSkillWindow(CGump* /*window*/) = 0;
    // Kinds 11 and 16: the game area's size (the main window's client area, at least the base
    // screen size) and offset, the main window's place, and for kind 16 whether it is maximised;
    // false in full screen after the offset (the main window keeps its place then).
    virtual bool applyGameWindow(const DesktopRecord& /*record*/) = 0;
    // The geometry written as kind 16: the game area's offset and size, the main window's place and
    // whether it is maximised.
    virtual void gameWindowRecord(DesktopRecord& /*record*/) = 0;
    // The chat window is open or asked to open; the messenger windows come with the messenger.
    virtual bool chatOpen() = 0;
    virtual void openChat() = 0;
    // The messenger: its connection made and open; the page window and the mailbox opened as the
    // messenger opens them; the kind (12-14) a window is saved as, 0 for none of the messenger's;
    // the mailbox forgetting its lists once the layout is written.
    virtual bool messengerUp() = 0;
    virtual void openMessengerPage() = 0;
    virtual void openMailbox() = 0;
    virtual uint8_t messengerRecordKind(CGump* /*window*/) = 0;
    virtual void layoutSaved() = 0;
    // The item-property window's saved position (it reads it when it is made) and the open one.
    virtual void setItemPropsPosition(int /*x*/, int /*y*/) = 0;
    virtual bool itemPropsPosition(int& /*x*/, int& /*y*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullDesktopServices : public DesktopServices {
public:
    void saveCharacterSettings() override {}
    void starterLayoutChosen() override {}
    CGump* makeWindow(const DesktopRecord& /*record*/) override { return nullptr; }
    bool iconNumber(CGump* /*icon*/, uint8_t& /*number*/) override { return false; }
    uint8_t bookPage(CGump* /*book*/) override { return 0; }
    void setBookPage(CGump* /*book*/, uint8_t /*page*/) override {}
    void openSkillWindowOnReply() override {}
    bool isMainSkillWindow(CGump* /*window*/) override { return true; }
    bool applyGameWindow(const DesktopRecord& /*record*/) override { return false; }
    void gameWindowRecord(DesktopRecord& /*record*/) override {}
    bool chatOpen() override { return false; }
    void openChat() override {}
    bool messengerUp() override { return false; }
    void openMessengerPage() override {}
    void openMailbox() override {}
    uint8_t messengerRecordKind(CGump* /*window*/) override { return 0; }
    void layoutSaved() override {}
    void setItemPropsPosition(int /*x*/, int /*y*/) override {}
    bool itemPropsPosition(int& /*x*/, int& /*y*/) override { return false; }
};

namespace DesktopLayout {

constexpr int MAX_REOPEN = 50;
constexpr uint32_t REOPEN_INTERVAL = 3; // seconds between two requests of the reopen queue

struct ReopenEntry {
    uint8_t kind = 0;
    uint32_t serial = 0;
    bool minimised = false;
    uint8_t page = 0;
    uint16_t width = 0, height = 0;
    int32_t x = 0, y = 0;
};

// A saved rectangle of a window made later (chat, GM chat, messenger page, mailbox); x -1: none.
struct SavedRect {
    int32_t x = -1, y = 0, width = 0, height = 0;
    int32_t panel1 = 200, panel2 = 120; // the chat window's two panel sizes
    bool minimised = false;
};

struct State {
    std::vector<ReopenEntry> reopen;
    bool restoring = false;
    std::deque<uint32_t> queue;
    bool queueIdle = true;
    uint32_t lastStep = 0;

    bool starterLayout = false;
    bool paperdollBesideView = false;
    bool windowPositionPending = false;
    // The player's own saved layout was read at the entry into the world.
    bool layoutLoaded = false;
    KeptPtr<CGump> restoredRadar;
    KeptPtr<CGump> restoredStatus;
    // The help text window's place: where the player last dragged one, or the layout's record of
    // it; a sticky window opens there once it is known.
    int32_t helpX = 0, helpY = 0;
    bool helpPlaceKnown = false;
    SavedRect chat, gmChat, messengerPage, mailbox;
    ServiceSlot<DesktopServices, NullDesktopServices> services;
};
State& state();

// Forgets the reopen table and queue, the flags and the saved places (the services stay).
void Reset();
// Null restores the do-nothing defaults.
void SetServices(DesktopServices* services);
DesktopServices& Services();

// The file names: the per-character file while shard and character are known ("" otherwise), the
// slot backup file of a slot 0-4 ("" for any other), and the starter layout.
std::string CharacterDesktopPath();
std::string SlotDesktopPath(int slot);
constexpr const char* STARTER_DESKTOP = "desktop.nwb";

// Reads the layout of the player that just entered the world (`now`: the frame seconds).
void RestoreDesktop(uint32_t now);
// Applies a read layout; false when it belongs to another character.
bool LoadDesktop(const DesktopFile& file);
// The layout of the open windows, and writing it for the current character.
DesktopFile CollectDesktop();
void SaveDesktop();

// The first reopen-table entry of a kind (0 paperdoll, 4 skills), taken off the table.
bool TakeReopenEntry(uint8_t kind, ReopenEntry& out);

// A window put at its saved place keeps as much of itself on the screen as a drag leaves there. A
// layout saved on a larger screen than the one it comes back to may hold places past its edges,
// and a window there could not be seen or taken hold of until it was opened again. A place the
// player can reach stays as it was saved.
void KeepReachable(CGump* window);

} // namespace DesktopLayout

namespace DesktopReopenQueue {

void Clear();
bool Idle();
// One step: every REOPEN_INTERVAL seconds the front container is asked for again.
void Update(uint32_t now);
// A window opened for the serial: it takes its saved place when the queue waited for it.
bool Remove(uint32_t serial, CGump* container, CGump* spellbook);

} // namespace DesktopReopenQueue
