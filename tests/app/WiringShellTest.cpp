// The wiring rows of what the windows ask of the client around them: the pointer's picture over a
// window and back over the world, a web link in a server's window handed to the browser, and a
// refusal the player is told in a message box.
#include "WiringHarness.h"

#include "app/AppPlatform.h"
#include "app/MouseManager.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/TestShard.h"

#include <algorithm>

namespace wiring_shell_test {

using namespace wiring;

CGump* MenuBar()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->GetName() == std::string("menubar") && g->visible && !g->closing)
            return g;
    return nullptr;
}

// The pointer moved onto the middle of the menu bar (a window over the world view) and rested.
Action PointerOnTheMenuBar()
{
    return Plays([] {
        CGump* bar = MenuBar();
        if (!bar)
            return std::string();
        int x = bar->width / 2, y = bar->height / 2;
        bar->GumpToScreenCoords(x, y);
        return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 4\n";
    });
}

Expect CursorIs(std::string what, int kind)
{
    return Holds(std::move(what), [kind](const Since&) { return MouseManager::GetCursor() == kind; });
}

// A server's window holding one HTML box whose text is a web link; the box has a background, so
// that a click between the letters lands on it.
constexpr uint32_t LINK_GUMP = 0x00C0FF01;
const std::string LINK = "http://shard.test/news";

Bytes LinkGump()
{
    const std::string layout = "{htmlgump 0 0 200 40 0 1 0}";
    const std::u16string line = u"<A HREF=\"http://shard.test/news\">news</A>";
    Bytes p;
    testshard::AppendBe32(p, 0x00000501);
    testshard::AppendBe32(p, LINK_GUMP);
    testshard::AppendBe32(p, 100);
    testshard::AppendBe32(p, 100);
    testshard::AppendBe16(p, uint16_t(layout.size()));
    p.insert(p.end(), layout.begin(), layout.end());
    testshard::AppendBe16(p, 1);
    testshard::AppendBe16(p, uint16_t(line.size()));
    for (char16_t c : line)
        testshard::AppendBe16(p, c);
    return testshard::VariableMessage(0xB0, p);
}

HTMLBox* LinkBox()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsGenericGump() && !g->closing && static_cast<GenericGump*>(g)->gumpId == LINK_GUMP)
            for (const auto& e : static_cast<GenericGump*>(g)->elements)
                if (e->IsHTML())
                    return static_cast<HtmlGumpElement&>(*e).box;
    return nullptr;
}

std::vector<std::string> OpenedUrls()
{
    auto* backend = dynamic_cast<platform::HeadlessBackend*>(AppPlatform::GetShell());
    return backend ? backend->openedUrls() : std::vector<std::string>{};
}

bool MessageBoxSays(const std::string& text)
{
    auto* backend = dynamic_cast<platform::HeadlessBackend*>(AppPlatform::GetShell());
    if (!backend)
        return false;
    for (const auto& box : backend->messageBoxes())
        if (box.text == text)
            return true;
    return false;
}

std::vector<Row> ShellRows()
{
    auto urlsBefore = std::make_shared<size_t>(0);
    return {
        // Over a window the pointer is the arrow, not the walking direction it shows over the world.
        {"PointerOverAWindowIsTheArrow",
         PointerOnTheMenuBar(),
         {CursorIs("the arrow", MouseManager::KIND_NORMAL)}},
        {"PointerBackOverTheWorldShowsTheDirection",
         Then(Then(PointerOnTheMenuBar(), BeginsHere()), Plays("move 20 470\nwait 4\n")),
         {CursorIs("the walking direction", MouseManager::KIND_DIRECTION)}},
        // The browser is asked for the address of a link clicked in a server's window.
        {"LinkInAServersWindowOpensInTheBrowser",
         Then(Then(PushUntil({LinkGump()}, [] { return LinkBox() != nullptr; }),
                   OnClient([urlsBefore] { *urlsBefore = OpenedUrls().size(); })),
              Plays([] {
                  HTMLBox* box = LinkBox();
                  if (!box)
                      return std::string();
                  int x = box->textRect.left + 8, y = box->textRect.top + 6;
                  box->GumpToScreenCoords(x, y);
                  return Click(x, y);
              })),
         {Holds("the browser asked for the link's address",
                [urlsBefore](const Since&) {
                    const std::vector<std::string> urls = OpenedUrls();
                    return std::count(urls.begin() + long(std::min(*urlsBefore, urls.size())), urls.end(),
                                      LINK) == 1;
                })},
         CloseWindows("generic gump")},
        // A translation service configured away from this computer is refused, and the player told.
        {"TranslationServiceAwayFromThisComputerIsRefusedInAMessageBox",
         LogsInAgain({scripted::WorldEntrySteps,
                      ConfigWith("TranslationServer=on\nTranslationServerIPAddress=10.0.0.2,12345\n")}),
         {Holds("the message box naming the loopback address",
                [](const Since&) {
                    return MessageBoxSays(
                        "The translation service can only be reached on this computer's loopback address.");
                })},
         Restart()},
    };
}
INSTANTIATE_TEST_SUITE_P(Shell, WiringRows, testing::ValuesIn(ShellRows()), RowName);

} // namespace wiring_shell_test
