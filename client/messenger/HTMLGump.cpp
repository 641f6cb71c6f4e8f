/*
 * Builds a messenger window as two pictures, frame 0 for the open window and frame 1 for the
 * minimised one, and lets Draw choose which to show. The setters store text and flags without
 * painting, so a change appears after the next Relayout, which fixes the size, has RebuildFrame
 * paint frame, title, body and header lines, and then has LayoutChildren place buttons, boxes and
 * panes. Both passes step through the header lines by the same offsets and must be kept in
 * agreement. Input goes the other way: OnButton handles resize, minimise and close itself and
 * hands other ids to the derived window.
 */
#include "messenger/HTMLGump.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/HTMLBox.h"
#include "messenger/MailboxStore.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerText.h"
#include "messenger/MinimisedClicks.h"
#include "render/ArtLookup.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"

#include <algorithm>

namespace htmlgump_detail {

int PieceW(int art)
{
    return render::GumpArt::GetWidth(art);
}

int PieceH(int art)
{
    return render::GumpArt::GetHeight(art);
}

// Tiles `art` from x0 up to (not including) x1 at row y, the last tile clipped.
void TileRow(render::Bitmap16& bitmap, int art, int x0, int x1, int y)
{
    // A missing art has no width, and the loop below would then never advance.
    const int w = PieceW(art);
    if (w <= 0 || x1 <= x0)
        return;
    // The right edge of the clip is x1, so a tile that starts before x1 is cut there: 50 wide
    // tiles from 20 to 100 start at 20 and 70, and the second shows 30 columns.
    const render::Rect clip{std::max(x0, 0), 0, std::min<int>(x1, bitmap.width), bitmap.height};
    for (int px = x0; px < x1; px += w)
        render::GumpArt::DrawClipped(render::SpanCopyTransparent, art, clip, px, y, bitmap.pixels.data(),
                                     bitmap.width, bitmap.height);
}

void DrawArt(render::Bitmap16& bitmap, int art, int px, int py)
{
    const render::Rect clip{0, 0, bitmap.width, bitmap.height};
    render::GumpArt::DrawClipped(render::SpanCopyTransparent, art, clip, px, py, bitmap.pixels.data(),
                                 bitmap.width, bitmap.height);
}

std::u16string Cut(const std::u16string& text)
{
    return text.substr(0, HTMLGump::TEXT_UNITS);
}

constexpr const char16_t* HEADER_LABELS[4] = {u"TO: ", u"FROM: ", u"DATE: ", u"SUBJECT: "};
// Header labels end at this column and their values start at it. LayoutChildren puts the recipient
// and subject boxes at the same column.
constexpr int HEADER_VALUE_X = 120;
constexpr int HEADER_STEP = 23;

} // namespace htmlgump_detail

using namespace htmlgump_detail;

// A style outside 0-3 falls back to 0. Both frames must exist before DrawMinimisedPicture runs,
// because it writes to frames[1].
HTMLGump::HTMLGump(int style) : frameStyle(style >= 0 && style <= 3 ? style : 0)
{
    name = "HTMLGump";
    frames.resize(2);
    DrawMinimisedPicture(MINIMISED_ART);
}

HTMLGump::~HTMLGump() = default;

// The base is the first of nine consecutive arts: top left, top, top right, left, centre, right,
// bottom left, bottom, bottom right. RebuildFrame and the corner sizes reach them as base + 0 to
// base + 8.
int HTMLGump::FrameBaseArt(int style)
{
    static constexpr int BASES[4] = {2600, 5054, 9200, 3500};
    return BASES[style >= 0 && style <= 3 ? style : 0];
}

void HTMLGump::ButtonArts(int kind, int style, int& normal, int& pressed, int& hover)
{
    static constexpr int ARTS[HTMLBUTTON_KINDS][3] = {
        {2703, 2703, 0},    {2710, 2711, 0},    {2708, 2709, 0},    {4023, 4025, 4024}, {4020, 4022, 4021},
        {4014, 4016, 4015}, {4029, 4031, 4030}, {4014, 4016, 4015}, {4017, 4019, 4018}, {4002, 4004, 4003},
        {4005, 4007, 4006}, {4026, 4028, 4027}, {4011, 4013, 4012}, {4008, 4010, 4009}, {211, 210, 0},
    };
    normal = pressed = hover = 0;
    if (kind < 0 || kind >= HTMLBUTTON_KINDS)
        return;
    normal = ARTS[kind][0];
    pressed = ARTS[kind][1];
    hover = ARTS[kind][2];
    // Framed styles other than 0 swap the confirm and cancel arts: confirm is 4023, 4025, 4024 in
    // style 0 but 249, 248, 247 in style 1. The other kinds look the same in every style.
    if (style != 0 && kind == HTMLBUTTON_CONFIRM) {
        normal = 249, pressed = 248, hover = 247;
    } else if (style != 0 && kind == HTMLBUTTON_CANCEL) {
        normal = 243, pressed = 241, hover = 242;
    }
}

