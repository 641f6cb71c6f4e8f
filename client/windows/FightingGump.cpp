/*
 * Runs the fighting style window and supplies the frame, hit-test and click helpers declared for
 * similar windows. The child buttons call the small callbacks in fighting_detail, which check the
 * parent and then act on the window. The controls themselves hold the choice being edited; Apply
 * copies it into the static State and sends it, and the next window starts from there. Mouse
 * events share one WindowClickState, which separates a drag, a pending first click and the double
 * click that restores a minimised window.
 */
#include "windows/FightingGump.h"

#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/ThumbGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/Spans.h"
#include "windows/StaffQueue.h"

#include <algorithm>

namespace fighting_detail {

// The pointer must go beyond this distance, so a drag starts at the fifth pixel on either axis.
constexpr int DRAG_DISTANCE = 4;

// The pointer is validated before the virtual call, and the type is checked before the cast. The
// callbacks do nothing when this returns null.
CFightingGump* Window(CGump* parent)
{
    return parent && VALIDATE_RAW_POINTER(parent) && parent->IsFightingGump()
               ? static_cast<CFightingGump*>(parent)
               : nullptr;
}

void Slider1Left(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Nudge(w->slider1, -1);
}
void Slider1Right(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Nudge(w->slider1, 1);
}
void Slider2Left(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Nudge(w->slider2, -1);
}
void Slider2Right(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Nudge(w->slider2, 1);
}
void MinimiseWindow(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Minimize();
}
void CancelWindow(CGump* p)
{
    if (CFightingGump* w = Window(p))
        CGumpManager::DeleteLater(w);
}
void ApplyWindow(CGump* p)
{
    if (CFightingGump* w = Window(p))
        w->Apply();
}
// Acts as if the mode 0 toggle had been pressed: it sets the frame first, because OnControl reads
// it to clear the other toggle and hide the sliders. Nothing is remembered or sent until Apply.
void ModeZeroWindow(CGump* p)
{
    CFightingGump* w = Window(p);
    if (!w || !w->modeZero)
        return;
    w->modeZero->currentFrame = 1;
    w->OnControl(w->modeZero);
}
void OkWindow(CGump* p)
{
    if (CFightingGump* w = Window(p)) {
        // Apply reads the controls, so it comes before the window is queued for deletion.
        w->Apply();
        CGumpManager::DeleteLater(w);
    }
}

// Expects three consecutive pictures, the third being the hover one: art 2119 also uses 2120 and
// 2121.
CButtonGump* ArtButton(CGump* parent, int x, int y, int mode, int frame, ButtonCallback callback, int art)
{
    auto* b = new CButtonGump(x, y, 0, mode, frame, callback, art, art + 1, 0);
    b->hoverArt = art + 2;
    CGumpManager::AddGump(b, parent);
    return b;
}

// Takes two corners rather than a size, and is given no art: 81, 108, 91, 121 covers an area 10
// wide and 13 high.
void RectButton(CGump* parent, int left, int top, int right, int bottom, int mode, ButtonCallback callback)
{
    CGumpManager::AddGump(new CButtonGump(left, top, right, bottom, 0, mode, 0, callback, 0), parent);
}

} // namespace fighting_detail

namespace {

// A minimised window with only one frame falls back to frame 0.
size_t ShownFrameIndex(const CGump* window)
{
    return window->IsMinimized() && window->frames.size() > 1 ? 1 : 0;
}

} // namespace

// Returns null when the window has no such frame or the frame has no bitmap, so callers must
// check.
const render::Bitmap16* ShownWindowFrame(const CGump* window)
{
    const size_t index = ShownFrameIndex(window);
    return index < window->frames.size() ? window->frames[index].bitmap.get() : nullptr;
}

// Pixel value 0 counts as transparent. Hidden and closing windows take no hits.
bool WindowPixelHitTest(CGump* window, int px, int py)
{
    if (!window || !window->visible || window->closing)
        return false;
    const render::Bitmap16* frame = ShownWindowFrame(window);
    return frame && frame->contains(px, py) && frame->at(px, py) != 0;
}

