/*
 * Keeps a column of text fields in order and turns edits, keys and scrolling into changes of that
 * column. OnControl judges a field by its place and text: it appends a line, removes an emptied
 * one, or just passes the change to the parent. LayOut then places the rows, sets the two arrows
 * and repaints, so whatever alters the entries or firstVisible has to end there. The keyboard
 * focus belongs to CGumpManager, while m_focused marks the highlighted entry; code that moves one
 * by hand must move the other too.
 */
#include "frontend/EditListGump.h"

#include "core/MemoryManager.h"
#include "frontend/MacroListGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <cstdlib>

namespace edit_list {

constexpr int UP_ART = 2435, UP_HOVER_ART = 2436, DOWN_ART = 2437, DOWN_HOVER_ART = 2438;

// The cast is unchecked: it holds as long as IsEditList answers true for no class but
// CEditListGump and its descendants. Null and other gumps give null, which lets the callbacks
// below ignore them.
CEditListGump* AsEditList(CGump* gump)
{
    return gump && gump->IsEditList() ? static_cast<CEditListGump*>(gump) : nullptr;
}

void ScrollUpCallback(CGump* list)
{
    if (CEditListGump* l = AsEditList(list))
        l->ScrollUp();
}

void ScrollDownCallback(CGump* list)
{
    if (CEditListGump* l = AsEditList(list))
        l->ScrollDown();
}

// An entry of the list. The "(new)" line shows its placeholder until the first key replaces it.
class EditListEntry : public CInputControlGump {
public:
    EditListEntry(int px, int py, int w)
        : CInputControlGump(px, py, 0, w, CEditListGump::ROW_PITCH, TEXT, CEditListGump::ENTRY_LENGTH,
                            CEditListGump::ENTRY_FONT, CEditListGump::ENTRY_HUE, true, false, false)
    {
    }
    void OnKey(int key) override
    {
        // In a list with a "(new)" line, Delete removes the whole entry (never that line); the
        // key reaches the entry, which holds the focus, so it is handed to the list.
        CEditListGump* list = AsEditList(parent);
        if (key == GUMP_KEY_DELETE && list && list->newEntryMode) {
            list->OnKey(key);
            return;
        }
        const bool typed = key >= 32 && key < GUMP_KEY_VIRTUAL_BASE;
        // A character or Backspace (8) first wipes the whole placeholder, so typing B leaves "B"
        // and not "(new)B". Caret and firstVisible point into the old text and must return to 0
        // with it.
        if (placeholder && (typed || key == 8)) {
            placeholder = false;
            text.clear();
            caret = 0;
            firstVisible = 0;
        }
        CInputControlGump::OnKey(key);
    }
    // A press commits the old focus on its way to taking the focus, also when this entry held
    // it; the focus stays in the list then.
    void OnLButtonDown(int px, int py) override
    {
        pressing = true;
        CInputControlGump::OnLButtonDown(px, py);
        // The base press runs focus handlers that may end this entry's life, so the flag is
        // written back only while the object is still valid.
        if (VALIDATE_RAW_POINTER(this))
            pressing = false;
    }
    // The focus left this entry: the list ends its edit, so the entry loses the focus colour. A
    // press on another entry has already made that one the list's focused entry (the press tells
    // the list before the old focus is committed); the focus stays in the list then.
    void OnFocusCommitted() override
    {
        CInputControlGump::OnFocusCommitted();
        if (CEditListGump* list = AsEditList(parent))
            if (!pressing && list->FocusedEntry() == this)
                list->EndEdit();
    }
    bool placeholder = false;
    bool pressing = false;
};

} // namespace edit_list

namespace el = edit_list;

// A negative limit becomes 0, with which AddEntry refuses everything. The art size must be read
// before the arrows are made, since both are placed from it. PaintList is called here and not
// LayOut, because LayOut writes to the arrows, which do not exist yet.
CEditListGump::CEditListGump(int px, int py, int, int, int backgroundArt, int maxEntries_)
    : maxEntries(std::max(maxEntries_, 0)), m_backgroundArt(backgroundArt)
{
    name = "edit list gump";
    x = normalX = px;
    y = normalY = py;
    render::GumpArt::GetSize(backgroundArt, width, height);
    pitch = width;
    MakeFrame(0, width, height);
    PaintList();
    upButton = new CButtonGump(width - 14, 8, 0, CButtonGump::REPEAT, 0, el::ScrollUpCallback, el::UP_ART,
                               el::UP_ART, 0);
    upButton->hoverArt = el::UP_HOVER_ART;
    upButton->visible = false;
    CGumpManager::AddGump(upButton, this);
    downButton = new CButtonGump(width - 14, height - 20, 0, CButtonGump::REPEAT, 0, el::ScrollDownCallback,
                                 el::DOWN_ART, el::DOWN_ART, 0);
    downButton->hoverArt = el::DOWN_HOVER_ART;
    downButton->visible = false;
    CGumpManager::AddGump(downButton, this);
}

