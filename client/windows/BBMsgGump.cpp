/*
 * Shows a bulletin board message for reading or, when compose is set, an editor for a new post.
 * Layout paints the fixed parts into background; RedrawText copies that into frame 0, adds the
 * visible lines of body and the caret, and places the scroll thumb. Keys edit body at caretLine
 * and caretColumn, after which the caret is brought into view and the text redrawn. caretLine may
 * equal body.size(), a line that does not exist yet, so code that indexes body by it checks first.
 * Post sends the text and closes the window; Reply opens a second window as composer.
 */
#include "windows/BBMsgGump.h"

#include "config/ConfigFile.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "gumps/ThumbGump.h"
#include "net/PacketBuffer.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "windows/BulletinBoard.h"
#include "windows/EditKeys.h"
#include "windows/GameWindowUtil.h"
#include "windows/ResizeGump.h"
#include "windows/UnicodeFontScope.h"
#include "world/ContainerObj.h"

#include <algorithm>

namespace bbmsg_detail {

using namespace editkeys;

int ArtHeight(int art)
{
    return render::GumpArt::GetHeight(art);
}

int Width(const std::u16string& text)
{
    UnicodeFontScope font(CBBMsgGump::FONT);
    return render::UnicodeStringWidth(text.c_str());
}

// The button callbacks get a plain CGump and go through here: null, a gump no longer live or one
// of another kind gives null, and the press does nothing. The live test must precede the virtual
// call.
CBBMsgGump* ViewOf(CGump* g)
{
    return g && gamewin::Live(g) && g->IsBBMsgGump() ? static_cast<CBBMsgGump*>(g) : nullptr;
}

void ActionButton(CGump* parent)
{
    if (CBBMsgGump* view = ViewOf(parent)) {
        if (view->compose)
            view->Post();
        else
            view->Reply();
    }
}

void UpButton(CGump* parent)
{
    if (CBBMsgGump* view = ViewOf(parent))
        view->ScrollLines(-1);
}

void DownButton(CGump* parent)
{
    if (CBBMsgGump* view = ViewOf(parent))
        view->ScrollLines(1);
}

void ResizeButton(CGump* parent)
{
    // The view's width is passed as both limits, so only the height can change. The height limit
    // leaves 20 pixels under the window, but a window low on the screen still gets MIN_HEIGHT.
    if (CBBMsgGump* view = ViewOf(parent))
        CResizeGump::Open(view, view->width, CBBMsgGump::MIN_HEIGHT, view->width,
                          std::max(CBBMsgGump::MIN_HEIGHT, CGumpManager::ScreenHeight() - view->y - 20));
}

// Where a line too wide for `width` (or too long) is cut: after its last blank that leaves a
// fitting start, else after as many characters as fit; at least one character stays.
size_t CutPoint(const std::u16string& line, int width)
{
    size_t fit = 0;
    while (fit < line.size() && fit < CBBMsgGump::LINE_CHARS && Width(line.substr(0, fit + 1)) <= width)
        ++fit;
    if (fit >= line.size())
        return line.size();
    // The search includes index fit, the first character that did not fit, so a blank may hang
    // over the edge: if 5 characters of "hello world" fit, the cut is 6 and "hello " stays. A
    // blank at index 0 is passed over, as the cut would leave nothing but that blank.
    const size_t blank = line.rfind(u' ', fit);
    if (blank != std::u16string::npos && blank > 0)
        return blank + 1;
    return std::max<size_t>(fit, 1);
}

} // namespace bbmsg_detail

