#include "gumps/WaitingGump.h"

#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/UnicodeFont.h"

#include <algorithm>

namespace {

bool LiveGump(CGump* gump)
{
    return gump && PointerRegistry::state().IsValid(gump);
}

// The front end's screens are laid out for 640 x 480; in the world the box centres on the game view.
constexpr int FRONT_END_CENTRE_X = 320;
constexpr int FRONT_END_CENTRE_Y = 240;
// Wide text is drawn with the small Unicode font and a narrow space.
constexpr int WIDE_TEXT_FONT = 0;
constexpr int WIDE_TEXT_SPACE = 6;
constexpr render::Pixel WIDE_TEXT_COLOUR = 1;

} // namespace

CWaitingGump::Geometry CWaitingGump::Measure(bool big)
{
    int c = 0, r = 0;
    render::GumpArt::GetSize(FRAME_ART, c, r);
    if (big)
        return {2 * c + 268, 2 * r + 124, c - 15, r - 15, 298, 154, {44, 44, 312, 168}, 2, 268};
    return {2 * c + 115, 2 * r + 33, c - 15, r - 15, 145, 63, {44, 44, 159, 77}, 1, 115};
}

bool CWaitingGump::FitsSmallBox(const char* text)
{
    const Geometry g = Measure(false);
    int widest = 0, height = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(g.font, text ? text : "", g.wrapWidth, &widest, &height, &ascent, 0);
    return g.text.top + height <= g.text.bottom;
}

CWaitingGump::CWaitingGump(int, int, const char* text_, CGump* owner_, bool waitStyle, bool big_,
                           bool logout_, bool frame)
    : text(text_ ? text_ : ""), ownerWindow(owner_), big(big_), logout(logout_), framed(frame)
{
    Build(waitStyle);
}

CWaitingGump::CWaitingGump(int, int, const std::u16string& text_, CGump* owner_, bool waitStyle, bool big_,
                           bool logout_, bool frame)
    : wideText(text_), ownerWindow(owner_), big(big_), logout(logout_), wide(true), framed(frame)
{
    Build(waitStyle);
}

void CWaitingGump::Build(bool waitStyle)
{
    name = "waiting gump";
    CGump* focus = CGumpManager::GetFocus();
    if (focus != this) {
        // A box replacing one that is still waiting for its deferred deletion takes over the
        // window that box would have given the focus back to, not the dying box itself.
        if (focus && focus->closing && focus->IsWaitingGump())
            focus = static_cast<CWaitingGump*>(focus)->previousFocus;
        previousFocus = focus;
        CGumpManager::SetFocus(this);
    }

    const Geometry g = Measure(big);
    width = g.width;
    height = g.height;
    pitch = width;
    const bool centreOnView = Shell().InWorld();
    const int centreX = centreOnView ? render::GraphicManager::GetScreenWidth() / 2 : FRONT_END_CENTRE_X;
    const int centreY = centreOnView ? render::GraphicManager::GetScreenHeight() / 2 : FRONT_END_CENTRE_Y;
    x = normalX = minimizedX = centreX - width / 2;
    y = normalY = minimizedY = centreY - height / 2;

    // Frame 1 is the empty box, frame 0 the box with its text.
    render::Bitmap16* empty = MakeFrame(1, width, height);
    DrawNinePieceFrame(FRAME_ART, *empty, true);
    if (framed)
        DrawNinePieceFrameRect(g.innerX, g.innerY, g.innerWidth, g.innerHeight, INNER_FRAME_ART, *empty,
                               true);
    render::Bitmap16* picture = MakeFrame(0, width, height);
    picture->pixels = empty->pixels;
    if (!picture->pixels.empty()) {
        // The text places are fixed; with small frame art they reach past the box, and the font
        // drawers clip only to the rectangle they are given.
        const render::Rect textClip{std::max(0, g.text.left), std::max(0, g.text.top),
                                    std::min(g.text.right, int(picture->width)),
                                    std::min(g.text.bottom, int(picture->height))};
        if (wide) {
            const int savedFont = render::UnicodeGetFont();
            const int savedSpace = render::UnicodeGetSpaceWidth();
            const bool savedNoGap = render::UnicodeGetNoCharGap();
            render::UnicodeSetFont(WIDE_TEXT_FONT);
            render::UnicodeSetSpaceWidth(WIDE_TEXT_SPACE);
            render::UnicodeSetNoCharGap(false);
            render::UnicodeDrawStringWrap(picture->pixels.data(), g.wrapWidth, picture->width,
                                          wideText.c_str(), g.text.left, g.text.top, WIDE_TEXT_COLOUR,
                                          textClip, true);
            render::UnicodeSetNoCharGap(savedNoGap);
            render::UnicodeSetSpaceWidth(savedSpace);
            render::UnicodeSetFont(savedFont);
        } else {
            render::FontManager::DrawstringBuf(g.text.left, g.text.top, g.font, TEXT_HUE, text.c_str(),
                                               g.wrapWidth, picture->pixels.data(), picture->width, textClip,
                                               0, 0, true);
        }
    }

    if (waitStyle && big) {
        Shell().BeginWait();
        waiting = true;
        Shell().SetCursor(ARROW_CURSOR);
    }
    const int art = waitStyle ? WAIT_BUTTON_ART : OK_BUTTON_ART;
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(WAIT_BUTTON_ART, artW, artH);
    button = new CButtonGump((width - artW) / 2, height - 2 * artH, 0, CButtonGump::PUSH, 0, Dismiss, art,
                             art + 2, 0);
    button->hoverArt = art + 1;
    CGumpManager::AddGump(button, this);
}

