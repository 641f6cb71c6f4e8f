/*
 * Shows a message board as a window with a scrolling list of posts, each post a child line, and
 * asks the server for the texts it lacks. A change in the board's container leads to a summary
 * request, the answer adds a line, and a double click on a line requests the body, which opens in
 * its own window. The lines stand in one vector with replies directly after their thread, and
 * topLine anchors the scrolling. After a change to the vector, a thread's fold state or topLine,
 * Relayout must run, since it places and hides the lines and sets the thumb.
 */
#include "windows/BulletinBoard.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/ThumbGump.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"
#include "windows/BBMsgGump.h"
#include "windows/GameWindowUtil.h"
#include "windows/UnicodeFontScope.h"
#include "world/ContainerObj.h"

#include <algorithm>

namespace bulletinboard_detail {

// A press must pass this distance on one axis to count as a drag: 4 pixels is still a click, 5
// starts moving the board.
constexpr int DRAG_DISTANCE = 4;

// Gives null for a null, dead or other kind of gump, so the button callbacks can pass their parent
// unchecked. Liveness is tested before the virtual call, which needs a live object.
CBBGump* BoardOf(CGump* g)
{
    return g && gamewin::Live(g) && g->IsBBGump() ? static_cast<CBBGump*>(g) : nullptr;
}

void NewPostButton(CGump* parent)
{
    if (CBBGump* board = BoardOf(parent))
        board->NewPost();
}

void ScrollUpButton(CGump* parent)
{
    if (CBBGump* board = BoardOf(parent))
        board->ScrollUp();
}

void ScrollDownButton(CGump* parent)
{
    if (CBBGump* board = BoardOf(parent))
        board->ScrollDown();
}

std::u16string LineText(const BoardPostTexts& t)
{
    return t.poster + u" - " + t.subject + u" [" + t.time + u"]";
}

} // namespace bulletinboard_detail

// --- CBBGump -------------------------------------------------------------------------------------

CBBGump::CBBGump(CContainerObj* board, const std::u16string& text) : CGump(0, 0, nullptr, board, 1, 0, 0)
{
    name = "bulletinboard gump";
    title = text;
    if (board) {
        // CBBGump::Of finds the open window through this back link, so it has to be set here and
        // taken away in the destructor.
        board->containerGump = this;
        ownerSerial = board->serial;
    }
    int w = 0, h = 0;
    render::GumpArt::GetSize(BACKGROUND_ART, w, h);
    // The frame always reaches past the thumb and the list's bottom, even when the art's size
    // comes back smaller or as zero.
    width = std::max(w, THUMB_X + 20);
    height = std::max(h, LIST_BOTTOM + 12);
    pitch = width;
    MakeFrame(0, width, height);
    x = (CGumpManager::ScreenWidth() - width) / 2;
    y = (CGumpManager::ScreenHeight() - height) / 2;

    thumb = new CThumbGump(THUMB_X, THUMB_TOP, true, THUMB_END, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    const struct {
        render::Rect area;
        ButtonCallback action;
    } buttons[] = {{NEW_POST, bulletinboard_detail::NewPostButton},
                   {SCROLL_UP, bulletinboard_detail::ScrollUpButton},
                   {SCROLL_DOWN, bulletinboard_detail::ScrollDownButton}};
    for (const auto& b : buttons)
        CGumpManager::AddGump(new CButtonGump(b.area.left, b.area.top, b.area.right, b.area.bottom, 0,
                                              CButtonGump::PUSH, 0, b.action, 0),
                              this);
    Redraw();
}

CBBGump::~CBBGump()
{
    // The link is cleared only while it still points here; a newer window of the same board may
    // have taken it over.
    if (CContainerObj* board = Board(); board && board->containerGump == this)
        board->containerGump = nullptr;
    frames.clear();
}

// A window that is closing counts as none, so a board opened again at that moment gets a new
// window instead of the dying one.
CBBGump* CBBGump::Of(CContainerObj* board)
{
    if (!board || !gamewin::Live(board))
        return nullptr;
    CGump* g = board->containerGump;
    return g && gamewin::Live(g) && g->IsBBGump() && !g->closing ? static_cast<CBBGump*>(g) : nullptr;
}

// Null once the owner is gone or is no container; callers ask anew each time instead of keeping
// the pointer.
CContainerObj* CBBGump::Board() const
{
    return owner && owner->IsDynamic() && static_cast<CDynamicObj*>(owner.get())->IsContainer()
               ? static_cast<CContainerObj*>(owner.get())
               : nullptr;
}

void CBBGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    ArtToBitmap(BACKGROUND_ART, 0, 0, frame);
    UnicodeFontScope font(CBBGump::TITLE_FONT);
    int w = 0, h = 0, third = 0;
    // The measured size centres the title on the point (240, 47): a text 100 wide and 20 high is
    // drawn from (190, 37).
    render::UnicodeCalcInfo(title.c_str(), &w, &h, &third);
    render::UnicodeDrawString(frame.pixels.data(), frame.width, title.c_str(), 240 - w / 2, 47 - h / 2,
                              TEXT_COLOUR, render::Rect{0, 0, frame.width, frame.height});
}

void CBBGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CBBGump::HitTest(int px, int py)
{
    // Pixels of value 0 do not count as part of the window, so its outline follows the drawn art
    // and not the rectangle.
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

// Tells whether a line has a row in the list: a thread's line always has one, a reply only while
// its thread is expanded. One look at the parent is enough because AddMessage keeps threads one
// level deep.
bool CBBGump::InTree(const CBBLineGump* line) const
{
    if (!line->parentMessage)
        return true;
    const CBBLineGump* parent = LineOf(line->parentMessage);
    return parent && parent->thread == CBBLineGump::EXPANDED;
}

// The rows in list order. Scrolling and the thumb count in indexes of this vector, which differ
// from those of `lines` as soon as a thread is folded.
std::vector<CBBLineGump*> CBBGump::TreeLines() const
{
    std::vector<CBBLineGump*> out;
    for (CBBLineGump* line : lines)
        if (InTree(line))
            out.push_back(line);
    return out;
}

CBBLineGump* CBBGump::LineOf(const CDynamicObj* message) const
{
    for (CBBLineGump* line : lines)
        if (line->message == message)
            return line;
    return nullptr;
}

// Places every line relative to topLine, which sits at LIST_TOP. With topLine at index 2, row 0
// lands two line heights above the list and row 3 one below its top. A topLine that is null or has
// no row counts as index 0. Rows are placed before folded replies, whose positions are taken from
// their thread's fresh lineY.
void CBBGump::Relayout()
{
    const std::vector<CBBLineGump*> tree = TreeLines();
    const auto top = std::find(tree.begin(), tree.end(), topLine);
    const int topIndex = top == tree.end() ? 0 : int(top - tree.begin());
    for (size_t i = 0; i < tree.size(); ++i)
        tree[i]->lineY = LIST_TOP + (int(i) - topIndex) * LINE_HEIGHT;
    for (CBBLineGump* line : lines) {
        if (InTree(line))
            continue;
        // A folded reply keeps the place it opens at: below its thread's line and the replies
        // before it.
        const CBBLineGump* parent = LineOf(line->parentMessage);
        // Starts at 1 for the thread's own row; a third reply has two siblings before it, so k
        // ends at 3.
        int k = 1;
        for (const CBBLineGump* other : lines) {
            if (other == line)
                break;
            k += other->parentMessage == line->parentMessage ? 1 : 0;
        }
        line->lineY = (parent ? parent->lineY : LIST_TOP) + k * LINE_HEIGHT;
    }
    for (CBBLineGump* line : lines) {
        line->y = line->lineY;
        // A row shows only when it fits the list whole; one that would stick out at either end is
        // hidden, not clipped.
        line->shown = InTree(line) && line->lineY >= LIST_TOP && line->lineY + LINE_HEIGHT <= LIST_BOTTOM;
        line->visible = line->shown;
    }
    PlaceThumb();
}

void CBBGump::PlaceThumb()
{
    if (!thumb)
        return;
    const std::vector<CBBLineGump*> tree = TreeLines();
    const auto top = std::find(tree.begin(), tree.end(), topLine);
    const int topIndex = top == tree.end() ? 0 : int(top - tree.begin());
    // Positions run from 0 to the last row's index: 5 rows give a range of 4. The range stays at
    // least 1, so a list of one row or none never yields a zero range.
    thumb->SetPosition(topIndex, std::max(int(tree.size()) - 1, 1));
}

CBBLineGump* CBBGump::AddMessage(CDynamicObj* message, CDynamicObj* parent, const BoardPostTexts& texts)
{
    // A message already listed is refused with null, so a summary that arrives twice adds no
    // second line.
    if (!message || LineOf(message))
        return nullptr;
    // A reply whose parent has no line here is listed as a thread of its own.
    CBBLineGump* parentLine = parent ? LineOf(parent) : nullptr;
    // Threads are one level deep: a reply to a reply hangs under that reply's thread.
    if (parentLine && parentLine->parentMessage)
        parentLine = LineOf(parentLine->parentMessage);
    auto* line = new CBBLineGump(this, message, parentLine ? parentLine->message : nullptr,
                                 bulletinboard_detail::LineText(texts));
    CGumpManager::AddGump(line, this);
    if (!topLine && lines.empty())
        topLine = line;
    if (parentLine) {
        // The first reply gives the thread its box, folded at first, so the new reply stays out of
        // sight until the player opens it.
        if (parentLine->thread == CBBLineGump::NO_REPLIES) {
            parentLine->thread = CBBLineGump::COLLAPSED;
            parentLine->Redraw();
        }
        // Finds the end of the thread's replies: with P, r1, r2, Q in the list, a new reply to P
        // goes in before Q. This grouping is what makes the list order the display order.
        auto at = std::find(lines.begin(), lines.end(), parentLine) + 1;
        while (at != lines.end() && (*at)->parentMessage == parentLine->message)
            ++at;
        lines.insert(at, KeptPtr<CBBLineGump>(line));
    } else {
        lines.emplace_back(line);
    }
    Relayout();
    return line;
}

void CBBGump::RemoveMessage(CBBLineGump* line)
{
    // While the board closes, its contents are being deleted; removals reported then must leave
    // the list alone.
    if (boardClosing || closing || !line)
        return;
    const auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end())
        return;
    if (line->parentMessage) {
        CBBLineGump* parent = LineOf(line->parentMessage);
        const bool otherReply = std::any_of(lines.begin(), lines.end(), [&](const CBBLineGump* l) {
            return l != line && l->parentMessage == line->parentMessage;
        });
        // With its last reply gone the thread loses its box and can no longer be toggled.
        if (parent && !otherReply) {
            parent->thread = CBBLineGump::NO_REPLIES;
            parent->Redraw();
        }
    } else {
        // The thread's replies lose their place with it and start threads of their own.
        for (CBBLineGump* l : lines)
            if (l->parentMessage == line->message) {
                l->parentMessage = nullptr;
                l->parentSerial = 0;
                l->x = LIST_LEFT;
            }
    }
    // The successor is looked up while the line is still in `lines`, so this must come before the
    // erase. For a removed thread the replies were set free above, so its first reply has a row by
    // now and becomes the top one; the last row of the list hands over to the one before it.
    if (topLine == line) {
        const std::vector<CBBLineGump*> tree = TreeLines();
        const auto at = std::find(tree.begin(), tree.end(), line);
        topLine = nullptr;
        if (at != tree.end() && at + 1 != tree.end())
            topLine = *(at + 1);
        else if (at != tree.end() && at != tree.begin())
            topLine = *(at - 1);
    }
    lines.erase(it);
    // Hidden at once, since the object itself lives on until the deferred deletion.
    line->visible = false;
    CGumpManager::DeleteLater(line);
    Relayout();
}

