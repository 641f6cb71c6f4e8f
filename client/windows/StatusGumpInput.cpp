// The status window under the mouse: targeting its mobile, clicks, drags with snapping into bar
// groups, renaming; and the status windows as the messages and the party reach them.
#include "windows/StatusGump.h"

#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/MapGump.h"
#include "gumps/WorldInput.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "platform/Clock.h"
#include "windows/PartyRoster.h"
#include "windows/ShopGump.h"
#include "windows/SpellbookGump.h"
#include "windows/StatusBarSlots.h"
#include "windows/TargetGump.h"
#include "world/Facets.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace statusinput_detail {

// A press turns into a drag once the pointer is more than this many pixels away on either axis: 4
// pixels across still counts as a click, 5 start the drag.
constexpr int DRAG_THRESHOLD = 4;

} // namespace statusinput_detail

using namespace statusinput_detail;

// --- groups --------------------------------------------------------------------------------------

CStatusGump* CStatusGump::GroupHead()
{
    // A head points at itself, so a null groupHead means that the window stands alone.
    return groupHead ? groupHead : this;
}

// Returns a copy of the chain, so callers may move, raise or delete the windows while they go
// through it. The walk gives up at 64 windows and so ends even if the chain were to loop.
std::vector<CStatusGump*> CStatusGump::Members()
{
    std::vector<CStatusGump*> out;
    for (CStatusGump* m = GroupHead(); m && out.size() < 64; m = m->groupNext) {
        out.push_back(m);
        if (!groupHead)
            break;
    }
    return out;
}

// Only a head answers, because RecomputeExtremes is run on the head and the other members'
// extremes are not kept up. The results are the top left corners of the outermost bars, so a
// caller that wants the group's right or bottom edge still has to add a bar's size. On false the
// arguments stay untouched.
bool CStatusGump::VisibleBarParts(int& leftX, int& rightX, int& topY, int& bottomY)
{
    if (groupHead != this || !leftmost || !rightmost || !topmost || !bottommost)
        return false;
    leftX = leftmost->x;
    rightX = rightmost->x;
    topY = topmost->y;
    bottomY = bottommost->y;
    return true;
}

// Has to be called on the head, where VisibleBarParts looks for the result, and again after a
// member joins, leaves or moves. Bars at x 100, 300 and 200 give 100 as leftmost and 300 as
// rightmost; on a tie the bar found first stays.
void CStatusGump::RecomputeExtremes()
{
    leftmost = rightmost = topmost = bottommost = this;
    for (CStatusGump* m : Members()) {
        if (m->x < leftmost->x)
            leftmost = m;
        if (m->x > rightmost->x)
            rightmost = m;
        if (m->y < topmost->y)
            topmost = m;
        if (m->y > bottommost->y)
            bottommost = m;
    }
}

// Takes this window out of both structures that hold a group: the chain from groupHead through
// groupNext, and the four neighbour links. The others keep their places on the screen. In a chain
// A, B, C, when A leaves, B becomes the head of B and C; when C leaves next, B is alone and is in
// no group any more.
void CStatusGump::Ungroup()
{
    // The head of what remains; it stays null when this window was in no group, and then nothing
    // is left to repair.
    CStatusGump* rest = nullptr;
    if (groupHead) {
        if (groupHead == this) {
            rest = groupNext;
            // When the head leaves, each remaining member must be pointed at the new head, or
            // GroupHead would still lead to the window that left.
            for (CStatusGump* m = rest; m; m = m->groupNext)
                m->groupHead = rest;
        } else {
            rest = groupHead;
            // The chain runs one way only, so the member before this one has to be searched for
            // from the head.
            for (CStatusGump* m = groupHead; m; m = m->groupNext)
                if (m->groupNext == this) {
                    m->groupNext = groupNext;
                    break;
                }
        }
    }
    // A neighbour's link is cleared only if it really points back here; one that already leads to
    // another bar is left alone.
    if (left && left->right == this)
        left->right = nullptr;
    if (right && right->left == this)
        right->left = nullptr;
    if (top && top->bottom == this)
        top->bottom = nullptr;
    if (bottom && bottom->top == this)
        bottom->top = nullptr;
    left = right = top = bottom = nullptr;
    groupHead = groupNext = nullptr;
    leftmost = rightmost = topmost = bottommost = nullptr;
    snapSide = SNAP_NONE;
    if (!rest)
        return;
    // A single remaining bar is no group: with groupHead cleared it can snap to other bars again,
    // which OnMouseDrag and OnLButtonUp allow only without a head.
    if (!rest->groupNext) {
        rest->groupHead = nullptr;
        rest->left = rest->right = rest->top = rest->bottom = nullptr;
        rest->leftmost = rest->rightmost = rest->topmost = rest->bottommost = nullptr;
    } else {
        rest->RecomputeExtremes();
    }
}

