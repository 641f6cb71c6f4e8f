/*
 * Lets the player choose how much of a pile to lift. The number lives in amount, with text as its
 * typed form and the slider as its position: OnScroll and OnKey each set amount and text and
 * redraw, and OnKey also moves the slider. The pointer handlers drag the window by its pressed
 * point. Confirm, reached from Enter or the OK button, closes the window and asks the object
 * manager for the chosen amount.
 */
#include "windows/StackGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/ThumbGump.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/GameWindowUtil.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <string>

namespace {

constexpr int SLIDER_X = 28, SLIDER_Y = 16, SLIDER_END = 136;
constexpr int OK_X = 102, OK_Y = 37;
constexpr int AMOUNT_TEXT_X = 29, AMOUNT_TEXT_Y = 42, CARET_GAP = 30;

// Null for an object that is missing, no longer live or not dynamic, so callers need a single
// test.
CDynamicObj* LiveItem(CObj* obj)
{
    return obj && gamewin::Live(obj) && obj->IsDynamic() ? static_cast<CDynamicObj*>(obj) : nullptr;
}

} // namespace

CStackGump::CStackGump(int px, int py, CObj* item) : CGump(px, py, nullptr, item, 1, 0, 0)
{
    name = "stack gump";
    if (CDynamicObj* dyn = LiveItem(item)) {
        dyn->stackGump = this;
        ownerSerial = dyn->serial;
        maximum = dyn->amount;
        // The whole pile is chosen to begin with.
        amount = maximum;
    } else {
        maximum = 1;
        amount = 0;
    }
    int w = 0, h = 0;
    render::GumpArt::GetSize(BACKGROUND_ART, w, h);
    // Rounds the width up to a multiple of 8: art 141 wide gives 148 / 8 = 18, so 144.
    pitch = width = (w + 7) / 8 * 8;
    height = h;
    MakeFrame(0, width, height);
    text = std::to_string(amount);
    slider = new CThumbGump(SLIDER_X, SLIDER_Y, false, SLIDER_END, this, THUMB_ART);
    slider->hoverArt = THUMB_PRESSED_ART;
    CGumpManager::AddGump(slider, this);
    PlaceSlider();
    okButton = new CButtonGump(
        OK_X, OK_Y, 0, CButtonGump::PUSH, 0,
        [](CGump* owner) {
            if (owner && owner->IsStackGump())
                static_cast<CStackGump*>(owner)->Confirm();
        },
        OK_ART, OK_ART + 1, 0);
    okButton->hoverArt = OK_HOVER_ART;
    CGumpManager::AddGump(okButton, this);
    // Focus is taken before Redraw, which paints the caret for the focused window alone.
    CGumpManager::SetFocus(this);
    Redraw();
}

CStackGump::~CStackGump()
{
    frames.clear();
}

void CStackGump::PlaceSlider()
{
    if (slider && maximum > 0)
        slider->SetPosition(int(amount), int(maximum));
}

void CStackGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    ArtToBitmap(BACKGROUND_ART, 0, 0, frame);
    int textW = 0, textH = 0, ascent = 0;
    render::FontManager::CalcInfo(TEXT_FONT, "Aq", &textW, &textH, &ascent);
    const render::Rect clip{0, 0, frame.width, frame.height};
    if (!text.empty())
        render::FontManager::Drawstring(AMOUNT_TEXT_X, ascent + AMOUNT_TEXT_Y, TEXT_FONT, TEXT_HUE,
                                        text.c_str(), frame.pixels.data(), frame.width, clip);
    if (CGumpManager::GetFocus() == this) {
        const int textWidth = render::FontManager::GetStringWidthN(TEXT_FONT, int(text.size()), text.c_str());
        render::FontManager::Drawstring(textWidth + CARET_GAP, ascent + AMOUNT_TEXT_Y, TEXT_FONT, TEXT_HUE,
                                        "_", frame.pixels.data(), frame.width, clip);
    }
}

void CStackGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CStackGump::HitTest(int px, int py)
{
    const render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    // Pixel value 0 counts as see-through, so clicks there miss the window.
    return frame && frame->contains(px, py) && frame->at(px, py) != 0;
}

void CStackGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    CGumpManager::SetFocus(this);
    Redraw();
    pressX = px;
    pressY = py;
    dragging = true;
    CGumpManager::SetCapture(this);
}

void CStackGump::HoldAtCentre()
{
    // Takes the centre as the pressed point, so OnMouseDrag keeps the middle of the window under
    // the pointer.
    pressX = width / 2;
    pressY = height / 2;
    dragging = true;
    CGumpManager::SetCapture(this);
}

void CStackGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CStackGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CStackGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CStackGump::OnScroll(int position, int range, CGump*)
{
    // A track of no length leaves the amount as it is.
    if (range <= 0)
        return;
    // Multiplied in 64 bits because position times a large maximum can pass 32 bits. Position 54
    // of 108 with a maximum of 60 gives 30.
    amount = uint32_t(uint64_t(std::max(position, 0)) * maximum / uint32_t(range));
    if (amount > maximum)
        amount = maximum;
    text = std::to_string(amount);
    Redraw();
}

void CStackGump::OnKey(int key)
{
    if (key == 13) {
        Confirm();
        return;
    }
    if (key != 8 && (key < '0' || key > '9'))
        return;
    // The first key replaces the number on show instead of adding to it; a backspace as first key
    // therefore empties the text.
    if (!typed) {
        typed = true;
        text.clear();
    }
    if (key == 8) {
        if (!text.empty())
            text.pop_back();
    } else if (!(key == '0' && text.empty())) {
        text.push_back(char(key));
        // A digit that takes the number past the maximum is dropped again: with a maximum of 50, 5
        // then 6 leaves 5. The length is tested first, which keeps the conversion within range.
        if (text.size() > 10 || std::stoull(text) > maximum)
            text.pop_back();
    }
    amount = text.empty() ? 0 : uint32_t(std::stoul(text));
    Redraw();
    PlaceSlider();
}

void CStackGump::Confirm()
{
    if (closing)
        return;
    // The pile may have gone while the window was open, so it is checked again here, and nothing
    // is lifted then.
    CDynamicObj* item = LiveItem(owner);
    const uint32_t chosen = amount;
    CGumpManager::DeleteLater(this);
    if (item && chosen != 0)
        CObjectManager::GetObject(item, int(chosen));
}