CBBMsgGump::CBBMsgGump(int px, int py, CDynamicObj* obj, bool composing, uint32_t reply,
                       const BoardPostTexts& t)
    : CGump(px, py, nullptr, obj, 1, 0, 0)
{
    name = "bbmsg gump";
    // When composing, obj is the board; when reading, it is the message. Post and Reply rely on
    // this.
    item = obj;
    compose = composing;
    replyTo = reply;
    texts = t;
    if (item) {
        ownerSerial = item->serial;
        item->messageGump = this;
    }
    width = render::GumpArt::GetWidth(BACKGROUND_ART);
    height = HEIGHT;
    pitch = width;
    // The position 0, 0 asks for the centre. y is held at 0 or more so that the top stays on a low
    // screen.
    if (px == 0 && py == 0) {
        x = (CGumpManager::ScreenWidth() - width) / 2;
        y = std::max((CGumpManager::ScreenHeight() - height) / 2, 0);
    }
    // Layout creates the frame, without which RedrawText returns early, and RedrawText ends by
    // placing the thumb that MakeChildren made.
    MakeChildren();
    Layout();
    RedrawText();
}

CBBMsgGump::~CBBMsgGump()
{
    // Another view may have taken over the link since, so it is cleared only while it still points
    // here.
    if (item && item->messageGump == this)
        item->messageGump = nullptr;
    frames.clear();
}

CBBMsgGump* CBBMsgGump::OpenComposer(CDynamicObj* board, uint32_t reply, const std::u16string& subject)
{
    BoardPostTexts t;
    // The character the player logged in with: the last status block may be any mobile's.
    const std::string& poster = LoginConfig::state().CharacterName;
    // Going through unsigned char keeps a byte such as 0xE9 at U+00E9; a signed char would widen
    // it to U+FFE9.
    for (char c : poster)
        t.poster.push_back(char16_t(static_cast<unsigned char>(c)));
    t.subject = subject.substr(0, SUBJECT_CHARS);
    // Poster and time are for display: Post passes neither on.
    t.time = COMPOSE_TIME;
    auto* view = new CBBMsgGump(0, 0, board, true, reply, t);
    CGumpManager::AddGump(view, nullptr);
    // Writing starts in the subject; the body takes keys once a click in the text area gives the
    // window itself the focus.
    if (view->subjectField)
        CGumpManager::SetFocus(view->subjectField);
    return view;
}

