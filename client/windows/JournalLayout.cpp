#include "windows/JournalLayout.h"

#include "gumps/GumpDraw.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"

#include <list>

namespace {

using JournalList = std::list<JournalEntry>;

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
    for (;;) {
        const int h = pane.offset;
        if (space >= h + 1) {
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
    if (it == journal.end()) {
        ScrollToNewest(pane);
        it = FindEntry(pane.top);
    }
    const int w = pane.WrapWidth();
    const render::Rect clip{pane.text.left, pane.text.top, std::min<int>(pane.text.right + 1, picture.width),
                            std::min<int>(pane.text.bottom + 1, picture.height)};
    int y = pane.text.top - pane.offset;
    for (; it != journal.end() && y <= pane.text.bottom; ++it) {
        if (it->unicode) {
            render::UnicodeDrawStringWrap(picture.pixels.data(), w, picture.width, it->unicodeText.c_str(),
                                          pane.text.left, y, GumpHueColour(it->hue, 0), clip, false);
            y += EntryHeight(*it, w);
        } else {
            y += render::FontManager::DrawstringBuf(pane.text.left, y, FONT, it->hue, it->text.c_str(), w,
                                                    picture.pixels.data(), picture.width, clip,
                                                    CONTINUATION_INDENT, 0, false);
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
    if (!pane.pinned || !pane.top)
        ScrollToNewest(pane);
}

} // namespace JournalLayout