void CBBGump::Toggle(CBBLineGump* line)
{
    if (!line || line->thread == CBBLineGump::NO_REPLIES)
        return;
    line->thread = line->thread == CBBLineGump::COLLAPSED ? CBBLineGump::EXPANDED : CBBLineGump::COLLAPSED;
    // Folding can take the top row away with the replies; the anchor then moves to the thread's
    // own line, which always has a row.
    if (topLine && !InTree(topLine))
        topLine = LineOf(topLine->parentMessage);
    line->Redraw();
    Relayout();
}

void CBBGump::ScrollUp()
{
    const std::vector<CBBLineGump*> tree = TreeLines();
    const auto at = std::find(tree.begin(), tree.end(), topLine);
    if (at == tree.end() || at == tree.begin())
        return;
    topLine = *(at - 1);
    Relayout();
}

void CBBGump::ScrollDown()
{
    const std::vector<CBBLineGump*> tree = TreeLines();
    const auto at = std::find(tree.begin(), tree.end(), topLine);
    // Stops only when the last row is the top one, so the list can be scrolled until a single row
    // is left in view.
    if (at == tree.end() || at + 1 == tree.end())
        return;
    topLine = *(at + 1);
    Relayout();
}

void CBBGump::OnScroll(int position, int range, CGump*)
{
    const std::vector<CBBLineGump*> tree = TreeLines();
    if (range <= 0 || tree.empty())
        return;
    // Scales the thumb's position to a row index. With 10 rows and a range of 9, position 5 gives
    // 50 / 9 = 5, while position 9 gives 10 and is clamped to 9, the last row.
    const int index =
        std::clamp(std::clamp(position, 0, range) * int(tree.size()) / range, 0, int(tree.size()) - 1);
    topLine = tree[size_t(index)];
    Relayout();
}

