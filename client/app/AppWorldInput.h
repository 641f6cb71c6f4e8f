// The shell's side of the world view's, drag gump's and context menu's WorldInputServices: their
// requests go out through the message builders on the current connection, the pointer and key
// state come from the mouse manager and the window, targeting from the shell's target state.
// Installed by the start-up beside the gump shell, with the object manager's services and the
// mouse manager's view of the world under the pointer.
#pragma once

#include "app/MouseManager.h"
#include "gumps/WorldInput.h"
#include "world/WorldServices.h"

class AppWorldInput : public WorldInputServices {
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
    void setDraggedStatus(CGump* window, CMobile* mobile) override;

    bool targeting() override;
    bool houseDesignerTargeting() override;
    int targetKind() override;
    int targetMode() override;
    void answerTarget(CDrawItem* candidate) override;
    void suspendTargeting() override;
    void cancelTarget() override;

    bool warMode() override;
    void showLabel(CObj* object, const char* text) override;
    void requestOwnPaperdoll() override;
    bool isPartyMember(uint32_t serial) override;
    CGump* statusWindowFor(CMobile* mobile) override;
    void playSound(int soundId) override;
};

// The object manager's requests, the drag picture of a lifted item, the windows and labels of
// objects that come and go.
class AppObjectServices : public WorldServices {
public:
    void sendUse(uint32_t serial) override;
    void sendLift(uint32_t serial, uint16_t amount) override;
    void sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container) override;
    bool dragPictureShown() override;
    void removeDragPicture() override;
    // A scroll's named action (its serial is the number the command carries).
    void useByType(const char* kind, int type, uint32_t serial) override;
    void systemMessage(int hue, int font, const char* text) override;
    void startDrag(CDynamicObj* obj) override;
    // The open game windows follow the world (app/AppGameWindows).
    void containerChanged(CContainerObj* container, CDynamicObj* item) override;
    void containerGone(CContainerObj* container) override;
    // The chart window of a map item: closed with it, raised when the item is used again.
    void chartGone(CMapObj* map) override;
    bool bringChartToFront(CMapObj* map) override;
    // A mahjong board closes with its table object; the object's own windows close, but for the
    // status bar of the player and of party members.
    void objectRemoved(CDynamicObj* obj) override;
    // The windows that point back at an object being destroyed forget it.
    void objectGone(CDynamicObj* obj) override;
    // A mobile being destroyed: its trade is cancelled, a follow of it ends, the world view
    // forgets it.
    void mobileGone(CMobile* mobile) override;
    // A mobile that turned hidden takes its windows with it.
    void closeOwnedWindows(CMobile* mobile) override;
    // Overhead labels: kept while their object is deleted, shown again when it comes back.
    bool hasLabels(const CObj* obj) override;
    std::vector<OrphanBark> takeLabels(CObj* obj) override;
    void restoreLabel(CObj* obj, const OrphanBark& label) override;
    void showStaticName(CObj* obj) override;
    void paperdollChanged(CMobile* mobile) override;
    bool openAmountWindow(CDynamicObj* item) override;
    void mapCentreSet() override;
    // The radar follows the player's cell, the light and the facet.
    void radarChanged() override;
    void reportMapBlock(int32_t block, const uint8_t* data) override;
    void clearGameView() override;
    void playerWarFlagSet(bool war) override;
};

// The dynamic object under a screen point of the world view, and its popup help.
class AppMouseServices : public MouseServices {
public:
    uint32_t pickDynamicObject(int x, int y) override;
    void requestPopupHelp(uint32_t serial) override;
};

// The installed instances.
AppWorldInput& TheAppWorldInput();
AppObjectServices& TheAppObjectServices();
AppMouseServices& TheAppMouseServices();
