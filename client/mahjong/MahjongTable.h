// The client's model of the one open mahjong table: 136 tiles, the dealer and wall-break
// indicators, the seated players, the option bits, the dice and the viewer's seat. The server
// runs the game; the model mirrors what it reports (message 0xDA, MahjongMessages.h) and turns the
// viewer's moves into commands. Every position held here is in the viewer's orientation (own seat
// at the bottom); the server speaks of the same board seen from seat 1, and ToViewerCoords /
// FromViewerCoords turn between the two.
//
// The table belongs to the board window (MahjongBoardGump.h). Each piece record owns the window
// that shows it (MahjongPieces.h): deleting the table deletes those windows, and a window that
// goes first clears its record's pointer.
#pragma once

#include "core/KeptPtr.h"
#include "mahjong/MahjongGeometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMahjongBoardGump;
class CMahjongPieceGump;

constexpr int MAHJONG_TILE_COUNT = 136;
constexpr int MAHJONG_NAME_CHARS = 29;
// Tile flags: the face is shown.
constexpr uint8_t MAHJONG_FACE_UP = 0x10;
// Option bits: every seat's score is shown (else only the viewer's own); bit 1 is the panel's
// second switch, whose meaning is the server's.
constexpr uint8_t MAHJONG_OPTION_SHOW_SCORES = 0x01;
constexpr uint8_t MAHJONG_OPTION_SECOND = 0x02;
// Player flags bit 0: the player's own switch.
constexpr uint32_t MAHJONG_PLAYER_OWN_SWITCH = 0x01;
// Player name style bit 0: the name is shown in square brackets.
constexpr uint8_t MAHJONG_NAME_BRACKETS = 0x01;
// Player states: 1 the active kind (name highlighted, command panel), 2 seated.
constexpr uint8_t MAHJONG_STATE_ACTIVE = 1;
constexpr uint8_t MAHJONG_STATE_SEATED = 2;

struct MahjongTile {
    uint8_t id = 0;
    uint8_t value = 0; // the face; gump art 11340 + value
    MahjongPosition pos;
    uint8_t orientation = 0;
    uint8_t flags = 0;
    KeptPtr<CMahjongPieceGump> window;

    bool FaceUp() const { return (flags & MAHJONG_FACE_UP) != 0; }
};

struct MahjongDealerIndicator {
    uint8_t face = 0; // 0 to 3; gump art 11300 + face
    MahjongPosition pos;
    uint8_t orientation = 0;
    KeptPtr<CMahjongPieceGump> window;
};

struct MahjongWallBreakIndicator {
    MahjongPosition pos;
    KeptPtr<CMahjongPieceGump> window;
};

// The serial of the player's character, whose record makes the viewer seated.
uint32_t MahjongViewerSerial();

class MahjongPlayer {
public:
    MahjongPlayer() = default;
    // `name` is cut at its first NUL and to MAHJONG_NAME_CHARS characters.
    MahjongPlayer(uint32_t serial, uint8_t state, uint8_t seat, uint32_t score, uint32_t flags,
                  const std::string& name, uint8_t nameStyle);

    // The seat byte, for rotating it in place.
    uint8_t* GetSeatPtr() { return &seat; }
    bool Seated() const { return state == MAHJONG_STATE_ACTIVE || state == MAHJONG_STATE_SEATED; }

    uint32_t serial = 0;
    uint8_t state = 0;
    uint8_t seat = 0;   // view seat once placed in a table
    uint32_t score = 0; // shown signed
    uint32_t flags = 0;
    std::string name;
    uint8_t nameStyle = 0;
};

class MahjongTable {
public:
    explicit MahjongTable(uint32_t serial);
    ~MahjongTable();
    MahjongTable(const MahjongTable&) = delete;
    MahjongTable& operator=(const MahjongTable&) = delete;

    // --- the viewer's rotation ---------------------------------------------------------------
    // Server to view, for a piece of nominal w x h; x and y may be null (a seat turns like an
    // orientation, with no position).
    void ToViewerCoords(int* x, int* y, uint8_t* orientation, int w, int h) const;
    void FromViewerCoords(int* x, int* y, uint8_t* orientation, int w, int h) const;
    // The viewer's server seat; every piece turns with it. Players already held keep their seats.
    void SetViewerSeat(uint8_t seat);
    uint8_t GetViewerSeat() const { return viewerSeat; }

