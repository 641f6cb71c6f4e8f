#include "gumps/GumpDraw.h"

#include "gumps/GumpManager.h"
#include "gumps/GumpManagerState.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "render/HueManager.h"

#include <algorithm>
#include <cstring>

using render::Bitmap16;
using render::Pixel;
using render::Rect;

namespace {

// The part of a w x h picture at (sx, sy) that lies inside the dirty rectangle and the screen.
bool VisiblePart(const GumpPass& pass, int sx, int sy, int w, int h, const Rect& dirty, Rect& out)
{
    out.left = std::max({sx, dirty.left, 0});
    out.top = std::max({sy, dirty.top, 0});
    out.right = std::min({sx + w, dirty.right, pass.width});
    out.bottom = std::min({sy + h, dirty.bottom, pass.height});
    return out.left < out.right && out.top < out.bottom;
}

// The index of screen pixel (x, y) in the pass's piece, or -1 when a run of `count` pixels from it
// would leave the buffer (a piece never crosses the wrap, so this only catches a caller's fault).
ptrdiff_t PassIndex(const GumpPass& pass, int x, int y, int count)
{
    const ptrdiff_t i = pass.offset + ptrdiff_t(y) * pass.width + x;
    const ptrdiff_t size = ptrdiff_t(pass.width) * pass.height;
    return i >= 0 && i + count <= size ? i : -1;
}

// Keeps columns [left, right) of back buffer row `row`, except what the row already holds: a
// pixel is copied only before the pass first writes it, so what is put back is the world. A pixel
// the row does not hold was never written in this pass, so a row that has no room for another run
// may take the gap to its nearest run as well.
void SaveSpan(GumpManagerState& s, const GumpPass& pass, int row, int left, int right)
{
    SavedRow& saved = s.savedRows[size_t(row)];
    if (saved.writtenLeft >= saved.writtenRight) {
        s.writtenRowList.push_back(row);
        saved.writtenLeft = left;
        saved.writtenRight = right;
    } else {
        saved.writtenLeft = std::min(saved.writtenLeft, left);
        saved.writtenRight = std::max(saved.writtenRight, right);
    }
    SavedRun* runs = saved.runs;
    int count = saved.count;
    if (count == 0)
        s.savedRowList.push_back(row);
    const ptrdiff_t base = ptrdiff_t(row) * pass.width;
    auto keep = [&](int from, int to) {
        if (from < to)
            std::memcpy(pass.save + base + from, pass.pixels + base + from,
                        size_t(to - from) * sizeof(Pixel));
    };
    // The runs that touch [left, right) become one; the gaps between them are copied.
    int first = 0;
    while (first < count && runs[first].right < left)
        ++first;
    // Already kept whole: what every pass over an unchanged picture finds.
    if (first < count && runs[first].left <= left && runs[first].right >= right)
        return;
    int last = first;
    int copied = left;
    SavedRun joined{left, right};
    for (; last < count && runs[last].left <= right; ++last) {
        keep(copied, std::min(runs[last].left, right));
        copied = std::max(copied, runs[last].right);
        joined.left = std::min(joined.left, runs[last].left);
        joined.right = std::max(joined.right, runs[last].right);
    }
    keep(copied, right);
    if (first == last && count == SavedRow::MAX_RUNS) {
        // Joined to the nearer neighbour across the gap between them.
        const bool toLeft =
            first == count || (first > 0 && left - runs[first - 1].right <= runs[first].left - right);
        if (toLeft) {
            keep(runs[first - 1].right, left);
            runs[first - 1].right = right;
        } else {
            keep(right, runs[first].left);
            runs[first].left = left;
        }
        return;
    }
    if (first == last) {
        std::memmove(runs + first + 1, runs + first, size_t(count - first) * sizeof(SavedRun));
        ++count;
    } else {
        std::memmove(runs + first + 1, runs + last, size_t(count - last) * sizeof(SavedRun));
        count -= last - first - 1;
    }
    runs[first] = joined;
    saved.count = count;
}

// Whether the pass keeps what it overwrites, readying the row table for the buffer's shape.
bool ReadyToSave(GumpManagerState& s, const GumpPass& pass)
{
    const ptrdiff_t size = ptrdiff_t(pass.width) * pass.height;
    if (!pass.save || s.saveBuffer.size() < size_t(size) || pass.save != s.saveBuffer.data())
        return false;
    if (s.savedWidth != pass.width || s.savedRows.size() != size_t(pass.height)) {
        // A buffer of another shape: what was kept for the old one cannot be put back.
        s.savedRowList.clear();
        s.writtenRowList.clear();
        s.savedRows.assign(size_t(pass.height), SavedRow{});
        s.savedWidth = pass.width;
        s.heldChanges.reset();
    }
    return true;
}

// Keeps the pixels of `rows` runs (the first at ring index `first`, each `count` long and the
// next one buffer row further on) before the pass writes them. Every write of a pass goes through
// here, not only the rectangles the windows claimed beforehand: a window that shows itself or
// moves while it draws (a panel docked to another window) would otherwise leave its picture in
// the back buffer, and beside the world view nothing ever draws over it again.
void SaveRuns(GumpManagerState& s, const GumpPass& pass, ptrdiff_t first, int count, int rows)
{
    const ptrdiff_t size = ptrdiff_t(pass.width) * pass.height;
    if (count <= 0 || rows <= 0 || first < 0 || first + ptrdiff_t(rows - 1) * pass.width + count > size ||
        !ReadyToSave(s, pass))
        return;
    // A piece's row starts anywhere in a buffer row (the ring's start need not be a row start),
    // so a run may reach into the next buffer row.
    const int row = int(first / pass.width);
    const int left = int(first % pass.width);
    const int inRow = std::min(count, pass.width - left);
    for (int k = 0; k < rows; ++k) {
        SaveSpan(s, pass, row + k, left, left + inRow);
        if (inRow < count)
            SaveSpan(s, pass, row + k + 1, 0, count - inRow);
    }
}

void SaveRows(const GumpPass& pass, const Rect& v)
{
    GumpManagerState& s = CGumpManager::state();
    for (const Rect& held : s.savedRects)
        if (v.left >= held.left && v.top >= held.top && v.right <= held.right && v.bottom <= held.bottom)
            return;
    const int count = v.right - v.left;
    // The rows inside the piece, found at both ends: they lie one buffer row apart.
    int top = v.top, bottom = v.bottom;
    while (top < bottom && PassIndex(pass, v.left, top, count) < 0)
        ++top;
    while (bottom > top && PassIndex(pass, v.left, bottom - 1, count) < 0)
        --bottom;
    if (top < bottom)
        SaveRuns(s, pass, PassIndex(pass, v.left, top, count), count, bottom - top);
}

} // namespace

