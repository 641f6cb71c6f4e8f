/*
 * Turns mouse input on a button into callback calls and picks the art that shows its state. Press
 * and release move currentFrame between 0 (up) and 1 (pressed) as the mode demands, and Fire hands
 * the parent window to the callback. When CallOnButton is that callback, the id travels through
 * the parent's pressedButtonId, so it has to be stored before the call. Drawing reads the same
 * currentFrame along with the hover, flash and disabled flags. The labelled form composes art and
 * text in a bitmap of its own and redraws that bitmap when its look or label changes.
 */
#include "gumps/ButtonGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <algorithm>

using render::Rect;

namespace {

// The hue span reads the current hue row; a disabled button sets it for its one draw.
void DrawArtDisabled(int art, int sx, int sy, const Rect& dirty)
{
    const int saved = render::GetCurrentHue();
    render::SetCurrentHue(CButtonGump::DISABLED_HUE_ROW);
    GumpDraw::ArtToScreen(render::SpanHue, art, sx, sy, dirty);
    render::SetCurrentHue(saved);
}

} // namespace

void CallOnButton(CGump* owner)
{
    // Fire passes its parent on unchecked, so a button without a parent arrives here as null and
    // the click has no effect.
    if (owner)
        owner->OnButton(owner->pressedButtonId);
}

CButtonGump::CButtonGump(int x_, int y_, int, int mode_, int initialFrame, ButtonCallback callback_,
                         int normalArt, int pressedArt_, int page_)
    : mode(mode_), pressedArt(pressedArt_), page(page_), callback(callback_)
{
    name = "Button gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    // With normalArt 0 the button still gets the size of its pressed art, though in the up state
    // Draw shows nothing unless there is hover art.
    render::GumpArt::GetSize(normalArt != 0 ? normalArt : pressedArt_, width, height);
    pitch = width;
    artId = normalArt;
    frames.resize(2);
    currentFrame = initialFrame;
}

CButtonGump::CButtonGump(int left, int top, int right, int bottom, int, int mode_, int initialFrame,
                         ButtonCallback callback_, int page_)
    : mode(mode_), page(page_), callback(callback_)
{
    name = "Button gump";
    x = normalX = minimizedX = left;
    y = normalY = minimizedY = top;
    // Left 10 and right 14 cover 5 columns, which become 6; top 10 and bottom 14 stay 5 rows,
    // since only the width is evened.
    width = right - left + 1;
    if (width & 1)
        ++width;
    height = bottom - top + 1;
    pitch = width;
    artId = 0;
    // No art whose pixels could decide the hit: the whole rectangle is the button. Testing the
    // pixels of art 0 instead left these buttons (hidden minimise squares, the bill's signing
    // square) dead wherever that art is blank.
    pixelHitTest = false;
    frames.resize(2);
    currentFrame = initialFrame;
}

void CButtonGump::Fire()
{
    // With storeId off the parent keeps whatever id was stored there before.
    if (storeId && parent)
        parent->pressedButtonId = buttonId;
    if (callback)
        callback(parent);
}

void CButtonGump::Draw(const Rect& dirty)
{
    if (!visible || closing)
        return;
    // A button on page 0 shows only while its parent is on page 0. One with a nonzero page is not
    // held back here, whatever page the parent shows.
    if (parent && parent->currentPage != 0 && page == 0)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    if (!RectsIntersect(Rect{sx, sy, sx + width, sy + height}, dirty))
        return;
    // Own frames replace the art entirely: hover, flashing and the disabled hue play no part in
    // this branch.
    if (ownFrames) {
        if (const render::Bitmap16* bitmap = CurrentBitmap())
            GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *bitmap, sx, sy, dirty);
        return;
    }
    // The pressed look wins over hover and flashing. Without pressed art nothing is drawn; there
    // is no fallback to the normal art.
    if (currentFrame == 1) {
        if (pressedArt == 0)
            return;
        if (disabled)
            DrawArtDisabled(pressedArt, sx, sy, dirty);
        else
            GumpDraw::ArtToScreen(render::SpanCopyTransparent, pressedArt, sx, sy, dirty);
        return;
    }
    // The order of these tests decides the look. Hover comes before the check for missing normal
    // art, so a button with artId 0 can still light up under the pointer; flashing comes before
    // the disabled look and so wins over it.
    if (hover && hoverArt != 0 && !disabled) {
        GumpDraw::ArtToScreen(render::SpanCopyTransparent, hoverArt, sx, sy, dirty);
    } else if (artId == 0) {
        return;
    } else if (flashState && flashArt != 0) {
        GumpDraw::ArtToScreen(render::SpanCopyTransparent, flashArt, sx, sy, dirty);
    } else if (disabled) {
        DrawArtDisabled(artId, sx, sy, dirty);
    } else {
        GumpDraw::ArtToScreen(render::SpanCopyTransparent, artId, sx, sy, dirty);
    }
}

