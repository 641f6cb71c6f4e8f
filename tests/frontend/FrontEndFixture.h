// The front end under test: the window framework's test shell and the data kit's installation,
// the front end's screens installed as the login road's, and a record of what the screens asked
// of the application (connects, account logins, play requests, web pages, titles).
#pragma once

#include "gumps/GumpFixture.h"

#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ScrollChoiceGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/WaitingGump.h"
#include "net/LoginState.h"
#include "net/ShardPinger.h"
#include "world/FeatureFlags.h"

#include <string>
#include <vector>

struct RecordingFrontEndServices : NullFrontEndServices {
    bool connectToLoginServer() override
    {
        calls.push_back("connect");
        return connects;
    }
    void verifyAccount(const std::string& account, const std::string& password) override
    {
        calls.push_back("verify " + account + " " + password);
    }
    void enterWorld(const std::string& name, int slot) override
    {
        calls.push_back("play " + name + " " + std::to_string(slot));
    }
    void openWebPage(const std::string& url) override { calls.push_back("web " + url); }
    void leaveFullScreen() override { calls.push_back("windowed"); }
    void quit() override { calls.push_back("quit"); }
    std::string userLanguageSetting() override { return language; }

    bool has(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::vector<std::string> calls;
    bool connects = true;
    std::string language;
};

class FrontEndFixture : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        LoginState::Reset();
        ClientFeatureFlags::Reset();
        FrontEnd::SetServices(&services);
        FrontEnd::InstallScreens();
    }

    void TearDown() override
    {
        ShardPinger::Stop();
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        FrontEnd::UninstallScreens();
        FrontEnd::SetServices(nullptr);
        FrontEnd::state().waitingBox = nullptr;
        LoginState::Reset();
        ClientFeatureFlags::Reset();
        GumpFixture::TearDown();
    }

    // Servers as a login server's list leaves them in the table.
    static void SetServers(const std::vector<LoginState::Server>& servers)
    {
        LoginState::state().servers = servers;
    }

    static LoginState::Server Server(uint16_t index, const char* name, uint8_t fullness, uint8_t distance,
                                     int8_t zone = 0)
    {
        LoginState::Server s;
        s.index = index;
        s.name = name;
        s.fullness = fullness;
        s.distance = distance;
        s.timeZone = zone;
        s.address = 0x7F000001;
        return s;
    }

    static void SetCharacters(const std::vector<std::string>& names)
    {
        for (int i = 0; i < LoginState::SLOT_COUNT; ++i)
            LoginState::state().slots[i].name = i < (int)names.size() ? names[(size_t)i] : std::string();
    }

    // The text of the open waiting or message box, empty when none is open.
    static std::string BoxText()
    {
        CWaitingGump* box = FrontEnd::state().waitingBox;
        return box && !box->closing ? box->text : std::string();
    }

    // Whether the open waiting or message box shows its button.
    static bool BoxButtonShown()
    {
        CWaitingGump* box = FrontEnd::state().waitingBox;
        return box && !box->closing && box->button && box->button->visible;
    }

    // A full press and release of a gump's point, the way the mouse manager delivers it.
    static void Click(CGump* gump, int x = 2, int y = 2)
    {
        gump->OnLButtonDown(x, y);
        gump->OnLButtonUp(x, y);
    }

    // Types text into the focus gump, key by key.
    static void Type(const std::string& text)
    {
        for (char c : text)
            if (CGump* focus = CGumpManager::GetFocus())
                focus->OnKey((unsigned char)c);
    }

    RecordingFrontEndServices services;
};
