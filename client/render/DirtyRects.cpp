#include "render/DirtyRects.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/SpanKernels.h"
#include "render/SpanKernels256.h"
#include "render/WorldFrame.h"

#include <algorithm>
#include <cstdlib>

namespace {

namespace dirtyrects {

// The back buffer as the world writes it. Its pixels are handed out only with the change count
// moved: the window pass keeps what lies under the windows between frames and may trust that
// copy only while the count stands still, so no writer can leave it stale by forgetting to say so.
class WorldBuffer {
public:
    void attach(render::Pixel* pixels)
    {
        m_pixels = pixels;
        ++m_changes;
    }
    bool attached() const { return m_pixels != nullptr; }
    render::Pixel* forWriting()
    {
        ++m_changes;
        return m_pixels;
    }
    uint64_t changes() const { return m_changes; }

private:
    render::Pixel* m_pixels = nullptr;
    uint64_t m_changes = 0;
};

// Each side of the members in an array of its own, beside the members themselves: the overlap
// scan compares one side of eight or sixteen members in one instruction, where members laid out
// whole took two instructions for four. The scan's last step reads up to a step past the last
// member, within the arrays' spare lanes.
struct Sides {
    static constexpr int SIZE = DirtyRects::MAX_RECTS + 16;
    alignas(64) int left[SIZE];
    alignas(64) int top[SIZE];
    alignas(64) int right[SIZE];
    alignas(64) int bottom[SIZE];
};

struct State {
    render::Rect rects[DirtyRects::MAX_RECTS];
    Sides sides;
    int count = 0;
    bool fullRedraw = false;
    int limit = DirtyRects::NORMAL_LIMIT;
    WorldBuffer buffer;
    int pitch = 0;
    int rows = 0;
    int32_t start = 0;
    int columnOffset = 0;
    int rowOffset = 0;
    int width = 0;
    int height = 0;
};

State& state()
{
    static State s;
    return s;
}

// Member i becomes r, in both layouts.
void Store(State& s, int i, const render::Rect& r)
{
    s.rects[i] = r;
    s.sides.left[i] = r.left;
    s.sides.top[i] = r.top;
    s.sides.right[i] = r.right;
    s.sides.bottom[i] = r.bottom;
}

} // namespace dirtyrects

int64_t RingSize()
{
    dirtyrects::State& s = dirtyrects::state();
    return static_cast<int64_t>(s.pitch) * s.rows;
}

void SetStart(int64_t start)
{
    dirtyrects::State& s = dirtyrects::state();
    const int64_t size = RingSize();
    if (size <= 0) {
        s.start = 0;
    } else {
        start %= size;
        if (start < 0)
            start += size;
        s.start = static_cast<int32_t>(start);
    }
    s.columnOffset = s.pitch > 0 ? s.start % s.pitch : 0;
    s.rowOffset = s.pitch > 0 ? s.start / s.pitch : 0;
}

bool Overlaps(const render::Rect& a, const render::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

render::Rect ClampToScreen(render::Rect r)
{
    dirtyrects::State& s = dirtyrects::state();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s.width);
    r.bottom = std::min(r.bottom, s.height);
    return r;
}

// Clear ring rows [r0, r1) x ring columns [c0, c1), in ring coordinates before a scroll.
void ClearRing(int r0, int r1, int c0, int c1)
{
    dirtyrects::State& s = dirtyrects::state();
    const int64_t size = RingSize();
    if (!s.buffer.attached() || size <= 0)
        return;
    render::Pixel* const pixels = s.buffer.forWriting();
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            int64_t index = (static_cast<int64_t>(r) * s.pitch + c) % size;
            pixels[index] = 0;
        }
    }
}

#if defined(VT_SPAN_KERNELS)
// The first member from `from` on that overlaps r, sixteen members a step; `count` when none does.
// A frame of moving mobiles adds a few hundred rectangles, each tested against every member.
VT_WIDE_TARGET int FirstOverlapWide(const dirtyrects::Sides& m, int from, int count, const render::Rect& r)
{
    const __m512i left = _mm512_set1_epi32(r.left);
    const __m512i top = _mm512_set1_epi32(r.top);
    const __m512i right = _mm512_set1_epi32(r.right);
    const __m512i bottom = _mm512_set1_epi32(r.bottom);
    for (int i = from; i < count; i += 16) {
        // Lanes past the last member read what earlier lists left there, and are masked off.
        const __mmask16 live =
            static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<unsigned>(std::min(16, count - i))));
        __mmask16 meets = _mm512_mask_cmplt_epi32_mask(live, _mm512_loadu_si512(m.left + i), right);
        meets = _mm512_mask_cmplt_epi32_mask(meets, _mm512_loadu_si512(m.top + i), bottom);
        meets = _mm512_mask_cmpgt_epi32_mask(meets, _mm512_loadu_si512(m.right + i), left);
        meets = _mm512_mask_cmpgt_epi32_mask(meets, _mm512_loadu_si512(m.bottom + i), top);
        if (meets)
            return i + static_cast<int>(__builtin_ctz(meets));
    }
    return count;
}
#endif

