// A fixture for tests that run the whole client through WinMain: a scratch folder holding the demo
// kit's installation (root/install/) and a user folder (root/home), WinMain's settings for them,
// and the start-up state a fresh process has, put back before each run and after each case.
//
// WinMain reads state that outlives a run (the report log, the options, "login.cfg", the exit
// list); a case that ran the client before leaves it behind, so every run starts from
// FreshStartupState().
#pragma once

#include "app/AppPlatform.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "datakit/DemoCopy.h"
#include "platform/FakeEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

class ScratchClient : public ::testing::Test {
public:
    // The demo kit's installation written into `folder`: the one place these cases get it from.
    static bool WriteKit(const std::string& folder, std::string* error)
    {
        return datakit::WriteDemoInstallation(folder, error);
    }

protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtclientXXXXXX";
        root = mkdtemp(tmpl);
        user = root + "/home";
        install = root + "/install/";
        std::filesystem::create_directories(user);
        std::string error;
        ASSERT_TRUE(WriteKit(install, &error)) << error;
    }

    void TearDown() override
    {
        ExitHandlers::RunAll();
        VTReport::reset();
        AppPlatform::Clear();
        Options::ResetToDefaults();
        LoginConfig::Reset();
        SetUserFolder("");
        std::filesystem::remove_all(root);
    }

    // The state a fresh process has before WinMain: no log, default options, no login
    // configuration read, nothing on the exit list.
    static void FreshStartupState()
    {
        VTReport::reset();
        VTReport::setEchoToStderr(false);
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ResetConfigReadState();
        ExitHandlers::Discard();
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