// A null field finds nothing, so a slot that holds null is never taken for a match.
std::list<KeptPtr<CInputControlGump>>::iterator CEditListGump::Find(const CGump* field)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [field](const KeptPtr<CInputControlGump>& entry) {
        return field && entry.get() == field;
    });
}

int CEditListGump::EntryTop(int index) const
{
    // With firstVisible 0, index 2 gives 17 * 2 + 3 = 37 and is moved to 38, index 4 gives 71 and
    // becomes 73, index 5 stays at 88. An index above the first visible one comes out negative
    // (-14 for the row just above), which LayOut uses to hide it.
    const int top = ROW_PITCH * (index - firstVisible) + FIRST_ROW_Y;
    switch (top) {
    case 37:
        return 38;
    case 54:
        return 55;
    case 71:
        return 73;
    default:
        return top;
    }
}

void CEditListGump::LayOut()
{
    int index = 0;
    for (CInputControlGump* entry : m_entries) {
        if (!entry)
            continue;
        entry->y = entry->normalY = EntryTop(index++);
        // Only rows that fit whole are shown: in a list 100 high, a row at 88 would end at 105 and
        // is hidden.
        entry->visible = entry->y >= FIRST_ROW_Y && entry->y + ROW_PITCH <= height;
    }
    const int count = EntryCount();
    upButton->visible = firstVisible > 0;
    // The down arrow stays until the last entry is the top row, the same limit as in ScrollDown:
    // five entries scroll as far as firstVisible 4.
    downButton->visible = firstVisible < count - 1;
    PaintList();
}

void CEditListGump::AddEntry(const char* text, int32_t value)
{
    if (EntryCount() >= maxEntries)
        return;
    auto* entry = new el::EditListEntry(ENTRY_X, EntryTop(EntryCount()), ENTRY_WIDTH);
    // The mark is decided here once, so newEntryMode must be set before the first entry is added.
    entry->placeholder = newEntryMode && text && std::string(text) == NEW_ENTRY_TEXT;
    entry->SetText(text ? std::string(text).substr(0, ENTRY_LENGTH) : std::string());
    entry->value = value;
    m_entries.emplace_back(entry);
    CGumpManager::AddGump(entry, this);
    entry->Redraw();
    LayOut();
}

void CEditListGump::RemoveEntry(CInputControlGump* entry)
{
    auto it = Find(entry);
    if (it == m_entries.end())
        return;
    // The argument is a plain copy of the pointer, so it stays usable when OnKey passed m_focused
    // itself.
    if (m_focused == entry)
        m_focused = nullptr;
    m_entries.erase(it);
    // The entry may be the one whose key handler led here: it goes at the next safe point.
    CGumpManager::DeleteLater(entry);
    // Keeps the top row on an existing entry: with firstVisible 2 and three entries cut to two, it
    // drops to 1; an emptied list gives 0.
    if (firstVisible >= EntryCount())
        firstVisible = std::max(EntryCount() - 1, 0);
    LayOut();
    if (parent)
        parent->OnControl(this);
}

// Gives the entry back the hue saved by Focus. The manager's keyboard focus is left alone, and a
// call with nothing focused does no harm.
void CEditListGump::EndEdit()
{
    if (CInputControlGump* focused = m_focused) {
        focused->hue = savedHue;
        focused->Redraw();
    }
    m_focused = nullptr;
}

void CEditListGump::PaintList()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    ArtToBitmap(m_backgroundArt, 0, 0, *bitmap);
    // Only the entries shown fill their lines; those past the bottom are hidden.
    const int shown =
        static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                       [](const KeptPtr<CInputControlGump>& e) { return e && e->visible; }));
    // The line art is laid over the background just as far as there are rows: three rows clip it
    // at 17 * 3 + 9 = 60.
    if (shown > 0)
        ArtToBitmapClipped(m_backgroundArt + 1, render::Rect{0, 0, width, ROW_PITCH * shown + 9}, 0, 0,
                           *bitmap);
}

void CEditListGump::ScrollUp()
{
    if (firstVisible <= 0)
        return;
    --firstVisible;
    LayOut();
}

void CEditListGump::ScrollDown()
{
    if (firstVisible + 1 >= EntryCount())
        return;
    ++firstVisible;
    LayOut();
}

