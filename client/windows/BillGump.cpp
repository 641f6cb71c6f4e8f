/*
 * Draws the bill that goes with a vendor window and lets the player change, clear and sign it. The
 * choices belong to the CShopGump, reached through Shop(); the bill keeps its own scroll position,
 * a stored total and the state of the signature. A button press runs through a free handler in
 * bill_detail to a CBillGump method, which changes the list through the shop and has the windows
 * redrawn. Signing then spreads over several Update calls and ends in the shop's SendOffer. Either
 * window can be moved by dragging the bill, and destroying the bill queues the shop for deletion
 * too.
 */
#include "windows/ShopGump.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowUtil.h"
#include "windows/NewItemPropGump.h"
#include "world/Obj.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bill_detail {

constexpr int TOTAL_FONT = 9;
constexpr int TOTAL_HUE = 902;
constexpr int AMOUNT_HUE = 543;

// What a choice's line is made of: the sold entry, else the live offered item of its row.
struct ChoiceSource {
    uint32_t serial = 0;
    // Null means nothing was found for the choice. Otherwise it points into the shop's sell entry
    // or into the item itself, so use it before either can change.
    const std::string* name = nullptr;
    uint32_t price = 0;
};

// In sell mode the choice's sellIndex picks the entry, after a range check. In buy mode the rows
// are searched for the same serial and layer, and the row's item must still be live. When nothing
// matches, the name stays null and callers skip the text but still count the row's height.
ChoiceSource SourceOf(const CShopGump& s, const std::vector<CShopGump::Row>& rows, const CShopGump::Choice& c,
                      bool sellMode)
{
    ChoiceSource out;
    if (sellMode) {
        if (c.sellIndex >= 0 && size_t(c.sellIndex) < s.sellEntries.size()) {
            const SellEntry& e = s.sellEntries[size_t(c.sellIndex)];
            out = {e.serial, &e.name, e.price};
        }
    } else {
        for (const CShopGump::Row& row : rows)
            if (row.serial == c.serial && row.layer == c.layer && row.item && gamewin::Live(row.item))
                out = {row.serial, &row.item->shopText, row.item->shopPrice};
    }
    return out;
}

// Turns the gump a button handler receives into the bill, or null. Liveness is tested before the
// virtual IsBillGump call, so that call is not made on a gump that is gone.
CBillGump* Window(CGump* g)
{
    return g && gamewin::Live(g) && g->IsBillGump() ? static_cast<CBillGump*>(g) : nullptr;
}

void ScrollUp(CGump* g)
{
    if (CBillGump* w = Window(g))
        w->ScrollBy(-1);
}
void ScrollDown(CGump* g)
{
    if (CBillGump* w = Window(g))
        w->ScrollBy(1);
}
void Sign(CGump* g)
{
    if (CBillGump* w = Window(g))
        w->StartSigning();
}
void Clear(CGump* g)
{
    if (CBillGump* w = Window(g))
        w->Clear();
}

// The cast to uint32_t undoes the cast to int made in RowButton, so a serial above 0x7FFFFFFF
// comes back with all its bits.
void PlusPressed(CGump* g)
{
    if (CBillGump* b = Window(g))
        b->Step(static_cast<uint32_t>(b->pressedButtonId), 1);
}
void MinusPressed(CGump* g)
{
    if (CBillGump* b = Window(g))
        b->Step(static_cast<uint32_t>(b->pressedButtonId), -1);
}

// A plus or minus button of a bill row: it hands its line's serial to the bill with each press
// and each repeat.
class RowButton : public CButtonGump {
public:
    RowButton(int px, int py, int art, uint32_t line)
        : CButtonGump(px, py, 0, REPEAT, 0, art == CBillGump::PLUS_ART ? PlusPressed : MinusPressed, art, art,
                      0),
          serial(line)
    {
        storeId = true;
        buttonId = static_cast<int>(line);
    }
    // PlaceRowButtons finds the button of a line by this value together with the art number.
    uint32_t serial = 0;
};

// Distance from the top of a line to its baseline, measured on a sample with a capital and a
// descender. The Drawstring calls below add it to a top coordinate to get the y they pass.
int Baseline(int font)
{
    int w = 0, h = 0, third = 0;
    render::FontManager::CalcInfo(font, "Aq", &w, &h, &third);
    return third;
}

