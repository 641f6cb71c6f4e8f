/*
 * Builds the board window, paints it and turns mouse input into seat picks, points entries, window
 * moves and the leave notice. The constructor registers the window in state().open, creates the
 * table model and has the piece windows made for it. Repaint carries the model's state into the
 * picture, dice, panel and own switch; commands go the other way, through the table's Send
 * methods. A seat pick spans several calls: BeginSeatPick stores the sub-command, and a release
 * over the board sends it with the seat found there.
 */
#include "mahjong/MahjongBoardGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/ToggleControlGump.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieces.h"
#include "mahjong/MahjongTable.h"
#include "messenger/HTMLMessageBox.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "windows/UnicodeFontScope.h"

#include <cstdlib>
#include <string>

namespace mjboard {
namespace {

constexpr int TRAY_STICKS = 3;
constexpr int DEFAULT_LINE_HEIGHT = 18;
// A move this far from the press point in the own tray opens the points entry.
constexpr int TRAY_DRAG_DISTANCE = 5;
constexpr int SEAT_PICK_CURSOR = 39;

std::u16string Widen(const std::string& text)
{
    // Names are 8-bit text; each byte is one character.
    std::u16string out;
    // The unsigned type keeps bytes above 127 from being sign-extended: 0xE9 becomes U+00E9, not
    // U+FFE9.
    for (unsigned char c : text)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

std::u16string NameText(const MahjongPlayer* player)
{
    if (!player || player->serial == 0)
        return u"[---]";
    if (player->nameStyle & MAHJONG_NAME_BRACKETS)
        return player->name.empty() ? u"[???]" : u"[" + Widen(player->name) + u"]";
    return player->name.empty() ? u"???" : Widen(player->name);
}

// The seat pick ends when the world view takes the click instead.
void WorldTargetTaken(CObj*)
{
    if (CMahjongBoardGump* board = CMahjongBoardGump::state().open)
        board->EndSeatPick();
}

} // namespace
} // namespace mjboard

CMahjongBoardGump::State& CMahjongBoardGump::state()
{
    static State s;
    return s;
}

// The seats' score texts, exposed for the labels and their tests.
std::u16string MahjongScoreText(const MahjongTable& table, int viewSeat, const MahjongPlayer* player)
{
    // View seat 1 is the viewer's own, so a seated viewer sees that score whatever the options
    // say; the other scores need the show-scores bit. A null player stays hidden either way.
    const bool shown = player && ((viewSeat == 1 && table.ViewerSeated()) ||
                                  (table.GetOptionBits() & MAHJONG_OPTION_SHOW_SCORES) != 0);
    if (!shown)
        return u"----";
    // The score prints as a signed 32-bit number: the bits 0xFFFFFFFF read as -1.
    const std::string digits = std::to_string(static_cast<int32_t>(player->score));
    return std::u16string(digits.begin(), digits.end());
}

std::u16string MahjongNameText(const MahjongPlayer* player)
{
    return mjboard::NameText(player);
}

CMahjongBoardGump::CMahjongBoardGump(uint32_t tableSerial)
{
    name = "mahjong board gump";
    int w = 0, h = 0;
    render::GumpArt::GetSize(BOARD_ART, w, h);
    if (w <= 0 || h <= 0)
        w = h = MAHJONG_BOARD_SIZE;
    x = normalX = START_X;
    y = normalY = START_Y;
    width = pitch = w;
    height = h;
    artId = BOARD_ART;
    MakeFrame(0, w, h);
    state().open = this;

    table = std::make_unique<MahjongTable>(tableSerial);
    table->SetBoard(this);
    MahjongPieceServices& pieces = MahjongPieces::Services();
    textPane = pieces.makeTextPane(*this);
    // The panel gets no parent, unlike the own switch below, so the board has to raise and delete
    // it itself.
    panel = new CMahjongCommandPanel(this);
    CGumpManager::AddGump(panel, nullptr);
    auto* own = new CToggleControlGump(SWITCH_X, SWITCH_Y, 0, SWITCH_OFF_ART, SWITCH_ON_ART, 0, 0, nullptr,
                                       false, 0, 0);
    own->tooltipId = OWN_SWITCH_TOOLTIP;
    CGumpManager::AddGump(own, this);
    ownSwitch = own;
    for (MahjongTile& tile : table->Tiles())
        pieces.makeTile(*this, tile);
    dice = pieces.makeDice(*this, DICE_X, DICE_Y);
    if (dice)
        dice->tooltipId = DICE_TOOLTIP;
    pieces.makeDealerIndicator(*this, table->DealerIndicator());
    pieces.makeWallBreakIndicator(*this, table->WallBreakIndicator());
    if (CGump* wallBreak = table->WallBreakIndicator().window)
        wallBreak->tooltipId = WALL_BREAK_TOOLTIP;
    Repaint();
}

// Ends the seat pick first, so the shell is not left targeting for a board that is gone, and
// deletes the table last, after it has sent the close.
CMahjongBoardGump::~CMahjongBoardGump()
{
    EndSeatPick();
    if (state().open == this)
        state().open = nullptr;
    // Both links are cut before the delete; otherwise the panel's destructor would find its board
    // and delete this object a second time.
    if (CMahjongCommandPanel* p = panel) {
        panel = nullptr;
        p->board = nullptr;
        delete p;
    }
    delete dice.get();
    dice = nullptr;
    if (table) {
        table->SendClose();
        table.reset();
    }
}

void CMahjongBoardGump::DropTable()
{
    table.reset();
}

// --- painting ----------------------------------------------------------------------------------

void CMahjongBoardGump::Repaint()
{
    PaintPicture();
    if (!table)
        return;
    if (dice)
        MahjongPieces::Services().setDice(dice, table->GetDie(0), table->GetDie(1));
    if (panel)
        panel->SetSwitches(table->GetOptionBits());
    if (ownSwitch) {
        auto* own = static_cast<CToggleControlGump*>(ownSwitch.get());
        const MahjongPlayer* player = table->GetOwnPlayer();
        // SendOwnSwitch leaves the model's flags alone, so a repaint shows the flag as the table
        // holds it, not the last click. Without an own player the switch is off.
        own->checked = player && (player->flags & MAHJONG_PLAYER_OWN_SWITCH) != 0;
        own->Redraw();
    }
}

void CMahjongBoardGump::PaintPicture()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame)
        return;
    ClearBitmap(*frame);
    const render::Rect clip{0, 0, frame->width, frame->height};
    render::GumpArt::DrawClipped(render::SpanCopy, BOARD_ART, clip, 0, 0, frame->pixels.data(), frame->width,
                                 frame->height);
    int sw = 0, sh = 0;
    render::GumpArt::GetSize(STICK_ART, sw, sh);
    const int bw = width, bh = height;
    auto stick = [&](int sx, int sy, int orientation) {
        render::GumpArt::DrawOriented(render::SpanCopyTransparent, STICK_ART, clip, sx, sy,
                                      frame->pixels.data(), frame->width, frame->height, orientation);
    };
    // Each side has a tray of three sticks. k counts from the left or top end, n from the far end:
    // with sticks 20 wide on a board 670 wide, the top row starts at x 374, 394 and 414, the
    // bottom row at 235, 255 and 275. The side trays step in y instead.
    for (int k = 0; k < mjboard::TRAY_STICKS; ++k) {
        const int n = mjboard::TRAY_STICKS - k;
        stick(bw - n * sw - 236, 152, 2);
        stick(k * sw + 235, bh - sh - 152, 0);
        stick(152, k * sw + 235, 3);
        stick(bw - sh - 153, bh - n * sw - 236, 1);
    }
    if (!table)
        return;
    if (!render::AreUnicodeFontsLoaded())
        render::LoadUnicodeFont();
    if (!render::AreUnicodeFontsLoaded())
        return;
    for (int seat = 0; seat < MAHJONG_SEATS; ++seat)
        PaintSeatLabel(seat, table->FindPlayerBySeat(seat));
}

