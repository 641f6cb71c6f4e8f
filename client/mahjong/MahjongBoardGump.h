// CMahjongBoardGump: the window of the open mahjong table, 670 x 670, the painted board with the
// seats' names, scores and score-stick trays; its children are the pieces (MahjongPieces.h), the
// journal pane, the dice and the own switch. It owns the table model. A deletion while it still
// holds its table tells the server the viewer left (sub-command 6); the server's own close takes
// the table first, so nothing is sent then.
//
// CMahjongCommandPanel: the active player's command panel docked to the board's right edge. The
// board and the panel delete each other.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <memory>
#include <string>

class MahjongPlayer;
class MahjongTable;
class CMahjongCommandPanel;

class CMahjongBoardGump : public CGump {
public:
    static constexpr int BOARD_ART = 0x2C00;
    static constexpr int PANEL_ART = 11265;
    static constexpr int STICK_ART = 11321;
    static constexpr int SWITCH_OFF_ART = 11400;
    static constexpr int SWITCH_ON_ART = 11410;
    static constexpr int START_X = 5, START_Y = 32;
    static constexpr int DICE_X = 515, DICE_Y = 530;
    static constexpr int SWITCH_X = 495, SWITCH_Y = 643;
    static constexpr int NOTICE_X = 215, NOTICE_Y = 260, NOTICE_W = 240, NOTICE_H = 140;
    static constexpr int LABEL_WIDTH = 177;
    static constexpr int LABEL_FONT = 2;
    static constexpr render::Pixel TEXT_COLOUR = 0x7BDE;
    static constexpr render::Pixel ACTIVE_COLOUR = 0x7FE0;
    static constexpr uint32_t LEAVE_TEXT = 1062694;
    static constexpr uint32_t OWN_SWITCH_TOOLTIP = 1062707;
    static constexpr uint32_t OWN_TRAY_TOOLTIP = 1062709;
    static constexpr uint32_t DICE_TOOLTIP = 1062769;
    static constexpr uint32_t WALL_BREAK_TOOLTIP = 1062770;
    // The command of the leave notice's confirmation.
    static constexpr int LEAVE_COMMAND = 1;

    explicit CMahjongBoardGump(uint32_t tableSerial);
    ~CMahjongBoardGump() override;

    // Paints the picture, sets the dice from the table, the panel's switches from the option bits
    // and the own switch from the own player's flags.
    void Repaint();
    // The server closes the board: the table is deleted without a word to the server.
    void DropTable();
    // Ends a seat pick of the command panel (or none): normal pointer, targeting ended.
    void EndSeatPick();
    // The panel's third or fourth button: a click on another seat's area sends the sub-command.
    void BeginSeatPick(uint16_t subCommand);
    // A seat pick waits for the pointer's release.
    bool SeatPickWaits() const;
    // The leave notice (right button on the board or the panel).
    void OpenLeaveNotice();
    // The own tray's rectangle in board coordinates, inclusive.
    bool InOwnTray(int x, int y) const;

    MahjongTable* Table() const { return table.get(); }

    // The one open board.
    struct State {
        KeptPtr<CMahjongBoardGump> open;
    };
    static State& state();

    // CGump
    void BringToFront(bool keepFocus) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnControl(CGump* control) override;
    bool OnCommand(int command, int index, int extra) override;
    void GetTooltip(std::u16string& out, int x, int y) override;
    void ForgetReferenceTo(CGump* gump) override;
    bool IsMahjongBoard() override { return true; }

    KeptPtr<CGump> textPane;
    KeptPtr<CMahjongCommandPanel> panel;
    KeptPtr<CGump> dice;
    KeptPtr<CGump> ownSwitch;
    KeptPtr<CGump> notice;

private:
    void PaintPicture();
    void PaintSeatLabel(int viewSeat, const MahjongPlayer* player);
    void RunSeatPick(int x, int y);

    std::unique_ptr<MahjongTable> table;
    bool buttonDown = false;
    bool dragging = false;
    int clickState = 0;
    uint32_t firstClickTime = 0;
    // The seat pick waiting for its click: 15 or 16, 0 for none.
    uint16_t pendingSeatPick = 0;
};

// The texts of a seat's label: the score ("----" where it is hidden) and the name ("[---]" for an
// empty seat, brackets by the name style, "???" for an empty name).
std::u16string MahjongScoreText(const MahjongTable& table, int viewSeat, const MahjongPlayer* player);
std::u16string MahjongNameText(const MahjongPlayer* player);
// The pointer over the board, its panel or its journal pane: the target cursor while the client
// targets (a seat pick or any other), else the arrow.
void MahjongBoardCursor(const CGump& window);

class CMahjongCommandPanel : public CGump {
public:
    static constexpr int BUTTON_ART = 11390; // +1 hover, +2 pressed
    static constexpr int CHECK_OFF_ART = 9720;
    static constexpr int CHECK_ON_ART = 9723;
    static constexpr render::Pixel LABEL_COLOUR = 0x7BDE;
    static constexpr render::Pixel SWITCH_TEXT_COLOUR = 1;
    enum Button { FIRST = 1, SECOND, FIRST_SEAT, SECOND_SEAT };

    explicit CMahjongCommandPanel(CMahjongBoardGump* board);
    ~CMahjongCommandPanel() override;

    // The check boxes from option bits 0 and 1.
    void SetSwitches(uint8_t optionBits);

    void BringToFront(bool keepFocus) override;
    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnControl(CGump* control) override;
    void OnButton(int id) override;

    KeptPtr<CMahjongBoardGump> board;
    KeptPtr<CGump> switches[2];

private:
    void PaintPicture();

    bool buttonDown = false;
};
