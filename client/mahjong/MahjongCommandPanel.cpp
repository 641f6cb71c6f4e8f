/*
 * Builds the command panel, keeps it docked to the board and turns its buttons and check boxes
 * into table commands. The constructor paints the picture once and adds the children, whose
 * actions are handled in OnButton and OnControl; SetSwitches, called from the board's Repaint,
 * brings the boxes in line with the model. Position and visibility are taken afresh from the board
 * at each draw. Raising, dragging and the leave notice are passed on to the board.
 */
#include "mahjong/MahjongBoardGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "gumps/ToggleControlGump.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieces.h"
#include "mahjong/MahjongTable.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"

namespace mjpanel {
namespace {

struct ButtonDesc {
    int y;
    uint32_t label;
    uint32_t tooltip;
};
constexpr int BUTTON_X = 19;
// The row order carries meaning: row i gets button id FIRST + i, so the row at y 160 is FIRST_SEAT
// and starts a seat pick. Swapping rows swaps commands.
constexpr ButtonDesc BUTTONS[4] = {
    {80, 1062700, 1062768}, {120, 1062702, 1062767}, {160, 1062705, 1062765}, {200, 1062706, 1062766}};

struct SwitchDesc {
    int y;
    uint32_t label;
    uint32_t tooltip;
};
constexpr int SWITCH_X = 25;
constexpr int SWITCH_LABEL_X = 60;
// Row i shows option bit i; SetSwitches and OnControl rely on that order.
constexpr SwitchDesc SWITCHES[2] = {{430, 1062701, 1062764}, {470, 1062703, 1062708}};

} // namespace
} // namespace mjpanel

CMahjongCommandPanel::CMahjongCommandPanel(CMahjongBoardGump* board_) : board(board_)
{
    name = "mahjong board gump";
    render::GumpArt::GetSize(CMahjongBoardGump::PANEL_ART, width, height);
    pitch = width;
    artId = CMahjongBoardGump::PANEL_ART;
    visible = false;
    if (board) {
        x = normalX = board->x + board->width;
        y = normalY = board->y;
    }
    MakeFrame(0, width, height);
    PaintPicture();
    for (int i = 0; i < 4; ++i) {
        auto* button = new CTextButtonGump(mjpanel::BUTTON_X, mjpanel::BUTTONS[i].y, 0, CButtonGump::PUSH, 0,
                                           CallOnButton, BUTTON_ART, BUTTON_ART + 2, 0);
        button->hoverArt = BUTTON_ART + 1;
        button->storeId = true;
        button->buttonId = FIRST + i;
        button->tooltipId = static_cast<int>(mjpanel::BUTTONS[i].tooltip);
        button->SetTextColor(LABEL_COLOUR);
        button->SetText(GumpLocalizedText(mjpanel::BUTTONS[i].label, true));
        CGumpManager::AddGump(button, this);
    }
    for (int i = 0; i < 2; ++i) {
        auto* box = new CToggleControlGump(mjpanel::SWITCH_X, mjpanel::SWITCHES[i].y, 0, CHECK_OFF_ART,
                                           CHECK_ON_ART, 0, 0, nullptr, false, 0, 0);
        box->tooltipId = static_cast<int>(mjpanel::SWITCHES[i].tooltip);
        CGumpManager::AddGump(box, this);
        switches[i] = box;
    }
}

CMahjongCommandPanel::~CMahjongCommandPanel()
{
    // Deleting the panel takes the board with it. Both links are cut first, so the board's
    // destructor finds no panel and does not delete this one again; when the board starts the
    // teardown, board is already null here.
    if (CMahjongBoardGump* b = board) {
        board = nullptr;
        b->panel = nullptr;
        delete b;
    }
}

void CMahjongCommandPanel::PaintPicture()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->pixels.empty())
        return;
    const render::Rect clip{0, 0, frame->width, frame->height};
    render::GumpArt::DrawClipped(render::SpanCopy, CMahjongBoardGump::PANEL_ART, clip, 0, 0,
                                 frame->pixels.data(), frame->width, frame->height);
    if (!render::AreUnicodeFontsLoaded())
        return;
    for (const mjpanel::SwitchDesc& s : mjpanel::SWITCHES) {
        const std::u16string text = GumpLocalizedText(s.label, true);
        render::UnicodeDrawString(frame->pixels.data(), frame->width, text.c_str(), mjpanel::SWITCH_LABEL_X,
                                  s.y, SWITCH_TEXT_COLOUR, clip);
    }
}

void CMahjongCommandPanel::SetSwitches(uint8_t optionBits)
{
    for (int i = 0; i < 2; ++i)
        if (switches[i]) {
            auto* box = static_cast<CToggleControlGump*>(switches[i].get());
            // The shift binds tighter than the mask: option bits 2 give 0 for the first box and 1
            // for the second.
            box->checked = (optionBits >> i & 1) != 0;
            box->Redraw();
        }
}

void CMahjongCommandPanel::BringToFront(bool keepFocus)
{
    // The board rises first so that the panel ends above it. Its CGump version is called directly,
    // since the virtual one would raise this panel too.
    if (board)
        board->CGump::BringToFront(keepFocus);
    CGump::BringToFront(keepFocus);
}

void CMahjongCommandPanel::Draw(const render::Rect& dirty)
{
    if (!board)
        return;
    // The panel stays docked to the board's right edge and shows only to the active player.
    x = board->x + board->width;
    y = board->y;
    // Read at each draw, so the panel appears and goes as the viewer's activity changes; without a
    // table it stays hidden.
    visible = board->Table() && board->Table()->ViewerActive();
    if (visible)
        DrawBitmapBlit(this, dirty);
}

void CMahjongCommandPanel::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    buttonDown = true;
    pressX = px;
    pressY = py;
}

void CMahjongCommandPanel::OnLButtonUp(int, int)
{
    buttonDown = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CMahjongCommandPanel::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (board)
        board->OpenLeaveNotice();
}

void CMahjongCommandPanel::OnMouseOver(int, int)
{
    MahjongBoardCursor(*this);
}

void CMahjongCommandPanel::OnMouseDrag(int px, int py)
{
    // The panel is docked: dragging it moves the board, and the panel follows at its next draw.
    if (!buttonDown || !board)
        return;
    board->MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CMahjongCommandPanel::OnControl(CGump* control)
{
    if (!board || !board->Table())
        return;
    MahjongTable& table = *board->Table();
    // Only the box that was toggled is passed on; the table itself refuses the change unless the
    // viewer is active.
    if (control == switches[0])
        table.SetOptionBit0(static_cast<CToggleControlGump*>(control)->checked);
    else if (control == switches[1])
        table.SetOptionBit1(static_cast<CToggleControlGump*>(control)->checked);
}

void CMahjongCommandPanel::OnButton(int id)
{
    // Checked again here because the viewer may have stopped being active since the panel was last
    // drawn.
    if (!board || !board->Table() || !board->Table()->ViewerActive())
        return;
    MahjongTable& table = *board->Table();
    switch (id) {
    case FIRST:
        table.SendFirstCommand();
        break;
    case SECOND:
        table.SendSecondCommand();
        break;
    case FIRST_SEAT:
        // The seat buttons send nothing yet: the board stores the sub-command and sends it with
        // the seat of the click that follows.
        board->BeginSeatPick(MahjongMessages::FIRST_SEAT_COMMAND);
        break;
    case SECOND_SEAT:
        board->BeginSeatPick(MahjongMessages::SECOND_SEAT_COMMAND);
        break;
    default:
        break;
    }
}
