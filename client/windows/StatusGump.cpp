// The status window's construction, its slot, its pictures and what the status messages call.
// The mouse, the bar groups and renaming are in StatusGumpInput.cpp.
#include "windows/StatusGump.h"
#include "windows/SpellTable.h"

#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/TextManager.h"
#include "gumps/WorldInput.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/ObjectDraw.h"
#include "render/Spans.h"
#include "windows/GameWindowServices.h"
#include "windows/PartyRoster.h"
#include "windows/StatusBarSlots.h"
#include "windows/TargetGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using render::Bitmap16;
using render::Rect;

namespace statusgump_detail {

// Left edge of the small form's bars, in the window's own pixels; BAR_WIDTH below is the length of
// a full fill.
constexpr int BAR_X = 34;
constexpr int BAR_HEIGHT = 11;
constexpr int BAR_WIDTH = 109;
constexpr int EMPTY_BAR_WIDTH = 114;
constexpr int NAME_CLIP = 138;
constexpr int SELF_HUE = 1153;
constexpr int MANA_HUE = 1153;
constexpr int STAMINA_HUE = 16;
constexpr int POISONED_HUE = 368;
constexpr int FROZEN_HUE = 53;

// The bar hues are handed to the hue span as rows as they stand; the framework's one bounded
// look-up turns a row outside the table into the default row.
void SetBarHue(int hue)
{
    render::SetCurrentHue(GumpHueRow(hue + 1));
}

void SendCloseStatus(uint32_t serial)
{
    PacketBuffer buffer(16);
    BuildCloseStatus(buffer, serial);
    SendPacket(buffer);
}

// A target bar keeps its serial's slot; the rest may be pushed out.
bool HasNoTargetBar(uint32_t serial)
{
    return TargetBars::FindBySerial(serial) == nullptr;
}

void DrawText(Bitmap16& bitmap, int x, int y, int font, int hue, const char* text)
{
    // An overlay without pixels has no buffer to hand to the font code, so the text is dropped.
    if (bitmap.pixels.empty())
        return;
    render::FontManager::Drawstring(x, y, font, hue, text, bitmap.pixels.data(), bitmap.width,
                                    Rect{0, 0, bitmap.width, bitmap.height});
}

void DrawNumber(Bitmap16& bitmap, int x, int y, const char* format, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    DrawText(bitmap, x, y, 1, CStatusGump::TEXT_HUE, text);
}

// A value over its maximum with the rule between them.
void DrawOver(Bitmap16& bitmap, int x, int y, int lowY, unsigned value, unsigned maximum, int ruleX)
{
    DrawNumber(bitmap, x, y, "%ld", static_cast<long>(value));
    DrawNumber(bitmap, x, lowY, "%ld", static_cast<long>(maximum));
    DrawText(bitmap, ruleX, lowY, 1, CStatusGump::TEXT_HUE, "____");
    DrawText(bitmap, ruleX + 2, lowY, 1, CStatusGump::TEXT_HUE, "___");
}

// One small bar: background, then the fill cut to its share of the width.
void DrawBar(Bitmap16& overlay, int x, int y, int width, uint32_t value, uint32_t maximum, int art, int hue,
             bool party)
{
    ArtToBitmap(party ? CStatusGump::PARTY_BAR_BACKGROUND_ART : CStatusGump::BAR_BACKGROUND_ART, x, y,
                overlay);
    const int fill = StatusBarFill(value, maximum, width);
    if (fill <= 0)
        return;
    // The art is drawn at its normal place and cut at the right edge, so a bar is shortened and
    // not squeezed.
    const Rect clip{x, y, x + fill, y + BAR_HEIGHT};
    // Hue 0 leaves the art in its own colours, which is how a party member's hits look when
    // neither status flag is set.
    if (party && hue != 0) {
        SetBarHue(hue);
        ArtToBitmapClipped(art, clip, x, y, overlay, render::SpanHue);
    } else {
        ArtToBitmapClipped(art, clip, x, y, overlay);
    }
}

} // namespace statusgump_detail

