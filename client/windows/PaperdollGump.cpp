/*
 * Paints a character with what it wears and turns the mouse into lifting, looking at and using
 * those items. Repaint builds the picture layer by layer when needsRedraw is set, and LayerAt goes
 * through the layers from the top down to find what a point hits. A press records its layer in
 * previewLayer and counts in clickState; a drag then lifts, a second press uses, and a lone press
 * waits until the double-click time is over. previewLayer also marks where Repaint previews a held
 * item. The button callbacks at the top get the owning gump and check it before use.
 */
#include "windows/PaperdollGump.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/WorldInput.h"
#include "gumps/YesNoGump.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/MobileAnim.h"
#include "render/Spans.h"
#include "windows/GameWindowUtil.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <cstdlib>
#include <cstring>

using render::Rect;

namespace {

constexpr int OPTIONS_WINDOW_ID = 5000;
constexpr int JOURNAL_WINDOW_ID = 7;
constexpr int ABILITY_BOOK_WINDOW_ID = 11010;
constexpr int BUTTON_X = 185;
constexpr int WAR_ARTS[2] = {2021, 2024}; // peace, war: normal, pressed, hover in a row
constexpr int DEAD_GRAPHIC_ALLOWED = 0x0033;

// Callbacks receive a bare gump pointer. Null and liveness are tested before IsPaperdoll, because
// a virtual call on a gump that is gone would be undefined.
CPaperdollGump* Self(CGump* g)
{
    return g && gamewin::Live(g) && g->IsPaperdoll() ? static_cast<CPaperdollGump*>(g) : nullptr;
}

int DollArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int DollArtHeight(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

// A picture with no width counts as missing. The upper bound keeps the number within the 16 bits
// that the remap tables are looked up by.
bool ArtExists(int art)
{
    return art > 0 && art <= 0xFFFF && DollArtWidth(art) > 0;
}

int Animation(const CObj* item)
{
    return TileData::Item(item->TileGraphic()).animation;
}

// Takes a plain function pointer, so a lambda passed here may not capture anything; what it needs
// must be reachable inside it.
void SendBuilt(void (*build)(PacketBuffer&))
{
    PacketBuffer buffer(300);
    build(buffer);
    SendPacket(buffer);
}

void HelpAction(CGump*)
{
    SendBuilt([](PacketBuffer& b) { BuildHelpRequest(b, 0, ""); });
}

void OptionsAction(CGump*)
{
    CGumpManager::OpenGump(nullptr, OPTIONS_WINDOW_ID, nullptr, false, false);
}

void LogoutAction(CGump*)
{
    // The desktop is saved when the question is asked, not when it is answered, so it is stored
    // even if the player then stays.
    CGumpManager::SaveDesktop();
    auto* box = new CYesNoGump(
        "Quit         Veltora Online?", [](CGump*) { Shell().LogoutToMainMenu(); }, CloseGumpCallback,
        nullptr);
    CGumpManager::AddGump(box, nullptr);
}

void JournalAction(CGump*)
{
    CGumpManager::OpenGump(nullptr, JOURNAL_WINDOW_ID, nullptr, false, false);
}

void SkillsAction(CGump*)
{
    if (CPlayerMobile* player = gamewin::Player())
        worldinput::Services().sendMobileQuery(5, player->serial);
    // No window opens here: the click sends the query and leaves this flag for when the reply
    // arrives.
    WorldMessages::state().openSkillWindowOnReply = true;
}

void ChatAction(CGump*)
{
    CPaperdollGump::Services().openChatWindow();
}

void WarAction(CGump* owner)
{
    CPaperdollGump* self = Self(owner);
    // The button's pictures are not touched here; SetWarLook changes them once the mode is known.
    if (self && self->ownPaperdoll)
        CPaperdollGump::Services().toggleWarMode();
}

void StatusAction(CGump* owner)
{
    CPaperdollGump* self = Self(owner);
    CMobile* mobile = self ? self->PaperdollMobile() : nullptr;
    if (!mobile)
        return;
    // The second argument is true for somebody else's paperdoll. The window is shown first, and
    // the query for that mobile's figures goes out after it.
    CPaperdollGump::Services().showStatusWindow(mobile, !self->ownPaperdoll);
    worldinput::Services().sendMobileQuery(4, mobile->serial);
}

} // namespace

CPaperdollGump::State& CPaperdollGump::state()
{
    static State s;
    return s;
}

void CPaperdollGump::SetServices(PaperdollServices* services)
{
    state().services.install(services);
}

PaperdollServices& CPaperdollGump::Services()
{
    return state().services.get();
}

// Drops the bits above the low 14 while keeping hues counted from 1: 1 stays 1, and 0x8001 also
// gives 1. Hue 0 would wrap round to 0x4000, so callers handle "no hue" before they come here.
int CPaperdollGump::WornHueRow(int hue)
{
    return GumpHueRow(((hue - 1) & 0x3FFF) + 1);
}

// Finds the picture for a worn item, or 0 if there is none. A female picture of its own comes
// first, then the male one, then the remap table's substitute, which for a female body moves 10000
// up if a picture exists there.
int CPaperdollGump::ItemArt(int animation, int bodyPicture, bool femaleVariant)
{
    int art = animation + MALE_ITEM_BASE;
    if (femaleVariant && bodyPicture == 401 && ArtExists(animation + FEMALE_ITEM_BASE))
        return animation + FEMALE_ITEM_BASE;
    if (!ArtExists(art)) {
        const ArtTable* remap = DefTables::Get(DefTables::Gump);
        // Without a table or an entry the item has no picture, and the callers skip it on 0.
        if (!remap || !remap->HasEntry(uint16_t(art)))
            return 0;
        art = remap->GetAlternative(uint16_t(art), 0);
        if (femaleVariant && bodyPicture == 401 && art < FEMALE_ITEM_BASE && ArtExists(art + 10000))
            art += 10000;
    }
    return art;
}

CPaperdollGump::CPaperdollGump(int px, int py, CMobile* mobile, const char* text, bool war)
    : CGump(px, py, nullptr, mobile, 2, 0, 0)
{
    name = "paperdoll gump";
    artId = ART;
    CPlayerMobile* player = gamewin::Player();
    // Settled by comparing pointers and done before AddButtons, which reads it to choose the set
    // of buttons.
    ownPaperdoll = mobile && player && static_cast<CMobile*>(player) == mobile;
    if (mobile)
        ownerSerial = mobile->serial;
    int w = 0, h = 0;
    render::GumpArt::GetSize(ART, w, h);
    pitch = width = w;
    height = h;
    // Frame 0 is only given its size here and is filled by Repaint; frame 1, the minimised form,
    // never changes and is painted once.
    MakeFrame(0, w, h);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
    if (render::Bitmap16* mini = MakeFrame(1, mw, mh))
        ArtToBitmap(MINIMISED_ART, 0, 0, *mini);
    if (text) {
        std::strncpy(title, text, sizeof title - 1);
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand.
        title[sizeof title - 1] = 0;
    }
    AddButtons(war);
}

CPaperdollGump::~CPaperdollGump()
{
    // SingleClick hangs its scroll labels on this window, so labels that follow it are closed
    // before it goes.
    gamewin::CloseFollowingLabels(this);
    frames.clear();
}

void CPaperdollGump::AddButtons(bool war)
{
    struct Row {
        int y, art;
        ButtonCallback action;
    };
    const Row own[] = {{44, 2031, HelpAction},     {71, 2006, OptionsAction}, {98, 2009, LogoutAction},
                       {124, 2012, JournalAction}, {151, 2015, SkillsAction}, {179, 2018, ChatAction}};
    const auto add = [this](int y, int art, ButtonCallback action) {
        // The three looks of a button lie in a row: for 2031 the pressed picture is 2032 and the
        // hover picture 2033.
        auto* b = new CButtonGump(BUTTON_X, y, 0, CButtonGump::PUSH, 0, action, art, art + 1, 0);
        b->hoverArt = art + 2;
        CGumpManager::AddGump(b, this);
        return b;
    };
    if (ownPaperdoll) {
        for (const Row& r : own) {
            CButtonGump* b = add(r.y, r.art, r.action);
            // The chat button keeps its place when the feature bit is off, but is disabled.
            if (r.art == 2018 && !ClientFeatureFlags::Test(0x02))
                b->disabled = true;
        }
        // Kept in a member so that SetWarLook can change it later. A paperdoll of somebody else
        // has none.
        warButton = add(205, WAR_ARTS[war ? 1 : 0], WarAction);
    }
    // Every paperdoll has the status button; the others, the minimise rectangle among them, are
    // the player's own.
    add(233, 2027, StatusAction);
    if (!ownPaperdoll)
        return;
    auto* minimise = new CButtonGump(
        223, 258, 245, 280, 0, CButtonGump::PUSH, 0,
        [](CGump* owner) {
            if (owner)
                owner->Minimize();
        },
        0);
    CGumpManager::AddGump(minimise, this);
}

void CPaperdollGump::SetWarLook(bool war)
{
    // Somebody else's paperdoll has no war button, so the call does nothing there.
    if (!warButton)
        return;
    const int art = WAR_ARTS[war ? 1 : 0];
    warButton->artId = art;
    warButton->pressedArt = art + 1;
    warButton->hoverArt = art + 2;
}

// The cast holds only after both tests; callers must expect null, as the owner can be missing.
CMobile* CPaperdollGump::PaperdollMobile()
{
    if (!owner || !owner->IsMobile())
        return nullptr;
    return static_cast<CMobile*>(owner.get());
}

// Accepts any number, so LayerAt's -1 can be passed straight in and gives null. An item still in
// the slot but no longer live counts as an empty slot.
CObj* CPaperdollGump::WornAt(int layer) const
{
    CMobile* mobile = const_cast<CPaperdollGump*>(this)->PaperdollMobile();
    if (!mobile || layer < 0 || layer >= CMobile::LAYER_COUNT)
        return nullptr;
    CObj* item = mobile->layers[layer];
    return item && gamewin::Live(item) ? item : nullptr;
}

void CPaperdollGump::SetHighlightedLayer(int layer)
{
    // The picture is marked for redraw only on a change, so repeated calls while an item hovers
    // over the same layer cost nothing.
    if (layer != previewLayer) {
        previewLayer = layer;
        needsRedraw = true;
    }
}

bool CPaperdollGump::AbilityIconShown() const
{
    CMobile* mobile = const_cast<CPaperdollGump*>(this)->PaperdollMobile();
    CPlayerMobile* player = gamewin::Player();
    // Double clicks test this before looking at the icon's rectangle, so the spot does nothing
    // special on other paperdolls or without the feature.
    return mobile && player && mobile->serial == player->serial && gamewin::ItemPropertiesOn();
}

// --- the picture ---------------------------------------------------------------------------------

void CPaperdollGump::Repaint()
{
    // Cleared before the early returns, so a paperdoll without a mobile is not repainted on every
    // Draw.
    needsRedraw = false;
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    CMobile* mobile = PaperdollMobile();
    if (!mobile)
        return;
    int body = mobile->graphic;
    int bodyHue = mobile->hue;
    if (const ArtTable* remap = DefTables::Get(DefTables::Body); remap && remap->HasEntry(uint16_t(body))) {
        // The table swaps the body for one that can be drawn. The entry's hue is used only if the
        // mobile has none of its own.
        body = remap->GetAlternative(uint16_t(body), 0);
        if (const ArtTableEntry* e = remap->FindEntry(uint16_t(mobile->graphic)); e && bodyHue == 0)
            bodyHue = e->hue;
    }
    ArtToBitmap(ownPaperdoll ? ART : ART_OTHER, 0, 0, frame);
    // Keeps the title out of the bottom 22 rows of the frame.
    const Rect clip{0, 0, frame.width, std::max(0, frame.height - 22)};
    if (title[0])
        render::FontManager::DrawstringBuf(39, ownPaperdoll ? 264 : 263, TITLE_FONT, TITLE_HUE, title, 186,
                                           frame.pixels.data(), frame.width, clip, 0, 0, false);
    ArtToBitmap(SCROLL_ART, 23, 196, frame);
    CPlayerMobile* player = gamewin::Player();
    // The second scroll lies 14 pixels to the right, partly over the first, and belongs to the
    // player alone. InProfileScroll and InPartyScroll test these places, so the numbers must move
    // together.
    if (player && mobile->serial == player->serial)
        ArtToBitmap(SCROLL_ART, 37, 196, frame);
    ArtToBitmap(BADGE_ART, 80, 4, frame);

    // Every body is drawn as one of two pictures: 403 gives 401, and so art 401 - 388 = 13. A body
    // outside both lists is decided by status bit 0x02.
    int picture = 0;
    if (body == 400 || body == 402 || body == 744)
        picture = 400;
    else if (body == 401 || body == 403 || body == 745)
        picture = 401;
    else
        picture = 400 + ((mobile->statusFlags & 0x02) ? 1 : 0);
    // The mobile's hue goes to the extra picture drawn further down for this body, so the figure
    // itself takes a fixed hue instead.
    if (body == 987 && bodyHue != 0)
        bodyHue = 1002;
    const bool humanSkin = (body >= 400 && body <= 403) || body == 744 || body == 745 || body == 987;
    if (bodyHue == 0) {
        ArtToBitmap(picture - 388, ITEM_X, ITEM_Y, frame);
    } else {
        // The hue span functions draw with the current hue, so it has to be set right before each
        // hued picture.
        render::SetCurrentHue(WornHueRow(bodyHue));
        ArtToBitmap(picture - 388, ITEM_X, ITEM_Y, frame,
                    humanSkin ? render::SpanHuePartialCurrent : render::SpanHue);
    }
    if (body == 987) {
        if (mobile->hue) {
            render::SetCurrentHue(WornHueRow(mobile->hue));
            ArtToBitmap(50987, ITEM_X, ITEM_Y, frame, render::SpanHuePartialCurrent);
        } else {
            ArtToBitmap(50987, ITEM_X, ITEM_Y, frame);
        }
    }

    // The order says what covers what. Layer 13 is looked at after layer 19, so when both ask for
    // a special order, layer 13 decides.
    const int* order = STANDARD_ORDER;
    if (CObj* i19 = WornAt(19); i19 && Animation(i19) == 528)
        order = ORDER_A;
    if (CObj* i13 = WornAt(13)) {
        const int a = Animation(i13);
        if (a == 538)
            order = ORDER_A;
        else if (a >= 921 && a <= 925 && gamewin::ItemPropertiesOn())
            order = ORDER_B;
    }
    const HeldObject& held = CObjectManager::state().held;
    // Later layers paint over earlier ones. An item hidden by others is skipped, and its slot
    // still counts as taken, so no preview is drawn there.
    for (int i = 0; i < LAYERS; ++i) {
        const int layer = order[i];
        const int x = layer == CMobile::LAYER_BACKPACK ? BACKPACK_X : ITEM_X;
        CObj* item = WornAt(layer);
        if (item && !mobileanim::IsLayerCovered(layer, mobile->layers)) {
            int hue = item->hue;
            const int animation = Animation(item);
            int art = ItemArt(animation, picture, true);
            if (!art)
                continue;
            // The remap entry's hue goes with its picture: a female cut of its own is drawn as
            // it is, even where the male picture is missing and remapped.
            const bool ownFemaleArt = picture == 401 && ArtExists(animation + FEMALE_ITEM_BASE);
            // The remap hue is borrowed only if the item has no hue and the male picture is
            // missing. An item dyed by its own hue keeps it.
            if (!ownFemaleArt && !ArtExists(animation + MALE_ITEM_BASE) && hue == 0) {
                if (const ArtTable* remap = DefTables::Get(DefTables::Gump))
                    if (const ArtTableEntry* e = remap->FindEntry(uint16_t(animation + MALE_ITEM_BASE)))
                        hue = e->hue;
            }
            if (hue == 0) {
                ArtToBitmap(art, x, ITEM_Y, frame);
            } else {
                render::SetCurrentHue(WornHueRow(hue));
                // This tile flag limits the hue to part of the picture; without it the whole
                // picture is recoloured.
                const bool partial = item->GetTileFlags() & 0x40000;
                ArtToBitmap(art, x, ITEM_Y, frame, partial ? render::SpanHuePartialCurrent : render::SpanHue);
            }
        } else if (!item && layer == previewLayer && held.lifted) {
            const int art = ItemArt(TileData::Item(held.graphic & 0x3FFF).animation, picture, true);
            if (!art)
                continue;
            const bool partial = held.tileFlags & 0x40000;
            render::SpanFunc span = render::SpanBlend75;
            if (held.drawHue) {
                render::SetCurrentHue(WornHueRow(held.drawHue));
                span = partial ? render::SpanHuePartialBlend : render::SpanHueBlend;
            }
            ArtToBitmap(art, x, ITEM_Y, frame, span);
        }
    }
    if (ownPaperdoll && gamewin::ItemPropertiesOn())
        ArtToBitmap(ABILITY_ICON_ART, 156, 198, frame);
    mobile->DirtyRect();
}

void CPaperdollGump::Draw(const Rect& dirty)
{
    if (!visible || closing)
        return;
    // Painting waits for the next Draw, so several changes in between cost one Repaint.
    if (needsRedraw) {
        VTReport::message("ReDraw Paperdoll Gump\n");
        Repaint();
    }
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 0, dirty);
}

