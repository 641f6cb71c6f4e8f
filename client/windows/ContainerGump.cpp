/*
 * Shows a container's items in a window painted into its own frame, and turns mouse work on them
 * into lifts, clicks, uses and drops. RedrawContents paints the background and then the items into
 * the frame; Draw shows that frame, so a changed item needs a repaint first. GetItemAt finds the
 * item under the pointer, and `hovered` keeps it for highlighting, lifting and using. A press is
 * counted in clickState and settled by a move, a second press, the double-click time or the
 * pointer leaving. Destroying the window also deletes the container's contents, except a corpse's.
 */
#include "windows/ContainerGump.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/Random.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/MapGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/PressCount.h"
#include "gumps/WorldInput.h"
#include "platform/Clock.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/DrawItem.h"
#include "render/Spans.h"
#include "windows/GameWindowServices.h"
#include "windows/GameWindowUtil.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <algorithm>
#include <vector>

using render::Pixel;
using render::Rect;

namespace {

struct ContainerSounds {
    int open, close;
};

// The open and close sounds of a background art; 0 for none.
ContainerSounds SoundsOf(int art)
{
    // Art 60, for example, opens with 72 and closes with 88. An unlisted art gets zeros, which
    // PlayIf keeps silent.
    switch (art) {
    case 60:
    case 61:
        return {72, 88};
    case 63:
    case 65:
        return {79, 88};
    case 62:
    case 72:
    case 77:
    case 81:
        return {47, 46};
    case 66:
    case 67:
    case 68:
    case 73:
    case 74:
    case 75:
    case 76:
    case 78:
    case 79:
        return {45, 44};
    case 10851:
        return {391, 457};
    default:
        return {0, 0};
    }
}

void PlayIf(int sound)
{
    if (sound)
        worldinput::Services().playSound(sound);
}

// Hair and facial hair worn inside a container (a corpse) are not shown.
bool HiddenItem(const CObj* item)
{
    // Graphics from 0x4000 up leave before the tile table is read.
    if (item->displayGraphic >= 0x4000)
        return false;
    const ItemTileRow& tile = TileData::Item(item->displayGraphic);
    return (tile.flags & 0x400000) && (tile.quality == 11 || tile.quality == 16);
}

// Follows nextObj to the tail, null for an empty list. DrawItems starts there and walks back, so
// the head of the list is painted last and lies on top.
CObj* OldestOf(CObj* head)
{
    CObj* last = head;
    while (last && last->nextObj)
        last = last->nextObj;
    return last;
}

// Right and bottom are exclusive. Areas that do not overlap give an inverted result, such as left
// 50 with right 30, which Empty catches.
Rect Intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Empty(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

} // namespace

// Painting, measuring and hit testing all take their picture from here, so a censored item is
// clicked by the shape that is shown. Null for no item or a negative art number.
const render::ArtImage* ContainerItemArt(const CObj* item)
{
    if (!item)
        return nullptr;
    if (Options::state().CensorFlesh && item->IsFleshGraphic())
        return render::GetArtItem(CContainerGump::FLESH_ART);
    const int art = item->GetArt();
    return art < 0 ? nullptr : render::GetArtItem(art);
}

int ItemHueRow(int hue)
{
    return hue > 60000 ? 1 : GumpHueRow(hue);
}

CContainerGump::State& CContainerGump::state()
{
    static State s;
    return s;
}

CContainerGump* CContainerGump::BankWindow()
{
    return state().bankWindow;
}

void CContainerGump::CloseBankWindow()
{
    // The window is looked up in two ways: first the one noted by the constructor, then the one
    // linked to the box in the player's bank layer.
    CContainerGump* window = BankWindow();
    // A bank box worn after its window opened was not noted when the window was made.
    if (!window)
        if (CPlayerMobile* player = gamewin::Player())
            if (CObj* bank = player->GetLayerItem(BANK_LAYER); bank && bank->IsContainer()) {
                // The link can hold another kind of window, so its type is tested before the cast.
                CGump* g = static_cast<CContainerObj*>(bank)->containerGump;
                if (g && g->IsContainerGump())
                    window = static_cast<CContainerGump*>(g);
            }
    if (window)
        CGumpManager::DeleteLater(window);
}

// The bank window is closed first and without a reach test; the other container windows close when
// their container cannot be reached.
void CContainerGump::CloseOutOfReach()
{
    CloseBankWindow();
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!g->IsContainerGump() || g->closing)
            continue;
        auto* window = static_cast<CContainerGump*>(g);
        // The panes of a trade window go with the trade, wherever its containers are.
        if (window->tradeWindow)
            continue;
        if (!CObj::CanReach(window->Container()))
            CGumpManager::DeleteLater(window);
    }
}

