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
}

bool MainLoop::Pass(int* exitCode)
{
    mainloop::State& s = mainloop::state();
    ZarnHost::Poll();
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
    // Nothing due: wait for input until the next tick. Server traffic and sound fades are
    // serviced once a pass, so while they are under way the wait is a short slice; an idle client
    // sleeps through to its tick. A quiet connection that then hears from the server is read at
    // the latest on the tick's own pass, before the frame update that shows what came.
    const uint32_t wait = s.tick.untilDue(GetTime());
    const uint32_t slice = ConnectionsBusy() || SoundManager::Fading() ? platform::MAX_EVENT_WAIT_MS
                                                                       : platform::MAX_IDLE_WAIT_MS;
    if (window && wait > 0 && window->waitEvent(e, int(std::min(wait, slice))))
        return Dispatch(e, exitCode);
    return true;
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
