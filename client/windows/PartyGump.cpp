/*
 * Shows the party roster as a manifest of numbered rows and turns its buttons into party requests.
 * PartyRoster holds the data; the window reads it afresh on each Draw, which first picks up a
 * changed loot toggle, then repaints both frames and copies them to the screen under the children.
 * Frame 0 carries the border, rows and fixed labels, frame 1 the texts that depend on leadership
 * and loot permission. Button presses arrive in OnButton by id and send packets or prepare the
 * input line. PartyWindows::PartyChanged adds or removes the leader's buttons when the roster
 * changes.
 */
#include "windows/PartyGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "gumps/TextManager.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/WorldInput.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/PartyRoster.h"
#include "windows/StatusGump.h"

#include <cstdio>
#include <string>

using render::Bitmap16;
using render::Rect;

namespace partygump_detail {

// Width of the painted border; the window itself is wider. Row i starts at ROW_TOP + ROW_PITCH *
// i, so row 3 is at 125, and the buttons use the same formula to stay level with their rows.
constexpr int FRAME_WIDTH = 450;
constexpr int ROW_TOP = 50;
constexpr int ROW_PITCH = 25;

struct PartyGumpState {
    KeptPtr<PartyGump> current;
};

PartyGumpState& state()
{
    static PartyGumpState s;
    return s;
}

int PartyArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

CButtonGump* AddPartyButton(PartyGump* window, int x, int y, int art, int pressed, int hover, int id)
{
    // The buttons made here share one callback, so the stored id is what tells them apart in
    // OnButton.
    auto* b = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, CallOnButton, art, pressed, 0);
    b->hoverArt = hover;
    b->buttonId = id;
    b->storeId = true;
    CGumpManager::AddGump(b, window);
    return b;
}

// A line of text whose top stands at `top`.
void PartyText(Bitmap16& bitmap, int x, int top, int font, const char* text)
{
    // Drawstring is given the baseline, hence the added ascent: a top of 20 with an ascent of 12
    // draws at 32. A bitmap without pixels is skipped.
    if (!bitmap.pixels.empty())
        render::FontManager::Drawstring(x, top + render::FontManager::Ascent(font, text), font,
                                        PartyGump::TEXT_HUE, text, bitmap.pixels.data(), bitmap.width,
                                        Rect{0, 0, bitmap.width, bitmap.height});
}

void PartyMessage(const char* text)
{
    TextManager::SystemMessage(0, 3, text);
}

} // namespace partygump_detail

using namespace partygump_detail;

PartyGump::PartyGump()
{
    name = "PartyGump";
    partygump_detail::state().current = this;
    width = PartyArtWidth(202) + PartyArtWidth(203) + 455;
    height = 480;
    // Rounded up to a multiple of 8 for the frame bitmaps: a width of 500 gives 504.
    pitch = (width + 7) & ~7;
    x = normalX = minimizedX = CGumpManager::ScreenWidth() / 2 - width / 2;
    y = normalY = minimizedY = CGumpManager::ScreenHeight() / 2 - height / 2;
    frames.resize(2);
    MakeFrame(0, pitch, height);
    MakeFrame(1, pitch, height);

    const bool leads = PartyRoster::PlayerLeads();
    for (int i = 0; i < PartyRoster::SIZE; ++i)
        AddPartyButton(this, 35, ROW_TOP + ROW_PITCH * i, TELL_ART, TELL_ART + 2, TELL_ART + 1, TELL + i);
    if (leads)
        CreateKickButtons();
    AddPartyButton(this, 70, 310, TELL_ART, TELL_ART + 2, TELL_ART + 1, TELL_PARTY);
    // Starting from true cannot cause a stray packet. If the toggle starts unchecked, the first
    // CheckLootToggle sees a difference, but then finds the roster already agrees and stops.
    lastLootState = true;
    lootToggle = new CToggleControlGump(70, 335, 0, LOOT_OFF_ART, LOOT_ON_ART, 2, TEXT_HUE, "",
                                        PartyRoster::LootPermission() != 0, LOOT_OFF_ART, LOOT_ON_ART);
    CGumpManager::AddGump(lootToggle, this);
    AddPartyButton(this, 70, 360, LEAVE_ART, LEAVE_ART + 2, LEAVE_ART + 1, LEAVE);
    if (leads)
        CreateAddMemberButton();
    // 225 is the middle of the 450-wide border, so the button is centred on that and not on the
    // window.
    AddPartyButton(this, 225 - PartyArtWidth(CLOSE_ART) / 2, 430, CLOSE_ART, CLOSE_ART - 1, CLOSE_ART - 2,
                   CLOSE);

    CGumpManager::AddGump(this, nullptr);
    // Repaint does not draw the border, so it has to be laid down before the first Repaint puts
    // rows and labels on top.
    if (Bitmap16* frame = frames[0].bitmap.get())
        DrawNinePieceFrameRect(0, 0, FRAME_WIDTH, height, FRAME_ART, *frame, true);
    Repaint();
}

