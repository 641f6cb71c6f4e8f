/*
 * Builds and runs two picker windows whose outcome goes out through SendMenuResponse. The object
 * picker paints item pictures into a strip of its own frame and slides them one step per Update; a
 * choice is only recorded, and the destructor sends it. The text picker sends from Answer instead,
 * with a flag against a second response, because the window still exists for a while after
 * DeleteLater. Both send 1-based indexes, with 0 for no choice. Scroll arrows and buttons come
 * back into the windows through the plain callback functions.
 */
#include "windows/PickerGumps.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "datafiles/DefTables.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/PressCount.h"
#include "gumps/ToggleControlGump.h"
#include "net/PacketBuffer.h"
#include "net/WindowBuilders.h"
#include "net/WindowMessages.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/Pixel.h"
#include "render/Spans.h"
#include "world/Obj.h"

#include <algorithm>

namespace pickers_detail {

constexpr int ITEM_ART_BASE = 0x4000;
constexpr int DRAG_DISTANCE = 4;

// The picture an entry shows: its graphic through the alternatives table (which also gives a hue
// to an entry without one), and the art of that graphic or the stand-in art.
struct Picture {
    const render::ArtImage* image = nullptr;
    int hue = 0;
};

// Graphics from 0x4000 up give an empty picture without a lookup. Below that the sum with
// ITEM_ART_BASE stays under 0x8000, so the casts to uint16_t lose nothing.
Picture PictureOf(uint16_t graphic, uint16_t hue)
{
    Picture p;
    if (graphic >= ITEM_ART_BASE)
        return p;
    int art = ITEM_ART_BASE + graphic;
    p.hue = hue;
    if (const ArtTable* table = DefTables::Get(DefTables::Art)) {
        if (const ArtTableEntry* entry = table->FindEntry(static_cast<uint16_t>(art));
            entry && !entry->alternatives.empty()) {
            // The first alternative replaces the art, but its hue is taken only when the entry
            // came with hue 0. An entry sent with hue 5 keeps 5 on the replaced picture.
            art = table->GetAlternative(static_cast<uint16_t>(art), 0);
            if (hue == 0)
                p.hue = entry->hue;
        }
    }
    p.image = render::GetArtItem(art);
    if (!p.image)
        p.image = render::GetArtItem(ITEM_ART_BASE);
    return p;
}

// Only the total height of the wrapped text is kept. The wrap width has to be the one later used
// for drawing, or the measured lines and the drawn ones differ.
int TextHeight(int font, const std::string& text, int wrap)
{
    int widest = 0, total = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(font, text.c_str(), wrap, &widest, &total, &ascent, 0);
    return total;
}

void SendMenuResponse(uint32_t serial, uint16_t menu, uint16_t index, uint16_t graphic, uint16_t hue)
{
    PacketBuffer buffer(16);
    BuildMenuResponse(buffer, serial, menu, index, graphic, hue);
    SendPacket(buffer);
}

// Button callback: the parent is the window that owns the arrow, and the cast relies on this
// function being given only to buttons of a CObjPickerGump.
void ObjPickerLeft(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        static_cast<CObjPickerGump*>(parent)->ScrollLeft();
}

void ObjPickerRight(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        static_cast<CObjPickerGump*>(parent)->ScrollRight();
}

void StringPickerOk(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        static_cast<CStringPickerGump*>(parent)->Accept();
}

void StringPickerCancel(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        static_cast<CStringPickerGump*>(parent)->Decline();
}

} // namespace pickers_detail

// --- object picker --------------------------------------------------------------------------------

