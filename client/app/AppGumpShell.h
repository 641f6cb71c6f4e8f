// The shell's side of the window framework's GumpShell: the display's back buffer, the pointer,
// targeting and message boxes. Installed by the start-up before the gump manager starts.
#pragma once

#include "gumps/GumpShell.h"

class AppGumpShell : public GumpShell {
public:
    GumpScreen Screen() override;
    void PresentFrame() override;
    GumpScreen PresentedScreen() override;
    void RecreateBackBuffer() override;
    void ReleaseBackBuffer() override;
    void SetGameAreaOffset(int x, int y) override;
    void GetPointerPos(int& x, int& y) override;
    void GetCursorSize(int& width, int& height) override;
    void SetCursor(int kind) override;
    void SetPointerCursor(int kind) override;
    void ForgetGump(const CGump* gump) override;
    uint32_t DoubleClickTime() override;
    bool InWorld() override;
    void BeginTargeting(GumpTargetCallback callback) override;
    void EndTargeting() override;
    bool IsTargeting() override;
    void SendNameRequest(uint32_t serial) override;
    void ShowMessageBox(const char* text, const char* caption, bool exitAfter) override;
    void BeginWait() override;
    void EndWait() override;
    platform::Modifiers KeyModifiers() override;
    void OpenWebPage(const std::string& url) override;
    // Runs at the main loop's next safe point: the box that asks for it is still on the stack.
    void LogoutToMainMenu() override;

    // The client-side target the world view answers with the clicked object (null: none pending).
    GumpTargetCallback PendingTarget() const { return m_target; }
    // Forgets the pending client-side target without ending targeting (another takes it over).
    void DropPendingTarget() { m_target = nullptr; }

private:
    GumpTargetCallback m_target = nullptr;
};

// The installed instance.
AppGumpShell& TheAppGumpShell();