using namespace statusgump_detail;

// A maximum of 0 counts as full, which also avoids the division by zero, and so does a value above
// its maximum. An empty bar therefore has to be asked for as 0 of 1, not 0 of 0.
double StatusBarFraction(uint32_t value, uint32_t maximum)
{
    if (maximum == 0 || value > maximum)
        return 1.0;
    return static_cast<double>(value) / static_cast<double>(maximum);
}

std::string StatusDamageText(const WorldMessages::StatusRecord& record)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u-%u", static_cast<unsigned>(record.damageMin),
                  static_cast<unsigned>(record.damageMax));
    return text;
}

// Rounds down: 50 of 80 over 109 pixels gives 68, while 1 of 200 gives 0 and DrawBar then leaves
// only the background.
int StatusBarFill(uint32_t value, uint32_t maximum, int width)
{
    return static_cast<int>(StatusBarFraction(value, maximum) * width);
}

// --- construction --------------------------------------------------------------------------------

namespace statusgump_detail {

// Steps the lock through 0, 1, 2 and back to 0, changes the button at once without waiting for an
// answer, then sends the stat's index and the new state. `stat` indexes lockStates and must be 0
// to 2.
void LockPressed(CGump* parent, int stat)
{
    // The cast below is only valid for a status window, so the parent's kind is checked first.
    if (!parent || !parent->IsStatusGump())
        return;
    auto* window = static_cast<CStatusGump*>(parent);
    uint32_t& lock = window->lockStates[stat];
    lock = (lock + 1) % 3;
    window->UpdateStatLockButtons();
    PacketBuffer buffer(16);
    BuildExtendedCommand(buffer, 0x1A);
    buffer.PutByte(static_cast<uint8_t>(stat));
    buffer.PutByte(static_cast<uint8_t>(lock));
    SendPacket(buffer);
}

// A button callback receives only its parent, so each stat needs its own function to supply the
// index.
void StrengthLockPressed(CGump* parent)
{
    LockPressed(parent, 0);
}
void DexterityLockPressed(CGump* parent)
{
    LockPressed(parent, 1);
}
void IntelligenceLockPressed(CGump* parent)
{
    LockPressed(parent, 2);
}

void MinimizeToBar(CGump* parent)
{
    if (parent && parent->IsStatusGump())
        static_cast<CStatusGump*>(parent)->ToSmall();
}

} // namespace statusgump_detail

