// Where a picture differs from the one presented before it, so that a backend presents nothing
// when nothing changed and puts out only the parts that did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The cells of a DIFF_CELL_WIDTH x DIFF_CELL_HEIGHT grid over two width x height pictures in
// which they differ, as rectangles: each run of changed cells in a band of cell rows is one
// rectangle (cut at the picture's edges), and a run over the same columns as one in the band
// above joins it. More than MAX_DIFF_RECTS rectangles become one per band, from its first to its
// last changed cell. `out` is emptied first; false (and `out` empty) when the pictures are alike.
constexpr int DIFF_CELL_WIDTH = 32;
constexpr int DIFF_CELL_HEIGHT = 8;
constexpr size_t MAX_DIFF_RECTS = 128;
bool ChangedRects(const uint16_t* before, const uint16_t* after, int width, int height,
                  std::vector<PixelRect>& out);

} // namespace platform
