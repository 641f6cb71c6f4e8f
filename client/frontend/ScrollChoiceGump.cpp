/*
 * Implements two popup row lists: a framed one with a scroll bar and one or three columns, and a
 * plain panel without either. Both keep their rows, hover row and press state in a ChoiceRows
 * member, and share the free helpers here for presses, hovering, scrolling and markers. A press
 * only records its place and starts a tick count; the next hover tick with the button still down
 * makes the choice, which fills the target field or, in the framed list, selects a server.
 * PaintRows draws into the gump's bitmap and Draw merely copies that bitmap, so a change of rows,
 * hover or scroll position shows only after PaintRows has run.
 */
#include "frontend/ScrollChoiceGump.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/LanguageManager.h"
#include "gumps/PressCount.h"
#include "gumps/ThumbGump.h"
#include "gumps/WaitingGump.h"
#include "net/ConnectionManager.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GumpArt.h"

#include <algorithm>
#include <cstring>

using render::FontManager;

namespace {

constexpr int UP_ARROW = 250, UP_ARROW_PRESSED = 251;
constexpr int DOWN_ARROW = 252, DOWN_ARROW_PRESSED = 253;
constexpr int THUMB_ART = 254, TRACK_BOTTOM = 255, TRACK_MIDDLE = 256, TRACK_TOP = 257;
// Runs parallel to MARKER_X and to the marker order in DrawMarkers: time zone, fullness, ping.
constexpr int MARKER_ART[3] = {2360, 2361, 2362};
constexpr int MARKER_X[3] = {26, 40, 54};
// Sort key for a server without a ping result; it puts the server behind those with a smaller
// mean.
constexpr int NO_PING = 999999;
// Servers with this time zone value are never picked by Sort, so the picked ones move ahead of
// them.
constexpr uint8_t UNLISTED_ZONE = 50;

// The height is the distance from one row to the next; the offset is added to a row's top to get
// the y passed to the text drawing.
struct LineMetrics {
    int height = 1;
    int offset = 0;
};

// Painting and hit testing both take their row height from here, so a row is found where it was
// drawn. The sample has a capital and a descender, and the minimum of 1 keeps RowAt from getting a
// zero divisor.
LineMetrics MeasureLine(int font)
{
    LineMetrics m;
    int h = 0, ascent = 0;
    FontManager::CalcInfo(font, "Aq", nullptr, &h, &ascent);
    m.height = std::max(1, h);
    m.offset = ascent;
    return m;
}

void ChoiceArtSize(int art, int& w, int& h)
{
    render::GumpArt::GetSize(render::GetGumpArt(art), w, h);
}

// Copies at most `size - 1` bytes, as the fixed row texts keep them.
std::string RowText(const char* text)
{
    // The bounded length cuts a long text without reading on to its end. The callers test for null
    // first, as a null text is not handled here.
    return std::string(text, strnlen(text, ChoiceRows::TEXT_SIZE - 1));
}

// A server with a record but no replies counts as unmeasured too, since its mean says nothing yet.
uint32_t PingOf(int server)
{
    ShardPinger::Server record;
    if (!ServerPingRecord((size_t)server, record) || record.replies == 0)
        return NO_PING;
    return record.mean;
}

// The press timing both lists share: a press held past the double-click time is a long press.
void PressRow(ChoiceRows& rows, CGump* list, int x, int y)
{
    // The hover tick brings no coordinates, so the place of the press is kept on the gump for
    // ChooseAt.
    list->pressX = x;
    list->pressY = y;
    rows.buttonDown = true;
    // Starting at 1 makes the very next hover tick reach 2 and choose. The counter then restarts
    // at 0, so a button that stays down is due again only at every second tick.
    rows.hoverTicks = 1;
    list->BringToFront(false);
    CountPress(rows.clickState, rows.pressTime);
}

// Ends a press. After a long press, or at click state 2, the click state starts afresh; state 1
// survives the release, and HoverTickChooses drops it once the double-click time has passed.
void ReleaseRow(ChoiceRows& rows, CGump* list)
{
    rows.buttonDown = false;
    if (rows.longPress) {
        rows.longPress = false;
        rows.clickState = 0;
    } else if (rows.clickState == 2) {
        rows.clickState = 0;
    }
    CGumpManager::ReleaseCaptureOf(list);
}

// True when the held press is due to choose (the first hover tick after the press).
bool HoverTickChooses(ChoiceRows& rows)
{
    // A first click older than the double-click time is no longer half of a double click. If the
    // button is still down it becomes a long press, which ReleaseRow clears.
    if (rows.clickState == 1 && TickDiff(GetTime(), rows.pressTime) > Shell().DoubleClickTime()) {
        rows.clickState = 0;
        if (rows.buttonDown)
            rows.longPress = true;
    }
    if (!rows.buttonDown)
        return false;
    // Only reached with the button down, so a release before the tick leaves nothing to choose.
    if (++rows.hoverTicks < 2)
        return false;
    rows.hoverTicks = 0;
    return true;
}

// Returns whether the hover row changed, so that the callers repaint only then. The right edge is
// a parameter because the three-column list reacts across all its columns, while rows.list covers
// just the first.
bool TrackHover(ChoiceRows& rows, int x, int y, int right, int lineHeight)
{
    const int old = rows.hoverRow;
    if (x < rows.list.left || x > right || y < rows.list.top || y > rows.list.bottom)
        rows.hoverRow = -1;
    else
        rows.hoverRow = rows.RowAt(y, lineHeight);
    return old != rows.hoverRow;
}

// Maps a thumb position to the first visible row, multiplying before dividing to keep precision:
// 40 rows at position 50 of 200 give 40 * 50 / 200 = row 10. Position 200 would give 40 and is
// clamped to 39, the last row; an empty list stays at 0.
void ScrollTo(ChoiceRows& rows, int position, int range)
{
    if (range <= 0)
        return;
    rows.firstVisible = std::clamp(rows.count * position / range, 0, std::max(0, rows.count - 1));
}

void DrawCaption(const ChoiceRows& rows, render::Bitmap16& bitmap, int width, int height)
{
    if (rows.caption.empty())
        return;
    const render::Rect clip{0, 0, bitmap.width, bitmap.height};
    FontManager::DrawstringBuf(28, height - 88, 6, 0, rows.caption.c_str(), width - 40, bitmap.pixels.data(),
                               bitmap.width, clip, 0, 0, false);
}

// Markers hold row ids, not row indexes, so a mark follows its entry when the rows are reordered;
// -1 means no mark. One row can carry all three, as each has its own x.
void DrawMarkers(const ChoiceRows& rows, int row, int top, render::Bitmap16& bitmap, const render::Rect& clip)
{
    const int markers[3] = {rows.timeZoneMarker, rows.fullnessMarker, rows.pingMarker};
    for (int m = 0; m < 3; ++m)
        if (markers[m] != -1 && rows.ids[row] == markers[m])
            ArtToBitmapClipped(MARKER_ART[m], clip, MARKER_X[m], top + 10, bitmap);
}

} // namespace

