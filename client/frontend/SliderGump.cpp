/*
 * Draws a slider from art pieces, turns thumb drags into values and keeps the values of a group in
 * balance. A drag moves the thumb and reports its x to the slider, which computes its value and
 * reports its id to the group; the group adjusts the other sliders and then tells its own
 * listener. SetValue and PlaceThumb report nothing, so the group can move thumbs without starting
 * another round. Code that sets a value must call PlaceThumb itself to show it.
 */
#include "frontend/SliderGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"
#include "render/Spans.h"

#include <algorithm>

namespace {

void SliderArtSize(int art, int& w, int& h)
{
    // Zeroed first, so a lookup that writes nothing leaves an empty size.
    w = h = 0;
    render::GumpArt::GetSize(render::GetGumpArt(art), w, h);
}

bool Inside(const CGump& gump, int x, int y)
{
    return x >= 0 && y >= 0 && x < gump.width && y < gump.height;
}

} // namespace

// --- SliderThumb -------------------------------------------------------------------------------

SliderThumb::SliderThumb(slidergump* owner) : slider(owner)
{
    name = "slidergump";
    int w = 0, h = 0;
    SliderArtSize(ART, w, h);
    width = w;
    height = h;
    pitch = w;
    Paint();
}

// Needs width and height set beforehand, as the frame is made from them.
void SliderThumb::Paint()
{
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    ArtToBitmap(ART, 0, 0, *bitmap, render::SpanCopy);
}

void SliderThumb::Draw(const render::Rect& dirty)
{
    if (visible)
        BlitCurrentBitmap(dirty);
}

bool SliderThumb::HitTest(int x, int y)
{
    return visible && CGump::HitTest(x, y);
}

void SliderThumb::OnLButtonDown(int x, int)
{
    dragging = true;
    pressX = x;
    // With the capture the thumb keeps getting the drag after the pointer has left it.
    CGumpManager::SetCapture(this);
}

void SliderThumb::OnLButtonUp(int, int)
{
    CGumpManager::SetCapture(nullptr);
    dragging = false;
    Paint();
}

void SliderThumb::OnMouseDrag(int px, int)
{
    if (!dragging || !slider)
        return;
    const int right = std::max(0, slider->width - width);
    // px counts from the thumb's own left edge, so px - pressX is the distance moved since the
    // grip. A thumb at 20, gripped at 5 with the pointer now at 12, goes to 27.
    const int newX = std::clamp(x + px - pressX, 0, right);
    const int newY = std::clamp(y, 0, std::max(0, slider->height));
    const bool moved = newX != x;
    x = newX;
    y = newY;
    // The position is stored before the report, because the rebalancing may place this thumb anew
    // and must have the last word.
    if (moved)
        slider->thumbListener.Notify((uint32_t)newX);
}

// --- slidergump --------------------------------------------------------------------------------

slidergump::slidergump()
{
    name = "slidergump";
    int lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
    SliderArtSize(LEFT_ART, lw, lh);
    SliderArtSize(MIDDLE_ART, mw, mh);
    SliderArtSize(RIGHT_ART, rw, rh);
    width = lw + 3 * mw + rw;
    height = mh;
    pitch = width;
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    thumb = new SliderThumb(this);
    CGumpManager::AddGump(thumb, this);
    thumbWidth = thumb->width;
    ArtToBitmap(LEFT_ART, 0, 0, *bitmap, render::SpanCopy);
    for (int i = 0; i < 3; ++i)
        ArtToBitmap(MIDDLE_ART, lw + i * mw, 0, *bitmap, render::SpanCopy);
    ArtToBitmap(RIGHT_ART, lw + 3 * mw, 0, *bitmap, render::SpanCopy);
}

void slidergump::SetValue(int v)
{
    // The inner max keeps the clamp's bounds in order; a maximum below the minimum yields the
    // minimum.
    value = std::clamp(v, minimum, std::max(minimum, maximum));
}

void slidergump::PlaceThumb()
{
    if (!thumb)
        return;
    // A slider without range, or a thumb wider than the track, keeps its thumb at the left.
    const int track = TRACK - thumbWidth;
    // With a 16-pixel thumb the track is 80, so value 50 of 100 lands at 40. The product is taken
    // in 64 bits to avoid overflow.
    thumb->x = maximum > 0 && track > 0 ? (int)((long long)track * value / maximum) : 0;
}