void CBBGump::NewPost()
{
    CContainerObj* board = Board();
    if (board)
        CBBMsgGump::OpenComposer(board, 0, std::u16string());
}

void CBBGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    dragging = true;
    // The capture keeps the drag and the release coming here when the pointer leaves the window.
    CGumpManager::SetCapture(this);
}

void CBBGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CBBGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CBBGump::OnRButtonUp(int, int)
{
    if (closing)
        return;
    CGumpManager::ReleaseCaptureOf(this);
    // Set before the contents are deleted, because RemoveMessage checks it and would otherwise
    // take lines out one by one, with a new layout each time.
    boardClosing = true;
    // The board's messages are the server's to send again when it opens next.
    if (CContainerObj* board = Board())
        board->DeleteContents();
    CGumpManager::DeleteLater(this);
}

// --- CBBLineGump ---------------------------------------------------------------------------------

CBBLineGump::CBBLineGump(CBBGump* owningBoard, CDynamicObj* item, CDynamicObj* parent,
                         const std::u16string& line)
    : CGump(parent ? CBBGump::LIST_LEFT + CBBGump::REPLY_INDENT : CBBGump::LIST_LEFT, CBBGump::LIST_TOP,
            nullptr, item, 1, 0, 0)
{
    name = "bbline gump";
    board = owningBoard;
    message = item;
    parentMessage = parent;
    // The serials are kept beside the pointers because the body request is built from them; a
    // parent serial of 0 marks a line that starts a thread.
    messageSerial = item ? item->serial : 0;
    parentSerial = parent ? parent->serial : 0;
    text = line;
    width = parent ? REPLY_WIDTH : TOP_WIDTH;
    height = CBBGump::LINE_HEIGHT;
    pitch = width;
    MakeFrame(0, width, height);
    Redraw();
}

void CBBLineGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    ArtToBitmap(BACKGROUND_ART, 18, 0, frame);
    if (thread != NO_REPLIES)
        ArtToBitmap(thread == COLLAPSED ? COLLAPSED_ART : EXPANDED_ART, 0, 0, frame);
    UnicodeFontScope font(CBBGump::TITLE_FONT);
    int w = 0, h = 0, third = 0;
    render::UnicodeCalcInfo(text.c_str(), &w, &h, &third);
    // The text starts past the box's width whether or not a box is drawn, so lines with and
    // without replies line up.
    const int textX = 24 + render::GumpArt::GetWidth(BOX_SIZE_ART);
    render::UnicodeDrawStringEllips(frame.pixels.data(), frame.width, text.c_str(), textX, (height - h) / 2,
                                    CBBGump::TEXT_COLOUR, render::Rect{0, 0, frame.width, frame.height});
}

void CBBLineGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CBBLineGump::HitTest(int px, int py)
{
    // The whole rectangle takes clicks, empty pixels included. The visible test matters because
    // folded and scrolled-out lines keep their positions outside the list.
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

void CBBLineGump::OnLButtonDown(int px, int py)
{
    if (board)
        board->BringToFront(false);
    pressX = px;
    pressY = py;
    buttonDown = true;
    int boxW = 0, boxH = 0;
    render::GumpArt::GetSize(BOX_SIZE_ART, boxW, boxH);
    // Remembered from the press, since OnHoverTick decides later and gets no coordinates.
    pressOnBox = px >= 0 && py >= 0 && px < boxW && py < boxH;
    dragStarted = false;
    CGumpManager::SetCapture(this);
    CountPressWithinDoubleClickTime(clickState, clickTime);
}

void CBBLineGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown || !board)
        return;
    // A click's small tremor must not nudge the board.
    if (!dragStarted && (std::abs(px - pressX) > bulletinboard_detail::DRAG_DISTANCE ||
                         std::abs(py - pressY) > bulletinboard_detail::DRAG_DISTANCE)) {
        dragStarted = true;
        // With the count cleared, the release that ends the drag neither toggles the thread nor
        // asks for the body.
        clickState = 0;
    }
    if (dragStarted)
        board->MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CBBLineGump::OnLButtonUp(int px, int)
{
    buttonDown = false;
    dragStarted = false;
    CGumpManager::ReleaseCaptureOf(this);
    if (!board)
        return;
    // A count of 2 is a double click and asks for the message's body, wherever on the line it
    // fell.
    if (clickState == 2) {
        clickState = 0;
        BoardWindows::RequestBody(this);
        return;
    }
    // A single click left of TOGGLE_X acts at once, and clearing the count keeps OnHoverTick from
    // toggling the thread back. Further right the count stays at 1, waiting for a second press or
    // for the time to run out.
    if (clickState == 1 && px < TOGGLE_X) {
        clickState = 0;
        board->Toggle(this);
    }
}

