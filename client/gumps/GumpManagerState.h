// The gump module's state (the window framework's own files only): the top-level list, the gumps
// with a role, the save-under buffer and its list, the
// current draw pass, the tooltip hover state, the deletion queue and the minimised-icon grid.
#pragma once

#include "core/KeptPtr.h"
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
    // The top-level list; the destructor of a gump unlinks it, so these never name a dead one.
    CGump* head = nullptr; // kept raw: a top-level gump's destructor unlinks it
    CGump* tail = nullptr; // kept raw: a top-level gump's destructor unlinks it

    // The gumps with a role, each kept with its identity: a role whose gump is gone reads null.
    KeptPtr<CGump> modal;
    KeptPtr<CGump> focus;
    KeptPtr<CGump> mouseOn;
    KeptPtr<CGump> capture;
    KeptPtr<CGump> helpText;
    KeptPtr<CGump> tooltip;
    KeptPtr<CGump> menuBar;
    KeptPtr<CGump> slots[static_cast<int>(GumpSlot::Count)];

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

    KeptPtr<CGump> hoverGump;
    std::u16string hoverText;
    uint32_t hoverChanged = 0;

    std::vector<KeptPtr<CGump>> pendingDelete;
    bool teardown = false;

    std::vector<IconCell> iconCells;
};