PartyGump::~PartyGump()
{
    // Leaves the slot alone if a newer window has replaced this one, which can happen while this
    // one is closing.
    if (partygump_detail::state().current == this)
        partygump_detail::state().current = nullptr;
}

PartyGump* PartyGump::Current()
{
    PartyGump* g = partygump_detail::state().current;
    return g && !g->closing ? g : nullptr;
}

void PartyGump::CreateKickButtons()
{
    // Filled slots are skipped, so repeated calls add no duplicates. Empty party rows get a button
    // too; OnButton answers those with a message.
    for (int i = 0; i < PartyRoster::SIZE; ++i)
        if (!kickButtons[i])
            kickButtons[i] = AddPartyButton(this, 80, ROW_TOP + ROW_PITCH * i, KICK_ART, KICK_ART + 2,
                                            KICK_ART + 1, KICK + i);
}

void PartyGump::DeleteKickButtons()
{
    // Deletes at once, unlike the window's own deferred deletion. Null entries are harmless, so
    // this may run when the player never led, and nulling each one lets CreateKickButtons fill it
    // again.
    for (KeptPtr<CButtonGump>& b : kickButtons) {
        delete b.get();
        b = nullptr;
    }
}

void PartyGump::CreateAddMemberButton()
{
    if (!addButton)
        addButton = AddPartyButton(this, 70, 385, ADD_ART, ADD_ART + 2, ADD_ART + 1, ADD);
}

void PartyGump::DeleteAddMemberButton()
{
    delete addButton;
    addButton = nullptr;
}

void PartyGump::Repaint()
{
    Bitmap16* rows = frames[0].bitmap.get();
    Bitmap16* texts = frames[1].bitmap.get();
    if (!rows || !texts)
        return;
    int rowW = 0, rowH = 0;
    render::GumpArt::GetSize(ROW_ART, rowW, rowH);
    // Centred in the border, then shifted 45 right to leave room for the Tell and Kick buttons: a
    // 250-wide row starts at 145.
    const int rowX = (FRAME_WIDTH - rowW) / 2 + 45;
    for (int i = 0; i < PartyRoster::SIZE; ++i) {
        const int rowY = ROW_TOP + ROW_PITCH * i;
        ArtToBitmap(ROW_ART, rowX, rowY, *rows);
        char line[64];
        // Numbers shown start at 1 while roster rows start at 0. A long name is cut so that the
        // line holds at most 63 characters.
        std::snprintf(line, sizeof line, "[%d] %s", i + 1, PartyRoster::Name(i).c_str());
        int w = 0, h = 0;
        render::FontManager::CalcInfo(2, line, &w, &h, nullptr);
        PartyText(*rows, rowX + (rowW - w) / 2, rowY + (rowH - h) / 2, 2, line);
    }
    static const char* const TITLE = "Party Manifest";
    int titleW = 0, titleH = 0;
    render::FontManager::CalcInfo(2, TITLE, &titleW, &titleH, nullptr);
    // Centred on the whole window, which is wider than the frame it stands in.
    PartyText(*rows, (width - titleW) / 2, 20, 2, TITLE);
    PartyText(*rows, 40, 30, 1, "Tell");
    const int textX = PartyArtWidth(ADD_ART) + 80;
    PartyText(*rows, textX, 307, 2, "Send the party a message");

    // These texts change with the roster, so the old ones must be wiped or the new would be drawn
    // over them. Frame 0 is not cleared; its row art is redrawn under the names instead.
    ClearBitmap(*texts);
    const char* loot = PartyRoster::LootPermission() ? "Party can loot me" : "Party CANNOT loot me";
    PartyText(*texts, textX, 334, 2, loot);
    if (PartyRoster::PlayerLeads()) {
        PartyText(*texts, textX, 360, 2, "Disband the party");
        PartyText(*texts, 80, 30, 1, "Kick");
        PartyText(*texts, textX, 385, 2, "Add New Member");
    } else {
        PartyText(*texts, textX, 360, 2, "Leave the party");
    }
}

void PartyGump::CheckLootToggle()
{
    // The toggle is polled from Draw, so a click takes effect at the next draw. The roster is
    // updated even outside a party, but the server is told only while the player is in one.
    if (!lootToggle || lootToggle->checked == lastLootState)
        return;
    lastLootState = lootToggle->checked;
    const uint8_t permission = lastLootState ? 1 : 0;
    if (permission == PartyRoster::LootPermission())
        return;
    PartyRoster::SetLootPermission(permission);
    if (PartyRoster::PlayerInParty())
        BuildAndSend([&](PacketBuffer& b) { BuildPartyCanLoot(b, permission); });
}

void PartyGump::Draw(const Rect& dirty)
{
    if (!visible || closing)
        return;
    // Must come before Repaint, so that the loot text matches the toggle in the same pass.
    CheckLootToggle();
    Repaint();
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    // Transparent copying in frame order lets the border and rows show through the texts of frame
    // 1.
    for (const GumpFrame& f : frames)
        if (f.bitmap)
            GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *f.bitmap, sx, sy, dirty);
    for (CGump* child = lastChild; child; child = child->prev)
        child->Draw(dirty);
}