bool CPaperdollGump::HitTest(int px, int py)
{
    // Frame 1 is the minimised form, the same choice Draw makes. A zero pixel is a miss, so the
    // window is clickable only where something has been painted on that frame.
    const size_t shown = IsMinimized() ? 1 : 0;
    const render::Bitmap16* bitmap = shown < frames.size() ? frames[shown].bitmap.get() : nullptr;
    return bitmap && bitmap->contains(px, py) && bitmap->at(px, py) != 0;
}

// --- what lies under a point ---------------------------------------------------------------------

int CPaperdollGump::LayerAt(int px, int py, int includeBackpack)
{
    if (IsMinimized())
        return -1;
    for (int i = LAYERS - 1; i >= 0; --i) {
        const int layer = ORDER_A[i];
        if (layer == 11 || layer == 16 || (layer == CMobile::LAYER_BACKPACK && !includeBackpack))
            continue;
        CObj* item = WornAt(layer);
        if (!item)
            continue;
        const int animation = Animation(item);
        // Animation numbers at either end of the range stand for nothing that could be hit, so
        // these items are passed over.
        if (animation == 0 || animation >= 65526)
            continue;
        // Hits are tested against the male pictures whatever body is drawn, and the result is in
        // the picture's own coordinates once its corner is subtracted.
        const int art = ItemArt(animation, 400, false);
        const int left = layer == CMobile::LAYER_BACKPACK ? BACKPACK_X : ITEM_X;
        if (art && px >= ITEM_X && py >= ITEM_Y &&
            render::GumpArt::GetPixel(art, px - left, py - ITEM_Y) != 0)
            return layer;
    }
    return -1;
}

