// The credits as a player runs them from the account screen: once a key has ended the showing,
// the screen goes on where it was and the keys typed next reach its password field.
#include "ScriptedRoad.h"

#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"

namespace {

class CreditsFocusScript : public scripted::ScriptedClient {};

TEST_F(CreditsFocusScript, TheFieldKeepsTheKeysAfterTheShowing)
{
    // The credits corner button of the front-end screens.
    constexpr int CREDITS_X = 14 + 8, CREDITS_Y = 330 + 8;
    bool focusedAfter = false;
    size_t before = 0, after = 0;
    std::vector<scripted::Step> steps = {
        {"account screen", scripted::LogInSteps().front().ready,
         [&] {
             before = FrontEnd::state().acctLogin->passwordField->GetText().size();
             return scripted::Click({CREDITS_X, CREDITS_Y}) +
                    "wait 10\nkey down 0x20\nkey up 0x20\nwait 5\nchar abc\nwait 2\n";
         }},
        {"after the showing", [] { return FrontEnd::state().acctLogin != nullptr; },
         [&] {
             CAcctLoginGump* login = FrontEnd::state().acctLogin;
             focusedAfter = CGumpManager::GetFocus() == login->passwordField;
             after = login->passwordField->GetText().size();
             return std::string("close\n");
         }},
    };
    const auto road = Play(steps);
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n" << road->played;
    EXPECT_TRUE(focusedAfter);
    EXPECT_EQ(after, before + 3) << "the typed letters went elsewhere";
}

} // namespace