CObjPickerGump::CObjPickerGump(int ix, int iy, const std::string& titleText, uint32_t serialIn,
                               uint16_t menuIn, const std::vector<PickerEntry>& entries)
    : serial(serialIn), menu(menuIn), title(titleText)
{
    name = "objpicker gump";
    x = ix;
    y = iy;
    // graphics, hues and names grow together, so one index reads the same entry in all three. An
    // entry without text takes the tile name of its graphic.
    for (const PickerEntry& e : entries) {
        graphics.push_back(e.graphic);
        hues.push_back(e.hue);
        names.push_back(e.text.empty() ? GetTileNameByGraphic(e.graphic, false) : e.text);
    }
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (width > 0 && height > 0) {
        ArtToBitmap(BACKGROUND_ART, 0, 0, *frame);
        render::FontManager::Drawstring(39, 18 + render::FontManager::Ascent(TEXT_FONT, "Aq"), TEXT_FONT,
                                        TEXT_HUE, title.c_str(), frame->pixels.data(), frame->width,
                                        render::Rect{0, 0, frame->width, frame->height});
    }
    // The line under the strip starts empty and is read-only; OnMouseOver fills it with at most 30
    // characters, the same limit as given here.
    nameLine = new CInputControlGump(39, 103, 0, 218, 16, CInputControlGump::TEXT, 30, TEXT_FONT, TEXT_HUE,
                                     false, false, false);
    nameLine->readOnly = true;
    CGumpManager::AddGump(nameLine, this);
    // Both arrows are REPEAT buttons, so a call can arrive while a slide is still running;
    // ScrollLeft and ScrollRight ignore it then.
    CGumpManager::AddGump(
        new CButtonGump(22, 61, 35, 79, 0, CButtonGump::REPEAT, 0, pickers_detail::ObjPickerLeft, 0), this);
    CGumpManager::AddGump(
        new CButtonGump(261, 61, 274, 79, 0, CButtonGump::REPEAT, 0, pickers_detail::ObjPickerRight, 0),
        this);
    PaintStrip();
}

CObjPickerGump::~CObjPickerGump()
{
    // Whatever closes the window answers the server.
    const bool picked = chosen >= 1 && chosen <= static_cast<int>(graphics.size());
    // chosen is 1-based: with chosen 3, the response carries index 3 and the graphic and hue of
    // element 2. Without a valid choice index, graphic and hue are all 0.
    pickers_detail::SendMenuResponse(serial, menu, static_cast<uint16_t>(picked ? chosen : 0),
                                     picked ? graphics[static_cast<size_t>(chosen - 1)] : 0,
                                     picked ? hues[static_cast<size_t>(chosen - 1)] : 0);
}

int CObjPickerGump::PictureWidth(int entry) const
{
    const pickers_detail::Picture p =
        pickers_detail::PictureOf(graphics[static_cast<size_t>(entry)], hues[static_cast<size_t>(entry)]);
    return p.image ? p.image->width() : 0;
}

// Paints the strip afresh from firstShown, shifted left by scrollOffset during a slide. A frame
// too small to hold the strip is left alone, which also covers a background without art.
void CObjPickerGump::PaintStrip()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->width <= STRIP.right || frame->height <= STRIP.bottom)
        return;
    const render::Pixel grey = render::GraphicManager::RGBToPixel(8, 8, 8);
    for (int py = STRIP.top; py <= STRIP.bottom; ++py)
        std::fill_n(&frame->at(STRIP.left, py), STRIP.right - STRIP.left + 1, grey);
    // STRIP is inclusive while the clip's right and bottom are exclusive, hence the + 1.
    const render::Rect clip{STRIP.left, STRIP.top, STRIP.right + 1, STRIP.bottom + 1};
    render::SetDrawTarget(frame->pixels.data(), frame->width);
    // The hue and the draw target are shared by all drawing, so both are put back after the loop;
    // otherwise later drawing would take this strip's hue or write into its frame.
    const int previousHue = render::GetCurrentHue();
    int px = STRIP.left - (scrolling ? scrollOffset : 0);
    for (int i = firstShown; i < static_cast<int>(graphics.size()) && px <= STRIP.right; ++i) {
        const pickers_detail::Picture p =
            pickers_detail::PictureOf(graphics[static_cast<size_t>(i)], hues[static_cast<size_t>(i)]);
        if (!p.image)
            continue;
        const int stripHeight = STRIP.bottom - STRIP.top + 1;
        // Centres a picture lower than the strip's 45 rows: a height of 21 gives 47 + 24 / 2 = 59.
        // A taller one starts at the top and is clipped at the bottom.
        const int py =
            p.image->height() < stripHeight ? STRIP.top + (stripHeight - p.image->height()) / 2 : STRIP.top;
        if (p.hue != 0)
            render::SetCurrentHue(p.hue);
        render::DrawArtRuns(p.hue != 0 ? render::RunHue : render::SpanCopy, p.image, clip, px, py);
        px += p.image->width();
    }
    render::SetCurrentHue(previousHue);
    render::SetDrawTarget(nullptr, 0);
    // The ground and the item art are 5-5-5: a 5-6-5 picture takes the strip converted.
    if (Options::state().Use565)
        for (int row = STRIP.top; row <= STRIP.bottom; ++row)
            for (int column = STRIP.left; column <= STRIP.right; ++column)
                frame->at(column, row) = render::To565(frame->at(column, row));
}

