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
    virtual void sendLook(uint32_t /*serial*/) {}
    virtual void sendUse(uint32_t /*serial*/) {}
    virtual void sendAttack(uint32_t /*serial*/) {}
    // x and y 0xFFFF with z 0 drop into the container; a ground drop names container 0xFFFFFFFF.
    virtual void sendDrop(uint32_t /*serial*/, uint16_t /*x*/, uint16_t /*y*/, uint8_t /*z*/,
                          uint32_t /*container*/)
    {
    }
    virtual void sendEquip(uint32_t /*serial*/, uint8_t /*layer*/, uint32_t /*mobile*/) {}
    // Type 4: the mobile's status.
    virtual void sendMobileQuery(uint8_t /*type*/, uint32_t /*serial*/) {}
    virtual void sendHelpRequest(uint32_t /*serial*/) {}
    virtual void sendPopupRequest(uint32_t /*serial*/) {}
    virtual void sendPopupChoice(uint32_t /*serial*/, uint16_t /*tag*/) {}

    // --- the pointer and the keys ---
    // The pointer position at the last left press (screen coordinates).
    virtual void pressPos(int& x, int& y) { x = y = 0; }
    // The dynamic object the mouse manager found under the last left press, 0 for none.
    virtual uint32_t pressSerial() { return 0; }
    // Whether Shift was held at the last left release.
    virtual bool shiftAtRelease() { return false; }
    virtual bool altHeld() { return false; }
    virtual bool ctrlHeld() { return false; }
    // The cursor kind shown now (19 the target cursor).
    virtual int cursorKind() { return 0; }
    // The screen direction (0-7) from the game-area centre to the pointer, -1 outside unless any
    // position is asked for.
    virtual int pointerDirection(bool /*anyPosition*/) { return -1; }
    // The dragged status window the mouse manager moves with the pointer, and its mobile.
    virtual void setDraggedStatus(CGump* /*window*/, CMobile* /*mobile*/) {}

    // --- targeting (the server's target request or a client-side one) ---
    // A target cursor is up with a handler to answer it.
    virtual bool targeting() { return false; }
    // 1: a location is asked for; anything else: an object.
    virtual int targetKind() { return 0; }
    // 0 neutral, 1 harmful, 2 beneficial.
    virtual int targetMode() { return 0; }
    // The handler answers with the candidate (an object, a land or a static tile, or none).
    virtual void answerTarget(CDrawItem* /*candidate*/) {}
    // The cursor goes down without an answer while a confirmation is asked (active and mode cleared).
    virtual void suspendTargeting() {}
    // The refusing answer: the server hears that nothing was chosen.
    virtual void cancelTarget() {}

    // --- the player ---
    virtual bool warMode() { return false; }
    // The overhead label of an object ("Pathfinding!").
    virtual void showLabel(CObj* /*object*/, const char* /*text*/) {}
    virtual void requestOwnPaperdoll() {}
    // The item-property window: shown for the object under the pointer (0 hides it), and opened
    // by a single click where the server has sent the object's properties.
    virtual void hoverItemProperties(uint32_t /*serial*/) {}
    virtual void showItemProperties(uint32_t /*serial*/) {}
    virtual bool isPartyMember(uint32_t /*serial*/) { return false; }
    // The status window of a mobile, found or made (hidden, with its background), null when none
    // can be had.
    virtual CGump* statusWindowFor(CMobile* /*mobile*/) { return nullptr; }
    virtual void playSound(int /*soundId*/) {}
};

namespace worldinput {

// Null restores the do-nothing base.
void SetServices(WorldInputServices* services);
WorldInputServices& Services();

} // namespace worldinput