CStatusGump::CStatusGump(CMobile* m, bool small)
{
    name = "status gump";
    mobile = m;
    owner = m;
    // The serial has to be set before IsPlayer, IsPartyMember and TakeSlot are used below, since
    // they work from it and not from the mobile.
    serial = m ? m->serial : 0;
    ownerSerial = serial;
    startSmall = small;
    artId = BIG_ART;

    int bigWidth = 0, bigHeight = 0;
    render::GumpArt::GetSize(BIG_ART, bigWidth, bigHeight);
    // Rounds the width up to a multiple of 8, so 414 becomes 416 and 416 stays as it is.
    bigWidth = (bigWidth + 7) & ~7;
    render::GumpArt::GetSize(IsPlayer() ? PLAYER_BAR_ART : OTHER_BAR_ART, smallWidth, smallHeight);
    minWidth = smallWidth;
    minHeight = smallHeight;
    pitch = bigWidth;
    // Frame 0 holds the big form and frame 1 the small one. Frame 2 is the overlay that both forms
    // share for bars or texts, so it has the big form's size.
    frames.resize(3);
    MakeFrame(0, bigWidth, bigHeight);
    MakeFrame(1, smallWidth, smallHeight);
    MakeFrame(2, bigWidth, bigHeight);

    TakeSlot();

    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    // Centres the small form on the pointer, even when the window opens big, and keeps it from
    // starting left of or above the screen. The tests below then pull it back from the right and
    // bottom edges: at x 500 with width 416 on an 800 wide screen it moves to 383.
    x = std::max(0, px - smallWidth / 2);
    y = std::max(0, py - smallHeight / 2);
    width = small ? smallWidth : bigWidth;
    height = small ? smallHeight : bigHeight;
    const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
    if (x + width >= sw - 1)
        x = sw - width - 1;
    if (y + height >= sh - 1)
        y = sh - height - 1;
    normalX = minimizedX = x;
    normalY = minimizedY = y;
    if (small) {
        currentPage = 1;
        currentFrame = 1;
    }

    static constexpr ButtonCallback LOCK_CALLBACKS[3] = {StrengthLockPressed, DexterityLockPressed,
                                                         IntelligenceLockPressed};
    static constexpr int LOCK_Y[3] = {78, 105, 133};
    for (int i = 0; i < 3; ++i) {
        lockButtons[i] = new CButtonGump(40, LOCK_Y[i], 0, CButtonGump::PUSH, 0, LOCK_CALLBACKS[i],
                                         LOCK_ARTS[0], LOCK_ARTS[0], 0);
        lockButtons[i]->visible = false;
        CGumpManager::AddGump(lockButtons[i], this);
    }
    auto* minimize = new CButtonGump(385, 146, 408, 168, 0, CButtonGump::PUSH, 0, MinimizeToBar, 0);
    minimize->pixelHitTest = false;
    CGumpManager::AddGump(minimize, this);

    // The first window of a mobile keeps the link; a further one does not replace it.
    if (m && !m->statusGump)
        m->statusGump = this;
    worldmsg::SendStatusQuery(serial);
}

// The slot belongs to the serial, not to this window. It is given up, and the server told, only
// when no other open status window and no target bar shows the same serial. Windows already marked
// as closing do not count, so the last of several closing together still frees it.
CStatusGump::~CStatusGump()
{
    Ungroup();
    StatusWindows::ForgetHovered(this);
    bool another = false;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g != this && g->IsStatusGump() && !g->closing && static_cast<CStatusGump*>(g)->serial == serial)
            another = true;
    // A serial that TakeSlot pushed out is no longer in the table, so its windows do not send a
    // second close message when they go.
    if (!another && !TargetBars::FindBySerial(serial) && StatusBarSlots::Contains(serial)) {
        SendCloseStatus(serial);
        StatusBarSlots::Free(serial);
    }
}

bool CStatusGump::IsPartyMember() const
{
    return PartyRoster::IsMember(serial);
}

bool CStatusGump::IsPlayer() const
{
    return serial != 0 && worldmsg::IsPlayerSerial(serial);
}

// Gives the mobile only while its serial still matches the window's. Otherwise both links are
// dropped, and the next Redraw looks the mobile up again by serial.
CMobile* CStatusGump::LiveMobile()
{
    if (mobile && mobile->serial == serial)
        return mobile;
    mobile = nullptr;
    owner = nullptr;
    return nullptr;
}

// Gives the serial its place in the slot table. The party test comes before the player test, so
// the player takes a slot only as a party member. For other mobiles a full range may cost an older
// serial its slot, and the windows of that serial are then closed.
void CStatusGump::TakeSlot()
{
    if (serial == 0)
        return;
    uint32_t reused = 0;
    if (IsPartyMember()) {
        // Moving first releases the slot in 10-19. Without a reusable test, Take cannot push one
        // party member out for another.
        if (!StatusBarSlots::MoveToPartySlot(serial))
            StatusBarSlots::Take(serial, true, nullptr, reused);
        return;
    }
    if (IsPlayer())
        return;
    // Nothing more is to be done when no slot was had or when nobody was pushed out.
    if (StatusBarSlots::Take(serial, false, HasNoTargetBar, reused) < 0 || reused == 0)
        return;
    // Deletion is deferred, so the walk can go on through `next`.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsStatusGump() && static_cast<CStatusGump*>(g)->serial == reused)
            CGumpManager::DeleteLater(g);
    SendCloseStatus(reused);
    TextManager::SystemMessage(0, 3, STATUS_REUSE_MESSAGE);
}