// Draws the score at the left and the name at the right of an upright strip, then blits the strip
// turned towards its seat. It relies on PaintPicture having checked the frame and the table.
void CMahjongBoardGump::PaintSeatLabel(int viewSeat, const MahjongPlayer* player)
{
    render::Bitmap16* frame = frames[0].bitmap.get();
    UnicodeFontScope font(LABEL_FONT);
    const std::u16string score = MahjongScoreText(*table, viewSeat, player);
    const std::u16string nameText = mjboard::NameText(player);
    int scoreWidth = 0, lineHeight = 0, third = 0;
    render::UnicodeCalcInfo(score.c_str(), &scoreWidth, &lineHeight, &third);
    if (lineHeight <= 0)
        lineHeight = mjboard::DEFAULT_LINE_HEIGHT;
    render::Bitmap16 label(LABEL_WIDTH, static_cast<uint16_t>(lineHeight));
    const render::Rect labelClip{0, 0, LABEL_WIDTH, lineHeight};
    render::UnicodeDrawString(label.pixels.data(), LABEL_WIDTH, score.c_str(), 0, 0, TEXT_COLOUR, labelClip);
    const int nameWidth = render::UnicodeStringWidth(nameText.c_str());
    const render::Pixel nameColour =
        player && player->state == MAHJONG_STATE_ACTIVE ? ACTIVE_COLOUR : TEXT_COLOUR;
    render::UnicodeDrawString(label.pixels.data(), LABEL_WIDTH, nameText.c_str(), LABEL_WIDTH - nameWidth, 0,
                              nameColour, labelClip);

    int sw = 0, sh = 0;
    render::GumpArt::GetSize(STICK_ART, sw, sh);
    const int bw = width, bh = height, lh = lineHeight;
    int lx = 0, ly = 0;
    // Each label starts about one stick width beyond its tray's three sticks. 413 is the trays'
    // 236 plus LABEL_WIDTH (177), so a change to that width must reach these two cases as well.
    switch (viewSeat) {
    case 0:
        lx = 152;
        ly = 4 * sw + 234;
        break;
    case 1:
        lx = 4 * sw + 234;
        ly = bh - lh - 152;
        break;
    case 2:
        lx = bw - lh - 152;
        ly = bh - 4 * sw - 413;
        break;
    default:
        lx = bw - 4 * sw - 413;
        ly = 152;
        break;
    }
    const render::Rect clip{0, 0, frame->width, frame->height};
    // Seat 1 gives orientation 0, so the own label stays upright; seats 0, 2 and 3 give 3, 1 and
    // 2.
    render::BlitBitmapOriented(render::SpanCopyTransparent, label.pixels.data(), clip, LABEL_WIDTH, lh, lx,
                               ly, frame->pixels.data(), frame->width, frame->height, (viewSeat + 3) % 4);
}

