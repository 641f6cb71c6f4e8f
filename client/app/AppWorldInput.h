// The shell's side of the world view's, drag gump's and context menu's WorldInputServices: their
// requests go out through the message builders on the current connection, the pointer and key
// state come from the mouse manager and the window, targeting from the shell's target state.
// Installed by the start-up beside the gump shell.
#pragma once

#include "gumps/WorldInput.h"
#include "world/WorldServices.h"

class AppWorldInput : public NullWorldInputServices {
public:
    void sendLook(uint32_t serial) override;
    void sendUse(uint32_t serial) override;
    void sendAttack(uint32_t serial) override;
    void sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container) override;
    void sendEquip(uint32_t serial, uint8_t layer, uint32_t mobile) override;
    void sendMobileQuery(uint8_t type, uint32_t serial) override;
    void sendHelpRequest(uint32_t serial) override;
    void sendPopupRequest(uint32_t serial) override;
    void sendPopupChoice(uint32_t serial, uint16_t tag) override;
    void hoverItemProperties(uint32_t serial) override;
    void showItemProperties(uint32_t serial) override;

    void pressPos(int& x, int& y) override;
    uint32_t pressSerial() override;
    bool shiftAtRelease() override;
    bool altHeld() override;
    bool ctrlHeld() override;
    int cursorKind() override;
    int pointerDirection(bool anyPosition) override;

    bool targeting() override;
    int targetKind() override;
    int targetMode() override;
    void answerTarget(CDrawItem* candidate) override;
    void suspendTargeting() override;
    void cancelTarget() override;

    bool warMode() override;
    void requestOwnPaperdoll() override;
    bool isPartyMember(uint32_t serial) override;
    CGump* statusWindowFor(CMobile* mobile) override;
    void playSound(int soundId) override;
};

// The object manager's requests and the drag picture of a lifted item.
class AppObjectServices : public NullWorldServices {
public:
    void sendUse(uint32_t serial) override;
    void sendLift(uint32_t serial, uint16_t amount) override;
    void startDrag(CDynamicObj* obj) override;
    // The open game windows follow the world (app/AppGameWindows).
    void containerChanged(CContainerObj* container, CDynamicObj* item) override;
    void containerGone(CContainerObj* container) override;
    // The chart window of a map item: closed with it, raised when the item is used again.
    void chartGone(CMapObj* map) override;
    bool bringChartToFront(CMapObj* map) override;
    // A mahjong board closes with its table object.
    void objectRemoved(CDynamicObj* obj) override;
    void paperdollChanged(CMobile* mobile) override;
    bool openAmountWindow(CDynamicObj* item) override;
    void mapCentreSet() override;
    // The radar follows the player's cell, the light and the facet.
    void radarChanged() override;
    void reportMapBlock(int32_t block, const uint8_t* data) override;
};

// The installed instances.
AppWorldInput& TheAppWorldInput();
AppObjectServices& TheAppObjectServices();