#if defined(VT_KERNELS_256)
// Eight members' values of one side, from member i on.
VT_256_KERNEL __m256i EightOf(const int* side, int i)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(side + i));
}

// The same, eight members a step.
VT_256_TARGET int FirstOverlap256(const dirtyrects::Sides& m, int from, int count, const render::Rect& r)
{
    const __m256i left = _mm256_set1_epi32(r.left);
    const __m256i top = _mm256_set1_epi32(r.top);
    const __m256i right = _mm256_set1_epi32(r.right);
    const __m256i bottom = _mm256_set1_epi32(r.bottom);
    for (int i = from; i < count; i += 8) {
        const __m256i meets =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(right, EightOf(m.left, i)),
                                              _mm256_cmpgt_epi32(bottom, EightOf(m.top, i))),
                             _mm256_and_si256(_mm256_cmpgt_epi32(EightOf(m.right, i), left),
                                              _mm256_cmpgt_epi32(EightOf(m.bottom, i), top)));
        // Lanes past the last member read what earlier lists left there, and are masked off.
        const uint32_t bits = _bzhi_u32(static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(meets))),
                                        static_cast<unsigned>(std::min(8, count - i)));
        if (bits)
            return i + static_cast<int>(__builtin_ctz(bits));
    }
    return count;
}
#endif

int FirstOverlap(const render::Rect& r, int from)
{
    const dirtyrects::State& s = dirtyrects::state();
#if defined(VT_SPAN_KERNELS)
    if (render::VectorWidth() == 512)
        return FirstOverlapWide(s.sides, from, s.count, r);
#endif
#if defined(VT_KERNELS_256)
    if (render::VectorWidth() == 256)
        return FirstOverlap256(s.sides, from, s.count, r);
#endif
    for (int i = from; i < s.count; ++i)
        if (Overlaps(s.rects[i], r))
            return i;
    return s.count;
}

void Dirty(int left, int top, int right, int bottom)
{
    const render::Rect r{left, top, right, bottom};
    DirtyRect(&r);
}

} // namespace

void DirtyRects::SetBackBuffer(render::Pixel* pixels, int pitch, int rows)
{
    dirtyrects::State& s = dirtyrects::state();
    s.buffer.attach(pixels);
    s.pitch = pixels ? pitch : 0;
    s.rows = pixels ? rows : 0;
    Reset();
}

void DirtyRects::SetScreenSize(int width, int height)
{
    dirtyrects::State& s = dirtyrects::state();
    s.width = width;
    s.height = height;
}

int DirtyRects::ScreenWidth()
{
    return dirtyrects::state().width;
}
int DirtyRects::ScreenHeight()
{
    return dirtyrects::state().height;
}
render::Pixel* DirtyRects::Buffer()
{
    return dirtyrects::state().buffer.forWriting();
}
uint64_t DirtyRects::Changes()
{
    return dirtyrects::state().buffer.changes();
}
int DirtyRects::Pitch()
{
    return dirtyrects::state().pitch;
}
int DirtyRects::Rows()
{
    return dirtyrects::state().rows;
}
int32_t DirtyRects::Start()
{
    return dirtyrects::state().start;
}
int DirtyRects::ColumnOffset()
{
    return dirtyrects::state().columnOffset;
}
int DirtyRects::RowOffset()
{
    return dirtyrects::state().rowOffset;
}
int DirtyRects::Count()
{
    return dirtyrects::state().count;
}
const render::Rect& DirtyRects::At(int i)
{
    return dirtyrects::state().rects[i];
}
bool DirtyRects::FullRedraw()
{
    return dirtyrects::state().fullRedraw;
}
void DirtyRects::SetLimit(int limit)
{
    dirtyrects::state().limit = std::clamp(limit, 1, MAX_RECTS);
}
int DirtyRects::Limit()
{
    return dirtyrects::state().limit;
}
void DirtyRects::Reset()
{
    dirtyrects::State& s = dirtyrects::state();
    s.count = 0;
    s.fullRedraw = false;
    s.limit = NORMAL_LIMIT;
    SetStart(0);
}

