/*
 * Keeps the one party chat window and gives its children their places. The constructor records the
 * window as the current one, builds borders, text box, scroll bar and resize button, and lays them
 * out before handing itself to the gump manager. Party lines come in through PartyChatMessage,
 * which finds the window by Current and passes them to the text box. Scroll calls on the window
 * are forwarded between bar and text, and a resize clamps the size and runs Layout again.
 */
#include "windows/PartyChatGump.h"
#include "windows/ResizeGump.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"
#include "windows/GameWindowServices.h"
#include "windows/PartyRoster.h"

#include <algorithm>

namespace partychat_detail {

struct PartyChatState {
    KeptPtr<PartyChatGump> current;
};

PartyChatState& state()
{
    static PartyChatState s;
    return s;
}

int ChatArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int ChatArtHeight(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

// The resize handle asks for the outline that gives the window its new size.
void PartyChatResizePressed(CGump* parent)
{
    if (!parent)
        return;
    // The upper limits are the room from the window's corner to the screen edge: at x 300 on an
    // 800-pixel screen the width may reach 500.
    CResizeGump::Open(parent, PartyChatGump::MIN_WIDTH, PartyChatGump::MIN_HEIGHT,
                      CGumpManager::ScreenWidth() - parent->x, CGumpManager::ScreenHeight() - parent->y);
}

} // namespace partychat_detail

using namespace partychat_detail;

PartyChatGump::PartyChatGump(int x_, int y_, int w, int h)
{
    name = "PartyChatGump";
    partychat_detail::state().current = this;
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    width = w;
    height = h;
    top = new ChatBorder(this);
    bottom = new ChatBorder(this);
    left = new ChatBorder(this);
    right = new ChatBorder(this);
    textBox = new ChatTextBox(this, true, false, MAX_LINES, 0, Options::state().ChatColorTextBackground);
    scrollBar = new ChatScrollBar(this);
    resizeButton =
        new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, PartyChatResizePressed, RESIZE_ART, RESIZE_ART, 0);
    CGumpManager::AddGump(resizeButton, this);
    Layout();
    CGumpManager::AddGump(this, nullptr);
}

PartyChatGump::~PartyChatGump()
{
    // A newer window may already have taken the slot while this one waited for deletion, so the
    // slot is cleared only if it still names this window.
    if (partychat_detail::state().current == this)
        partychat_detail::state().current = nullptr;
}

PartyChatGump* PartyChatGump::Current()
{
    PartyChatGump* g = partychat_detail::state().current;
    // A window marked closing counts as none, so a new one can be opened before the old is
    // destroyed.
    return g && !g->closing ? g : nullptr;
}

void PartyChatGump::Layout()
{
    // Sizes come from the art. With a 4-pixel side border and a 15-pixel arrow, a 200-wide window
    // puts the text box at 19 with width 177, ending where the right border starts at 196. Needs
    // all the children to exist.
    const int hBorder = ChatArtHeight(BORDER_H_ART), wBorder = ChatArtWidth(BORDER_V_ART);
    const int wArrow = ChatArtWidth(ChatScrollBar::DOWN_ART);
    top->Place(false, BORDER_H_ART, 0, 0, width);
    bottom->Place(false, BORDER_H_ART, 0, height - hBorder, width);
    left->Place(true, BORDER_V_ART, 0, hBorder, height - 2 * hBorder);
    right->Place(true, BORDER_V_ART, width - wBorder, hBorder, height - 2 * hBorder);
    scrollBar->Place(wBorder, hBorder, height - 2 * hBorder);
    textBox->Place(wBorder + wArrow, hBorder, width - 2 * wBorder - wArrow, height - 2 * hBorder);
    resizeButton->MoveTo(width - wBorder - resizeButton->width, height - hBorder - resizeButton->height, true,
                         nullptr, false);
}

void PartyChatGump::AddMessage(const std::u16string& text)
{
    textBox->AddLine(text, GumpHueColour(Options::state().PartyMessageColor, 0), 0, -1, -1, nullptr);
}

void PartyChatGump::Draw(const render::Rect& dirty)
{
    if (visible && !closing)
        DrawChildrenOnly(dirty);
}

bool PartyChatGump::HitTest(int px, int py)
{
    // The window has no picture of its own, so a point counts only where a child covers it.
    return visible && !closing && HitsAChild(px, py);
}

void PartyChatGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    dragging = true;
    pressX = px;
    pressY = py;
}

void PartyChatGump::OnMouseDrag(int px, int py)
{
    // Measured from the press point, which stays fixed during the drag.
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void PartyChatGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void PartyChatGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void PartyChatGump::OnResize(int w, int h, int)
{
    // Too small a request is raised to the minimum: 50 by 120 becomes 93 by 120.
    width = std::max(w, MIN_WIDTH);
    height = std::max(h, MIN_HEIGHT);
    Layout();
}

void PartyChatGump::OnScrollBar(int position, int range, int)
{
    // Moves the bar alone; ScrollTo is the opposite direction and moves the text.
    scrollBar->SetScrollPos(position, range);
}

void PartyChatGump::ScrollTo(int position, int range, CGump* child)
{
    textBox->ScrollTo(position, range, child);
}

void PartyChatGump::ScrollStep(int direction, CGump*)
{
    textBox->ScrollLine(direction != 0);
}

void OpenPartyChatGump()
{
    // An open window is raised before party membership is looked at, so it can still be raised
    // after the player has left.
    if (PartyChatGump* open = PartyChatGump::Current()) {
        open->BringToFront(false);
        return;
    }
    if (!PartyRoster::PlayerInParty())
        return;
    auto* window = new PartyChatGump(1, 1, 200, 100);
    window->AddMessage(u"Party Chat");
}

void PartyChatMessage(const std::u16string& line)
{
    // With no window open the line is dropped, not kept for later.
    if (PartyChatGump* open = PartyChatGump::Current())
        open->AddMessage(line);
}
