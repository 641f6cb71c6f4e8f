/*
 * Provides the base for chat controls, the scope that sets their font, and the border, scroll bar
 * and drop-down list built on them. Mouse input that a control does not use goes up to its parent
 * with the coordinates shifted, and picks and scroll requests climb through the chat parent in the
 * same way. In the drop-down list the text box owns the scroll position: it reports changes to the
 * list, which moves the thumb, while the bar's thumb and arrows send their requests back through
 * the list to the text box. Children must be created and placed in a set order, because a text box
 * reports as soon as it gets lines or a size.
 */
#include "gumps/ChatWidget.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/ThumbGump.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <algorithm>

namespace {

namespace chatwidget {

struct State {
    bool helpTextFont = false;
};

// Built on first call, so the flag is ready even if it is used during static initialisation.
State& state()
{
    static State s;
    return s;
}

} // namespace chatwidget

constexpr int DEFAULT_SPACE_WIDTH = 6;

int ArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int ArtHeight(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

bool ChatAntiAliasOn()
{
    return Options::state().ChatAntiAlias != 0;
}

} // namespace

void ChatSetHelpTextFont(bool on)
{
    // Affects each ChatFontScope opened while the flag is on, for measuring as well as drawing; it
    // stays on until it is cleared.
    chatwidget::state().helpTextFont = on;
}

bool ChatGetHelpTextFont()
{
    return chatwidget::state().helpTextFont;
}

// Font, space width and character gap are global to the renderer. The scope saves all three and
// its destructor restores them, so scopes can nest and an early return cannot leave the chat font
// set.
ChatFontScope::ChatFontScope()
    : m_font(render::UnicodeGetFont()), m_spaceWidth(render::UnicodeGetSpaceWidth()),
      m_noGap(render::UnicodeGetNoCharGap())
{
    const Options::State& o = Options::state();
    // Help text changes only the font and keeps the current spacing; the destructor restores all
    // three values in either case.
    if (chatwidget::state().helpTextFont) {
        render::UnicodeSetFont(o.PopupHelpTextFont);
        return;
    }
    render::UnicodeSetFont(o.ChatFontNumber);
    render::UnicodeSetSpaceWidth(o.ChatSpaceWidth > 0 ? o.ChatSpaceWidth : DEFAULT_SPACE_WIDTH);
    render::UnicodeSetNoCharGap(ChatAntiAliasOn());
}

ChatFontScope::~ChatFontScope()
{
    render::UnicodeSetFont(m_font);
    render::UnicodeSetSpaceWidth(m_spaceWidth);
    render::UnicodeSetNoCharGap(m_noGap);
}

// --- ChatWidget --------------------------------------------------------------------------------

ChatWidget::ChatWidget()
{
    name = "ChatWidget";
    frames.resize(1);
}

ChatWidget* ChatWidget::ChatParent()
{
    // The cast is valid only after the IsChatWidget check. Under any other kind of window the
    // result is null, and callers then drop their event.
    return parent && parent->IsChatWidget() ? static_cast<ChatWidget*>(parent) : nullptr;
}

void ChatWidget::DrawChildrenOnly(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    // Runs from the last child to the first, so firstChild is painted last and ends up on top.
    for (CGump* child = lastChild; child; child = child->prev)
        child->Draw(dirty);
}

bool ChatWidget::HitsAChild(int px, int py)
{
    for (CGump* child = firstChild; child; child = child->next)
        if (child->visible && child->HitTest(px - child->x, py - child->y))
            return true;
    return false;
}

void ChatWidget::OnChildEvent(const std::u16string& value, CGump*)
{
    // Passes itself on as the sender, so each level hears from its own direct child and not from
    // the control where the event began.
    if (ChatWidget* p = ChatParent())
        p->OnChildEvent(value, this);
}

void ChatWidget::OnLButtonDown(int px, int py)
{
    // Turns local coordinates into the parent's: a press at 3 in a control whose x is 10 reaches
    // the parent as 13.
    if (parent)
        parent->OnLButtonDown(px + x, py + y);
}

void ChatWidget::OnLButtonUp(int px, int py)
{
    // The press captured this control; the parent's release would only free its own capture.
    CGumpManager::ReleaseCaptureOf(this);
    if (parent)
        parent->OnLButtonUp(px + x, py + y);
}

void ChatWidget::OnRButtonUp(int px, int py)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (parent)
        parent->OnRButtonUp(px + x, py + y);
}

void ChatWidget::OnMouseDrag(int px, int py)
{
    if (parent)
        parent->OnMouseDrag(px + x, py + y);
}

void ChatWidget::OnHoverTick()
{
    if (parent)
        parent->OnHoverTick();
}

