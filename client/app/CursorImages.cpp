// The cursor images of the mouse manager and the software cursor drawn around presentation.
#include "app/MouseManager.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/BusyLock.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "platform/PeriodicTimer.h"
#include "platform/RingCopy.h"
#include "render/ArtImage.h"
#include "world/MapManager.h"

#include <algorithm>

namespace {

constexpr int ART_INDEX_FILE = 3;
constexpr int ART_DATA_FILE = 4;

// The clipped cursor rectangle, in picture coordinates, with the pixels it covered. PrePresent
// fills it and sets drawn last; PostPresent puts the pixels back and clears the flag, so the two
// calls must come in pairs on the same target.
struct DrawState {
    int x = 0, y = 0, width = 0, height = 0;
    bool drawn = false;
    std::vector<uint16_t> saved;
};
namespace cursorimages {

// The fields from drawingOn to systemPointerY are atomic because the cursor timer's tick uses them
// beside the main thread. The images and the draw state are plain and are not touched by the tick.
struct State {
    DrawState draw;
    MouseManager::CursorImage imagesA[MouseManager::CURSOR_ART_COUNT];
    MouseManager::CursorImage imagesB[MouseManager::CURSOR_ART_COUNT];
    bool greyedB = false;
    std::atomic<bool> drawingOn{false};
    std::atomic<bool> redrawRequested{false};
    std::atomic<int> systemPointerX{-1}, systemPointerY{-1};
    platform::PeriodicTimer cursorTimer;
};

State& state()
{
    static State s;
    return s;
}

} // namespace cursorimages

// False when the cache has no data for the art or Validate refuses it; image may be used only
// after true.
bool ReadArt(int artId, render::ArtImage& image)
{
    int32_t length = 0, extra = 0;
    const uint8_t* data = CDHDCache::GetCacheItem(ART_INDEX_FILE, ART_DATA_FILE, artId, &length, &extra);
    if (!data || length <= 0)
        return false;
    return render::ArtImage::Validate(data, static_cast<size_t>(length), image, artId);
}

// The hot spot is marked in the art by pure green: x is its place in the top row's first run,
// y the first row whose first run starts with it.
void FindHotSpot(const render::ArtImage& image, uint8_t& hotX, uint8_t& hotY)
{
    // A run is its left offset, its length, then its pixels. With offset 4 and the marker at pixel
    // index 3, hotX becomes 7. Art without a marker keeps 0, 0, its top left corner.
    hotX = hotY = 0;
    if (image.height() <= 0)
        return;
    const uint16_t* run = image.row(0);
    if (run[1] != 0) {
        for (int i = 0; i < run[1]; ++i) {
            if (run[2 + i] == MouseManager::HOT_SPOT_COLOUR) {
                hotX = static_cast<uint8_t>(std::min(255, run[0] + i));
                break;
            }
        }
    }
    for (int r = 0; r < image.height(); ++r) {
        const uint16_t* first = image.row(r);
        // A length of 0 means the row has no pixels, so it is tested before the first pixel is
        // read.
        if (first[1] != 0 && first[2] == MouseManager::HOT_SPOT_COLOUR) {
            hotY = static_cast<uint8_t>(std::min(255, r));
            break;
        }
    }
}

// Red alone serves as the brightness and the tint gives the colour; the pixel's green and blue are
// dropped. Both values are 5-5-5. The shift divides by 32, so white 0x7FFF under tint 0x7C00 gives
// red 31 * 31 >> 5 = 30, that is 0x7800.
uint16_t Tint(uint16_t pixel, int32_t tint)
{
    const int red = (pixel >> 10) & 31;
    const int r = (red * ((tint >> 10) & 31)) >> 5;
    const int g = (red * ((tint >> 5) & 31)) >> 5;
    const int b = (red * (tint & 31)) >> 5;
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

uint16_t GreyOf(uint16_t p, bool is565)
{
    int r, g, b;
    if (is565)
        r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    else
        r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // Raising each part to at least 1 keeps the grey at 1 or more, so a visible pixel can't turn
    // into 0, which PrePresent skips as transparent.
    r = std::max(r, 1), g = std::max(g, 1), b = std::max(b, 1);
    // The weights add up to 800, so dividing by 100 and then by 8 keeps the 0 to 31 scale: white
    // stays 31, while pure red counts as 31, 1, 1 and gives 16880 / 100 = 168, then 21.
    const int l = std::min(31, ((536 * r + 104 * g + 160 * b) / 100) >> 3);
    return is565 ? uint16_t(l << 11 | l << 6 | l) : uint16_t(l << 10 | l << 5 | l);
}

// Greys set B in place, in the layout the images were stored in. The colours are gone afterwards;
// only LoadCursors brings them back.
void GreySetB()
{
    cursorimages::State& s = cursorimages::state();
    const bool is565 = Options::state().Use565 != 0;
    for (auto& image : s.imagesB)
        for (uint16_t& p : image.pixels)
            if (p)
                p = GreyOf(p, is565);
    s.greyedB = true;
}

} // namespace

// Works in two passes: the first measures the art of each record and finds its hot spot, the
// second unpacks the cursor art into the two drawable sets. Missing art makes the result false but
// doesn't stop the loading.
bool MouseManager::LoadCursors()
{
    cursorimages::State& s = cursorimages::state();
    bool all = true;
    for (int index = 0; index < RECORD_COUNT; ++index) {
        CursorRecord& record = MutableRecord(index);
        for (int art = record.firstArt; art <= record.lastArt; ++art) {
            render::ArtImage image;
            if (!ReadArt(art, image)) {
                all = false;
                continue;
            }
            // PrePresent draws the record's first art, so the hot spot comes from that one. The
            // sizes below are the largest over the whole range.
            if (art == record.firstArt)
                FindHotSpot(image, record.hotX, record.hotY);
            record.maxWidth = std::max(record.maxWidth, image.width());
            record.maxHeight = std::max(record.maxHeight, image.height());
            record.loaded = true;
        }
    }
    if (!all)
        VTReport::warning("MouseManager::LoadCursors: some cursor art records are missing.\n");

    const bool is565 = Options::state().Use565 != 0;
    const int32_t tint = Options::state().CombatHueColor;
    for (int i = 0; i < CURSOR_ART_COUNT; ++i) {
        render::ArtImage art;
        CursorImage a, b;
        if (ReadArt(FIRST_CURSOR_ART + i, art)) {
            // An odd last column is dropped: art 33 pixels wide gives an image 32 wide. Both sets
            // must keep this width, as it is also their row stride.
            a.width = b.width = art.width() & ~1;
            a.height = b.height = art.height();
            a.pixels.assign(size_t(a.width) * size_t(a.height), 0);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    a.pixels[size_t(y) * a.width + x] = render::GetArtPixel(&art, x, y);
            // Copied before the tint, so the war hue reaches set A alone and set B is later greyed
            // from the plain colours.
            b.pixels = a.pixels;
            if (i < WAR_IMAGE_COUNT && tint != 0)
                for (uint16_t& p : a.pixels)
                    if (p)
                        p = Tint(p, tint);
            // The conversion comes last because Tint takes its parts from 5-5-5 pixels. Afterwards
            // the images have the picture's own layout and PrePresent can copy them pixel by
            // pixel.
            if (is565) {
                for (uint16_t& p : a.pixels)
                    p = platform::Convert555To565(p);
                for (uint16_t& p : b.pixels)
                    p = platform::Convert555To565(p);
            }
        }
        // Art that couldn't be read stores an empty image here, replacing an earlier one;
        // PrePresent draws nothing for it.
        s.imagesA[i] = std::move(a);
        s.imagesB[i] = std::move(b);
    }
    // The new set B is in colour again, so the next PrePresent that needs it must run GreySetB.
    s.greyedB = false;
    return all;
}

// Null outside the cursor art range. Inside it the pointer leads into the shared state, and the
// image may still be empty, so callers test both.
const MouseManager::CursorImage* MouseManager::Image(int artId, bool setA)
{
    cursorimages::State& s = cursorimages::state();
    const int i = artId - FIRST_CURSOR_ART;
    if (i < 0 || i >= CURSOR_ART_COUNT)
        return nullptr;
    return setA ? &s.imagesA[i] : &s.imagesB[i];
}

void MouseManager::EnableDrawing(bool on)
{
    cursorimages::state().drawingOn = on;
}

void MouseManager::NoteSystemPointer(int x, int y)
{
    cursorimages::state().systemPointerX = x;
    cursorimages::state().systemPointerY = y;
}

// Draws the cursor into the target just before it is shown, saving what lies beneath.
// ShowPresented calls it with the ScreenLock held.
void MouseManager::PrePresent(const CursorTarget& target)
{
    cursorimages::State& s = cursorimages::state();
    // Cleared before the first return, so that PostPresent restores nothing when no cursor was
    // drawn.
    s.draw.drawn = false;
    if (!s.drawingOn || AppFlags::state().quitting)
        return;
    // The window is asked again at this point, so the cursor appears where the pointer is now and
    // not where the last event left it.
    if (platform::Window* window = AppPlatform::GetWindow()) {
        const platform::Point p = window->pointerPos();
        int x, y;
        GetPointerPos(x, y);
        if (p.x != x || p.y != y)
            SetPointerPos(p.x, p.y);
    }
    ChooseKind(true);
    int px, py, record;
    GetPointerPos(px, py);
    record = CurrentRecord();
    if (record < 0)
        return;
    const CursorRecord& rec = Record(record);
    if (!rec.loaded)
        return;
    // Outside war mode the cursor is grey on every facet but the first.
    const bool setA = CApp::IsWarMode() || MapManager::Facet() == 0;
    if (!setA && !s.greyedB)
        GreySetB();
    const CursorImage* image = Image(rec.firstArt, setA);
    uint16_t* buffer = target.pixels;
    if (!image || image->pixels.empty() || !buffer || target.size == 0)
        return;

    const int W = DisplaySurfaces::state().gameArea.width, H = DisplaySurfaces::state().gameArea.height;
    const int left = px - rec.hotX, top = py - rec.hotY;
    // The cursor is cut to the game area. With the pointer at x 5 and hotX 12, left is -7 and x0
    // is 0, so drawing starts at image column 7.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min(W, left + image->width), y1 = std::min(H, top + image->height);
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t size = target.size;
    const size_t d = target.start;
    s.draw.x = x0, s.draw.y = y0, s.draw.width = x1 - x0, s.draw.height = y1 - y0;
    s.draw.saved.resize(size_t(s.draw.width) * size_t(s.draw.height));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The index wraps at the end of the target, which lets a ring with any start be drawn
            // into. Rows are W apart, so the target must be as wide as the game area.
            uint16_t& dst = buffer[(d + size_t(y) * size_t(W) + size_t(x)) % size];
            // Pixels under transparent parts are saved too, so PostPresent can copy the whole
            // rectangle back without looking at the image.
            s.draw.saved[size_t(y - y0) * s.draw.width + (x - x0)] = dst;
            const uint16_t src = image->pixels[size_t(y - top) * image->width + (x - left)];
            if (src)
                dst = src;
        }
    }
    s.draw.drawn = true;
}

