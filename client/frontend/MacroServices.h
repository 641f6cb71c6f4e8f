// What the macros ask of the shell and of the windows above the front end: speech, walking, the
// windows a macro opens, spells, targeting and the held item. The shell installs the real calls;
// the defaults do nothing, so the macro run-time runs alone in tests and tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CGump;

class MacroServices {
public:
    virtual ~MacroServices() = default;

    // The player is in the world (the in-world flag); most actions do nothing outside it.
    virtual bool inWorld() { return false; }
    // Unicode speech in the mode (0 say, 2 emote, 8 whisper, 9 yell).
    virtual void speak(std::u16string_view /*text*/, int /*mode*/) {}
    // Stops following a mobile (with its notice over the player), then asks for one step.
    virtual void walk(int /*direction*/) {}
    virtual void toggleWarMode() {}
    virtual void pasteFromClipboard() {}
    // A text command 0x12 of the type, sent at once.
    virtual void sendTextCommand(uint8_t /*type*/, const std::string& /*text*/) {}

    // The spell table of the spellbooks: its size, the id at an index and the name of an id.
    virtual int spellCount() { return 0; }
    virtual int spellIdByIndex(int /*index*/) { return 0; }
    virtual std::string spellName(int /*spellId*/) { return {}; }
    virtual void castSpell(int /*spellId*/) {}
    // The skill the player used last, -1 for none.
    virtual int lastSkill() { return -1; }
    // The spell the player cast last, -1 for none.
    virtual int lastSpell() { return -1; }

    // Uses the object the player used last when it still exists.
    virtual void useLastObject() {}
    // Unless a modal window is open, asks whether to quit.
    virtual void askQuit() {}
    // Sends a name request for every mobile and corpse on screen.
    virtual void requestAllNames() {}

    // Windows by the macro window kinds (0 options ... 14 combat book).
    virtual void openGumpKind(int /*kind*/) {}
    virtual CGump* findGumpKind(int /*kind*/) { return nullptr; }

    // Target requests: is a target cursor up, answer it (reply type, serial, x, y, z, graphic) and
    // end targeting.
    virtual bool targetCursorUp() { return false; }
    virtual void answerTarget(uint8_t /*type*/, uint32_t /*serial*/, int /*x*/, int /*y*/, int /*z*/,
                              uint32_t /*graphic*/)
    {
    }
    // Ends targeting and forgets the request's cursor type.
    virtual void endTargeting() {}
    // The player's serial, position and body for TargetSelf.
    virtual uint32_t playerSerial() { return 0; }
    virtual void playerPlace(int& x, int& y, int& z, uint32_t& body)
    {
        x = y = z = 0;
        body = 0;
    }
    // The serials of the mobile list in its own order (the player included).
    virtual void mobileSerials(std::vector<uint32_t>& out) { out.clear(); }
    // Makes the mobile the current target (its bar and the last-target memory).
    virtual void showLastTarget(uint32_t /*serial*/) {}
    virtual void attack(uint32_t /*serial*/) {}

    // Arm and disarm: the item on a layer of the player (0 none), the backpack (0 none), whether
    // an object exists, whether an item is held on the cursor, record an item as the held one,
    // and the pick-up, drop-into-container and equip requests.
    virtual uint32_t playerLayerItem(int /*layer*/) { return 0; }
    virtual uint32_t backpackSerial() { return 0; }
    virtual bool objectExists(uint32_t /*serial*/) { return false; }
    virtual bool holdingItem() { return false; }
    virtual void holdItem(uint32_t /*serial*/) {}
    virtual void sendPickUp(uint32_t /*serial*/) {}
    virtual void sendDropInto(uint32_t /*serial*/, uint32_t /*container*/) {}
    virtual void sendEquip(uint32_t /*serial*/, int /*layer*/, uint32_t /*mobile*/) {}

    // Options and notices.
    virtual void toggleCircleTrans() {}
    // Inverts AlwaysRun and answers the new state.
    virtual bool toggleAlwaysRun() { return false; }
    virtual void closeAllGumps() {}
    virtual void saveDesktop() {}
    virtual void emptyReopenQueue() {}
    // The newer ability system (feature flag or a direct server address).
    virtual bool newerAbilities() { return false; }
    virtual void primaryAbility(bool /*newer*/) {}
    virtual void secondaryAbility(bool /*newer*/) {}
    // Update range actions 37 to 47 by their kind and number argument.
    virtual void updateRange(int /*kind*/, int /*value*/) {}

    // A system message (hue 0, font 3) and an ownerless speech label.
    virtual void systemMessage(const char* /*text*/) {}
    virtual void label(const char* /*text*/) {}

    // The test automation hook: an event (24: a macro started) and a result (12: the macro list).
    virtual void automationEvent(int /*id*/, int /*value*/) {}
    virtual void automationResult(int /*code*/, const std::string& /*bytes*/) {}
};