void ChatWidget::GetTooltip(std::u16string& out, int px, int py)
{
    out.clear();
    // The control's own tooltip comes first, then whatever the parent offers. The art number
    // serves as a text id only for a control without a parent, and if nothing applies out stays
    // empty.
    if (tooltipId != GUMP_NO_TOOLTIP && tooltipId != -1)
        out = GetTooltipText(tooltipId);
    else if (parent)
        parent->GetTooltip(out, px, py);
    else if (artId >= 0)
        out = GetTooltipText(artId);
}

// --- ChatBorder --------------------------------------------------------------------------------

ChatBorder::ChatBorder(CGump* parentGump)
{
    name = "ChatBorder";
    CGumpManager::AddGump(this, parentGump);
}

void ChatBorder::Place(bool vertical, int art, int px, int py, int length)
{
    x = normalX = px;
    y = normalY = py;
    int w = 0, h = 0;
    // The art sets the thickness and length replaces the other side: art of 8 by 32 placed
    // vertically with length 200 gives 8 by 200.
    render::GumpArt::GetSize(art, w, h);
    (vertical ? h : w) = std::max(length, 0);
    width = w;
    height = h;
    pitch = w;
    render::Bitmap16* bitmap = MakeFrame(0, w, h);
    TileGumpArtRect(0, 0, w, h, art, *bitmap, false);
}

// --- ChatScrollBar -----------------------------------------------------------------------------