// Appends this bar to the group of the target that FindSnapTarget chose, using the snapSide it
// stored. This bar must be in no group when it gets here, since its own groupHead and groupNext
// are overwritten; OnLButtonUp checks that.
void CStatusGump::JoinSnapTarget()
{
    CStatusGump* t = snapTarget;
    snapTarget = nullptr;
    if (!t || t->closing || t == this)
        return;
    // A target that stood alone becomes the head of a new group and points at itself, as GroupHead
    // and VisibleBarParts expect.
    if (!t->groupHead) {
        t->groupHead = t;
        t->groupNext = nullptr;
    }
    CStatusGump* head = t->groupHead;
    CStatusGump* last = head;
    while (last->groupNext)
        last = last->groupNext;
    last->groupNext = this;
    groupHead = head;
    groupNext = nullptr;
    // The new neighbour, and the neighbours across the corner that now touch this bar too.
    const auto link = [](CStatusGump* a, KeptPtr<CStatusGump> CStatusGump::*aSide, CStatusGump* b,
                         KeptPtr<CStatusGump> CStatusGump::*bSide) {
        // Both sides are set or neither is, so links stay mutual, and a side already in use is not
        // taken over. A null bar is accepted, which lets the corner cases below pass a neighbour
        // that may not exist.
        if (a && b && !(a->*aSide) && !(b->*bSide)) {
            a->*aSide = b;
            b->*bSide = a;
        }
    };
    switch (snapSide) {
    case SNAP_RIGHT:
        // The corner links in one case: this bar sits right of t, and t->top has a bar on its own
        // right. That bar lies directly above this one, so its bottom and this bar's top are
        // joined. The other three sides work the same way, turned round.
        link(t, &CStatusGump::right, this, &CStatusGump::left);
        if (t->top)
            link(t->top->right, &CStatusGump::bottom, this, &CStatusGump::top);
        if (t->bottom)
            link(t->bottom->right, &CStatusGump::top, this, &CStatusGump::bottom);
        break;
    case SNAP_LEFT:
        link(t, &CStatusGump::left, this, &CStatusGump::right);
        if (t->top)
            link(t->top->left, &CStatusGump::bottom, this, &CStatusGump::top);
        if (t->bottom)
            link(t->bottom->left, &CStatusGump::top, this, &CStatusGump::bottom);
        break;
    case SNAP_BELOW:
        link(t, &CStatusGump::bottom, this, &CStatusGump::top);
        if (t->left)
            link(t->left->bottom, &CStatusGump::right, this, &CStatusGump::left);
        if (t->right)
            link(t->right->bottom, &CStatusGump::left, this, &CStatusGump::right);
        break;
    case SNAP_ABOVE:
        link(t, &CStatusGump::top, this, &CStatusGump::bottom);
        if (t->left)
            link(t->left->top, &CStatusGump::right, this, &CStatusGump::left);
        if (t->right)
            link(t->right->top, &CStatusGump::left, this, &CStatusGump::right);
        break;
    default:
        break;
    }
    head->RecomputeExtremes();
}

