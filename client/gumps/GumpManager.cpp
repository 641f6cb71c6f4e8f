/*
 * Keeps the client's windows as a tree of gumps, with the top level in a doubly linked list and
 * the shared state behind state(). New gumps go in at the head and hit tests walk from there, so
 * the head is the front. Focus, modal, capture and the slots are handles beside the list. A gump
 * closed through DeleteLater is marked and queued, and Update empties that queue before it runs
 * the gumps, while the bulk closers delete at once. The rest fits the back buffer, save buffer and
 * game area to the screen. startup resets the state, so it has to come before gumps are added.
 */
#include "gumps/GumpManager.h"

#include "gumps/BarkGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/MissileGump.h"
#include "world/Sequence.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManagerState.h"
#include "gumps/GumpShell.h"
#include "gumps/InputWindow.h"
#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// Asks the registry about the address without touching the gump, so it can be given a pointer
// whose gump may be gone.
bool Live(const CGump* gump)
{
    return gump && PointerRegistry::state().IsValid(gump);
}

// Takes a gump out of whatever sibling list it is in (a second AddGump must not corrupt a list).
void Unlink(CGump* gump)
{
    GumpManagerState& s = CGumpManager::state();
    // References, so the edits below change the real ends of the list, be it the parent's or the
    // top level. The gump's parent must therefore still name the list it is in.
    CGump*& head = gump->parent ? gump->parent->firstChild : s.head;
    CGump*& tail = gump->parent ? gump->parent->lastChild : s.tail;
    // Neither the head nor after anything means it is in no list, as with a new gump, and the ends
    // must not be changed.
    if (head != gump && !gump->prev)
        return;
    // A gump alone in its list passes both this test and the one for the tail, leaving both ends
    // null.
    if (head == gump)
        head = gump->next;
    if (tail == gump)
        tail = gump->prev;
    if (gump->prev)
        gump->prev->next = gump->next;
    if (gump->next)
        gump->next->prev = gump->prev;
    gump->prev = gump->next = nullptr;
}

// Deletes every top-level gump the predicate picks; a destructor that deletes other gumps leaves
// the walk nothing freed to visit.
template <class Pick> void CloseWhere(Pick pick)
{
    ForEachGump(CGumpManager::state().head, GumpWalk::Down, [&pick](CGump* g) {
        if (pick(g))
            delete g;
    });
}

} // namespace

GumpManagerState& CGumpManager::state()
{
    // Built on the first call, so code that runs during static initialisation also finds it ready.
    static GumpManagerState s;
    return s;
}

void CGumpManager::startup()
{
    VTReport::print("CGumpManager::startup(): begin.\n");
    GumpManagerState& s = CGumpManager::state();
    // Forgets whatever the old state held without deleting it, so gumps still listed would be
    // lost; shutdown has to come before a second startup.
    s = GumpManagerState{};
    // The constant is in bytes and the buffer in pixels, hence the division.
    s.saveBuffer.assign(START_SAVE_BUFFER_BYTES / sizeof(render::Pixel), 0);
}

void CGumpManager::shutdown()
{
    VTReport::print("CGumpManager::shutdown(): begin.\n");
    GumpManagerState& s = CGumpManager::state();
    {
        // At exit no window's end opens another (the movie chain) or hands the focus on.
        Teardown teardown;
        // The loop ends only because a gump's destructor takes it off the list; if the head stayed
        // put, the same gump would be deleted again.
        while (s.head)
            delete s.head;
    }
    // Deleting null does nothing, so this also holds when there is no tooltip.
    delete s.tooltip.get();
    s.tooltip = nullptr;
    s.helpText = nullptr;
    s.pendingDelete.clear();
    Shell().ReleaseBackBuffer();
    s.saveBuffer.clear();
    // clear alone keeps the memory; this asks for it to be given back.
    s.saveBuffer.shrink_to_fit();
    s.savedRows.clear();
    s.savedRows.shrink_to_fit();
    s.savedRowList.clear();
    s.writtenRowList.clear();
    s.savedRects.clear();
    s.heldChanges.reset();
    s.iconCells.clear();
}

// Puts the gump in front of its siblings: adding C to A, B gives C, A, B, and adding B again moves
// it to the front. A null parent means the top level.
void CGumpManager::AddGump(CGump* gump, CGump* parent)
{
    if (!gump)
        return;
    // Must come before parent is overwritten, since Unlink finds the old list through it.
    Unlink(gump);
    gump->prev = nullptr;
    gump->parent = parent;
    CGump*& head = parent ? parent->firstChild : CGumpManager::state().head;
    CGump*& tail = parent ? parent->lastChild : CGumpManager::state().tail;
    gump->next = head;
    if (head)
        head->prev = gump;
    head = gump;
    // Only a list that was empty has no tail yet; otherwise the last gump stays the last.
    if (!tail)
        tail = gump;
}