ChatScrollBar::ChatScrollBar(CGump* parentGump)
{
    name = "ChatScrollBar";
    CGumpManager::AddGump(this, parentGump);
    // The arrows store id 0 for up and 1 for down in this bar, and CallOnButton brings the id back
    // through OnButton. Both are repeat buttons, so holding one keeps scrolling.
    upButton = new CButtonGump(0, 0, 0, CButtonGump::REPEAT, 0, CallOnButton, UP_ART, UP_ART + 1, 0);
    upButton->buttonId = 0;
    upButton->storeId = true;
    CGumpManager::AddGump(upButton, this);
    downButton = new CButtonGump(0, 0, 0, CButtonGump::REPEAT, 0, CallOnButton, DOWN_ART, DOWN_ART + 1, 0);
    downButton->buttonId = 1;
    downButton->storeId = true;
    CGumpManager::AddGump(downButton, this);
    // A provisional thumb with room for just its own height; Place replaces it once the bar's real
    // height is known.
    thumb =
        new CThumbGump(0, upButton->height, true, upButton->height + ArtHeight(THUMB_ART), this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
}

void ChatScrollBar::Place(int px, int py, int h)
{
    x = normalX = px;
    y = normalY = py;
    width = ArtWidth(TRACK_ART);
    height = std::max(h, 0);
    pitch = width;
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    TileGumpArtRect(0, 0, width, height, TRACK_ART, *bitmap, false);
    downButton->y = downButton->normalY = height - downButton->height;
    // Must not go on pointing at the thumb that is about to be deleted.
    if (pressedChild == thumb)
        pressedChild = nullptr;
    delete thumb;
    // The travel limits are given to the constructor, so a new height needs a new thumb. Its
    // position has to be set again afterwards, through SetScrollPos.
    thumb = new CThumbGump(0, upButton->height, true, height - downButton->height, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
}

void ChatScrollBar::SetScrollPos(int position, int range)
{
    thumb->SetPosition(position, range == 0 ? 1 : range);
}

void ChatScrollBar::OnLButtonDown(int px, int py)
{
    // A press on the bare track works the arrow on that side of the thumb: above it scrolls up,
    // elsewhere down. The arrow gets the press in its own coordinates and fires at once.
    pressedChild = py < thumb->y ? static_cast<CGump*>(upButton) : static_cast<CGump*>(downButton);
    trackPressed = true;
    pressedChild->OnLButtonDown(px - pressedChild->x, py - pressedChild->y);
}

void ChatScrollBar::OnLButtonUp(int px, int py)
{
    // The arrow must get its release too, or it would stay held and drawn as pressed.
    if (trackPressed && pressedChild)
        pressedChild->OnLButtonUp(px - pressedChild->x, py - pressedChild->y);
    trackPressed = false;
    pressedChild = nullptr;
    CGumpManager::ReleaseCaptureOf(this);
}

void ChatScrollBar::OnHoverTick()
{
    // While the track is pressed this bar gets the ticks, so it hands them on to keep the borrowed
    // arrow repeating.
    if (trackPressed && pressedChild)
        pressedChild->OnHoverTick();
}

void ChatScrollBar::OnButton(int id)
{
    if (ChatWidget* p = ChatParent())
        p->ScrollStep(id, this);
}

void ChatScrollBar::OnScroll(int position, int range, CGump*)
{
    if (ChatWidget* p = ChatParent())
        p->ScrollTo(position, range, this);
}

// --- ChatDropList ------------------------------------------------------------------------------

ChatDropList::ChatDropList(CGump* parentGump, const std::vector<ChatDropItem>& items, int background)
{
    name = "ChatDropList";
    int widest = 0;
    {
        // The widths must be measured in the font the text box will draw with; the block restores
        // the previous font before the children are built.
        ChatFontScope font;
        for (const ChatDropItem& item : items) {
            int w = 0, h = 0, third = 0;
            render::UnicodeCalcInfo(item.text.c_str(), &w, &h, &third);
            widest = std::max(widest, w);
        }
    }
    const int hBorder = ArtHeight(BORDER_H_ART), wBorder = ArtWidth(BORDER_V_ART);
    // With a widest item of 100, side borders of 4 and an arrow 16 wide, this gives 100 + 8 + 16 +
    // 4 = 128. The last 4 are the text box's margins of 2 on each side.
    width = widest + 2 * wBorder + ArtWidth(ChatScrollBar::DOWN_ART) + 4;
    // Counts 18 pixels a row for at most 11 rows: 3 items with a border of 4 give 2 * (4 + 27) =
    // 62. Longer lists scroll, and the height is at least enough for both arrows and the thumb.
    const int shown = std::min(static_cast<int>(items.size()), 11);
    height = std::max(2 * (hBorder + 9 * shown), ArtHeight(ChatScrollBar::THUMB_ART) + 2 * hBorder +
                                                     2 * ArtHeight(ChatScrollBar::DOWN_ART));
    if (parentGump) {
        width = std::min(width, parentGump->width);
        height = std::min(height, parentGump->height - ArtHeight(ChatScrollBar::DOWN_ART) - hBorder);
    }
    top = new ChatBorder(this);
    bottom = new ChatBorder(this);
    left = new ChatBorder(this);
    right = new ChatBorder(this);
    textBox = new ChatTextBox(this, false, true, MAX_LINES, 0, background);
    // Has to exist before the first AddLine: the text box reports its scrolling at once, and
    // OnScrollBar uses this pointer unchecked.
    scrollBar = new ChatScrollBar(this);
    for (const ChatDropItem& item : items)
        textBox->AddLine(item.text, Options::state().ChatColorMenuOption, 0, -1, -1, nullptr);
    Layout();
    CGumpManager::AddGump(this, parentGump);
}

ChatDropList::~ChatDropList()
{
    // Tells the chat parent however the list comes to be deleted.
    if (parent && parent->IsChatWidget())
        static_cast<ChatWidget*>(parent)->OnChildDeleted(this);
}

void ChatDropList::Layout()
{
    const int hBorder = ArtHeight(BORDER_H_ART), wBorder = ArtWidth(BORDER_V_ART);
    const int wArrow = ArtWidth(ChatScrollBar::DOWN_ART);
    top->Place(false, BORDER_H_ART, 0, 0, width);
    bottom->Place(false, BORDER_H_ART, 0, height - hBorder, width);
    left->Place(true, BORDER_V_ART, 0, hBorder, height - 2 * hBorder);
    right->Place(true, BORDER_V_ART, width - wBorder, hBorder, height - 2 * hBorder);
    // Placed before the text box, whose Place reports its scrolling and so positions the new
    // thumb.
    scrollBar->Place(wBorder, hBorder, height - 2 * hBorder);
    textBox->Place(wBorder + wArrow, hBorder, width - 2 * wBorder - wArrow, height - 2 * hBorder);
    // Place leaves the text at its end; a list should open at its first item.
    textBox->SetScrollPos(0);
}

void ChatDropList::FitHeightToParent()
{
    if (!parent)
        return;
    // Only ever shrinks the list; a parent that grows again does not bring the old size back.
    const int w = std::min(width, parent->width);
    const int h =
        std::min(height, parent->height - ArtHeight(ChatScrollBar::DOWN_ART) - ArtHeight(BORDER_H_ART));
    // Returning early keeps the scroll position, which Layout would reset to the top.
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    Layout();
}

void ChatDropList::Draw(const render::Rect& dirty)
{
    DrawChildrenOnly(dirty);
}

bool ChatDropList::HitTest(int px, int py)
{
    // Points that no visible child claims do not count as part of the list.
    return HitsAChild(px, py);
}

void ChatDropList::OnScrollBar(int position, int range, int)
{
    scrollBar->SetScrollPos(position, range);
}

void ChatDropList::ScrollTo(int position, int range, CGump* child)
{
    // The text box does not report this move back, so dragging the thumb does not set it again
    // from here.
    textBox->ScrollTo(position, range, child);
}

void ChatDropList::ScrollStep(int direction, CGump*)
{
    textBox->ScrollLine(direction != 0);
}
