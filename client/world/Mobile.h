// Creatures and characters: CMobile with its worn items per layer and the step and animation
// state that the walking and animation code keep; CPlayerMobile, the one player.
#pragma once

#include "world/ContainerObj.h"

#include <cstdint>

struct MobileMarkNode;

struct QueuedStep {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t body = 0;
    uint8_t direction = 0; // bit 0x80: running
    uint8_t statusFlags = 0;
};

class CMobile : public CContainerObj {
public:
    static constexpr int LAYER_COUNT = 30;
    static constexpr int LAYER_MOUNT = 25;
    static constexpr int LAYER_BACKPACK = 21;

    CMobile(uint32_t serial, int body, int increment);
    ~CMobile() override;

    bool IsMobile() const override { return true; }
    void AddToDrawList() override { InsertPlain(locZ + 1); }
    uint32_t GetTileFlags() const override { return 0; }
    int GetHeight() const override { return 15; }
    int GetTileValue() const override { return 1; }
    bool IsMovable() const override { return false; }
    int GetArt() const override;
    void RemoveFromWorld() override;
    CObj* GetLayerItem(int index) const;
    // The screen rectangle is drawn again.
    void DirtyRect() const;

    CMobile* nextMobile = nullptr;
    CMobile* prevMobile = nullptr;
    CObj* layers[LAYER_COUNT] = {};
    int32_t stepFramesLeft = 0;
    int32_t walkFrame = 0;
    int32_t running = 0;
    int32_t idle = 0;
    uint32_t lastMoveTime = 0;
    int32_t warMode = 0;
    QueuedStep steps[4];
    int16_t prevX = 0, prevY = 0, prevZ = 0;
    int32_t stepCount = 0;
    int32_t stepOffsetX = 0, stepOffsetY = 0;
    int32_t drawZ = 0;
    int32_t mounted = 0;
    int32_t bigZStep = 0, zStepDiff = 0;
    uint8_t handsBusy = 0;
    int32_t actionActive = 0;
    uint16_t actionFrame = 0, actionFrameCount = 0, action = 0, actionTimer = 0, actionDelay = 0;
    uint16_t actionReverse = 0, actionRepeat = 0, actionRepeatCount = 0, actionLastFrame = 0;
    MobileMarkNode* markNode = nullptr;
    void* attachedEffects = nullptr;
    int32_t animValues[3] = {};
    int32_t animSlot = -1;
    CGump* tradeGump = nullptr;
    int32_t notoriety = 0;
    int32_t dying = 0;
    int32_t hits = 0, hitsMax = 0, mana = 0, manaMax = 0, stamina = 10, staminaMax = 0;
    uint8_t ghost = 0;
};

class CPlayerMobile : public CMobile {
public:
    CPlayerMobile(uint32_t serial, int body, int increment);
    ~CPlayerMobile() override;

    bool IsPlayer() const override { return true; }
    bool IsInRange(int, int, int) const override { return true; }
    void SetPersonalLight(int level);

    int32_t statusValue = -1, strength = -1, dexterity = -1, intelligence = -1;
    int32_t followActive = 0;
    uint32_t followSerial = 0;
    uint8_t updateRange = 18;
};
