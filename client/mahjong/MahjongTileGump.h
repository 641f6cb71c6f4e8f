// CMahjongTileGump: the window of one tile on the board. It mirrors its tile record: a change of
// the record slides the window there over one second (a new change during the slide starts again
// from where the window is), and the picture shows the face or the back, turned to the tile's
// orientation. A seated viewer drags a free tile (it snaps to the board's grid and out of other
// seats' strips while it moves), double-clicks it to flip it and turns it with the right button;
// the table decides whether the move stands.
#pragma once

#include "mahjong/MahjongPieces.h"

#include <cstdint>

class MahjongTable;
struct MahjongTile;

// A window's move towards a target over a fixed time; the position at a time is the straight
// line's point, cut to whole pixels.
struct MahjongSlide {
    static constexpr uint32_t DURATION = 1000;

    bool running = false;
    uint32_t start = 0;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int level = 0;

    void Start(uint32_t now, int x, int y, int targetX, int targetY, int targetLevel);
    // The position at `now` (wrap-safe); the slide ends once the duration has passed.
    void Step(uint32_t now, int& x, int& y);
};

class CMahjongTileGump : public CMahjongPieceGump {
public:
    static constexpr int BACK_ART = 11340; // face up: BACK_ART + value

    // Placed at the record's position; the board adds it as its child.
    explicit CMahjongTileGump(MahjongTile* tile);
    ~CMahjongTileGump() override;

    void Refresh() override;
    void ForgetRecord() override;
    // Moves the window along a running slide.
    void StepSlide();

    void Action() override;
    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    MahjongTile* Tile() const { return tile; }
    const MahjongSlide& Slide() const { return slide; }

private:
    MahjongTable* Table() const;
    // A seated viewer and a tile that nothing lies on.
    bool CanTake() const;
    void Repaint();

    MahjongTile* tile = nullptr;
    MahjongSlide slide;
};

// The table of the board a piece window lies on; null when the board or its table is gone.
MahjongTable* MahjongPieceTable(const CGump* piece);
// A piece picture: gump art turned by (orientation - 1) mod 4, its size swapped in the even
// orientations; the window takes that size. The size is that of sizeArt when one is given (a
// tile keeps its back's size whatever face it shows), else that of the art drawn.
void MahjongPaintPiece(CGump& piece, int art, int orientation, int sizeArt = -1);
