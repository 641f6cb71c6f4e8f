// Small actions that front-end and world-view windows hand to their buttons: the macro list's and
// the scrolling choice list's scroll buttons, the character creation window's pane switch, and
// the action that does nothing. The world view's confirmation answers (attack, target yes and
// no) live with the world view.
#pragma once

#include "gumps/ButtonGump.h"

class CThumbGump;

// The no-op action, empty handler and empty exit handler.
void EmptyFunction(CGump* window);

// The macro list's rows are its children that answer IsMacroCmdGump, ROW_PITCH apart; a row shows
// while it lies wholly inside the window below its top edge.
namespace MacroListRows {

constexpr int ROW_PITCH = 26;

// Rows move down one pitch while any lies above the top; the up button hides when the last one
// came in, the down button shows.
void ScrollUp(CGump* list, CGump* upButton, CGump* downButton);
// Rows move up one pitch while at least two lie below the top; the down button hides when only
// one will be left, the up button shows.
void ScrollDown(CGump* list, CGump* upButton, CGump* downButton);

} // namespace MacroListRows

// The scrolling choice list and the profession choice: a selected index in 0..count - 1.
class ScrollChoiceRows {
public:
    virtual ~ScrollChoiceRows() = default;
    virtual int ChoiceCount() = 0;
    virtual int SelectedChoice() = 0;
    virtual void SelectChoice(int index) = 0;
    virtual void PaintRows() = 0;
    virtual CThumbGump* ChoiceThumb() = 0;
};

namespace ScrollChoice {

// One step up or down; at either end nothing changes and the thumb stays.
void ScrollUp(ScrollChoiceRows& list);
void ScrollDown(ScrollChoiceRows& list);

} // namespace ScrollChoice

// The character creation window's two panes (its sex switch): the window comes with a later part
// and answers through this interface.
class CharCreationPanes {
public:
    virtual ~CharCreationPanes() = default;
    virtual void ToggleSex() = 0;
};

// The pane switch's button action; the window must be a CharCreationPanes.
void TogglePane(CharCreationPanes* window);