// Returns -1 above the list and past the last row, but does not test the bottom edge; the callers
// do. With firstVisible 3, top 10 and line height 16, y 45 gives 3 + 35 / 16 = row 5.
int ChoiceRows::RowAt(int y, int lineHeight) const
{
    if (lineHeight <= 0 || y < list.top)
        return -1;
    const int row = firstVisible + (y - list.top) / lineHeight;
    return row < count ? row : -1;
}

// The edges are inclusive, and the right edge is that of rows.list: in the three-column list only
// a press in the first column gives a row.
int ChoiceRows::ChosenRow(int x, int y, int lineHeight) const
{
    if (x < list.left || x > list.right || y < list.top || y > list.bottom)
        return -1;
    return RowAt(y, lineHeight);
}

// False means there is no target field, which CScrollChoiceGump::ChooseAt takes as the sign to
// select a server instead. The row must be a valid index, as it is not checked here.
bool ChoiceRows::FillTarget(int row)
{
    if (!target)
        return false;
    // The target gets its value and text before the owner is told, so the owner's handler can
    // already read the new choice from it.
    target->value = ids[row];
    target->SetText(first[row]);
    target->Redraw();
    if (owner)
        owner->OnControl(target);
    return true;
}

// --- CScrollChoiceGump -------------------------------------------------------------------------

