// Damage numbers: the amount of damage a mobile took, rising above it for a second and a half
// and turning translucent for the last half second. Numbers of one mobile that come within a few
// frames of each other are stacked 20 pixels apart. Times read GetTime.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class PacketReader;

class CDamageNumbersGump : public CGump {
public:
    static constexpr uint32_t FADE_MS = 1000;
    static constexpr uint32_t LIFE_MS = 1500;
    static constexpr int FONT = 3;
    static constexpr int STACK_STEP = 20;
    static constexpr int MAX_STACK_OFFSET = 100;
    static constexpr int PLAYER_HUE = 52;
    static constexpr int OTHER_HUE = 33;

    CDamageNumbersGump(uint32_t serial, int amount, int hue);
    ~CDamageNumbersGump() override;

    void Draw(const render::Rect& dirty) override;
    bool IsDamageNumbers() override { return true; }

    // Every frame: the number re-bases on its mobile and moves up.
    void FollowMobile();

    uint32_t Serial() const { return serial; }
    bool Translucent() const { return translucent; }
    int StackOffset() const { return stackOffset; }
    const std::string& Text() const { return text; }
    int Hue() const { return hue; }

    // Every active number, the newest first.
    static CDamageNumbersGump* Newest();
    CDamageNumbersGump* OlderNumber() const { return olderNumber; }

private:
    void Rebase();
    void UpdatePosition();

    uint32_t serial;
    uint32_t endTime = 0;
    uint32_t fadeTime = 0;
    uint32_t lastUpdate = 0;
    int baseX = 0, baseY = 0;
    bool translucent = false;
    std::string text;
    int hue;
    float riseSpeed = 1.2f;
    float risen = 0.0f;
    int stackOffset = 0;
    KeptPtr<CDamageNumbersGump> newerNumber;
    KeptPtr<CDamageNumbersGump> olderNumber;
};

// The damage sub-command's payload at the reader's cursor: one byte not used, the serial, the
// amount. An amount of 0 shows nothing.
void OnDamageMessage(PacketReader& message);
// A number for the player in hue 52, for anybody else in hue 33; null for 0.
CDamageNumbersGump* ShowDamage(uint32_t serial, int amount);
