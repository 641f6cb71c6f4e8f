#include "render/TransparencyCircle.h"

#include <algorithm>

render::Rect TransparencyCircle::rect;
int TransparencyCircle::radius = TransparencyCircle::DEFAULT_RADIUS;
int TransparencyCircle::radiusSquared = 0;
int TransparencyCircle::shift = 0;
int TransparencyCircle::centreX = 320;
int TransparencyCircle::centreY = 240;
int TransparencyCircle::s_screenWidth = 640;
int TransparencyCircle::s_screenHeight = 480;

namespace {

constexpr int FIRST_UNFADED_GRAPHIC = 6038;
constexpr int LAST_UNFADED_GRAPHIC = 6066;

// The span DrawArt passes through while it draws.
render::SpanFunc g_span = nullptr;

void CircleSpan(render::Pixel* dst, const render::Pixel* src, int count)
{
    TransparencyCircle::DrawSpan(g_span, dst, src, count);
}

} // namespace

void TransparencyCircle::Init(int screenWidth, int screenHeight)
{
    s_screenWidth = screenWidth;
    s_screenHeight = screenHeight;
    radius = DEFAULT_RADIUS;
    centreX = screenWidth / 2;
    centreY = screenHeight / 2;
    shift = 0;
    Recompute();
}

void TransparencyCircle::SetRadius(int r)
{
    radius = r > 1 ? std::min(r, MAX_RADIUS) : MIN_RADIUS;
    Recompute();
}

void TransparencyCircle::SetCentre(int x, int y)
{
    centreX = x < 0 ? 0 : (x >= s_screenWidth ? s_screenWidth - 1 : x);
    centreY = y < 0 ? 0 : (y >= s_screenHeight ? s_screenHeight - 1 : y);
    Recompute();
}

void TransparencyCircle::Recompute()
{
    radiusSquared = radius * radius;
    shift = 0;
    if ((radiusSquared & (radiusSquared - 1)) == 0)
        while ((1 << shift) < radiusSquared)
            ++shift;
    rect = {centreX - radius - 1, centreY - radius - 1, centreX + radius + 1, centreY + radius + 1};
}

bool TransparencyCircle::Covers(bool dynamic, int graphic, int topZ, int playerZ, const render::Rect& r)
{
    if (dynamic || (graphic >= FIRST_UNFADED_GRAPHIC && graphic <= LAST_UNFADED_GRAPHIC))
        return false;
    if (topZ <= playerZ + 5)
        return false;
    return r.left < rect.right && rect.left < r.right && r.top < rect.bottom && rect.top < r.bottom;
}

render::Pixel TransparencyCircle::Blend(render::Pixel s, render::Pixel d, int q)
{
    auto channel = [&](int sc, int dc) {
        const int mixed = sc * q + dc * (radiusSquared - q);
        return shift ? mixed >> shift : mixed / radiusSquared;
    };
    return render::MakePixel(channel(render::RedOf(s), render::RedOf(d)),
                             channel(render::GreenOf(s), render::GreenOf(d)),
                             channel(render::BlueOf(s), render::BlueOf(d)));
}

void TransparencyCircle::DrawSpan(render::SpanFunc span, render::Pixel* dst, const render::Pixel* src,
                                  int count)
{
    const int pitch = render::GetDrawTargetPitch();
    const ptrdiff_t offset = dst - render::GetDrawTargetPixels();
    const int row = pitch > 0 ? static_cast<int>(offset / pitch) : 0;
    const int column = pitch > 0 ? static_cast<int>(offset % pitch) : 0;
    const int dy = row - centreY;
    if (dy * dy > radiusSquared) {
        span(dst, src, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int dx = column + i - centreX;
        const int q = dx * dx + dy * dy;
        if (q > radiusSquared) {
            span(dst + i, src + i, 1);
        } else if (span == render::SpanCopy) {
            dst[i] = Blend(src[i], dst[i], q);
        } else {
            render::Pixel drawn = dst[i];
            span(&drawn, src + i, 1);
            dst[i] = Blend(drawn, dst[i], q);
        }
    }
}

void TransparencyCircle::DrawArt(render::SpanFunc span, const render::ArtImage* image,
                                 const render::Rect& clip, int x, int y)
{
    g_span = span;
    render::DrawArtRuns(CircleSpan, image, clip, x, y);
    g_span = nullptr;
}