void DirtyRect(const render::Rect* rect)
{
    dirtyrects::State& s = dirtyrects::state();
    if (!rect) {
        VTReport::error("DirtyRect: r == 0\n");
        return;
    }
    if (s.fullRedraw || render::GraphicManager::state().deadScreenCounter != 0)
        return;
    if (rect->left >= s.width || rect->right <= 0 || rect->top >= s.height || rect->bottom <= 0)
        return;
    const render::Rect r = ClampToScreen(*rect);

    const int64_t size = RingSize();
    if (size <= 0 || r.left >= r.right || r.top >= r.bottom) {
        DirtyRect_Internal(&r);
        return;
    }
    const int64_t wrap = size - s.start;
    const int64_t first = static_cast<int64_t>(r.top) * s.pitch + r.left;
    const int64_t last = static_cast<int64_t>(r.bottom - 1) * s.pitch + r.right - 1;
    if (!(first < wrap && last >= wrap)) {
        DirtyRect_Internal(&r);
        return;
    }
    const int wrapRow = static_cast<int>(wrap / s.pitch);
    const int wrapCol = static_cast<int>(wrap % s.pitch);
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

namespace {

// Adds r less what the members from `from` on already cover. A part cut off r lies outside the
// member that cut it and, being inside r, outside every member before that too, so its own
// search starts after that member.
void AddUncovered(const render::Rect& r, int from)
{
    dirtyrects::State& s = dirtyrects::state();
    if (s.fullRedraw)
        return;
    if (!(r.left < s.width && r.right > 0 && r.top < s.height && r.bottom >= 1 && r.left < r.right &&
          r.top < r.bottom))
        return;
    if (s.count >= s.limit) {
        DrawManager::RedrawAll();
        return;
    }
    if (const int i = FirstOverlap(r, from); i < s.count) {
        const render::Rect m = s.rects[i];
        // Only the parts outside this member are new; they may still meet later members.
        const int bandTop = std::max(r.top, m.top);
        const int bandBottom = std::min(r.bottom, m.bottom);
        if (r.left < m.left)
            AddUncovered(render::Rect{r.left, bandTop, m.left, bandBottom}, i + 1);
        if (m.right < r.right)
            AddUncovered(render::Rect{m.right, bandTop, r.right, bandBottom}, i + 1);
        if (r.top < m.top)
            AddUncovered(render::Rect{r.left, r.top, r.right, m.top}, i + 1);
        if (m.bottom < r.bottom)
            AddUncovered(render::Rect{r.left, m.bottom, r.right, r.bottom}, i + 1);
        return;
    }
    dirtyrects::Store(s, s.count++, r);
}

} // namespace

void DirtyRect_Internal(const render::Rect* rect)
{
    if (!rect) {
        VTReport::error("DirtyRect_Internal: r == 0\n");
        return;
    }
    AddUncovered(*rect, 0);
}

void DrawManager::RedrawAll()
{
    dirtyrects::State& s = dirtyrects::state(); // this file's rectangles, not DrawManager::state()
    if (s.fullRedraw || render::GraphicManager::state().deadScreenCounter != 0 || !s.buffer.attached())
        return;
    SetStart(0);
    s.count = 0;
    dirtyrects::Store(s, s.count++, render::Rect{0, 0, s.width, s.height});
    s.fullRedraw = true;
    render::Pixel* const pixels = s.buffer.forWriting();
    std::fill(pixels, pixels + RingSize(), render::Pixel{0});
}

void DrawManager::ResetScreen()
{
    dirtyrects::state().fullRedraw = false;
    RedrawAll();
}

void DrawManager::ScrollView(int dx, int dy)
{
    dirtyrects::State& s = dirtyrects::state(); // this file's rectangles, not DrawManager::state()
    if (s.fullRedraw || !s.buffer.attached())
        return;
    const int W = s.width;
    const int H = s.height;
    if (std::abs(dx) >= W || std::abs(dy) >= H) {
        // Nothing of the old view stays on screen.
        RedrawAll();
        return;
    }
    const int C = s.columnOffset;
    const int R = s.rowOffset;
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

    SetStart(static_cast<int64_t>(s.start) - (dx + static_cast<int64_t>(dy) * s.pitch));

    for (int i = 0; i < s.count; ++i) {
        render::Rect m = s.rects[i];
        m.left += dx;
        m.right += dx;
        m.top += dy;
        m.bottom += dy;
        dirtyrects::Store(s, i, ClampToScreen(m));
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
    dirtyrects::State& s = dirtyrects::state(); // this file's rectangles, not DrawManager::state()
    WorldFrameServices& services = WorldFrame::Services();
    if (services.previewActive())
        services.showPreviewAtPointer();

    render::Pixel* const savedTarget = render::GetDrawTargetPixels();
    const int savedPitch = render::GetDrawTargetPitch();
    const int64_t size = RingSize();
    for (int i = 0; i < s.count && s.buffer.attached(); ++i) {
        const render::Rect r = ClampToScreen(s.rects[i]);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        const int64_t first = static_cast<int64_t>(r.top) * s.pitch + r.left;
        render::Pixel* const pixels = s.buffer.forWriting();
        render::Pixel* base = first >= size - s.start ? pixels + (s.start - size) : pixels + s.start;
        render::SetDrawTarget(base, s.pitch);
        DrawManager::DrawRect(r);
        if (Options::state().ColoredLighting)
            DrawManager::LightRectColored(r);
        else
            DrawManager::LightRect(r);
        render::SetDrawTarget(savedTarget, savedPitch);
    }
    s.count = 0;
    s.fullRedraw = false;

    if (services.previewActive()) {
        s.limit = DirtyRects::PREVIEW_LIMIT;
        services.deletePreviewGhosts();
        s.limit = DirtyRects::NORMAL_LIMIT;
    }
}