// The frames must exist before RedrawAll, which does nothing without them, and the container is
// linked to its window before anything is painted. The service hears of the window last, when it
// is complete.
CContainerGump::CContainerGump(int px, int py, CGump*, CObj* container, int frameCount, int w, int h, int art)
    : CGump(px, py, nullptr, container, 1, w, h)
{
    name = "container gump";
    gumpArt = art;
    artId = art;
    topBand = art == GUMP_ITEMS_ART ? TOP_BAND : 0;
    if (container && container->IsContainer())
        static_cast<CContainerObj*>(container)->containerGump = this;
    if (container && container->IsDynamic())
        ownerSerial = static_cast<CDynamicObj*>(container)->serial;
    // The frame is taller than the art by topBand, and the background is painted that far down.
    // With no band both sizes agree.
    pitch = width = w;
    height = h + topBand;
    (void)frameCount;
    MakeFrame(0, width, height);
    // This art gets a second frame holding the small picture, which Draw and HitTest choose while
    // the window is minimised, and a button that minimises it.
    if (art == MINIMISABLE_ART) {
        int mw = 0, mh = 0;
        render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
        if (render::Bitmap16* mini = MakeFrame(1, mw, mh))
            ArtToBitmap(MINIMISED_ART, 0, 0, *mini);
        auto* button = new CButtonGump(
            103, 161, 123, 180, 0, CButtonGump::PUSH, 0,
            [](CGump* owner) {
                if (owner)
                    owner->Minimize();
            },
            0);
        CGumpManager::AddGump(button, this);
    }
    RedrawAll();
    // The test for a non-null c->container matters: with no player, a box lying in nothing would
    // otherwise match, null against null.
    if (auto* c = Container();
        c && c->layer == BANK_LAYER && c->container && c->container == gamewin::Player())
        state().bankWindow = this;
    PlayIf(SoundsOf(art).open);
    GameWindows::Services().containerOpened(container, this);
}

CContainerGump::~CContainerGump()
{
    gamewin::CloseFollowingLabels(this);
    CContainerObj* container = Container();
    {
        // The items go without a repaint of this window, which is half torn down.
        CGumpManager::Teardown teardown;
        // Closing the window deletes the items it showed, but a corpse keeps its contents.
        if (container && !container->IsCorpse())
            container->DeleteContents();
    }
    frames.clear();
    // The bank box is also released with its window. The links in both directions are cut first,
    // so neither points at the other when Release runs.
    if (state().bankWindow == this) {
        state().bankWindow = nullptr;
        if (container) {
            container->containerGump = nullptr;
            owner = nullptr;
            container->Release();
        }
    }
    PlayIf(SoundsOf(gumpArt).close);
}

// Null when the owner is gone or is no container, so callers test the result before using it.
CContainerObj* CContainerGump::Container() const
{
    if (!owner || !owner->IsContainer())
        return nullptr;
    return static_cast<CContainerObj*>(owner.get());
}

// --- painting ------------------------------------------------------------------------------------

void CContainerGump::RedrawAll()
{
    RedrawContents({0, 0, width - 1, height - 1});
}