CGump* CGumpManager::Head()
{
    return CGumpManager::state().head;
}

CGump* CGumpManager::Tail()
{
    return CGumpManager::state().tail;
}

// Returns the front gump under a screen point, or the child its own GetGumpAt picks. The first
// gump that is hit decides, even if its answer is null; nothing behind it is asked.
CGump* CGumpManager::GetGumpAt(int x, int y, CGump* excluded, bool barkFilter)
{
    GumpManagerState& s = CGumpManager::state();
    if (s.modal.held()) {
        // The handle was set but its gump is gone. It is cleared and the search goes on through
        // the ordinary list, so a dead modal does not block the mouse for good.
        if (!s.modal) {
            VTReport::error(
                "CGumpManager::GetGumpAt: either pointer 'modalGump' is not valid, or the data it "
                "points to is not valid. setting 'modalGump = 0'.\n");
            s.modal = nullptr;
        } else {
            int mx = x, my = y;
            s.modal->ScreenToGumpCoords(mx, my);
            // A live modal takes the whole screen: a point outside it gives null, not the window
            // behind.
            return s.modal->HitTest(mx, my) ? s.modal->GetGumpAt(mx, my, excluded) : nullptr;
        }
    }
    for (CGump* g = s.head; g; g = g->next) {
        if (!VALIDATE_RAW_POINTER(g)) {
            VTReport::error(
                "CGumpManager::GetGumpAt: either pointer 'pGump' is not valid, or the data it points "
                "to is not valid. returning NULL.\n");
            return nullptr;
        }
        if (g == excluded || !g->visible || g->closing)
            continue;
        // The conversion changes its arguments, so each gump starts from a fresh copy of the
        // screen point.
        int gx = x, gy = y;
        g->ScreenToGumpCoords(gx, gy);
        if (!g->HitTest(gx, gy))
            continue;
        // With the filter on, a speech label that cannot be clicked is looked through and the
        // search goes on behind it.
        if (!barkFilter || !g->IsBark() || IsClickableBark(g))
            return g->GetGumpAt(gx, gy, excluded);
    }
    return nullptr;
}

void CGumpManager::Update()
{
    // Queued gumps go first and expired labels next, so neither gets another update. The closing
    // test below catches gumps queued while this walk is running.
    DeletePending();
    UpdateBarks();
    ForEachGump(CGumpManager::state().head, GumpWalk::Down, [](CGump* g) {
        if (!g->closing)
            g->Update();
    });
}

void CGumpManager::UpdateBarks()
{
    // Read once, so the labels are all judged against the same moment.
    const uint32_t now = GetTime();
    ForEachGump(CGumpManager::state().head, GumpWalk::Down, [now](CGump* g) {
        if (g->IsBark() && g->BarkExpired(now))
            delete g;
    });
}

// --- roles ---------------------------------------------------------------------------------------

void CGumpManager::SetFocus(CGump* gump)
{
    GumpManagerState& s = CGumpManager::state();
    // Setting the same focus again must not commit it, as that would tell the gump its input had
    // ended.
    if (gump == s.focus)
        return;
    // The old gump hears of its loss while the focus is empty, before the new one is in place.
    CommitFocus();
    s.focus = gump;
    if (CInputWindow* line = CInputWindow::Current())
        line->RedrawLine();
}

void CGumpManager::CommitFocus()
{
    GumpManagerState& s = CGumpManager::state();
    CGump* old = s.focus;
    if (!old)
        return;
    // Cleared before the callback, so a handler that comes back into CommitFocus finds no focus
    // and returns instead of being called again.
    s.focus = nullptr;
    // In teardown the focus is dropped without telling the gump, so its handler cannot start
    // anything new.
    if (!s.teardown)
        old->OnFocusCommitted();
    if (Shell().InWorld())
        if (CInputWindow* line = CInputWindow::Current())
            line->RedrawLine();
}

CGump* CGumpManager::GetFocus()
{
    return CGumpManager::state().focus;
}

void CGumpManager::SetModal(CGump* gump)
{
    CGumpManager::state().modal = gump;
}

CGump* CGumpManager::GetModal()
{
    return CGumpManager::state().modal;
}