// Slides the first picture out to the left. firstShown moves on only when Update finishes the
// slide, so the leaving picture is still painted meanwhile. The last entry cannot be scrolled
// away.
void CObjPickerGump::ScrollRight()
{
    if (scrolling || firstShown + 1 >= static_cast<int>(graphics.size()))
        return;
    const int w = PictureWidth(firstShown);
    scrolling = true;
    scrollDirection = 1;
    scrollOffset = 1;
    // About a quarter of the width per step: 44 pixels give (44 - 6) / 4 = 9, also the value used
    // without art. Widths below 10 give 0 or less, which Update corrects.
    scrollSpeed = w > 0 ? (w - 6) / 4 : 9;
}

void CObjPickerGump::ScrollLeft()
{
    if (scrolling || firstShown == 0)
        return;
    // Stepping back comes first, the reverse of ScrollRight: the previous picture must be the
    // first one painted while it slides in. The offset starts one pixel short of its width and
    // runs down to 0.
    --firstShown;
    const int w = PictureWidth(firstShown);
    scrolling = true;
    scrollDirection = -1;
    scrollOffset = w > 0 ? w - 1 : 43;
    scrollSpeed = w > 0 ? (w - 6) / -4 : -9;
}

// Advances a running slide by one step and repaints. For a width of 44, a scroll right goes 1, 10,
// 19, 28, 37, then 46, which passes end - 1 = 43 and ends it; a scroll left goes 43, 34, 25, 16, 7
// and then below 0.
void CObjPickerGump::Update()
{
    if (!scrolling)
        return;
    const int w = PictureWidth(firstShown);
    const int end = w > 0 ? w : MISSING_WIDTH;
    int step;
    // Within the last 6 pixels the slide takes steps of 3, so wide pictures slow down before they
    // stop.
    if (scrollDirection < 0)
        step = scrollOffset > 6 ? scrollSpeed : -3;
    else
        step = scrollOffset < end - 6 ? scrollSpeed : 3;
    // A narrow picture's speed is 0: every step still moves at least one pixel the scroll's way.
    if (step * scrollDirection <= 0)
        step = scrollDirection;
    scrollOffset += step;
    if (scrollDirection < 0 && scrollOffset <= 0) {
        scrolling = false;
        scrollOffset = 0;
    } else if (scrollDirection > 0 && scrollOffset >= end - 1) {
        // The offset returns to 0 before the repaint, so an overshoot is never shown. With
        // firstShown advanced in the same step, the next picture stands exactly at the strip's
        // left edge.
        scrolling = false;
        scrollOffset = 0;
        ++firstShown;
    }
    PaintStrip();
}

