#include "render/DirtyRects.h"

#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

render::Rect g_rects[DirtyRects::MAX_RECTS];
int g_count = 0;
bool g_fullRedraw = false;
int g_limit = DirtyRects::NORMAL_LIMIT;

render::Pixel* g_buffer = nullptr;
int g_pitch = 0;
int g_rows = 0;
int32_t g_start = 0;
int g_columnOffset = 0;
int g_rowOffset = 0;
int g_width = 0;
int g_height = 0;

const WorldFramePreview* g_preview = nullptr;
std::function<void(const render::Rect&)> g_lighting;

int64_t RingSize()
{
    return static_cast<int64_t>(g_pitch) * g_rows;
}

void SetStart(int64_t start)
{
    const int64_t size = RingSize();
    if (size <= 0) {
        g_start = 0;
    } else {
        start %= size;
        if (start < 0)
            start += size;
        g_start = static_cast<int32_t>(start);
    }
    g_columnOffset = g_pitch > 0 ? g_start % g_pitch : 0;
    g_rowOffset = g_pitch > 0 ? g_start / g_pitch : 0;
}

bool Overlaps(const render::Rect& a, const render::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

render::Rect ClampToScreen(render::Rect r)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, g_width);
    r.bottom = std::min(r.bottom, g_height);
    return r;
}

// Clear ring rows [r0, r1) x ring columns [c0, c1), in ring coordinates before a scroll.
void ClearRing(int r0, int r1, int c0, int c1)
{
    const int64_t size = RingSize();
    if (!g_buffer || size <= 0)
        return;
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            int64_t index = (static_cast<int64_t>(r) * g_pitch + c) % size;
            g_buffer[index] = 0;
        }
    }
}

void Dirty(int left, int top, int right, int bottom)
{
    const render::Rect r{left, top, right, bottom};
    DirtyRect(&r);
}

} // namespace

void DirtyRects::SetBackBuffer(render::Pixel* pixels, int pitch, int rows)
{
    g_buffer = pixels;
    g_pitch = pixels ? pitch : 0;
    g_rows = pixels ? rows : 0;
    Reset();
}

void DirtyRects::SetScreenSize(int width, int height)
{
    g_width = width;
    g_height = height;
}

int DirtyRects::ScreenWidth()
{
    return g_width;
}
int DirtyRects::ScreenHeight()
{
    return g_height;
}
render::Pixel* DirtyRects::Buffer()
{
    return g_buffer;
}
int DirtyRects::Pitch()
{
    return g_pitch;
}
int DirtyRects::Rows()
{
    return g_rows;
}
int32_t DirtyRects::Start()
{
    return g_start;
}
int DirtyRects::ColumnOffset()
{
    return g_columnOffset;
}
int DirtyRects::RowOffset()
{
    return g_rowOffset;
}
int DirtyRects::Count()
{
    return g_count;
}
const render::Rect& DirtyRects::At(int i)
{
    return g_rects[i];
}
bool DirtyRects::FullRedraw()
{
    return g_fullRedraw;
}
void DirtyRects::SetLimit(int limit)
{
    g_limit = std::clamp(limit, 1, MAX_RECTS);
}
int DirtyRects::Limit()
{
    return g_limit;
}
void DirtyRects::SetPreview(const WorldFramePreview* preview)
{
    g_preview = preview;
}
void DirtyRects::SetLightingPass(std::function<void(const render::Rect&)> pass)
{
    g_lighting = std::move(pass);
}

void DirtyRects::Reset()
{
    g_count = 0;
    g_fullRedraw = false;
    g_limit = NORMAL_LIMIT;
    SetStart(0);
}

void DirtyRect(const render::Rect* rect)
{
    if (!rect) {
        VTReport::error("DirtyRect: r == 0\n");
        return;
    }
    if (g_fullRedraw || render::GraphicManager::deadScreenCounter != 0)
        return;
    if (rect->left >= g_width || rect->right <= 0 || rect->top >= g_height || rect->bottom <= 0)
        return;
    const render::Rect r = ClampToScreen(*rect);

    const int64_t size = RingSize();
    if (size <= 0 || r.left >= r.right || r.top >= r.bottom) {
        DirtyRect_Internal(&r);
        return;
    }
    const int64_t wrap = size - g_start;
    const int64_t first = static_cast<int64_t>(r.top) * g_pitch + r.left;
    const int64_t last = static_cast<int64_t>(r.bottom - 1) * g_pitch + r.right - 1;
    if (!(first < wrap && last >= wrap)) {
        DirtyRect_Internal(&r);
        return;
    }
    const int wrapRow = static_cast<int>(wrap / g_pitch);
    const int wrapCol = static_cast<int>(wrap % g_pitch);
    if (wrapCol > r.left && wrapCol < r.right) {
        const render::Rect pieces[4] = {{r.left, r.top, wrapCol, wrapRow + 1},
                                        {wrapCol, r.top, r.right, wrapRow},
                                        {wrapCol, wrapRow, r.right, r.bottom},
                                        {r.left, wrapRow + 1, wrapCol, r.bottom}};
        for (const auto& piece : pieces)
            DirtyRect_Internal(&piece);
    } else if (wrapCol >= r.right) {
        const render::Rect above{r.left, r.top, r.right, wrapRow + 1};
        const render::Rect below{r.left, wrapRow + 1, r.right, r.bottom};
        DirtyRect_Internal(&above);
        DirtyRect_Internal(&below);
    } else {
        const render::Rect above{r.left, r.top, r.right, wrapRow};
        const render::Rect below{r.left, wrapRow, r.right, r.bottom};
        DirtyRect_Internal(&above);
        DirtyRect_Internal(&below);
    }
}