CScrollChoiceGump::CScrollChoiceGump(CGump* owner_, int frameArt, int x_, int y_, int w, int h,
                                     CInputControlGump* target_, bool three, bool wideRows_)
{
    name = "scrollchoice gump";
    rows.owner = owner_;
    rows.target = target_;
    rows.wideRows = wideRows_;
    artId = frameArt;
    x = x_;
    y = y_;
    width = w;
    height = h;
    threeColumns = three;
    // Rounds the width up to a multiple of 8: 195 becomes 202 & ~7 = 200.
    pitch = (w + 7) & ~7;
    MakeFrame(0, pitch, h);
    if (three) {
        // The first column starts at 74 to leave room for the three marker icons on its left. For
        // a width of 500 the columns span 74 to 350, 360 to 410 and 420 to 470.
        rows.list = {74, 10, w - 150, h - 67};
        secondColumn = {w - 140, 10, w - 90, h - 67};
        thirdColumn = {w - 80, 10, w - 30, h - 67};
    } else {
        rows.list = {20, 10, w - 20, h - 30};
    }
    scrollX = w - 19;
    scrollTop = 1;
    // With three columns the bar ends higher, which keeps the strip at the bottom free for the
    // label and the sort buttons.
    scrollBottom = three ? h - 68 : h - 20;

    // The thumb starts 21 below the top of the bar, past the up arrow; PlaceScrollBar uses the
    // same offset when it builds a new one.
    thumb = new CThumbGump(scrollX - 1, scrollTop + 21, true, scrollBottom, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    upArrow = FrontEnd::AddScreenButton(this, scrollX - 1, scrollTop, UP_ARROW, UP_ARROW, UP_ARROW_PRESSED,
                                        ScrollUp, GUMP_NO_TOOLTIP, CButtonGump::REPEAT);
    downArrow =
        FrontEnd::AddScreenButton(this, scrollX - 1, scrollBottom, DOWN_ARROW, DOWN_ARROW, DOWN_ARROW_PRESSED,
                                  ScrollDown, GUMP_NO_TOOLTIP, CButtonGump::REPEAT);

    if (three) {
        auto* label = new CUnicodeInputControlGump(0, h - 40, 0, 160, 30, 2, 30, 9, 995, false, false, false);
        // White in either pixel format: all 16 bits in 565, the lower 15 in 555.
        label->colour = Options::state().Use565 ? 0xFFFF : 0x7FFF;
        UnicodeString text;
        LanguageManager::getString(text, 1044580);
        // A string must not be built from a null pointer, hence the empty literal in its place.
        label->SetText(std::u16string(text.GetBuffer() ? text.GetBuffer() : u"", (size_t)text.GetLength()));
        CGumpManager::AddGump(label, this);
        label->Redraw();
        struct Sorter {
            int x, normal, hover, pressed, tooltip;
            ButtonCallback action;
        };
        const Sorter sorters[3] = {{80, 2363, 2365, 2364, 100060, SortByTimeZone},
                                   {188, 2366, 2368, 2367, 100059, SortByFullness},
                                   {296, 2369, 2371, 2370, 100058, SortByPing}};
        for (const Sorter& s : sorters)
            FrontEnd::AddScreenButton(this, s.x, h - 40, s.normal, s.hover, s.pressed, s.action, s.tooltip,
                                      CButtonGump::REPEAT);
    }
    // Gives the list its frame and track before any row is added. AddRow does not repaint, so
    // whoever adds rows calls PaintRows afterwards.
    PaintRows();
}

CScrollChoiceGump::~CScrollChoiceGump()
{
    CGumpManager::ReleaseModalOf(this);
    // The owner hears of the closing only if the list also had a target field to fill.
    if (rows.owner && rows.target)
        rows.owner->OnPopupClosed();
    // What follows concerns the three-column server list alone, and silentClose skips it there
    // too.
    if (!threeColumns || silentClose)
        return;
    // OnRButtonUp sets this flag and ChooseAt clears it, so it tells a player who backed out from
    // one who picked a server.
    if (rows.cancelled) {
        // The player left the server choice: back to a main menu without a connection.
        if (!FrontEnd::state().mainMenu)
            FrontEnd::RebuildMainMenu();
        CloseConnection();
        ConnectionManager::state().watchFlag = false;
        FrontEnd::Services().setWindowTitle(std::string());
    } else {
        // The box covers the wait for the game server's character list. Windows go by deferred
        // deletion, so the list, or a refusal in its own box, may have come before this window
        // went: then there is nothing left to wait for, and the box would hide what came.
        const FrontEnd::State& fe = FrontEnd::state();
        const bool answered = fe.selection || fe.waitingBox;
        if (!answered)
            FrontEnd::OpenWaitingBox("Connecting... ", nullptr, false);
    }
}

// Rows beyond MAX_ROWS are dropped silently. A null text leaves the slot's old text in place, so
// ClearRowTexts has to run before rows are filled a second time.
void CScrollChoiceGump::AddRow(int id, const char* firstText, uint16_t hue, const char* secondText,
                               const char* thirdText)
{
    if (rows.count >= ChoiceRows::MAX_ROWS)
        return;
    const int r = rows.count++;
    rows.ids[r] = id;
    rows.hues[r] = hue;
    if (firstText)
        rows.first[r] = RowText(firstText);
    if (secondText)
        second[r] = RowText(secondText);
    if (thirdText)
        third[r] = RowText(thirdText);
}

// Empties the texts of all slots, used or not, but leaves the row count, ids and hues as they are.
void CScrollChoiceGump::ClearRowTexts()
{
    for (int r = 0; r < ChoiceRows::MAX_ROWS; ++r) {
        rows.first[r].clear();
        second[r].clear();
        third[r].clear();
        rows.wide[r].clear();
    }
}

// Redraws the whole bitmap from back to front: frame, scroll track, caption, then the rows from
// firstVisible on.
void CScrollChoiceGump::PaintRows()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    // The frame stops 20 short of the right edge, where the scroll bar begins, and with three
    // columns 45 short of the bottom, above the label and sort buttons.
    DrawNinePieceFrameRect(0, 0, width - 20, threeColumns ? height - 45 : height, artId, *bitmap, false);

    int upW = 0, upH = 0, bottomW = 0, bottomH = 0, midW = 0, midH = 0;
    ChoiceArtSize(UP_ARROW, upW, upH);
    ChoiceArtSize(TRACK_BOTTOM, bottomW, bottomH);
    ChoiceArtSize(TRACK_MIDDLE, midW, midH);
    const int trackX = scrollX - 1;
    const int trackTop = scrollTop + upH;
    // Places the end piece so that its last pixel line is scrollBottom: with scrollBottom 180 and
    // a height of 10 it covers 171 to 180.
    const int trackBottom = scrollBottom + 1 - bottomH;
    ArtToBitmap(TRACK_TOP, trackX, trackTop, *bitmap);
    int topW = 0, topH = 0;
    ChoiceArtSize(TRACK_TOP, topW, topH);
    // With a height of 0 the loop below would never advance. The clip rectangle cuts the last tile
    // at the end piece.
    if (midH > 0) {
        const render::Rect track{trackX, trackTop + topH, bitmap->width, trackBottom};
        for (int ty = trackTop + topH; ty < trackBottom; ty += midH)
            ArtToBitmapClipped(TRACK_MIDDLE, track, trackX, ty, *bitmap);
    }
    ArtToBitmap(TRACK_BOTTOM, trackX, trackBottom, *bitmap);

    DrawCaption(rows, *bitmap, width, height);

    const LineMetrics line = MeasureLine(font);
    // Reaches to the left edge of the bitmap because the markers lie left of the first column; the
    // row texts are clipped to the column itself.
    const render::Rect clip{0, rows.list.top, rows.list.right, rows.list.bottom};
    const render::Rect& firstClip = rows.list;
    int top = rows.list.top;
    for (int r = rows.firstVisible; r < rows.count && top <= rows.list.bottom; ++r, top += line.height) {
        if (threeColumns)
            DrawMarkers(rows, r, top, *bitmap, clip);
        // Hovering also brings out the second and third columns of a row that has its own hue.
        const bool hover = r == rows.hoverRow;
        // The hover hue wins over the row's own; a row hue of 0 means none was set.
        const int hue = hover          ? (threeColumns ? HOVER_HUE_THREE_COLUMNS : HOVER_HUE_ONE_COLUMN)
                        : rows.hues[r] ? rows.hues[r]
                                       : ROW_HUE;
        const int textY = top + line.offset;
        if (rows.wideRows)
            FontManager::DrawWideStringBufEllips(rows.list.left, textY, font, hue, rows.wide[r].c_str(),
                                                 bitmap->pixels.data(), bitmap->width, firstClip);
        else
            FontManager::DrawStringBufEllips(rows.list.left, textY, font, hue, rows.first[r].c_str(),
                                             bitmap->pixels.data(), bitmap->width, firstClip);
        // A row of its own hue shows only its first column.
        if (threeColumns && (hover || !rows.hues[r])) {
            FontManager::DrawStringBufEllips(secondColumn.left, textY, font, hue, second[r].c_str(),
                                             bitmap->pixels.data(), bitmap->width, secondColumn);
            FontManager::DrawStringBufEllips(thirdColumn.left, textY, font, hue, third[r].c_str(),
                                             bitmap->pixels.data(), bitmap->width, thirdColumn);
        }
    }
}

void CScrollChoiceGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// The frame art names a nine-piece frame, of which that art is only the top-left piece: tested by
// its pixels, as plain windows are, the list would take presses at its corner alone, and its rows,
// arrows and sort buttons (whose presses reach them only through the list) would never see one.
bool CScrollChoiceGump::HitTest(int x, int y)
{
    return !noHitTest && x >= 0 && y >= 0 && x < width && y < height;
}

void CScrollChoiceGump::PlaceScrollBar(int top, int bottom)
{
    // PaintRows draws the track from these two values and is not called here, so the caller has to
    // repaint after moving the bar.
    scrollTop = top;
    scrollBottom = bottom;
    if (upArrow)
        upArrow->y = upArrow->normalY = top;
    if (downArrow)
        downArrow->y = downArrow->normalY = bottom;
    // The thumb takes its limits in the constructor, so new limits need a new thumb. The old one
    // is deleted at once, not later, so this must not run from inside one of the thumb's own
    // methods.
    delete thumb.get();
    thumb = new CThumbGump(scrollX - 1, scrollTop + 21, true, scrollBottom, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    // The new thumb knows nothing of the current scroll position until it is set here.
    SetThumb();
}

// Needed wherever firstVisible changes by other means than the thumb. OnScroll leaves it out,
// since there the rows follow the given position.
void CScrollChoiceGump::SetThumb()
{
    if (VALIDATE_RAW_POINTER(thumb))
        thumb->SetPosition(rows.firstVisible, rows.count);
}

// A static button callback that gets the list as a plain CGump. The cast is unchecked, so it may
// be attached only to buttons of a CScrollChoiceGump.
void CScrollChoiceGump::ScrollUp(CGump* gump)
{
    auto* list = static_cast<CScrollChoiceGump*>(gump);
    if (!list)
        return;
    // At the first entry nothing changes, and a thumb the player placed stays.
    if (list->rows.firstVisible <= 0)
        return;
    --list->rows.firstVisible;
    list->PaintRows();
    list->SetThumb();
}

void CScrollChoiceGump::ScrollDown(CGump* gump)
{
    auto* list = static_cast<CScrollChoiceGump*>(gump);
    if (!list)
        return;
    // The last row may become the top one, the same limit ScrollTo clamps to. An empty list stops
    // here as well, since 0 >= -1.
    if (list->rows.firstVisible >= list->rows.count - 1)
        return;
    ++list->rows.firstVisible;
    list->PaintRows();
    list->SetThumb();
}

void CScrollChoiceGump::OnMouseOver(int mx, int my)
{
    Shell().SetPointerCursor(0);
    const int right = threeColumns ? thirdColumn.right : rows.list.right;
    if (TrackHover(rows, mx, my, right, MeasureLine(font).height))
        PaintRows();
}

void CScrollChoiceGump::OnMouseLeave()
{
    const bool changed = rows.hoverRow != -1;
    rows.hoverRow = -1;
    if (changed)
        PaintRows();
    // Without click state 1, a button still held on the way out can no longer turn into a long
    // press.
    rows.clickState = 0;
}

void CScrollChoiceGump::OnLButtonDown(int mx, int my)
{
    PressRow(rows, this, mx, my);
}

void CScrollChoiceGump::OnLButtonUp(int, int)
{
    ReleaseRow(rows, this);
}

void CScrollChoiceGump::OnRButtonUp(int, int)
{
    if (!closeOnRightClick)
        return;
    // The mouse capture is given up before the list goes. Deletion is deferred because this
    // handler still runs on the object.
    CGumpManager::ReleaseCaptureOf(this);
    rows.cancelled = true;
    CGumpManager::DeleteLater(this);
}

void CScrollChoiceGump::OnHoverTick()
{
    // Chooses at the place of the press, not where the pointer is now. ChooseAt is overridden by
    // ProfessionChoiceGump, which gives the same press timing another outcome.
    if (HoverTickChooses(rows))
        ChooseAt(pressX, pressY);
}

void CScrollChoiceGump::OnScroll(int position, int range, CGump*)
{
    ScrollTo(rows, position, range);
    PaintRows();
}

void CScrollChoiceGump::ChooseAt(int cx, int cy)
{
    const int row = rows.ChosenRow(cx, cy, MeasureLine(font).height);
    if (row < 0)
        return;
    // A list with a target field ends here; only one without goes on to select a server.
    if (rows.FillTarget(row)) {
        CGumpManager::DeleteLater(this);
        return;
    }
    // Must be cleared before the list is deleted, or the destructor would take the choice for a
    // cancel and close the connection.
    rows.cancelled = false;
    FrontEnd::SelectServer(rows.ids[row]);
    // The combined list's choice list has no server list to close it.
    if (!rows.owner)
        CGumpManager::DeleteLater(this);
}

// Builds an order of server indexes, smallest key first, and has the rows refilled from it. Each
// sort starts from the order of the server list, not from the previous sort.
void CScrollChoiceGump::Sort(CGump* gump, SortKey key)
{
    auto* list = static_cast<CScrollChoiceGump*>(gump);
    if (!list)
        return;
    const auto& servers = LoginState::state().servers;
    // The order is stored in bytes, so at most 255 servers take part, with indexes 0 to 254.
    const int count = (int)std::min<size_t>(servers.size(), 255);
    list->sortOrder.assign((size_t)count + 1, 0);
    for (int i = 0; i < count; ++i)
        list->sortOrder[(size_t)i] = (uint8_t)i;
    const bool pinging = ShardPinger::Running();
    // Says which servers may be moved forward. For the ping key that takes a ping record, so while
    // the pinger is not running no server qualifies and the order stays that of the server list.
    auto candidate = [&](int s) {
        if ((uint8_t)servers[(size_t)s].timeZone == UNLISTED_ZONE)
            return false;
        if (key == SortKey::Ping) {
            ShardPinger::Server record;
            return pinging && ServerPingRecord((size_t)s, record);
        }
        return true;
    };
    auto keyOf = [&](int s) -> uint32_t {
        switch (key) {
        case SortKey::TimeZone:
            return servers[(size_t)s].distance;
        case SortKey::Fullness:
            return servers[(size_t)s].fullness;
        case SortKey::Ping:
            return PingOf(s);
        }
        return 0;
    };
    // A selection sort that passes over servers that do not qualify. Keys 5, 2, 9 turn the order
    // 0, 1, 2 into 1, 0, 2 in the first round, and the second round finds 5 < 9 already in place.
    for (int i = 0; i + 1 < count; ++i) {
        int best = -1;
        for (int j = i; j < count; ++j) {
            const int s = list->sortOrder[(size_t)j];
            if (!candidate(s))
                continue;
            if (best < 0 || keyOf(s) < keyOf(list->sortOrder[(size_t)best]))
                best = j;
        }
        if (best >= 0 && best != i)
            std::swap(list->sortOrder[(size_t)i], list->sortOrder[(size_t)best]);
    }
    FillServerRows(*list);
    // The top row after a sort is the best for that key and gets its marker. The other two markers
    // keep the ids from their own last sort; an empty list gives -1, which draws none.
    const int firstId = list->rows.count > 0 ? list->rows.ids[0] : -1;
    if (key == SortKey::TimeZone)
        list->rows.timeZoneMarker = firstId;
    else if (key == SortKey::Fullness)
        list->rows.fullnessMarker = firstId;
    else
        list->rows.pingMarker = firstId;
    list->PaintRows();
}

void CScrollChoiceGump::SortByTimeZone(CGump* list)
{
    Sort(list, SortKey::TimeZone);
}

void CScrollChoiceGump::SortByFullness(CGump* list)
{
    Sort(list, SortKey::Fullness);
}

void CScrollChoiceGump::SortByPing(CGump* list)
{
    Sort(list, SortKey::Ping);
}

// --- CPanelChoiceGump --------------------------------------------------------------------------

CPanelChoiceGump::CPanelChoiceGump(int x_, int y_, int w, int h, CGump* owner_, CInputControlGump* target_,
                                   int frameArt, bool wideRows_)
{
    name = "CPanelChoiceGump";
    rows.owner = owner_;
    rows.target = target_;
    rows.wideRows = wideRows_;
    artId = frameArt;
    x = x_;
    y = y_;
    width = w;
    height = h;
    pitch = (w + 7) & ~7;
    MakeFrame(0, pitch, h);
    rows.list = {0, 0, x_ + w, y_ + h};
    PaintRows();
}

// Unlike the framed list, the panel has no connection or menu to look after when it goes.
CPanelChoiceGump::~CPanelChoiceGump()
{
    CGumpManager::ReleaseModalOf(this);
    if (rows.owner && rows.target)
        rows.owner->OnPopupClosed();
}

// As in the framed list, rows beyond MAX_ROWS are dropped and a null text keeps what the slot
// held.
void CPanelChoiceGump::AddRow(int id, const char* firstText, uint16_t hue)
{
    if (rows.count >= ChoiceRows::MAX_ROWS)
        return;
    const int r = rows.count++;
    rows.ids[r] = id;
    rows.hues[r] = hue;
    if (firstText)
        rows.first[r] = RowText(firstText);
}

void CPanelChoiceGump::PaintRows()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    DrawCaption(rows, *bitmap, width, height);
    const LineMetrics line = MeasureLine(FONT);
    const render::Rect clip{0, 0, bitmap->width, bitmap->height};
    int top = rows.list.top;
    for (int r = rows.firstVisible; r < rows.count && top <= rows.list.bottom; ++r, top += line.height) {
        DrawMarkers(rows, r, top, *bitmap, clip);
        // While the pointer is inside the panel all rows take the hover hue, not just the one
        // under it. Otherwise a row's own hue applies, or 902 if it has none.
        const int hue = (r == rows.hoverRow || mouseInside) ? HOVER_HUE : rows.hues[r] ? rows.hues[r] : 902;
        if (rows.wideRows)
            FontManager::DrawWideStringBufEllips(rows.list.left, top + line.offset, FONT, hue,
                                                 rows.wide[r].c_str(), bitmap->pixels.data(), bitmap->width,
                                                 clip);
        else
            FontManager::DrawStringBufEllips(rows.list.left, top + line.offset, FONT, hue,
                                             rows.first[r].c_str(), bitmap->pixels.data(), bitmap->width,
                                             clip);
    }
}