bool CStatusGump::MoveToPartySlot()
{
    return IsPartyMember() && StatusBarSlots::MoveToPartySlot(serial);
}

// --- what the messages call ----------------------------------------------------------------------

void CStatusGump::BeginRename()
{
    if (nameField)
        return;
    nameField = new CInputControlGump(13, 12, 0, smallWidth - 32, 16, CInputControlGump::TEXT, NAME_LENGTH, 1,
                                      NAME_FIELD_HUE, true, false, false);
    CGumpManager::AddGump(nameField, this);
    // The name may fill its array without a terminating zero, so its length is bounded by the
    // array. The copy has to come before the record's name is emptied.
    nameField->SetText(std::string(record.name, strnlen(record.name, sizeof record.name)));
    // Emptying the name keeps it from being painted; Redraw tells this apart from a name that has
    // not arrived by looking at nameField.
    record.name[0] = 0;
    Redraw();
}

void CStatusGump::UpdateStatLockButtons()
{
    for (int i = 0; i < 3; ++i) {
        CButtonGump* b = lockButtons[i];
        if (!b)
            continue;
        // A state above 2 shows the art of state 2. The arts may differ in size, so width, height
        // and pitch are set again with each change.
        const int art = LOCK_ARTS[std::min<uint32_t>(lockStates[i], 2)];
        b->artId = art;
        b->pressedArt = art;
        render::GumpArt::GetSize(art, b->width, b->height);
        b->pitch = b->width;
    }
}

// Builds the heal and cure buttons as a pair, with healButton standing for both in the tests.
// Their ids, 0 and 1, are what OnButton tells them apart by.
void CStatusGump::AddPartyButtons()
{
    if (IsPartyMember() && !healButton) {
        healButton =
            new CButtonGump(16, 20, 0, CButtonGump::PUSH, 0, CallOnButton, HEAL_ART, PARTY_PRESSED_ART, 1);
        healButton->buttonId = 0;
        healButton->storeId = true;
        CGumpManager::AddGump(healButton, this);
        cureButton =
            new CButtonGump(16, 33, 0, CButtonGump::PUSH, 0, CallOnButton, CURE_ART, PARTY_PRESSED_ART, 1);
        cureButton->buttonId = 1;
        cureButton->storeId = true;
        CGumpManager::AddGump(cureButton, this);
    }
    // Redraw itself calls this method, but healButton is set by now, so the inner call does not
    // come back here.
    Redraw();
}

void CStatusGump::DeletePartyButtons()
{
    delete healButton;
    delete cureButton;
    // Clearing both pointers lets AddPartyButtons build the pair again later.
    healButton = cureButton = nullptr;
}

void CStatusGump::ToSmall()
{
    if (IsSmall())
        return;
    MinimizeClearingFrame2();
    width = smallWidth;
    height = smallHeight;
    currentFrame = 1;
    Redraw();
}

void CStatusGump::ToBig()
{
    if (!IsSmall())
        return;
    Restore();
    // Redraw does nothing while the window is hidden, so the small form's bars are wiped from the
    // shared overlay here.
    if (frames[2].bitmap)
        ClearBitmap(*frames[2].bitmap);
    if (frames[0].bitmap) {
        width = frames[0].bitmap->width;
        height = frames[0].bitmap->height;
    }
    currentFrame = 0;
    Redraw();
}

// --- the picture ---------------------------------------------------------------------------------