// Children near the foot are placed from the bottom edge, so OnResize can shift them by the change
// in height alone.
void CBBMsgGump::MakeChildren()
{
    const int h2094 = bbmsg_detail::ArtHeight(RESIZE_ART);
    actionButton =
        new CButtonGump(37, height - h2094 - 24, 0, CButtonGump::PUSH, 0, bbmsg_detail::ActionButton,
                        compose ? POST_ART : REPLY_ART, compose ? POST_ART : REPLY_ART, 0);
    CGumpManager::AddGump(actionButton, this);
    CGumpManager::AddGump(
        new CButtonGump(246, 106, 0, CButtonGump::PUSH, 0, bbmsg_detail::UpButton, UP_ART, UP_ART, 0), this);
    downButton = new CButtonGump(246, height - h2094 - 52, 0, CButtonGump::PUSH, 0, bbmsg_detail::DownButton,
                                 DOWN_ART, DOWN_ART, 0);
    CGumpManager::AddGump(downButton, this);
    resizeButton = new CButtonGump(139, height - h2094 - 3, 0, CButtonGump::PUSH, 0,
                                   bbmsg_detail::ResizeButton, RESIZE_ART, RESIZE_ART, 0);
    resizeButton->hoverArt = RESIZE_HOVER_ART;
    CGumpManager::AddGump(resizeButton, this);
    // The track ends at the same lower edge that TextBottom returns.
    thumb = new CThumbGump(254, TEXT_TOP, true, height - h2094 - 50, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    if (compose) {
        int w = 0, h = 0, third = 0;
        render::FontManager::CalcInfo(MEASURE_FONT, "Aq", &w, &h, &third);
        UnicodeFontScope font(CBBMsgGump::FONT);
        const int labelWidth = render::UnicodeStringWidth(u"Subject:");
        // The field stands on Layout's third heading row: third + 76 is b + 40 plus two steps of
        // 18.
        subjectField = new CUnicodeInputControlGump(TEXT_LEFT + labelWidth + 4, third + 76, 0,
                                                    TEXT_RIGHT - (TEXT_LEFT + labelWidth + 4), 20, 0,
                                                    SUBJECT_CHARS, FONT, 0, true, false, false);
        subjectField->SetText(texts.subject);
        subjectField->caret = int(texts.subject.size());
        subjectField->Redraw();
        CGumpManager::AddGump(subjectField, this);
    }
}

// Paints what typing and scrolling leave unchanged, then makes a frame of the same size without
// filling it, so RedrawText must follow.
void CBBMsgGump::Layout()
{
    const int h2094 = bbmsg_detail::ArtHeight(RESIZE_ART);
    background = render::Bitmap16(uint16_t(width), uint16_t(height));
    DrawThreePieceFrame(BACKGROUND_ART, 1, background, 0, h2094);
    int w = 0, h = 0, b = 0;
    render::FontManager::CalcInfo(MEASURE_FONT, "Aq", &w, &h, &b);
    const render::Rect clip{0, 0, width, height};
    UnicodeFontScope font(CBBMsgGump::FONT);
    const struct {
        const char16_t* label;
        const std::u16string* value;
    } rows[] = {{u"Author:", &texts.poster}, {u"Time:", &texts.time}, {u"Subject:", &texts.subject}};
    int rowY = b + 40;
    for (const auto& row : rows) {
        render::UnicodeDrawString(background.pixels.data(), background.width, row.label, TEXT_LEFT, rowY,
                                  TEXT_COLOUR, clip);
        // Rows are told apart by address: when composing, the subject's value is left to the input
        // field lying on that row.
        if (!(compose && row.value == &texts.subject))
            render::UnicodeDrawStringEllips(background.pixels.data(), background.width, row.value->c_str(),
                                            TEXT_LEFT + render::UnicodeStringWidth(row.label) + 4, rowY,
                                            TEXT_COLOUR, render::Rect{0, 0, TEXT_RIGHT + 1, height});
        rowY += 18;
    }
    if (compose)
        ArtToBitmap(COMPOSE_TITLE_ART, 97, 12, background);
    ArtToBitmap(ORNAMENT_ART, 30, 34, background);
    ArtToBitmap(ORNAMENT_ART, 30, height - h2094 - 48, background);
    // A width of 0 would keep the loop from advancing, so the divider is then left out.
    const int dividerWidth = render::GumpArt::GetWidth(DIVIDER_ART);
    if (dividerWidth > 0)
        for (int dx = TEXT_LEFT; dx <= TEXT_RIGHT; dx += dividerWidth)
            ArtToBitmapClipped(DIVIDER_ART, render::Rect{TEXT_LEFT, 0, TEXT_RIGHT + 1, height}, dx, 110,
                               background);
    MakeFrame(0, width, height);
}

int CBBMsgGump::TextBottom() const
{
    return height - bbmsg_detail::ArtHeight(RESIZE_ART) - 50;
}

// Text is drawn in FONT but spaced by MEASURE_FONT. The result is at least 1 because VisibleLines
// and OnLButtonDown divide by it.
int CBBMsgGump::LineSpacing() const
{
    int w = 0, h = 0, third = 0;
    render::FontManager::CalcInfo(MEASURE_FONT, "Aq", &w, &h, &third);
    return std::max(h, 1);
}

// Counts whole lines: 200 pixels at a spacing of 16 give 12. It is at least 1, since with 0
// KeepCaretInView would put firstLine past the caret.
int CBBMsgGump::VisibleLines() const
{
    return std::max((TextBottom() - TEXT_TOP) / LineSpacing(), 1);
}

std::u16string CBBMsgGump::Subject() const
{
    if (subjectField)
        return subjectField->GetText().substr(0, SUBJECT_CHARS);
    return texts.subject;
}

// Lines past MaxLines are dropped and long ones cut, with no wrapping and no redraw, so RedrawText
// has to be called after the last line.
void CBBMsgGump::AppendLine(const std::u16string& line)
{
    if (body.size() < MaxLines())
        body.push_back(line.substr(0, LINE_CHARS));
}

void CBBMsgGump::RedrawText()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    // The copy wipes the old lines and caret; the size test keeps the assignment from changing how
    // many pixels the frame holds.
    if (background.pixels.size() == frame.pixels.size())
        frame.pixels = background.pixels;
    const int spacing = LineSpacing();
    const render::Rect clip{TEXT_LEFT, TEXT_TOP, TEXT_RIGHT + 1, TextBottom()};
    UnicodeFontScope font(CBBMsgGump::FONT);
    int lineY = TEXT_TOP;
    for (size_t i = size_t(std::max(firstLine, 0)); i < body.size() && lineY + spacing <= TextBottom(); ++i) {
        render::UnicodeDrawStringEllips(frame.pixels.data(), frame.width, body[i].c_str(), TEXT_LEFT, lineY,
                                        TEXT_COLOUR, clip);
        lineY += spacing;
    }
    // The caret is an underscore 3 pixels below its row, hidden while the subject field has the
    // focus. On the line past the end it stands at TEXT_LEFT.
    if (compose && CGumpManager::GetFocus() == this && caretLine >= firstLine) {
        const int caretY = TEXT_TOP + (caretLine - firstLine) * spacing + 3;
        const std::u16string before = size_t(caretLine) < body.size()
                                          ? body[size_t(caretLine)].substr(0, size_t(caretColumn))
                                          : std::u16string();
        if (caretY + spacing <= TextBottom() + 3)
            render::UnicodeDrawString(frame.pixels.data(), frame.width, u"_",
                                      TEXT_LEFT + render::UnicodeStringWidth(before.c_str()), caretY,
                                      TEXT_COLOUR, clip);
    }
    PlaceThumb();
}