// Normal and minimised positions start out equal. Width and height are held at 1 or more, and the
// pitch follows the width, as it must wherever the width changes.
void HTMLGump::Place(int px, int py, int w, int h, CGump* ownerWindow)
{
    x = normalX = minimizedX = px;
    y = normalY = minimizedY = py;
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    CGumpManager::AddGump(this, ownerWindow);
}

void HTMLGump::DrawMinimisedPicture(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    minWidth = std::max(w, 1);
    minHeight = std::max(h, 1);
    render::Bitmap16* picture = MakeFrame(1, minWidth, minHeight);
    if (picture)
        DrawArt(*picture, art, 0, 0);
    // The tag remembers which art the picture shows, so Draw can tell when it has to be drawn
    // again.
    frames[1].tag = static_cast<uint32_t>(art);
}

// A second call for the same kind is ignored, so the first placement code stays. The button is
// made at 0, 0 and gets its real place and its visible position from LayoutChildren.
void HTMLGump::AddWindowButton(int kind, int placement)
{
    if (kind < 0 || kind >= HTMLBUTTON_KINDS || buttons[kind])
        return;
    int normal = 0, pressedArt = 0, hover = 0;
    ButtonArts(kind, frameStyle, normal, pressedArt, hover);
    auto* button = new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, CallOnButton, normal, pressedArt, 0);
    button->hoverArt = hover;
    button->buttonId = kind;
    button->storeId = true;
    CGumpManager::AddGump(button, this);
    buttons[kind] = button;
    placements[kind] = placement;
}

CButtonGump* HTMLGump::WindowButton(int kind) const
{
    return kind >= 0 && kind < HTMLBUTTON_KINDS ? buttons[kind] : nullptr;
}

void HTMLGump::EnableWindowButton(int kind, bool enabled)
{
    if (CButtonGump* button = WindowButton(kind))
        button->disabled = !enabled;
}

int HTMLGump::CornerWidth() const
{
    return PieceW(FrameBaseArt(frameStyle) + 2);
}

int HTMLGump::CornerHeight() const
{
    return PieceH(FrameBaseArt(frameStyle) + 2);
}

// Call it after the body text and the buttons are set and before Relayout, which applies the
// raised minimum. With a corner height of 20, text 60 high and buttons 22 high, needed is 20 + 2 +
// 60 + 22 + 20 = 124. PlaceFor then puts the buttons at 124 - 22 - 20 = 82, exactly where text
// starting at 22 ends.
void HTMLGump::HoldBodyAboveButtons()
{
    // The width is the one Relayout will settle on, and the text style and wrap width match those
    // of RebuildFrame. A difference in either would make the measured height wrong.
    const int W = std::max(width, minimumWidth), C = CornerWidth(), K = CornerHeight();
    int textHeight = 0;
    if (!body.empty() && W > C) {
        MessengerTextScope style(0);
        render::UnicodeCalcInfoWrap(body.c_str(), W - C, nullptr, &textHeight, nullptr);
    }
    int buttonHeight = 0;
    // Placement codes 1-9 are the bottom row. Buttons with other codes, such as resize or close,
    // take no room from the text.
    for (int kind = 0; kind < HTMLBUTTON_KINDS; ++kind)
        if (buttons[kind] && placements[kind] >= 1 && placements[kind] <= 9)
            buttonHeight = std::max(buttonHeight, buttons[kind]->height);
    const int needed = K + 2 + textHeight + buttonHeight + K;
    minimumHeight = std::max(minimumHeight, std::min(needed, CGumpManager::ScreenHeight()));
}

void HTMLGump::SetTitle(const std::u16string& text, bool centred)
{
    title = Cut(text);
    titleCentred = centred;
}

void HTMLGump::SetBodyText(const std::u16string& text, bool labelLine)
{
    body = Cut(text);
    bodyLabel = labelLine;
}

