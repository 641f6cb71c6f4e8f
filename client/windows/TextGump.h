// CTextGump: the journal window. It shows the text manager's journal in a scroll-shaped window and
// follows new entries until the player scrolls away (the view is then pinned); the follow button
// brings it back to the newest entries. Arrows move the view 6 pixels, the thumb places it, a
// press on the track pages ten entries, and the resize outline changes its height.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/TextManager.h"
#include "windows/FightingGump.h"
#include "windows/JournalLayout.h"

class CButtonGump;
class CThumbGump;

class CTextGump : public CGump, public JournalPaneView {
public:
    static constexpr int GUMP_ID = 7;
    static constexpr int BACKGROUND_ART = 2080;
    static constexpr int TITLE_ART = 2090;
    static constexpr int MINIMIZE_ART = 2093;
    static constexpr int RESIZE_ART = 2094;
    static constexpr int MINIMISED_ART = 2096;
    static constexpr int FOLLOW_ART = 2092;
    static constexpr int ARROW_STEP = 6;
    static constexpr int TRACK_PAGE = 10;
    static constexpr int MIN_HEIGHT = 220;
    // The arrows measure an entry in this font at the pane width, whatever its kind.
    static constexpr int ARROW_FONT = 0;

    CTextGump(int x, int y);
    ~CTextGump() override;

    static CTextGump* Open(int x, int y);

    void ScrollUp();
    void ScrollDown();
    // The thumb at position p of range r.
    void ScrollToPosition(int position, int range);
    // A press on the track at a window y: ten entries toward it, and the thumb on to the press
    // point when ten were not enough. Nothing once the thumb has reached the point.
    void PageTowards(int y);
    // The follow button: pinned and following swap.
    void ToggleFollow();
    // JournalPaneView.
    void PlaceThumb() override;
    void RedrawText() override;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnMouseLeave() override;
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnResize(int width, int height, int tag) override;
    bool IsTextGump() override { return true; }

    KeptPtr<CThumbGump> thumb;
    KeptPtr<CButtonGump> follow;
    WindowClickState click;
    // A press held on the track pages at the first tick after it and at every second tick after.
    bool trackHeld = false;
    int trackY = 0;
    int trackTicks = 0;
    // -1 older, 1 newer; 0 until the held press first pages.
    int trackDirection = 0;

private:
    int ArrowHeight(const JournalEntry& entry) const;
    void Layout();
};