void DirtyRect_Internal(const render::Rect* rect)
{
    if (!rect) {
        VTReport::error("DirtyRect_Internal: r == 0\n");
        return;
    }
    if (g_fullRedraw)
        return;
    const render::Rect& r = *rect;
    if (!(r.left < g_width && r.right > 0 && r.top < g_height && r.bottom >= 1 && r.left < r.right &&
          r.top < r.bottom))
        return;
    if (g_count >= g_limit) {
        DrawManager::RedrawAll();
        return;
    }
    for (int i = 0; i < g_count; ++i) {
        const render::Rect m = g_rects[i];
        if (!Overlaps(m, r))
            continue;
        // Only the parts outside this member are new; they may still meet later members.
        const int bandTop = std::max(r.top, m.top);
        const int bandBottom = std::min(r.bottom, m.bottom);
        if (r.left < m.left) {
            const render::Rect part{r.left, bandTop, m.left, bandBottom};
            DirtyRect_Internal(&part);
        }
        if (m.right < r.right) {
            const render::Rect part{m.right, bandTop, r.right, bandBottom};
            DirtyRect_Internal(&part);
        }
        if (r.top < m.top) {
            const render::Rect part{r.left, r.top, r.right, m.top};
            DirtyRect_Internal(&part);
        }
        if (m.bottom < r.bottom) {
            const render::Rect part{r.left, m.bottom, r.right, r.bottom};
            DirtyRect_Internal(&part);
        }
        return;
    }
    g_rects[g_count++] = r;
}

void DrawManager::RedrawAll()
{
    if (g_fullRedraw || render::GraphicManager::deadScreenCounter != 0 || !g_buffer)
        return;
    SetStart(0);
    g_count = 0;
    g_rects[g_count++] = render::Rect{0, 0, g_width, g_height};
    g_fullRedraw = true;
    std::fill(g_buffer, g_buffer + RingSize(), render::Pixel{0});
}

void DrawManager::ResetScreen()
{
    g_fullRedraw = false;
    RedrawAll();
}

void DrawManager::ScrollView(int dx, int dy)
{
    if (g_fullRedraw || !g_buffer)
        return;
    const int W = g_width;
    const int H = g_height;
    if (std::abs(dx) >= W || std::abs(dy) >= H) {
        // Nothing of the old view stays on screen.
        RedrawAll();
        return;
    }
    const int C = g_columnOffset;
    const int R = g_rowOffset;
    int bandFrom = R;
    int bandTo = R + H;
    if (dy < 0) {
        ClearRing(R, R - dy, C, C + W);
        bandFrom = R - dy;
    } else if (dy > 0) {
        ClearRing(R + H - dy, R + H, C, C + W);
        bandTo = R + H - dy;
    }
    if (dx < 0)
        ClearRing(bandFrom, bandTo, C, C - dx);
    else if (dx > 0)
        ClearRing(bandFrom, bandTo, C + W - dx, C + W);

    SetStart(static_cast<int64_t>(g_start) - (dx + static_cast<int64_t>(dy) * g_pitch));

    for (int i = 0; i < g_count; ++i) {
        render::Rect& m = g_rects[i];
        m.left += dx;
        m.right += dx;
        m.top += dy;
        m.bottom += dy;
        m = ClampToScreen(m);
    }

    if (dx < 0) {
        Dirty(W + dx, 0, W, H);
        if (dy < 0)
            Dirty(0, H + dy, W + dx, H);
        else if (dy > 0)
            Dirty(0, 0, W + dx, dy);
    } else if (dx == 0) {
        if (dy < 0)
            Dirty(0, H + dy, W, H);
        else if (dy > 0)
            Dirty(0, 0, W, dy);
    } else {
        Dirty(0, 0, dx, H);
        if (dy < 0)
            Dirty(dx, H + dy, W, H);
        else if (dy > 0)
            Dirty(dx, 0, W, dy);
    }
}

void DrawManager::DrawDirtyRects()
{
    if (g_preview && g_preview->showAtPointer)
        g_preview->showAtPointer();

    render::Pixel* const savedTarget = render::GetDrawTargetPixels();
    const int savedPitch = render::GetDrawTargetPitch();
    const int64_t size = RingSize();
    for (int i = 0; i < g_count && g_buffer; ++i) {
        const render::Rect r = ClampToScreen(g_rects[i]);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        const int64_t first = static_cast<int64_t>(r.top) * g_pitch + r.left;
        render::Pixel* base = first >= size - g_start ? g_buffer + (g_start - size) : g_buffer + g_start;
        render::SetDrawTarget(base, g_pitch);
        DrawManager::DrawRect(r);
        if (g_lighting)
            g_lighting(r);
        render::SetDrawTarget(savedTarget, savedPitch);
    }
    g_count = 0;
    g_fullRedraw = false;

    if (g_preview && g_preview->deleteGhosts) {
        g_limit = DirtyRects::PREVIEW_LIMIT;
        g_preview->deleteGhosts();
        g_limit = DirtyRects::NORMAL_LIMIT;
    }
}
