// CMahjongTextGump: the journal shown in the middle of a mahjong board, so that the table's
// messages can be read while playing. The pane is see-through: only its text, thumb and follow
// switch take the pointer, every other point reaches the board and the tiles beneath. It follows
// new journal entries until the player scrolls away (the follow switch then shows); the thumb
// places the view, a press on the track pages ten entries (repeating while held), and dragging
// the pane drags the whole board.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/TextManager.h"
#include "windows/FightingGump.h"
#include "windows/JournalLayout.h"

class CButtonGump;
class CThumbGump;

class CMahjongTextGump : public CGump, public JournalPaneView {
public:
    static constexpr int PANE_X = 170, PANE_Y = 170;
    static constexpr int PANE_WIDTH = 336, PANE_HEIGHT = 330;
    static constexpr int MARGIN = 15;
    static constexpr int THUMB_ART = 9780;
    static constexpr int THUMB_X = 302;
    static constexpr int FOLLOW_ART = 2092;
    static constexpr int FOLLOW_X = 305;
    static constexpr int TRACK_PAGE = 10;
    // The track spans these distances from the right edge.
    static constexpr int TRACK_LEFT = 48, TRACK_RIGHT = 25;
    // A track press lies above the thumb when this far above its top or more.
    static constexpr int TRACK_SLACK = 8;

    // Made by the board, and added to it as a child.
    explicit CMahjongTextGump(CGump* board);
    ~CMahjongTextGump() override;

    // JournalPaneView.
    void RedrawText() override;
    void PlaceThumb() override;
    // The follow switch changed frame: back to the newest entries when it now follows.
    void FollowSwitched();
    // A press on the track at a window y: ten entries towards it.
    void TrackClick(int y);
    bool Following() const { return !pane.pinned; }

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnResize(int width, int height, int tag) override;
    bool IsMahjongText() override { return true; }

    KeptPtr<CGump> board;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CButtonGump> follow;
    WindowClickState click;
    // Set while a press on the track is held; every second hover tick pages again.
    bool trackHeld = false;
    int repeatCount = 0;

private:
    void ShowFollowFrame();
};
