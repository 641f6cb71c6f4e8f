// The real start-up on the headless backend, for tests that drive the running client: a data-kit
// installation in a scratch folder, WinMain run for two ticks on the driven clock, and every
// module left up (with the running client's frame drawer) until StopClient runs the exit
// handlers.
#pragma once

#include "ScratchClient.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/FrameStep.h"
#include "app/StartupState.h"
#include "app/WinMain.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "net/ConnectionManager.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

inline bool StartUpMovieUp()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (std::string(g->GetName()) == "movie gump")
            return true;
    return false;
}

// Makes `root` (from the mkdtemp pattern), writes the installation into root/install/ and starts
// the client with the user folder root/home, after `prepare` had its turn with that folder.
inline void StartClient(std::string& root, std::unique_ptr<platform::HeadlessBackend>& backend,
                        const char* pattern, const std::function<void(const std::string&)>& prepare = nullptr)
{
    ScratchFolders folders;
    folders.Make(pattern);
    root = folders.root;
    if (testing::Test::HasFatalFailure())
        return;
    if (prepare)
        prepare(folders.user);
    FreshStartupState();
    const WinMainSettings settings = folders.Settings();
    platform::HeadlessOptions options;
    options.ticks = 2;
    options.drivenClock = true;
    backend = std::make_unique<platform::HeadlessBackend>(options);
    // The modules stay up after the loop ends, until the exit handlers run.
    ASSERT_EQ(WinMain(*backend, settings), 0);
    // The running client's frame: the world, then the gumps, presented.
    CApp::SetFrameDrawer(FrameStep::DrawFrame);
    // Without the start-up movies (the tests' installation has none unless `prepare` adds them)
    // each movie window closes at its first draw and the chain ends on the main menu before the
    // test begins.
    if (std::filesystem::exists(folders.install + "music/kmlogo.bik"))
        return;
    for (int i = 0; i < 8 && StartUpMovieUp(); ++i) {
        const GameAreaState& area = DisplaySurfaces::state().gameArea;
        CGumpManager::DrawAllGumps(0, 0, area.width, area.height, true);
        CGumpManager::DeletePending();
    }
    ASSERT_FALSE(StartUpMovieUp());
}

inline void StopClient(const std::string& root, std::unique_ptr<platform::HeadlessBackend>& backend)
{
    // The loop's passes open the game connection record; the exit handlers leave it.
    CApp::SetFrameDrawer(nullptr);
    ShutdownConnections();
    EndClientRun();
    backend.reset();
    if (!root.empty())
        std::filesystem::remove_all(root);
}