bool ChildrenHitTest(CGump* window, int px, int py)
{
    // Child positions are relative to the window, so the point is shifted for the child: (90, 110)
    // becomes (9, 2) for one at (81, 108). A null window gives no hit.
    for (CGump* child = window ? window->firstChild : nullptr; child; child = child->next)
        if (child->visible && child->HitTest(px - child->x, py - child->y))
            return true;
    return false;
}

void DrawWindowFrame(CGump* window, const render::Rect& dirty)
{
    if (window)
        DrawFrameThenChildren(window, ShownFrameIndex(window), dirty, !window->IsMinimized());
}

// Only state 1, a first click still waiting for its partner, is resolved; a counted double click
// is left for WindowButtonUp.
void ResolvePendingClick(WindowClickState& state)
{
    if (state.clickState != 1)
        return;
    state.clickState = 0;
    if (state.buttonDown)
        state.dragStarted = true;
}

// A drag takes precedence, so moving the window on a second press does not restore it. A
// clickState of 1 is kept on purpose: the next press needs it to make a double click.
void WindowButtonUp(CGump* window, WindowClickState& state)
{
    state.buttonDown = false;
    if (state.dragStarted) {
        state.dragStarted = false;
        state.clickState = 0;
    } else if (state.clickState == 2) {
        state.clickState = 0;
        if (window->IsMinimized())
            window->Restore();
    }
    CGumpManager::ReleaseCaptureOf(window);
}

// A function-level static, so the remembered choice outlives the window and is shared by later
// ones.
CFightingGump::State& CFightingGump::state()
{
    static State s;
    return s;
}

CFightingGump::CFightingGump(int ix, int iy)
{
    using namespace fighting_detail;
    name = "fightingstyle gump";
    StartAt(ix, iy);
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    pitch = width;
    // Both slots exist before they are filled: 0 for the full window, 1 for the minimised picture.
    frames.resize(2);
    if (render::Bitmap16* frame = MakeFrame(0, std::max(width, 1), std::max(height, 1)))
        ArtToBitmap(BACKGROUND_ART, 0, 0, *frame);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
    if (render::Bitmap16* small = MakeFrame(1, std::max(mw, 1), std::max(mh, 1)))
        ArtToBitmap(MINIMISED_ART, 0, 0, *small);
    const Choice& choice = state().remembered;
    slider1 = new CThumbGump(TRACK_START, 107, false, TRACK_END, this, SLIDER_ART);
    slider2 = new CThumbGump(TRACK_START, 150, false, TRACK_END, this, SLIDER_ART);
    for (auto [slider, value] : {std::pair{slider1, choice.value1}, std::pair{slider2, choice.value2}}) {
        CGumpManager::AddGump(slider, this);
        slider->hoverArt = SLIDER_PRESSED_ART;
        // The thumb's own travel (the track less its width) spans 0 to 100, so the right end reads
        // 100 and a value comes back as it was sent.
        slider->SetPosition(std::min<int>(value, 100), 100);
    }
    RectButton(this, 81, 108, 91, 121, CButtonGump::REPEAT, Slider1Left);
    RectButton(this, 198, 108, 206, 121, CButtonGump::REPEAT, Slider1Right);
    RectButton(this, 81, 150, 91, 164, CButtonGump::REPEAT, Slider2Left);
    RectButton(this, 198, 150, 206, 164, CButtonGump::REPEAT, Slider2Right);
    // Exactly one of the two toggles starts at frame 1, the invariant OnControl maintains
    // afterwards.
    modeOne = ArtButton(this, 151, 64, CButtonGump::TOGGLE, choice.mode == 1 ? 1 : 0, nullptr, 2111);
    modeZero = ArtButton(this, 85, 64, CButtonGump::TOGGLE, choice.mode == 1 ? 0 : 1, nullptr, 2114);
    RectButton(this, 254, 20, 277, 44, CButtonGump::PUSH, MinimiseWindow);
    ArtButton(this, 25, 177, CButtonGump::PUSH, 0, CancelWindow, 2119);
    ArtButton(this, 88, 178, CButtonGump::PUSH, 0, ApplyWindow, 2122);
    ArtButton(this, 151, 177, CButtonGump::PUSH, 0, ModeZeroWindow, 2125);
    ArtButton(this, 213, 177, CButtonGump::PUSH, 0, OkWindow, 2128);
    // ModeOne reads the toggle's frame, so this has to follow the creation of modeOne.
    slider1->visible = slider2->visible = ModeOne();
    state().open = this;
}

