// The wiring rows of the menu bar: each of its buttons, clicked where the player sees it, does its
// job; the bar's frame holds every button, so a click on the last of them reaches it.
#include "WiringHarness.h"

#include "gumps/ButtonGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "windows/MenuBarGump.h"

#include <algorithm>

namespace wiring_menubar_test {

using namespace wiring;

CGump* MenuBar()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->GetName() == std::string("menubar") && g->visible && !g->closing)
            return g;
    return nullptr;
}

// The bar's child whose label reads `label` (the buttons are text buttons), or null.
CTextButtonGump* MenuButton(const std::u16string& label)
{
    CGump* bar = MenuBar();
    if (!bar)
        return nullptr;
    for (CGump* child = bar->lastChild; child; child = child->prev)
        if (auto* b = dynamic_cast<CTextButtonGump*>(child); b && b->label == label)
            return b;
    return nullptr;
}

// A click on the middle of the labelled button; no click when the bar or the button is missing.
Action ClickMenuButton(std::u16string label)
{
    return Plays([label] {
        CTextButtonGump* b = MenuButton(label);
        if (!b)
            return std::string();
        int x = b->width / 2, y = b->height / 2;
        b->GumpToScreenCoords(x, y);
        return Click(x, y);
    });
}

std::vector<Row> MenuBarRows()
{
    return {
        {"EveryButtonLiesInsideTheBar",
         Idle(1),
         {Holds("the bar's frame holds each of its buttons",
                [](const Since&) {
                    CGump* bar = MenuBar();
                    if (!bar || !bar->lastChild)
                        return false;
                    for (CGump* child = bar->lastChild; child; child = child->prev)
                        if (child->x < 0 || child->x + child->width > MenuBarGump::WIDTH ||
                            child->y + child->height > MenuBarGump::HEIGHT)
                            return false;
                    return true;
                })}},
        {"ContextHelpButtonOpensTheHelpViewer",
         ClickMenuButton(u"< ? >"),
         {WindowOpens("Context Help")},
         CloseWindows("Context Help")},
        // The server answers the help request; the client's part is to send it.
        {"HelpButtonSendsTheHelpRequest",
         ClickMenuButton(u"Help"),
         {Holds("the help request 0x9B, type 0 and no text",
                [](const Since& s) {
                    const auto sent = s.Sent(0x9B);
                    return sent.size() == 1 && sent[0].size() == 258 &&
                           std::all_of(sent[0].begin() + 1, sent[0].end(), [](uint8_t b) { return b == 0; });
                })}},
    };
}

INSTANTIATE_TEST_SUITE_P(MenuBar, WiringRows, testing::ValuesIn(MenuBarRows()), RowName);

} // namespace wiring_menubar_test