int TextWidth(int font, const std::string& text)
{
    int w = 0, h = 0, third = 0;
    render::FontManager::CalcInfo(font, text.c_str(), &w, &h, &third);
    return w;
}

} // namespace bill_detail

CBillGump::CBillGump(int px, int py, CShopGump* owner)
{
    using namespace bill_detail;
    name = "bill gump";
    x = normalX = px;
    y = normalY = py;
    shop = owner;
    sellMode = owner && owner->sellMode;
    render::GumpArt::GetSize(sellMode ? SELL_ART : BUY_ART, width, height);
    pitch = width;
    // The frame is at least one pixel each way, even when the art reports no size.
    MakeFrame(0, std::max(width, 1), std::max(height, 1));
    total = owner ? owner->Total() : 0;
    thumb = new CThumbGump(236, 66, true, 154, this, CShopGump::THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    thumb->SetPosition(0, 1);
    CGumpManager::AddGump(
        new CButtonGump(232, 50, 251, 62, 0, CButtonGump::REPEAT, 0, bill_detail::ScrollUp, 0), this);
    CGumpManager::AddGump(
        new CButtonGump(232, 156, 251, 171, 0, CButtonGump::REPEAT, 0, bill_detail::ScrollDown, 0), this);
    CGumpManager::AddGump(new CButtonGump(34, 196, 54, 218, 0, CButtonGump::PUSH, 0, Sign, 0), this);
    // The handler needs its namespace here: inside a member function the plain name Clear finds
    // CBillGump::Clear before the using directive is considered.
    CGumpManager::AddGump(new CButtonGump(207, 200, 223, 215, 0, CButtonGump::PUSH, 0, bill_detail::Clear, 0),
                          this);
    // Comes last because it prints the total and adds the row buttons as further children.
    Redraw();
}

CBillGump::~CBillGump()
{
    // The vendor window may be the one whose handler closes the pair: it goes at the next safe point.
    if (CShopGump* s = Shop()) {
        // The shop's link to the bill is cut before the shop is queued, so its later destruction
        // does not reach back to a bill that no longer exists.
        s->bill = nullptr;
        CGumpManager::DeleteLater(s);
    }
    shop = nullptr;
}

// May return null once the vendor window is gone, so each caller here tests the result.
CShopGump* CBillGump::Shop() const
{
    return shop.get();
}

// Width at which signing is complete: the name's width plus 2 columns, capped at SIGNATURE_MAX.
// The name fallback must match the one in DrawSignature, or the reveal would end at the wrong
// width.
int CBillGump::SignatureWidth(const std::string& playerName)
{
    const std::string signature = playerName.empty() ? "NoName" : playerName;
    return std::min(bill_detail::TextWidth(SIGNATURE_FONT, signature) + 2, SIGNATURE_MAX);
}

// --- painting -------------------------------------------------------------------------------------

void CBillGump::Redraw()
{
    using namespace bill_detail;
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    // Without a usable frame the method stops here, so the row buttons are not placed either.
    if (!frame || frame->pixels.empty())
        return;
    ClearBitmap(*frame);
    ArtToBitmap(sellMode ? SELL_ART : BUY_ART, 0, 0, *frame);
    const render::Rect inner{listArea.left + 2, listArea.top + 2, listArea.right - 2, listArea.bottom - 2};
    const render::Rect clip{0, 0, frame->width, frame->height};
    CShopGump* s = Shop();
    if (s) {
        // The list may have shrunk since the last scroll; an empty list gives 0.
        firstChoice = std::clamp(firstChoice, 0, std::max(0, int(s->choices.size()) - 1));
        const std::vector<CShopGump::Row> rows = s->Rows();
        int rowY = inner.top;
        for (size_t i = size_t(firstChoice); i < s->choices.size() && rowY <= inner.bottom; ++i) {
            const CShopGump::Choice& c = s->choices[i];
            const std::string amount = std::to_string(c.amount);
            const int w = TextWidth(TOTAL_FONT, amount);
            // Amounts end at x 44: one 10 pixels wide starts at 34. One wider than 25 pixels
            // starts at the list's left edge instead.
            const int ax = w > 25 ? inner.left : 44 - w;
            render::FontManager::Drawstring(ax, rowY + 4 + Baseline(TOTAL_FONT), TOTAL_FONT, AMOUNT_HUE,
                                            amount.c_str(), frame->pixels.data(), frame->width, clip);
            std::u16string text;
            if (const ChoiceSource src = SourceOf(*s, rows, c, sellMode); src.name)
                text = CShopGump::RowText(src.serial, *src.name, src.price);
            if (!text.empty()) {
                // The text may wrap, so it is clipped to its own row and to the list's bottom;
                // otherwise it would run into the next row or out of the list.
                const render::Rect box{
                    54, rowY, std::min(54 + 130, int(frame->width)),
                    std::min(rowY + ROW_HEIGHT, std::min(inner.bottom + 1, int(frame->height)))};
                const render::Pixel colour = Options::state().Use565 ? render::To565(CShopGump::LABEL_COLOUR)
                                                                     : CShopGump::LABEL_COLOUR;
                render::UnicodeDrawStringWrap(frame->pixels.data(), 130, frame->width, text.c_str(), 54, rowY,
                                              colour, box, false);
            }
            rowY += ROW_HEIGHT;
        }
        // The stored total is printed, not a fresh sum, so total has to be brought up to date
        // before Redraw.
        const std::string sum = std::to_string(total);
        if (sellMode) {
            render::FontManager::Drawstring(188, 172 + Baseline(TOTAL_FONT), TOTAL_FONT, TOTAL_HUE,
                                            sum.c_str(), frame->pixels.data(), frame->width, clip);
        } else {
            const std::string second = std::to_string(s->billSecondNumber);
            render::FontManager::Drawstring(70, 171 + Baseline(TOTAL_FONT), TOTAL_FONT, TOTAL_HUE,
                                            sum.c_str(), frame->pixels.data(), frame->width, clip);
            render::FontManager::Drawstring(188, 171 + Baseline(TOTAL_FONT), TOTAL_FONT, TOTAL_HUE,
                                            second.c_str(), frame->pixels.data(), frame->width, clip);
        }
    }
    if (signing)
        DrawSignature();
    PlaceRowButtons();
}

// Buttons are kept and reused. All are hidden first, then those of visible lines are shown again,
// so buttons of a removed choice simply stay hidden until its serial returns.
void CBillGump::PlaceRowButtons()
{
    using bill_detail::RowButton;
    CShopGump* s = Shop();
    std::vector<RowButton*> buttons;
    for (CGump* child = firstChild; child; child = child->next)
        if (child->IsButton() && child->artId >= 0 && (child->artId == PLUS_ART || child->artId == MINUS_ART))
            buttons.push_back(static_cast<RowButton*>(child));
    for (RowButton* b : buttons)
        b->visible = false;
    if (!s)
        return;
    const int bottom = listArea.bottom - 2;
    const int right = listArea.right;
    for (size_t i = 0; i < s->choices.size(); ++i) {
        const uint32_t serial = s->choices[i].serial;
        // Redraw starts its rows at listArea.top + 2, so that start and this 76 have to be changed
        // together. With firstChoice 2, choice 2 lies at 76 and choice 3 one ROW_HEIGHT lower.
        const int rowY = 76 + (int(i) - firstChoice) * ROW_HEIGHT;
        for (int sign : {1, -1}) {
            const int art = sign > 0 ? PLUS_ART : MINUS_ART;
            RowButton* button = nullptr;
            for (RowButton* b : buttons)
                if (b->serial == serial && b->artId == art)
                    button = b;
            if (!button) {
                button = new RowButton(right - (sign > 0 ? 42 : 22), rowY, art, serial);
                CGumpManager::AddGump(button, this);
                buttons.push_back(button);
            }
            button->y = rowY;
            if (int(i) < firstChoice || rowY > bottom) {
                button->visible = false;
                continue;
            }
            int w = 0, h = 0;
            render::GumpArt::GetSize(art, w, h);
            // The last button is cut at the list's bottom: with 5 pixels left it is 5 high, and
            // with none left it is hidden.
            button->height = std::min({h, 17, bottom - rowY});
            button->visible = button->height > 0;
        }
    }
}

void CBillGump::DrawSignature()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->pixels.empty())
        return;
    const std::string& playerName = LoginConfig::state().CharacterName;
    const std::string signature = playerName.empty() ? "NoName" : playerName;
    // The pen writes whole letters only; the reveal moves by pixel columns and may cut a letter,
    // so the whole name is written aside and its revealed columns copied.
    const int textWidth = std::max(bill_detail::TextWidth(SIGNATURE_FONT, signature), 1);
    std::vector<render::Pixel> written(size_t(textWidth) * size_t(frame->height), 0);
    render::FontManager::Drawstring(0, SIGNATURE_Y + bill_detail::Baseline(SIGNATURE_FONT), SIGNATURE_FONT,
                                    bill_detail::TOTAL_HUE, signature.c_str(), written.data(), textWidth,
                                    render::Rect{0, 0, textWidth, frame->height});
    // The reveal stops at the name's end and at the frame's edge. With revealWidth 12 and a name
    // 50 wide, 12 columns are copied; at the start of signing the result is 0 and nothing is
    // drawn.
    const int columns = std::min({revealWidth, textWidth, int(frame->width) - SIGNATURE_X});
    if (columns <= 0)
        return;
    for (int row = 0; row < frame->height; ++row)
        render::SpanCopyTransparent(&frame->pixels[size_t(row) * size_t(frame->width) + SIGNATURE_X],
                                    &written[size_t(row) * size_t(textWidth)], columns);
}

void CBillGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    DrawFrameThenChildren(this, 0, dirty, false);
    // The line buttons are cut at the list area: the last one shown may reach below it.
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const render::Rect area{sx + listArea.left, sy + listArea.top, sx + listArea.right, sy + listArea.bottom};
    const bool linesShow = RectsIntersect(dirty, area);
    render::Rect lines{};
    if (linesShow)
        RectIntersection(dirty, area, lines);
    // Children are walked from last to first, the reverse of HitTest, so the child that is hit
    // first is drawn on top. The thumb gets the whole dirty rectangle, the others only its part
    // inside the list.
    for (CGump* child = lastChild; child; child = child->prev)
        if (child == thumb.get())
            child->Draw(dirty);
        else if (linesShow)
            child->Draw(lines);
}

// A child counts even where the bill's own pixel test fails, with the point shifted into the
// child's coordinates.
bool CBillGump::HitTest(int px, int py)
{
    if (WindowPixelHitTest(this, px, py))
        return true;
    for (CGump* child = firstChild; child; child = child->next)
        if (child->visible && child->HitTest(px - child->x, py - child->y))
            return true;
    return false;
}

// --- the buttons ----------------------------------------------------------------------------------

void CBillGump::Step(uint32_t serial, int sign)
{
    CShopGump* s = Shop();
    if (!s || signing)
        return;
    for (const CShopGump::Choice& c : s->choices)
        if (c.serial == serial) {
            // A copy, because AddToList may change the vector that c refers into. For the same
            // reason the loop is left right after the call.
            const CShopGump::Choice chosen = c;
            // The bill's own buttons are held: the bill counts the repeats.
            s->AddToList(chosen.layer, chosen.sellIndex, chosen.serial, sign * ShopRepeatStep(auxWord));
            s->Redraw();
            return;
        }
}

