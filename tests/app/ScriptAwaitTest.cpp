// A headless input script's "await <name>" lines against the running client and the conditions
// the start-up installs: the lines after an await are played only once its screen is in front,
// however long the start-up takes, and a name the client does not know is logged and passed.
#include "ScriptedRoad.h"

#include "app/ScriptConditions.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The account login ready for the password, as "await menu" means it.
bool MenuReady()
{
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    return scripted::Shown(login) && !StartUpMovieUp() && CGumpManager::GetFocus() == login->passwordField;
}

// Notes how the client stood when each typed character was handed to it, and how many polls came
// before the menu was ready.
class WatchedScript : public platform::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    bool pollEvent(platform::Event& event) override
    {
        const bool ready = MenuReady();
        if (!ready && typed.empty())
            ++pollsBeforeMenu;
        if (!HeadlessBackend::pollEvent(event))
            return false;
        if (event.kind == platform::EventKind::Char)
            typed += ready ? "+" : "-";
        return true;
    }

    // One mark a character: + when the menu was ready, - when it was not.
    std::string typed;
    long pollsBeforeMenu = 0;
};

class ScriptAwait : public scripted::ScriptedClient {
protected:
    std::string Log() const { return ReadUserFile("VTReport0.log"); }
};

TEST_F(ScriptAwait, LinesAfterAnAwaitWaitForItsScreenAndAnUnknownNameIsPassed)
{
    // Without the awaits the characters would come at the first tick, long before the start-up
    // movies have gone and the password field has the focus.
    std::ofstream(root + "/script") << "await nosuchscreen\nawait menu\nchar pw\nwait 2\nclose\n";
    platform::HeadlessOptions options;
    options.scriptPath = root + "/script";
    options.drivenClock = true;
    options.ticks = 20 * 60;
    WatchedScript backend(options);
    InstallScriptConditions(backend);
    std::string password;
    Run(backend, [&] {
        if (const CAcctLoginGump* login = FrontEnd::state().acctLogin)
            password = login->passwordField->GetText();
    });

    EXPECT_EQ(backend.typed, "++");
    EXPECT_GT(backend.pollsBeforeMenu, 0) << "the menu was ready at once: the await held nothing";
    EXPECT_EQ(password, "pw");
    EXPECT_TRUE(backend.scriptDone());
    const std::string log = Log();
    const size_t unknown = log.find("'nosuchscreen', which names no condition; passed");
    const size_t holds = log.find("'menu' holds at tick");
    EXPECT_NE(unknown, std::string::npos) << log;
    EXPECT_NE(holds, std::string::npos) << log;
    EXPECT_LT(unknown, holds) << log;
}

} // namespace
