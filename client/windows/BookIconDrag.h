// The hand-over of a book's icon: a press on an icon of the spellbook or the ability book that
// moves farther than a click ends the book's press, and the icon the press was on leaves the book
// held by the pointer, as the one already on the screen or as a new one at the pointer.
#pragma once

#include "gumps/GumpManager.h"
#include "windows/BookGump.h"

#include <cstdlib>

namespace book_icon_drag {

constexpr int DRAG_DISTANCE = 4;

// `pressed` is the pressed icon's value (above 0; `none` when no icon was pressed) and
// `Icon::*value` the member an icon of that kind keeps it in. False, with nothing changed, while
// the pointer has not gone past the drag distance.
template <class Icon>
bool HandOverPressedIcon(CBookGump& book, int px, int py, int& pressed, int none, bool (CGump::*isIcon)(),
                         int Icon::*value)
{
    if (!book.buttonDown || pressed <= 0 ||
        (std::abs(px - book.pressX) <= DRAG_DISTANCE && std::abs(py - book.pressY) <= DRAG_DISTANCE))
        return false;
    const int which = pressed;
    pressed = none;
    book.buttonDown = false;
    book.clickState = 0;
    CGumpManager::ReleaseCaptureOf(&book);
    Icon* icon = nullptr;
    for (CGump* g = CGumpManager::Head(); g && !icon; g = g->next)
        if ((g->*isIcon)() && !g->closing && static_cast<Icon*>(g)->*value == which)
            icon = static_cast<Icon*>(g);
    int sx = px, sy = py;
    book.GumpToScreenCoords(sx, sy);
    if (icon) {
        icon->BringToFront(false);
    } else {
        icon = new Icon(sx - 20, sy - 20, which);
        CGumpManager::AddGump(icon, nullptr);
    }
    icon->HandOver();
    return true;
}

} // namespace book_icon_drag
