// The macro page's step editor: CMacroListGump lists the current macro's steps, one CMacroCmdGump
// a row, and keeps one empty row after the last step (up to ten rows) so that a step can be added.
// A row chooses its action from a drop-down list of the action names ("(NONE)" removes the row)
// and, by action, its argument from a drop-down list (direction, window kind, skill, spell, hand)
// or a text field. Every change reaches the options window through its OnControl.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/InputControlGump.h"

#include <string>
#include <vector>

class CButtonGump;
class CListBoxControlGump;
class CMacroListGump;

class CMacroCmdGump : public CGump {
public:
    static constexpr int WIDTH = 270, HEIGHT = 26;
    static constexpr int NONE_KIND = 99;
    static constexpr int ACTION_ART = 2445, ARGUMENT_ART = 2446;
    static constexpr int FIELD_FONT = 1, FIELD_HUE = 902;
    static constexpr int TEXT_LENGTH = 80;
    static constexpr int LIST_ART = 2485;

    CMacroCmdGump(int x, int y, int width, int height, int kind, int argument, const std::u16string& text);

    // Replaces the argument field by the one the current action takes (or none).
    void BuildArgumentField();
    // The pick list of a drop-down field (the action's or the argument's) with its items; made
    // and registered at the top level under the mouse capture, at the pointer. Null for a field
    // without a list.
    CListBoxControlGump* OpenPickList(CInputControlGump* field);

    int Kind() const;
    int Argument() const;
    bool HasTextField() const { return argumentText != nullptr; }
    std::u16string Text() const;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnDropDown(CGump* field) override;
    bool IsMacroCmdGump() override { return true; }

    bool pressed = false;
    bool dragging = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    KeptPtr<CMacroListGump> list;
    KeptPtr<CInputControlGump> actionField;
    KeptPtr<CInputControlGump> argumentChoice;
    KeptPtr<CUnicodeInputControlGump> argumentText;

private:
    void SetArgument(int argument, const std::u16string& text);
};

class CMacroListGump : public CGump {
public:
    static constexpr int ROW_PITCH = 26;
    static constexpr int FIRST_ROW_Y = 14;
    static constexpr int ROW_X = 10;
    static constexpr int MAX_ROWS = 10;
    static constexpr int TOP_LIMIT = 8;

    CMacroListGump(int x, int y, int width, int height);

    CMacroCmdGump* AddRow(int kind, int argument, const std::u16string& text);
    void RemoveRow(CMacroCmdGump* row);
    void RemoveAllRows();
    // The rows top to bottom.
    std::vector<CMacroCmdGump*> Rows() const;
    // The arrows: every row one pitch down while one lies above the top, or one pitch up while
    // at least two lie below the top.
    void ScrollUp();
    void ScrollDown();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnControl(CGump* child) override;
    void OnTab() override {}

    KeptPtr<CButtonGump> upButton;
    KeptPtr<CButtonGump> downButton;
    bool dragging = false;
    bool buttonDown = false;
    uint32_t pressTime = 0;
    int clickState = 0;

private:
    void ShowInside(CMacroCmdGump* row) const;

    std::vector<KeptPtr<CMacroCmdGump>> m_rows;
};

// The press, drag and release of the macro editor's controls: a press raises the options window
// and remembers the point, a second press inside the double-click time is a double click, moving
// more than 4 pixels turns the press into a drag that moves the options window.
namespace MacroEditorMouse {

void Press(CGump* control, int x, int y, bool& buttonDown, uint32_t& pressTime, int& clickState);
void Drag(CGump* control, int x, int y, bool buttonDown, bool& dragging, int& clickState);
void Release(CGump* control, bool& buttonDown, bool& dragging);

} // namespace MacroEditorMouse
