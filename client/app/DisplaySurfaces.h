// The 16-bit back buffer everything is drawn into, and its presentation. The buffer is a ring
// (the world scrolls by moving the ring start), so presentation hands the platform two linear
// runs; a 5-5-5 picture is converted on the way when the screen surface is 5-6-5. Switching
// between windowed and full-screen mode lives here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The game area: its size (the back buffer's width and height, never below the base screen size)
// and its offset inside the client area.
struct GameAreaState {
    int width = 640, height = 480;
    int offsetX = 0, offsetY = 0;
};

// Called whenever the back buffer is recreated or released (the draw manager resets its dirty
// state there and never keeps a pointer into a freed buffer).
using BackBufferListener = void (*)();

class DisplaySurfaces {
public:
    struct State {
        GameAreaState gameArea;
        std::vector<uint16_t> backBuffer;
        // Moves whenever this module hands the buffer out for writing or writes it itself.
        uint64_t changes = 0;
        size_t ringStart = 0;
        bool fullScreen = false;
        // The windowed game-area size kept while in full screen.
        int savedWidth = 640, savedHeight = 480;
        // Set by the switch back to a window until the window's size event has set the game
        // area: until then the game area is still the full-screen one, and the size to keep is
        // the one that event will set.
        bool windowedSizePending = false;
        BackBufferListener listener = nullptr;
        // The picture last presented, from its first pixel on and without the cursor: what the
        // screen shows between frames. By then the back buffer holds the world alone again (the
        // windows put back what lay under them), so a cursor that moves between frames is drawn
        // over this copy, and whoever reads the screen reads it. Empty until a frame is presented
        // at the back buffer's size.
        std::vector<uint16_t> presented;
    };
    static State& state();
};

// The base screen size (640 x 480 or 800 x 600, kept by the graphic manager): the least game
// area and the area the world view is centred in.
int GetBaseScreenWidth();
int GetBaseScreenHeight();
void SetBaseScreenSize(int width, int height);

// Recreates the back buffer at the game-area size (raised to the base size) and asks for a full
// redraw.
void CreateBackBuffer();
void ReleaseBackBuffer();
// The buffer's pixels for writing into (null when there is none); state().gameArea.width x height
// of them. Taking them counts as a change of the buffer.
uint16_t* GetBackBuffer();
size_t GetBackBufferSize();
// Moves with every write into the back buffer but a window pass's own (the world's, a clear, a
// new buffer, whoever took the pixels): what the windows keep of the picture under them between
// frames is current only while it stands still.
uint64_t BackBufferChanges();

// The ring index of the world's top-left pixel; the scrolling world frame moves it.
size_t GetRingStart();
void SetRingStart(size_t start);
// The ring index of the picture's first pixel: ring start - W x offset.y - offset.x, wrapped.
size_t PictureRingStart();

// Every pixel 0.
void ClearBackBuffer();
// The base-size rectangle of the picture 0, row by row from the ring start.
void ClearGameView();

// Puts the back buffer on the screen, with the software cursor drawn over it, under the
// ScreenLock, and keeps the picture as the presented one. Without a back buffer nothing is
// presented.
void PresentFrame();
// Puts the presented picture on the screen again with the cursor where it is now, for a pointer
// that moved between frames. Nothing before the first frame at the back buffer's size.
void PresentAgain();

bool IsFullScreen();
void SwitchToFullScreen();
void SwitchToWindowed();
// The windowed game-area size kept while in full screen.
int GetSavedWindowedWidth();
int GetSavedWindowedHeight();

void SetBackBufferListener(BackBufferListener listener);
