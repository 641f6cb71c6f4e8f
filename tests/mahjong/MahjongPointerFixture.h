// The board's pieces played with the pointer as the platform delivers it (PlatformPointer), on a
// 640 x 480 screen that the board (670 x 670) does not fit.
#pragma once

#include "MahjongPieceFixture.h"

#include "gumps/PlatformPointer.h"

#include <string>

class MahjongPointerFixture : public MahjongPieceFixture, protected PlatformPointer {
protected:
    MahjongPointerFixture() : PlatformPointer(shell) {}

    void SetUp() override
    {
        MahjongPieceFixture::SetUp();
        MouseManager::startup();
    }
    void TearDown() override
    {
        MouseManager::shutdown();
        MahjongPieceFixture::TearDown();
    }

    // Drags the board by an empty point of its picture (left of the journal pane) so that its
    // point (x, y) comes to the screen point `to`.
    void bringBoardPoint(int x, int y, Point to)
    {
        const Point grip = on(board, GRIP_X, GRIP_Y);
        const Point at = on(board, x, y);
        drag(grip, {grip.x + to.x - at.x, grip.y + to.y - at.y});
    }

    static constexpr int GRIP_X = 100, GRIP_Y = 100;
};