CWaitingGump::~CWaitingGump()
{
    if (waiting) {
        Shell().EndWait();
        Shell().SetCursor(ARROW_CURSOR);
    }
    CGumpManager::ReleaseModalOf(this);
    if (CGumpManager::InTeardown())
        return;
    // Boxes go by deferred deletion, so a window opened after the box was closed (the server
    // list, the character selection) may already hold the focus: it keeps it. The box's owner
    // holding it does not count: a refusal hands the keys to the hidden window it is about, where
    // they do nothing until the box goes and gives them back.
    if (CGump* now = CGumpManager::GetFocus();
        now && now != this && now->parent != this && now != ownerWindow.get())
        return;
    if (CGump* previous = previousFocus; previous && !previous->closing) {
        CGumpManager::SetFocus(previous);
        if (CInputControlGump* field = previous->AsInputControl())
            field->Redraw();
        else if (previous->IsUnicodeInputControl())
            static_cast<CUnicodeInputControlGump*>(previous)->Redraw();
    } else if (CGumpManager::GetFocus() == this) {
        CGumpManager::CommitFocus();
    }
}

namespace {

CWaitingGump* ShowModal(CWaitingGump* box)
{
    CGumpManager::SetModal(box);
    CGumpManager::AddGump(box, nullptr);
    return box;
}

} // namespace

CWaitingGump* CGumpManager::OpenModalMessage(const char* text, CGump* owner, bool big, bool logout,
                                             bool frame)
{
    return ShowModal(new CWaitingGump(-1, -1, text, owner, false, big, logout, frame));
}

CWaitingGump* CGumpManager::OpenModalMessage(const std::u16string& text, CGump* owner, bool big, bool logout,
                                             bool frame)
{
    return ShowModal(new CWaitingGump(-1, -1, text, owner, false, big, logout, frame));
}

void CWaitingGump::Dismiss(CGump* gump)
{
    if (!LiveGump(gump) || !gump->IsWaitingGump())
        return;
    auto* box = static_cast<CWaitingGump*>(gump);
    if (box->ownerWindow)
        box->ownerWindow->visible = true;
    if (box->logout)
        Shell().LogoutToMainMenu();
    else
        CGumpManager::DeleteLater(box);
}

void CWaitingGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CWaitingGump::HitTest(int px, int py)
{
    // A big box takes the pointer at every point, beside it too: while it waits, a right press
    // meant for a window under it must not close that window.
    if (big)
        return true;
    const render::Bitmap16* picture = frames.empty() ? nullptr : frames[0].bitmap.get();
    return picture && picture->contains(px, py) && picture->at(px, py) != 0;
}

void CWaitingGump::OnLButtonDown(int px, int py)
{
    if (CGumpManager::GetModal() != this)
        BringToFront(false);
    dragging = true;
    pressX = px;
    pressY = py;
}

void CWaitingGump::OnMouseDrag(int px, int py)
{
    if (dragging && !big)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CWaitingGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::SetCapture(nullptr);
}

void CWaitingGump::OnKey(int key)
{
    if (key != 13)
        return;
    // Enter does what the button does: a box whose button was given another action (the world
    // entry that waits for the player to read it) would otherwise be closed and leave its action
    // undone for good.
    if (button && button->callback)
        button->callback(this);
    else
        Dismiss(this);
}

void CWaitingGump::ForgetReferenceTo(CGump* gump)
{
    if (ownerWindow == gump)
        ownerWindow = nullptr;
    if (previousFocus == gump)
        previousFocus = nullptr;
}