void CBillGump::ScrollBy(int step)
{
    CShopGump* s = Shop();
    if (!s || signing)
        return;
    const int count = int(s->choices.size());
    // Scrolling moves by whole choices and stops with the last one at the top.
    firstChoice = std::clamp(firstChoice + step, 0, std::max(0, count - 1));
    Redraw();
    if (thumb)
        thumb->SetPosition(firstChoice, count);
}

void CBillGump::OnScroll(int position, int range, CGump*)
{
    CShopGump* s = Shop();
    if (!s || s->choices.empty() || range <= 0)
        return;
    const int count = int(s->choices.size());
    // Scales the thumb's position to a choice, in 64 bits so the product cannot overflow. With 7
    // choices, position 50 of 100 gives 3; position 100 gives 7, which is capped at 6.
    firstChoice = std::min(int(int64_t(position) * count / range), count - 1);
    Redraw();
}

void CBillGump::Clear()
{
    CShopGump* s = Shop();
    if (s) {
        while (!s->choices.empty()) {
            // Copied for the same reason as in Step. Each choice is taken back by its full amount,
            // and the check after it keeps the loop from meeting the same entry for ever.
            const CShopGump::Choice c = s->choices.front();
            s->AddToList(c.layer, c.sellIndex, c.serial, -int(c.amount));
            if (!s->choices.empty() && s->choices.front().serial == c.serial)
                s->choices.erase(s->choices.begin()); // an entry whose item is gone cannot be taken away
        }
        firstChoice = 0;
        total = s->Total();
        s->Redraw();
        Redraw();
    }
    if (thumb)
        thumb->SetPosition(0, 1);
}

