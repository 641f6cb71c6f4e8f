// CUnicodeEditListGump: a scrolling list of editable UTF-16 lines, one Unicode input field a line,
// that always ends with an empty line for a new entry. Typing into the last line appends a fresh
// one; emptying any other line removes it. Dragging the list's own background moves its window.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/InputControlGump.h"

#include <list>
#include <string>

class CButtonGump;

class CUnicodeEditListGump : public CGump {
public:
    static constexpr int LINE_PITCH = 29;
    static constexpr int LINE_TOP = 7;
    static constexpr int LINE_X = 10;
    static constexpr int LINE_WIDTH = 136;
    static constexpr int LINE_ART = 5031;
    static constexpr int LINE_HUE = 902;
    static constexpr int MAX_ASCII_LINE = 1023;

    struct LineNode {
        KeptPtr<CUnicodeInputControlGump> control;
    };

    CUnicodeEditListGump(int x, int y, int ignored1, int ignored2, int backgroundArt, int maxLines,
                         int maxCharsPerLine);

    void AddLine(const std::u16string& text, int32_t value);
    void AddLineAscii(const char* text, int32_t value);
    void RemoveLine(CUnicodeInputControlGump* line);
    void ScrollUp();
    void ScrollDown();
    void RedrawBackground();

    // The lines in order (each control's text and value is a line's content).
    const std::list<LineNode>& Lines() const { return m_lines; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    CUnicodeInputControlGump* CurrentLine() const { return m_current; }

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
    void OnFocusCommitted() override;
    bool IsUnicodeEditList() override { return true; }

    KeptPtr<CButtonGump> upButton;
    KeptPtr<CButtonGump> downButton;
    bool moved = false;
    bool buttonDown = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    bool newMode = false;
    render::Pixel savedColour = 0;
    int maxLines = 0;
    int firstVisibleIndex = 0;
    int maxChars = 0;

private:
    std::list<LineNode>::iterator Find(const CGump* control);
    int LineHeightLimit() const;
    // Every line at its place for the first visible line; shown while wholly inside the list.
    void LayOutLines();

    std::list<LineNode> m_lines;
    KeptPtr<CUnicodeInputControlGump> m_current;
    int m_backgroundArt = 0;
};
