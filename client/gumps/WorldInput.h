// What the world view, the drag gump and the context menu ask of the layers above the window
// framework: the requests they send to the server, the pointer's and the keys' state as the mouse
// manager keeps it, targeting, the player's modes and what other subsystems show (labels, sounds,
// status and paperdoll windows). The shell installs its implementation at start-up; the base sends
// nothing, finds no keys held and no target up, so the gumps run alone in tests and tools.
#pragma once

#include <cstdint>

class CDrawItem;
class CGump;
class CMobile;
class CObj;

class WorldInputServices {
public:
    virtual ~WorldInputServices() = default;

    // --- requests to the server ---
    virtual void sendLook(uint32_t /*serial*/) = 0;
    virtual void sendUse(uint32_t /*serial*/) = 0;
    virtual void sendAttack(uint32_t /*serial*/) = 0;
    // x and y 0xFFFF with z 0 drop into the container; a ground drop names container 0xFFFFFFFF.
    virtual void sendDrop(uint32_t /*serial*/, uint16_t /*x*/, uint16_t /*y*/, uint8_t /*z*/,
                          uint32_t /*container*/) = 0;
    virtual void sendEquip(uint32_t /*serial*/, uint8_t /*layer*/, uint32_t /*mobile*/) = 0;
    // Type 4: the mobile's status.
    virtual void sendMobileQuery(uint8_t /*type*/, uint32_t /*serial*/) = 0;
    virtual void sendHelpRequest(uint32_t /*serial*/) = 0;
    virtual void sendPopupRequest(uint32_t /*serial*/) = 0;
    virtual void sendPopupChoice(uint32_t /*serial*/, uint16_t /*tag*/) = 0;

    // --- the pointer and the keys ---
    // The pointer position at the last left press (screen coordinates).
    virtual void pressPos(int& x, int& y) = 0;
    // The dynamic object the mouse manager found under the last left press, 0 for none.
    virtual uint32_t pressSerial() = 0;
    // Whether Shift was held at the last left release.
    virtual bool shiftAtRelease() = 0;
    virtual bool altHeld() = 0;
    virtual bool ctrlHeld() = 0;
    // The cursor kind shown now (19 the target cursor).
    virtual int cursorKind() = 0;
    // The screen direction (0-7) from the game-area centre to the pointer, -1 outside unless any
    // position is asked for.
    virtual int pointerDirection(bool /*anyPosition*/) = 0;
    // The dragged status window the mouse manager moves with the pointer, and its mobile.
    virtual void setDraggedStatus(CGump* /*window*/, CMobile* /*mobile*/) = 0;

    // --- targeting (the server's target request or a client-side one) ---
    // A target cursor is up with a handler to answer it.
    virtual bool targeting() = 0;
    // A target cursor is up and the house designer's own callback answers it (not another request
    // that took the cursor over while a design tool was chosen).
    virtual bool houseDesignerTargeting() = 0;
    // 1: a location is asked for; anything else: an object.
    virtual int targetKind() = 0;
    // 0 neutral, 1 harmful, 2 beneficial.
    virtual int targetMode() = 0;
    // The handler answers with the candidate (an object, a land or a static tile, or none).
    virtual void answerTarget(CDrawItem* /*candidate*/) = 0;
    // The cursor goes down without an answer while a confirmation is asked (active and mode cleared).
    virtual void suspendTargeting() = 0;
    // The refusing answer: the server hears that nothing was chosen.
    virtual void cancelTarget() = 0;

    // --- the player ---
    virtual bool warMode() = 0;
    // The overhead label of an object ("Pathfinding!").
    virtual void showLabel(CObj* /*object*/, const char* /*text*/) = 0;
    virtual void requestOwnPaperdoll() = 0;
    // The item-property window: shown for the object under the pointer (0 hides it), and opened
    // by a single click where the server has sent the object's properties.
    virtual void hoverItemProperties(uint32_t /*serial*/) = 0;
    virtual void showItemProperties(uint32_t /*serial*/) = 0;
    virtual bool isPartyMember(uint32_t /*serial*/) = 0;
    // The status window of a mobile pulled out of the world, dragged from the press on: the open
    // one, moved to its party slot, or a new small bar (hidden, with its background); null when
    // none can be had.
    virtual CGump* statusWindowFor(CMobile* /*mobile*/) = 0;
    virtual void playSound(int /*soundId*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWorldInputServices : public WorldInputServices {
public:
    void sendLook(uint32_t /*serial*/) override {}
    void sendUse(uint32_t /*serial*/) override {}
    void sendAttack(uint32_t /*serial*/) override {}
    void sendDrop(uint32_t /*serial*/, uint16_t /*x*/, uint16_t /*y*/, uint8_t /*z*/,
                  uint32_t /*container*/) override
    {
    }
    void sendEquip(uint32_t /*serial*/, uint8_t /*layer*/, uint32_t /*mobile*/) override {}
    void sendMobileQuery(uint8_t /*type*/, uint32_t /*serial*/) override {}
    void sendHelpRequest(uint32_t /*serial*/) override {}
    void sendPopupRequest(uint32_t /*serial*/) override {}
    void sendPopupChoice(uint32_t /*serial*/, uint16_t /*tag*/) override {}
    void pressPos(int& x, int& y) override { x = y = 0; }
    uint32_t pressSerial() override { return 0; }
    bool shiftAtRelease() override { return false; }
    bool altHeld() override { return false; }
    bool ctrlHeld() override { return false; }
    int cursorKind() override { return 0; }
    int pointerDirection(bool /*anyPosition*/) override { return -1; }
    void setDraggedStatus(CGump* /*window*/, CMobile* /*mobile*/) override {}
    bool targeting() override { return false; }
    bool houseDesignerTargeting() override { return false; }
    int targetKind() override { return 0; }
    int targetMode() override { return 0; }
    void answerTarget(CDrawItem* /*candidate*/) override {}
    void suspendTargeting() override {}
    void cancelTarget() override {}
    bool warMode() override { return false; }
    void showLabel(CObj* /*object*/, const char* /*text*/) override {}
    void requestOwnPaperdoll() override {}
    void hoverItemProperties(uint32_t /*serial*/) override {}
    void showItemProperties(uint32_t /*serial*/) override {}
    bool isPartyMember(uint32_t /*serial*/) override { return false; }
    CGump* statusWindowFor(CMobile* /*mobile*/) override { return nullptr; }
    void playSound(int /*soundId*/) override {}
};

namespace worldinput {

// Null restores the do-nothing base.
void SetServices(WorldInputServices* services);
WorldInputServices& Services();

} // namespace worldinput
