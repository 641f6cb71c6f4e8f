// Creatures and characters: CMobile with its worn items per layer, its queue of steps played as
// smooth walking, its action, idle and death animations, footsteps, notoriety and ghost state;
// CPlayerMobile, the one player, whose steps are the walk queue's.
#pragma once

#include "core/ServiceSlot.h"
#include "world/ContainerObj.h"

#include <cstdint>

struct MobileMarkNode;
class CSequence;
struct AttachedEffectArt;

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

    static constexpr int MAX_STEPS = 4;
    static constexpr int DEFAULT_UPDATE_RANGE = 18;
    // What PlayDeath adds to a dying mobile's serial; the mobile stays the same one.
    static constexpr uint32_t DYING_MARK = 0x80000000u;

    bool IsMobile() const override { return true; }
    // Plain insertion at z + 1, then the bands of a tall image, then the footstep.
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    // The cell it is listed in: moved one cell on while a step's offset is active.
    void GetListCell(int& cellX, int& cellY) const override;
    uint32_t GetTileFlags() const override { return 0; }
    int GetHeight() const override { return 15; }
    int GetTileValue() const override { return 1; }
    bool IsMovable() const override { return false; }
    int GetArt() const override;
    void RemoveFromWorld() override;
    CObj* GetLayerItem(int index) const;
    // The screen rectangle is drawn again.
    void DirtyRect() const;
    // Whether this is still the mobile whose serial a window kept beside its pointer: the memory
    // of a mobile that went may already hold the next one, while a dying mark on either serial
    // leaves it the same mobile.
    bool IsStill(uint32_t keptSerial) const { return (serial | DYING_MARK) == (keptSerial | DYING_MARK); }

    virtual bool IsGhost() const;
    // The current frame of a playing action, else -1.
    virtual int GetActionFrame() const;
    bool IsMounted() const { return layers[LAYER_MOUNT] != nullptr; }
    // Frames of the current step, never below 1.
    int GetFramesPerTile();
    // An action animation (the server's, an idle or a death animation).
    void PlayAnimation(int action, int frameCount, int delay, int repeatCount, int reverse, int repeat);
    // Sets the action fields as an animation starts: a reversed one begins at its last frame and
    // its last repetition. A recorded animation starts this way too, so it plays as it would have.
    void SetActionStart(int action, int frameCount, int delay, int repeatCount, int reverse, int repeat);
    void StopAction();
    void PlayDeath(uint32_t corpseSerial, int fall);
    void MaybeIdleAnimation();
    virtual void PlayFootstep();
    virtual void SetNotoriety(int value);
    int GetNotoriety() const;
    virtual bool IsNotInnocent() const;
    virtual bool IsNotHostile() const;
    void SetStateFlag(int flag);
    // The light areas of the worn light sources are drawn again, and for the player the circle of
    // transparency when it is on.
    void DirtyEquipmentLights() const;
    // An update of the server: queued as a step, or a teleport when four are queued.
    void QueueStep(int x, int y, int z, int body, uint8_t dir, uint16_t hue, uint8_t flags);
    // One movement pass (the object manager's world step).
    void UpdateMovement(uint32_t now);
    void GetScreenAnchor(int& x, int& y) const;

    // The list links and the worn items stay raw: a worn item leaves its layer as it goes.
    CMobile* nextMobile = nullptr;  // kept raw: a list link; unlinked as it goes
    CMobile* prevMobile = nullptr;  // kept raw: a list link; unlinked as it goes
    CObj* layers[LAYER_COUNT] = {}; // kept raw: a worn item leaves its layer as it goes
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
    // The first effect attached to this mobile; the others follow through their links.
    AttachedEffectArt* attachedEffects = nullptr;
    // The sequence whose animation node this mobile plays; it moves on when the animation stops.
    KeptPtr<CSequence> sequence;
    int32_t animValues[3] = {};
    int32_t animSlot = -1;
    KeptPtr<CGump> tradeGump;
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
    void GetListCell(int& cellX, int& cellY) const override;
    bool IsNotInnocent() const override;
    bool IsNotHostile() const override;
    void SetNotoriety(int value) override;
    void SetPersonalLight(int level);
    void SetWalkKey(uint32_t key, int slot);
    void PushWalkKey(uint32_t key);
    uint32_t PopWalkKey();
    int GetUpdateRange() const { return updateRange; }
    void SetUpdateRange(int range);
    void ResetUpdateRange() { SetUpdateRange(DEFAULT_UPDATE_RANGE); }
    // In war mode, turns towards the mobile the last combat message named.
    void FaceWarTarget();
    // The player's part of the movement pass.
    void UpdateIdle();

    int32_t statusValue = -1, strength = -1, dexterity = -1, intelligence = -1;
    uint32_t tithingPoints = 0;
    int32_t followActive = 0;
    uint32_t followSerial = 0;
    int32_t followOffsetX = 0, followOffsetY = 0;
    // The object that the context menu or the status window under the pointer refers to; drawing
    // marks it. The window that set it is only compared with the window under the pointer.
    uint32_t highlightSerial = 0;
    const void* highlightWindow = nullptr;
    uint8_t updateRange = 18;
    uint32_t walkKeys[5] = {};
};

// What mobiles ask of the sound, the windows and the combat state.
class MobileServices {
public:
    virtual ~MobileServices() = default;
    virtual void playSound(int /*soundId*/) = 0;
    virtual void playSoundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) = 0;
    // The serial the last combat message named second (the war target).
    virtual uint32_t warTargetSerial() = 0;
    // Overhead labels follow the mobile again after it stepped.
    virtual void labelsFollow(CMobile*) = 0;
    // A skill use: text command 0x24 "%d %d" (skill, 0).
    virtual void sendSkillUse(int /*skill*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMobileServices : public MobileServices {
public:
    void playSound(int /*soundId*/) override {}
    void playSoundAt(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) override {}
    uint32_t warTargetSerial() override { return 0; }
    void labelsFollow(CMobile*) override {}
    void sendSkillUse(int /*skill*/) override {}
};

namespace mobiles {

struct State {
    // Cleared for the rest of the run once a notoriety of 100 or more is seen: the attack
    // warning then reads "This will lower notoriety !".
    uint8_t warningStyle = 1;
    // The skill the player used last, for the macros' LastSkill; -1 until one is used.
    int32_t lastSkillUsed = -1;
    bool framesPerTileReported = false;
    ServiceSlot<MobileServices, NullMobileServices> services;
};
State& state();
void SetServices(MobileServices* services);
MobileServices& Services();
// The text of the attack warning.
const char* AttackWarningText();
void UseSkill(int skill);

} // namespace mobiles