bool CButtonGump::HitTest(int px, int py)
{
    if (!visible || px < 0 || py < 0 || px >= width || py >= height)
        return false;
    // The normal art decides the hit even while hover or pressed art is shown, so the clickable
    // shape stays the same. A pixel of 0 is a hole and lets the pointer through.
    if (pixelHitTest && !ownFrames)
        return render::GumpArt::GetPixel(artId, px, py) != 0;
    return true;
}

void CButtonGump::OnLButtonDown(int, int)
{
    if (parent) {
        if (!parent->IsMahjongText())
            parent->BringToFront(false);
        parent->auxWord = 0;
    }
    // Set even for a disabled button, which is why OnHoverTick has to test disabled itself.
    held = true;
    if (disabled)
        return;
    if (mode == PUSH) {
        currentFrame = 1;
    } else if (mode == REPEAT) {
        currentFrame = 1;
        Fire();
        // The press has already fired once. The next five ticks count 5 down to 0, the sixth
        // fires, and so does each later tick while the button is held and enabled.
        repeatCountdown = REPEAT_DELAY;
    }
}

void CButtonGump::OnLButtonUp(int, int)
{
    // The hold and the capture end before the disabled test, so a button disabled in mid-press
    // still lets go of the mouse.
    held = false;
    CGumpManager::SetCapture(nullptr);
    if (parent)
        parent->auxWord = 0;
    if (disabled)
        return;
    if (mode == PUSH) {
        currentFrame = 0;
        Fire();
    } else if (mode == TOGGLE) {
        // Flipped before Fire, so the callback already sees the new state; the parent's OnControl
        // comes after the callback.
        currentFrame = 1 - currentFrame;
        Fire();
        if (parent)
            parent->OnControl(this);
    } else if (mode == REPEAT) {
        currentFrame = 0;
    }
}

void CButtonGump::OnRButtonDown(int px, int py)
{
    if (parent)
        parent->OnRButtonDown(px, py);
}

void CButtonGump::OnRButtonUp(int px, int py)
{
    // The right press made this button the capture, and a window that neither closes nor releases
    // it would leave it there: the next left click anywhere would press and fire this button.
    CGump::OnRButtonUp(px, py); // the base releases the capture
    if (parent)
        parent->OnRButtonUp(px, py);
}

void CButtonGump::OnMouseOver(int, int)
{
    hover = true;
    Shell().SetPointerCursor(0);
}

void CButtonGump::OnMouseLeave()
{
    hover = false;
}

void CButtonGump::OnHoverTick()
{
    // A disabled button takes the press (and the capture) but must not act: held, a disabled
    // repeat button would otherwise fire on every tick once its countdown ran out.
    if (mode != REPEAT || !held || disabled)
        return;
    if (repeatCountdown > 0)
        --repeatCountdown;
    else
        Fire();
}

void CButtonGump::Update()
{
    ++flashCounter;
    flashState = false;
    // With the default periods 10 and 1, calls 1 to 10 are off and calls 11 and 12 are on; at 12
    // the counter exceeds 11 and starts over.
    if (flashCounter > flashOffPeriod)
        flashState = true;
    if (flashCounter > flashOffPeriod + flashOnPeriod)
        flashCounter = 0;
}