void CGumpManager::SetMouseOn(CGump* gump)
{
    CGumpManager::state().mouseOn = gump;
}

CGump* CGumpManager::GetMouseOn()
{
    return CGumpManager::state().mouseOn;
}

void CGumpManager::SetHelpTextGump(CGump* gump)
{
    CGumpManager::state().helpText = gump;
}

CGump* CGumpManager::GetHelpTextGump()
{
    return CGumpManager::state().helpText;
}

CGump* CGumpManager::GetTooltipGump()
{
    return CGumpManager::state().tooltip;
}

CGump* CGumpManager::GetMenuBar()
{
    return CGumpManager::state().menuBar;
}

// A slot outside the enum's range is ignored here and reads as null in GetSlot, so neither touches
// memory beyond the array. Passing null empties a slot.
void CGumpManager::SetSlot(GumpSlot slot, CGump* gump)
{
    const int i = static_cast<int>(slot);
    if (i >= 0 && i < static_cast<int>(GumpSlot::Count))
        CGumpManager::state().slots[i] = gump;
}

CGump* CGumpManager::GetSlot(GumpSlot slot)
{
    const int i = static_cast<int>(slot);
    return i >= 0 && i < static_cast<int>(GumpSlot::Count) ? CGumpManager::state().slots[i] : nullptr;
}

void CGumpManager::SetCapture(CGump* gump)
{
    // Null is a plain release and passes without a report; a pointer the registry does not know is
    // reported and then treated as null.
    if (gump && !Live(gump)) {
        // The capture is the mouse manager's, kept here beside the other window roles: its refusal
        // is reported under the mouse manager's name.
        VTReport::error(
            "MouseManager::SetCapture: either pointer 'pCapture' is not valid, or the data it points "
            "to is not valid. setting 'pCapture = 0'.\n");
        gump = nullptr;
    }
    CGumpManager::state().capture = gump;
}

// Lets go only if this gump holds the role, so a window on its way out cannot end the modal state
// of another.
void CGumpManager::ReleaseModalOf(CGump* gump)
{
    if (GetModal() == gump)
        SetModal(nullptr);
}

void CGumpManager::ReleaseCaptureOf(CGump* gump)
{
    if (CGumpManager::state().capture == gump)
        CGumpManager::state().capture = nullptr;
}

CGump* CGumpManager::GetCapture()
{
    return CGumpManager::state().capture;
}

// --- deferred deletion ---------------------------------------------------------------------------

void CGumpManager::DeleteLater(CGump* gump)
{
    // A gump already closing is in the queue, so asking twice does not queue it twice.
    if (!Live(gump) || gump->closing)
        return;
    GumpManagerState& s = CGumpManager::state();
    gump->closing = true;
    // Capture held by the gump or by something inside it ends now, not at the delete, so the mouse
    // is not tied to a closing window in between.
    if (s.capture && gump->Holds(s.capture))
        s.capture = nullptr;
    s.pendingDelete.emplace_back(gump);
}

void CGumpManager::DeletePending()
{
    // Each destructor takes its gump (and the children it deletes) off the queue; one that went
    // by another road leaves a handle that reads null.
    GumpManagerState& s = CGumpManager::state();
    // Starts from the front on each pass instead of keeping an iterator, since one delete may take
    // several entries off the queue. A handle that reads null is erased by hand, so that entry
    // cannot stall the loop.
    while (!s.pendingDelete.empty()) {
        if (CGump* g = s.pendingDelete.front())
            delete g;
        else
            s.pendingDelete.erase(s.pendingDelete.begin());
    }
}

bool CGumpManager::IsPendingDelete(const CGump* gump)
{
    const auto& q = CGumpManager::state().pendingDelete;
    return std::find(q.begin(), q.end(), gump) != q.end();
}

// Remembers the flag it found, so teardowns can be nested: an inner one puts back true, and only
// the outermost puts back false.
CGumpManager::Teardown::Teardown() : m_saved(CGumpManager::state().teardown)
{
    CGumpManager::state().teardown = true;
}

CGumpManager::Teardown::~Teardown()
{
    CGumpManager::state().teardown = m_saved;
}

bool CGumpManager::InTeardown()
{
    return CGumpManager::state().teardown;
}

// --- look-ups ------------------------------------------------------------------------------------

