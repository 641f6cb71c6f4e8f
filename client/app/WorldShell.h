// What the world messages, walking and the update range ask of the running client, as the shell
// answers it: requests go out on the current connection, windows open through the gump manager
// (which logs the game windows it does not have yet), texts go to the system line, and targeting
// switches the pointer.
#pragma once

#include "net/WorldMessages.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

class AppWorldMessageServices : public WorldMessageServices {
public:
    bool openGump(CDynamicObj* obj, uint32_t serial, int gumpId, bool container) override;
    void closeRadar() override;
    void openSpellbook(CDynamicObj* book) override;
    void containerContentsChanged(CDynamicObj* container) override;
    void closeShopWindows(uint32_t vendor) override;
    void refreshShopWindows(uint32_t vendor) override;
    bool reopenQueueWaiting() override;
    void desktopWindowOpened(uint32_t serial) override;
    void clearActiveAbility() override;
    void closeTransientGumps() override;
    void closeGenericGump(uint32_t gumpId, uint32_t buttonId) override;
    void closeModalMessage() override;
    void systemMessage(int hue, int font, const char* text) override;
    void beginTargeting() override;
    void endTargeting() override;
    void nameAnswer(const std::string& name) override;
    void extendedMessage(uint16_t sub, const uint8_t* message, uint32_t length, uint32_t offset) override;
    void helpMail(const std::string& address, const std::string& name, const std::string& subject,
                  const std::string& body) override;
    void itemPropertyRevision(uint32_t serial, uint32_t revision) override;
    void weatherClear() override;
    void movingEffect(int graphic, CMobile* from, int fx, int fy, int fz, CMobile* to, int tx, int ty,
                      int tz) override;
    // The status windows, target bars and party windows.
    bool hasStatusWindow(CMobile* mobile) override;
    void closeWindows(WindowKind kind, uint32_t serial) override;
    void statusChanged(uint32_t serial, bool objectKnown, bool rename, int pairs) override;
    void statLocksChanged(CMobile* mobile, int str, int dex, int intel) override;
    void closeTargetBars(uint32_t serial) override;
    void showLastTargetBar(CMobile* mobile) override;
    void partyChanged(bool memberWindows) override;
    void partyText(const std::u16string& line, uint32_t sender) override;
    void skillsChanged(int type) override;
    void skillValueArriving(int skill, uint16_t value) override;
    void itemPropertyLabel(CDynamicObj* obj, uint32_t header, const std::vector<ItemPropertyEntry>& entries,
                           bool brackets) override;
    void automationEvent(int code, const int32_t* args, int count) override;
    // The held item's picture, the bank box, and the player's death.
    void deleteDragGump() override;
    void closeBankBox() override;
    void startDeathEffect() override;
    void setWarModeOff() override;
    void label(CObj* obj, const char* text, int hue, int font) override;
    bool statReport() override;
    bool showIncomingNames() override;
    void loadDiffLists() override;
};

class AppWalkServices : public WalkServices {
public:
    bool hasGameSocket() override;
    void sendWalkRequest(uint8_t direction, uint8_t sequence, uint32_t key) override;
    void sendResyncRequest() override;
    bool pointerOutsideWalkRange() override;
    void closeUnreachableContainers() override;
    void overheadText(CMobile* mobile, const char* text, bool speechHue) override;
    void playSound(int soundId) override;
    void viewMoved(int dx, int dy) override;
    bool deathScreenRunning() override;
};

class AppUpdateRangeServices : public UpdateRangeServices {
public:
    bool inGameWorld() override;
    void sendUpdateRange(int range) override;
    void systemMessage(const char* text) override;
};

namespace WorldShell {

// Installs the world, walk, update-range and drawing services, the world events' shell and the
// world-message handlers; Uninstall restores the defaults.
void Install();
void Uninstall();

} // namespace WorldShell
