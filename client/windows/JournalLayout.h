// The layout shared by the panes that show the journal (the journal window and the mahjong
// board's journal pane): the entry at the pane's top and how many of its pixels lie above the
// pane, found for the newest entries, and the entries drawn from there down, each word-wrapped to
// the pane's width (8-bit lines with their continuation lines indented by two spaces, UTF-16 lines
// 18 pixels a line).
#pragma once

#include "gumps/TextManager.h"
#include "render/Bitmap16.h"

class CThumbGump;

struct JournalPane {
    // Window pixels; right and bottom inclusive.
    render::Rect text{0, 0, 0, 0};
    // Null while the journal is empty.
    const JournalEntry* top = nullptr;
    int offset = 0;
    // The player scrolled away from the newest entries: new ones do not move the pane.
    bool pinned = false;

    int WrapWidth() const { return text.right - text.left + 1; }
};

namespace JournalLayout {

constexpr int FONT = 9;
constexpr int CONTINUATION_INDENT = 2;

// The entry's height wrapped to `wrapWidth`.
int EntryHeight(const JournalEntry& entry, int wrapWidth);
// The newest entries end at the pane's bottom; the oldest shown may be cut at the top.
void ScrollToNewest(JournalPane& pane);
// Draws the entries from the top entry down into `picture`, cut to the text rectangle. A top
// entry the journal no longer holds starts the pane from the newest entries again.
void DrawEntries(JournalPane& pane, render::Bitmap16& picture);
// Clears the picture, then draws the entries.
void RedrawText(JournalPane& pane, render::Bitmap16& picture);
// A new journal line: the pane follows it unless pinned.
void EntryAdded(JournalPane& pane);
// The view a scroll thumb at `position` of `range` asks for: from the first entry's top at 1 or
// less, the last entry's last pixel at the range's end, the entry holding that share of the
// wrapped text otherwise. Pins the pane.
void ScrollToPosition(JournalPane& pane, int position, int range);
// `count` entries towards the first entry (offset 0) or the last (its last pixel once reached).
// False, and nothing changes, when the top entry is no longer in the journal.
bool Page(JournalPane& pane, bool towardsFirst, int count);
// Places a journal pane's thumb from the text above its top line.
void PlaceThumb(const JournalPane& pane, CThumbGump& thumb);

} // namespace JournalLayout

// The text manager's view of a window that shows the journal through a pane: a new line lays the
// pane out (JournalLayout::EntryAdded), then the window places its thumb and redraws its text.
class JournalPaneView : public JournalView {
public:
    virtual void PlaceThumb() = 0;
    virtual void RedrawText() = 0;

    const JournalEntry* TopLine() override { return pane.top; }
    void SetTopLine(const JournalEntry* entry) override;
    void JournalChanged() override;

    JournalPane pane;
};
