// The macros' calls into the shell, the world and the game windows.
#pragma once

#include "frontend/MacroServices.h"

// Gives macros their concrete way to act on the running client, from speech, walking and spells to
// targeting, equipment and windows. Each method overrides one of MacroServices, so macro code can
// work through the base type alone. World objects cross this boundary as 32-bit serials and
// windows as CGump pointers, while the class declares no data of its own to keep between calls.
class AppMacroServices : public MacroServices {
public:
    bool inWorld() override;
    // The view does not own its characters and need not end in a zero, so a line kept beyond the
    // call has to be copied.
    void speak(std::u16string_view text, int mode) override;
    void walk(int direction) override;
    void toggleWarMode() override;
    void pasteFromClipboard() override;
    void sendTextCommand(uint8_t type, const std::string& text) override;
    int spellCount() override;
    int spellIdByIndex(int index) override;
    std::string spellName(int spellId) override;
    void castSpell(int spellId) override;
    int lastSpell() override;
    int lastSkill() override;
    void useLastObject() override;
    void askQuit() override;
    void requestAllNames() override;
    void openGumpKind(int kind) override;
    CGump* findGumpKind(int kind) override;
    CGump* findSizedGumpKind(int kind) override;
    bool targetCursorUp() override;
    void answerTarget(uint8_t type, uint32_t serial, int x, int y, int z, uint32_t graphic) override;
    void endTargeting() override;
    uint32_t playerSerial() override;
    // The results come back through the caller's variables, and the void return leaves no separate
    // sign of failure.
    void playerPlace(int& x, int& y, int& z, uint32_t& body) override;
    void mobileSerials(std::vector<uint32_t>& out) override;
    void showLastTarget(uint32_t serial) override;
    void attack(uint32_t serial) override;
    uint32_t playerLayerItem(int layer) override;
    uint32_t backpackSerial() override;
    bool objectExists(uint32_t serial) override;
    bool holdingItem() override;
    void holdItem(uint32_t serial) override;
    void sendPickUp(uint32_t serial) override;
    void sendDropInto(uint32_t serial, uint32_t container) override;
    void sendEquip(uint32_t serial, int layer, uint32_t mobile) override;
    void toggleCircleTrans() override;
    bool toggleAlwaysRun() override;
    void closeAllGumps() override;
    void saveDesktop() override;
    void emptyReopenQueue() override;
    bool newerAbilities() override;
    void primaryAbility(bool newer) override;
    void secondaryAbility(bool newer) override;
    void updateRange(int kind, int value) override;
    void systemMessage(const char* text) override;
    void label(const char* text) override;
    void automationEvent(int id, int value) override;
    // A std::string carries its own length, so the bytes may include zeros.
    void automationResult(int code, const std::string& bytes) override;
};