void CBBLineGump::OnHoverTick()
{
    // A first click whose double-click time ran out: held, it drags the board; released on the
    // box, it opens or folds the thread.
    if (clickState != 1 || TickDiff(GetTime(), clickTime) < Shell().DoubleClickTime())
        return;
    // Cleared before acting, so the next ticks stop at the test above and a release after a long
    // hold does nothing more.
    clickState = 0;
    if (buttonDown)
        dragStarted = true;
    else if (pressOnBox && board)
        board->Toggle(this);
}

void CBBLineGump::OnRButtonUp(int px, int py)
{
    // A right click on a line closes the whole board, as one on the board itself does.
    if (board)
        board->OnRButtonUp(px, py);
}

// --- BoardWindows --------------------------------------------------------------------------------

namespace BoardWindows {

// One state for all boards, so only one body request can be under way at a time, whichever window
// it came from.
State& state()
{
    static State s;
    return s;
}

void RequestBody(CBBLineGump* line)
{
    State& s = state();
    if (s.bodyPending || !line || !line->board)
        return;
    CContainerObj* board = line->board->Board();
    if (!board)
        return;
    // Set only after every early return, so a refused request never blocks the next one. The
    // parent's serial waits here for boardMessage, which hands it to the message window.
    s.bodyPending = true;
    s.pendingReplyTo = line->parentSerial;
    PacketBuffer buffer(16);
    BuildBoardRequest(buffer, BoardMessages::REQUEST_BODY, board->serial, line->messageSerial);
    SendPacket(buffer);
}

// Drops the wait for an answer, so the next double click can ask again.
void ForgetBodyRequest()
{
    State& s = state();
    s.bodyPending = false;
    s.pendingReplyTo = 0;
}

// Returns true when an open board window took the change, even if nothing had to be done. An item
// still in the container but without a line gets a summary request; one that died or moved
// elsewhere loses its line. LineOf only compares the pointer, so a dead item is never read there.
bool ContainerChanged(CContainerObj* container, CDynamicObj* item)
{
    CBBGump* window = CBBGump::Of(container);
    if (!window)
        return false;
    if (item && gamewin::Live(item) && item->container == container) {
        if (!window->LineOf(item)) {
            PacketBuffer buffer(16);
            BuildBoardRequest(buffer, BoardMessages::REQUEST_SUMMARY, container->serial, item->serial);
            SendPacket(buffer);
        }
    } else if (CBBLineGump* line = window->LineOf(item)) {
        window->RemoveMessage(line);
    }
    return true;
}

} // namespace BoardWindows

void BoardWindowMessages::openBoard(CDynamicObj* board, const std::u16string& title)
{
    if (!board || !board->IsContainer())
        return;
    auto* container = static_cast<CContainerObj*>(static_cast<CObj*>(board));
    // A board the server opens again is the player's way back to it: raised, and pulled back
    // whole onto the screen wherever it was left.
    if (CBBGump* open = CBBGump::Of(container)) {
        open->BringToFront(false);
        open->ClampToScreen();
        return;
    }
    CGumpManager::AddGump(new CBBGump(container, title), nullptr);
}

void BoardWindowMessages::boardSummary(CContainerObj* board, CDynamicObj* message, CDynamicObj* parent,
                                       const BoardPostTexts& texts)
{
    // A summary that arrives after the window was closed is dropped.
    if (CBBGump* window = CBBGump::Of(board))
        window->AddMessage(message, parent, texts);
}

void BoardWindowMessages::boardMessage(CDynamicObj* message, const BoardPostTexts& texts,
                                       const std::vector<std::u16string>& lines)
{
    BoardWindows::State& s = BoardWindows::state();
    // Copied before the state is cleared, as the message window below still needs it.
    const uint32_t replyTo = s.pendingReplyTo;
    s.bodyPending = false;
    s.pendingReplyTo = 0;
    // Left set, the flag would refuse every later body request of the run.
    if (!message)
        return;
    auto* view = new CBBMsgGump(0, 0, message, false, replyTo, texts);
    for (const std::u16string& line : lines)
        view->AppendLine(line);
    // The lines are all appended first, so the text is drawn once, before the window goes on the
    // screen.
    view->RedrawText();
    CGumpManager::AddGump(view, nullptr);
}