void CStatusGump::Redraw(int, int, int, int)
{
    if (!visible)
        return;
    CMobile* live = LiveMobile();
    if (!live && serial != 0) {
        if (CMobile* found = worldmsg::FindMobile(serial)) {
            live = mobile = found;
            owner = found;
            if (!found->statusGump)
                found->statusGump = this;
            // The mobile has come back, so its values are asked for again.
            worldmsg::SendStatusQuery(serial);
        }
    }
    WorldInputServices& input = worldinput::Services();
    // Second half of OnButton: once the target cursor is up, this mobile is given as the target.
    // Until then, or while the mobile is away, the request stays pending for a later Redraw.
    if (healPending && live && input.targeting()) {
        input.answerTarget(live);
        healPending = false;
    }
    Bitmap16* big = frames[0].bitmap.get();
    Bitmap16* small = frames[1].bitmap.get();
    Bitmap16* overlay = frames[2].bitmap.get();
    if (!big || !small || !overlay)
        return;
    ClearBitmap(*big);
    ArtToBitmap(BIG_ART, 0, 0, *big);
    const bool party = IsPartyMember();
    // A party member's small frame gets no bar picture; PaintSmallName clears it and writes just
    // the name.
    if (!party) {
        ClearBitmap(*small);
        if (IsPlayer()) {
            ArtToBitmap(live && live->warMode ? PLAYER_WAR_BAR_ART : PLAYER_BAR_ART, 0, 0, *small);
        } else if (!live) {
            SetBarHue(TEXT_HUE);
            ArtToBitmap(OTHER_BAR_ART, 0, 0, *small, render::SpanHue);
        } else if (live->GetNotoriety() == 3 || live->GetNotoriety() == 4) {
            ArtToBitmap(OTHER_BAR_ART, 0, 0, *small);
        } else {
            SetBarHue(GetNotorietyHue(live));
            ArtToBitmap(OTHER_BAR_ART, 0, 0, *small, render::SpanHue);
        }
    }
    const bool renaming = nameField;
    if (!renaming)
        nameField = nullptr;
    ClearBitmap(*overlay);
    // Without a name the overlay stays empty. While renaming the name is empty on purpose, so
    // painting goes on.
    if (record.name[0] == 0 && !renaming)
        return;
    if (IsSmall())
        PaintSmallBars(*overlay, live);
    // The buttons need both membership and a mobile at hand; losing either one removes them.
    if (party && live && !healButton)
        AddPartyButtons();
    else if ((!party || !live) && healButton)
        DeletePartyButtons();
    if (!IsSmall())
        PaintBigTexts(*overlay);
    // The input field stands where the name would be, so the name is left out while it is open.
    if (renaming || !IsSmall())
        return;
    PaintSmallName(live);
}

void CStatusGump::PaintSmallBars(Bitmap16& overlay, CMobile* live)
{
    const StatusRecord& r = record;
    const uint8_t flags = live ? live->statusFlags : 0;
    // Flag 0x04 is tested first, so a mobile with both flags shows as poisoned. Party bars show
    // the state through hitsHue, the other bars through hitsArt.
    const int hitsArt = flags & 0x04 ? POISONED_BAR_ART : flags & 0x08 ? FROZEN_BAR_ART : BAR_ART;
    const int hitsHue = flags & 0x04 ? POISONED_HUE : flags & 0x08 ? FROZEN_HUE : 0;
    if (IsPartyMember()) {
        if (!live) {
            // With no mobile at hand, 1 of 1 draws three full bars in the text hue instead of the
            // last known values.
            for (int y : {20, 33, 46})
                DrawBar(overlay, BAR_X, y, BAR_WIDTH, 1, 1, PARTY_BAR_ART, TEXT_HUE, true);
            return;
        }
        DrawBar(overlay, BAR_X, 20, BAR_WIDTH, r.hits, r.hitsMax, PARTY_BAR_ART, hitsHue, true);
        DrawBar(overlay, BAR_X, 33, BAR_WIDTH, r.mana, r.manaMax, PARTY_BAR_ART, MANA_HUE, true);
        DrawBar(overlay, BAR_X, 46, BAR_WIDTH, r.stamina, r.staminaMax, PARTY_BAR_ART, STAMINA_HUE, true);
    } else if (IsPlayer()) {
        DrawBar(overlay, BAR_X, 12, BAR_WIDTH, r.hits, r.hitsMax, hitsArt, 0, false);
        DrawBar(overlay, BAR_X, 25, BAR_WIDTH, r.mana, r.manaMax, BAR_ART, 0, false);
        DrawBar(overlay, BAR_X, 38, BAR_WIDTH, r.stamina, r.staminaMax, BAR_ART, 0, false);
    } else if (live) {
        DrawBar(overlay, BAR_X, 38, BAR_WIDTH, r.hits, r.hitsMax, hitsArt, 0, false);
    } else {
        // 0 of 1 gives no fill, so only the background is drawn.
        DrawBar(overlay, BAR_X, 38, EMPTY_BAR_WIDTH, 0, 1, BAR_ART, 0, false);
    }
}

