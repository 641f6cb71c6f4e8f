#include "windows/ButtonActions.h"

#include "gumps/ThumbGump.h"

void EmptyFunction(CGump*) {}

namespace MacroListRows {

namespace {

// Every row one pitch further by `delta`, shown while it lies inside the window.
void MoveRows(CGump* list, int delta)
{
    for (CGump* row = list->firstChild; row; row = row->next) {
        if (!row->IsMacroCmdGump())
            continue;
        row->y += delta;
        row->visible = row->y >= 0 && row->y + ROW_PITCH < list->height;
    }
}

int CountRows(CGump* list, bool above)
{
    int n = 0;
    for (CGump* row = list->firstChild; row; row = row->next)
        if (row->IsMacroCmdGump() && (above ? row->y < 0 : row->y > 0))
            ++n;
    return n;
}

void Show(CGump* button, bool on)
{
    if (button)
        button->visible = on;
}

} // namespace

void ScrollUp(CGump* list, CGump* upButton, CGump* downButton)
{
    if (!list)
        return;
    const int above = CountRows(list, true);
    if (above == 0)
        return;
    MoveRows(list, ROW_PITCH);
    if (above == 1)
        Show(upButton, false);
    Show(downButton, true);
}

void ScrollDown(CGump* list, CGump* upButton, CGump* downButton)
{
    if (!list)
        return;
    const int below = CountRows(list, false);
    if (below < 2)
        return;
    MoveRows(list, -ROW_PITCH);
    if (below == 2)
        Show(downButton, false);
    Show(upButton, true);
}

} // namespace MacroListRows

namespace ScrollChoice {

namespace {

void Step(ScrollChoiceRows& list, int delta)
{
    const int count = list.ChoiceCount();
    const int next = list.SelectedChoice() + delta;
    if (next < 0 || next >= count)
        return;
    list.SelectChoice(next);
    list.PaintRows();
    if (CThumbGump* thumb = list.ChoiceThumb())
        thumb->SetPosition(next, count);
}

} // namespace

void ScrollUp(ScrollChoiceRows& list)
{
    Step(list, -1);
}

void ScrollDown(ScrollChoiceRows& list)
{
    Step(list, 1);
}

} // namespace ScrollChoice

void TogglePane(CharCreationPanes* window)
{
    if (window)
        window->ToggleSex();
}