void MouseManager::PostPresent(const CursorTarget& target)
{
    cursorimages::State& s = cursorimages::state();
    if (s.draw.drawn) {
        uint16_t* buffer = target.pixels;
        const size_t size = target.size;
        if (buffer && size && s.draw.saved.size() == size_t(s.draw.width) * size_t(s.draw.height)) {
            const size_t d = target.start;
            for (int y = 0; y < s.draw.height; ++y)
                for (int x = 0; x < s.draw.width; ++x)
                    buffer[(d + size_t(s.draw.y + y) * size_t(DisplaySurfaces::state().gameArea.width) +
                            size_t(s.draw.x + x)) %
                           size] = s.draw.saved[size_t(y) * s.draw.width + x];
        }
        s.draw.drawn = false;
    }
    // Done even when no cursor was drawn. CursorTimerProc asks CursorChanged before it wants a
    // redraw for a pointer that hasn't moved.
    ClearChanged();
}

// Empties the images but leaves the records alone, so they still count as loaded and PrePresent
// stops at the empty image. It must not run between PrePresent and PostPresent: the saved pixels
// would be lost and the cursor would stay in the picture.
void MouseManager::FreeImages()
{
    cursorimages::State& s = cursorimages::state();
    for (int i = 0; i < CURSOR_ART_COUNT; ++i)
        s.imagesA[i] = CursorImage{}, s.imagesB[i] = CursorImage{};
    s.draw = DrawState{};
    s.greyedB = false;
}