CGump* CGumpManager::FindObjectGump(CObj* object, bool wantPaperdoll, bool wantShop, CGump* first,
                                    bool wantStatus)
{
    if (!object)
        return nullptr;
    // With no flag set, the search is for the object's ordinary window; paperdoll, shop and status
    // windows must be asked for.
    const bool noFlag = !wantPaperdoll && !wantShop && !wantStatus;
    const bool mobile = object->IsMobile();
    // Searches first, the siblings after it and their children, depth first. A closing window is
    // skipped together with its children.
    for (CGump* g = first; g; g = g->next) {
        // A window waiting for deletion is closed already: an open message for its object that
        // arrives before the safe point makes a new one instead of raising the one going away.
        if (g->closing)
            continue;
        // A vendor window keeps its vendor behind a checked handle rather than as its owner.
        if (g->ShownObject() == object) {
            // These two kinds match by object alone, whatever flags were given.
            if (g->IsCourseGump() || g->IsStackGump())
                return g;
            if (mobile) {
                if ((wantPaperdoll && g->IsPaperdoll()) || (wantShop && g->IsShopGump()) ||
                    (wantStatus && g->IsStatusGump()))
                    return g;
                if (noFlag && !g->IsPaperdoll() && !g->IsShopGump() && !g->IsStatusGump())
                    return g;
            } else if (object->IsContainer() && noFlag && g->IsContainerGump()) {
                return g;
            }
        } else if (!g->owner && mobile && g->IsStatusGump() &&
                   g->ownerSerial == static_cast<CDynamicObj*>(object)->serial) {
            // A status window without an owner is known by serial. The cast in the test above is
            // reached only for a mobile.
            return g;
        }
        if (CGump* found = FindObjectGump(object, wantPaperdoll, wantShop, g->firstChild, false))
            return found;
    }
    return nullptr;
}

// Finds the top-level window that shows where an object is: the paperdoll when a mobile holds it,
// otherwise the holder's container window. An object with no container gives null.
CGump* CGumpManager::FindParentGump(CObj* object)
{
    if (!object || !object->IsDynamic())
        return nullptr;
    CObj* holder = static_cast<CDynamicObj*>(object)->container;
    if (!holder)
        return nullptr;
    const bool worn = holder->IsMobile();
    for (CGump* g = CGumpManager::state().head; g; g = g->next)
        if (g->owner == holder && (worn ? g->IsPaperdoll() : g->IsContainerGump()))
            return g;
    return nullptr;
}

// Walks from the tail, so of two windows with the same name, ignoring case, the one further back
// is returned.
CGump* CGumpManager::FindGumpByName(const char* name)
{
    if (!name)
        return nullptr;
    for (CGump* g = CGumpManager::state().tail; g; g = g->prev)
        if (g->name && strcasecmp(g->name, name) == 0)
            return g;
    return nullptr;
}

// Decides for GetGumpAt which labels stop a click: item property gumps do, and others do when they
// belong to a mobile or a corpse.
bool CGumpManager::IsClickableBark(CGump* label)
{
    if (!label)
        return false;
    if (label->IsItemPropGump())
        return true;
    // A speech label keeps its object apart from the base's owner, which names windows of objects.
    CObj* object = label->IsBark() ? static_cast<CBarkGump*>(label)->BarkOwner() : label->owner.get();
    // The registry is asked before any method is called on the object, since a label can outlast
    // the thing it names.
    return object && PointerRegistry::state().IsValid(object) && (object->IsMobile() || object->IsCorpse());
}

// --- closing in bulk -----------------------------------------------------------------------------

void CGumpManager::CloseAllGumps()
{
    // Windows that refuse disposal stay open, in spite of the method's name.
    CloseWhere([](CGump* g) { return g->IsDisposable(); });
}

void CGumpManager::CloseTransientGumps()
{
    // Spares the party chat by its slot and the other lasting windows by kind; the rest go if they
    // are disposable.
    CloseWhere([](CGump* g) {
        return g->IsDisposable() && g != GetSlot(GumpSlot::PartyChat) && !g->IsTextGump() &&
               !g->IsSkillGump() && !g->IsRadarGump() && !g->IsPaperdoll() && !g->IsNewItemPropGump();
    });
}

void CGumpManager::CloseObjectGumps()
{
    // IsBookGump names the text books only; the spell and ability books close with them.
    CloseWhere([](CGump* g) {
        return g->IsDisposable() &&
               (g->IsContainerGump() || g->IsBookGump() || g->IsSpellbookGump() || g->IsAbilityBook() ||
                g->IsShopGump() || g->IsBillGump() || g->IsPaperdoll() || g->IsSkillGump() ||
                g->IsStatusGump() || g->IsTradeGump() || g->IsGenericGump());
    });
}