void HTMLGump::SetHeader(int line, bool shown, const std::u16string& value)
{
    if (line < 0 || line > 3)
        return;
    headerShown[line] = shown;
    headerValue[line] = Cut(value);
}

void HTMLGump::SetStatusText(const std::u16string& text)
{
    statusText = Cut(text);
}

// The minimums are applied even when both arguments are 0, so Relayout(0, 0) makes a raised
// minimum take effect. RebuildFrame must come first, because LayoutChildren writes the status text
// onto the picture it has painted.
void HTMLGump::Relayout(int w, int h)
{
    if (w > 0)
        width = w;
    if (h > 0)
        height = h;
    width = std::max(width, minimumWidth);
    height = std::max(height, minimumHeight);
    pitch = width;
    RebuildFrame();
    LayoutChildren();
}

void HTMLGump::OnResize(int w, int h, int)
{
    Relayout(std::max(w, minimumWidth), std::max(h, minimumHeight));
}

void HTMLGump::RebuildFrame()
{
    const int W = width, H = height;
    render::Bitmap16* bitmap = MakeFrame(0, W, H);
    if (!bitmap)
        return;
    const int base = FrameBaseArt(frameStyle);
    // The height of the top edge also serves as the height of the bottom row, which starts at H -
    // T.
    const int T = PieceH(base + 1);
    TileRow(*bitmap, base + 1, PieceW(base), W - PieceW(base + 2), 0);
    DrawArt(*bitmap, base, 0, 0);
    DrawArt(*bitmap, base + 2, W - PieceW(base + 2), 0);
    // Stepping by the smallest of the three heights leaves no gap beneath a shorter piece: heights
    // of 30, 40 and 30 give rows 30 apart. The last row may run past H - T, and the bottom row is
    // drawn over it afterwards.
    const int step = std::min({PieceH(base + 3), PieceH(base + 4), PieceH(base + 5)});
    if (step > 0)
        for (int py = T; py < H - T; py += step) {
            TileRow(*bitmap, base + 4, PieceW(base + 3), W - PieceW(base + 5), py);
            DrawArt(*bitmap, base + 3, 0, py);
            DrawArt(*bitmap, base + 5, W - PieceW(base + 5), py);
        }
    TileRow(*bitmap, base + 7, PieceW(base + 6), W - PieceW(base + 8), H - T);
    DrawArt(*bitmap, base + 6, 0, H - T);
    DrawArt(*bitmap, base + 8, W - PieceW(base + 8), H - T);

    const int C = CornerWidth(), K = CornerHeight();
    render::Pixel* pixels = bitmap->pixels.data();
    const render::Rect all{0, 0, W, H};
    if (!title.empty()) {
        MessengerTextScope style(20);
        const int tx = titleCentred ? (W - render::UnicodeStringWidth(title.c_str())) / 2 : C + 2;
        render::UnicodeDrawString(pixels, W, title.c_str(), tx, 16, 1, all);
    }
    if (!body.empty()) {
        // In a frame style other than 0 a text box, if the window made one, shows the body as a
        // child. Its height leaves room for the confirm button below. Otherwise the body is
        // painted into the picture, with a margin of half a corner on both sides.
        if (textBox && frameStyle != 0) {
            textBox->SetText(body, 0x7FFF);
            textBox->SetRect(C, K, W - 2 * C, H - 2 * K - PieceH(CONFIRM_ART));
        } else {
            MessengerTextScope style(0);
            render::UnicodeDrawStringWrap(pixels, W - C, W, body.c_str(), C / 2, K + 2, 1, all, false);
        }
    }
    MessengerTextScope style(4);
    // Hidden lines take no row, so the shown ones close up: with only FROM and SUBJECT shown they
    // stand at K + 5 and K + 28.
    int line = K + 5;
    for (int i = 0; i < 4; ++i) {
        if (!headerShown[i])
            continue;
        const int labelWidth = render::UnicodeStringWidth(HEADER_LABELS[i]);
        render::UnicodeDrawString(pixels, W, HEADER_LABELS[i], HEADER_VALUE_X - labelWidth, line, 1, all);
        if (!headerValue[i].empty())
            render::UnicodeDrawString(pixels, W, headerValue[i].c_str(), HEADER_VALUE_X, line, 1, all);
        line += HEADER_STEP;
    }
}

