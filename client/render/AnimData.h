// The animated-art table ("animdata.ksd"): for each item graphic a short list of graphic
// increments that the world objects of that graphic cycle through, one frame every `interval`
// ticks. Objects of one graphic share the entry's frame, so they always show the same picture.
#pragma once

#include <cstddef>
#include <cstdint>

struct OverlayAnimArt;

struct AnimDataEntry {
    static constexpr int MAX_FRAMES = 64;
    int8_t offsets[MAX_FRAMES] = {};
    uint8_t frame = 0;
    // At most MAX_FRAMES, whatever the file says.
    uint8_t frameCount = 0;
    // Ticks per frame; 0: not animated.
    uint8_t interval = 8;
    uint8_t start = 0;
    uint32_t lastTick = 0;
};

class AnimData {
public:
    static constexpr int ENTRIES = 0x4000;
    static constexpr size_t RECORD_BYTES = 68;
    static constexpr size_t GROUP_BYTES = 4 + 8 * RECORD_BYTES;
    static constexpr const char* FILE_NAME = "animdata.ksd";

    struct State {
        AnimDataEntry entries[ENTRIES];
        uint32_t tick = 0;
    };
    static State& state();

    // Every entry back to interval 8, no frames, tick 0.
    static void Reset();
    // Reads the file through the file manager; false (one log line) when it is missing.
    static bool LoadAnimData();
    // Fills entries in graphic order from file bytes; an entry the bytes do not wholly hold stays
    // as it was.
    static void Parse(const uint8_t* data, size_t size);
    // A replacement entry from the version overlay.
    static void ApplyOverlay(const OverlayAnimArt& art);

    // Masked to the table.
    static const AnimDataEntry& Entry(int graphic);
    // The increment of the entry's current frame (0 without frames).
    static int CurrentOffset(int graphic);
};

// The animated objects' stepper.
class animCrap {
public:
    // One animation step of every animated world object (the object manager's frame update).
    static void Update();
};
