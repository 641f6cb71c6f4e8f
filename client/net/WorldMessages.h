// The state the world messages keep beside the world model (the last status block, the skill
// tables, the party roster, the pending target request and the last target, the opponent) and
// what their handlers ask of the windows, the renderer and the test hook above the network. The
// windows install their own services; the defaults do nothing, so the handlers run alone.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <string>
#include <vector>

class CObj;
class CDynamicObj;
class CMobile;

// The kinds of window the server can name for closing (message 0xBF 0x16).
enum class WindowKind {
    Paperdoll = 1,
    Status,
    Text,
    Skill,
    Spellbook,
    Options,
    Radar,
    Profile,
    Party,
    Chat,
    Shop,
    Container
};

// The attribute pairs a message gives a mobile (bits, combined).
constexpr int STATUS_PAIR_HITS = 1;
constexpr int STATUS_PAIR_MANA = 2;
constexpr int STATUS_PAIR_STAMINA = 4;
constexpr int STATUS_PAIRS_ALL = STATUS_PAIR_HITS | STATUS_PAIR_MANA | STATUS_PAIR_STAMINA;

struct ItemPropertyEntry {
    // The message's own marker of a text block stands in the text id, so that no text id (0 among
    // them) can pass for one.
    static constexpr uint32_t TEXT_BLOCK = 0xFFFFFFFD;
    uint32_t textId = 0; // TEXT_BLOCK: `text` is a text block
    uint16_t argument = 0;
    std::string text;
};

class WorldMessageServices {
public:
    virtual ~WorldMessageServices() = default;

    // Windows. `openGump` opens a window for an object (null: none) by gump id; `container` asks
    // for the container window with that art. True when a window resulted.
    virtual bool openGump(CDynamicObj* /*obj*/, uint32_t /*serial*/, int /*gumpId*/, bool /*container*/) = 0;
    virtual void openSpellbook(CDynamicObj* /*book*/) = 0;
    virtual void closeRadar() = 0;
    // The saved layout's reopen queue still asks the server for the windows the layout kept open.
    // While it does, every window the server opens is handed to `desktopWindowOpened`, so that one
    // the queue waited for takes its saved place and leaves the queue.
    virtual bool reopenQueueWaiting() = 0;
    virtual void desktopWindowOpened(uint32_t /*serial*/) = 0;
    // A container's contents changed as a whole (after 0x3C).
    virtual void containerContentsChanged(CDynamicObj* /*container*/) = 0;
    // The vendor windows of a mobile: action 0 closes them, 1 refreshes them.
    virtual void closeShopWindows(uint32_t /*vendor*/) = 0;
    virtual void refreshShopWindows(uint32_t /*vendor*/) = 0;
    virtual void deleteDragGump() = 0;
    // The window of the container on the player's bank layer closes whenever the player is moved.
    virtual void closeBankBox() = 0;
    virtual bool hasStatusWindow(CMobile* /*mobile*/) = 0;
    // Every window of a kind (and of the serial, unless 0).
    virtual void closeWindows(WindowKind /*kind*/, uint32_t /*serial*/) = 0;
    // Status windows and target bars of a serial repaint: while a status block arrives the windows
    // copy it whole, otherwise they take from the mobile only the `pairs` the message gave
    // (STATUS_PAIR_ bits); `objectKnown` false deletes every target bar, and only the hits pair
    // reaches the bars.
    virtual void statusChanged(uint32_t /*serial*/, bool /*objectKnown*/, bool /*rename*/, int /*pairs*/) = 0;
    virtual void statLocksChanged(CMobile* /*mobile*/, int /*str*/, int /*dex*/, int /*intel*/) = 0;
    virtual void skillsChanged(int /*type*/) = 0;
    // A single skill's new value, before the table takes it (the change report needs the old one).
    virtual void skillValueArriving(int /*skill*/, uint16_t /*value*/) = 0;
    virtual void closeTargetBars(uint32_t /*serial*/) = 0;
    virtual void showLastTargetBar(CMobile* /*mobile*/) = 0;
    // The roster or the lead changed: the party window's buttons follow the lead; with
    // `memberWindows` the members' status windows also go to their party slots (a list does that, a
    // removal leaves the other members' windows where the player put them).
    virtual void partyChanged(bool /*memberWindows*/) = 0;
    virtual void partyText(const std::u16string& /*line*/, uint32_t /*sender*/) = 0;
    // The popup menu (0xBF 0x14), context help (0x17) and damage numbers (0x22) read their own fields from
    // `offset` of the whole message.
    virtual void extendedMessage(uint16_t /*sub*/, const uint8_t* /*message*/, uint32_t /*length*/,
                                 uint32_t /*offset*/) = 0;
    virtual void clearActiveAbility() = 0;
    // Item properties: the revision form asks whether the cached list is current; the label form
    // brings the entries (text id with its argument, or a text block with id 0).
    virtual void itemPropertyRevision(uint32_t /*serial*/, uint32_t /*revision*/) = 0;
    virtual void itemPropertyLabel(CDynamicObj* /*obj*/, uint32_t /*header*/,
                                   const std::vector<ItemPropertyEntry>&, bool /*brackets*/) = 0;
    virtual void closeGenericGump(uint32_t /*gumpId*/, uint32_t /*buttonId*/) = 0;
    virtual void helpMail(const std::string& /*address*/, const std::string& /*name*/,
                          const std::string& /*subject*/, const std::string& /*body*/) = 0;