// Codes 1 and 5 are the outer places of the bottom row and 2 is its middle; 3 and 4 fill a row of
// four, 6-9 a row of six. Other codes leave the place to the button's kind. The spacing assumes
// that the buttons in a row share one width.
void HTMLGump::PlaceFor(int kind, int placement, int bw, int bh, int& px, int& py) const
{
    const int W = width, H = height, C = CornerWidth(), K = CornerHeight();
    const int bottom = H - bh - K;
    // Three equal gaps between four buttons, with 5 pixels inside each corner. For W 320, C 20 and
    // bw 30 the gap is 150 / 3 = 50, which puts places 1, 3, 4 and 5 at 25, 105, 185 and 265.
    const int gap4 = (W - 2 * C - 4 * bw - 10) / 3;
    // The n-th of six places takes n fifths of the whole gap, truncated once.
    const int spare6 = W - 2 * C - 6 * bw - 10;
    py = bottom;
    switch (placement) {
    case 1:
        px = C + 5;
        break;
    case 2:
        px = (W - bw) / 2;
        break;
    case 3:
        px = gap4 + bw + C + 5;
        break;
    case 4:
        px = W - 2 * bw - gap4 - C - 5;
        break;
    case 5:
        px = W - bw - C - 5;
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        // With the same sizes spare6 is 90, so places 6 to 9 fall at 73, 121, 169 and 217, between
        // place 1 at 25 and place 5 at 265.
        const int n = placement - 5;
        px = n * spare6 / 5 + n * bw + C + 5;
        break;
    }
    default:
        if (kind == HTMLBUTTON_RESIZE) {
            px = W - bw;
            py = H - bh;
        } else if (kind == HTMLBUTTON_MINIMISE) {
            // Minimise sits directly left of close, or takes its place when the window has no
            // close button.
            px = W - bw - C - (buttons[HTMLBUTTON_CLOSE] ? buttons[HTMLBUTTON_CLOSE]->width : 0);
            py = 12;
        } else if (kind == HTMLBUTTON_CLOSE) {
            px = W - bw - C;
            py = 12;
        } else {
            px = (W - bw) / 2;
            py = H - K;
        }
        break;
    }
    // In a window too narrow or low for its buttons the sums go negative; the button then stays at
    // the edge.
    px = std::max(px, 0);
    py = std::max(py, 0);
}

void HTMLGump::LayoutChildren()
{
    const int W = width, H = height, C = CornerWidth(), K = CornerHeight();
    // Buttons come first because the body box and the status text below use the toggle's new
    // position.
    for (int kind = 0; kind < HTMLBUTTON_KINDS; ++kind) {
        CButtonGump* button = buttons[kind];
        if (!button)
            continue;
        int px = 0, py = 0;
        PlaceFor(kind, placements[kind], button->width, button->height, px, py);
        button->x = button->normalX = px;
        button->y = button->normalY = py;
    }

    const int B = PieceH(BOX_BORDER_ART);
    const int boxHeight = 2 * B + 18;
    const int R = W - C / 2 - HEADER_VALUE_X;
    if (recipientBox && R > 0)
        recipientBox->SetRect(HEADER_VALUE_X, K + 5, R, boxHeight);
    // f is the top of the next free row. With all four lines shown, the subject box goes to K + 28
    // + 23 + 23 = K + 74, the row where RebuildFrame draws the SUBJECT label, and the pane starts
    // at K + 97.
    int f = headerShown[HTMLHEADER_TO] ? K + 28 : K + 5;
    if (headerShown[HTMLHEADER_FROM])
        f += HEADER_STEP;
    if (headerShown[HTMLHEADER_DATE])
        f += HEADER_STEP;
    if (subjectBox && R > 0)
        subjectBox->SetRect(HEADER_VALUE_X, f, R, boxHeight);
    if (headerShown[HTMLHEADER_SUBJECT])
        f += HEADER_STEP;
    CButtonGump* toggle = buttons[HTMLBUTTON_TOGGLE];
    const bool statusLine = !statusText.empty() && toggle;
    const int paneW = W - C, paneH = H - K - 5 - f;
    if (paneW > 0 && paneH > 0) {
        if (addressPane)
            addressPane->LayoutPane(C / 2, f, paneW, paneH);
        else if (messagePane)
            messagePane->LayoutPane(C / 2, f, paneW, paneH);
        else if (bodyBox && bodyLabel)
            bodyBox->SetRect(C / 2, f + 31, paneW, boxHeight);
        else if (bodyBox) {
            // The status line is drawn on the window itself, under its children, in the toggle's
            // row: a body reaching down over that row would hide it whatever its art, so the body
            // then ends above the toggle.
            const int bottom = statusLine ? std::min(H - K - 1, toggle->y) : H - K - 1;
            bodyBox->SetRect(C / 2, f + 4, paneW, std::max(bottom - f - 4, 1));
        }
    }

    render::Bitmap16* bitmap = frames[0].bitmap.get();
    // The text becomes part of the frame picture, so replacing it needs RebuildFrame first to
    // paint over the old one. Without a toggle button there is no row for it and it is not drawn.
    if (statusLine && bitmap) {
        MessengerTextScope style(4);
        render::UnicodeDrawString(bitmap->pixels.data(), W, statusText.c_str(), toggle->x + toggle->width + 5,
                                  toggle->y, static_cast<render::Pixel>(Options::state().ChatColorInput),
                                  render::Rect{0, 0, W, H});
    }
}

void HTMLGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    RefreshButtons();
    if (IsMinimized()) {
        int unread = 0;
        {
            // The inner block ends the mailbox lock once the count is taken, before any drawing.
            MailboxLock lock;
            unread = MailboxStore::CountUnread();
        }
        const int art = unread > 0 ? MINIMISED_UNREAD_ART : MINIMISED_ART;
        if (frames[1].tag != static_cast<uint32_t>(art))
            DrawMinimisedPicture(art);
        currentFrame = 1;
        BlitCurrentBitmap(dirty);
        return;
    }
    currentFrame = 0;
    CGump::Draw(dirty);
}

// Pixels of value 0 are see-through and do not count as the window, unless a child lies there.
// Minimised, the picture alone decides.
bool HTMLGump::HitTest(int px, int py)
{
    if (IsMinimized())
        return MinimisedPictureHit(*this, px, py);
    if (HitsAChild(px, py))
        return true;
    const render::Bitmap16* bitmap = frames[0].bitmap.get();
    return bitmap && bitmap->contains(px, py) && bitmap->at(px, py) != 0;
}

CGump* HTMLGump::GetGumpAt(int px, int py, CGump* excluded)
{
    // The minimised picture stands for the whole window: nothing of it is reached through it.
    if (IsMinimized())
        return HitTest(px, py) ? this : nullptr;
    return ChatWidget::GetGumpAt(px, py, excluded);
}

void HTMLGump::OnButton(int id)
{
    // A disabled button's click stops here. Ids outside the button kinds find no button and pass
    // on to OnWindowButton, which is how a derived window's own box ids arrive.
    if (CButtonGump* button = WindowButton(id); button && button->disabled)
        return;
    switch (id) {
    case HTMLBUTTON_RESIZE:
        // The last two values are the room from the window's top left corner to the screen's
        // edges. The outline's minimum may be below the window's own, and OnResize raises the
        // result to that.
        messenger::Services().openResizeOutline(this, RESIZE_MIN_W, RESIZE_MIN_H,
                                                CGumpManager::ScreenWidth() - x,
                                                CGumpManager::ScreenHeight() - y);
        break;
    case HTMLBUTTON_MINIMISE:
        MinimizeReleasingKeys();
        currentFrame = 1;
        break;
    case HTMLBUTTON_CLOSE:
        CGumpManager::DeleteLater(this);
        break;
    default:
        OnWindowButton(id);
        break;
    }
}

void HTMLGump::OnKey(int key)
{
    if (bodyBox)
        bodyBox->OnKey(key);
}

// The press point is kept for OnMouseDrag. Presses are counted towards a double click only while
// minimised.
void HTMLGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    OnWindowPressed();
    pressed = true;
    pressX = px;
    pressY = py;
    if (IsMinimized())
        clicks.Press();
}

void HTMLGump::OnMouseDrag(int px, int py)
{
    // Only a window with a resize button can be dragged, so the small message boxes stay where
    // they were placed.
    if (!pressed || !buttons[HTMLBUTTON_RESIZE])
        return;
    dragging = true;
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void HTMLGump::OnHoverTick()
{
    clicks.Tick();
}

void HTMLGump::OnLButtonUp(int, int)
{
    pressed = false;
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
    // A double click on the minimised picture restores the window. The picture is reset to the
    // plain art; if mail is still unread at the next minimised Draw, the tag differs and the art
    // is swapped again.
    if (IsMinimized() && clicks.TakeDouble()) {
        Restore();
        currentFrame = 0;
        messenger::Services().playSound(RESTORE_SOUND);
        DrawMinimisedPicture(MINIMISED_ART);
    }
}

// A right click closes the window, open or minimised, without asking the derived window.
void HTMLGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}
