/*
 * Runs a modal question box that is painted once into frame 0 and afterwards only blitted, with
 * its buttons drawn as children on top. The constructor takes the modal input and the destructor
 * gives it back. File-local state remembers the latest box built with a text, which Current()
 * returns. A left press starts a drag that lasts until the release.
 */
#include "gumps/YesNoGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpEvents.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"

namespace {

namespace yesno {

struct State {
    KeptPtr<CYesNoGump> current;
};

State& state()
{
    static State s;
    return s;
}

} // namespace yesno

} // namespace

CButtonGump* CYesNoGump::AddArtButton(CGump* box, int x, int y, int art, ButtonCallback callback)
{
    auto* button = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, callback, art, art + 1, 0);
    button->hoverArt = art + 2;
    CGumpManager::AddGump(button, box);
    return button;
}

CYesNoGump::CYesNoGump(CGump* owner) : ownerWindow(owner)
{
    name = "YesNo gump";
    // A question wants its answer before anything else is clicked.
    CGumpManager::SetModal(this);
}

CYesNoGump::CYesNoGump(const char* text, ButtonCallback yes, ButtonCallback no, CGump* owner)
    : CYesNoGump(owner)
{
    artId = BACKGROUND_ART;
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    pitch = width;
    x = normalX = minimizedX = CGumpManager::ScreenWidth() / 2 - width / 2;
    y = normalY = minimizedY = CGumpManager::ScreenHeight() / 2 - height / 2;
    // A newer box replaces an older one here, and the older one is not restored when the newer
    // goes.
    yesno::state().current = this;
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    ArtToBitmap(BACKGROUND_ART, 0, 0, *bitmap);
    // The wrap width of 115 equals the clip width (148 - 33), and the clip ends at y 63, so a long
    // question is cut off above the buttons at y 75.
    if (text && !bitmap->pixels.empty())
        render::FontManager::DrawstringBuf(33, 30, TEXT_FONT, TEXT_HUE, text, 115, bitmap->pixels.data(),
                                           bitmap->width, render::Rect{33, 30, 148, 63}, 0, 0, false);
    yesButton = AddArtButton(this, 100, 75, YES_ART, yes);
    noButton = AddArtButton(this, 37, 75, NO_ART, no);
    // Announced last, when both buttons already exist.
    GumpEvents::Services().yesNoCreated(this, text ? text : "");
}

CYesNoGump::~CYesNoGump()
{
    // With box A open and then box B, deleting A must leave B recorded, so a box clears only its
    // own entry.
    if (yesno::state().current == this)
        yesno::state().current = nullptr;
    CGumpManager::ReleaseModalOf(this);
}

CYesNoGump* CYesNoGump::Current()
{
    return yesno::state().current;
}

void CYesNoGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    BlitCurrentBitmap(dirty);
    // Walks from the last child back to the first, so where children overlap the first one ends up
    // on top.
    for (CGump* child = lastChild; child; child = child->prev)
        child->Draw(dirty);
}

bool CYesNoGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py);
}

void CYesNoGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    dragging = true;
    pressX = px;
    pressY = py;
}

void CYesNoGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CYesNoGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::SetCapture(nullptr);
}

void CYesNoGump::OnRButtonUp(int, int)
{
    CGumpManager::SetCapture(nullptr);
}