// --- the seat pick -----------------------------------------------------------------------------

void CMahjongBoardGump::BeginSeatPick(uint16_t subCommand)
{
    if (!table || !table->ViewerActive())
        return;
    pendingSeatPick = subCommand;
    Shell().SetPointerCursor(mjboard::SEAT_PICK_CURSOR);
    Shell().BeginTargeting(mjboard::WorldTargetTaken);
}

bool CMahjongBoardGump::SeatPickWaits() const
{
    // Both are needed: targeting may have ended elsewhere while the sub-command is still stored.
    return pendingSeatPick != 0 && Shell().IsTargeting();
}

void CMahjongBoardGump::EndSeatPick()
{
    // Without a pick of its own the board leaves the shell alone, so targeting started for
    // something else goes on.
    if (pendingSeatPick == 0)
        return;
    pendingSeatPick = 0;
    Shell().SetPointerCursor(0);
    Shell().EndTargeting();
}

void CMahjongBoardGump::RunSeatPick(int px, int py)
{
    // Copied first because EndSeatPick zeroes it. The pick is over even when the click hit no seat
    // and nothing is sent.
    const uint16_t subCommand = pendingSeatPick;
    const int seat = MahjongSeatAt(px, py);
    EndSeatPick();
    if (seat >= 0 && table)
        table->SendSeatCommand(subCommand, seat);
}

// --- mouse -------------------------------------------------------------------------------------

bool CMahjongBoardGump::InOwnTray(int px, int py) const
{
    int sw = 0, sh = 0;
    render::GumpArt::GetSize(STICK_ART, sw, sh);
    // Covers the bottom tray's sticks: with sticks 20 by 10 on a board 670 high, x runs from 235
    // to 294 and y from 508 to 517.
    return px >= 235 && px <= 234 + mjboard::TRAY_STICKS * sw && py >= height - sh - 152 &&
           py <= height - 153;
}

