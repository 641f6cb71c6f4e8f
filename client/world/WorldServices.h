// What the world model asks of the windows, the network and the renderer's lighting when objects
// come, go and are used. The shell installs its implementation; NullWorldServices does nothing,
// so the model runs alone (tests, tools) and the calls stay in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CObj;
class CDynamicObj;
class CContainerObj;
class CMapObj;
class CMobile;

// An overhead label kept for a while after its object was deleted.
struct OrphanBark {
    uint32_t serial = 0;
    uint8_t kind = 1; // 1: 8-bit label, 0: Unicode label
    uint8_t age = 0;
    std::string text;
    std::u16string unicodeText;
    std::string language;
    uint16_t hue = 0;
    uint16_t font = 0;
    int32_t placement[2] = {};
};

class WorldServices {
public:
    virtual ~WorldServices() = default;

    // Windows showing objects.
    virtual void containerChanged(CContainerObj*, CDynamicObj*) = 0;
    virtual void paperdollChanged(CMobile*) = 0;
    virtual void objectRemoved(CDynamicObj*) = 0;
    virtual void objectGone(CDynamicObj*) = 0;
    virtual void containerGone(CContainerObj*) = 0;
    virtual void chartGone(CMapObj*) = 0;
    virtual void mobileGone(CMobile*) = 0;
    virtual void closeOwnedWindows(CMobile*) = 0;
    virtual bool bringChartToFront(CMapObj*) = 0;
    // The amount window for lifting part of a stack; false when it cannot be opened.
    virtual bool openAmountWindow(CDynamicObj*) = 0;
    virtual void startDrag(CDynamicObj*) = 0;
    virtual void radarChanged() = 0;
    // The map centre was set: every graphic effect goes.
    virtual void mapCentreSet() = 0;
    // A map block whose check value is not the one expected (the block's 196 bytes): reported to
    // the server once the server has switched the check on.
    virtual void reportMapBlock(int32_t /*block*/, const uint8_t* /*data*/) = 0;
    // Land now lies above the player: the game view of the back buffer goes black at once, also
    // while the world's own redraws are held back (the dead screen's fade).
    virtual void clearGameView() = 0;
    // The player's war flag was set from a mobile update's status flags.
    virtual void playerWarFlagSet(bool /*war*/) = 0;

    // Overhead labels.
    virtual bool hasLabels(const CObj*) = 0;
    virtual std::vector<OrphanBark> takeLabels(CObj*) = 0;
    virtual void restoreLabel(CObj*, const OrphanBark&) = 0;
    virtual void showStaticName(CObj*) = 0;

    // Requests to the server.
    virtual void sendUse(uint32_t /*serial*/) = 0;
    virtual void sendLift(uint32_t /*serial*/, uint16_t /*amount*/) = 0;
    virtual void useByType(const char* /*kind*/, int /*type*/, uint32_t /*serial*/) = 0;
    // 0x08: x and y 0xFFFF put the item into `container`.
    virtual void sendDrop(uint32_t /*serial*/, uint16_t /*x*/, uint16_t /*y*/, uint8_t /*z*/,
                          uint32_t /*container*/) = 0;
    // The picture of the lifted item on the pointer (the drag window).
    virtual bool dragPictureShown() = 0;
    virtual void removeDragPicture() = 0;

    // A line of the system text at the bottom of the game area.
    virtual void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWorldServices : public WorldServices {
public:
    void containerChanged(CContainerObj*, CDynamicObj*) override {}
    void paperdollChanged(CMobile*) override {}
    void objectRemoved(CDynamicObj*) override {}
    void objectGone(CDynamicObj*) override {}
    void containerGone(CContainerObj*) override {}
    void chartGone(CMapObj*) override {}
    void mobileGone(CMobile*) override {}
    void closeOwnedWindows(CMobile*) override {}
    bool bringChartToFront(CMapObj*) override { return false; }
    bool openAmountWindow(CDynamicObj*) override { return false; }
    void startDrag(CDynamicObj*) override {}
    void radarChanged() override {}
    void mapCentreSet() override {}
    void reportMapBlock(int32_t /*block*/, const uint8_t* /*data*/) override {}
    void clearGameView() override {}
    void playerWarFlagSet(bool /*war*/) override {}
    bool hasLabels(const CObj*) override { return false; }
    std::vector<OrphanBark> takeLabels(CObj*) override { return {}; }
    void restoreLabel(CObj*, const OrphanBark&) override {}
    void showStaticName(CObj*) override {}
    void sendUse(uint32_t /*serial*/) override {}
    void sendLift(uint32_t /*serial*/, uint16_t /*amount*/) override {}
    void useByType(const char* /*kind*/, int /*type*/, uint32_t /*serial*/) override {}
    void sendDrop(uint32_t /*serial*/, uint16_t /*x*/, uint16_t /*y*/, uint8_t /*z*/,
                  uint32_t /*container*/) override
    {
    }
    bool dragPictureShown() override { return false; }
    void removeDragPicture() override {}
    void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) override {}
};
