/*
 * Decides which part of the journal a pane shows, and draws it. The view is held as a pointer to
 * the top entry plus the number of its pixel rows hidden above the pane; scrolling, paging and
 * following new lines change that pair, while DrawEntries() and PlaceThumb() read it. Heights come
 * from EntryHeight() at the pane's current wrap width, so layout and drawing agree on where an
 * entry ends. When the journal changes, JournalPaneView updates the pair first, then the thumb,
 * then the text.
 */
#include "windows/JournalLayout.h"

#include "gumps/GumpDraw.h"
#include "gumps/ThumbGump.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"

#include <list>
#include <string>
#include <vector>

namespace {

using JournalList = std::list<JournalEntry>;

// Compares addresses and never reads through the pointer, so an entry already removed from the
// journal can be looked up. That case, like null, gives end().
JournalList::const_iterator FindEntry(const JournalEntry* entry)
{
    const JournalList& journal = TextManager::Journal();
    for (auto it = journal.begin(); it != journal.end(); ++it)
        if (&*it == entry)
            return it;
    return journal.end();
}

} // namespace

namespace JournalLayout {

int EntryHeight(const JournalEntry& entry, int wrapWidth)
{
    int widest = 0, height = 0, third = 0;
    if (entry.unicode) {
        // An empty text is measured as a single space.
        render::UnicodeCalcInfoWrap(entry.unicodeText.empty() ? u" " : entry.unicodeText.c_str(), wrapWidth,
                                    &widest, &height, &third);
    } else {
        render::FontManager::CalcInfoWrap(FONT, entry.text.empty() ? " " : entry.text.c_str(), wrapWidth,
                                          &widest, &height, &third, CONTINUATION_INDENT);
    }
    return height;
}

void ScrollToNewest(JournalPane& pane)
{
    const JournalList& journal = TextManager::Journal();
    if (journal.empty()) {
        pane.top = nullptr;
        pane.offset = 0;
        return;
    }
    const int w = pane.WrapWidth();
    auto top = std::prev(journal.end());
    pane.offset = EntryHeight(*top, w) - 1;
    int space = pane.text.bottom - pane.text.top - 4;
    // Walks back from the last entry, taking away heights until the space is used up. With a text
    // area from 0 to 63 and entries 18 high, space goes 59, 41, 23, 5; the fourth newest entry
    // then gets offset 17 - 5 = 12 and shows its lower 6 rows.
    for (;;) {
        const int h = pane.offset;
        if (space >= h + 1) {
            // The whole journal fits, so it starts at the pane's top rather than being pushed down
            // to the bottom.
            if (top == journal.begin()) {
                pane.offset = 0;
                break;
            }
            --top;
            pane.offset = EntryHeight(*top, w) - 1;
            space -= h + 1;
        } else if (space < h) {
            pane.offset = h - space;
            break;
        } else {
            pane.offset = 0;
            break;
        }
    }
    pane.top = &*top;
}

void DrawEntries(JournalPane& pane, render::Bitmap16& picture)
{
    const JournalList& journal = TextManager::Journal();
    auto it = FindEntry(pane.top);
    // The pane is laid out again here, so drawing can change top and offset. With an empty journal
    // the second lookup also gives end() and the loop draws nothing.
    if (it == journal.end()) {
        ScrollToNewest(pane);
        it = FindEntry(pane.top);
    }
    const int w = pane.WrapWidth();
    // The pane's right and bottom are the last pixels inside it, hence the added 1. The clip also
    // cuts off the hidden rows of the top entry, which starts offset pixels above the pane.
    const render::Rect clip{pane.text.left, pane.text.top, std::min<int>(pane.text.right + 1, picture.width),
                            std::min<int>(pane.text.bottom + 1, picture.height)};
    int y = pane.text.top - pane.offset;
    for (; it != journal.end() && y <= pane.text.bottom; ++it) {
        if (it->unicode) {
            render::UnicodeDrawStringWrap(picture.pixels.data(), w, picture.width, it->unicodeText.c_str(),
                                          pane.text.left, y, GumpHueColour(it->hue, 0), clip, false);
            y += EntryHeight(*it, w);
        } else {
            // The text drawer answers the height used plus one more line; the layout above placed
            // each entry by its own height, so the next entry starts right below this one.
            render::FontManager::DrawstringBuf(pane.text.left, y, FONT, it->hue, it->text.c_str(), w,
                                               picture.pixels.data(), picture.width, clip,
                                               CONTINUATION_INDENT, 0, false);
            y += EntryHeight(*it, w);
        }
    }
}

void RedrawText(JournalPane& pane, render::Bitmap16& picture)
{
    ClearBitmap(picture);
    DrawEntries(pane, picture);
}

void EntryAdded(JournalPane& pane)
{
    // A pane pinned while the journal was empty has no top entry, so it is still laid out for the
    // first line.
    if (!pane.pinned || !pane.top)
        ScrollToNewest(pane);
}

void ScrollToPosition(JournalPane& pane, int position, int range)
{
    const JournalList& journal = TextManager::Journal();
    pane.pinned = true;
    if (journal.empty()) {
        pane.top = nullptr;
        pane.offset = 0;
    } else if (position <= 1) {
        pane.top = &journal.front();
        pane.offset = 0;
    } else if (position >= range) {
        pane.top = &journal.back();
        pane.offset = EntryHeight(journal.back(), pane.WrapWidth()) - 1;
    } else {
        int64_t total = 0;
        for (const JournalEntry& e : journal)
            total += EntryHeight(e, pane.WrapWidth());
        // Entries of 18, 36 and 18 pixels total 72; position 50 of 100 gives d = 36. The first
        // entry takes off 18, and the remaining 18 falls inside the second, which becomes the top
        // with offset 18.
        int64_t d = range > 0 ? static_cast<int64_t>(position) * total / range : 0;
        // Stands only if the loop finds no entry, which needs a total height of 0: position is
        // below range here, so d is otherwise less than total.
        pane.top = &journal.back();
        pane.offset = 0;
        for (const JournalEntry& e : journal) {
            const int h = EntryHeight(e, pane.WrapWidth());
            if (d < h) {
                pane.top = &e;
                pane.offset = static_cast<int>(d);
                break;
            }
            d -= h;
        }
    }
}

bool Page(JournalPane& pane, bool towardsFirst, int count)
{
    const JournalList& journal = TextManager::Journal();
    auto it = FindEntry(pane.top);
    if (it == journal.end())
        return false;
    pane.pinned = true;
    if (towardsFirst) {
        for (int i = 0; i < count && it != journal.begin(); ++i)
            --it;
        pane.top = &*it;
        pane.offset = 0;
    } else {
        // Stops on the last entry instead of running to end(), which could not be dereferenced
        // below.
        for (int i = 0; i < count && std::next(it) != journal.end(); ++i)
            ++it;
        pane.top = &*it;
        pane.offset = std::next(it) == journal.end() ? EntryHeight(*it, pane.WrapWidth()) - 1 : 0;
    }
    return true;
}

void PlaceThumb(const JournalPane& pane, CThumbGump& thumb)
{
    std::vector<std::string> lines;
    int current = 0, index = 0;
    for (const JournalEntry& e : TextManager::Journal()) {
        if (&e == pane.top)
            current = index;
        // A UTF-16 entry goes in as one space, so that indexes in lines still match positions in
        // the journal.
        lines.push_back(e.unicode ? std::string(" ") : e.text);
        ++index;
    }
    thumb.SetPositionByText(lines, pane.text.left, pane.text.right, current, pane.offset);
}

} // namespace JournalLayout

void JournalPaneView::SetTopLine(const JournalEntry* entry)
{
    pane.top = entry;
    pane.offset = 0;
}

void JournalPaneView::JournalChanged()
{
    JournalLayout::EntryAdded(pane);
    PlaceThumb();
    RedrawText();
}