void CStatusGump::PaintBigTexts(Bitmap16& overlay)
{
    const StatusRecord& r = record;
    if (!overlay.pixels.empty())
        render::FontManager::DrawstringBuf(40, 50, 1, TEXT_HUE, r.name, 350, overlay.pixels.data(),
                                           overlay.width, Rect{0, 0, overlay.width, overlay.height}, 0, 0,
                                           false);
    DrawNumber(overlay, 88, 87, "%ld", r.strength);
    DrawNumber(overlay, 88, 115, "%ld", r.dexterity);
    DrawNumber(overlay, 88, 143, "%ld", r.intelligence);
    DrawOver(overlay, 148, 70, 83, r.hits, r.hitsMax, 145);
    DrawOver(overlay, 148, 98, 111, r.stamina, r.staminaMax, 145);
    DrawOver(overlay, 148, 126, 139, r.mana, r.manaMax, 145);
    DrawNumber(overlay, 220, 87, "%ld", r.statCap);
    DrawNumber(overlay, 220, 115, "%ld", r.further);
    // The greatest weight is worked out here from strength in whole numbers: strength 75 gives 525
    // / 2 = 262, plus 40 makes 302.
    DrawOver(overlay, 217, 126, 139, r.weight, r.strength * 7 / 2 + 40, 215);
    DrawText(overlay, 280, 87, 1, TEXT_HUE, StatusDamageText(r).c_str());
    DrawNumber(overlay, 280, 115, "%ld", static_cast<long>(r.gold));
    char followers[32];
    std::snprintf(followers, sizeof followers, "%u/%u", static_cast<unsigned>(r.followers),
                  static_cast<unsigned>(r.followersMax));
    DrawText(overlay, 285, 143, 1, TEXT_HUE, followers);
    // The first value is read as a signed 16-bit number, so a stored 65531 shows as -5.
    const int resistances[5] = {static_cast<int16_t>(r.armor), r.defences[0], r.defences[1], r.defences[2],
                                r.defences[3]};
    static constexpr int RESISTANCE_Y[5] = {84, 101, 116, 129, 143};
    // A negative number starts 7 pixels further left, which leaves room for its minus sign.
    for (int i = 0; i < 5; ++i)
        DrawNumber(overlay, resistances[i] < 0 ? 348 : 355, RESISTANCE_Y[i], "%ld", resistances[i]);
}

// Writes the name into the small frame itself, not the overlay, so it relies on a fresh background
// each time: Redraw has painted one for other mobiles, and a party member's is cleared here. The
// player outside a party gets no name.
void CStatusGump::PaintSmallName(CMobile* live)
{
    Bitmap16* small = frames[1].bitmap.get();
    if (!small || small->pixels.empty())
        return;
    int w = 0, h = 0, baseline = 0;
    // Only the baseline is used; it sets the text height for both fonts below.
    render::FontManager::CalcInfo(1, "Aq", &w, &h, &baseline);
    // Long names are cut at x 154 or at the frame's edge, whichever comes first.
    const Rect clip{16, 0, std::min<int>(16 + NAME_CLIP, small->width), small->height};
    const auto draw = [&](int y, int font, int hue, const char* text) {
        render::FontManager::Drawstring(16, y, font, hue, text, small->pixels.data(), small->width, clip);
    };
    if (IsPartyMember()) {
        ClearBitmap(*small);
        if (IsPlayer())
            draw(baseline + 4, 3, SELF_HUE, "[* SELF *]");
        else if (live)
            draw(baseline + 4, 3, GetNotorietyHue(live), record.name);
        else
            draw(baseline + 4, 1, TEXT_HUE, record.name);
    } else if (!IsPlayer()) {
        draw(baseline + 14, 1, TEXT_HUE, record.name);
    }
}

