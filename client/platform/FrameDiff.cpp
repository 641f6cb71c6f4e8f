/*
 * Compares two pictures of equal size cell by cell and turns the changed cells into a short list
 * of rectangles. FindRuns walks the bands downwards and yields runs ordered by band, then by
 * column. ChangedRects stacks matching runs into taller rectangles and, if too many remain, builds
 * the list again from the same runs; that fallback relies on their order.
 */
#include "platform/FrameDiff.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace framediff {

bool RowDiffers(const uint16_t* before, const uint16_t* after, int width, int y)
{
    const size_t at = size_t(y) * size_t(width);
    return std::memcmp(before + at, after + at, size_t(width) * sizeof(uint16_t)) != 0;
}

// Each band's changed cells as runs of columns [first, end), in cell units.
struct Run {
    int band, first, end;
};

void FindRuns(const uint16_t* before, const uint16_t* after, int width, int height, std::vector<Run>& runs,
              std::vector<uint8_t>& changed)
{
    // Rounds up so that a partial cell at the right edge counts: width 100 gives 131 / 32 = 4
    // columns, the last one 4 pixels wide.
    const int columns = (width + DIFF_CELL_WIDTH - 1) / DIFF_CELL_WIDTH;
    changed.assign(size_t(columns), 0);
    for (int band = 0; band * DIFF_CELL_HEIGHT < height; ++band) {
        const int top = band * DIFF_CELL_HEIGHT;
        const int bottom = std::min(height, top + DIFF_CELL_HEIGHT);
        bool any = false;
        for (int y = top; y < bottom; ++y) {
            // Most rows of an idle picture are alike: one comparison of the whole row first.
            if (!RowDiffers(before, after, width, y))
                continue;
            any = true;
            const size_t at = size_t(y) * size_t(width);
            for (int c = 0; c < columns; ++c) {
                // A cell stays changed once one row of the band differs. Without this skip, a
                // later row that matches in this cell would set the flag back to 0.
                if (changed[size_t(c)])
                    continue;
                const int x = c * DIFF_CELL_WIDTH;
                const int n = std::min(DIFF_CELL_WIDTH, width - x);
                changed[size_t(c)] = std::memcmp(before + at + size_t(x), after + at + size_t(x),
                                                 size_t(n) * sizeof(uint16_t)) != 0;
            }
        }
        if (!any)
            continue;
        for (int c = 0; c < columns;) {
            if (!changed[size_t(c)]) {
                ++c;
                continue;
            }
            int e = c + 1;
            while (e < columns && changed[size_t(e)])
                ++e;
            runs.push_back({band, c, e});
            c = e;
        }
        // The flags are shared by all bands, so they must be zero again before the next one. A
        // band without changes never set one and can skip this.
        std::fill(changed.begin(), changed.end(), 0);
    }
}

} // namespace framediff

bool ChangedRects(const uint16_t* before, const uint16_t* after, int width, int height,
                  std::vector<PixelRect>& out)
{
    out.clear();
    if (!before || !after || width <= 0 || height <= 0)
        return false;
    std::vector<framediff::Run> runs;
    std::vector<uint8_t> changed;
    framediff::FindRuns(before, after, width, height, runs, changed);
    if (runs.empty())
        return false;
    const auto rect = [&](int band, int first, int end) {
        const int x = first * DIFF_CELL_WIDTH, y = band * DIFF_CELL_HEIGHT;
        return PixelRect{x, y, std::min(width, end * DIFF_CELL_WIDTH) - x,
                         std::min(height, (band + 1) * DIFF_CELL_HEIGHT) - y};
    };
    // A run joins the rectangle that ends just above it over the same columns.
    for (const framediff::Run& run : runs) {
        const PixelRect next = rect(run.band, run.first, run.end);
        // Columns 1 to 2 changed in bands 0 and 1 give {32, 0, 64, 8} and then y = 8, which meets
        // 0 + 8, so the height grows to 16. An unchanged band between them breaks the contact and
        // starts a new rectangle.
        const auto above = std::find_if(out.begin(), out.end(), [&next](const PixelRect& r) {
            return r.x == next.x && r.w == next.w && r.y + r.h == next.y;
        });
        if (above != out.end())
            above->h += next.h;
        else
            out.push_back(next);
    }
    if (out.size() <= MAX_DIFF_RECTS)
        return true;
    // Too many to put out one by one: one rectangle per band over its changed columns.
    out.clear();
    // Runs of one band are neighbours in the list, with the leftmost first. Runs [0, 1) and [5, 7)
    // become [0, 7), unchanged cells between them included.
    for (size_t i = 0; i < runs.size();) {
        size_t e = i + 1;
        int end = runs[i].end;
        while (e < runs.size() && runs[e].band == runs[i].band)
            end = std::max(end, runs[e++].end);
        out.push_back(rect(runs[i].band, runs[i].first, end));
        i = e;
    }
    return true;
}

} // namespace platform
