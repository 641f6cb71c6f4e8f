// The player's close-all commands (the "CloseGumps" macro) and death close the windows that are
// the player's to close and spare the rest: a trade the server has open, the server's pointer
// arrow, the weather's particles, the skill group dialog and a resize outline still being dragged.
#include "windows/WindowFixture.h"

#include "testshard/TradeScenario.h"
#include "windows/DumbGump.h"
#include "windows/EditGroupGump.h"
#include "windows/ResizeGump.h"
#include "windows/TradeGump.h"
#include "windows/WeatherManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace closeallwindows_test {

class CloseAllWindows : public WindowFixture {
protected:
    // The first open window that `is` names.
    static CGump* first(bool (CGump::*is)())
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if ((g->*is)() && !g->closing)
                return g;
        return nullptr;
    }
    static CGump* added(CGump* window)
    {
        CGumpManager::AddGump(window, nullptr);
        return window;
    }
};

struct Row {
    const char* name;
    // Opens the window the way the client does and returns it.
    std::function<CGump*()> open;
    bool closes;
};

TEST_F(CloseAllWindows, CloseOnlyThePlayersOwnWindows)
{
    static const render::Pixel RAIN[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E,
                                          0x01A5, 0x001E, 0x001E, 0x01A5};
    const Row rows[] = {
        {"a plain window", [] { return added(new CGump(10, 10, nullptr, nullptr, 1, 50, 50)); }, true},
        {"a trade with another player",
         [this] {
             for (const auto& m : testshard::trade::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
                 deliver(m);
             deliver(testshard::trade::OpenMessage());
             return first(&CGump::IsTradeGump);
         },
         false},
        {"the server's pointer arrow",
         [this] {
             deliver({0xBA, 1, uint8_t(PX >> 8), uint8_t(PX), uint8_t((PY + 3) >> 8), uint8_t(PY + 3)});
             return first(&CGump::IsPointerGump);
         },
         false},
        {"a weather particle", [] { return added(new WeatherParticle(30, 40, RAIN)); }, false},
        {"the skill group dialog", [] { return added(new CEditGroupGump(1)); }, false},
        {"a resize outline being dragged",
         [] {
             CGump* owner = added(new CGump(10, 10, nullptr, nullptr, 1, 200, 200));
             return static_cast<CGump*>(CResizeGump::Open(owner, 100, 100, 400, 400));
         },
         false},
    };
    const std::pair<const char*, void (*)()> commands[] = {{"close all", CGumpManager::CloseAllGumps},
                                                           {"death", CGumpManager::CloseTransientGumps}};
    for (const auto& [command, close] : commands) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(command) + ": " + row.name);
            KeptPtr<CGump> window(row.open());
            ASSERT_NE(window.get(), nullptr);
            close();
            CGumpManager::DeletePending();
            EXPECT_EQ(window.get() == nullptr || window->closing, row.closes);
            while (CGump* g = CGumpManager::Head())
                delete g;
            CGumpManager::DeletePending();
        }
    }
}

} // namespace closeallwindows_test
