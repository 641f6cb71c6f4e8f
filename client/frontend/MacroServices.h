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
    virtual bool inWorld() = 0;
    // Unicode speech in the mode (0 say, 2 emote, 8 whisper, 9 yell).
    virtual void speak(std::u16string_view /*text*/, int /*mode*/) = 0;
    // Stops following a mobile (with its notice over the player), then asks for one step.
    virtual void walk(int /*direction*/) = 0;
    virtual void toggleWarMode() = 0;
    virtual void pasteFromClipboard() = 0;
    // A text command 0x12 of the type, sent at once.
    virtual void sendTextCommand(uint8_t /*type*/, const std::string& /*text*/) = 0;

    // The spell table of the spellbooks: its size, the id at an index and the name of an id.
    virtual int spellCount() = 0;
    virtual int spellIdByIndex(int /*index*/) = 0;
    virtual std::string spellName(int /*spellId*/) = 0;
    virtual void castSpell(int /*spellId*/) = 0;
    // The skill the player used last, -1 for none.
    virtual int lastSkill() = 0;
    // The spell the player cast last, -1 for none.
    virtual int lastSpell() = 0;

    // Uses the object the player used last when it still exists.
    virtual void useLastObject() = 0;
    // Unless a modal window is open, asks whether to quit.
    virtual void askQuit() = 0;
    // Sends a name request for every mobile and corpse on screen.
    virtual void requestAllNames() = 0;

    // Windows by the macro window kinds (0 options ... 14 combat book).
    virtual void openGumpKind(int /*kind*/) = 0;
    virtual CGump* findGumpKind(int /*kind*/) = 0;
    // The window Minimize and Maximize act on: the open mailbox (9) and the open party chat (11)
    // are single windows known by themselves, every other kind is found as findGumpKind finds it.
    virtual CGump* findSizedGumpKind(int /*kind*/) = 0;

    // Target requests: is a target cursor up, answer it (reply type, serial, x, y, z, graphic) and
    // end targeting.
    virtual bool targetCursorUp() = 0;
    virtual void answerTarget(uint8_t /*type*/, uint32_t /*serial*/, int /*x*/, int /*y*/, int /*z*/,
                              uint32_t /*graphic*/) = 0;
    // Ends targeting and forgets the request's cursor type.
    virtual void endTargeting() = 0;
    // The player's serial, position and body for TargetSelf.
    virtual uint32_t playerSerial() = 0;
    virtual void playerPlace(int& x, int& y, int& z, uint32_t& body) = 0;
    // The serials of the mobile list in its own order (the player included).
    virtual void mobileSerials(std::vector<uint32_t>& out) = 0;
    // Makes the mobile the current target (its bar and the last-target memory).
    virtual void showLastTarget(uint32_t /*serial*/) = 0;
    virtual void attack(uint32_t /*serial*/) = 0;

    // Arm and disarm: the item on a layer of the player (0 none), the backpack (0 none), whether
    // an object exists, whether an item is held on the cursor, record an item as the held one,
    // and the pick-up, drop-into-container and equip requests.
    virtual uint32_t playerLayerItem(int /*layer*/) = 0;
    virtual uint32_t backpackSerial() = 0;
    virtual bool objectExists(uint32_t /*serial*/) = 0;
    virtual bool holdingItem() = 0;
    virtual void holdItem(uint32_t /*serial*/) = 0;
    virtual void sendPickUp(uint32_t /*serial*/) = 0;
    virtual void sendDropInto(uint32_t /*serial*/, uint32_t /*container*/) = 0;
    virtual void sendEquip(uint32_t /*serial*/, int /*layer*/, uint32_t /*mobile*/) = 0;

    // Options and notices.
    virtual void toggleCircleTrans() = 0;
    // Inverts AlwaysRun and answers the new state.
    virtual bool toggleAlwaysRun() = 0;
    virtual void closeAllGumps() = 0;
    virtual void saveDesktop() = 0;
    virtual void emptyReopenQueue() = 0;
    // The newer ability system (feature flag or a direct server address).
    virtual bool newerAbilities() = 0;
    virtual void primaryAbility(bool /*newer*/) = 0;
    virtual void secondaryAbility(bool /*newer*/) = 0;
    // Update range actions 37 to 47 by their kind and number argument.
    virtual void updateRange(int /*kind*/, int /*value*/) = 0;

    // A system message (hue 0, font 3) and an ownerless speech label.
    virtual void systemMessage(const char* /*text*/) = 0;
    virtual void label(const char* /*text*/) = 0;

    // The test automation hook: an event (24: a macro started) and a result (12: the macro list).
    virtual void automationEvent(int /*id*/, int /*value*/) = 0;
    virtual void automationResult(int /*code*/, const std::string& /*bytes*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMacroServices : public MacroServices {
public:
    bool inWorld() override { return false; }
    void speak(std::u16string_view /*text*/, int /*mode*/) override {}
    void walk(int /*direction*/) override {}
    void toggleWarMode() override {}
    void pasteFromClipboard() override {}
    void sendTextCommand(uint8_t /*type*/, const std::string& /*text*/) override {}
    int spellCount() override { return 0; }
    int spellIdByIndex(int /*index*/) override { return 0; }
    std::string spellName(int /*spellId*/) override { return {}; }
    void castSpell(int /*spellId*/) override {}
    int lastSkill() override { return -1; }
    int lastSpell() override { return -1; }
    void useLastObject() override {}
    void askQuit() override {}
    void requestAllNames() override {}
    void openGumpKind(int /*kind*/) override {}
    CGump* findGumpKind(int /*kind*/) override { return nullptr; }
    CGump* findSizedGumpKind(int /*kind*/) override { return nullptr; }
    bool targetCursorUp() override { return false; }
    void answerTarget(uint8_t /*type*/, uint32_t /*serial*/, int /*x*/, int /*y*/, int /*z*/,
                      uint32_t /*graphic*/) override
    {
    }
    void endTargeting() override {}
    uint32_t playerSerial() override { return 0; }
    void playerPlace(int& x, int& y, int& z, uint32_t& body) override
    {
        x = y = z = 0;
        body = 0;
    }
    void mobileSerials(std::vector<uint32_t>& out) override { out.clear(); }
    void showLastTarget(uint32_t /*serial*/) override {}
    void attack(uint32_t /*serial*/) override {}
    uint32_t playerLayerItem(int /*layer*/) override { return 0; }
    uint32_t backpackSerial() override { return 0; }
    bool objectExists(uint32_t /*serial*/) override { return false; }
    bool holdingItem() override { return false; }
    void holdItem(uint32_t /*serial*/) override {}
    void sendPickUp(uint32_t /*serial*/) override {}
    void sendDropInto(uint32_t /*serial*/, uint32_t /*container*/) override {}
    void sendEquip(uint32_t /*serial*/, int /*layer*/, uint32_t /*mobile*/) override {}
    void toggleCircleTrans() override {}
    bool toggleAlwaysRun() override { return false; }
    void closeAllGumps() override {}
    void saveDesktop() override {}
    void emptyReopenQueue() override {}
    bool newerAbilities() override { return false; }
    void primaryAbility(bool /*newer*/) override {}
    void secondaryAbility(bool /*newer*/) override {}
    void updateRange(int /*kind*/, int /*value*/) override {}
    void systemMessage(const char* /*text*/) override {}
    void label(const char* /*text*/) override {}
    void automationEvent(int /*id*/, int /*value*/) override {}
    void automationResult(int /*code*/, const std::string& /*bytes*/) override {}
};