    // Text over objects and in the system line.
    virtual void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) = 0;
    virtual void label(CObj* /*obj*/, const char* /*text*/, int /*hue*/, int /*font*/) = 0;

    // Targeting with the target cursor.
    virtual void beginTargeting() = 0;
    virtual void endTargeting() = 0;
    // The name a pending name query asked the server for.
    virtual void nameAnswer(const std::string& /*name*/) = 0;

    // Death: the transient windows close, the death effect starts, labels go, the song plays.
    virtual void closeTransientGumps() = 0;
    virtual void closeModalMessage() = 0;
    virtual void startDeathEffect() = 0;
    virtual void setWarModeOff() = 0;
    // The picture of an item flying from one place to another.
    virtual void movingEffect(int /*graphic*/, CMobile* /*from*/, int /*fx*/, int /*fy*/, int /*fz*/,
                              CMobile* /*to*/, int /*tx*/, int /*ty*/, int /*tz*/) = 0;
    virtual void weatherClear() = 0;
    virtual void loadDiffLists() = 0;
    // The option "StatReport" and "ShowIncomingNames".
    virtual bool statReport() = 0;
    virtual bool showIncomingNames() = 0;

    // The test hook's event sink.
    virtual void automationEvent(int /*code*/, const int32_t* /*args*/, int /*count*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWorldMessageServices : public WorldMessageServices {
public:
    bool openGump(CDynamicObj* /*obj*/, uint32_t /*serial*/, int /*gumpId*/, bool /*container*/) override
    {
        return false;
    }
    void openSpellbook(CDynamicObj* /*book*/) override {}
    void closeRadar() override {}
    // Every opened window is handed on: the hand-over does nothing here, and a recording fake sees it.
    bool reopenQueueWaiting() override { return true; }
    void desktopWindowOpened(uint32_t /*serial*/) override {}
    void containerContentsChanged(CDynamicObj* /*container*/) override {}
    void closeShopWindows(uint32_t /*vendor*/) override {}
    void refreshShopWindows(uint32_t /*vendor*/) override {}
    void deleteDragGump() override {}
    void closeBankBox() override {}
    bool hasStatusWindow(CMobile* /*mobile*/) override { return false; }
    void closeWindows(WindowKind /*kind*/, uint32_t /*serial*/) override {}
    void statusChanged(uint32_t /*serial*/, bool /*objectKnown*/, bool /*rename*/, int /*pairs*/) override {}
    void statLocksChanged(CMobile* /*mobile*/, int /*str*/, int /*dex*/, int /*intel*/) override {}
    void skillsChanged(int /*type*/) override {}
    void skillValueArriving(int /*skill*/, uint16_t /*value*/) override {}
    void closeTargetBars(uint32_t /*serial*/) override {}
    void showLastTargetBar(CMobile* /*mobile*/) override {}
    void partyChanged(bool) override {}
    void partyText(const std::u16string& /*line*/, uint32_t /*sender*/) override {}
    void extendedMessage(uint16_t /*sub*/, const uint8_t* /*message*/, uint32_t /*length*/,
                         uint32_t /*offset*/) override
    {
    }
    void clearActiveAbility() override {}
    void itemPropertyRevision(uint32_t /*serial*/, uint32_t /*revision*/) override {}
    void itemPropertyLabel(CDynamicObj* /*obj*/, uint32_t /*header*/, const std::vector<ItemPropertyEntry>&,
                           bool /*brackets*/) override
    {
    }
    void closeGenericGump(uint32_t /*gumpId*/, uint32_t /*buttonId*/) override {}
    void helpMail(const std::string& /*address*/, const std::string& /*name*/, const std::string& /*subject*/,
                  const std::string& /*body*/) override
    {
    }
    void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) override {}
    void label(CObj* /*obj*/, const char* /*text*/, int /*hue*/, int /*font*/) override {}
    void beginTargeting() override {}
    void endTargeting() override {}
    void nameAnswer(const std::string& /*name*/) override {}
    void closeTransientGumps() override {}
    void closeModalMessage() override {}
    void startDeathEffect() override {}
    void setWarModeOff() override {}
    void movingEffect(int /*graphic*/, CMobile* /*from*/, int /*fx*/, int /*fy*/, int /*fz*/, CMobile* /*to*/,
                      int /*tx*/, int /*ty*/, int /*tz*/) override
    {
    }
    void weatherClear() override {}
    void loadDiffLists() override {}
    bool statReport() override { return false; }
    bool showIncomingNames() override { return false; }
    void automationEvent(int /*code*/, const int32_t* /*args*/, int /*count*/) override {}
};