void CMahjongBoardGump::BringToFront(bool keepFocus)
{
    // The board rises first and the panel after it, so the panel ends above. The panel's CGump
    // version is called directly because two virtual calls would raise each other without end.
    CGump::BringToFront(keepFocus);
    if (panel)
        panel->CGump::BringToFront(true);
}

void CMahjongBoardGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    buttonDown = true;
    pressX = px;
    pressY = py;
    // clickState is 0 when idle, 1 after a first press and 2 when a second press follows within
    // the double-click time. State 1 outlives the release, so that the next press can pair with
    // it.
    if (clickState == 1 && TickDiff(GetTime(), firstClickTime) < Shell().DoubleClickTime()) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTime = GetTime();
    }
}

void CMahjongBoardGump::OnLButtonUp(int px, int py)
{
    if (SeatPickWaits()) {
        RunSeatPick(px, py);
    } else {
        buttonDown = false;
        dragging = false;
        if (clickState == 2)
            clickState = 0;
    }
    buttonDown = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CMahjongBoardGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    OpenLeaveNotice();
}

void CMahjongBoardGump::OpenLeaveNotice()
{
    if (notice) {
        notice->BringToFront(false);
        return;
    }
    notice = new HTMLMessageBox(this, NOTICE_X, NOTICE_Y, NOTICE_W, NOTICE_H, LEAVE_COMMAND,
                                GumpLocalizedText(LEAVE_TEXT, true), false);
}

bool CMahjongBoardGump::OnCommand(int command, int, int)
{
    if (command != LEAVE_COMMAND)
        return true;
    // Deletion is deferred because this runs inside the board's own method; the destructor then
    // sends the close.
    notice = nullptr;
    CGumpManager::DeleteLater(this);
    return true;
}

void CMahjongBoardGump::ForgetReferenceTo(CGump* gump)
{
    if (gump == notice)
        notice = nullptr;
}

void MahjongBoardCursor(const CGump& window)
{
    ShowWindowCursor(!window.IsMinimized() && Shell().IsTargeting());
}

void CMahjongBoardGump::OnMouseOver(int, int)
{
    MahjongBoardCursor(*this);
}

void CMahjongBoardGump::OnHoverTick()
{
    if (clickState == 1 && TickDiff(GetTime(), firstClickTime) >= Shell().DoubleClickTime()) {
        clickState = 0;
        if (buttonDown)
            dragging = true;
    }
}

void CMahjongBoardGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    // A seated viewer's press that began in the own tray does not move the board, even below the
    // threshold. From a press at (240, 510), a move to (244, 513) does nothing and one to (245,
    // 510) opens the entry.
    if (table && table->ViewerSeated() && InOwnTray(pressX, pressY)) {
        if (std::abs(px - pressX) >= mjboard::TRAY_DRAG_DISTANCE ||
            std::abs(py - pressY) >= mjboard::TRAY_DRAG_DISTANCE) {
            buttonDown = false;
            dragging = false;
            clickState = 0;
            int sx = px, sy = py;
            GumpToScreenCoords(sx, sy);
            MahjongPieces::Services().openPointsEntry(*this, sx, sy, table->GetOwnPlayer()->score);
        }
        return;
    }
    // The offset is taken from the press point, which is not advanced: coordinates are the
    // window's own, so once the board has moved the pointer is over that point again.
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CMahjongBoardGump::OnControl(CGump* control)
{
    if (!ownSwitch || control != ownSwitch || !table || !table->ViewerSeated())
        return;
    table->SendOwnSwitch(static_cast<CToggleControlGump*>(ownSwitch.get())->checked);
}

void CMahjongBoardGump::GetTooltip(std::u16string& out, int px, int py)
{
    // The gump manager asks at the pointer's screen position; the areas are the window's own.
    ScreenToGumpCoords(px, py);
    out.clear();
    if (InOwnTray(px, py))
        out = GumpLocalizedText(OWN_TRAY_TOOLTIP, true);
}
