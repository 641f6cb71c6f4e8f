// The main menu and its account login: the front end's first screen, on which the player types the
// account name and password. The account login shows the product title and a version line built
// from the program version and the patch number of the edition file "verinfo". Its submit
// connects to a login server and sends the account login; the answer (server list or refusal)
// arrives through the login handlers.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>

class CButtonGump;
class CHighlightInputGump;

class CMainMenuGump : public CGump {
public:
    static constexpr int ART = 5500;

    CMainMenuGump();
    ~CMainMenuGump() override;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnEnter() override;
    void Update() override;
    bool IsGameAreaRelative() override { return true; }
    bool IsDisposable() override { return false; }
};

class CAcctLoginGump : public CGump {
public:
    static constexpr int FIELD_MAXIMUM = 16;

    CAcctLoginGump();
    ~CAcctLoginGump() override;

    // Fills both fields (at most 180 characters each, whatever the fields' own maximum).
    void SetCredentials(const std::string& account, const std::string& password);
    // The login step: the OK arrow, and Enter on the login window or the bare main menu.
    void Submit();
    static void SubmitCallback(CGump* window);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnTab() override;
    void OnEnter() override;
    void OnEscape() override;
    void OnInputFocus(CGump* field) override;
    void Update() override;
    bool IsGameAreaRelative() override { return true; }
    bool IsDisposable() override { return false; }
    bool IsAcctLogin() override { return true; }

    KeptPtr<CButtonGump> okArrow;
    KeptPtr<CHighlightInputGump> accountField;
    KeptPtr<CHighlightInputGump> passwordField;
};

// The patch number of the edition file's first line that begins with a known edition, or -1.
int ReadPatchNumber();
// "VT Version 4.0.0q (Patch 12)", or "(Patch Unknown)" without a patch number.
std::string VersionLine();

// The way back to the server list from a game server: the connection closes, a login server is
// connected and the account login sent again. `calling` is hidden while it connects.
void ReconnectAndLogin(CGump* calling);