bool CPaperdollGump::InProfileScroll(int px, int py) const
{
    // Were the scroll art 30 pixels wide, this would reach from x 23 to 48 and the party scroll
    // from 38 to 62. They overlap from 38 to 48, so callers ask for the party scroll first.
    return px >= 23 && px <= DollArtWidth(SCROLL_ART) + 18 && py >= 196 &&
           py <= DollArtHeight(SCROLL_ART) + 196;
}

bool CPaperdollGump::InPartyScroll(int px, int py) const
{
    return ownPaperdoll && px >= 38 && px <= DollArtWidth(SCROLL_ART) + 32 && py >= 196 &&
           py <= DollArtHeight(SCROLL_ART) + 196;
}

// --- the mouse -----------------------------------------------------------------------------------

void CPaperdollGump::OnLButtonDown(int px, int py)
{
    buttonDown = true;
    pressPointX = px;
    pressPointY = py;
    BringToFront(false);
    CountPress(clickState, firstClickTime);
    // Remembers what the press landed on; -1 means bare paperdoll, which lets a drag move the
    // window.
    previewLayer = LayerAt(px, py, 0);
    CGumpManager::SetCapture(this);
}

void CPaperdollGump::OnMouseDrag(int px, int py)
{
    // Only a first press can turn into a lift, and only once it has moved further than LIFT_SLOP
    // on one axis.
    if (buttonDown && clickState == 1 &&
        (std::abs(px - pressPointX) > LIFT_SLOP || std::abs(py - pressPointY) > LIFT_SLOP)) {
        dragStarted = true;
        clickState = 0;
        Lift();
    }
    // A press off the worn layers holds the window, also once it has turned into a drag (the lift
    // finds nothing there); a lift that went out has let go of the button.
    if (buttonDown && previewLayer == -1)
        MoveBy(px - pressPointX, py - pressPointY, true, nullptr, true);
}