uint8_t StatusWindows::SnapSideFor(int px, int py, int tx, int ty)
{
    const int dx = px - tx, dy = py - ty;
    // Equal distances count as horizontal, and a distance of 0 as right or below. Offsets (30,
    // -10) give right, (5, -20) above, (10, 10) right and (0, 0) right.
    if (std::abs(dx) >= std::abs(dy))
        return dx >= 0 ? CStatusGump::SNAP_RIGHT : CStatusGump::SNAP_LEFT;
    return dy >= 0 ? CStatusGump::SNAP_BELOW : CStatusGump::SNAP_ABOVE;
}

// Runs on each drag step of a small bar outside any group and starts afresh each time, so a target
// that is no longer near is dropped. The first window in list order that qualifies wins, not the
// nearest. The bar is moved into place at once, but it joins the group only on release.
void CStatusGump::FindSnapTarget()
{
    snapTarget = nullptr;
    snapSide = SNAP_NONE;
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (g == this || !g->IsStatusGump() || !g->visible || g->closing)
            continue;
        auto* t = static_cast<CStatusGump*>(g);
        // Near enough means that the corners are at most one target size apart on both axes. For a
        // target at (100, 50) of 150 by 40 and this bar at (240, 60), the distances 140 and 10
        // pass, the side is right, and the bar lands at (250, 50).
        if (!t->IsSmall() || std::abs(x - t->x) > t->width || std::abs(y - t->y) > t->height)
            continue;
        const uint8_t side = StatusWindows::SnapSideFor(x, y, t->x, t->y);
        const CStatusGump* taken = side == SNAP_RIGHT   ? t->right
                                   : side == SNAP_LEFT  ? t->left
                                   : side == SNAP_BELOW ? t->bottom
                                                        : t->top;
        // An occupied side rules the whole target out; no other side of it is tried, and the
        // search goes on with the next window.
        if (taken)
            continue;
        snapTarget = t;
        snapSide = side;
        // Right and below step by the target's size, left and above by this bar's own, so that the
        // edges meet even when the two sizes differ.
        const int nx = side == SNAP_RIGHT ? t->x + t->width : side == SNAP_LEFT ? t->x - width : t->x;
        const int ny = side == SNAP_BELOW ? t->y + t->height : side == SNAP_ABOVE ? t->y - height : t->y;
        MoveTo(nx, ny, true, nullptr, false);
        return;
    }
}

// --- the mouse -----------------------------------------------------------------------------------

void CStatusGump::TargetMobile()
{
    WorldInputServices& input = worldinput::Services();
    CMobile* live = LiveMobile();
    if (!live)
        return;
    bool confirm = false;
    // The question comes up only when the option is on and the facet calls for it. Target mode 1
    // asks unless the mobile is not innocent, mode 2 unless it is not hostile; in other modes the
    // target is answered straight away.
    if (Options::state().NotorietyQuery && GetUsesNotoQueryByFacetId()) {
        if (input.targetMode() == 1)
            confirm = !live->IsNotInnocent();
        else if (input.targetMode() == 2)
            confirm = !live->IsNotHostile();
    }
    if (confirm) {
        // Targeting is suspended before the question opens, and no answer is sent from here in
        // that case.
        input.suspendTargeting();
        ConfirmCriminalAction(serial);
    } else {
        input.answerTarget(live);
    }
}

void CStatusGump::OnLButtonDown(int px, int py)
{
    buttonDown = true;
    pressX = px;
    pressY = py;
    if (worldinput::Services().targeting())
        TargetMobile();
    // The other members come forward first and this window last, so the whole group rises and the
    // pressed bar ends on top.
    for (CStatusGump* m : Members())
        if (m != this)
            m->BringToFront(false);
    BringToFront(false);
    // State 1 is a first press that may still become a double click or a drag, state 2 a second
    // press that OnLButtonUp turns into a double click. The time is that of the press, not of the
    // release.
    clickState = clickState == 1 ? 2 : 1;
    clickTime = GetTime();
}