void CBBMsgGump::PlaceThumb()
{
    // The range is the highest firstLine, raised to 1 for an empty or one-line body.
    if (thumb)
        thumb->SetPosition(firstLine, std::max(int(body.size()) - 1, 1));
}

void CBBMsgGump::ScrollLines(int delta)
{
    // The last line can be scrolled to the top but not out of view. The caret does not move.
    firstLine = std::clamp(firstLine + delta, 0, std::max(int(body.size()) - 1, 0));
    RedrawText();
}

void CBBMsgGump::OnScroll(int position, int range, CGump*)
{
    if (range <= 0)
        return;
    // Multiplying before dividing keeps the precision. With 10 lines and a range of 9, position 4
    // gives 40 / 9 = 4, and position 9 gives 10, which the outer clamp brings back to 9.
    firstLine = std::clamp(std::clamp(position, 0, range) * int(body.size()) / range, 0,
                           std::max(int(body.size()) - 1, 0));
    RedrawText();
}

void CBBMsgGump::KeepCaretInView()
{
    if (caretLine < firstLine)
        firstLine = caretLine;
    else if (caretLine >= firstLine + VisibleLines())
        firstLine = caretLine - VisibleLines() + 1;
}

// Pushes overflow down line by line and stops at the first line that fits. Both callers start at
// the caret's line, so the caret can travel down with its text.
void CBBMsgGump::WrapFrom(int line, int width)
{
    for (size_t i = size_t(line); i < body.size(); ++i) {
        const size_t cut = bbmsg_detail::CutPoint(body[i], width);
        if (cut >= body[i].size())
            return;
        std::u16string rest = body[i].substr(cut);
        body[i].erase(cut);
        // A caret exactly at the cut stays at the end of the upper line; past it, column 8 with a
        // cut of 6 becomes column 2 on the next line.
        const bool caretMoves = int(i) == caretLine && caretColumn > int(cut);
        if (i + 1 >= body.size()) {
            if (body.size() >= MaxLines()) {
                // At the last line the overflow is cut and the caret stays.
                caretColumn = std::min(caretColumn, int(body[i].size()));
                return;
            }
            body.emplace_back();
        }
        body[i + 1].insert(0, rest);
        if (caretMoves) {
            caretLine = int(i) + 1;
            caretColumn -= int(cut);
        }
    }
}