void CPaperdollGump::OnLButtonUp(int px, int py)
{
    buttonDown = false;
    // A press that became a drag ends here without a click. A first plain click does nothing yet:
    // it stays at 1 until OnHoverTick finds that no second one came.
    if (dragStarted) {
        dragStarted = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        DoubleClick(px, py);
    }
    previewLayer = -1;
    CGumpManager::ReleaseCaptureOf(this);
}

// As every game window, the paperdoll closes on a right click; it has no close button of its own.
void CPaperdollGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (!closing)
        CGumpManager::DeleteLater(this);
}

// Settles a lone press once it can no longer become a double click: still held, it picks the item
// up; released, it looks at what was pressed.
void CPaperdollGump::ResolvePress()
{
    clickState = 0;
    if (buttonDown)
        Lift();
    else
        SingleClick(pressPointX, pressPointY);
}

void CPaperdollGump::OnHoverTick()
{
    // Strictly later than the double-click time, so a second press arriving exactly on the limit
    // is still in time.
    if (clickState == 1 && TickDiff(GetTime(), firstClickTime) > Shell().DoubleClickTime())
        ResolvePress();
}

void CPaperdollGump::OnMouseLeave()
{
    // The press is settled now instead of waiting for a hover tick while the pointer is elsewhere.
    if (clickState == 1)
        ResolvePress();
    // Leaving hides the property window: the item the pointer comes back to shows again.
    shownItem = 0;
    CGump::OnMouseLeave();
}

