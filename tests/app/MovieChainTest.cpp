// The start-up movie chain in the running client, headless on the driven clock: which movies a
// start shows, the first launch recorded, the main menu's intro button, and where the focus ends
// (its field showing the caret).
#include "StartedClient.h"

#include "app/AppFrontEnd.h"
#include "app/DisplaySurfaces.h"
#include "app/MainLoop.h"
#include "audio/MovieGump.h"
#include "audio/MoviePlayback.h"
#include "datakit/MovieWriter.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/InputControlGump.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The newest movie window, closed or not.
CMovieGump* CurrentMovie()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (std::string(g->GetName()) == "movie gump")
            return static_cast<CMovieGump*>(g);
    return nullptr;
}

struct StartCase {
    const char* name;
    const char* config;
    const char* missing;
    std::vector<std::string> movies;
};

class MovieChainTest : public testing::TestWithParam<StartCase> {
protected:
    void TearDown() override
    {
        CMovieGump::SetServices(nullptr);
        FrontEnd::SetServices(nullptr);
        FrontEnd::UninstallScreens();
        StopClient(root, backend);
    }

    void start(const std::string& config, const char* missing)
    {
        StartClient(root, backend, "/tmp/vtmoviechainXXXXXX", [&](const std::string& user) {
            std::ofstream(user + "/vt.cfg") << config;
            static const datakit::Installation movies = [] {
                datakit::Installation kit;
                datakit::AddMovieDemoData(kit);
                return kit;
            }();
            const std::string install = std::filesystem::path(user).parent_path().string() + "/install/";
            ASSERT_TRUE(movies.write(install));
            if (missing)
                std::filesystem::remove(install + "music/" + missing);
        });
        // The start-up's own run has ended and taken its services with it; the test's passes get
        // the same ones.
        FrontEnd::InstallScreens();
        FrontEnd::SetServices(&frontEnd);
        CMovieGump::SetServices(&movies);
    }

    void run(int updates = 1)
    {
        const long until = MainLoop::Updates() + updates;
        int code = 0;
        for (int pass = 0; pass < 10000 && MainLoop::Updates() < until; ++pass)
            MainLoop::Pass(&code);
    }

    // Runs until no movie window is left (a closed one goes at the next window update); each
    // movie seen is ended by a key once it has shown its first frame.
    std::vector<std::string> playChain()
    {
        std::vector<std::string> shown;
        const CMovieGump* last = nullptr;
        for (int i = 0; i < 200; ++i) {
            if (!StartUpMovieUp())
                break;
            CMovieGump* m = CurrentMovie();
            if (m && m != last) {
                // A window whose movie did not open is closed by its first draw.
                shown.push_back(m->fileName + (m->movieOpen ? "" : " (not opened)"));
                last = m;
                run();
                backend->injectChars(u" ");
            }
            run();
        }
        return shown;
    }

    void expectMainMenuWithPasswordFocus()
    {
        FrontEnd::State& s = FrontEnd::state();
        ASSERT_NE(s.mainMenu, nullptr);
        ASSERT_NE(s.acctLogin, nullptr);
        EXPECT_EQ(CGumpManager::GetFocus(), static_cast<CGump*>(s.acctLogin->passwordField));
        EXPECT_FALSE(IsMoviePlaying());
        // The field shows what it draws with the focus, its caret included, before any key.
        CInputControlGump* field = s.acctLogin->passwordField;
        ASSERT_TRUE(!field->frames.empty() && field->frames[0].bitmap);
        const std::vector<render::Pixel> shown = field->frames[0].bitmap->pixels;
        field->Redraw();
        EXPECT_TRUE(shown == field->frames[0].bitmap->pixels) << "the password field shows no caret";
    }

    std::string root;
    std::unique_ptr<platform::HeadlessBackend> backend;
    AppFrontEndServices frontEnd;
    AppMovieServices movies;
};

TEST_P(MovieChainTest, StartShowsItsMoviesThenTheMainMenu)
{
    const StartCase& c = GetParam();
    start(c.config, c.missing);
    EXPECT_EQ(playChain(), c.movies);
    expectMainMenuWithPasswordFocus();
    std::ifstream in(root + "/home/vt.cfg");
    std::stringstream cfg;
    cfg << in.rdbuf();
    EXPECT_NE(cfg.str().find("ClientFirstLaunch=no"), std::string::npos) << cfg.str();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, MovieChainTest,
    testing::Values(
        StartCase{
            "FirstLaunch", "ShowIntroAnim=off\r\n", nullptr, {"kmlogo.bik", "qevlogo.bik", "intro.bik"}},
        StartCase{"NextStart", "ClientFirstLaunch=no\r\n", nullptr, {"kmlogo.bik", "qevlogo.bik"}},
        StartCase{"IntroAskedFor",
                  "ClientFirstLaunch=no\r\nShowIntroAnim=on\r\n",
                  nullptr,
                  {"kmlogo.bik", "qevlogo.bik", "intro.bik"}},
        StartCase{"MissingIntro", "", "intro.bik", {"kmlogo.bik", "qevlogo.bik", "intro.bik (not opened)"}}),
    [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

class MovieIntroButtonTest : public MovieChainTest {};

TEST_F(MovieIntroButtonTest, PlaysTheIntroThenTheMainMenu)
{
    start("ClientFirstLaunch=no\r\n", nullptr);
    playChain();
    FrontEnd::ReplayIntroMovie(nullptr);
    EXPECT_EQ(playChain(), std::vector<std::string>{"intro.bik"});
    expectMainMenuWithPasswordFocus();
}

// A player can get past the main menu before the chain's last window has gone (the start gumps
// are made under the first movie); its end must leave the screen the player reached, focus and
// all, instead of pulling the account login back over it.
TEST_F(MovieIntroButtonTest, AChainEndingOverTheServerListLeavesIt)
{
    start("ClientFirstLaunch=no\r\n", nullptr);
    playChain();
    FrontEnd::State& s = FrontEnd::state();
    s.screens.openServerList();
    CGumpManager::SetFocus(s.serverList);
    movies.showMainMenu();
    EXPECT_EQ(CGumpManager::GetFocus(), static_cast<CGump*>(s.serverList));
}

// The configuration can ask for an 800 x 600 world; the front end is still drawn at 640 x 480, in a
// window of that size at the corner of the desktop.
TEST_F(MovieIntroButtonTest, TheMainMenuIsDrawnAt640By480WhateverSizeTheWorldIsPlayedAt)
{
    start("ClientFirstLaunch=no\r\nFullScreenRes=800x600\r\nGamePlayWindowSize=800x600\r\n", nullptr);
    playChain();
    expectMainMenuWithPasswordFocus();
    run(2);
    EXPECT_EQ(GetBaseScreenWidth(), 640);
    EXPECT_EQ(GetBaseScreenHeight(), 480);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 640);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 480);
    EXPECT_EQ(backend->clientSize().x, 640);
    EXPECT_EQ(backend->clientSize().y, 480);
}

} // namespace
