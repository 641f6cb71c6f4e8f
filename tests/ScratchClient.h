// Fixtures for tests that run the whole client through WinMain: a scratch folder holding the demo
// kit's installation (root/install/) and a user folder (root/home), WinMain's settings for them,
// and the start-up state a fresh process has (app/StartupState.h), put back before each run and
// after each case.
#pragma once

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/StartupState.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/VersionOverlay.h"
#include "datakit/DemoCopy.h"
#include "datakit/ScratchFiles.h"
#include "platform/FakeEnv.h"
#include "render/DrawManager.h"
#include "render/WorldArt.h"
#include "world/MapManager.h"
#include "world/ObjectPainter.h"
#include "world/WalkQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

// The scratch folders of one run and WinMain's settings for them.
struct ScratchFolders {
    // The demo kit's installation written into `folder`: the one place these cases get it from.
    static bool WriteKit(const std::string& folder, std::string* error)
    {
        return datakit::WriteDemoInstallation(folder, error);
    }

    // Makes `root` from the mkdtemp `pattern`, the user folder and the installation; a failure
    // is the calling case's (ASSERT_NO_FATAL_FAILURE), with `root` already set for the clean-up.
    void Make(const char* pattern)
    {
        std::string tmpl = pattern;
        root = mkdtemp(tmpl.data());
        user = root + "/home";
        install = root + "/install/";
        datakit::CreateFolders(user);
        std::string error;
        ASSERT_TRUE(WriteKit(install, &error)) << error;
    }

    // WinMain's settings for the scratch folders; `env` adds to the installation's variable.
    WinMainSettings Settings(std::map<std::string, std::string> env = {}) const
    {
        env["VT_INSTALL_DIR"] = install;
        WinMainSettings settings;
        settings.userFolder = user;
        settings.env = FakeEnv(std::move(env));
        settings.performExit = false;
        return settings;
    }

    std::string root, user, install;
};

// What a run of WinMain left in the process taken down: the exit handlers run and the shared
// state a fresh process has put back.
inline void EndClientRun()
{
    ExitHandlers::RunAll();
    // The exit handlers leave the client exiting, and an exiting client's data-file cache reads
    // nothing: a case after would find no art, statics or animations.
    AppFlags::state() = AppFlags();
    // A run that ended in the world leaves the client there: a login case after would find
    // itself in the world before its login was answered.
    CApp::SetInWorld(false);
    // The exit handlers leave the land of the last view listed in the draw table, held in the
    // land pools; a world case after resets the table and would find the pools partly taken.
    DrawManager::PurgeDrawTable();
    // Start-up linked the world model to the renderer; world cases after draw nothing unless
    // they link it themselves, and list land from the pools.
    render::SetWorldArtSource(nullptr);
    ObjectPainter::Install(nullptr);
    MapManager::SetLandTileMaker(nullptr);
    // ... and the world's dirty rectangles to the shell's back buffer, each time it is made again:
    // a world case after would see its drawing go to that buffer instead of its own.
    SetBackBufferListener(nullptr);
    // The server's map patches stay in use: a world case after would read patched terrain.
    for (int facet = 0; facet < DiffLists::FACETS; ++facet)
        CDHDCache::SetDiffCounts(facet, 0, 0);
    CDHDCache::LoadDiffLists();
    // The player's last steps stay counted: a world case after draws its player mid-stride.
    WalkQueue::Clear();
    VTReport::reset();
    AppPlatform::Clear();
    Options::ResetToDefaults();
    LoginConfig::Reset();
    SetUserFolder("");
}

class ScratchClient : public ::testing::Test, public ScratchFolders {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Make("/tmp/vtclientXXXXXX")); }

    void TearDown() override
    {
        EndClientRun();
        datakit::RemoveTree(root);
    }

    // WinMain on `backend` from a fresh start-up state, with `env` added to the settings;
    // `inspect` looks at what the run left before the exit handlers take it down.
    void Run(platform::Backend& backend, const std::function<void()>& inspect = nullptr,
             std::map<std::string, std::string> env = {})
    {
        FreshStartupState();
        EXPECT_EQ(WinMain(backend, Settings(std::move(env))), 0);
        if (inspect)
            inspect();
        ExitHandlers::RunAll();
        AppPlatform::Clear();
    }
};