// The thumb stays where the drag left it. With a track of 80 and limits 0 to 100, x 41 reads 51,
// which PlaceThumb would put back at 40, since both divisions round down.
void slidergump::OnThumbMoved(int thumbX)
{
    const int track = TRACK - thumbWidth;
    const long long reading =
        track > 0 ? minimum + (long long)(maximum - minimum) * thumbX / track : (long long)minimum;
    // The drawn slider can be wider than the track, so a thumb beyond the track's end still reads
    // the maximum.
    value = (int)std::clamp<long long>(reading, minimum, std::max(minimum, maximum));
    if (group)
        group->Notify((uint32_t)id);
}

void slidergump::Draw(const render::Rect& dirty)
{
    if (visible)
        DrawBitmapBlit(this, dirty);
}

bool slidergump::HitTest(int x, int y)
{
    return visible && Inside(*this, x, y) && CGump::HitTest(x, y);
}

// A press beside the thumb does not move it.
void slidergump::OnLButtonDown(int, int)
{
    CGumpManager::SetCapture(nullptr);
}

void slidergump::OnLButtonUp(int, int)
{
    CGumpManager::SetCapture(nullptr);
}

// --- SliderGroup -------------------------------------------------------------------------------

SliderGroup::SliderGroup(int total_, int fillTotal_, int reportId_, ControlListener* listener_)
    : total(total_), fillTotal(fillTotal_), reportId(reportId_), listener(listener_)
{
}

// Sets neither the slider's group pointer nor its id; without the pointer its moves are not
// reported here. The order of adding matters, since Rebalance turns to the earlier sliders first.
void SliderGroup::Add(slidergump* slider)
{
    sliders.emplace_back(slider);
}

// If two sliders share an id, the later one counts as changed. The listener is told last, so it
// reads balanced values.
void SliderGroup::Notify(uint32_t sliderId)
{
    slidergump* changed = nullptr;
    for (slidergump* s : sliders)
        if (s->id == (int)sliderId)
            changed = s;
    Rebalance(changed);
    if (listener)
        listener->Notify((uint32_t)reportId);
}

void SliderGroup::Rebalance(slidergump* changed)
{
    if (sliders.empty())
        return;
    // Every slider of a group shares the first one's limits.
    const int lo = sliders.front()->minimum;
    const int hi = std::max(lo, sliders.front()->maximum);
    std::vector<slidergump*> others;
    for (slidergump* s : sliders)
        if (s != changed)
            others.push_back(s);
    auto sum = [&] {
        int n = 0;
        for (slidergump* s : sliders)
            n += s->value;
        return n;
    };
    // Only the first two of the others share the difference; with fewer than two, just the top-up
    // below applies.
    if (others.size() >= 2) {
        slidergump& A = *others[0];
        slidergump& B = *others[1];
        for (int pass = 0; pass < 2; ++pass) {
            const int d = sum() - total;
            if (d == 0)
                continue;
            int e = d / 2;
            // Taking the remainder keeps e + f equal to d for odd differences: 5 splits into 2 and
            // 3.
            int f = d - e;
            const int a = A.value, b = B.value;
            // What one slider cannot give, the other gives in its place, so e + f stays d. With a
            // = 5, b = 65, d = 30 and a lower limit of 0, the split 15 and 15 becomes 5 and 25,
            // leaving 0 and 40.
            if (a - e < lo) {
                const int s = lo - (a - e);
                e -= s;
                f += s;
            }
            if (b - f < lo) {
                const int t = lo - (b - f);
                f -= t;
                e += t;
            }
            if (a - e > hi) {
                const int x = (a - e) - hi;
                e += x;
                f -= x;
            }
            if (b - f > hi) {
                const int y = (b - f) - hi;
                f += y;
                e -= y;
            }
            // If both together cannot cover the difference, the clamp stops them at the limit and
            // the sum stays off the total.
            A.value = std::clamp(a - e, lo, hi);
            B.value = std::clamp(b - f, lo, hi);
            A.PlaceThumb();
            B.PlaceThumb();
        }
    }
    const int now = sum();
    if (now < fillTotal) {
        int deficit = fillTotal - now;
        for (slidergump* s : others) {
            const int room = hi - s->value;
            // One slider takes the whole shortfall or none of it. With 15 missing and a limit of
            // 100, a slider at 90 is passed over and one at 60 goes to 75.
            if (room > 0 && room >= deficit) {
                s->value = std::clamp(s->value + deficit, lo, hi);
                deficit = 0;
                break;
            }
        }
        for (slidergump* s : sliders)
            s->PlaceThumb();
    }
}