void CStatusGump::OnMouseDrag(int px, int py)
{
    if (!dragStarted) {
        // Only a first press can pass the threshold, so a shaky second press remains a double
        // click. ResolvePendingClick can also set dragStarted, and then the window moves without
        // the threshold.
        if (clickState != 1 ||
            (std::abs(px - pressX) <= DRAG_THRESHOLD && std::abs(py - pressY) <= DRAG_THRESHOLD))
            return;
        dragStarted = true;
    }
    // The other members follow by the distance this window really moved, not by the distance asked
    // for. If MoveBy went only 6 of 10 pixels, they move 6 too and the group keeps its shape.
    const int oldX = x, oldY = y;
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
    if (groupHead) {
        const int dx = x - oldX, dy = y - oldY;
        for (CStatusGump* m : Members())
            if (m != this)
                m->MoveBy(dx, dy, true, nullptr, false);
        groupHead->RecomputeExtremes();
    } else if (IsSmall()) {
        FindSnapTarget();
    }
}

// Joining happens here and not during the drag, so a bar can be pulled away from a target again
// before the button is let go. After a drag the click count starts over; after a plain first click
// state 1 stays, waiting for a second press or for OnHoverTick.
void CStatusGump::OnLButtonUp(int, int)
{
    if (Shell().KeyModifiers().alt)
        Ungroup();
    if (snapTarget && !groupHead)
        JoinSnapTarget();
    snapTarget = nullptr;
    CGumpManager::ReleaseCaptureOf(this);
    buttonDown = false;
    if (dragStarted) {
        dragStarted = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        DoubleClick();
    }
}

void CStatusGump::DoubleClick()
{
    if (!IsSmall()) {
        Ungroup();
        return;
    }
    // The player's own bar opens its big form in place and stays in its group; a double click
    // on the big form takes it out.
    if (IsPlayer()) {
        ToBig();
        return;
    }
    if (CMobile* live = LiveMobile(); live && Shell().InWorld())
        DoubleClickObject(live);
}

void CStatusGump::OnHoverTick()
{
    // The time runs from the press, so this also ends a first click whose button is still held.
    if (clickState == 1 && GetTime() - clickTime > Shell().DoubleClickTime())
        ResolvePendingClick();
}

// No hover tick ends a first click once the pointer is off the window: leaving ends it at once, so
// a press on coming back is a first one again.
void CStatusGump::OnMouseLeave()
{
    ResolvePendingClick();
    CGump::OnMouseLeave();
}

void CStatusGump::ResolvePendingClick()
{
    if (clickState != 1)
        return;
    clickState = 0;
    // With the button still down, the press becomes a drag. OnMouseDrag starts one only from state
    // 1, which was just cleared, so without this a window held for a while could not be moved.
    if (buttonDown)
        dragStarted = true;
}

void CStatusGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    for (CStatusGump* m : Members())
        CGumpManager::DeleteLater(m);
}

void CStatusGump::OnMouseOver(int, int)
{
    Shell().SetPointerCursor(0);
    // The world marks the mobile while the pointer rests on its window.
    CPlayerMobile* player = CObjectManager::state().lists.player;
    // Repaints the mobile only when the mark changes, not on each mouse move. The window is
    // compared as well as the serial, because ForgetHovered later clears the mark only for the
    // window stored here.
    if (!player || (player->highlightSerial == serial && player->highlightWindow == this))
        return;
    player->highlightSerial = serial;
    player->highlightWindow = this;
    if (CMobile* live = LiveMobile())
        live->DirtyRect();
}

// --- renaming ------------------------------------------------------------------------------------