void CStatusGump::Draw(const Rect& dirty)
{
    if (!visible || closing)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    // The form's picture goes first and the overlay over it, with transparent pixels letting the
    // form show through.
    const size_t form = IsSmall() ? 1 : 0;
    if (frames[form].bitmap)
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frames[form].bitmap, sx, sy, dirty);
    if (frames[2].bitmap)
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frames[2].bitmap, sx, sy, dirty);
    for (CGump* child = lastChild; child; child = child->prev) {
        // Buttons follow the current page; any other child, such as the rename field, shows only
        // in the small form.
        const bool shown = child->IsButton() ? child->GetButtonPage() == currentPage : IsSmall();
        if (shown)
            child->Draw(dirty);
    }
}

bool CStatusGump::HitTest(int px, int py)
{
    if (!visible || closing || px < 0 || py < 0 || px >= width || py >= height)
        return false;
    // A party member's small frame holds little but the name, so a pixel test would miss most of
    // it. Here, and with no mobile at hand, the whole rectangle counts; otherwise pixels of value
    // 0 let the pointer through.
    if (!LiveMobile() || IsPartyMember())
        return true;
    const Bitmap16* bitmap = frames[IsSmall() ? 1 : 0].bitmap.get();
    return bitmap && px < bitmap->width && py < bitmap->height && bitmap->at(px, py) != 0;
}

int CStatusGump::BigFormTooltipId(int px, int py)
{
    // The right-hand column has rows of its own and is tested before the regular grid. Bounds are
    // exclusive, so a point on a dividing line, such as y 90, has no tooltip.
    if (px > 331 && px < 383) {
        static constexpr struct {
            int top, bottom, id;
        } COLUMN[] = {{68, 90, 1061158},
                      {90, 105, 1061159},
                      {105, 119, 1061160},
                      {119, 133, 1061161},
                      {133, 152, 1061162}};
        for (const auto& c : COLUMN)
            if (py > c.top && py < c.bottom)
                return c.id;
        return 0;
    }
    static constexpr int COLUMNS[5] = {55, 122, 186, 257, 331};
    static constexpr int ROWS[4] = {68, 96, 124, 152};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (px > COLUMNS[c] && px < COLUMNS[c + 1] && py > ROWS[r] && py < ROWS[r + 1])
                return 1061146 + c * 3 + r;
    // Ids run down each column and then across: x 130, y 100 is column 1, row 1 and gave 1061146 +
    // 3 + 1 = 1061150 above.
    return 0;
}

void CStatusGump::GetTooltip(std::u16string& out, int px, int py)
{
    // The gump manager asks at the pointer's screen position; the areas are the window's own.
    ScreenToGumpCoords(px, py);
    if (!IsSmall())
        if (const int id = BigFormTooltipId(px, py)) {
            out = GetTooltipText(id);
            return;
        }
    CGump::GetTooltip(out, px, py);
}

// Casts the spell and leaves the target to Redraw, since the target cursor may not be up yet. An
// id other than 0 or 1 leaves nothing pending.
void CStatusGump::OnButton(int id)
{
    if (!IsPartyMember() || !healButton || !cureButton)
        return;
    if (id == 0)
        CastSpell(29, 0, false);
    else if (id == 1)
        CastSpell(11, 0, false);
    else
        return;
    healPending = true;
}