namespace GumpDraw {

void SaveUnder(const Rect& screenRect)
{
    const GumpPass& pass = CGumpManager::state().pass;
    const Rect whole{0, 0, pass.width, pass.height};
    Rect v;
    if (pass.active && VisiblePart(pass, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                                   screenRect.bottom - screenRect.top, whole, v)) {
        SaveRows(pass, v);
        CGumpManager::state().savedRects.push_back(v);
    }
}

void BeginPass(const Pixel* pixels, std::optional<uint64_t> changes)
{
    GumpManagerState& s = CGumpManager::state();
    const bool current = changes && s.heldChanges == changes && s.heldPixels == pixels;
    // Until this pass is put back, nothing kept may be trusted by another one. Pixels a pass that
    // never finished wrote are still to be put back, so what was kept stays for them.
    s.heldChanges.reset();
    if (!current && s.writtenRowList.empty())
        ForgetSaved();
}

void BeginPiece()
{
    CGumpManager::state().savedRects.clear();
}

void RestoreSaved(Pixel* pixels, ptrdiff_t size, std::optional<uint64_t> changes)
{
    GumpManagerState& s = CGumpManager::state();
    const ptrdiff_t width = s.savedWidth;
    const ptrdiff_t held = std::min(size, ptrdiff_t(s.saveBuffer.size()));
    // Every written pixel is kept, so the kept runs cut to the written columns put back all of
    // it; a kept pixel that was not written holds the world on both sides.
    for (int row : s.writtenRowList) {
        SavedRow& saved = s.savedRows[size_t(row)];
        for (int k = 0; k < saved.count; ++k) {
            const int left = std::max(saved.runs[k].left, saved.writtenLeft);
            const int right = std::min(saved.runs[k].right, saved.writtenRight);
            const ptrdiff_t i = row * width + left;
            if (pixels && left < right && i + (right - left) <= held)
                std::memcpy(pixels + i, s.saveBuffer.data() + i, size_t(right - left) * sizeof(Pixel));
        }
        saved.writtenLeft = saved.writtenRight = 0;
    }
    s.writtenRowList.clear();
    s.savedRects.clear();
    if (changes && pixels) {
        s.heldChanges = changes;
        s.heldPixels = pixels;
    } else {
        ForgetSaved();
    }
}

void ReleaseScreen()
{
    const GumpPass& pass = CGumpManager::state().pass;
    if (pass.active)
        RestoreSaved(pass.pixels, ptrdiff_t(pass.width) * pass.height, std::nullopt);
}

void ForgetSaved()
{
    GumpManagerState& s = CGumpManager::state();
    for (int row : s.savedRowList)
        s.savedRows[size_t(row)].count = 0;
    for (int row : s.writtenRowList)
        s.savedRows[size_t(row)].writtenLeft = s.savedRows[size_t(row)].writtenRight = 0;
    s.savedRowList.clear();
    s.writtenRowList.clear();
    s.savedRects.clear();
    s.heldChanges.reset();
    s.heldPixels = nullptr;
}

bool PassActive()
{
    return CGumpManager::state().pass.active;
}

void BlitToScreen(render::SpanFunc span, const Pixel* src, int srcPitch, int w, int h, int sx, int sy,
                  const Rect& dirty)
{
    const GumpPass& pass = CGumpManager::state().pass;
    Rect v;
    if (!pass.active || !src || !span || !VisiblePart(pass, sx, sy, w, h, dirty, v))
        return;
    SaveRows(pass, v);
    const int count = v.right - v.left;
    for (int y = v.top; y < v.bottom; ++y) {
        const ptrdiff_t i = PassIndex(pass, v.left, y, count);
        if (i >= 0)
            span(pass.pixels + i, src + ptrdiff_t(y - sy) * srcPitch + (v.left - sx), count);
    }
}

void BitmapToScreen(render::SpanFunc span, const Bitmap16& bitmap, int sx, int sy, const Rect& dirty)
{
    if (bitmap.pixels.empty())
        return;
    BlitToScreen(span, bitmap.pixels.data(), bitmap.width, bitmap.width, bitmap.height, sx, sy, dirty);
}

void ArtToScreen(render::SpanFunc span, int artId, int sx, int sy, const Rect& dirty)
{
    const GumpPass& pass = CGumpManager::state().pass;
    int w = 0, h = 0;
    render::GumpArt::GetSize(artId, w, h);
    Rect v;
    if (!pass.active || !span || !VisiblePart(pass, sx, sy, w, h, dirty, v))
        return;
    // The drawer addresses rows from the visible part's first pixel, which lies in the piece.
    const int vw = v.right - v.left, vh = v.bottom - v.top;
    const ptrdiff_t first = PassIndex(pass, v.left, v.top, vw);
    const ptrdiff_t last = PassIndex(pass, v.left, v.bottom - 1, vw);
    if (first < 0 || last < 0)
        return;
    SaveRows(pass, v);
    render::GumpArt::DrawClipped(span, artId, Rect{0, 0, vw, vh}, sx - v.left, sy - v.top,
                                 pass.pixels + first, pass.width, vh);
}

} // namespace GumpDraw

int GumpHueRow(int hue)
{
    return hue >= 1 && hue <= render::HueManager::HUE_ROWS ? hue - 1 : 0;
}

Pixel GumpHueColour(int hue, int index)
{
    return render::HueRow(GumpHueRow(hue))[std::clamp(index, 0, 31)];
}

void ArtToBitmap(int artId, int x, int y, Bitmap16& bitmap, render::SpanFunc span)
{
    ArtToBitmapClipped(artId, Rect{0, 0, bitmap.width, bitmap.height}, x, y, bitmap, span);
}

void ArtToBitmapClipped(int artId, const Rect& clip, int x, int y, Bitmap16& bitmap, render::SpanFunc span)
{
    if (bitmap.pixels.empty())
        return;
    render::GumpArt::DrawClipped(span ? span : render::SpanCopyTransparent, artId, clip, x, y,
                                 bitmap.pixels.data(), bitmap.width, bitmap.height);
}

void ClearBitmap(Bitmap16& bitmap)
{
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), Pixel(0));
}