void CStatusGump::OnEnter()
{
    if (!nameField)
        return;
    const std::string text = nameField->GetText();
    // Zero means an acceptable name. Otherwise the field stays open with its text, and nothing is
    // sent.
    if (ValidateName(text.c_str()) != 0) {
        CGumpManager::OpenModalMessage("Unacceptable name.", nullptr, false, false, false);
        return;
    }
    PacketBuffer buffer(40);
    BuildRenameMobile(buffer, serial, text);
    SendPacket(buffer);
    CGumpManager::CommitFocus();
    CGumpManager::DeleteLater(nameField);
    nameField = nullptr;
    // The field emptied the record's name; left empty, the bar would paint nothing at all until
    // the server's next status block. The sent name shows meanwhile, as the field showed it.
    const size_t length = std::min<size_t>(text.size(), NAME_LENGTH);
    // Copies at most NAME_LENGTH bytes and zeroes the rest of the array, so no tail of a longer
    // earlier name remains: "Rex" fills three bytes and zeros follow.
    std::memcpy(record.name, text.data(), length);
    std::fill(record.name + length, record.name + sizeof record.name, '\0');
    Redraw();
}

// --- the windows as the messages reach them ------------------------------------------------------

namespace StatusWindows {

CStatusGump* FindBySerial(uint32_t serial)
{
    // Windows already closing are passed over, so Open can make a new window for a serial whose
    // old one is still on its way out.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsStatusGump() && !g->closing && static_cast<CStatusGump*>(g)->serial == serial)
            return static_cast<CStatusGump*>(g);
    return nullptr;
}

CStatusGump* Open(CMobile* mobile, bool startSmall)
{
    if (!mobile)
        return nullptr;
    // An open window keeps the form it has; startSmall counts only for a new one.
    if (CStatusGump* open = FindBySerial(mobile->serial)) {
        open->visible = true;
        open->BringToFront(false);
        open->ClampToScreen();
        return open;
    }
    auto* window = new CStatusGump(mobile, startSmall);
    CGumpManager::AddGump(window, nullptr);
    window->Redraw();
    return window;
}

CStatusGump* ShowFromPaperdoll(CMobile* mobile, bool startSmall)
{
    if (!mobile)
        return nullptr;
    CStatusGump* open = FindBySerial(mobile->serial);
    if (!open)
        return Open(mobile, startSmall);
    if (open->IsSmall() && open->IsPlayer())
        open->ToBig();
    open->MoveToPartySlot();
    open->visible = true;
    open->ClampToScreen();
    open->BringToFront(false);
    open->Ungroup();
    return open;
}

void StatusChanged(uint32_t serial, bool objectKnown, bool rename, int pairs)
{
    if (!objectKnown) {
        TargetBars::CloseAll();
        return;
    }
    if (pairs & STATUS_PAIR_HITS)
        TargetBars::StatusChanged(serial);
    const StatusRecord& latest = WorldMessages::state().status;
    // The shared record holds the last block received, whoever it was for, so the serial must
    // match before it is copied into a window.
    const bool blockArriving = WorldMessages::state().statusBlockArriving && latest.serial == serial;
    CMobile* mobile = worldmsg::FindMobile(serial);
    // A repaint may answer a pending target cursor, which is the world's to act on.
    ForEachGump(CGumpManager::Head(), GumpWalk::Down, [&](CGump* g) {
        if (!g->IsStatusGump() || g->closing)
            return;
        auto* window = static_cast<CStatusGump*>(g);
        if (window->serial != serial)
            return;
        // A status block replaces the record whole, even one equal to the block before (the
        // pairs may have changed in between). An attribute message gives only its own pairs: the
        // mobile's others can be older than the last block (one of version 0 leaves them).
        if (blockArriving) {
            window->record = latest;
        } else if (mobile) {
            StatusRecord& r = window->record;
            if (pairs & STATUS_PAIR_HITS) {
                r.hits = static_cast<uint16_t>(mobile->hits);
                r.hitsMax = static_cast<uint16_t>(mobile->hitsMax);
            }
            if (pairs & STATUS_PAIR_MANA) {
                r.mana = static_cast<uint16_t>(mobile->mana);
                r.manaMax = static_cast<uint16_t>(mobile->manaMax);
            }
            if (pairs & STATUS_PAIR_STAMINA) {
                r.stamina = static_cast<uint16_t>(mobile->stamina);
                r.staminaMax = static_cast<uint16_t>(mobile->staminaMax);
            }
        }
        // Comes after the record is copied: opening the field empties the record's name, and a
        // later copy would put the old name back behind it.
        if (rename)
            window->BeginRename();
        window->Redraw();
    });
    if (latest.serial != serial || !worldmsg::IsPlayerSerial(serial))
        return;
    // The bill shows what the player can spend, and a tithing book what the player has tithed.
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (g->closing)
            continue;
        if (g->IsShopGump()) {
            auto* shop = static_cast<CShopGump*>(g);
            shop->billSecondNumber = static_cast<uint16_t>(latest.gold & 0xFFFF);
            if (CBillGump* bill = shop->Bill())
                bill->Redraw();
        } else if (latest.version >= 4 && g->IsSpellbookGump()) {
            auto* book = static_cast<CSpellbookGump*>(g);
            if (book->GetBookType() == CSpellbookGump::TITHING_BOOK)
                book->Redraw();
        }
    }
}

