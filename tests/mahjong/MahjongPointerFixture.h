// The board's pieces played with the pointer as the platform delivers it: button and move events
// go through the main window's procedure into the mouse manager, which finds the window under the
// pointer and holds the capture, and each frame runs the mouse manager's and the gump manager's
// updates and draws, on a 640 x 480 screen that the board (670 x 670) does not fit.
#pragma once

#include "MahjongPieceFixture.h"

#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "platform/Events.h"

#include <string>

class MahjongPointerFixture : public MahjongPieceFixture {
protected:
    struct Point {
        int x = 0, y = 0;
    };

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

    // One frame: the pointer as the platform has it, then what a frame runs for the windows.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock += FRAME_MS;
            MouseManager::SetPointerPos(pointer.x, pointer.y);
            MouseManager::Update();
            CGumpManager::Update();
            drawFrame();
        }
    }
    void send(platform::EventKind kind, Point p)
    {
        pointer = p;
        shell.pointerX = p.x;
        shell.pointerY = p.y;
        platform::Event e;
        e.kind = kind;
        e.x = p.x;
        e.y = p.y;
        MainWndProc(e);
    }
    void move(Point p)
    {
        send(platform::EventKind::MouseMove, p);
        frame(2);
    }
    void press(Point p, bool right = false)
    {
        send(platform::ButtonKind(right, true), p);
        frame();
    }
    void release(Point p, bool right = false)
    {
        send(platform::ButtonKind(right, false), p);
        frame(2);
    }
    void click(Point p, bool right = false)
    {
        move(p);
        press(p, right);
        release(p, right);
    }
    void doubleClick(Point p)
    {
        click(p);
        click(p);
    }
    void drag(Point from, Point to)
    {
        move(from);
        press(from);
        move(to);
        release(to);
    }

    // The screen point of a point of a window, and of its middle.
    static Point on(CGump* g, int x, int y)
    {
        g->GumpToScreenCoords(x, y);
        return {x, y};
    }
    static Point middle(CGump* g) { return on(g, g->width / 2, g->height / 2); }

    // Drags the board by an empty point of its picture (left of the journal pane) so that its
    // point (x, y) comes to the screen point `to`.
    void bringBoardPoint(int x, int y, Point to)
    {
        const Point grip = on(board, GRIP_X, GRIP_Y);
        const Point at = on(board, x, y);
        drag(grip, {grip.x + to.x - at.x, grip.y + to.y - at.y});
    }

    static constexpr uint32_t FRAME_MS = 50;
    static constexpr int GRIP_X = 100, GRIP_Y = 100;
    Point pointer;
};