void CPanelChoiceGump::Draw(const render::Rect& dirty)
{
    if (visible)
        DrawBitmapBlit(this, dirty);
}

void CPanelChoiceGump::OnMouseOver(int mx, int my)
{
    // Entering the panel changes the hue of all rows, so it needs a repaint even if the hover row
    // stays the same.
    if (!mouseInside) {
        mouseInside = true;
        PaintRows();
    }
    Shell().SetPointerCursor(0);
    if (TrackHover(rows, mx, my, rows.list.right, MeasureLine(CScrollChoiceGump::FONT).height))
        PaintRows();
}

void CPanelChoiceGump::OnMouseLeave()
{
    // The flag is cleared before painting because PaintRows reads it to pick the hue.
    if (mouseInside) {
        mouseInside = false;
        PaintRows();
    }
    if (rows.hoverRow != -1) {
        rows.hoverRow = -1;
        PaintRows();
    }
    rows.clickState = 0;
}

void CPanelChoiceGump::OnLButtonDown(int mx, int my)
{
    PressRow(rows, this, mx, my);
    // The owner is told of the press itself and, through ChooseAt, again once a row is chosen.
    if (rows.owner)
        rows.owner->OnControl(this);
}

void CPanelChoiceGump::OnLButtonUp(int, int)
{
    ReleaseRow(rows, this);
}

void CPanelChoiceGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Only marks the panel as cancelled; unlike the framed list it does not delete itself.
    rows.cancelled = true;
}

void CPanelChoiceGump::OnHoverTick()
{
    if (HoverTickChooses(rows))
        ChooseAt(pressX, pressY);
}

void CPanelChoiceGump::OnScroll(int position, int range, CGump*)
{
    ScrollTo(rows, position, range);
    PaintRows();
}

void CPanelChoiceGump::ChooseAt(int cx, int cy)
{
    const int row = rows.ChosenRow(cx, cy, MeasureLine(CScrollChoiceGump::FONT).height);
    if (row < 0)
        return;
    // With a target field the owner gets two calls: first for the target, from FillTarget, then
    // for the panel. The panel stays open after a choice, so closing it is left to others.
    rows.FillTarget(row);
    if (rows.owner)
        rows.owner->OnControl(this);
}