// One timer tick: it takes the position stored by NoteSystemPointer, makes it the pointer's
// position and posts a command to the window, without drawing anything itself.
void MouseManager::CursorTimerProc()
{
    cursorimages::State& s = cursorimages::state();
    // The timer never waits for the sound code: a held busy flag skips this tick.
    BusyLockTry busy;
    if (!busy.held() || !s.drawingOn)
        return;
    const int sx = s.systemPointerX, sy = s.systemPointerY;
    std::lock_guard<std::mutex> screen(ScreenLock());
    int x, y;
    GetPointerPos(x, y);
    // A negative x, the starting value, means that no position has been noted yet.
    if (sx < 0 || (sx == x && sy == y && !CursorChanged()))
        return;
    // One redraw waits at a time; a move while it does is taken up by the next tick after it.
    if (s.redrawRequested.exchange(true))
        return;
    // Set only once the request flag is won. A tick turned away above leaves the old position, so
    // a later tick still sees the difference.
    SetPointerPos(sx, sy);
    // Only the main thread writes the screen: ask it to present once more.
    if (platform::Window* window = AppPlatform::GetWindow())
        window->postCommand(CURSOR_REDRAW_COMMAND);
}

// Lets the timer ask again. Until this runs after a posted command, each tick returns at the flag
// and a moved pointer brings no further redraw.
void MouseManager::CursorRedrawDone()
{
    cursorimages::state().redrawRequested = false;
}

bool MouseManager::StartCursorTimer()
{
    return cursorimages::state().cursorTimer.start(std::chrono::milliseconds(CURSOR_TIMER_MS),
                                                   [] { CursorTimerProc(); });
}

void MouseManager::StopCursorTimer()
{
    // Returns once a running tick has finished. The tick takes the ScreenLock itself, so the
    // lock must not be held while waiting for it.
    cursorimages::state().cursorTimer.stop();
}

bool MouseManager::CursorTimerRunning()
{
    return cursorimages::state().cursorTimer.running();
}