void CBBMsgGump::InsertChar(char16_t unit)
{
    // On the line past the end typing first creates that line; a full body ignores the key.
    if (size_t(caretLine) >= body.size()) {
        if (body.size() >= MaxLines())
            return;
        body.emplace_back();
        caretLine = int(body.size()) - 1;
        caretColumn = 0;
    }
    std::u16string& line = body[size_t(caretLine)];
    caretColumn = std::clamp(caretColumn, 0, int(line.size()));
    line.insert(size_t(caretColumn), 1, unit);
    ++caretColumn;
    WrapFrom(caretLine, WRAP_TYPING);
}

// Neither half is longer than the line was, so no rewrap follows.
void CBBMsgGump::SplitLine()
{
    if (body.size() >= MaxLines())
        return;
    // The caret again rests one past the end: from an empty body, body gets one line and caretLine
    // becomes 1.
    if (size_t(caretLine) >= body.size()) {
        body.emplace_back();
        caretLine = int(body.size());
        caretColumn = 0;
        return;
    }
    std::u16string& line = body[size_t(caretLine)];
    caretColumn = std::clamp(caretColumn, 0, int(line.size()));
    // The tail is copied and cut off before the insert, which may move the strings and leave the
    // reference line invalid.
    std::u16string rest = line.substr(size_t(caretColumn));
    line.erase(size_t(caretColumn));
    body.insert(body.begin() + caretLine + 1, rest);
    ++caretLine;
    caretColumn = 0;
}

void CBBMsgGump::Backspace()
{
    // From the line past the end the caret jumps to the end of the last line, and the same press
    // then deletes there.
    if (size_t(caretLine) >= body.size()) {
        if (body.empty())
            return;
        caretLine = int(body.size()) - 1;
        caretColumn = int(body.back().size());
    }
    std::u16string& line = body[size_t(caretLine)];
    caretColumn = std::clamp(caretColumn, 0, int(line.size()));
    if (caretColumn > 0) {
        line.erase(size_t(caretColumn) - 1, 1);
        --caretColumn;
        return;
    }
    if (caretLine == 0)
        return;
    // At column 0 the line joins the one above. It is copied because the erase destroys it, and
    // the column is taken before joining: "ab" and "cd" leave the caret at column 2 of "abcd".
    std::u16string moved = line;
    body.erase(body.begin() + caretLine);
    --caretLine;
    caretColumn = int(body[size_t(caretLine)].size());
    body[size_t(caretLine)] += moved;
    WrapFrom(caretLine, WRAP_JOINING);
}

void CBBMsgGump::OnKey(int key)
{
    if (!compose || CGumpManager::GetFocus() != this)
        return;
    using namespace bbmsg_detail;
    // The count is taken before the key acts; the moving keys do not change it. lineLength gives 0
    // for the line past the end, so the caret rests there at column 0.
    const int lines = int(body.size());
    auto lineLength = [&](int line) {
        return line >= 0 && line < lines ? int(body[size_t(line)].size()) : 0;
    };
    switch (key) {
    case KEY_ENTER:
        SplitLine();
        break;
    case KEY_BACKSPACE:
        Backspace();
        break;
    case KEY_LEFT:
        if (caretColumn > 0)
            --caretColumn;
        else if (caretLine > 0)
            caretColumn = lineLength(--caretLine);
        break;
    case KEY_RIGHT:
        if (caretColumn < lineLength(caretLine))
            ++caretColumn;
        else if (caretLine < lines) {
            ++caretLine;
            caretColumn = 0;
        }
        break;
    case KEY_UP:
        if (caretLine > 0)
            caretColumn = std::min(caretColumn, lineLength(--caretLine));
        break;
    case KEY_DOWN:
        if (caretLine < lines)
            caretColumn = std::min(caretColumn, lineLength(++caretLine));
        break;
    case KEY_HOME:
        caretColumn = 0;
        break;
    case KEY_END:
        caretColumn = lineLength(caretLine);
        break;
    case KEY_PAGE_UP:
        caretLine = 0;
        caretColumn = std::min(caretColumn, lineLength(0));
        break;
    // Stops on the last existing line, while down and right may go one past it.
    case KEY_PAGE_DOWN:
        caretLine = std::max(lines - 1, 0);
        caretColumn = std::min(caretColumn, lineLength(caretLine));
        break;
    default:
        // Control codes, 127 and unhandled virtual keys are not text and leave without a redraw.
        if (key >= 32 && key < GUMP_KEY_VIRTUAL_BASE && key != 127)
            InsertChar(char16_t(key));
        else
            return;
        break;
    }
    KeepCaretInView();
    RedrawText();
}

