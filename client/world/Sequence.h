// Recorded effect sequences: while the server records (message 0x7B 0), its graphic effects,
// sounds and mobile action animations become nodes of a CSequence instead of being shown; when it
// stops (0x7B n), the nodes play one after the other, the whole list n times. A node's successor
// starts when the node's effect ends, when its animation stops, or at once for a sound.
//
// Nodes keep serials, never object pointers: an object that has left the mobile list by the time
// its node plays is simply skipped. The effects themselves are made above the world model, so
// they are played through SequenceServices.
#pragma once

#include "core/KeptPtr.h"
#include "core/PointerRegistry.h"
#include "core/ServiceSlot.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSequence;

enum SequenceNodeType : int32_t {
    SEQ_FIXED_AT_CELL = 0,
    SEQ_FIXED_ON_OBJECT = 1,
    SEQ_LIGHTNING = 2,
    SEQ_MOVE_CELL_TO_CELL = 3,
    SEQ_MOVE_CELL_TO_OBJECT = 4,
    SEQ_MOVE_OBJECT_TO_CELL = 5,
    SEQ_MOVE_OBJECT_TO_OBJECT = 6,
    SEQ_ANIMATION = 7,
    SEQ_SOUND = 8,
    SEQ_HUED_FIXED_AT_CELL = 9,
    SEQ_HUED_FIXED_ON_OBJECT = 10,
    SEQ_HUED_LIGHTNING = 11,
    SEQ_HUED_MOVE_CELL_TO_CELL = 12,
    SEQ_HUED_MOVE_CELL_TO_OBJECT = 13,
    SEQ_HUED_MOVE_OBJECT_TO_CELL = 14,
    SEQ_HUED_MOVE_OBJECT_TO_OBJECT = 15,
    SEQ_ANIMATION_2 = 16,
};

// The recorded parameters of an effect node (types 0-6 and 9-15); serials of 0 name no object.
struct SequenceEffectData {
    uint32_t source = 0, target = 0;
    int16_t sourceX = 0, sourceY = 0, sourceZ = 0;
    int16_t targetX = 0, targetY = 0, targetZ = 0;
    uint16_t graphic = 0;
    uint8_t speed = 0, duration = 0;
    uint8_t reverse = 0, bounce = 0, fixedDirection = 0, explode = 0;
    int32_t hue = 0, renderMode = 0;
};

struct SequenceSoundData {
    uint16_t soundId = 0, x = 0, y = 0, z = 0;
};

struct SequenceAnimationData {
    uint32_t mobile = 0;
    uint16_t action = 0, frameCount = 0, repeatCount = 0, reverse = 0, repeat = 0, delay = 0;
};

struct SequenceNode {
    int32_t type = 0;
    std::vector<uint8_t> data;
    SequenceNode* next = nullptr;
};

// What playing a node asks of the layers above: the effect of a node (true when it was made and
// will call CSequence::Step as it ends) and a positioned sound.
class SequenceServices {
public:
    virtual ~SequenceServices() = default;
    virtual bool playEffect(CSequence* /*sequence*/, int /*type*/, const SequenceEffectData& /*data*/) = 0;
    virtual void playSound(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullSequenceServices : public SequenceServices {
public:
    bool playEffect(CSequence* /*sequence*/, int /*type*/, const SequenceEffectData& /*data*/) override
    {
        return false;
    }
    void playSound(int /*soundId*/, int /*x*/, int /*y*/, int /*z*/) override {}
};

class CSequence : public ValidatedObject {
public:
    CSequence();
    ~CSequence();
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    // Copies `length` bytes of `data` into a new last node.
    void AddNode(int type, const void* data, size_t length);
    // Plays the current node and moves on through every node that ends at once (sounds, skipped
    // nodes) until one waits for its effect or animation; the sequence deletes itself after its
    // last pass. A sequence given is never used after this returns unless it is still valid.
    static void PlayFrom(CSequence* sequence);
    // The current node ended (its effect went, its animation stopped): the next one plays. While
    // steps are held (the effects are being deleted all at once), the step waits until release.
    static void Step(CSequence* sequence);

    SequenceNode* first = nullptr;
    SequenceNode* current = nullptr;
    uint8_t repeat = 0;

    struct State {
        bool recording = false;
        KeptPtr<CSequence> recorded;
        int holdSteps = 0;
        // A sequence deleted while its step waits leaves a handle that reads null.
        std::vector<KeptPtr<CSequence>> heldSteps;
        // Every sequence alive, recording or playing; each takes itself off as it goes.
        std::vector<CSequence*> live; // kept raw: a sequence takes itself off as it goes
        ServiceSlot<SequenceServices, NullSequenceServices> services;
    };
    static State& state();
    static void SetServices(SequenceServices* services);
    static SequenceServices& Services();

    // The sequence being recorded, or null.
    static CSequence* Recording();
    // 0x7B 0: false when a recording already runs (it goes on).
    static bool StartRecording();
    // 0x7B n: false when no recording runs; else the recording plays n times.
    static bool StopRecording(int count);
    // Ends any recording and deletes every sequence (logout, leaving the world, tests).
    static void Reset();

    // Steps asked for between Hold and Release run at the release, in order.
    static void HoldSteps();
    static void ReleaseSteps();

private:
    enum class Played { Waiting, Done };
    Played playNode(SequenceNode* node);
    // The next node, or the first of the next pass; false when the last pass ended.
    bool advance();
};