void CBillGump::StartSigning()
{
    if (signing)
        return;
    // While this is set, Step and ScrollBy do nothing and each Update reveals more of the name.
    signing = true;
    revealWidth = 0;
}

void CBillGump::Update()
{
    if (!signing)
        return;
    const int full = SignatureWidth(LoginConfig::state().CharacterName);
    revealWidth = std::min(revealWidth + SIGNATURE_STEP, full);
    Redraw();
    if (revealWidth < full)
        return;
    // Cleared before the offer goes out, so a later Update cannot send it again. The Redraw above
    // had to come first, since it paints the signature only while signing is set.
    signing = false;
    if (CShopGump* s = Shop())
        s->SendOffer();
}

// --- the mouse ------------------------------------------------------------------------------------

int CBillGump::ChoiceAt(int px, int py)
{
    CShopGump* s = Shop();
    if (!s || px <= listArea.left + 2 || px >= listArea.right - 2 || py < listArea.top + 2)
        return -1;
    const std::vector<CShopGump::Row> rows = s->Rows();
    int top = listArea.top + 2;
    for (int i = firstChoice; i < int(s->choices.size()); ++i) {
        // A row is as high as its localized text wrapped for the hit test, when that is more.
        const CShopGump::Choice& c = s->choices[size_t(i)];
        int textHeight = 0;
        if (const bill_detail::ChoiceSource src = bill_detail::SourceOf(*s, rows, c, sellMode); src.name)
            textHeight = CShopGump::HitTextHeight(src.serial, *src.name, src.price, true);
        top += std::max(ROW_HEIGHT, textHeight);
        if (py < top)
            return i;
    }
    return -1;
}

void CBillGump::OnLButtonDown(int px, int py)
{
    // A press on the bill raises the pair with the vendor window on top, as a press on that window does.
    if (CShopGump* s = Shop())
        s->BringToFront(false);
    else
        BringToFront(false);
    click.Press(px, py);
    // Kept for OnHoverTick, which may act on it later.
    rowPressed = ChoiceAt(px, py);
    CGumpManager::SetCapture(this);
}

void CBillGump::OnLButtonUp(int, int)
{
    click.Release();
    CGumpManager::ReleaseCaptureOf(this);
}

void CBillGump::OnHoverTick()
{
    CShopGump* s = Shop();
    // HoverTick stands first so that it runs on each tick, whatever row was pressed. The row is
    // checked again because the list may have become shorter since the press.
    if (click.HoverTick() == VendorClick::SINGLE && s && rowPressed >= 0 &&
        rowPressed < int(s->choices.size()))
        // A vendor's rows name their item without the amount before it (full name off).
        CNewItemPropGump::ShowFor(s->choices[size_t(rowPressed)].serial, true, false);
}

void CBillGump::OnMouseOver(int px, int py)
{
    Shell().SetPointerCursor(0);
    CShopGump* s = Shop();
    const int row = ChoiceAt(px, py);
    if (s && row >= 0)
        CNewItemPropGump::ShowFor(s->choices[size_t(row)].serial, false, false);
    else
        CNewItemPropGump::Hide();
}

void CBillGump::OnMouseLeave()
{
    CNewItemPropGump::Hide();
    CGump::OnMouseLeave();
}

void CBillGump::OnMouseDrag(int px, int py)
{
    if (!click.Drag(px, py))
        return;
    MoveBy(px - click.pressX, py - click.pressY, true, nullptr, true);
    // The shop is placed from the bill's position after its move, so the pair keeps its fixed
    // offset even if the bill moved less than asked.
    if (CShopGump* s = Shop())
        s->MoveTo(x - CShopGump::BILL_DX, y - CShopGump::BILL_DY, true, nullptr, false);
}

void CBillGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Deletion is deferred because the bill is still running its own handler; its destructor then
    // takes the shop along.
    CGumpManager::DeleteLater(this);
}
