// CEditListGump: a scrolling list of editable 8-bit names, each with a 32-bit value (the ignore
// list of the options window's filter page). Every entry is an input field; in new-entry mode the
// last entry is a "(new)" line whose text goes on the first key, typing into it adds a fresh
// "(new)" line below, emptying any other entry removes it, and the Delete key removes the focused
// entry. The list tells its parent after every change.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/InputControlGump.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CButtonGump;

class CEditListGump : public CGump {
public:
    static constexpr int ROW_PITCH = 17;
    static constexpr int FIRST_ROW_Y = 3;
    static constexpr int ENTRY_X = 10;
    static constexpr int ENTRY_WIDTH = 136;
    static constexpr int ENTRY_LENGTH = 29;
    static constexpr int ENTRY_FONT = 1;
    static constexpr int ENTRY_HUE = 902;
    static constexpr int FOCUS_HUE = 88;
    static constexpr const char* NEW_ENTRY_TEXT = "(new)";

    struct Entry {
        std::string text;
        int32_t value = 0;
        // Still the untouched "(new)" line, not a name.
        bool placeholder = false;
    };

    // Sized by the background art; the two middle arguments are not used.
    CEditListGump(int x, int y, int ignored1, int ignored2, int backgroundArt, int maxEntries);

    // Appends an entry unless the list is full.
    void AddEntry(const char* text, int32_t value);
    void RemoveEntry(CInputControlGump* entry);
    void EndEdit();
    void PaintList();
    void ScrollUp();
    void ScrollDown();

    std::vector<Entry> Entries() const;
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    // The entry fields in order.
    std::vector<CInputControlGump*> Fields() const;
    CInputControlGump* FocusedEntry() const { return m_focused; }

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnKey(int key) override;
    void OnControl(CGump* child) override;
    void OnTab() override;
    void OnInputFocus(CGump* child) override;
    void OnFocusCommitted() override { EndEdit(); }
    bool IsEditList() override { return true; }

    KeptPtr<CButtonGump> upButton;
    KeptPtr<CButtonGump> downButton;
    bool dragging = false;
    bool buttonDown = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    bool newEntryMode = false;
    int maxEntries = 0;
    int firstVisible = 0;
    int savedHue = ENTRY_HUE;

private:
    std::list<KeptPtr<CInputControlGump>>::iterator Find(const CGump* field);
    // The top of the entry at `index` for the first visible index; the rows follow the lines of
    // the background art, which are not evenly spaced.
    int EntryTop(int index) const;
    void LayOut();
    void Focus(CInputControlGump* entry);

    std::list<KeptPtr<CInputControlGump>> m_entries;
    KeptPtr<CInputControlGump> m_focused;
    int m_backgroundArt = 0;
};
