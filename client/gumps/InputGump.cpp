/*
 * Turns a line of text into a bitmap and keeps that bitmap against the bottom edge of the game
 * area. Both constructors go through Place, which creates frame 0 and registers the gump, and then
 * through the redraw for their text kind. A redraw measures the text, sets the position, has
 * Prepare size and clear the bitmap, and then draws. That order matters because the pixel pointer
 * and row width passed to the drawing calls come from Prepare. Buffer size, time of the last
 * redraw and system screen height live in one static State shared by all gumps of this class.
 */
#include "gumps/InputGump.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "platform/Clock.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cstdio>

namespace {

namespace inputgump {

struct State {
    size_t bufferBytes = 0;
    uint32_t previousRedraw = 0;
    int systemScreenHeight = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace inputgump

} // namespace

size_t CInputGump::BufferBytes()
{
    return inputgump::state().bufferBytes;
}

void CInputGump::SetSystemScreenHeight(int height)
{
    inputgump::state().systemScreenHeight = height;
}

// Creates the single frame that Prepare dereferences, so it has to run before the first redraw.
// The y set here is provisional: with a system screen of 1080 and a game height of 1070 it gives
// 1035, and the redraw that follows in the constructor replaces it once the text height is known.
void CInputGump::Place()
{
    name = "input gump";
    x = 0;
    const int gameH = render::GraphicManager::GetScreenHeight();
    const int screenH = inputgump::state().systemScreenHeight;
    y = screenH > 0 && gameH >= screenH - 20 ? screenH - 45 : gameH;
    frames.resize(1);
    frames[0].bitmap = std::make_unique<render::Bitmap16>();
    CGumpManager::AddGump(this, nullptr);
}

CInputGump::CInputGump(const std::string& text, int hue, int font)
{
    Place();
    Redraw(text, hue, font);
}

CInputGump::CInputGump(const std::u16string& text, int hue)
{
    Place();
    RedrawUnicode(text, hue);
}

CInputGump::~CInputGump() = default;

void CInputGump::Prepare(int w, int h, const char* caller)
{
    inputgump::State& s = inputgump::state();
    render::Bitmap16& bmp = *frames[0].bitmap;
    const size_t needed = size_t(w) * size_t(h) * 2 + 4;
    // The byte count is shared, but the pixel vector belongs to this gump's bitmap. The capacity
    // test catches a new gump whose vector is still empty although the count is already large
    // enough.
    if (s.bufferBytes < needed || bmp.pixels.capacity() == 0) {
        s.bufferBytes = needed;
        // Pixels take two bytes, so 100 x 20 needs 4004 bytes and reserves 2002 pixels. The assign
        // below then fits the reserved space and also wipes the previous line.
        bmp.pixels.reserve(needed / 2);
        VTReport::print("%s: %d bytes of pixelFrameMemory at address %p\n", caller, static_cast<int>(needed),
                        static_cast<void*>(bmp.pixels.data()));
    }
    bmp.width = static_cast<uint16_t>(w);
    bmp.height = static_cast<uint16_t>(h);
    bmp.pixels.assign(size_t(w) * size_t(h), 0);
    width = pitch = w;
    height = h;
}

void CInputGump::Redraw(const std::string& text, int hue, int font)
{
    BringToFront(true);
    std::string shown = text;
    if (Options::state().FrameCounter) {
        inputgump::State& s = inputgump::state();
        const uint32_t now = GetTime();
        // Unsigned subtraction stays right when the millisecond clock wraps. A gap of 40 ms shows
        // as " 25 fps ", and a gap of 0 shows 0 instead of dividing by zero.
        const uint32_t elapsed = now - s.previousRedraw;
        const int rate = elapsed == 0 ? 0 : static_cast<int>(1000 / elapsed);
        s.previousRedraw = now;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%3d fps ", rate);
        shown = prefix + shown;
    }
    // Starts from the current size, so a font that does not exist leaves the picture at its
    // previous dimensions, subject to the minimums below.
    int w = width, h = height, baseline = 0;
    if (render::FontManager::FontExists(font)) {
        render::FontManager::CalcInfo(font, shown.c_str(), &w, &h, &baseline);
        w = std::max(w, 2);
        h = std::max(h, 1);
    }
    w = std::max(w, 2);
    h = std::max(h, 1);
    x = 0;
    y = render::GraphicManager::GetScreenHeight() - h;
    Prepare(w, h, "CInputGump::Redraw");
    render::Bitmap16& bmp = *frames[0].bitmap;
    // The clip's right and bottom are exclusive: the picture is the text's own size, so anything
    // less would lose the last glyph (the caret, or the last typed character) and the lowest row.
    render::FontManager::Drawstring(0, baseline, font, hue, shown.c_str(), bmp.pixels.data(), w,
                                    {0, 0, w, h});
}

void CInputGump::RedrawUnicode(const std::u16string& text, int hue)
{
    BringToFront(true);
    // The Unicode font is a global selection, so the caller's choice is saved here and put back at
    // the end.
    const int saved = render::UnicodeGetFont();
    render::UnicodeSetFont(Options::state().BarkFontNumber);
    int w = 0, h = 0, baseline = 0;
    render::UnicodeCalcInfo(text.c_str(), &w, &h, &baseline);
    // Two extra pixels each way leave a one-pixel border for the outline; the text is therefore
    // drawn at 1, baseline + 1.
    w = std::max(w + 2, 2);
    h = std::max(h + 2, 1);
    x = 0;
    y = render::GraphicManager::GetScreenHeight() - h;
    const int screenH = inputgump::state().systemScreenHeight;
    if (screenH > 0 && y >= screenH - h)
        y = screenH - h - 25;
    Prepare(w, h, "CInputGump::RedrawUnicode");
    render::Bitmap16& bmp = *frames[0].bitmap;
    // The line's hue is the hue-table entry itself, where labels use the entry before it.
    render::UnicodeDrawString(bmp.pixels.data(), w, text.c_str(), 1, baseline + 1, GumpHueColour(hue + 1, 30),
                              {0, 0, w, h});
    OutlinePixels(bmp.pixels.data(), w, h, 1);
    render::UnicodeSetFont(saved);
}
