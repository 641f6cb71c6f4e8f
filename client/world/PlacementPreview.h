// The ghosts under the target cursor while the player chooses where a house, a boat, a group of
// objects or a house part goes: a component list loaded from the multi data or from the server,
// placed as translucent preview objects around the pointer's cell each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PreviewComponent {
    int16_t x = 0; // offsets from the cell under the pointer
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
};

class PlacementPreview {
public:
    // Loads the components of a multi's data, relative to (x, y, z); false (the old list kept)
    // when the multi has no data.
    static bool SetMulti(int multiId, int x, int y, int z);
    // Loads `count` records of five values {graphic, hue, x, y, z} (the low 16 bits count).
    static bool SetObjectList(size_t count, const int32_t* records, int x, int y, int z);
    // Places this frame's ghosts around the cell.
    static void ShowAt(int x, int y);
    static void DeleteGhosts();
    // Ends the preview (the target was answered or cancelled).
    static void Cancel();
    static void SetHue(uint16_t hue);
    static bool IsActive();

    static const std::vector<PreviewComponent>& Components();
    static const char* Name();

    struct State;
    static State& state();
};
