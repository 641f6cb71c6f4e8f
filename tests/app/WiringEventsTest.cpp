// The wiring rows of the server's world events shown and told: a sign's window, a web page,
// the combatant's bar, the quest arrow, and a sequence ended that never began told in a message
// box.
#include "WiringHarness.h"

#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "net/EventMessages.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/TestShard.h"
#include "windows/PointerGump.h"
#include "windows/TargetGump.h"

#include <algorithm>
#include <memory>
#include <string>

namespace wiring_events_test {

using namespace wiring;

// 0x8B: a sign's window with its two texts.
Bytes Sign(uint32_t serial, uint16_t art, const std::string& text)
{
    // The body holds the serial in four bytes and the art in two, high byte first, then the texts.
    // With "Welcome" that makes 4 + 2 + 2 + (2 + 7) = 17 bytes.
    Bytes m;
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, art);
    // Each text is its length in two bytes and then its characters, with no closing zero; the
    // empty first text still writes its zero length.
    for (const std::string& t : {std::string(), text}) {
        testshard::AppendBe16(m, uint16_t(t.size()));
        m.insert(m.end(), t.begin(), t.end());
    }
    return testshard::VariableMessage(0x8B, m);
}

// A bar already closing does not count, and the cast is reached only once IsTargetGump has held.
bool TargetBarOfKindShown(int kind)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump() && !g->closing && static_cast<CTargetGump*>(g)->kind == kind)
            return true;
    return false;
}

std::vector<Row> EventRows()
{
    // Rows are built before any of them runs, so there is no world to ask yet: the browser row's
    // action fills this pointer before it pushes the message, and its check reads it afterwards.
    auto backend = std::make_shared<platform::HeadlessBackend*>(nullptr);
    const std::string page = "https://pages.example/welcome";
    Bytes browser{0xA5, 0, 0};
    browser.insert(browser.end(), page.begin(), page.end());
    browser.push_back(0);
    // The length counts the whole message: 3 + 29 + 1 = 33 here. Only its low byte is written, so
    // the total must stay within 255.
    browser[2] = uint8_t(browser.size());
    return {
        {"SignMessageOpensTheSign",
         Push({Sign(0x40000940, 60, "Welcome")}),
         {WindowOpens("sign gump")},
         CloseWindows("sign gump")},
        {"BrowserMessageOpensItsPage",
         Then([backend](World& w) { *backend = &w.Backend(); }, Push({browser})),
         {Holds("the page opened",
                [backend, page](const Since&) {
                    const auto urls = (*backend)->openedUrls();
                    // The address must match whole, without the message's closing zero, but may
                    // stand anywhere among the opened ones.
                    return std::find(urls.begin(), urls.end(), page) != urls.end();
                })}},
        {"CombatantMessageShowsTheCombatantsBar",
         Push({{0xAA, 0x00, 0x00, 0x02, 0x00}}),
         {Holds("the combatant's bar",
                [](const Since&) { return TargetBarOfKindShown(CTargetGump::COMBATANT); })},
         Then(PushUntil({{0xAA, 0, 0, 0, 0}}, [] { return EventMessages::state().combatant == 0; }),
              OnClient([] { CloseTargetGumpOfKind(CTargetGump::COMBATANT); }))},
        {"QuestArrowShows",
         Push({testshard::periphery::ArrowMessage(true, 100, 100)}),
         {Holds("the arrow shown",
                [](const Since&) {
                    const CGump* arrow = PointerArrow::Current();
                    // An arrow that exists but is hidden fails the row.
                    return arrow && arrow->visible;
                })},
         OnClient([] { CGumpManager::DeleteLater(PointerArrow::Current()); })},
        {"SequenceEndedThatNeverBeganIsTold",
         Push({{0x7B, 0x05}}),
         {WindowOpens("waiting gump")},
         CloseWindows("waiting gump")},
    };
}

INSTANTIATE_TEST_SUITE_P(Events, WiringRows, testing::ValuesIn(EventRows()), RowName);

} // namespace wiring_events_test
