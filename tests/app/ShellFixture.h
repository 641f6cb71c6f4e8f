// A headless window and display for the shell's modules, a scratch user folder, and every shell
// module in its start state before and after each case.
#pragma once

#include "app/AppGumpShell.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/VTReport.h"
#include "frontend/MacroPlayer.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "platform/headless/HeadlessBackend.h"
#include "world/WalkQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtshellXXXXXX";
        root = mkdtemp(tmpl);
        VTReport::setEchoToStderr(false);
        VTReport::setLogDirectory(root);
        Options::ResetToDefaults();
        // A case that closed the window left the client quitting, and a quitting client draws no
        // cursor; WinMain clears the flags at its start, which these cases do not run.
        AppFlags::state() = AppFlags();
        SetUserFolder(root + "/");
        backend = std::make_unique<platform::HeadlessBackend>();
        backend->useManualClock(100000);
        backend->create("Veltora Online", 640, 480);
        platform::Event drained;
        while (backend->pollEvent(drained)) {
        }
        AppPlatform::Set(&backend->window(), &backend->display(), &backend->shell());
        CApp::SetInWorld(false);
        CApp::ApplyWarMode(0);
        CApp::SetTargeting(false);
        SetBaseScreenSize(640, 480);
        DisplaySurfaces::state().gameArea = GameAreaState{};
        MouseManager::startup();
        InstallGumpShell(&TheAppGumpShell());
        CGumpManager::startup();
        CGumpManager::ResetGumpDC();
        MacroPlayer::FreeAll();
        WalkQueue::Clear();
        input = std::make_unique<CInputWindow>();
    }

    void TearDown() override
    {
        input.reset();
        CGumpManager::shutdown();
        InstallGumpShell(nullptr);
        MouseManager::shutdown();
        ReleaseBackBuffer();
        AppPlatform::Clear();
        backend.reset();
        CApp::SetInWorld(false);
        CApp::ApplyWarMode(0);
        Options::ResetToDefaults();
        SetUserFolder("");
        std::filesystem::remove_all(root);
    }

    // The command the cursor timer posts when the pointer moved, through the window procedure.
    static void SendCursorRedraw()
    {
        platform::Event redraw;
        redraw.kind = platform::EventKind::Command;
        redraw.command = MouseManager::CURSOR_REDRAW_COMMAND;
        MainWndProc(redraw);
    }

    std::string root;
    std::unique_ptr<platform::HeadlessBackend> backend;
    std::unique_ptr<CInputWindow> input;
};