void CPaperdollGump::OnMouseOver(int px, int py)
{
    WorldInputServices& input = worldinput::Services();
    ShowWindowCursor(input.targeting());
    CObj* item = WornAt(LayerAt(px, py, 0));
    const uint32_t serial = item && item->IsDynamic() ? static_cast<CDynamicObj*>(item)->serial : 0;
    // The request goes out only when the item changes; moving onto bare paperdoll sends 0.
    if (serial != shownItem) {
        shownItem = serial;
        input.hoverItemProperties(serial);
    }
}

void CPaperdollGump::Lift()
{
    const int layer = previewLayer;
    CObj* item = WornAt(layer);
    // Ghosts lift nothing, and another character's items need itemsMovable. A refusal changes no
    // state, so previewLayer stays set and the drag does not start moving the window instead.
    if (!item || !item->IsDynamic() || gamewin::PlayerIsGhost() || (!ownPaperdoll && !itemsMovable))
        return;
    CObjectManager::GetObject(static_cast<CDynamicObj*>(item), 0);
    needsRedraw = true;
    previewLayer = -1;
    // The lifted item has taken over the press: with buttonDown off OnMouseDrag stops, and with
    // clickState at 0 the release is no click.
    buttonDown = false;
    clickState = 0;
}

void CPaperdollGump::SingleClick(int px, int py)
{
    // Items come before the scrolls, so something worn that reaches over a scroll is what gets
    // looked at.
    CObj* item = WornAt(LayerAt(px, py, 1));
    if (item && item->IsDynamic()) {
        gamewin::SingleClickItem(static_cast<CDynamicObj*>(item));
        return;
    }
    CPlayerMobile* player = gamewin::Player();
    // The scroll labels are spoken by the player's own backpack, even on another character's
    // paperdoll; without one there is no label.
    CObj* backpack = player ? player->layers[CMobile::LAYER_BACKPACK] : nullptr;
    if (!backpack || !gamewin::Live(backpack))
        return;
    if (InPartyScroll(px, py))
        backpack->AddBark("Party Manifest", LABEL_HUE, LABEL_FONT, this, false);
    else if (InProfileScroll(px, py))
        backpack->AddBark("Character Profile", LABEL_HUE, LABEL_FONT, this, false);
}