bool PartyGump::HitTest(int px, int py)
{
    // Zero pixels let the pointer through. The bounds test has to come first, as it guards the
    // pixel read.
    return visible && !closing && InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void PartyGump::OnLButtonDown(int px, int py)
{
    dragging = true;
    pressX = px;
    pressY = py;
    BringToFront(false);
    // Reaches 2 only if a second press comes without a release between, since OnLButtonUp resets
    // it to 0.
    clickState = clickState == 1 ? 2 : 1;
}

void PartyGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void PartyGump::OnLButtonUp(int, int)
{
    dragging = false;
    clickState = 0;
    CGumpManager::ReleaseCaptureOf(this);
}

void PartyGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void PartyGump::OnButton(int id)
{
    if (id == CLOSE) {
        CGumpManager::DeleteLater(this);
    } else if (id == ADD) {
        // Ignored while a target is already being picked. The request carries serial 0 because no
        // member has been chosen yet.
        if (!worldinput::Services().targeting())
            BuildAndSend([](PacketBuffer& b) { BuildPartyAddMember(b, 0); });
    } else if (id >= KICK && id < KICK + PartyRoster::SIZE) {
        // The id offset is the roster row: KICK + 2 is row 2, shown as "[3]". TELL ids work the
        // same way.
        const int row = id - KICK;
        const uint32_t member = PartyRoster::Serial(row);
        if (member == 0) {
            // Leadership is checked again at the press, because it may have changed since the
            // button was made.
            PartyMessage("There is no one in that party slot.");
        } else if (PartyRoster::PlayerLeads()) {
            BuildAndSend([&](PacketBuffer& b) { BuildPartyRemoveMember(b, member); });
            // The row goes at once, without waiting for a reply. The border is then laid down
            // afresh, and the next Draw puts the remaining rows back on it.
            PartyRoster::Remove(row);
            if (Bitmap16* frame = frames[0].bitmap.get())
                DrawNinePieceFrameRect(0, 0, FRAME_WIDTH, height, FRAME_ART, *frame, true);
        } else {
            PartyMessage("You are not the party leader. You shouldn't have this button.");
        }
    } else if (id >= TELL && id < TELL + PartyRoster::SIZE) {
        const int row = id - TELL;
        if (PartyRoster::Serial(row) == 0) {
            PartyMessage("There is no one in that party slot.");
        } else if (CInputWindow* line = CInputWindow::Current()) {
            // Row 0 gives "t1", matching the number on screen. The text is plain ASCII, so
            // widening it character by character is enough.
            const std::string command = "t" + std::to_string(row + 1);
            line->SetText(std::u16string(command.begin(), command.end()));
            line->SetMode(CInputWindow::PARTY);
            line->Redraw();
        }
    } else if (id == TELL_PARTY) {
        if (!PartyRoster::PlayerInParty()) {
            PartyMessage("You are not in a party.");
        } else if (CInputWindow* line = CInputWindow::Current()) {
            line->SetText(u" ");
            line->SetMode(CInputWindow::PARTY);
            line->Redraw();
        }
    } else if (id == LEAVE) {
        if (!PartyRoster::PlayerInParty()) {
            PartyMessage("You are not in a party.");
            return;
        }
        // Leaving is a removal request naming the player's own serial, with the login serial
        // standing in when there is no player object. A leader's "Disband" sends the same request.
        // Unlike a kick, the roster is not changed here.
        const uint32_t self = CObjectManager::state().lists.player
                                  ? CObjectManager::state().lists.player->serial
                                  : CObjectManager::state().loginPlayerSerial;
        BuildAndSend([&](PacketBuffer& b) { BuildPartyRemoveMember(b, self); });
        if (Bitmap16* frame = frames[0].bitmap.get())
            DrawNinePieceFrameRect(0, 0, FRAME_WIDTH, height, FRAME_ART, *frame, true);
    }
}

void OpenPartyGump()
{
    if (PartyGump* open = PartyGump::Current()) {
        open->BringToFront(false);
        open->ClampToScreen();
        return;
    }
    // The pointer need not be kept: the constructor registers the window with the manager and as
    // the current one.
    new PartyGump();
}

namespace PartyWindows {

void PartyChanged(bool memberWindows)
{
    // Only the buttons need work here, since names and texts are reread on each Draw. Both create
    // and delete calls tolerate repeats, so a change that leaves leadership as it was does no
    // harm.
    if (PartyGump* open = PartyGump::Current()) {
        if (PartyRoster::PlayerLeads()) {
            open->CreateKickButtons();
            open->CreateAddMemberButton();
        } else {
            open->DeleteKickButtons();
            open->DeleteAddMemberButton();
        }
    }
    if (memberWindows)
        StatusWindows::PartyChanged();
}

} // namespace PartyWindows