// The edges passed in are inclusive, and one is added to make them exclusive: a width of 100
// arrives as right 99 and becomes 100. Callers must subtract one from an exclusive edge, as
// RepaintItem does.
void CContainerGump::RedrawContents(const Rect& rect)
{
    if (gamewin::RepaintSuppressed() || frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    Rect clip =
        Intersect({rect.left, rect.top, rect.right + 1, rect.bottom + 1}, {0, 0, frame.width, frame.height});
    // A window with a top band is repainted whole, whatever area was asked for.
    if (topBand)
        clip = {0, 0, frame.width, frame.height};
    if (Empty(clip))
        return;
    // Cleared first: where the background is see-through, an item that moved away must not stay.
    for (int row = clip.top; row < clip.bottom; ++row)
        std::fill_n(frame.pixels.begin() + ptrdiff_t(row) * frame.width + clip.left, clip.right - clip.left,
                    0);
    ArtToBitmapClipped(gumpArt, clip, 0, topBand, frame);
    if (gumpArt == ANIMATED_ART && animStep)
        ArtToBitmapClipped(ANIMATION_ART + animStep, clip, 45, 30, frame);
    DrawItems(clip);
}

void CContainerGump::DrawItems(const Rect& clip)
{
    CContainerObj* container = Container();
    if (!container)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    const bool gumpItems = GumpItems();
    // In 565 mode, item art is drawn into a zeroed scratch picture first, because its pixels still
    // need converting. Gump items are drawn straight into the frame and skip this.
    const bool scratch = !gumpItems && Options::state().Use565;
    std::vector<Pixel> scratchPixels;
    Pixel* target = frame.pixels.data();
    if (scratch) {
        scratchPixels.assign(frame.pixels.size(), 0);
        target = scratchPixels.data();
    }
    render::SetDrawTarget(target, frame.width);
    for (CObj* obj = OldestOf(container->contents); obj; obj = obj->prevObj) {
        if (!obj->IsDynamic() || HiddenItem(obj))
            continue;
        auto* item = static_cast<CDynamicObj*>(obj);
        const bool highlighted = item == hovered;
        // A highlighted item counts as hued even when its own hue is 0, and the highlight row
        // replaces its own colour.
        const bool hued = item->drawHue != 0 || highlighted;
        if (hued)
            render::SetCurrentHue(highlighted ? HIGHLIGHT_HUE_ROW : ItemHueRow(item->drawHue));
        if (gumpItems) {
            const int art = item->displayGraphic - GUMP_ITEM_OFFSET;
            render::GumpArt::DrawClipped(hued ? render::SpanHue : render::SpanCopyTransparent, art, clip,
                                         item->locX, item->locY, frame.pixels.data(), frame.width,
                                         frame.height);
            continue;
        }
        const render::ArtImage* image = ContainerItemArt(item);
        if (!image)
            continue;
        const bool blood = Options::state().CensorBlood && item->IsBloodGraphic();
        render::SpanFunc span = render::SpanCopy;
        // The blood tint wins over any hue. A partial hue is used just for items that are not
        // highlighted, so the highlight colours the whole picture.
        if (blood)
            span = render::RunTint;
        else if (hued)
            span = !highlighted && (item->GetTileFlags() & 0x40000) ? render::RunHuePartial : render::RunHue;
        render::DrawArtRuns(span, image, clip, item->locX, item->locY);
        if (item->IsPile())
            render::DrawArtRuns(span, image, clip, item->locX + PILE_OFFSET, item->locY + PILE_OFFSET);
    }
    // The draw target is shared and may point into scratchPixels, which is freed on return, so it
    // must be reset here.
    render::SetDrawTarget(nullptr, 0);
    if (scratch) {
        // Red and green move up one bit and blue stays: 0x7FFF becomes 0xFFDF. A zero pixel was
        // not drawn on and leaves the background as it is.
        for (size_t i = 0; i < scratchPixels.size(); ++i) {
            const Pixel v = scratchPixels[i];
            if (v)
                frame.pixels[i] = Pixel(((v & 0xFFE0) << 1) | (v & 0x1F));
        }
    }
}

// Gives the area an item covers, with exclusive right and bottom. A pile is wider and taller by
// PILE_OFFSET for its second copy; gump items are drawn once and get no such addition. False means
// there is no picture to measure.
bool CContainerGump::ItemRect(const CDynamicObj* item, Rect& out)
{
    int w = 0, h = 0;
    if (GumpItems()) {
        render::GumpArt::GetSize(item->displayGraphic - GUMP_ITEM_OFFSET, w, h);
    } else {
        const render::ArtImage* image = ContainerItemArt(item);
        if (!image)
            return false;
        w = image->width();
        h = image->height();
        if (item->IsPile()) {
            w += PILE_OFFSET;
            h += PILE_OFFSET;
        }
    }
    if (w <= 0 || h <= 0)
        return false;
    out = {item->locX, item->locY, item->locX + w, item->locY + h};
    return true;
}

void CContainerGump::RepaintItem(const CDynamicObj* item)
{
    Rect r;
    // Live is asked before ItemRect reads the item, since a remembered pointer may outlast it.
    if (item && gamewin::Live(item) && ItemRect(item, r))
        RedrawContents({r.left, r.top, r.right - 1, r.bottom - 1});
}

void CContainerGump::Draw(const Rect& dirty)
{
    DrawFrameThenChildren(this, IsMinimized() && frames.size() > 1 ? 1 : 0, dirty);
}

// A zero pixel is see-through and does not count as a hit. Items are painted into the same frame,
// so an item's pixels count even where the background has none.
bool CContainerGump::HitTest(int px, int py)
{
    const size_t shown = IsMinimized() && frames.size() > 1 ? 1 : 0;
    const render::Bitmap16* bitmap = shown < frames.size() ? frames[shown].bitmap.get() : nullptr;
    return bitmap && bitmap->contains(px, py) && bitmap->at(px, py) != 0;
}

void CContainerGump::Update()
{
    if (gumpArt != ANIMATED_ART)
        return;
    State& s = state();
    // The counter belongs to the window but the period is shared by all of them. With a period of
    // 5, four calls return here and the fifth flips the picture between steps 0 and 1.
    if (++animCounter < s.animPeriod)
        return;
    s.animPeriod = 5 + RandomInt(20);
    animCounter = 0;
    animStep ^= 1;
    if (!frames.empty() && frames[0].bitmap)
        ArtToBitmap(ANIMATION_ART + animStep, 45, 30, *frames[0].bitmap);
}

// --- items under the pointer ---------------------------------------------------------------------

bool CContainerGump::ItemHit(CDynamicObj* item, int px, int py)
{
    if (GumpItems()) {
        const int art = item->displayGraphic - GUMP_ITEM_OFFSET;
        int w = 0, h = 0;
        render::GumpArt::GetSize(art, w, h);
        const int dx = px - item->locX, dy = py - item->locY;
        return dx >= 0 && dy >= 0 && dx < w && dy < h && render::GumpArt::GetPixel(art, dx, dy) != 0;
    }
    const render::ArtImage* image = ContainerItemArt(item);
    if (!image)
        return false;
    // Only coloured pixels count. A point that misses the first picture of a pile may still hit
    // the second, so that copy is tested with its offset taken off.
    if (render::GetArtPixel(image, px - item->locX, py - item->locY) != 0)
        return true;
    return item->IsPile() &&
           render::GetArtPixel(image, px - item->locX - PILE_OFFSET, py - item->locY - PILE_OFFSET) != 0;
}

CDynamicObj* CContainerGump::GetItemAt(int px, int py)
{
    if (px < 0 || py < 0 || px >= width || py >= height)
        return nullptr;
    CContainerObj* container = Container();
    if (!container)
        return nullptr;
    // Starts at the head, the reverse of the painting order, so where items overlap the topmost is
    // found. Hidden items are skipped here as in DrawItems and cannot be picked.
    for (CObj* obj = container->contents; obj; obj = obj->nextObj) {
        if (!obj->IsDynamic() || HiddenItem(obj))
            continue;
        auto* item = static_cast<CDynamicObj*>(obj);
        if (ItemHit(item, px, py))
            return item;
    }
    return nullptr;
}

uint32_t CContainerGump::GetItemSerialAt(int px, int py)
{
    CDynamicObj* item = GetItemAt(px, py);
    return item ? item->serial : 0;
}

// --- dropping ------------------------------------------------------------------------------------

bool CContainerGump::ForeignTradePane() const
{
    return tradeWindow && !ownTradePane;
}

// Asks the server for the drop and returns true once the request is sent; no item is moved here.
// False means the drop was refused and nothing was sent.
bool CContainerGump::DropItem(int px, int py)
{
    CGump* front = parent ? parent : this;
    front->BringToFront(false);
    // Raising this window may have covered the dragged picture, so that is raised again after it.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump()) {
            g->BringToFront(false);
            break;
        }
    if (ForeignTradePane())
        return false;
    const HeldObject& held = CObjectManager::state().held;
    // Both stay 0 when there is no drag window, and the drop point is then not shifted by half a
    // picture.
    int w = 0, h = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump()) {
            w = g->width;
            h = g->height;
            break;
        }
    WorldInputServices& input = worldinput::Services();
    if (CDynamicObj* target = GetItemAt(px, py)) {
        const bool joins = target->amount != 0 &&
                           (TileData::ItemFlags(target->TileGraphic()) & TILE_STACKABLE) &&
                           held.amount != 0 && (held.tileFlags & TILE_STACKABLE) &&
                           target->graphic == held.graphic && target->hue == held.hue;
        // Tested before joining, so a container takes the held item inside even if it could stack.
        // A picture larger than the target's area is refused outright rather than dropped beside
        // it.
        if (target->IsContainer()) {
            Rect area;
            ContainerAreaTable(GetContainerGumpId(target->graphic), area);
            if (area.right - area.left < w || area.bottom - area.top < h)
                return false;
            input.sendDrop(held.serial, 0xFFFF, 0xFFFF, 0, target->serial);
            return true;
        }
        if (joins) {
            input.sendDrop(held.serial, uint16_t(target->locX), uint16_t(target->locY), uint8_t(target->locZ),
                           target->serial);
            return true;
        }
    }
    CContainerObj* container = Container();
    if (!container)
        return false;
    Rect area;
    ContainerAreaTable(GetContainerGumpId(container->graphic), area);
    // Centres the picture on the pointer and pushes it back inside. With an area from 40 to 180,
    // width 30 and pointer 175, dx starts at 160, ends past the edge and becomes 150. Left and top
    // come last, so an oversized picture starts at the area's corner.
    int dx = px - w / 2, dy = py - h / 2;
    if (dx + w > area.right)
        dx = area.right - w;
    if (dy + h > area.bottom)
        dy = area.bottom - h;
    dx = std::max(dx, area.left);
    dy = std::max(dy, area.top);
    input.sendDrop(held.serial, uint16_t(dx), uint16_t(dy), 0, container->serial);
    return true;
}

