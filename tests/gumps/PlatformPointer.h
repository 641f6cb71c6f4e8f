// The pointer as the platform delivers it, for fixtures over the window framework: button and move
// events go through the main window's procedure into the mouse manager, which finds the window
// under the pointer and holds the capture, and each frame (50 ms of the driven clock) runs the mouse
// manager's and the gump manager's updates and draws the screen. The fixture starts the mouse
// manager in its SetUp and shuts it down in its TearDown.
#pragma once

#include "GumpFixture.h"

#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "platform/Events.h"

class PlatformPointer {
public:
    struct Point {
        int x = 0, y = 0;
    };

    explicit PlatformPointer(TestGumpShell& screen) : screen(screen) {}

    // One frame: the pointer as the platform has it, then what a frame runs for the windows.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            GumpServicesScope::clock += FRAME_MS;
            MouseManager::SetPointerPos(pointer.x, pointer.y);
            MouseManager::Update();
            CGumpManager::Update();
            CGumpManager::DrawAllGumps(0, 0, screen.width, screen.height, true);
        }
    }
    void send(platform::EventKind kind, Point p)
    {
        pointer = p;
        screen.pointerX = p.x;
        screen.pointerY = p.y;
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

    static constexpr uint32_t FRAME_MS = 50;
    Point pointer;

private:
    TestGumpShell& screen;
};