void StatLocksChanged(uint32_t serial, int strength, int dexterity, int intelligence)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!g->IsStatusGump() || g->closing || static_cast<CStatusGump*>(g)->serial != serial)
            continue;
        auto* window = static_cast<CStatusGump*>(g);
        const int states[3] = {strength, dexterity, intelligence};
        for (int i = 0; i < 3; ++i) {
            // States outside 0 to 2 count as 0, so 3 and -1 both become raise. They are stored
            // even when the window has no lock buttons.
            window->lockStates[i] = static_cast<uint32_t>(states[i] >= 0 && states[i] <= 2 ? states[i] : 0);
            if (window->lockButtons[i])
                window->lockButtons[i]->visible = true;
        }
        window->UpdateStatLockButtons();
    }
}

void PartyChanged()
{
    for (int row = 0; row < PartyRoster::SIZE; ++row) {
        const uint32_t serial = PartyRoster::Serial(row);
        // Only windows already open are arranged; a row with serial 0 or a member without a window
        // is passed over, and no window is opened.
        CStatusGump* window = serial ? FindBySerial(serial) : nullptr;
        // A member out of sight keeps its bar where it is: its spell buttons would have no target.
        if (!window || !CObjectManager::GetObjBySerial(serial))
            continue;
        window->MoveToPartySlot();
        window->AddPartyButtons();
        window->visible = true;
        window->ClampToScreen();
    }
}

void CloseAll(uint32_t serial)
{
    // The walk reads g->next after DeleteLater, so it relies on the window staying in memory until
    // later.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsStatusGump() && (serial == 0 || static_cast<CStatusGump*>(g)->serial == serial))
            CGumpManager::DeleteLater(g);
}

void RedrawAll()
{
    ForEachGump(CGumpManager::Head(), GumpWalk::Down, [](CGump* g) {
        if (g->IsStatusGump() && !g->closing)
            static_cast<CStatusGump*>(g)->Redraw();
    });
}

void ForgetHovered(CStatusGump* window)
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    // If the pointer has already moved on to another status window, the mark belongs to that one
    // and must stay. The window passed in must still be usable, as its mobile is looked up below.
    if (!player || player->highlightWindow != window)
        return;
    player->highlightSerial = 0;
    player->highlightWindow = nullptr;
    if (CMobile* live = window->LiveMobile())
        live->DirtyRect();
}

} // namespace StatusWindows
