// The account screen's corner buttons as a player meets them. The credits show over the screen,
// and once a key has ended the showing, the screen goes on where it was, untouched by that key, and
// the keys typed next reach its password field; the rating page's button is there for an English desktop
// only.
#include "ScriptedRoad.h"

#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"

#include <cstdio>

namespace {

// The key that ends the showing: the press is the credits' own and types nothing into the screen
// behind them (Escape would leave the account screen, Enter would log in, Backspace and Tab would
// change the fields), also where the platform gives the press a character of its own.
struct EndingKey {
    const char* name;
    int vk;
};

class CreditsFocusScript : public scripted::ScriptedClient, public testing::WithParamInterface<EndingKey> {};

TEST_P(CreditsFocusScript, TheFieldKeepsTheKeysAfterTheShowing)
{
    // The credits corner button of the front-end screens.
    constexpr int CREDITS_X = 14 + 8, CREDITS_Y = 330 + 8;
    bool focusedAfter = false;
    bool sameScreen = false;
    std::string before, after;
    CAcctLoginGump* screen = nullptr;
    std::vector<uint16_t> menu;
    // The credits' own picture over the screen: most of it differs from the account screen's.
    const auto creditsShown = [&] {
        const std::vector<uint16_t> now = playing->lastFrame();
        size_t changed = 0;
        for (size_t i = 0; i < now.size() && i < menu.size(); ++i)
            changed += now[i] != menu[i];
        return now.size() == menu.size() && changed > now.size() / 2;
    };
    char key[8];
    std::snprintf(key, sizeof key, "0x%02X", GetParam().vk);
    std::vector<scripted::Step> steps = {
        {"account screen", scripted::LogInSteps().front().ready,
         [&] {
             screen = FrontEnd::state().acctLogin;
             menu = playing->lastFrame();
             return "char pw\nwait 2\n" + scripted::Click({CREDITS_X, CREDITS_Y});
         }},
        {"credits", creditsShown,
         [&] {
             before = FrontEnd::state().acctLogin->passwordField->GetText();
             return std::string("wait 10\nkey down ") + key + "\nkey up " + key +
                    "\nwait 5\nchar abc\nwait 2\n";
         }},
        {"after the showing", [] { return FrontEnd::state().acctLogin != nullptr; },
         [&] {
             CAcctLoginGump* login = FrontEnd::state().acctLogin;
             sameScreen = login == screen && scripted::Shown(login);
             focusedAfter = CGumpManager::GetFocus() == login->passwordField;
             after = login->passwordField->GetText();
             return std::string("close\n");
         }},
    };
    const auto road = Play(steps);
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n" << road->played;
    EXPECT_TRUE(sameScreen) << "the ending key acted on the screen";
    EXPECT_TRUE(focusedAfter);
    EXPECT_EQ(before, "pw");
    EXPECT_EQ(after, before + "abc") << "the typed letters went elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Keys, CreditsFocusScript,
                         testing::Values(EndingKey{"Space", 0x20}, EndingKey{"Escape", 0x1B},
                                         EndingKey{"Enter", 0x0D}, EndingKey{"Backspace", 0x08},
                                         EndingKey{"Tab", 0x09}),
                         [](const testing::TestParamInfo<EndingKey>& info) {
                             return std::string(info.param.name);
                         });

// The rating page's corner button is there only where the desktop's language is English; a desktop
// that names no language names no English either.
struct RatingCase {
    const char* name;
    const char* lang;
    bool button;
};

class RatingButtonScript : public scripted::ScriptedClient, public testing::WithParamInterface<RatingCase> {};

TEST_P(RatingButtonScript, ShowsOnlyOnAnEnglishDesktop)
{
    constexpr int RATING_ART = 9013;
    bool shown = false;
    std::vector<scripted::Step> steps = {{"account screen", scripted::LogInSteps().front().ready, [&] {
                                              for (CGump* c = FrontEnd::state().acctLogin->firstChild; c;
                                                   c = c->next)
                                                  shown = shown || c->artId == RATING_ART;
                                              return std::string("close\n");
                                          }}};
    const auto road = Play(steps, nullptr, 20 * 60 * 10, {{"LANG", GetParam().lang}});
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt;
    EXPECT_EQ(shown, GetParam().button);
}

INSTANTIATE_TEST_SUITE_P(Languages, RatingButtonScript,
                         testing::Values(RatingCase{"German", "de_DE.UTF-8", false},
                                         RatingCase{"English", "en_US.UTF-8", true},
                                         RatingCase{"NoLanguage", "C", false}),
                         [](const testing::TestParamInfo<RatingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
