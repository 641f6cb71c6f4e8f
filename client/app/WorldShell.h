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
    void openSpellbook(CDynamicObj* book) override;
    void closeTransientGumps() override;
    void closeGenericGump(uint32_t gumpId, uint32_t buttonId) override;
    void closeModalMessage() override;
    void systemMessage(int hue, int font, const char* text) override;
    void beginTargeting() override;
    void endTargeting() override;
    void extendedMessage(uint16_t sub, const uint8_t* message, uint32_t length, uint32_t offset) override;
    void itemPropertyRevision(uint32_t serial, uint32_t revision) override;
};

class AppWalkServices : public WalkServices {
public:
    bool hasGameSocket() override;
    void sendWalkRequest(uint8_t direction, uint8_t sequence, uint32_t key) override;
    void sendResyncRequest() override;
};

class AppUpdateRangeServices : public UpdateRangeServices {
public:
    bool inGameWorld() override;
    void sendUpdateRange(int range) override;
    void systemMessage(const char* text) override;
};

namespace WorldShell {

// Installs the three services and the world-message handlers; Uninstall restores the defaults.
void Install();
void Uninstall();

} // namespace WorldShell
