// CWaitingGump: the framed message box with one button, centred in the game area. The front end
// shows its progress texts in it ("Connecting... ", "Verifying Account... ") and it is the gump
// manager's modal message box for refusals and notices (CGumpManager::OpenModalMessage). It takes
// the keyboard focus while it is open and hands it back when it goes; dismissed with the logout
// flag it returns the client to the main menu instead of closing itself.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ButtonGump.h"

#include <string>

class CWaitingGump : public CGump {
public:
    // Nine-piece frame of the box; its top-left piece decides the margins of the table below.
    static constexpr int FRAME_ART = 2600;
    static constexpr int INNER_FRAME_ART = 3500;
    // Normal art of the button; pressed and hover follow as normal + 2 and normal + 1.
    static constexpr int WAIT_BUTTON_ART = 1150;
    static constexpr int OK_BUTTON_ART = 1153;
    static constexpr int TEXT_HUE = 902;
    // The arrow cursor the box asks for when it starts and ends the wait cursor.
    static constexpr int ARROW_CURSOR = 17;

    struct Geometry {
        int width, height;
        // The inner frame, when the frame flag asks for it.
        int innerX, innerY, innerWidth, innerHeight;
        render::Rect text;
        int font;
        int wrapWidth;
    };
    // The box's size and places for the current frame art (a missing art counts as 0 x 0).
    static Geometry Measure(bool big);
    // Whether the 8-bit text, wrapped as the small box wraps it, stays inside its text rectangle.
    static bool FitsSmallBox(const char* text);

    // `waitStyle` picks the button art and, in a big box, shows the wait cursor while the box
    // lives. The position arguments are kept for the callers' sake: the box always centres itself.
    CWaitingGump(int x, int y, const char* text, CGump* owner, bool waitStyle, bool big, bool logout,
                 bool frame);
    // The same box with UTF-16 text (the wide flag).
    CWaitingGump(int x, int y, const std::u16string& text, CGump* owner, bool waitStyle, bool big,
                 bool logout, bool frame);
    ~CWaitingGump() override;

    // The button's action (unless its opener gave it another) and so the Enter key's: shows the
    // owner window again, then logs out (the box is then removed with everything else) or closes
    // the box at the next safe point.
    static void Dismiss(CGump* box);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnKey(int key) override;
    void ForgetReferenceTo(CGump* gump) override;
    bool IsWaitingGump() override { return true; }
    bool IsDisposable() override { return false; }
    bool IsGameAreaRelative() override { return true; }

    std::string text;
    std::u16string wideText;
    // Made visible again when the box is dismissed; its opener may have hidden it.
    KeptPtr<CGump> ownerWindow;
    bool big = false;
    bool logout = false;
    bool wide = false;
    bool framed = false;
    // Set when this box started the wait cursor, so that it ends it again.
    bool waiting = false;
    // The window that had the keyboard focus before the box took it.
    KeptPtr<CGump> previousFocus;
    // Callers show or hide the button through its visibility.
    KeptPtr<CButtonGump> button;
    bool dragging = false;

private:
    void Build(bool waitStyle);
};
