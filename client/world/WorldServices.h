// What the world model asks of the windows, the network and the renderer's lighting when objects
// come, go and are used. The game windows and the protocol install their own implementation;
// the base one does nothing, so the model runs alone (tests, tools) and the calls stay in place.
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
    virtual void containerChanged(CContainerObj*, CDynamicObj*) {}
    virtual void paperdollChanged(CMobile*) {}
    virtual void objectRemoved(CDynamicObj*) {}
    virtual void objectGone(CDynamicObj*) {}
    virtual void containerGone(CContainerObj*) {}
    virtual void chartGone(CMapObj*) {}
    virtual void mobileGone(CMobile*) {}
    virtual void closeOwnedWindows(CMobile*) {}
    virtual bool bringChartToFront(CMapObj*) { return false; }
    // The amount window for lifting part of a stack; false when it cannot be opened.
    virtual bool openAmountWindow(CDynamicObj*) { return false; }
    virtual void startDrag(CDynamicObj*) {}
    virtual void radarChanged() {}
    // The map centre was set: every graphic effect goes.
    virtual void mapCentreSet() {}
    // A map block whose check value is not the one expected (the block's 196 bytes): reported to
    // the server once the server has switched the check on.
    virtual void reportMapBlock(int32_t /*block*/, const uint8_t* /*data*/) {}

    // Overhead labels.
    virtual bool hasLabels(const CObj*) { return false; }
    virtual std::vector<OrphanBark> takeLabels(CObj*) { return {}; }
    virtual void restoreLabel(CObj*, const OrphanBark&) {}
    virtual void showStaticName(CObj*) {}

    // Requests to the server.
    virtual void sendUse(uint32_t /*serial*/) {}
    virtual void sendLift(uint32_t /*serial*/, uint16_t /*amount*/) {}
    virtual void useByType(const char* /*kind*/, int /*type*/, uint32_t /*serial*/) {}
};