std::vector<CEditListGump::Entry> CEditListGump::Entries() const
{
    std::vector<Entry> out;
    // The downcast holds because AddEntry, the one place that fills m_entries, creates nothing but
    // EditListEntry.
    for (const CInputControlGump* entry : m_entries)
        if (entry)
            out.push_back(
                {entry->GetText(), entry->value, static_cast<const el::EditListEntry*>(entry)->placeholder});
    return out;
}

std::vector<CInputControlGump*> CEditListGump::Fields() const
{
    std::vector<CInputControlGump*> out;
    for (CInputControlGump* entry : m_entries)
        if (entry)
            out.push_back(entry);
    return out;
}

void CEditListGump::Draw(const render::Rect& dirty)
{
    if (visible)
        DrawBitmapBlit(this, dirty);
}

bool CEditListGump::HitTest(int px, int py)
{
    return visible && InsideCurrentBitmap(px, py);
}

void CEditListGump::Focus(CInputControlGump* entry)
{
    // The old edit must end before savedHue is overwritten. Otherwise focusing the same entry
    // again would save FOCUS_HUE as its normal hue, and it would stay highlighted for good.
    EndEdit();
    m_focused = entry;
    if (entry) {
        savedHue = entry->hue;
        entry->hue = FOCUS_HUE;
        entry->Redraw();
    }
}

void CEditListGump::OnInputFocus(CGump* child)
{
    auto it = Find(child);
    Focus(it == m_entries.end() ? nullptr : *it);
}

void CEditListGump::OnControl(CGump* child)
{
    auto it = Find(child);
    if (it == m_entries.end())
        return;
    CInputControlGump* entry = *it;
    // Past this branch the entry has a successor, which the choice of the next focus below relies
    // on. The last line itself is kept even when empty.
    const bool last = std::next(it) == m_entries.end();
    if (last) {
        if (!entry->GetText().empty()) {
            // In a full list this adds nothing, yet the parent still hears of the changed text.
            AddEntry(newEntryMode ? NEW_ENTRY_TEXT : "", 0);
            if (parent)
                parent->OnControl(this);
        }
        return;
    }
    if (!entry->GetText().empty()) {
        if (parent)
            parent->OnControl(this);
        return;
    }
    // An emptied entry goes; the focus moves to the one above it (below it for the first).
    CInputControlGump* target = it != m_entries.begin() ? *std::prev(it) : *std::next(it);
    // The commit comes first, while the emptied entry still has the focus, and the entry is
    // removed only after its successor holds both the focus and the highlight.
    CGumpManager::CommitFocus();
    CGumpManager::SetFocus(target);
    Focus(target);
    if (target->y + ROW_PITCH > height - 8)
        ScrollDown();
    RemoveEntry(entry);
}

void CEditListGump::OnTab()
{
    // Starts from the manager's focus, not m_focused; on the last line, or with the focus outside
    // the list, Tab does nothing.
    auto it = Find(CGumpManager::GetFocus());
    if (it == m_entries.end() || std::next(it) == m_entries.end())
        return;
    CInputControlGump* next = *std::next(it);
    CGumpManager::CommitFocus();
    CGumpManager::SetFocus(next);
    Focus(next);
    next->OnKey(GUMP_KEY_END);
    if (next->y + ROW_PITCH > height)
        ScrollDown();
}

void CEditListGump::OnKey(int key)
{
    if (!newEntryMode || key != GUMP_KEY_DELETE || !m_focused)
        return;
    auto it = Find(m_focused);
    // The last line is never deleted. Unlike the removal in OnControl, no other entry is given the
    // focus here.
    if (it != m_entries.end() && std::next(it) != m_entries.end())
        RemoveEntry(m_focused);
}

void CEditListGump::OnLButtonDown(int px, int py)
{
    MacroEditorMouse::Press(this, px, py, buttonDown, pressTime, clickState);
}

void CEditListGump::OnMouseDrag(int px, int py)
{
    MacroEditorMouse::Drag(this, px, py, buttonDown, dragging, clickState);
}

void CEditListGump::OnHoverTick()
{
    // A single press lapses once it is older than the double-click time, so a slow second press is
    // not paired with it.
    if (clickState == 1 && TickDiff(GetTime(), pressTime) > Shell().DoubleClickTime())
        clickState = 0;
}

void CEditListGump::OnLButtonUp(int, int)
{
    MacroEditorMouse::Release(this, buttonDown, dragging);
}

void CEditListGump::OnRButtonUp(int px, int py)
{
    if (parent)
        parent->OnRButtonUp(px, py);
}