void CContainerGump::ClampItemPosition(CDynamicObj* item)
{
    if (!item || !gamewin::Live(item))
        return;
    Rect r;
    if (!ItemRect(item, r))
        return;
    // The picture's own size, without the pile's second copy.
    if (!GumpItems() && item->IsPile()) {
        r.right -= PILE_OFFSET;
        r.bottom -= PILE_OFFSET;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    Rect area;
    ContainerAreaTable(gumpArt, area);
    int nx = item->locX, ny = item->locY;
    // Unlike a drop, this keeps the picture off the border itself. With an area from 40 to 180 and
    // width 30, x 40 becomes 41 and x 160 becomes 149.
    if (nx <= area.left)
        nx = area.left + 1;
    if (nx + w >= area.right)
        nx = area.right - 1 - w;
    if (ny <= area.top)
        ny = area.top + 1;
    if (ny + h >= area.bottom)
        ny = area.bottom - 1 - h;
    item->locX = int16_t(nx);
    item->locY = int16_t(ny);
    DirtyRect_DrawItem(item);
    if (!gamewin::ContentsBatch())
        RepaintItem(item);
}

// --- the mouse -----------------------------------------------------------------------------------

CDynamicObj* CContainerGump::PressedObject()
{
    // A serial noted for the press wins over the hovered item. If that serial no longer finds an
    // object the result is null, with no fallback to `hovered`.
    if (const uint32_t serial = worldinput::Services().pressSerial())
        return CObjectManager::GetObjBySerial(serial);
    return hovered.get();
}

void CContainerGump::Lift()
{
    CDynamicObj* obj = PressedObject();
    if (ForeignTradePane()) {
        hovered = nullptr;
        return;
    }
    CPlayerMobile* player = gamewin::Player();
    // Nothing is lifted while another object is held or by a ghost. On success the press state is
    // cleared, as the press now belongs to the lifted object; otherwise `dragging` stays set and
    // the release ends without a click.
    if (obj && !CObjectManager::state().held.lifted && !(player && player->IsGhost())) {
        hovered = nullptr;
        CObjectManager::GetObject(obj, 0);
        dragging = false;
        buttonDown = false;
        clickState = 0;
    }
}

void CContainerGump::SingleClick()
{
    CDynamicObj* obj = PressedObject();
    if (!obj)
        return;
    gamewin::SingleClickItem(obj);
}

// Settles a first press that no second one followed: a button still held means a lift, a released
// one a single click.
void CContainerGump::ResolvePress()
{
    clickState = 0;
    if (buttonDown) {
        dragging = true;
        Lift();
    } else {
        SingleClick();
    }
}

void CContainerGump::OnLButtonDown(int px, int py)
{
    (parent ? parent : this)->BringToFront(false);
    CountPress(clickState, pressTime);
    buttonDown = true;
    pressPointX = px;
    pressPointY = py;
    // The item is looked up afresh at the press point. A minimised window has none, so dragging it
    // moves the window.
    hovered = IsMinimized() ? nullptr : GetItemAt(px, py);
    CGumpManager::SetCapture(this);
}

void CContainerGump::OnMouseDrag(int px, int py)
{
    // A press on an item lifts it once the pointer moves more than LIFT_SLOP in either direction,
    // and does not move the window. A press elsewhere moves the window, or its parent when it is a
    // pane.
    if (hovered) {
        if (!buttonDown || clickState == 0)
            return;
        if (std::abs(px - pressPointX) <= LIFT_SLOP && std::abs(py - pressPointY) <= LIFT_SLOP)
            return;
        dragging = true;
        clickState = 0;
        Lift();
        return;
    }
    if (buttonDown)
        (parent ? parent : this)->MoveBy(px - pressPointX, py - pressPointY, true, nullptr, true);
}

void CContainerGump::OnHoverTick()
{
    if (clickState == 1 && TickDiff(GetTime(), pressTime) > Shell().DoubleClickTime())
        ResolvePress();
}

// A count of 1 matches no branch: the click waits for OnHoverTick or OnMouseLeave, since a second
// press may still make it a double click.
void CContainerGump::OnLButtonUp(int, int)
{
    buttonDown = false;
    if (dragging) {
        dragging = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        WorldInputServices& input = worldinput::Services();
        if (!input.targeting()) {
            CPlayerMobile* player = gamewin::Player();
            // Restoring comes before the ghost test, so a ghost can reopen a minimised window but
            // not use an item.
            if (IsMinimized())
                Restore();
            else if (!(player && player->IsGhost()) && hovered)
                CObjectManager::UseObject(hovered);
        }
    } else if (clickState == 0) {
        SingleClick();
    }
    CGumpManager::ReleaseCaptureOf(this);
}

void CContainerGump::OnMouseOver(int px, int py)
{
    const bool targeting = worldinput::Services().targeting();
    ShowWindowCursor(targeting && !IsMinimized());
    if (IsMinimized())
        return;
    CDynamicObj* item = GetItemAt(px, py);
    if (item != hovered) {
        CDynamicObj* old = hovered;
        // `hovered` must change before the repaints, because DrawItems compares each item with it:
        // the old one loses its highlight and the new one gains it.
        hovered = item;
        RepaintItem(old);
        RepaintItem(item);
        // An item under the pointer asks as a single click does: only the "Single Click" mode
        // opens the property window from here.
        if (item)
            worldinput::Services().showItemProperties(item->serial);
        else
            worldinput::Services().hoverItemProperties(0);
    } else if (!item) {
        worldinput::Services().hoverItemProperties(0);
    }
}

void CContainerGump::OnMouseLeave()
{
    CDynamicObj* old = hovered;
    hovered = nullptr;
    RepaintItem(old);
    worldinput::Services().hoverItemProperties(0);
    // A click still waiting is settled now. `hovered` is already null, so its object is found
    // through the press serial alone.
    if (clickState == 1)
        ResolvePress();
    CGump::OnMouseLeave();
}

void CContainerGump::OnRButtonUp(int px, int py)
{
    // A pane passes the click to its parent in the parent's coordinates: x 5 in a pane placed at
    // 20 becomes 25. A window without a parent gives up the mouse capture and closes.
    if (parent) {
        int qx = px + x, qy = py + y;
        parent->OnRButtonUp(qx, qy);
        return;
    }
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}