// Finds the entry by taking widths off the distance from the strip's left edge. With widths 44 and
// 30, a point 50 pixels in leaves 6 and then -24, so it is the second one shown. During a slide
// nothing is hit, as the offset is not counted here.
int CObjPickerGump::EntryAt(int px, int py, bool choosing) const
{
    if (scrolling || px < STRIP.left || px > STRIP.right || py < STRIP.top || py > STRIP.bottom)
        return -1;
    int rest = px - STRIP.left;
    for (int i = firstShown; i < static_cast<int>(graphics.size()); ++i) {
        const pickers_detail::Picture p =
            pickers_detail::PictureOf(graphics[static_cast<size_t>(i)], hues[static_cast<size_t>(i)]);
        // rest is 0 or more at this point, so a width of 0 can never make it negative: that is how
        // an entry without a picture is passed over when choosing.
        const int w = p.image ? p.image->width() : (choosing ? 0 : MISSING_WIDTH);
        rest -= w;
        if (rest < 0)
            return i;
    }
    return -1;
}

void CObjPickerGump::Choose(int px, int py)
{
    const int entry = EntryAt(px, py, true);
    if (entry < 0)
        return;
    // Only the number is stored. The response leaves with the destructor, so sending here as well
    // would answer twice.
    chosen = entry + 1;
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CObjPickerGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// Pixels of value 0 do not belong to the window, so its shape follows the background art and not
// the rectangle.
bool CObjPickerGump::HitTest(int px, int py)
{
    return visible && !closing && InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CObjPickerGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    buttonDown = true;
    CountPressWithinDoubleClickTime(clickState, clickTime);
}

void CObjPickerGump::OnLButtonUp(int px, int py)
{
    buttonDown = false;
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
    // The choice is made on the release of the second press, with the release point deciding the
    // entry. A drag sets clickState to 0 and so never ends in a choice.
    if (clickState == 2) {
        clickState = 0;
        Choose(px, py);
    }
}

// chosen is left as it is, normally 0, so the destructor then reports that nothing was picked.
void CObjPickerGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CObjPickerGump::OnMouseOver(int px, int py)
{
    Shell().SetPointerCursor(0);
    const int entry = EntryAt(px, py, false);
    // The text is set and redrawn only when the entry changes, not on each move of the pointer. -1
    // clears it.
    if (entry == underPointer)
        return;
    underPointer = entry;
    if (nameLine) {
        nameLine->SetText(entry >= 0 ? names[static_cast<size_t>(entry)].substr(0, 30) : std::string());
        nameLine->Redraw();
    }
}

void CObjPickerGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    // A move of more than 4 pixels on either axis starts the drag; smaller jitter still counts as
    // a click.
    if (!dragging && (std::abs(px - pressX) > pickers_detail::DRAG_DISTANCE ||
                      std::abs(py - pressY) > pickers_detail::DRAG_DISTANCE)) {
        dragging = true;
        clickState = 0;
    }
    // Points are relative to the window, so the distance to the press point is exactly what the
    // window still has to move.
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

// Once the double click time has run out, a single press is forgotten. If the button is still
// held, dragging starts from then on without the 4 pixel distance.
void CObjPickerGump::OnHoverTick()
{
    if (clickState != 1 || TickDiff(GetTime(), clickTime) < Shell().DoubleClickTime())
        return;
    clickState = 0;
    if (buttonDown)
        dragging = true;
}

// --- text picker ----------------------------------------------------------------------------------

CStringPickerGump::CStringPickerGump(const std::string& title, uint32_t serialIn, uint16_t menuIn,
                                     const std::vector<PickerEntry>& entries)
    : serial(serialIn), menu(menuIn)
{
    name = "stringpicker gump";
    const int titleHeight = pickers_detail::TextHeight(TEXT_FONT, title, 360);
    std::vector<int> heights;
    // The fixed 106 is 36 above the lines and 70 below them, where the buttons stand 44 from the
    // bottom. A title and two lines of 16 each give 16 + 106 + 2 * 22 = 166, with lines at 52 and
    // 74 and buttons at 122. All heights are needed first, because the frame is made in its final
    // size.
    int h = titleHeight + 106;
    for (const PickerEntry& e : entries) {
        graphics.push_back(e.graphic);
        heights.push_back(pickers_detail::TextHeight(TEXT_FONT, e.text, 330));
        h += heights.back() + 6;
    }
    width = pitch = WIDTH;
    height = h;
    x = (CGumpManager::ScreenWidth() - WIDTH) / 2;
    y = (CGumpManager::ScreenHeight() - height) / 2;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    DrawNinePieceFrame(FRAME_ART, *frame, true);
    const render::Rect clip{0, 0, frame->width, frame->height};
    render::FontManager::DrawstringBuf(20, 16, TEXT_FONT, TEXT_HUE, title.c_str(), 360, frame->pixels.data(),
                                       frame->width, clip, 0, 0, false);
    int ey = titleHeight + 36;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* box = new CToggleControlGump(20, ey, 0, 5002, 5003, TEXT_FONT, TEXT_HUE, "", false, 0, 0);
        CGumpManager::AddGump(box, this);
        // boxes[i] and graphics[i] belong to the same entry; Accept relies on this order. The
        // toggle has no caption, as the text is drawn into the window's frame beside it.
        boxes.emplace_back(box);
        render::FontManager::DrawstringBuf(50, ey + 2, TEXT_FONT, TEXT_HUE, entries[i].text.c_str(), 330,
                                           frame->pixels.data(), frame->width, clip, 0, 0, false);
        ey += heights[i] + 6;
    }
    CGumpManager::AddGump(new CButtonGump(40, height - 44, 0, CButtonGump::PUSH, 0,
                                          pickers_detail::StringPickerCancel, 5200, 5201, 0),
                          this);
    CGumpManager::AddGump(new CButtonGump(160, height - 44, 0, CButtonGump::PUSH, 0,
                                          pickers_detail::StringPickerOk, 5042, 5043, 0),
                          this);
}

