// CEscalateGump: the note a staff member writes when escalating a help call. OK sends the note
// with the call (and the page-call window goes); Cancel only closes the note.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>

class CThumbGump;

class CEscalateGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2080;
    static constexpr int FRAME1_ART = 2516;
    static constexpr int RESIZE_ART = 2094, RESIZE_HOVER_ART = 2095;
    static constexpr int DIVIDER_LEFT = 92, DIVIDER_MIDDLE = 93, DIVIDER_RIGHT = 94;
    static constexpr int OK_ART = 2074, OK_HOVER_ART = 2076, CANCEL_ART = 2071, CANCEL_HOVER_ART = 2073;
    static constexpr int OK_ID = 21, CANCEL_ID = 20;
    static constexpr int HEIGHT = 300, MIN_HEIGHT = 220;
    static constexpr size_t NOTE_LIMIT = 255;
    static constexpr render::Pixel TEXT_COLOUR = 2144;
    static constexpr const char16_t* PROMPT = u"Enter call escalation text to be passed to the GQ menu.";

    explicit CEscalateGump(CGump* pageWindow);

    void Redraw();
    // OK: the note goes with the call; Cancel: nothing goes.
    void Accept();
    void Cancel();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    // Closes the note as Cancel does.
    void OnRButtonUp(int x, int y) override;
    void OnKey(int key) override;
    void OnButton(int id) override;
    void OnFocusCommitted() override { Redraw(); }
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnResize(int width, int height, int tag) override;
    bool IsEscalateGump() override { return true; }

    std::u16string note;
    size_t cursor = 0;
    int resolution = 14;
    KeptPtr<CGump> pageWindow;
    int scroll = 0;
    int scrollRange = 0;
    KeptPtr<CThumbGump> thumb;
    bool dragging = false;
    // The press became a move of the window: past 4 pixels, or held past the double-click time.
    bool moving = false;
    // When the last press began: only a release before the double-click time is a click.
    uint32_t pressTime = 0;

private:
    // The note as drawn: with the "_" caret while the note has the keyboard.
    std::u16string ShownNote() const;
    render::Rect NoteClip() const;
    // The note's first line, 50 pixels below the divider under the wrapped prompt.
    int NoteTop() const;
    // Grows the scroll by how far the caret's line reaches below the note's clip.
    void ScrollToCaret();
};