    // --- updates from the server (positions already in view) -------------------------------
    // Replaces the player of the same view seat, else appends.
    void SetPlayer(const MahjongPlayer& player);
    void ClearPlayers();
    void AddPlayer(const MahjongPlayer& player);
    // Ids not in the table are ignored.
    void UpdateTile(int id, uint8_t value, const MahjongPosition& pos, uint8_t orientation, uint8_t flags);
    void SetOptionBits(uint8_t bits);
    void SetDice(uint8_t die1, uint8_t die2);
    void SetDealerIndicatorFace(uint8_t face);
    // z becomes 0.
    void SetDealerIndicatorPosition(int x, int y);
    void SetDealerIndicatorOrientation(uint8_t orientation);
    void SetWallBreakIndicatorPosition(int x, int y);
    // Repaints the board picture, the dice and the switches.
    void RedrawBoard();
    // Restores the stacking order: journal pane, dealer indicator, tiles by level, dice, wall-break
    // indicator, the board's notice.
    void RaisePieces();

    // --- lookups -----------------------------------------------------------------------------
    // The viewer's seated record (state 1 or 2), null for an onlooker.
    const MahjongPlayer* GetOwnPlayer() const;
    // Seated players only.
    const MahjongPlayer* FindPlayerBySeat(int viewSeat) const;
    // Any state.
    const MahjongPlayer* FindPlayer(uint32_t serial) const;
    bool ViewerSeated() const { return GetOwnPlayer() != nullptr; }
    bool ViewerActive() const;

    // --- the viewer's commands (refused silently for an onlooker) --------------------------
    // Tile moves act on view seat 1 and are applied locally at once; a refused move refreshes
    // the tile's window, which returns it to its place.
    void DropTile(int id, const MahjongPosition& pos);
    void RotateTile(int id);
    void FlipTile(int id);
    void SendTileMove(int id, uint8_t orientation, bool faceUp, const MahjongPosition& pos);
    void DropDealerIndicator(const MahjongPosition& pos);
    void RotateDealerIndicator();
    void NextDealerFace();
    void SendDealerIndicator(uint8_t orientation, uint8_t face, const MahjongPosition& pos);
    void SendWallBreakIndicator(const MahjongPosition& pos);
    void SendGivePoints(int viewSeat, uint32_t amount);
    void SendRollDice();
    // The panel's first and second buttons (sub-commands 12 and 13).
    void SendFirstCommand();
    void SendSecondCommand();
    // The panel's seat picks: sub-command 15 or 16 with a view seat.
    void SendSeatCommand(uint16_t subCommand, int viewSeat);
    void SetOptionBit0(bool on);
    void SetOptionBit1(bool on);
    void SendOwnSwitch(bool on);
    // Sub-command 6: the viewer closed the board. Sent for onlookers too.
    void SendClose();

    // --- state -------------------------------------------------------------------------------
    uint32_t GetSerial() const { return serial; }
    uint8_t GetOptionBits() const { return optionBits; }
    uint8_t GetDie(int index) const { return dice[index & 1]; }
    MahjongTile* GetTile(int id);
    const MahjongTile* GetTile(int id) const;
    std::array<MahjongTile, MAHJONG_TILE_COUNT>& Tiles() { return tiles; }
    const std::array<MahjongTile, MAHJONG_TILE_COUNT>& Tiles() const { return tiles; }
    MahjongDealerIndicator& DealerIndicator() { return dealer; }
    const MahjongDealerIndicator& DealerIndicator() const { return dealer; }
    MahjongWallBreakIndicator& WallBreakIndicator() { return wallBreak; }
    const MahjongWallBreakIndicator& WallBreakIndicator() const { return wallBreak; }
    const std::vector<MahjongPlayer>& Players() const { return players; }

    // The board that shows the table; null in a table without one (tests).
    void SetBoard(CMahjongBoardGump* board);
    CMahjongBoardGump* GetBoard() const;

private:
    void RefreshPiece(CMahjongPieceGump* window);

    uint32_t serial;
    uint8_t optionBits = 0;
    uint8_t dice[2] = {1, 1};
    uint8_t viewerSeat = 1;
    MahjongDealerIndicator dealer;
    MahjongWallBreakIndicator wallBreak;
    std::array<MahjongTile, MAHJONG_TILE_COUNT> tiles;
    std::vector<MahjongPlayer> players;
    KeptPtr<CMahjongBoardGump> board;
};