void CPaperdollGump::DoubleClick(int px, int py)
{
    WorldInputServices& input = worldinput::Services();
    // While a target is being chosen, double clicks are left unused here.
    if (input.targeting())
        return;
    if (IsMinimized()) {
        Restore();
        return;
    }
    CMobile* mobile = PaperdollMobile();
    CPlayerMobile* player = gamewin::Player();
    if (!mobile)
        return;
    if (px >= 80 && px <= 112 && py >= 4 && py <= 36) {
        // The player's serial goes first, or 0 without a player, and the viewed mobile's goes
        // last. The loop's list needs a single element type, hence the cast and the unsigned ones.
        const uint32_t playerSerial = player ? player->serial : 0, serial = mobile->serial;
        PacketBuffer b(32);
        PacketStart(b, 0xB1);
        for (uint32_t v : {playerSerial, uint32_t(BADGE_GUMP_ID), 1u, 1u, serial})
            PutLong(b, v);
        SendPacket(b);
        return;
    }
    // Matches the rectangle where Repaint draws the icon at 156, 198; the sizes come from the art,
    // but the corner is repeated here.
    if (AbilityIconShown() && px > 155 && py > 197 && px < 156 + DollArtWidth(ABILITY_ICON_ART) &&
        py < 198 + DollArtHeight(ABILITY_ICON_ART)) {
        CGumpManager::OpenGump(nullptr, ABILITY_BOOK_WINDOW_ID, nullptr, false, false);
        return;
    }
    if (CObj* item = WornAt(LayerAt(px, py, 1)); item && item->IsDynamic()) {
        // A ghost gets a message for everything except one graphic, which it may still use.
        if (gamewin::PlayerIsGhost() && item->graphic != DEAD_GRAPHIC_ALLOWED) {
            if (player)
                player->AddBark("I am dead and cannot do that.", LABEL_HUE, LABEL_FONT, nullptr, false);
        } else if (static_cast<CDynamicObj*>(item)->serial & CObjectManager::ITEM_SERIAL_BIT) {
            CObjectManager::UseObject(item);
        }
        // A worn item ends the double click even if neither branch did anything, so the scrolls
        // beneath it are not opened by mistake.
        return;
    }
    if (InPartyScroll(px, py))
        Services().openPartyManifest();
    else if (InProfileScroll(px, py))
        Services().requestProfile(mobile->serial);
}