void CGumpManager::CloseGenericGump(uint32_t gumpId, uint32_t buttonId)
{
    ForEachGump(CGumpManager::state().head, GumpWalk::Down, [gumpId, buttonId](CGump* g) {
        // Goes through Close with the button number rather than deleting, and treats every open
        // gump with this id. Those already closing are left out, so they are not closed a second
        // time. The kind is tested before the cast.
        if (g->IsGenericGump() && !g->closing && static_cast<GenericGump*>(g)->gumpId == gumpId)
            static_cast<GenericGump*>(g)->Close(static_cast<int>(buttonId));
    });
}

void CGumpManager::CloseAllExceptView()
{
    // Unlike the closers above this does not ask IsDisposable, so windows that refuse an ordinary
    // close go too.
    CloseWhere([](CGump* g) {
        return !g->IsMapGump() && !g->IsInputGump() && !g->IsGameAreaEdge() && !g->IsPointerGump();
    });
    DrawManager::ResetScreen();
}

void CGumpManager::MoveEffectGumps(int dx, int dy)
{
    // Moves the top-level effects by the same step, so they keep their places relative to each
    // other.
    for (CGump* g = CGumpManager::state().head; g; g = g->next)
        if (g->IsMissileGump())
            static_cast<CMissileGump*>(g)->ShiftBy(dx, dy);
}

void CGumpManager::DeleteEffectGumps()
{
    // A sequence whose effect goes here moves on only once every effect is gone, so that the
    // effects its next node makes are not deleted with the rest.
    CSequence::HoldSteps();
    CloseWhere([](CGump* g) { return g->IsMissileGump(); });
    CSequence::ReleaseSteps();
}

// --- drawing context and screen ------------------------------------------------------------------

void CGumpManager::ResetGumpDC()
{
    GumpManagerState& s = CGumpManager::state();
    // When presenting is suspended the release is skipped and the buffer is only recreated; either
    // way presenting is on again afterwards.
    if (!s.presentSuspended)
        Shell().ReleaseBackBuffer();
    Shell().RecreateBackBuffer();
    s.presentSuspended = false;
    const GumpScreen screen = Shell().Screen();
    // Negative sizes count as 0, and the multiplication is done in size_t so a large screen cannot
    // overflow int.
    const size_t pixels = size_t(std::max(screen.width, 0)) * size_t(std::max(screen.height, 0));
    // The buffer only grows here. Growing wipes its pixels, so the records of what was saved in it
    // must be dropped as well, or old areas would be restored as blanks.
    if (s.saveBuffer.size() < pixels) {
        s.saveBuffer.assign(pixels, 0);
        GumpDraw::ForgetSaved();
    }
    const int viewW = render::GraphicManager::GetScreenWidth();
    const int viewH = render::GraphicManager::GetScreenHeight();
    // Pulls the game area back onto the screen. With a screen 800 wide, a view of 640 and an
    // offset of 200, the right edge is at 840, so the offset drops by 40 to 160.
    int ox = std::max(screen.areaX, 0), oy = std::max(screen.areaY, 0);
    if (ox + viewW > screen.width)
        ox -= ox + viewW - screen.width;
    if (oy + viewH > screen.height)
        oy -= oy + viewH - screen.height;
    // A view larger than the screen pushes the offset below 0: with a width of 600, a view of 640
    // and an offset of 10 it becomes -40, and is put back to 0.
    ox = std::max(ox, 0);
    oy = std::max(oy, 0);
    // The full redraw is made only when the offset really moved.
    if (ox != screen.areaX || oy != screen.areaY) {
        Shell().SetGameAreaOffset(ox, oy);
        DrawManager::RedrawAll();
    }
}

bool CGumpManager::PresentSuspended()
{
    return CGumpManager::state().presentSuspended;
}

void CGumpManager::SaveDesktop()
{
    DesktopLayout::SaveDesktop();
}

int CGumpManager::ScreenWidth()
{
    // Before the shell has a screen size this falls back to the view's width, so callers do not
    // get 0 or less from the shell.
    const int w = Shell().Screen().width;
    return w > 0 ? w : render::GraphicManager::GetScreenWidth();
}

int CGumpManager::ScreenHeight()
{
    // Follows the same rule as ScreenWidth, tested separately, so one measure may come from the
    // shell and the other from the view.
    const int h = Shell().Screen().height;
    return h > 0 ? h : render::GraphicManager::GetScreenHeight();
}