// Gives up the modal hold even when the window goes without Answer. No response is sent from here,
// unlike in the object picker.
CStringPickerGump::~CStringPickerGump()
{
    CGumpManager::ReleaseModalOf(this);
}

// Sends one response at most and closes the window. DeleteLater does not remove it at once, so a
// second click on a button can still arrive and is stopped by the flag.
void CStringPickerGump::Answer(uint16_t index, uint16_t graphic)
{
    if (answered)
        return;
    answered = true;
    pickers_detail::SendMenuResponse(serial, menu, index, graphic, 0);
    CGumpManager::ReleaseModalOf(this);
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CStringPickerGump::Accept()
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] && VALIDATE_RAW_POINTER(boxes[i]) && boxes[i]->checked) {
            // Index 0 is kept for Cancel, so the first line answers as 1.
            Answer(static_cast<uint16_t>(i + 1), graphics[i]);
            return;
        }
    // The window stays open and unanswered behind the message, so the player can still tick a line
    // or cancel.
    CGumpManager::OpenModalMessage(MUST_CHOOSE, this, false, false, true);
}

void CStringPickerGump::Decline()
{
    Answer(0, 0);
}

// Runs after a toggle has changed its own state and keeps the lines exclusive. None is on at the
// start; after the first tick exactly one stays on. Children that are not line boxes, such as the
// buttons, are ignored.
void CStringPickerGump::OnControl(CGump* child)
{
    auto it = std::find(boxes.begin(), boxes.end(), child);
    if (it == boxes.end())
        return;
    CToggleControlGump* box = *it;
    if (!box->checked) {
        // A line cannot be switched off, only replaced by another.
        box->checked = true;
        box->Redraw();
        return;
    }
    for (CToggleControlGump* other : boxes)
        if (other != box && other->checked) {
            other->checked = false;
            other->Redraw();
        }
}

void CStringPickerGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// The whole rectangle counts, whatever the pixels, unlike in the object picker.
bool CStringPickerGump::HitTest(int px, int py)
{
    return visible && !closing && px >= 0 && py >= 0 && px < width && py < height;
}

void CStringPickerGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    // There is no double click to tell apart here, so the window follows the pointer from the
    // first pixel.
    dragging = true;
}

void CStringPickerGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CStringPickerGump::OnRButtonUp(int, int)
{
    Decline();
}

void CStringPickerGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}
