// The gump module's state (the window framework's own files only): the top-level list, the gumps
// with a role, the save-under buffer and its list, the
// current draw pass, the tooltip hover state, the deletion queue and the minimised-icon grid.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/GumpManager.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Columns [left, right) of one back buffer row.
struct SavedRun {
    int left = 0;
    int right = 0;
};

// The saved runs of one back buffer row, sorted and apart. A few suffice: a row that would need
// more saves the gap between two of them as well. Columns [writtenLeft, writtenRight) bound what
// the passes since the last restore wrote in the row (nothing when they are equal).
struct SavedRow {
    static constexpr int MAX_RUNS = 6;
    int count = 0;
    SavedRun runs[MAX_RUNS];
    int writtenLeft = 0;
    int writtenRight = 0;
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

    // What lay under the passes' drawing, at its ring index. `savedRows[row]` holds the column
    // runs of back buffer row `row` (rows `savedWidth` pixels long) that it holds, each taken
    // before a pass first wrote it; `savedRowList` names the rows that have any, and
    // `writtenRowList` the rows written since the last restore. After a restore the runs still
    // hold the picture under the windows, and the next pass copies none of it again as long as
    // the buffer's change count (`heldChanges`, of the buffer at `heldPixels`) has not moved.
    std::vector<render::Pixel> saveBuffer;
    std::vector<SavedRow> savedRows;
    std::vector<int> savedRowList;
    std::vector<int> writtenRowList;
    int savedWidth = 0;
    std::optional<uint64_t> heldChanges;
    const render::Pixel* heldPixels = nullptr;
    // Screen rectangles of the current piece whose every pixel is held: a write inside one of them
    // needs no save, which is every write of a pass in which no window moved or showed itself.
    std::vector<render::Rect> savedRects;
    bool presentSuspended = true;
    GumpPass pass;

    KeptPtr<CGump> hoverGump;
    std::u16string hoverText;
    uint32_t hoverChanged = 0;

    std::vector<KeptPtr<CGump>> pendingDelete;
    bool teardown = false;

    std::vector<IconCell> iconCells;
};