// Clears the shared pointer only if it still names this window, so a newer window's registration
// survives the deletion of an older one.
CFightingGump::~CFightingGump()
{
    if (state().open == this)
        state().open = nullptr;
}

bool CFightingGump::ModeOne() const
{
    return modeOne && modeOne->currentFrame == 1;
}

// Maps the thumb's travel to a percentage, rounded down: with minX 92 and maxX 187, x 130 gives
// 3800 / 95 = 40 and x 129 gives 38. A missing slider or a track without length reads 0, which
// also avoids dividing by zero.
int CFightingGump::SliderValue(const CThumbGump* slider) const
{
    if (!slider || slider->maxX <= slider->minX)
        return 0;
    return std::clamp((slider->x - slider->minX) * 100 / (slider->maxX - slider->minX), 0, 100);
}

// The arrow areas still exist in mode 0, so hidden sliders are ignored here. The upper bound is
// raised to minX if needed, because std::clamp requires ordered limits.
void CFightingGump::Nudge(CThumbGump* slider, int step)
{
    if (!slider || !slider->visible)
        return;
    const int to = std::clamp(slider->x + step, slider->minX, std::max(slider->minX, slider->maxX));
    slider->MoveTo(to, slider->y, true, nullptr, false);
}

// The slider values are stored and sent in mode 0 too; hiding the sliders does not reset them.
void CFightingGump::Apply()
{
    Choice& choice = state().remembered;
    choice.mode = ModeOne() ? 1 : 0;
    choice.value1 = static_cast<uint8_t>(SliderValue(slider1));
    choice.value2 = static_cast<uint8_t>(SliderValue(slider2));
    SendWarModeState(uint8_t(choice.mode), uint8_t(choice.value1), uint8_t(choice.value2));
}

// Runs after the toggle's frame has changed. Pressing the unlit mode finds its frame at 1 and
// clears the other; pressing the lit one finds 0 and sets it back to 1. Other children, such as
// the sliders, are ignored.
void CFightingGump::OnControl(CGump* child)
{
    if (child != modeOne && child != modeZero)
        return;
    auto* button = static_cast<CButtonGump*>(child);
    CButtonGump* other = button == modeOne ? modeZero : modeOne;
    if (button->currentFrame == 1)
        other->currentFrame = 0;
    else
        // A mode cannot be switched off, only replaced by the other.
        button->currentFrame = 1;
    slider1->visible = slider2->visible = ModeOne();
}

void CFightingGump::Draw(const render::Rect& dirty)
{
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 0, dirty, !IsMinimized());
}

bool CFightingGump::HitTest(int px, int py)
{
    return WindowPixelHitTest(this, px, py);
}

void CFightingGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    click.buttonDown = true;
    pressX = px;
    pressY = py;
    CountPress(click.clickState, click.clickTime);
}

void CFightingGump::OnLButtonUp(int, int)
{
    WindowButtonUp(this, click);
}

// Closes without Apply, so the remembered choice stays as it was.
void CFightingGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CFightingGump::OnMouseDrag(int px, int py)
{
    if (!click.buttonDown)
        return;
    if (!click.dragStarted && (std::abs(px - pressX) > fighting_detail::DRAG_DISTANCE ||
                               std::abs(py - pressY) > fighting_detail::DRAG_DISTANCE))
        click.dragStarted = true;
    // The press point stays fixed during a drag, so the window moves by the pointer's distance
    // from the spot that was grabbed.
    if (click.dragStarted)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

// Ends a first click once the double-click time has passed, so a later press starts a new count.
void CFightingGump::OnHoverTick()
{
    if (click.clickState == 1 && TickDiff(GetTime(), click.clickTime) >= Shell().DoubleClickTime())
        ResolvePendingClick(click);
}

void CFightingGump::OnMouseLeave()
{
    ResolvePendingClick(click);
    CGump::OnMouseLeave();
}
