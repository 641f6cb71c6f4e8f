// MouseManager: the pointer. Its position, the cursor kind and images (art records 0x6053 to
// 0x6079, war and peace sets, hot spots marked by pure-green pixels), the routing of button
// presses and moves to the gumps (the capture itself is the gump manager's), the hover-help state
// machine, and the software cursor drawn into the back buffer around each presentation.
//
// Locks: the ScreenLock guards the screen (presentation, mode switches, the cursor timer's
// redraw request, stopping the timer); the position, kind and size locks guard the shared
// cursor state. Several are always taken in the order screen, position, kind, size.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CGump;

// Services of the world view that the pointer needs; the shell installs its own.
// NullMouseServices finds no object under the pointer and asks for no help.
class MouseServices {
public:
    virtual ~MouseServices() = default;
    // The serial of the dynamic world object under a screen point (0 none).
    virtual uint32_t pickDynamicObject(int /*x*/, int /*y*/) = 0;
    // The popup help of a serial.
    virtual void requestPopupHelp(uint32_t /*serial*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMouseServices : public MouseServices {
public:
    uint32_t pickDynamicObject(int /*x*/, int /*y*/) override { return 0; }
    void requestPopupHelp(uint32_t /*serial*/) override {}
};

class MouseManager {
public:
    static constexpr int KIND_COUNT = 23;
    static constexpr int RECORD_COUNT = 46;
    static constexpr int FIRST_CURSOR_ART = 0x6053;
    static constexpr int LAST_CURSOR_ART = 0x6079;
    static constexpr int CURSOR_ART_COUNT = LAST_CURSOR_ART - FIRST_CURSOR_ART + 1; // 39
    static constexpr int WAR_IMAGE_COUNT = 23;
    static constexpr int KIND_DIRECTION = 0;
    static constexpr int KIND_NORMAL = 17;
    static constexpr int KIND_TARGET = 19;
    static constexpr int KIND_WAIT = 20;
    static constexpr uint16_t HOT_SPOT_COLOUR = 0x03E0;
    static constexpr int WALK_ELLIPSE_LIMIT = 409600; // 9 dx^2 + 16 dy^2
    static constexpr uint32_t HELP_SHOWN_MS = 2000;
    static constexpr uint32_t CURSOR_TIMER_MS = 25;

    struct CursorRecord {
        int firstArt = 0, lastArt = 0;
        uint8_t hotX = 0, hotY = 0;
        int maxWidth = 0, maxHeight = 0;
        bool loaded = false;
    };
    struct CursorImage {
        int width = 0, height = 0;
        std::vector<uint16_t> pixels;
    };

    static void startup();
    // Reads the cursor art through the data-file cache and builds both image sets.
    static bool LoadCursors();
    static void shutdown();

    static std::mutex& ScreenLock();

    static int GetCursor();
    static bool CursorChanged();
    static void SetCursor(int kind);
    static void BeginWait();
    static void EndWait();
    static int WaitCount();

    static void GetPointerPos(int& x, int& y);
    static void GetCursorSize(int& width, int& height);
    static void SetPointerPos(int x, int y);
    // Direction 0-7 from the game-area centre to the pointer; -1 outside the game area unless
    // any position is asked for.
    static int GetDirection(bool anyPosition);
    static int DirectionFromOffset(int dx, int dy);
    static bool InWalkRange();
    static void GetPressPos(int& x, int& y);
    static uint32_t GetPressSerial();
    // The map cell of the land under a point of the world view (its own coordinates); -1, -1
    // where no land is drawn.
    static void GetWorldPosAt(int x, int y, int& cellX, int& cellY);
    static bool LeftDown();
    static bool RightDown();
    // Whether Shift was held at the last left release.
    static bool ShiftAtRelease();
    // The status window the world view pulled off a mobile (it follows the pointer through the
    // capture) and that mobile's serial; null once the window is gone.
    static void SetDraggedStatus(CGump* window, uint32_t serial);
    static CGump* DraggedStatus();
    static uint32_t DraggedStatusSerial();

    static void OnLButtonDown(int x, int y);
    static void OnLButtonUp(int x, int y);
    static void OnRButtonDown(int x, int y);
    static void OnRButtonUp(int x, int y);

    static void Update();
    static void UpdateHelpHovering();
    static int HelpState();

    // Software cursor around a presentation (ScreenLock held by the caller): drawn into the
    // picture that goes to the display, whose pixel (x, y) lies at (start + y W + x) % size, and
    // taken out of it again afterwards.
    struct CursorTarget {
        uint16_t* pixels = nullptr;
        size_t size = 0;
        size_t start = 0;
    };
    static void PrePresent(const CursorTarget& target);
    static void PostPresent(const CursorTarget& target);
    static void EnableDrawing(bool on);

    // The 25 ms timer: when the pointer moved or the cursor changed, asks the main thread to
    // present again (the screen is only written there). Skips its tick when the busy lock is held.
    static void CursorTimerProc();
    static bool StartCursorTimer();
    static void StopCursorTimer();
    static bool CursorTimerRunning();
    // The window command the timer posts; the window procedure presents on it.
    static constexpr uint16_t CURSOR_REDRAW_COMMAND = 0xF0C1;
    static void CursorRedrawDone();
    // The system pointer as the window's last move event gave it; the timer compares with it.
    static void NoteSystemPointer(int x, int y);

    // The current record index (-1 none) and image art id.
    static int CurrentRecord();
    static int CurrentImage();
    static const CursorRecord& Record(int index);
    // The image of an art id 0x6053-0x6079 from set A (war / facet 0) or B.
    static const CursorImage* Image(int artId, bool setA);

    // Null restores the base services.
    static void SetServices(MouseServices* services);
    static MouseServices& Services();

private:
    static void ChooseKind(bool forceRedraw);
    static CursorRecord& MutableRecord(int index);
    static void ClearChanged();
    static void FreeImages();
};
