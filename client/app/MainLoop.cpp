#include "app/MainLoop.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/FrameClock.h"
#include "app/LoginControl.h"
#include "app/MainWindow.h"
#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "gumps/TranslationServer.h"
#include "net/ConnectionManager.h"
#include "platform/Clock.h"
#include "testhook/ZarnHost.h"

#include <algorithm>
#include <atomic>

namespace {
namespace mainloop {

struct State {
    FixedTick tick;
    int serialPasses = MainLoop::SERIAL_REFRESH_PASSES;
    // When the automation peer was last at work, if ever since the tick's base was set.
    bool peerWorked = false;
    uint32_t peerWorkedAt = 0;
    // Read by monitors on other threads.
    std::atomic<long> updates{0};
    std::atomic<long> skipped{0};
};

State& state()
{
    static State s;
    return s;
}

} // namespace mainloop

// Dispatches one event; false for the quit event.
bool Dispatch(const platform::Event& e, int* exitCode)
{
    if (e.kind == platform::EventKind::Quit) {
        *exitCode = e.code;
        return false;
    }
    platform::Window* window = AppPlatform::GetWindow();
    const uint16_t command = window ? TranslateAccelerator(e, window->modifiers()) : 0;
    if (command) {
        platform::Event cmd;
        cmd.kind = platform::EventKind::Command;
        cmd.command = command;
        MainWndProc(cmd);
    }
    MainWndProc(e);
    SoundManager::Update();
    LanguageTranslationServer::update();
    return true;
}
} // namespace

void MainLoop::ResetTick()
{
    mainloop::State& s = mainloop::state();
    s.tick.reset(GetTime());
    s.serialPasses = SERIAL_REFRESH_PASSES;
    s.peerWorked = false;
}

bool MainLoop::Pass(int* exitCode)
{
    mainloop::State& s = mainloop::state();
    ZarnHost::Poll();
    if (ZarnHost::Busy()) {
        s.peerWorked = true;
        s.peerWorkedAt = GetTime();
    }
    if (--s.serialPasses <= 0) {
        s.serialPasses = SERIAL_REFRESH_PASSES;
        CApp::RefreshPlayerSerial();
    }
    platform::Window* window = AppPlatform::GetWindow();
    platform::Event e;
    while (window && window->pollEvent(e))
        if (!Dispatch(e, exitCode))
            return false;
    LoginControl::RunPendingLogout();

    ServiceConnections();
    SoundManager::Update();

    const FixedTick::Due due = s.tick.step(GetTime(), Options::state().FrameSkipping != 0);
    if (due.skipDrawUpdate) {
        CApp::UpdateFrame(true);
        ++s.skipped;
    }
    if (due.update) {
        CApp::UpdateFrame(false);
        ++s.updates;
        return true;
    }
    // Nothing due: wait for input until the next tick, or a short slice (WaitSlice). A quiet
    // connection that then hears from the server is read at the latest on the tick's own pass,
    // before the frame update that shows what came.
    const uint32_t wait = s.tick.untilDue(GetTime());
    if (window && wait > 0 && window->waitEvent(e, int(std::min(wait, uint32_t(WaitSlice())))))
        return Dispatch(e, exitCode);
    return true;
}

// Server traffic, sound fades and the automation peer's calls are serviced once a pass, so while
// they are under way the wait is short; an idle client sleeps through to its tick. The peer's
// calls come one after another as fast as it gets its answers: a wait of the short slice between
// two of them held such a peer to about as many calls a second as slices, fewer on a busy machine.
int MainLoop::WaitSlice()
{
    const mainloop::State& s = mainloop::state();
    if (ZarnHost::Busy() || (s.peerWorked && GetTime() - s.peerWorkedAt < PEER_QUIET_MS))
        return PEER_WAIT_MS;
    return ConnectionsBusy() || SoundManager::Fading() ? platform::MAX_EVENT_WAIT_MS
                                                       : platform::MAX_IDLE_WAIT_MS;
}

int MainLoop::Run()
{
    int exitCode = 0;
    while (Pass(&exitCode)) {
    }
    return exitCode;
}

long MainLoop::Updates()
{
    return mainloop::state().updates;
}

long MainLoop::SkippedDrawUpdates()
{
    return mainloop::state().skipped;
}
