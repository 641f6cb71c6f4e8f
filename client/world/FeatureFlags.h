// Which optional features the server supports: the switches of the character list's flags word
// and the mask of the feature message. Also the marked-mobile list, which war-mode changes empty.
#pragma once

#include "core/KeptPtr.h"

#include <cstdint>

class CMobile;

class ClientFeatureFlags {
public:
    struct State {
        // The character list's switches.
        uint8_t charListBit0 = 0;
        uint8_t notorietyQueries = 0;
        uint8_t contextMenus = 0;
        uint8_t singleCharacter = 0;
        uint8_t itemProperties = 0;
        // The feature message's mask.
        uint32_t mask = 0;
    };
    static State& state();

    static void SetFromCharList(uint32_t flags);
    static void SetMask(uint32_t mask);
    // The mask the feature message's 16-bit value stands for.
    static uint32_t MaskFromMessage(uint16_t value);
    static uint32_t GetMask();
    static bool Test(uint32_t bits);
    // Kind 1: the first extra animation files, kind 2: the second; both need their files and bit.
    static bool HasAnimSet(int kind);
    // The item-properties switch of the character list, or a direct game-server address in the
    // settings: the newer message forms and the item-property window.
    static bool ItemPropertiesOn();
    // Back to the state before any server message (tests, a fresh client).
    static void Reset();
};

struct MobileMarkNode {
    MobileMarkNode* next = nullptr;
    MobileMarkNode* prev = nullptr;
    KeptPtr<CMobile> mobile;
};

class MobileMarkList {
public:
    static void Init();
    static MobileMarkNode* Find(const CMobile* mobile);
    // Unlinks and frees the node; its mobile forgets it and is redrawn.
    static void Remove(MobileMarkNode* node);
    static void FreeAll();
};
