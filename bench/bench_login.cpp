// The whole login road against the loopback test shard, from the login server's connect to the
// first world frame drawn around the entered player: wall time of one road, network on loopback.
// Its parts are counters in milliseconds a road: "connects" (the login server's connect),
// "handshakes" (account login to the login completion, including the game server's connect) and
// "first_frame" (the world frame around the player). Read against BM_WorldFrame/640/480 for the
// frame's share.
#include "BenchScenes.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "config/ConfigFile.h"
#include "datakit/WorldDemo.h"
#include "net/LoginHandlers.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/WorldDrawing.h"
#include "testshard/LoginScenario.h"
#include "world/Facets.h"
#include "world/MapManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The screens of a user who takes the first server and plays the first character.
struct BenchScreens : NullLoginScreens {
    void openServerList() override { LoginControl::SelectServer(LoginState::state().servers.front().index); }
    void openCharacterSelection() override { LoginControl::PlayCharacter(0); }
};

struct BenchServices : AppLoginServices {
    bool entered = false;
    void enterWorld() override
    {
        AppLoginServices::enterWorld();
        entered = true;
    }
    void systemMessage(int, int, const char*) override {}
    void setWindowTitle(const std::string&) override {}
};

struct BenchConnections : AppConnectionServices {
    void drawFrame() override {}
    void sleep(uint32_t) override {}
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_LoginToWorld(benchmark::State& state)
{
    const DemoWorldScene& scene = DemoWorldScene::Get();
    StartWorldDrawing(640, 480);
    testshard::LoginScenarioOptions options;
    options.x = datakit::DemoWorld::CENTRE_X;
    options.y = datakit::DemoWorld::CENTRE_Y;
    testshard::LoginScenario shard(options);
    if (!shard.Start()) {
        state.SkipWithError(shard.LastError().c_str());
        return;
    }
    std::ofstream(scene.root + "/user/login.cfg") << "LoginServer=127.0.0.1," << shard.LoginPort() << "\n";
    ReadConfig("login.cfg", false);
    BenchScreens screens;
    BenchServices services;
    BenchConnections connections;
    LoginState::SetScreens(&screens);
    LoginState::SetServices(&services);
    ConnectionManager::SetServices(&connections);
    RegisterLoginHandlers();
    std::vector<uint16_t> buffer(640 * 480);
    DirtyRects::SetScreenSize(640, 480);
    DirtyRects::SetBackBuffer(buffer.data(), 640, 480);

    double connects = 0, handshakes = 0, frames = 0;
    for (auto _ : state) {
        services.entered = false;
        const auto start = Clock::now();
        LoginConfig::state().AccountName = "demo";
        LoginConfig::state().AccountPassword = "demo";
        if (!LoginControl::ConnectToLoginServer()) {
            state.SkipWithError("the login server did not answer");
            break;
        }
        const auto connected = Clock::now();
        LoginControl::VerifyAccount("demo", "demo");
        const auto deadline = connected + std::chrono::seconds(5);
        while (!services.entered && Clock::now() < deadline) {
            ServiceConnections();
            std::this_thread::yield();
        }
        if (!services.entered) {
            state.SkipWithError("the road did not reach the world");
            break;
        }
        const auto entered = Clock::now();
        // The demo map lies on its own facet, which the server names once the player is in.
        SetCurrentFacet(datakit::DemoWorld::FACET);
        MapManager::SetFacet(datakit::DemoWorld::FACET);
        MapManager::SetPosition(options.x, options.y, options.z);
        DrawManager::UpdateMaxDrawZ();
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        benchmark::DoNotOptimize(buffer.data());
        const auto drawn = Clock::now();
        connects += Ms(connected - start);
        handshakes += Ms(entered - connected);
        frames += Ms(drawn - entered);
        state.PauseTiming();
        LoginControl::LogoutToMainMenu();
        state.ResumeTiming();
    }
    const double n = state.iterations() ? (double)state.iterations() : 1.0;
    state.counters["connects"] = connects / n;
    state.counters["handshakes"] = handshakes / n;
    state.counters["first_frame"] = frames / n;
    DirtyRects::SetBackBuffer(nullptr, 0, 0);
    ShardPinger::Stop();
    ShutdownConnections();
    PacketManager::ClearHandlers();
    LoginState::SetScreens(nullptr);
    LoginState::SetServices(nullptr);
    ConnectionManager::SetServices(nullptr);
    shard.Stop();
}
BENCHMARK(BM_LoginToWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