// --- labelled buttons ----------------------------------------------------------------------------

CTextButtonGump::CTextButtonGump(int x_, int y_, int ignored, int mode_, int initialFrame,
                                 ButtonCallback callback_, int normalArt, int pressedArt_, int page_)
    : CButtonGump(x_, y_, ignored, mode_, initialFrame, callback_, normalArt, pressedArt_, page_)
{
    flashOffPeriod = 10;
    flashOnPeriod = 5;
    MakeFrame(0, width, height);
}

void CTextButtonGump::SetText(const std::u16string& text)
{
    label = text;
    const int saved = render::UnicodeGetFont();
    render::UnicodeSetFont(LABEL_FONT);
    const int labelWidth = render::UnicodeStringWidth(label.c_str());
    render::UnicodeSetFont(saved);
    // A label 50 wide on a button 80 wide starts at 15; one wider than the button starts at 0 and
    // loses only its right end.
    labelX = std::max((width - labelWidth) / 2, 0);
    // Height 22 gives d = 3 and labelY 2; height 19 gives d = 1 and labelY 0.
    const int d = (height - 16) / 2;
    labelY = d < 2 ? 0 : d - 1;
    // NONE is a state Draw never picks, so the next Draw has to render again.
    cachedState = NONE;
}

void CTextButtonGump::SetTextId(uint32_t textId)
{
    SetText(GumpLocalizedText(textId, false));
}

void CTextButtonGump::SetTextColor(render::Pixel colour)
{
    labelColour = colour;
    cachedState = NONE;
}

void CTextButtonGump::Update()
{
    if (flashArt == 0) {
        flashState = false;
        // Keeping the counter at the limit makes the button flash on the first update after
        // flashArt is set.
        flashCounter = flashOffPeriod;
        return;
    }
    ++flashCounter;
    // The counter restarts at each switch, unlike in the base class. With 10 and 5 the flash is on
    // for 6 updates and off for 11.
    if (!flashState) {
        if (flashCounter > flashOffPeriod) {
            flashState = true;
            flashCounter = 0;
        }
    } else if (flashCounter > flashOnPeriod) {
        flashState = false;
        flashCounter = 0;
    }
}

void CTextButtonGump::Render(uint8_t state)
{
    render::Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap)
        return;
    // Without clearing, the previous state's art and label would show through wherever the new art
    // is blank.
    ClearBitmap(*bitmap);
    const int art = state == PRESSED ? pressedArt : state == HOVER ? hoverArt : artId;
    if (art != 0)
        ArtToBitmap(art, 0, 0, *bitmap);
    const int saved = render::UnicodeGetFont();
    render::UnicodeSetFont(LABEL_FONT);
    const Rect clip{0, 0, bitmap->width, bitmap->height};
    const render::Pixel colour = state == NORMAL ? labelColour : HIGHLIGHT_COLOUR;
    render::UnicodeDrawString(bitmap->pixels.data(), bitmap->width, label.c_str(), labelX,
                              labelY + (state == PRESSED ? 2 : 0), colour, clip);
    render::UnicodeSetFont(saved);
    cachedState = state;
}

void CTextButtonGump::Draw(const Rect& dirty)
{
    // Drawing steps the flash, so its pace follows how often Draw is called; a hidden button keeps
    // stepping too.
    Update();
    if (!visible || closing)
        return;
    if (parent && parent->currentPage != 0 && page == 0)
        return;
    // Flashing borrows the hover art: here flashArt only switches flashing on, and without
    // hoverArt the button stays in its normal look.
    const uint8_t state = currentFrame == 1                          ? PRESSED
                          : ((hover || flashState) && hoverArt != 0) ? HOVER
                                                                     : NORMAL;
    if (state != cachedState)
        Render(state);
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    if (!frames.empty() && frames[0].bitmap)
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frames[0].bitmap, sx, sy, dirty);
}
