/*
 * Fades item art around a screen point by mixing each drawn pixel with the destination, weighted
 * by squared distance. Init and the setters store the geometry in one shared state and end in
 * Recompute, which derives the values drawing reads. Init or a setter must run before drawing,
 * because radiusSquared starts at 0 and Blend divides by it. DrawArt sends runs through CircleSpan
 * to DrawSpan, which works out each pixel's distance.
 */
#include "render/TransparencyCircle.h"

#include <algorithm>

namespace {

constexpr int FIRST_UNFADED_GRAPHIC = 6038;
constexpr int LAST_UNFADED_GRAPHIC = 6066;

void CircleSpan(render::Pixel* dst, const render::Pixel* src, int count)
{
    TransparencyCircle::DrawSpan(TransparencyCircle::state().drawArtSpan, dst, src, count);
}

} // namespace

void TransparencyCircle::Init(int screenWidth, int screenHeight)
{
    State& s = state();
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.radius = DEFAULT_RADIUS;
    s.centreX = screenWidth / 2;
    s.centreY = screenHeight / 2;
    s.shift = 0;
    Recompute();
}

void TransparencyCircle::SetRadius(int r)
{
    // The lower bound also keeps the divisor in Blend above zero: 1, 0 and negative values become
    // 2.
    state().radius = r > 1 ? std::min(r, MAX_RADIUS) : MIN_RADIUS;
    Recompute();
}

void TransparencyCircle::SetCentre(int x, int y)
{
    State& s = state();
    s.centreX = x < 0 ? 0 : (x >= s.screenWidth ? s.screenWidth - 1 : x);
    s.centreY = y < 0 ? 0 : (y >= s.screenHeight ? s.screenHeight - 1 : y);
    Recompute();
}

void TransparencyCircle::Recompute()
{
    State& s = state();
    s.radiusSquared = s.radius * s.radius;
    s.shift = 0;
    // A single set bit means a power of two: radius 64 gives 4096 and shift 12, while radius 100
    // gives 10000, so shift stays 0 and Blend divides.
    if ((s.radiusSquared & (s.radiusSquared - 1)) == 0)
        while ((1 << s.shift) < s.radiusSquared)
            ++s.shift;
    s.rect = {s.centreX - s.radius - 1, s.centreY - s.radius - 1, s.centreX + s.radius + 1,
              s.centreY + s.radius + 1};
}

bool TransparencyCircle::Covers(bool dynamic, int graphic, int topZ, int playerZ, const render::Rect& r)
{
    State& s = state();
    if (dynamic || (graphic >= FIRST_UNFADED_GRAPHIC && graphic <= LAST_UNFADED_GRAPHIC))
        return false;
    if (topZ <= playerZ + 5)
        return false;
    return r.left < s.rect.right && s.rect.left < r.right && r.top < s.rect.bottom && s.rect.top < r.bottom;
}

render::Pixel TransparencyCircle::Blend(render::Pixel s, render::Pixel d, int q)
{
    State& st = state();
    auto channel = [&](int sc, int dc) {
        // The weights add up to radiusSquared, so q must lie between 0 and that. With radius 64
        // and q 1024, source 31 over 0 gives 31744 >> 12 = 7.
        const int mixed = sc * q + dc * (st.radiusSquared - q);
        return st.shift ? mixed >> st.shift : mixed / st.radiusSquared;
    };
    return render::MakePixel(channel(render::RedOf(s), render::RedOf(d)),
                             channel(render::GreenOf(s), render::GreenOf(d)),
                             channel(render::BlueOf(s), render::BlueOf(d)));
}

void TransparencyCircle::DrawSpan(render::SpanFunc span, render::Pixel* dst, const render::Pixel* src,
                                  int count)
{
    State& s = state();
    const int pitch = render::GetDrawTargetPitch();
    const ptrdiff_t offset = dst - render::GetDrawTargetPixels();
    // Pitch counts pixels here, and dst must point into the draw target.
    const int row = pitch > 0 ? static_cast<int>(offset / pitch) : 0;
    const int column = pitch > 0 ? static_cast<int>(offset % pitch) : 0;
    const int dy = row - s.centreY;
    if (dy * dy > s.radiusSquared) {
        span(dst, src, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int dx = column + i - s.centreX;
        const int q = dx * dx + dy * dy;
        if (q > s.radiusSquared) {
            span(dst + i, src + i, 1);
        } else if (span == render::SpanCopy) {
            dst[i] = Blend(src[i], dst[i], q);
        } else {
            render::Pixel drawn = dst[i];
            // Drawing into a copy keeps the old destination for the blend; where the span skips a
            // transparent pixel, both inputs match and the colour stays.
            span(&drawn, src + i, 1);
            dst[i] = Blend(drawn, dst[i], q);
        }
    }
}

void TransparencyCircle::DrawArt(render::SpanFunc span, const render::ArtImage* image,
                                 const render::Rect& clip, int x, int y)
{
    State& s = state();
    // SpanFunc has no room for an extra argument, so the span travels through the state.
    s.drawArtSpan = span;
    render::DrawArtRuns(CircleSpan, image, clip, x, y);
    s.drawArtSpan = nullptr;
}