void CBBMsgGump::Post()
{
    if (!compose || closing)
        return;
    // A board that left the world while the post was written is named 0; the server decides.
    PacketBuffer buffer;
    BuildBoardPost(buffer, item ? item->serial : 0, replyTo, Subject(), body);
    SendPacket(buffer);
    // The window's own button calls this, so deletion waits until that callback is over.
    CGumpManager::DeleteLater(this);
}

// Does nothing unless the message still lies in a container that CBBGump::Of recognises.
// OpenComposer cuts the prefixed subject to SUBJECT_CHARS.
void CBBMsgGump::Reply()
{
    if (compose || !item)
        return;
    CContainerObj* board = item->container;
    if (!board || !board->IsContainer() || !CBBGump::Of(board))
        return;
    // Replies always hang under the thread's first message.
    const uint32_t to = replyTo != 0 ? replyTo : item->serial;
    OpenComposer(board, to, REPLY_PREFIX + texts.subject);
}

void CBBMsgGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// A pixel of 0 counts as outside the window.
bool CBBMsgGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CBBMsgGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    // A press in the text area returns before the capture is set, so a composer cannot be dragged
    // from there.
    if (compose && px >= TEXT_LEFT && px <= TEXT_RIGHT && py >= TEXT_TOP && py < TextBottom()) {
        CGumpManager::SetFocus(this);
        // A press below the last line lands on the line past the end.
        caretLine = std::min(firstLine + (py - TEXT_TOP) / LineSpacing(), int(body.size()));
        const std::u16string line =
            size_t(caretLine) < body.size() ? body[size_t(caretLine)] : std::u16string();
        caretColumn = 0;
        // Counts the characters that end at or left of the pointer: at 7 pixels each, a press 20
        // pixels in gives column 2.
        while (size_t(caretColumn) < line.size() &&
               TEXT_LEFT + bbmsg_detail::Width(line.substr(0, size_t(caretColumn) + 1)) <= px)
            ++caretColumn;
        RedrawText();
        return;
    }
    pressX = px;
    pressY = py;
    dragging = true;
    CGumpManager::SetCapture(this);
}

void CBBMsgGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CBBMsgGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CBBMsgGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (!closing)
        CGumpManager::DeleteLater(this);
}

void CBBMsgGump::OnResize(int, int newHeight, int)
{
    const int delta = newHeight - height;
    if (delta == 0)
        return;
    height = newHeight;
    // height - delta is the old height: children in its lower half follow the bottom edge. From
    // 300 to 340, a button at 106 stays and one at 200 moves to 240.
    for (CGump* child = firstChild; child; child = child->next)
        if (child != thumb && child->y > (height - delta) / 2)
            child->y += delta;
    if (thumb) {
        // The track's end moves with the text area, and a thumb beyond a shortened track is pulled
        // back to it.
        thumb->maxY += delta;
        thumb->y = std::min(thumb->y, thumb->maxY);
    }
    // Layout comes first because it rebuilds background and frame at the new size for RedrawText
    // to fill.
    Layout();
    RedrawText();
}