namespace WorldMessages {

constexpr int SKILL_COUNT = 52;
constexpr int PARTY_SIZE = 10;

// The last status block the server sent, whatever mobile it was for.
struct StatusRecord {
    uint32_t serial = 0;
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    uint16_t hits = 0, hitsMax = 0, stamina = 0, staminaMax = 0, mana = 0, manaMax = 0;
    uint32_t gold = 0;
    uint16_t weight = 0, armor = 0, statCap = 0;
    uint8_t followers = 0, followersMax = 0;
    int16_t defences[4] = {};
    int16_t further = 0;
    // The message carries the minimum damage before the maximum.
    uint16_t damageMax = 0, damageMin = 0;
    uint32_t tithing = 0;
    bool rename = false;
    uint8_t version = 0;
};

struct SkillEntry {
    uint16_t value = 0, base = 0, cap = 0;
    uint8_t lock = 0;
};

struct SkillName {
    std::string name; // at most 79 characters
    // Bit 0x01: the skill has a use button; 0x02: its row's click area is wider.
    uint8_t useFlags = 0;
};

struct PartyMember {
    uint32_t serial = 0; // 0: empty
    std::string name;    // at most 31 characters
};

// The server's last target request; every reply echoes its cursor id and flags.
struct TargetRequest {
    uint8_t type = 0;
    uint32_t cursorId = 0;
    uint8_t cursorFlags = 0;
    bool active = false;
};

// What the player targeted last (kind 1 object, 2 land, 3 static); the macros aim at it again.
struct LastTarget {
    int kind = 0;
    uint32_t serial = 0;
    int16_t x = 0, y = 0, z = 0;
    uint32_t graphic = 0;
};

struct State {
    StatusRecord status;
    // True only while the windows hear of the status block just read: a block of version 0 leaves
    // the mobile's pairs as they were, so its hits are only in the record.
    bool statusBlockArriving = false;
    SkillEntry skills[SKILL_COUNT];
    SkillName skillNames[SKILL_COUNT];
    int skillNameCount = 0;
    // Skill lists of types 1 and 3 show another mobile's skills in a window of their own.
    SkillEntry otherSkills[SKILL_COUNT];
    // The player's request (a macro, the menu) that the next skill list opens the window. Reset
    // leaves it: the login confirmation's own skill query clears it once that query is sent.
    bool openSkillWindowOnReply = false;

    PartyMember party[PARTY_SIZE];
    uint32_t inviter = 0;
    bool invitationPending = false;
    // A new player lets the party loot it and leads until a party list says otherwise.
    uint8_t lootPermission = 1;
    bool playerLeads = true;

    TargetRequest target;
    LastTarget lastTarget;
    bool nameQueryPending = false;

    // The player's opponent and the serial its idle turn faces.
    uint32_t opponentSerial = 0;
    uint32_t facingTargetSerial = 0;
    // Set while a container-contents message is applied: container windows repaint once after.
    bool contentsBatch = false;
    // The difference-list counts of facets 0 to 3: statics, map.
    uint32_t staticsDiffs[4] = {};
    uint32_t mapDiffs[4] = {};
    // The death effect has started.
    bool dead = false;

    ServiceSlot<WorldMessageServices, NullWorldMessageServices> services;
};
State& state();

// Null restores the do-nothing defaults.
void SetServices(WorldMessageServices* services);
WorldMessageServices& Services();
// Forgets the status, skills, party and target state (login, return to the main menu).
void Reset();

int PartyIndexOf(uint32_t serial);
void ClearParty();

} // namespace WorldMessages
