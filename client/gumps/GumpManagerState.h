// The gump module's state (the window framework's own files only): the top-level list, the gumps
// with a role, the loop cursors that deletions advance, the save-under buffer and its list, the
// current draw pass, the tooltip hover state, the deletion queue and the minimised-icon grid.
#pragma once

#include "gumps/GumpManager.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGump;

// The back buffer as one draw pass addresses it: screen pixel (x, y) of the pass's piece is
// pixels[offset + y * width + x]; no piece crosses the ring's wrap.
struct GumpPass {
    bool active = false;
    render::Pixel* pixels = nullptr;
    render::Pixel* save = nullptr;
    ptrdiff_t offset = 0;
    int width = 0;
    int height = 0;
};

struct IconCell {
    int x = 0;
    int y = 0;
};

struct GumpManagerState {
    CGump* head = nullptr;
    CGump* tail = nullptr;

    CGump* modal = nullptr;
    CGump* focus = nullptr;
    CGump* mouseOn = nullptr;
    CGump* capture = nullptr;
    CGump* helpText = nullptr;
    CGump* tooltip = nullptr;
    CGump* menuBar = nullptr;
    CGump* slots[static_cast<int>(GumpSlot::Count)] = {};

    // Loops over the list keep the next gump to visit here; a deleted gump moves them on.
    CGump* closeCursor = nullptr;
    CGump* updateCursor = nullptr;

    int cascadeX = CGumpManager::CASCADE_START;
    int cascadeY = CGumpManager::CASCADE_START;

    // What lay under this pass's drawing, pixel by pixel at its ring index; `saved` marks the pixels
    // it holds, each taken before the pass first wrote it, within [savedLow, savedHigh).
    std::vector<render::Pixel> saveBuffer;
    std::vector<uint8_t> saved;
    ptrdiff_t savedLow = 0;
    ptrdiff_t savedHigh = 0;
    bool presentSuspended = true;
    GumpPass pass;

    CGump* hoverGump = nullptr;
    std::u16string hoverText;
    uint32_t hoverChanged = 0;

    std::vector<CGump*> pendingDelete;
    bool teardown = false;

    std::vector<IconCell> iconCells;
};
